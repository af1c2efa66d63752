// The process object of page scripts with real children: a program that cannot start, output
// on both streams read whole and line by line, carriage returns, standard input, the
// environment rules, the working directory, waiting, killing, signals and restarting.
#include "script/bindings/javascriptprocessobject.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

// Runs small child programs, mostly /bin/sh one-liners, and compares what the process object hands
// back with what each program is known to print or return. A test builds its own object, sets the
// directory or environment before start, starts the program, then waits and reads. Output
// collected while waiting stays readable after the program has ended, so most tests read last. The
// tests about notifications and interactive input poll through the event loop instead, since they
// need to see the program while it still runs. Objects are not shared between tests.
class tst_ProcessObject : public QObject
{
    Q_OBJECT

private slots:
    void missingProgramDoesNotStart_data();
    void missingProgramDoesNotStart();
    void readsBothStreams();
    void lineReadsKeepCarriageReturn();
    void lineReadersDoNotChangeWholeReads();
    void argumentsReachTheProgramAsGiven();
    void waitWithoutProgram();
    void emptyEnvironmentUntilSet();
    void inheritedEnvironment();
    void environmentChangesWaitForTheNextStart();
    void workingDirectory();
    void standardInputRoundTrip();
    void largeInputReachesTheProgram();
    void writingToAProgramThatStoppedReading();
    void killedProgramIsNotANormalExit();
    void signalsFromTheEventLoop();
    void waitingInsideAnOutputSlot();
    void restartAfterFinishing();
    void destroyingEndsTheProgram();
    void waitTimesOut();
};

namespace {

// The unique_ptr destroys the object when the test function is left, also on the early return of a
// failed QVERIFY. Tests may therefore leave a program running, as waitTimesOut does, because
// destruction ends it.
std::unique_ptr<JavaScriptProcessObject> makeObject(bool inherit = true)
{
    return std::unique_ptr<JavaScriptProcessObject>(
            JavaScriptProcessObject::create(nullptr, inherit));
}

// An absolute path, so the shell is found without a PATH lookup. emptyEnvironmentUntilSet needs
// this when it starts the shell with FOO as the only variable.
const QString shell = QStringLiteral("/bin/sh");

// Gives the two arguments that make sh run the text as a program. The text stays one argument, so
// quotes and "$" in it are read by the child shell alone.
QStringList script(const QString &text)
{
    return {QStringLiteral("-c"), text};
}

} // namespace

void tst_ProcessObject::missingProgramDoesNotStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("directory");
    QTest::newRow("no such program") << QStringLiteral("/nonexistent/program") << QString();
    QTest::newRow("not in PATH") << QStringLiteral("no-such-program-here-4711") << QString();
    QTest::newRow("empty name") << QString() << QString();
    // The execute permission is what is missing here, unlike the rows above where no program can
    // be found at all.
    QTest::newRow("not executable") << QStringLiteral("/etc/hostname") << QString();
    // The program itself is fine; only entering the directory fails. That failure has to come back
    // from start as well, instead of running the shell somewhere else.
    QTest::newRow("bad working directory") << shell << QStringLiteral("/nonexistent/dir");
}

void tst_ProcessObject::missingProgramDoesNotStart()
{
    QFETCH(QString, program);
    QFETCH(QString, directory);
    auto process = makeObject();
    process->setWorkingDirectory(directory);
    QVERIFY(!process->start(program, script(QStringLiteral("true"))));
    QVERIFY(!process->isRunning());
    // With a timeout of 0 the wait can only succeed if nothing is left to wait for, so a failed
    // start must leave no half-started state behind.
    QVERIFY(process->waitForFinished(0));
    QCOMPARE(process->readStandardOutput(), QString());
}

void tst_ProcessObject::readsBothStreams()
{
    auto process = makeObject();
    // printf turns the octal escapes 303 and 251 into the bytes C3 A9, the UTF-8 form of U+00E9.
    // The expected text below thus proves that the bytes are decoded as UTF-8. The exit status 3
    // differs from 0 so that a default value cannot pass.
    QVERIFY(process->start(
            shell, script(QStringLiteral("echo out; printf 'err \\303\\251\\n' >&2; exit 3"))));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QVERIFY(!process->isRunning());
    QCOMPARE(process->readStandardOutput(), QStringLiteral("out\n"));
    QCOMPARE(process->readStandardError(), QStringLiteral("err \u00e9\n"));
    // A whole read takes the text out of the buffer, so a second one finds nothing.
    QCOMPARE(process->readStandardError(), QString());
    QCOMPARE(process->exitCode(), 3);
    QVERIFY(process->normalExit());
}

void tst_ProcessObject::lineReadsKeepCarriageReturn()
{
    auto process = makeObject();
    // The doubled backslashes reach printf as escapes, and printf makes the control characters.
    // The output is four pieces: "one\r", "two", an empty line and "last" without a newline.
    QVERIFY(process->start(QStringLiteral("printf"), {QStringLiteral("one\\r\\ntwo\\n\\nlast")}));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QVERIFY(process->canReadStandardOutputLine());
    QCOMPARE(process->readStandardOutputLine(), QStringLiteral("one\r"));
    QCOMPARE(process->readStandardOutputLine(), QStringLiteral("two"));
    // This empty result is a real empty line, while the one at the end of the test means that
    // nothing is left. The return value alone does not tell them apart.
    QCOMPARE(process->readStandardOutputLine(), QString());
    // "last" has no newline, so it does not count as a line that can be read. Reading a line still
    // returns it as the remainder.
    QVERIFY(!process->canReadStandardOutputLine());
    QCOMPARE(process->readStandardOutputLine(), QStringLiteral("last"));
    QCOMPARE(process->readStandardOutputLine(), QString());
    QVERIFY(!process->canReadStandardErrorLine());
}

void tst_ProcessObject::lineReadersDoNotChangeWholeReads()
{
    auto process = makeObject();
    QVERIFY(process->start(shell, script(QStringLiteral("echo a; echo b >&2; echo c"))));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QVERIFY(process->canReadStandardErrorLine());
    // Both newlines are still there: asking whether a line is ready must not consume or change
    // anything, and the line written to the other stream must not show up here.
    QCOMPARE(process->readStandardOutput(), QStringLiteral("a\nc\n"));
    QCOMPARE(process->readStandardErrorLine(), QStringLiteral("b"));
}

// Nothing in the arguments is read by a shell: blanks, quotes, "$", ";" and "*" stay.
void tst_ProcessObject::argumentsReachTheProgramAsGiven()
{
    auto process = makeObject();
    const QStringList arguments{QStringLiteral("%s|"),
                                QStringLiteral("a b"),
                                QStringLiteral("$HOME"),
                                QStringLiteral("; rm -rf x"),
                                QStringLiteral("*"),
                                QStringLiteral("'\"`id`"),
                                QString()};
    // printf repeats its format until the arguments are used up, so each one comes out followed by
    // "|". The final empty argument adds a lone "|", which is why the expected text ends in two;
    // dropping empty arguments would leave one.
    QVERIFY(process->start(QStringLiteral("printf"), arguments));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QCOMPARE(process->readStandardOutput(), QStringLiteral("a b|$HOME|; rm -rf x|*|'\"`id`||"));
}

void tst_ProcessObject::waitWithoutProgram()
{
    auto process = makeObject();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(process->waitForFinished(-1));
    // The bound shows that waiting without a program returns at once, even with -1 as the timeout.
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(!process->isRunning());
    QCOMPARE(process->readStandardErrorLine(), QString());
}

void tst_ProcessObject::emptyEnvironmentUntilSet()
{
    qputenv("AMBREL_TEST_OUTER", "outer");
    auto process = makeObject(false);
    // PATH is surely set for an ordinary test run, yet the default comes back: without
    // inheritance, lookups see only what was set on the object.
    QCOMPARE(process->getEnvironmentVariable(QStringLiteral("PATH"), QStringLiteral("none")),
             QStringLiteral("none"));
    QCOMPARE(process->getEnvironmentVariable(QStringLiteral("AMBREL_TEST_OUTER"),
                                             QStringLiteral("none")),
             QStringLiteral("none"));
    // Nothing set yet: the program gets our environment.
    QVERIFY(process->start(shell, script(QStringLiteral("echo \"$AMBREL_TEST_OUTER\""))));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QCOMPARE(process->readStandardOutput(), QStringLiteral("outer\n"));
    // Once one is set, only what is set.
    process->setEnvironmentVariable(QStringLiteral("FOO"), QStringLiteral("a b=c"));
    QCOMPARE(process->getEnvironmentVariable(QStringLiteral("FOO"), QString()),
             QStringLiteral("a b=c"));
    // The outer variable expands to nothing now, which gives "a b=c|". The value holds a blank and
    // a "=" to show that only the first "=" of an environment entry separates name from value.
    QVERIFY(process->start(shell, script(QStringLiteral("echo \"$FOO|$AMBREL_TEST_OUTER\""))));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QCOMPARE(process->readStandardOutput(), QStringLiteral("a b=c|\n"));
    // A name that would spell another variable is refused.
    process->setEnvironmentVariable(QStringLiteral("X=Y"), QStringLiteral("z"));
    // Stored as NAME=value, this entry would be "X=Y=z", which a program reads as X with the value
    // "Y=z".
    QCOMPARE(process->getEnvironmentVariable(QStringLiteral("X=Y"), QStringLiteral("none")),
             QStringLiteral("none"));
}

void tst_ProcessObject::inheritedEnvironment()
{
    qputenv("AMBREL_TEST_OUTER", "outer");
    auto process = makeObject(true);
    QCOMPARE(process->getEnvironmentVariable(QStringLiteral("AMBREL_TEST_OUTER"), QString()),
             QStringLiteral("outer"));
    process->setEnvironmentVariable(QStringLiteral("FOO"), QStringLiteral("1"));
    process->removeEnvironmentVariable(QStringLiteral("AMBREL_TEST_OUTER"));
    // "${NAME-unset}" prints "unset" only if the variable is missing, not if it is empty, so it
    // proves real removal. "${PATH:+path}" prints "path" if PATH is set and not empty, which shows
    // that the rest of the environment survived both changes.
    QVERIFY(process->start(
            shell,
            script(QStringLiteral("echo \"$FOO|${AMBREL_TEST_OUTER-unset}|${PATH:+path}\""))));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QCOMPARE(process->readStandardOutput(), QStringLiteral("1|unset|path\n"));
}

void tst_ProcessObject::environmentChangesWaitForTheNextStart()
{
    auto process = makeObject(true);
    // read holds the shell until the line "go" arrives, so LATE is set while the program is
    // certainly alive. The empty brackets show that its environment was fixed at start.
    QVERIFY(process->start(shell, script(QStringLiteral("read x; echo \"[$LATE]\""))));
    process->setEnvironmentVariable(QStringLiteral("LATE"), QStringLiteral("set"));
    process->writeStandardInput(QStringLiteral("go\n"));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QCOMPARE(process->readStandardOutput(), QStringLiteral("[]\n"));
}

void tst_ProcessObject::workingDirectory()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    auto process = makeObject();
    process->setWorkingDirectory(directory.path());
    QVERIFY(process->start(QStringLiteral("pwd")));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    // The temporary directory may be reached through a symbolic link, and pwd may print either
    // form. Comparing canonical paths makes both equal.
    QCOMPARE(QFileInfo(process->readStandardOutputLine()).canonicalFilePath(),
             QFileInfo(directory.path()).canonicalFilePath());
}

void tst_ProcessObject::standardInputRoundTrip()
{
    auto process = makeObject();
    QVERIFY(process->start(QStringLiteral("cat")));
    process->writeStandardInput(QStringLiteral("h\u00e9llo\nsecond"));
    // cat does not end by itself while its input stays open, so the test polls for the first line
    // instead of waiting for the end.
    QTRY_VERIFY_WITH_TIMEOUT(process->canReadStandardOutputLine(), eventDeadlineMs);
    QCOMPARE(process->readStandardOutputLine(), QStringLiteral("h\u00e9llo"));
    QVERIFY(process->isRunning());
    process->kill();
    QVERIFY(process->waitForFinished(childDeadlineMs));
    // Text without a newline that cat had already written must survive the kill and still be
    // readable.
    QCOMPARE(process->readStandardOutput(), QStringLiteral("second"));
}

// Far more than a pipe holds: the rest is written as the program reads.
void tst_ProcessObject::largeInputReachesTheProgram()
{
    auto process = makeObject();
    const int size = 1 << 21;
    // 1 << 21 is 2097152 bytes, and "x" is one byte in UTF-8, so characters and bytes agree. head
    // stops after exactly that many bytes, so the pipeline ends without the input being closed.
    QVERIFY(process->start(shell, script(QStringLiteral("head -c %1 | wc -c").arg(size))));
    process->writeStandardInput(QString(size, QLatin1Char('x')));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    // Some versions of wc pad the number with blanks, hence trimmed.
    QCOMPARE(process->readStandardOutput().trimmed(), QString::number(size));
    QCOMPARE(process->exitCode(), 0);
}

// The program closes its input and goes on: writing to it must not end us with SIGPIPE.
void tst_ProcessObject::writingToAProgramThatStoppedReading()
{
    auto process = makeObject();
    QVERIFY(process->start(shell, script(QStringLiteral("exec 0<&-; sleep 0.3; echo done"))));
    // Gives the shell time to close its input, while its sleep of 0.3 seconds keeps it alive. The
    // writes below then meet a pipe without a reader and not a finished program.
    QTest::qWait(100);
    process->writeStandardInput(QString(1 << 20, QLatin1Char('y')));
    process->writeStandardInput(QStringLiteral("more"));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QCOMPARE(process->readStandardOutput(), QStringLiteral("done\n"));
    // After the end, input goes nowhere.
    process->writeStandardInput(QStringLiteral("late"));
    QVERIFY(!process->isRunning());
}

void tst_ProcessObject::killedProgramIsNotANormalExit()
{
    auto process = makeObject();
    QVERIFY(process->start(QStringLiteral("sleep"), {QStringLiteral("100")}));
    QVERIFY(process->isRunning());
    // An object runs one program at a time: a second start is refused and leaves the first one
    // running.
    QVERIFY(!process->start(QStringLiteral("true")));
    process->kill();
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QVERIFY(!process->normalExit());
    QVERIFY(!process->isRunning());
}

void tst_ProcessObject::signalsFromTheEventLoop()
{
    auto process = makeObject();
    QSignalSpy output(process.get(), &JavaScriptProcessObject::standardOutputAvailable);
    QSignalSpy error(process.get(), &JavaScriptProcessObject::standardErrorAvailable);
    QSignalSpy finished(process.get(), &JavaScriptProcessObject::finished);
    QVERIFY(process->start(shell,
                           script(QStringLiteral("echo a; sleep 0.2; echo b >&2; sleep 0.2"))));
    // Nothing here calls waitForFinished, so the end has to be noticed by the event loop that this
    // macro spins.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, eventDeadlineMs);
    // Output may arrive in several pieces, so only a lower bound is checked. The end must be
    // reported exactly once.
    QVERIFY(output.count() >= 1);
    QVERIFY(error.count() >= 1);
    QCOMPARE(process->readStandardOutput(), QStringLiteral("a\n"));
    QCOMPARE(process->readStandardError(), QStringLiteral("b\n"));
    // Leaves room for a wrongly repeated finished signal to arrive before the count is checked
    // again.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
}

// A script that waits for the end when the first output arrives: the end is noticed inside
// the slot of the notifier that reported the output.
void tst_ProcessObject::waitingInsideAnOutputSlot()
{
    auto process = makeObject();
    QSignalSpy finished(process.get(), &JavaScriptProcessObject::finished);
    bool waited = false;
    connect(process.get(), &JavaScriptProcessObject::standardOutputAvailable, this, [&] {
        // waited turns true once a wait has succeeded. Later output, including that of the second
        // program below, then no longer waits inside the slot.
        if (!waited)
            waited = process->waitForFinished(childDeadlineMs);
    });
    QVERIFY(process->start(shell, script(QStringLiteral("echo a; sleep 0.1; echo b"))));
    QTRY_VERIFY_WITH_TIMEOUT(waited, eventDeadlineMs);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(process->readStandardOutput(), QStringLiteral("a\nb\n"));
    QTest::qWait(50);
    // A start after the nested wait shows that noticing the end inside the slot left the object
    // usable.
    QVERIFY(process->start(shell, script(QStringLiteral("echo again"))));
    QVERIFY(process->waitForFinished(childDeadlineMs));
    QCOMPARE(process->readStandardOutput(), QStringLiteral("again\n"));
}

void tst_ProcessObject::restartAfterFinishing()
{
    auto process = makeObject();
    for (int i = 0; i < 3; ++i) {
        // Each round prints and returns its own number, so output or an exit code left over from
        // the round before would be seen.
        QVERIFY(process->start(shell, script(QStringLiteral("echo %1; exit %1").arg(i))));
        QVERIFY(process->waitForFinished(childDeadlineMs));
        QCOMPARE(process->readStandardOutput(), QStringLiteral("%1\n").arg(i));
        QCOMPARE(process->exitCode(), i);
    }
}

void tst_ProcessObject::destroyingEndsTheProgram()
{
    auto process = makeObject();
    // "$$" is the process id of the shell, and exec replaces the shell with sleep under the same
    // id. The printed number thus names the program that has to end.
    QVERIFY(process->start(shell, script(QStringLiteral("echo $$; exec sleep 100"))));
    QTRY_VERIFY_WITH_TIMEOUT(process->canReadStandardOutputLine(), eventDeadlineMs);
    const pid_t pid = pid_t(process->readStandardOutputLine().toInt());
    QVERIFY(pid > 0);
    // Signal 0 only checks that the process exists. An ended child that was not reaped still
    // counts as existing, so the -1 after the reset needs both steps.
    QCOMPARE(::kill(pid, 0), 0);
    process.reset();
    // Ended and reaped: the process id names nothing any more.
    QCOMPARE(::kill(pid, 0), -1);
}

void tst_ProcessObject::waitTimesOut()
{
    auto process = makeObject();
    QVERIFY(process->start(QStringLiteral("sleep"), {QStringLiteral("100")}));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!process->waitForFinished(200));
    // The bound lies below the 200 ms asked for, to allow for coarse timers, but still rules out a
    // wait that returns at once.
    QVERIFY(timer.elapsed() >= 150);
    QVERIFY(process->isRunning());
}

// Creates a QCoreApplication, which gives the tests an event loop without needing a display.
QTEST_GUILESS_MAIN(tst_ProcessObject)
#include "tst_processobject.moc"
