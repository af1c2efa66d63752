// A user's session with a solution: files opened with Quick Open, edited and saved with Save All,
// the environment closed and started again with the solution alone. The same files come back with
// their carets; a file deleted meanwhile is named and the rest still open.
#include "testpaths.h"
#include "testregistry.h"

#include "../support/ambrelrun.h"
#include "../support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace AmbrelRun;

class tst_AmbrelSession : public QObject
{
    Q_OBJECT

private slots:
    void editorsAndCaretsComeBack();
    void quickOpenListsTheSolutionsFilesBeforeAnyIsOpen();
};

void tst_AmbrelSession::editorsAndCaretsComeBack()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString work = home.path() + "/blinky";
    QVERIFY(copyTree(blinkySolution, work));
    const QString sessionFile = work + "/blinky.qvSession";
    const QString gpio = work + "/drivers/gpio.c";
    const QByteArray before = readBytes(gpio);
    {
        ProgramRun run(display, home.path());
        QVERIFY(run.start({work + "/blinky.qvProject", work + "/app/main.c"}));
        const QString window = run.waitForWindow();
        QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
        // Two more through Quick Open: a part of the name narrows the solution's files.
        // Typing waits for the popup to show, and the next key for the popup to close with
        // the file opened: keys typed before would go to the editor.
        for (const QString &name : {QStringLiteral("board.h"), QStringLiteral("gpio.c")}) {
            QVERIFY(display.sendKeys(window, {QStringLiteral("alt+shift+o")}));
            const bool shown = run.waitForVisibleWindows(2);
            if (!shown)
                run.keepScreenshot(QStringLiteral("session-quick-open-") + name);
            QVERIFY2(shown, "Quick Open did not show");
            QVERIFY(display.typeText(window, name));
            QVERIFY(display.sendKeys(window, {QStringLiteral("Return")}));
            const bool closed = run.waitForVisibleWindows(1);
            if (!closed)
                run.keepScreenshot(QStringLiteral("session-quick-open-stays-") + name);
            QVERIFY2(closed, "Quick Open stayed open");
        }
        // gpio.c opened last has the focus: to its end, a comment, Save All, Exit.
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+End")}));
        QVERIFY(display.typeText(window, QStringLiteral("// edited")));
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+shift+s")}));
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(gpio), before + "// edited", 20000);
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
        if (!run.waitForEnd())
            run.keepScreenshot(QStringLiteral("session-first-exit"));
        QCOMPARE(run.process().exitCode(), 0);
    }
    const QStringList first = sessionOpenFiles(sessionFile, true);
    QCOMPARE(first,
             QStringList({QStringLiteral("app/main.c 0:0"),
                          QStringLiteral("app/board.h 0:0"),
                          QStringLiteral("drivers/gpio.c 6:9")}));

    // Started with the solution alone: the session reopens all three, carets and all, and the exit
    // writes them back as they were.
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            QVERIFY(QFile::remove(work + "/app/main.c"));
        ProgramRun run(display, home.path());
        QVERIFY(run.start({work + "/blinky.qvProject"}));
        const QString window = run.waitForWindow();
        QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
        if (!run.waitForEnd())
            run.keepScreenshot(QStringLiteral("session-restart"));
        QCOMPARE(run.process().exitCode(), 0);
        const QString output = run.output();
        if (round == 0) {
            QCOMPARE(sessionOpenFiles(sessionFile, true), first);
        } else {
            // The deleted file is named; the other one still opens.
            QVERIFY2(output.contains(QStringLiteral("No longer there:"))
                             && output.contains(QStringLiteral("main.c")),
                     qPrintable(output));
            QCOMPARE(sessionOpenFiles(sessionFile, true), first.mid(1));
        }
    }
}

void tst_AmbrelSession::quickOpenListsTheSolutionsFilesBeforeAnyIsOpen()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString work = home.path() + "/blinky";
    QVERIFY(copyTree(blinkySolution, work));
    const QString sessionFile = work + "/blinky.qvSession";
    ProgramRun run(display, home.path());
    // The solution alone, no editor open: Quick Open still narrows the solution's files (a
    // file dialog in the solution's folder would not find the file in its subfolder).
    QVERIFY(run.start({work + "/blinky.qvProject"}));
    const QString window = run.waitForWindow();
    QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
    QVERIFY(display.sendKeys(window, {QStringLiteral("alt+shift+o")}));
    const bool shown = run.waitForVisibleWindows(2);
    if (!shown)
        run.keepScreenshot(QStringLiteral("quick-open-without-editor"));
    QVERIFY2(shown, "Quick Open did not show");
    QVERIFY(display.typeText(window, QStringLiteral("gpio.c")));
    QVERIFY(display.sendKeys(window, {QStringLiteral("Return")}));
    const bool closed = run.waitForVisibleWindows(1);
    if (!closed)
        run.keepScreenshot(QStringLiteral("quick-open-without-editor-stays"));
    QVERIFY2(closed, "Quick Open stayed open");
    QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
    if (!run.waitForEnd())
        run.keepScreenshot(QStringLiteral("quick-open-without-editor-exit"));
    QCOMPARE(run.process().exitCode(), 0);
    QCOMPARE(sessionOpenFiles(sessionFile, true),
             QStringList{QStringLiteral("drivers/gpio.c 0:0")});
}

QTEST_MAIN(tst_AmbrelSession)
#include "tst_ambrelsession.moc"
