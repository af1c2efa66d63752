/*
 * Checks that findPathInText picks a file name, a line and an optional column out of a line of
 * text. Each data row holds a text with the expected outputs and return value, and one test
 * function compares them all.
 */
#include "testregistry.h"

#include "projects/pathintext.h"

#include <QTest>

// Locations in lines of tool output, as the explorer reads a failed load's output.
class tst_PathInText : public QObject
{
    Q_OBJECT

private slots:
    void locations_data();
    void locations();
};

void tst_PathInText::locations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("end");
    // The end is the offset just past the last digit used: 14 characters of name, the colon and
    // two digits make 17.
    QTest::newRow("cmake, relative") << "CMakeLists.txt:12 (project):"
                                     << "CMakeLists.txt" << 12 << -1 << 17;
    QTest::newRow("absolute with column") << "/src/app/main.c:3:14: error: x"
                                          << "/src/app/main.c" << 3 << 14 << 20;
    QTest::newRow("path after a word") << "In file ./inc/a.h:7: note"
                                       << "./inc/a.h" << 7 << -1 << 19;
    QTest::newRow("drive letter") << "at C:/work/a.c:9:2"
                                  << "C:/work/a.c" << 9 << 2 << 18;
    QTest::newRow("no line after the colon") << "warning: nothing here"
                                             << "" << 0 << -1 << -1;
    QTest::newRow("no colon") << "/usr/include"
                              << "" << 0 << -1 << -1;
    QTest::newRow("empty") << ""
                           << "" << 0 << -1 << -1;
    QTest::newRow("huge line number stays bounded") << "a.c:99999999999999999999"
                                                    << "a.c" << 0x7fffffff << -1 << 24;
}

void tst_PathInText::locations()
{
    QFETCH(QString, text);
    QFETCH(QString, fileName);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, end);
    QString foundName;
    // No row expects -5, so a match proves that the function sets both numbers, even when it finds
    // nothing.
    int foundLine = -5;
    int foundColumn = -5;
    QCOMPARE(findPathInText(text, foundName, foundLine, foundColumn), end);
    QCOMPARE(foundName, fileName);
    QCOMPARE(foundLine, line);
    QCOMPARE(foundColumn, column);
}

QTEST_GUILESS_MAIN(tst_PathInText)
#include "tst_pathintext.moc"
