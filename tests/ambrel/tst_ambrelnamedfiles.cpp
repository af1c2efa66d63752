// Files named from outside, as a user names them: after "--" every argument is a file (Qt's
// own options included), a name that is no valid UTF-8 names its file on the command line and
// through a second start, a second start opens a file of no registered type as text, and a
// file too large to open is reported on standard error as well as in its box, which the main
// window stands behind.
#include "testpaths.h"
#include "testregistry.h"

#include "../support/ambrelrun.h"
#include "../support/testfiles.h"
#include "../support/xvfbdisplay.h"
#include "platform/filenamecodec.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace AmbrelRun;

class tst_AmbrelNamedFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesFromOutsideOpenTheFilesTheyName();
    void aFileTooLargeToOpenIsReportedOnStandardError();
};

namespace {

// Starts a second instance in the folder with the argument and waits until the running
// window shows what it opened; the typed text then goes to that file's editor. The caret
// blinks: every picture the window showed before, with the caret on and off, is known first.
bool handOver(const XvfbDisplay &display,
              const QString &home,
              const QString &folder,
              const QString &window,
              const QString &argument)
{
    QSet<QByteArray> before;
    for (int i = 0; i < 12; ++i) {
        before.insert(display.picture(window));
        QTest::qWait(125);
    }
    ProgramRun second(display, home);
    second.process().setWorkingDirectory(folder);
    if (!second.start({argument}) || !second.waitForEnd() || second.process().exitCode() != 0) {
        qWarning("the second start did not end well: %s", qPrintable(second.output()));
        return false;
    }
    QDeadlineTimer deadline(eventDeadlineMs);
    while (!deadline.hasExpired()) {
        const QByteArray now = display.picture(window);
        if (!now.isEmpty() && !before.contains(now))
            return true;
        QTest::qWait(125);
    }
    qWarning("the window never showed what the second start opened");
    return false;
}

} // namespace

void tst_AmbrelNamedFiles::initTestCase()
{
    // The test hands the program names as the system's bytes, as the program reads them.
    FileNameCodec::install();
}

void tst_AmbrelNamedFiles::namesFromOutsideOpenTheFilesTheyName()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString work = home.path() + "/work";
    QVERIFY(QDir().mkpath(work));
    const QString badName = QFile::decodeName("bad\xff\xfename.c");
    QCOMPARE(QFile::encodeName(badName), QByteArray("bad\xff\xfename.c"));
    QVERIFY(writeBytes(work + "/-reverse", "dash\n"));
    QVERIFY(writeBytes(work + "/Makefile", "all:\n"));
    QVERIFY(writeBytes(work + "/" + badName, "int bad;\n"));

    ProgramRun run(display, home.path());
    run.process().setWorkingDirectory(work);
    QVERIFY(run.start({"--", "-reverse"}));
    const QString window = run.waitForWindow();
    QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
    // Each file opened last has the focus: a letter and Ctrl+S write it back.
    QVERIFY(display.typeText(window, "R"));
    QVERIFY(display.sendKeys(window, {"ctrl+s"}));
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(work + "/-reverse"), QByteArray("Rdash\n"), 20000);

    QVERIFY(handOver(display, home.path(), work, window, "Makefile"));
    QVERIFY(display.typeText(window, "M"));
    QVERIFY(display.sendKeys(window, {"ctrl+s"}));
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(work + "/Makefile"), QByteArray("Mall:\n"), 20000);

    QVERIFY(handOver(display, home.path(), work, window, badName));
    QVERIFY(display.typeText(window, "B"));
    QVERIFY(display.sendKeys(window, {"ctrl+s"}));
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(work + "/" + badName), QByteArray("Bint bad;\n"), 20000);

    QVERIFY(display.sendKeys(window, {"ctrl+q"}));
    if (!run.waitForEnd())
        run.keepScreenshot(QStringLiteral("named-files-exit"));
    QCOMPARE(run.process().exitCode(), 0);
    const QString output = run.output();
    QVERIFY2(!output.contains("does not exist") && !output.contains("Can't"), qPrintable(output));
}

void tst_AmbrelNamedFiles::aFileTooLargeToOpenIsReportedOnStandardError()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString big = home.path() + "/big.c";
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(2) << 30)); // sparse: no disk is used
    }
    ProgramRun run(display, home.path());
    QVERIFY(run.start({big}));
    // The box waits for the user; the reason is on standard error already.
    QString output;
    QTRY_VERIFY2_WITH_TIMEOUT((output += run.output()).contains(big + " is too large to edit"),
                              qPrintable(output),
                              60000);
    // The box does not stand alone: the main window is shown behind it.
    QVERIFY2(run.waitForVisibleWindows(2), qPrintable(run.visibleWindows().join(' ')));
}

QTEST_MAIN(tst_AmbrelNamedFiles)
#include "tst_ambrelnamedfiles.moc"
