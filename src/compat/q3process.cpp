/*
 * Wraps one QProcess and keeps the arguments, directory and channel flags until start hands them
 * over. start waits until the program runs or fails, and m_started records the outcome for
 * normalExit and exitStatus. launch builds on start by sending the input and closing the channel.
 * Output stays buffered in the QProcess until one of the read methods takes it, as bytes or line
 * by line.
 */
#include "compat/q3process.h"

#include <QProcessEnvironment>

Q3Process::Q3Process(QObject *parent, const char *name)
    : QObject(parent), m_process(new QProcess(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(m_process, &QProcess::readyReadStandardOutput, this, &Q3Process::readyReadStdout);
    connect(m_process, &QProcess::readyReadStandardError, this, &Q3Process::readyReadStderr);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &Q3Process::processExited);
    // bytesWritten arrives for each chunk, so wroteToStdin is held back until nothing is left in
    // the write buffer.
    connect(m_process, &QProcess::bytesWritten, this, [this] {
        if (m_process->bytesToWrite() == 0)
            emit wroteToStdin();
    });
    // A program that cannot start at all ends the process as an abnormal exit.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && m_started)
            emit processExited();
    });
}

Q3Process::Q3Process(const QString &arg0, QObject *parent, const char *name)
    : Q3Process(parent, name)
{
    m_arguments << arg0;
}

Q3Process::Q3Process(const QStringList &args, QObject *parent, const char *name)
    : Q3Process(parent, name)
{
    m_arguments = args;
}

Q3Process::~Q3Process()
{
    // A program still running is killed and given up to three seconds to end. processExited can
    // still be emitted during this wait, so receivers may hear from an object that is being
    // destroyed.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

bool Q3Process::start(QStringList *env)
{
    if (m_arguments.isEmpty() || isRunning())
        return false;
    if (env) {
        QProcessEnvironment environment;
        for (const QString &entry : qAsConst(*env)) {
            const int eq = entry.indexOf(QLatin1Char('='));
            // Splits at the first equals sign, so "A=b=c" sets A to "b=c". Entries without a sign,
            // or with nothing before it, are skipped.
            if (eq > 0)
                environment.insert(entry.left(eq), entry.mid(eq + 1));
        }
        m_process->setProcessEnvironment(environment);
    } else {
        m_process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    }
    m_process->setWorkingDirectory(m_workingDirectory.absolutePath());
    // With DupStderr the error output is merged into standard output, so it arrives through
    // readStdout and readyReadStdout.
    m_process->setProcessChannelMode((m_communication & DupStderr) ? QProcess::MergedChannels
                                                                   : QProcess::SeparateChannels);
    // Cleared first, so the error handler stays silent while starting fails; the caller learns of
    // the failure from the return value.
    m_started = false;
    m_process->start(m_arguments.first(), m_arguments.mid(1));
    m_started = m_process->waitForStarted();
    return m_started;
}

bool Q3Process::launch(const QByteArray &buf, QStringList *env)
{
    if (!start(env))
        return false;
    if (!buf.isEmpty())
        m_process->write(buf);
    // QProcess closes the channel only after the buffered data has been written, so buf still
    // arrives whole. launchFinished means that the input was handed over, not that the program has
    // ended.
    m_process->closeWriteChannel();
    emit launchFinished();
    return true;
}

bool Q3Process::launch(const QString &buf, QStringList *env)
{
    return launch(buf.toLocal8Bit(), env);
}

bool Q3Process::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

bool Q3Process::normalExit() const
{
    return m_started && !isRunning() && m_process->exitStatus() == QProcess::NormalExit;
}

int Q3Process::exitStatus() const
{
    // 0 also stands for a program that is still running, crashed or never started, so normalExit
    // must be asked before 0 is read as success.
    return normalExit() ? m_process->exitCode() : 0;
}

QByteArray Q3Process::readStdout()
{
    return m_process->readAllStandardOutput();
}

QByteArray Q3Process::readStderr()
{
    return m_process->readAllStandardError();
}

bool Q3Process::canReadLineStdout() const
{
    // The read channel is one setting shared by both outputs, so the line methods select theirs
    // again on each call.
    m_process->setReadChannel(QProcess::StandardOutput);
    return m_process->canReadLine();
}

bool Q3Process::canReadLineStderr() const
{
    m_process->setReadChannel(QProcess::StandardError);
    return m_process->canReadLine();
}

QString Q3Process::readLine(QProcess::ProcessChannel channel)
{
    m_process->setReadChannel(channel);
    // An unfinished line stays buffered and gives a null string. Final output without a newline
    // has to be fetched with readStdout or readStderr.
    if (!m_process->canReadLine())
        return QString();
    QByteArray line = m_process->readLine();
    // The newline goes first and then a carriage return before it, so "ab\r\n" and "ab\n" both
    // give "ab".
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

QString Q3Process::readLineStdout()
{
    return readLine(QProcess::StandardOutput);
}

QString Q3Process::readLineStderr()
{
    return readLine(QProcess::StandardError);
}

qint64 Q3Process::processIdentifier() const
{
    return m_process->processId();
}

void Q3Process::tryTerminate() const
{
    m_process->terminate();
}

void Q3Process::kill() const
{
    m_process->kill();
}

void Q3Process::writeToStdin(const QByteArray &buf)
{
    m_process->write(buf);
}

void Q3Process::writeToStdin(const QString &buf)
{
    writeToStdin(buf.toLocal8Bit());
}

void Q3Process::closeStdin()
{
    m_process->closeWriteChannel();
}
