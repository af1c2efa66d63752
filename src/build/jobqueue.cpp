#include "build/jobqueue.h"

#include "compat/q3process.h"
#include "foundation/fileutils.h"
#include "output/buildlog.h"
#include "output/textlogwidget.h"

#include <QDir>

JobQueue::JobQueue(QObject *parent)
    : QObject(parent)
{}

JobQueue::~JobQueue()
{
    // The process ends with the queue; its exit must not reach a queue half destroyed.
    if (m_process) {
        m_process->disconnect(this);
        delete m_process;
    }
}

void JobQueue::addJob(const QString &title,
                      const QString &workingDirectory,
                      const QStringList &arguments,
                      const QStringList &environment)
{
    m_pending.append(Job{title, workingDirectory, arguments, environment});
}

void JobQueue::setTextLog(TextLogWidget *log)
{
    m_textLog = log;
}

void JobQueue::setBuildLog(BuildLog *log)
{
    m_buildLog = log;
}

void JobQueue::start()
{
    // Nothing starts while a job runs: runNext takes a job only when no process is running.
    runNext();
}

void JobQueue::clear()
{
    m_pending.clear();
}

void JobQueue::kill()
{
    if (m_pending.isEmpty() && !m_process)
        return;
    m_pending.clear();
    if (m_process)
        m_process->kill();
}

void JobQueue::output(const QString &text, bool isError)
{
    if (m_textLog)
        m_textLog->append(text + QLatin1Char('\n'));
    if (m_buildLog)
        m_buildLog->processOutput(text, isError);
}

void JobQueue::runNext()
{
    // A slot of jobDone may have started the next job already.
    while (!m_process && !m_pending.isEmpty()) {
        const Job job = m_pending.takeFirst();
        output(job.title, false);
        if (m_showCommandLines) {
            output(QStringLiteral("cd ") + QDir(job.workingDirectory).canonicalPath()
                           + QLatin1Char('\n'),
                   false);
            output(job.arguments.join(QLatin1Char(' ')) + QLatin1Char('\n'), false);
        }
        if (job.arguments.value(0) == QLatin1String("cp")) {
            if (!copyFile(job.arguments.value(1), job.arguments.value(2), false)) {
                output(QStringLiteral("Copy failed"), true);
                emit jobDone(1);
            }
            continue;
        }
        auto *process = new Q3Process(job.arguments, this);
        process->setWorkingDirectory(QDir(job.workingDirectory));
        connect(process, &Q3Process::readyReadStdout, this, &JobQueue::readyReadStdout);
        connect(process, &Q3Process::readyReadStderr, this, &JobQueue::readyReadStderr);
        connect(process, &Q3Process::processExited, this, &JobQueue::processExited);
        QStringList environment = job.environment;
        if (!process->start(environment.isEmpty() ? nullptr : &environment)) {
            delete process;
            output(QStringLiteral("Can't start process ") + job.arguments.value(0), true);
            emit jobDone(1);
            continue;
        }
        m_process = process;
        return;
    }
    if (m_process)
        return;
    emit allJobsDone();
    if (m_buildLog)
        m_buildLog->endGroup();
}

void JobQueue::processExited()
{
    Q3Process *process = m_process;
    if (!process || sender() != process)
        return;
    drain(true, true);
    // A killed or crashed program has no exit status of its own; it did not succeed.
    const int status = process->normalExit() ? process->exitStatus() : 1;
    m_process = nullptr;
    process->disconnect(this);
    // The process is in the middle of telling its end; it goes once that is done.
    process->deleteLater();
    emit jobDone(status);
    start();
}

void JobQueue::readyReadStdout()
{
    if (m_process && sender() == m_process)
        drain(false, true);
}

void JobQueue::readyReadStderr()
{
    if (m_process && sender() == m_process)
        drain(true, false);
}

void JobQueue::drain(bool errorLines, bool outputLines)
{
    // The process tells nothing while its lines are taken, so that no slot runs twice.
    m_process->blockSignals(true);
    while (errorLines && m_process->canReadLineStderr())
        output(m_process->readLineStderr(), true);
    while (outputLines && m_process->canReadLineStdout())
        output(m_process->readLineStdout(), false);
    m_process->blockSignals(false);
}
