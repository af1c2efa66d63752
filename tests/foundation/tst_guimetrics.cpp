/*
 * Checks the GUI size helpers: width and height pairs worked out from one side and an aspect,
 * sizes derived from font metrics, and searches up the parent chain of widgets. The table rows
 * feed both aspect functions with the same length and aspect. Fonts and widgets need a running GUI
 * application, which QTEST_MAIN sets up before the tests.
 */
#include "foundation/guimetrics.h"
#include "testregistry.h"

#include <QFrame>
#include <QLabel>
#include <QTest>

class tst_GuiMetrics : public QObject
{
    Q_OBJECT

private slots:
    void aspectSizes_data()
    {
        QTest::addColumn<int>("aspect");
        QTest::addColumn<int>("length");
        QTest::addColumn<QSize>("forHeight");
        QTest::addColumn<QSize>("forWidth");
        QTest::newRow("4:3") << 0 << 300 << QSize(400, 300) << QSize(300, 225);
        QTest::newRow("4:3 cut towards zero") << 0 << 100 << QSize(133, 100) << QSize(100, 75);
        // The height is 900 * 9 / 16 = 506.25, and the fraction is dropped, giving 506.
        QTest::newRow("16:9") << 1 << 900 << QSize(1600, 900) << QSize(900, 506);
        QTest::newRow("golden") << 2 << 1000 << QSize(1618, 1000) << QSize(1000, 618);
        QTest::newRow("unknown kind is 4:3") << 7 << 300 << QSize(400, 300) << QSize(300, 225);
        QTest::newRow("zero") << 1 << 0 << QSize(0, 0) << QSize(0, 0);
    }
    void aspectSizes()
    {
        QFETCH(int, aspect);
        QFETCH(int, length);
        QTEST(aspectSizeForHeight(length, aspect), "forHeight");
        QTEST(aspectSizeForWidth(length, aspect), "forWidth");
    }

    void fontSizes()
    {
        const QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
        const QFontMetrics metrics(font);
        const int average = metrics.averageCharWidth();
        QVERIFY(average > 0);
        QCOMPARE(fontAspectSize(font, 40, Aspect4To3), QSize(40 * average, 40 * average * 3 / 4));
        QCOMPARE(textWidth(metrics, QString()), 0);
        QVERIFY(textWidth(metrics, QStringLiteral("abcd")) > charWidth(metrics, QLatin1Char('a')));
        QCOMPARE(charWidth(metrics, QLatin1Char('m')), metrics.horizontalAdvance(QLatin1Char('m')));
    }

    void objectTree()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        // Children stand after their parents so that they are destroyed first and leave the
        // parent's child list; a parent going first would delete objects that live on the stack.
        QFrame frame(&window);
        QWidget inner(&frame);
        QLabel label(&inner);
        QCOMPARE(findAncestorByClassName(&label, "QFrame"), &frame);
        QCOMPARE(findAncestorByClassName(&label, "QWidget"), &inner);
        QCOMPARE(findAncestorByClassName(&frame, "QFrame"), nullptr); // starts at the parent
        QCOMPARE(findAncestorByClassName(&label, "QDialog"), nullptr);
        QCOMPARE(findAncestorByClassName(nullptr, "QWidget"), nullptr);

        QVERIFY(isSameOrAncestor(&label, &label));
        QVERIFY(isSameOrAncestor(&label, &window));
        // The order of the arguments matters: the possible descendant comes first, the possible
        // ancestor second.
        QVERIFY(!isSameOrAncestor(&frame, &label));
        QVERIFY(!isSameOrAncestor(nullptr, &label));
    }
};

QTEST_MAIN(tst_GuiMetrics)
#include "tst_guimetrics.moc"
