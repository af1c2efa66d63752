// A second start of the program by the same user with the same settings hands its files to
// the running one, however many, and ends at once; the running window opens them. A start
// after the first one was killed opens its own window.
#include "testpaths.h"
#include "testregistry.h"

#include "../support/ambrelrun.h"
#include "../support/xvfbdisplay.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace AmbrelRun;

class tst_AmbrelSecondInstance : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartHandsItsFilesToTheRunningOne_data();
    void aSecondStartHandsItsFilesToTheRunningOne();
    void aStartAfterAKilledOneOpensItsOwnWindow();
};

void tst_AmbrelSecondInstance::aSecondStartHandsItsFilesToTheRunningOne_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("names");
    // Started from another folder with a relative name: the path handed over is absolute.
    QTest::newRow("a relative name")
            << QStringLiteral("@WORK@/app") << QStringList{QStringLiteral("board.h")};
    // More names than one message carries go over in several; the last one too.
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("@WORK@/gone/missing%1.c").arg(i);
    many << QStringLiteral("@WORK@/app/board.h");
    QTest::newRow("hundreds of names") << QString() << many;
}

void tst_AmbrelSecondInstance::aSecondStartHandsItsFilesToTheRunningOne()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, names);
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString work = home.path() + "/blinky";
    QVERIFY(copyTree(blinkySolution, work));
    names.replaceInStrings(QStringLiteral("@WORK@"), work);
    {
        ProgramRun first(display, home.path());
        QVERIFY(first.start({work + "/blinky.qvProject"}));
        const QString window = first.waitForWindow();
        QVERIFY2(!window.isEmpty(), qPrintable(first.output()));

        ProgramRun second(display, home.path());
        if (!folder.isEmpty())
            second.process().setWorkingDirectory(folder.replace(QStringLiteral("@WORK@"), work));
        QVERIFY(second.start(names));
        const bool ended = second.waitForEnd();
        const QString said = second.output();
        if (!ended)
            second.keepScreenshot(QStringLiteral("second-instance-still-running"));
        QVERIFY2(ended, qPrintable(said));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        // A start that shows no window says where its files went.
        QVERIFY2(said.contains(QStringLiteral("the files went to the environment already running")),
                 qPrintable(said));
        // One window of the product on the screen: the running one.
        QCOMPARE(display.searchWindows({QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"),
                                        QString::fromLatin1(productFullName())})
                         .size(),
                 1);

        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
        if (!first.waitForEnd())
            first.keepScreenshot(QStringLiteral("second-instance-first-exit"));
        QCOMPARE(first.process().exitCode(), 0);
    }
    // The running window opened it: the session it wrote on exit lists it.
    QCOMPARE(sessionOpenFiles(work + "/blinky.qvSession"),
             QStringList{QStringLiteral("app/board.h")});
}

// Killed, an instance leaves its socket behind: the next start takes the place and opens a
// window.
void tst_AmbrelSecondInstance::aStartAfterAKilledOneOpensItsOwnWindow()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString work = home.path() + "/blinky";
    QVERIFY(copyTree(blinkySolution, work));
    ProgramRun killed(display, home.path());
    QVERIFY(killed.start({}));
    QVERIFY(!killed.waitForWindow().isEmpty());
    killed.process().kill();
    QVERIFY(killed.waitForEnd());
    ProgramRun next(display, home.path());
    QVERIFY(next.start({work + "/app/main.c"}));
    const QString window = next.waitForWindow();
    QVERIFY2(!window.isEmpty(), qPrintable(next.output()));
    QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
    QVERIFY(next.waitForEnd());
    QCOMPARE(next.process().exitCode(), 0);
}

QTEST_MAIN(tst_AmbrelSecondInstance)
#include "tst_ambrelsecondinstance.moc"
