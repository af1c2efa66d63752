/*
 * Checks that BuildThread records build calls as a list of operations and replays them through
 * step() without blocking. Each test queues calls on the thread, drives step() by hand and
 * compares the text logged by two recording fakes, one for the builder and one for the idler.
 * step() returns false while a command is pending and true once nothing is left to do. A failed
 * build is signalled through the shared buildFailed flag of the project system.
 */
#include "buildtesttools.h"
#include "testregistry.h"

#include "build/buildthread.h"
#include "projects/builder.h"
#include "projects/idler.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace BuildTestTools;

namespace {

// Writes down what it is asked; commands run until finished() was asked `polls` times.
class RecordingBuilder : public Builder
{
public:
    void beginGroup(ProjectElement *, const QString &title, const QString &, int flags) override
    {
        calls << QStringLiteral("begin %1 %2").arg(title).arg(flags);
    }
    void endGroup(ProjectElement *, const QString &) override { calls << "end"; }
    // Recorded commands are replayed through startCommand(), so a "run" entry in the log would
    // mean that the thread had used the blocking call.
    void runCommand(const QString &, const QStringList &arguments, const QString &) override
    {
        calls << "run " + arguments.join(' ');
    }
    void startCommand(const QString &directory,
                      const QStringList &arguments,
                      const QString &output) override
    {
        calls << "start " + arguments.join(' ') + " in " + directory + " to " + output;
        // Reloaded at each start, so every command needs the same number of polls; `polls` must be
        // set before the command starts.
        m_pollsLeft = polls;
    }
    bool commandFinished(ProjectElement *, const QString &configuration) override
    {
        calls << "poll " + configuration;
        // The decrement follows the test: with polls = 2 the answers are false, false, true, so a
        // command takes polls + 1 calls.
        if (m_pollsLeft-- > 0)
            return false;
        if (failNext)
            ProjectSystem::instance()->buildFailed = true;
        return true;
    }
    void error(const QString &text) override { calls << "error " + text; }
    void note(const QString &text) override { calls << "note " + text; }
    bool verifyOutput(const QString &filePath) override
    {
        calls << "verify " + QFileInfo(filePath).fileName();
        return verified;
    }

    QStringList calls;
    int polls = 0;
    bool failNext = false;
    // Answer given by verifyOutput(); false makes the thread treat the output as bad.
    bool verified = true;

private:
    int m_pollsLeft = 0;
};

class RecordingIdler : public Idler
{
public:
    void beginStep(ProjectElement *element, const QString &title, const QString &, int n) override
    {
        calls << QStringLiteral("beginStep %1 %2 %3").arg(element->displayName(), title).arg(n);
    }
    void stepDone(ProjectElement *element, const QString &) override
    {
        calls << "stepDone " + element->displayName();
    }
    void endStep(ProjectElement *element, const QString &) override
    {
        calls << "endStep " + element->displayName();
    }
    QStringList calls;
};

} // namespace

// Qt Test runs the private slots as separate tests, and each builds its own fixture and fakes, so
// no log carries over.
class tst_BuildThread : public QObject
{
    Q_OBJECT

private slots:
    void recordsAndReplaysOneCommandAtATime();
    void emptyStepIsFinishedAtOnce();
    void failureElsewhereEndsTheStepAfterItsCommand();
    void rejectedOutputIsRemoved();
};

void tst_BuildThread::recordsAndReplaysOneCommandAtATime()
{
    SolutionFixture fixture;
    ProjectElement *project = fixture.addProject("p");
    RecordingBuilder builder;
    builder.polls = 2;
    RecordingIdler idler;
    BuildThread thread(project, "Debug", &builder, &idler, 0x4000, nullptr);
    thread.beginGroup(project, "Compiling", "Debug", 7);
    thread.runCommand("/work", {"gcc", "-c", "a.c"}, "/out/a.o");
    thread.verifyOutput("/out/a.o");
    thread.error("said at once");
    thread.endGroup(project, "Debug");
    thread.stepDone(project, "Debug");
    thread.runCommand("/work", {"ld"}, QString());
    // Errors bypass the queue and reach the builder while recording; everything else waits for
    // replay.
    QCOMPARE(builder.calls, QStringList({"error said at once"}));
    // Six calls take one entry each except runCommand(), which takes two, a start and a
    // CommandFinished: 1 + 2 + 1 + 1 + 1 + 2 = 8.
    QCOMPARE(int(thread.operations().size()), 8);
    QCOMPARE(thread.operations().at(2)->kind, int(BuildOperation::CommandFinished));
    QCOMPARE(thread.operations().at(2)->element, project);

    builder.calls.clear();
    thread.rewind();
    // Replay runs up to and including the first start, then returns without polling.
    QVERIFY(!thread.step());
    QCOMPARE(builder.calls,
             QStringList({"begin Compiling 7", "start gcc -c a.c in /work to /out/a.o"}));
    QVERIFY(!thread.step());
    QVERIFY(!thread.step());
    QVERIFY(!thread.step());
    // Two polls answer false and the third true; that same step then carries on through the
    // verify, the group end and stepDone until it has started the next command.
    QCOMPARE(builder.calls.mid(2),
             QStringList({"poll Debug",
                          "poll Debug",
                          "poll Debug",
                          "verify a.o",
                          "end",
                          "start ld in /work to "}));
    QCOMPARE(idler.calls, QStringList({"stepDone p"}));
    builder.calls.clear();
    while (!thread.step()) {
    }
    // Stepping again after the end stays true and adds no poll, as the three entries below
    // confirm.
    QVERIFY(thread.step());
    QCOMPARE(builder.calls, QStringList({"poll Debug", "poll Debug", "poll Debug"}));
}

void tst_BuildThread::emptyStepIsFinishedAtOnce()
{
    SolutionFixture fixture;
    RecordingBuilder builder;
    BuildThread thread(fixture.addProject("p"), "Debug", &builder, nullptr, 0, nullptr);
    QVERIFY(thread.step());
    QVERIFY(builder.calls.isEmpty());
}

void tst_BuildThread::failureElsewhereEndsTheStepAfterItsCommand()
{
    SolutionFixture fixture;
    ProjectElement *project = fixture.addProject("p");
    ProjectElement *file = fixture.addSource(project, "a.c", "int a;\n");
    RecordingBuilder builder;
    builder.polls = 1;
    RecordingIdler idler;
    BuildThread thread(file, "Debug", &builder, &idler, 0, nullptr);
    thread.beginStep(file, "Step", "Debug", 2);
    thread.runCommand("/w", {"first"}, QString());
    thread.runCommand("/w", {"second"}, QString());
    thread.endStep(file, "Debug");
    QVERIFY(!thread.step());
    // Set while "first" is still running: the next step only polls it, and the one after sees it
    // finish, skips "second" and still replays endStep, so the idler's begin and end stay paired.
    fixture.system->buildFailed = true;
    QVERIFY(!thread.step());
    QVERIFY(thread.step());
    QVERIFY(builder.calls.filter("second").isEmpty());
    QCOMPARE(idler.calls, QStringList({"beginStep a.c Step 2", "endStep a.c"}));
}

void tst_BuildThread::rejectedOutputIsRemoved()
{
    SolutionFixture fixture;
    const QString output = fixture.path("out.bin");
    QFile file(output);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    RecordingBuilder builder;
    builder.verified = false;
    BuildThread thread(fixture.addProject("p"), "Debug", &builder, nullptr, 0, nullptr);
    thread.verifyOutput(output);
    // With no command queued, a single step does all the work: the rejected file is deleted and
    // the build marked as failed.
    QVERIFY(thread.step());
    QVERIFY(!QFileInfo::exists(output));
    QVERIFY(fixture.system->buildFailed);
}

QTEST_MAIN(tst_BuildThread)
#include "tst_buildthread.moc"
