/*
 * Runs real programs through the Qt 3 style process class and checks their output, line reading,
 * environment, standard input and exit state. The usual path is to build the argument list, attach
 * a spy to processExited() before starting, wait up to ten seconds for it, and then read what was
 * buffered. The programs are named by absolute path, so the tests need a Unix system that has them
 * there.
 */
#include "compat/q3process.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_Q3Process : public QObject
{
    Q_OBJECT

private slots:
    void runsAProgramAndReadsItsOutput()
    {
        Q3Process process;
        // The first argument is the program to run; the rest are passed to it.
        process.addArgument("/bin/sh");
        process.addArgument("-c");
        // One argument, passed as is: no second shell sees the quotes or the semicolon.
        process.addArgument("printf 'out\\nline two\\n'; printf 'err' >&2; exit 3");
        QSignalSpy exited(&process, SIGNAL(processExited()));
        QSignalSpy stdoutReady(&process, SIGNAL(readyReadStdout()));
        QVERIFY(process.start());
        QVERIFY(exited.wait(10000));
        // Output may arrive in one piece or several, so only a lower bound holds.
        QVERIFY(stdoutReady.count() >= 1);
        QVERIFY(!process.isRunning());
        QVERIFY(process.normalExit());
        QCOMPARE(process.exitStatus(), 3);
        QVERIFY(process.canReadLineStdout());
        // Reading a line takes "out" and its line feed from the buffer, so readStdout() then gives
        // just the rest, with its line feed kept.
        QCOMPARE(process.readLineStdout(), QString("out"));
        QCOMPARE(process.readStdout(), QByteArray("line two\n"));
        QCOMPARE(process.readStderr(), QByteArray("err"));
    }

    void theLastLineNeedsNoNewline()
    {
        // A carriage return before the line feed is no part of the line.
        Q3Process process(QStringList({"/bin/sh", "-c", "printf 'one\\r\\nlast'; printf 'e' >&2"}));
        QSignalSpy exited(&process, SIGNAL(processExited()));
        QVERIFY(process.start());
        QVERIFY(exited.wait(10000));
        QStringList lines;
        // Once the process has ended, a rest without a line feed counts as a line too, so "last"
        // is delivered.
        while (process.canReadLineStdout())
            lines << process.readLineStdout();
        QCOMPARE(lines, QStringList({"one", "last"}));
        QVERIFY(process.canReadLineStderr());
        QCOMPARE(process.readLineStderr(), QString("e"));
        QVERIFY(!process.canReadLineStderr());
        QCOMPARE(process.readLineStdout(), QString());
    }

    void argumentsAreNotShellWords()
    {
        // A shell would split at the semicolon and expand the other two; echo must print all three
        // unchanged.
        Q3Process process(QStringList({"/bin/echo", "a;b", "$HOME", "*"}));
        QSignalSpy exited(&process, SIGNAL(processExited()));
        QVERIFY(process.start());
        QVERIFY(exited.wait(10000));
        QCOMPARE(process.readStdout(), QByteArray("a;b $HOME *\n"));
    }

    void environmentAndWorkingDirectory()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Q3Process process(QStringList({"/bin/sh", "-c", "printf '%s|%s' \"$ONLY\" \"$PWD\""}));
        process.setWorkingDirectory(QDir(dir.path()));
        QStringList env({"ONLY=set"});
        QSignalSpy exited(&process, SIGNAL(processExited()));
        QVERIFY(process.start(&env));
        QVERIFY(exited.wait(10000));
        const QList<QByteArray> parts = process.readStdout().split('|');
        QCOMPARE(parts.value(0), QByteArray("set"));
        // Both sides are made canonical because the temporary directory may be reached through a
        // symbolic link.
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(parts.value(1))).canonicalFilePath(),
                 QFileInfo(dir.path()).canonicalFilePath());
    }

    void launchFeedsStandardInput()
    {
        Q3Process process(QString("/bin/cat"));
        QSignalSpy exited(&process, SIGNAL(processExited()));
        // cat ends only at the end of its input, so launch() has to close standard input after
        // writing or the wait below runs out.
        QVERIFY(process.launch(QByteArray("piped text")));
        QVERIFY(exited.wait(10000));
        QCOMPARE(process.readStdout(), QByteArray("piped text"));
    }

    void failuresAreReported()
    {
        Q3Process missing(QString("/nonexistent/program"));
        QVERIFY(!missing.start());
        QVERIFY(!missing.normalExit());
        // Without arguments there is no program to start.
        Q3Process empty;
        QVERIFY(!empty.start());

        Q3Process sleeper(QStringList({"/bin/sleep", "30"}));
        QSignalSpy exited(&sleeper, SIGNAL(processExited()));
        QVERIFY(sleeper.start());
        QVERIFY(sleeper.isRunning());
        // The sleep outlasts the ten second wait, so an exit within it comes from kill().
        sleeper.kill();
        QVERIFY(exited.wait(10000));
        QVERIFY(!sleeper.normalExit());
        // A killed process reports status 0 as well, so only normalExit() tells it from success.
        QCOMPARE(sleeper.exitStatus(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_Q3Process)
#include "tst_q3process.moc"
