// Code navigation on the assembled window, offscreen: go to definition across two files on
// the libclang model, the waypoint trail back, the header and source switch, and how a handed
// location is shown (a file at its place, or the title in the status bar).
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/testfiles.h"
#include "editors/codeedit.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/bookmark.h"
#include "startup/environmentstartup.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString placeOf(CodeEdit *editor)
{
    if (!editor)
        return QStringLiteral("(none)");
    return QStringLiteral("%1:%2").arg(editor->fileName().fileName()).arg(editor->caret().line + 1);
}

} // namespace

class tst_CodeNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void definitionInAnotherFileAndBack();
    void headerAndSource();
    void handedLocations_data();
    void handedLocations();

private:
    QTemporaryDir m_folder;
    QString m_work;
    std::unique_ptr<AmbrelWindow> m_window;
    int m_copies = 0;
};

void tst_CodeNavigation::init()
{
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
    m_work = m_folder.path() + QStringLiteral("/blinky%1").arg(++m_copies);
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, m_work));
    // The board's function is defined in its header, two lines below its declaration.
    QVERIFY(writeBytes(m_work + "/app/board.h",
                       "#pragma once\n"
                       "\n"
                       "void board_toggle_led(void);\n"
                       "\n"
                       "void board_toggle_led(void) {}\n"));
    QVERIFY(m_window->openSolution(m_work + "/blinky.qvProject"));
}

void tst_CodeNavigation::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
}

// In main.c on the call, go to definition opens board.h at the definition; waypoint back
// returns to the call.
void tst_CodeNavigation::definitionInAnotherFileAndBack()
{
    CodeEdit *main = m_window->locateTextEditor(Path(m_work + "/app/main.c"), 6, 12);
    QVERIFY(main);
    QCOMPARE(placeOf(main), QStringLiteral("main.c:6"));
    // The model parses the new solution's files first: the request is taken once it is free.
    QTRY_VERIFY_WITH_TIMEOUT((main->goToDefinition(), main->cursorReferencePending()), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(
            placeOf(m_window->currentCodeEdit(1)), QStringLiteral("board.h:5"), 60000);
    m_window->waypointBack();
    QCOMPARE(placeOf(m_window->currentCodeEdit(1)), QStringLiteral("main.c:6"));
    m_window->waypointBack();
    QCOMPARE(m_window->ambrelStatusBar()->currentMessage(),
             QStringLiteral("No previous waypoints"));
    m_window->waypointForward();
    QCOMPARE(placeOf(m_window->currentCodeEdit(1)), QStringLiteral("board.h:5"));
    m_window->waypointForward();
    QCOMPARE(m_window->ambrelStatusBar()->currentMessage(), QStringLiteral("No more waypoints"));
}

void tst_CodeNavigation::headerAndSource()
{
    CodeEdit *source = m_window->openTextFile(Path(m_work + "/drivers/gpio.c"));
    QVERIFY(source);
    QCOMPARE(placeOf(m_window->goToHeader()), QStringLiteral("gpio.h:1"));
    QCOMPARE(m_window->goToHeader(), source);
    // A file without a counterpart says so.
    QVERIFY(writeBytes(m_work + "/drivers/notes.txt", "none\n"));
    QVERIFY(m_window->openTextFile(Path(m_work + "/drivers/notes.txt")));
    QVERIFY(!m_window->goToHeader());
    // In the words of the message table.
    QCOMPARE(m_window->ambrelStatusBar()->currentMessage(),
             QStringLiteral("Can't find the header or source file of this file"));
}

void tst_CodeNavigation::handedLocations_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("status");
    QTest::newRow("a file at its line") << "drivers/gpio.c" << 5 << 4 << "gpio.c:5"
                                        << "";
    QTest::newRow("line 0 keeps the caret") << "drivers/gpio.c" << 0 << 0 << "gpio.c:1"
                                            << "";
    QTest::newRow("a missing file's find row") << "drivers/gone.c" << 3 << 1 << ""
                                               << "gone row";
    QTest::newRow("an object file") << "drivers/gpio.o" << 1 << 4 << ""
                                    << "gone row";
}

void tst_CodeNavigation::handedLocations()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, severity);
    QFETCH(QString, opened);
    QFETCH(QString, status);
    QVERIFY(writeBytes(m_work + "/drivers/gpio.o",
                       "\x7f"
                       "ELF"));
    Bookmark place(m_work + "/" + file, line, 1, QStringLiteral("gone row"), severity);
    m_window->locateBookmark(place);
    if (!opened.isEmpty()) {
        QCOMPARE(placeOf(m_window->currentCodeEdit(1)), opened);
    } else {
        QVERIFY(m_window->editorList().isEmpty());
        QCOMPARE(m_window->ambrelStatusBar()->currentMessage(), status);
    }
}

QTEST_MAIN(tst_CodeNavigation)
#include "tst_codenavigation.moc"
