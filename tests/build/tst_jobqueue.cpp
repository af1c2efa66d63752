/*
 * Runs real child processes through JobQueue and checks what it reports: which jobs signal an end,
 * with which status, and which text reaches a log. The tests share no state, as each makes its own
 * queue. A typical test attaches a log, adds jobs, sets its signal spies before start() so that an
 * early signal is not missed, and then waits in the event loop for allJobsDone. The timing checks
 * rest on children that would sleep far longer than the limit allowed. The scripts need /bin/sh
 * and common Unix tools.
 */
#include "build/jobqueue.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/outputlog.h"
#include "output/textlogwidget.h"
#include "testregistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

namespace {

// A text log that keeps what it was given.
class RecordingLog : public TextLogWidget
{
public:
    // Keeps the text of each call as its own entry, so the comparisons below also fix where one
    // piece ends and the next begins.
    void append(const QString &text) override { texts << text; }
    QStringList texts;
};

// The script stays a single argument of sh -c, so redirections, variables and several commands
// need no quoting for the queue.
QStringList shell(const QString &script)
{
    return {"/bin/sh", "-c", script};
}

} // namespace

class tst_JobQueue : public QObject
{
    Q_OBJECT

private slots:
    void jobsRunInOrderAndReportTheirEnds();
    void commandLinesAreShownWhenAsked();
    void buildLogGetsTheOutputAndItsGroupIsClosed();
    void startWhileAJobRunsDoesNothing();
    void killStopsTheChildAndDropsThePending();
    void clearLetsTheRunningJobFinish();
    void anEmptyQueueEndsAtOnce();
};

void tst_JobQueue::jobsRunInOrderAndReportTheirEnds()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile source(dir.filePath("from.txt"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("copied\n");
    source.close();

    JobQueue queue;
    RecordingLog log;
    queue.setTextLog(&log);
    // Writes to both channels, ends without a newline and exits with 3, a status that no other job
    // here gives.
    queue.addJob("one", dir.path(), shell("echo out; echo err >&2; printf 'last'; exit 3"));
    queue.addJob("copy missing", dir.path(), {"cp", dir.filePath("none"), dir.filePath("x")});
    queue.addJob("copy", dir.path(), {"cp", dir.filePath("from.txt"), dir.filePath("to.txt")});
    queue.addJob("missing program", dir.path(), {dir.filePath("no such program")});
    queue.addJob("environment",
                 dir.path(),
                 shell("echo \"$JOB_VALUE\" \"$HOME\" \"$PWD\""),
                 {"JOB_VALUE=a b", "HOME=/nowhere"});
    QSignalSpy done(&queue, &JobQueue::jobDone);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    // wait() sees only emissions made after it begins; the count accepts a signal that came
    // earlier, during start().
    QVERIFY(all.wait(10000) || all.count() == 1);
    QCOMPARE(all.count(), 1);
    // Five jobs run but four report: 3 from the script, 1 from the failed copy, 1 from the program
    // that can't start and 0 from the last.
    QList<int> statuses;
    for (const QList<QVariant> &arguments : done)
        statuses << arguments.first().toInt();
    // The copy that worked tells nothing.
    QCOMPARE(statuses, QList<int>({3, 1, 1, 0}));
    QVERIFY(!queue.isRunning());
    QCOMPARE(log.texts.first(), QString("one\n"));
    // Error lines of an ended job come before its remaining output lines; a last line
    // without its newline is not lost.
    const int err = log.texts.indexOf("err\n");
    // Entry 0 is the title and -1 means not found, so an index above 0 shows that the text came,
    // and came after the title.
    QVERIFY(err > 0);
    QVERIFY(log.texts.indexOf("out\n") > 0);
    QVERIFY(log.texts.contains("last\n"));
    // Compares the whole tail of the log, so an extra entry fails too: a failed copy gives one
    // fixed line and no message from cp.
    QCOMPARE(log.texts.mid(log.texts.indexOf("copy missing\n")),
             QStringList({"copy missing\n",
                          "Copy failed\n",
                          "copy\n",
                          "missing program\n",
                          "Can't start process " + dir.filePath("no such program") + '\n',
                          "environment\n",
                          "a b /nowhere " + dir.path() + '\n'}));
    QFile copied(dir.filePath("to.txt"));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("copied\n"));
}

void tst_JobQueue::commandLinesAreShownWhenAsked()
{
    QTemporaryDir dir;
    JobQueue queue;
    RecordingLog log;
    queue.setTextLog(&log);
    queue.setShowCommandLines(true);
    // The shown command joins the arguments with blanks and adds no quotes, so "a" and "b c"
    // appear as "a b c".
    queue.addJob("title", dir.path(), {"/bin/echo", "a", "b c"});
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    QVERIFY(all.wait(10000));
    QCOMPARE(log.texts,
             QStringList({"title\n",
                          "cd " + QDir(dir.path()).canonicalPath() + "\n\n",
                          "/bin/echo a b c\n\n",
                          "a b c\n"}));
}

void tst_JobQueue::buildLogGetsTheOutputAndItsGroupIsClosed()
{
    BuildLog log;
    // The group is opened before the run and nothing in the test closes it, so the completed state
    // checked at the end comes from the queue.
    BuildLogItem *group = log.beginGroup("Jobs", 0);
    QVERIFY(group);
    JobQueue queue;
    queue.setBuildLog(&log);
    queue.addJob("title", QString(), shell("echo out; echo err >&2"));
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    QVERIFY(all.wait(10000));
    QStringList shown;
    for (int i = 0; i < log.textView()->lineCount(); ++i)
        shown << log.textView()->lineText(i);
    QVERIFY2(shown.contains("title") && shown.contains("out") && shown.contains("err"),
             qPrintable(shown.join('|')));
    QVERIFY(!log.groupItem());
    QVERIFY(group->isCompleted());
}

void tst_JobQueue::startWhileAJobRunsDoesNothing()
{
    JobQueue queue;
    RecordingLog log;
    queue.setTextLog(&log);
    queue.addJob("first", QString(), shell("sleep 0.2; echo first"));
    queue.addJob("second", QString(), shell("echo second"));
    QSignalSpy done(&queue, &JobQueue::jobDone);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    queue.start();
    // The first job left the pending list when it started. Had the second start() taken a job as
    // well, the count would be 0.
    QCOMPARE(queue.pendingCount(), 1);
    QVERIFY(all.wait(10000));
    QCOMPARE(done.count(), 2);
    QCOMPARE(log.texts, QStringList({"first\n", "first\n", "second\n", "second\n"}));
}

void tst_JobQueue::killStopsTheChildAndDropsThePending()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    JobQueue queue;
    RecordingLog log;
    queue.setTextLog(&log);
    // exec: the shell becomes the sleeping program, so the child killed is the one sleeping.
    queue.addJob("long", dir.path(), shell("echo $$ > pid; exec sleep 30"));
    queue.addJob("never", dir.path(), shell("echo never > never"));
    QSignalSpy done(&queue, &JobQueue::jobDone);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    QVERIFY(queue.isRunning());
    // start() returns before the shell has written its process number, so the file is awaited.
    QTRY_VERIFY(QFile(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(file.readAll().trimmed().toInt());
    QVERIFY(pid > 0);
    // Signal 0 delivers nothing and only tells whether the process exists. It must exist here, or
    // the same check after the kill would prove nothing.
    QCOMPARE(::kill(pid, 0), 0);

    QElapsedTimer timer;
    timer.start();
    queue.kill();
    // Pending jobs are dropped inside kill() itself, while the end of the running one is reported
    // later, through the event loop.
    QCOMPARE(queue.pendingCount(), 0);
    QVERIFY(all.wait(10000));
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toInt(), 1);
    QCOMPARE(all.count(), 1);
    // The child is gone and reaped, and the pending job never ran.
    QCOMPARE(::kill(pid, 0), -1);
    QVERIFY(!QFile::exists(dir.filePath("never")));
    QVERIFY(!log.texts.contains("never\n"));

    // With nothing pending and nothing running, kill does nothing.
    queue.kill();
    // Gives a late second signal time to arrive before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(all.count(), 1);
}

void tst_JobQueue::clearLetsTheRunningJobFinish()
{
    JobQueue queue;
    RecordingLog log;
    queue.setTextLog(&log);
    queue.addJob("running", QString(), shell("sleep 0.2; echo finished"));
    queue.addJob("dropped", QString(), shell("echo dropped"));
    QSignalSpy done(&queue, &JobQueue::jobDone);
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    queue.clear();
    // Only the pending job goes; the log must then hold neither its title nor its output.
    QVERIFY(queue.isRunning());
    QVERIFY(all.wait(10000));
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toInt(), 0);
    QCOMPARE(log.texts, QStringList({"running\n", "finished\n"}));
}

void tst_JobQueue::anEmptyQueueEndsAtOnce()
{
    JobQueue queue;
    QSignalSpy all(&queue, &JobQueue::allJobsDone);
    queue.start();
    // With no job the signal comes from within start(), so there is nothing to wait for.
    QCOMPARE(all.count(), 1);
    // A queue destroyed while its job runs stops the child.
    auto running = std::make_unique<JobQueue>();
    running->addJob("long", QString(), shell("sleep 30"));
    running->start();
    QVERIFY(running->isRunning());
    QElapsedTimer timer;
    timer.start();
    // The limit is well below the 30 seconds of the sleep, so the destructor can't have waited for
    // the child's own end.
    running.reset();
    QVERIFY(timer.elapsed() < 5000);
}

QTEST_MAIN(tst_JobQueue)
#include "tst_jobqueue.moc"
