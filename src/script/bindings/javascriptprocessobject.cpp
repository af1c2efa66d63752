/*
 * Runs one child program at a time for a script and gives it text access to the program's three
 * standard streams. A successful start creates socket notifiers and a timer; from then on, output
 * flows from the pipes into two byte buffers that the read methods empty, and input waits in a
 * third until the pipe takes it. The end is noticed only by polling, either from the timer or
 * inside a blocking wait, and both go through one check that records the exit state and raises the
 * finished signal. Environment and working directory must be set before a start to affect that
 * run.
 */
#include "script/bindings/javascriptprocessobject.h"

#include "platform/childprocess.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>

#include <utility>

namespace {

// How often a running program is checked for its end while nobody waits for it.
constexpr int endPollInterval = 20;

} // namespace

// The parent goes on to the QObject constructor, so a given parent deletes the object along with
// its other children, and that ends a program still running.
JavaScriptProcessObject *JavaScriptProcessObject::create(QObject *parent, bool inheritEnvironment)
{
    return new JavaScriptProcessObject(parent, inheritEnvironment);
}

JavaScriptProcessObject::JavaScriptProcessObject(QObject *parent, bool inheritEnvironment)
    : QObject(parent)
    , m_endPoll(new QTimer(this))
{
    // The variables are copied once, here. Without inheritance the map starts empty and holds only
    // what the script sets.
    if (inheritEnvironment) {
        const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        for (const QString &name : system.keys())
            m_environment.insert(name, system.value(name));
    }
    m_endPoll->setInterval(endPollInterval);
    // Reading comes first so that output already in the pipes is signalled before the end is
    // looked for.
    connect(m_endPoll, &QTimer::timeout, this, [this] {
        readPipes();
        checkEnded();
    });
}

JavaScriptProcessObject::~JavaScriptProcessObject()
{
    stopWatching();
    // A program still running is killed and then waited for, so deleting the object blocks until
    // that wait returns.
    if (m_child && m_running) {
        m_child->kill();
        m_child->waitForEnd();
    }
}

bool JavaScriptProcessObject::start(const QString &program, const QStringList &arguments)
{
    // A second start is refused until the end of the first has been noticed, not merely until it
    // has happened.
    if (m_running || program.isEmpty())
        return false;
    if (m_startGuard && !m_startGuard(program, arguments))
        return false;
    QList<QByteArray> argv{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        argv.append(argument.toLocal8Bit());
    // Entries take the form NAME=value, so a variable A with value 1 becomes "A=1". An empty map
    // passes a null pointer below rather than an empty list.
    QList<QByteArray> environment;
    for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it)
        environment.append(it.key().toLocal8Bit() + '=' + it.value().toLocal8Bit());

    // The new child stays in a local until it has started, so after a failed start the previous
    // run's unread output and exit state are still there.
    auto child = std::make_unique<Platform::ChildProcess>();
    if (!child->startWithInput(argv,
                               m_workingDirectory.toLocal8Bit(),
                               m_environment.isEmpty() ? nullptr : &environment))
        return false;
    stopWatching();
    m_child = std::move(child);
    m_running = true;
    m_output.clear();
    m_error.clear();
    m_pendingInput.clear();

    // One handler serves all three notifiers: the write type sends pending input, while either
    // read type reads both pipes.
    const auto watch = [this](int fd, QSocketNotifier::Type type) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, type);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, type] {
            if (type == QSocketNotifier::Write)
                flushInput();
            else
                readPipes();
        });
        return notifier;
    };
    m_outputNotifier = watch(m_child->descriptor(Platform::ChildProcess::StandardOutput),
                             QSocketNotifier::Read);
    m_errorNotifier = watch(m_child->descriptor(Platform::ChildProcess::StandardError),
                            QSocketNotifier::Read);
    m_inputNotifier = watch(m_child->inputDescriptor(), QSocketNotifier::Write);
    // A new notifier is enabled, and an empty input pipe is always writable, so it would wake the
    // event loop without pause while there is nothing to send.
    m_inputNotifier->setEnabled(false);
    m_endPoll->start();
    return true;
}

// Tells the last noticed state, which only checkEnded() turns to false. A loop that calls nothing
// but this, without returning to the event loop, never sees the program end.
bool JavaScriptProcessObject::isRunning()
{
    return m_running;
}

// Does not wait: the object still counts as running until the timer or waitForFinished() notices
// the end.
void JavaScriptProcessObject::kill()
{
    if (m_child && m_running)
        m_child->kill();
}

QString JavaScriptProcessObject::getEnvironmentVariable(const QString &variable,
                                                        const QString &defaultValue)
{
    return m_environment.value(variable, defaultValue);
}

void JavaScriptProcessObject::setEnvironmentVariable(const QString &variable, const QString &value)
{
    // A name with "=" or a NUL would make an entry that names another variable.
    if (variable.isEmpty() || variable.contains(QLatin1Char('=')) || variable.contains(QChar(0))
        || value.contains(QChar(0)))
        return;
    m_environment.insert(variable, value);
}

void JavaScriptProcessObject::removeEnvironmentVariable(const QString &variable)
{
    m_environment.remove(variable);
}

void JavaScriptProcessObject::setWorkingDirectory(const QString &dir)
{
    m_workingDirectory = dir;
}

QByteArray &JavaScriptProcessObject::buffer(bool standardOutput)
{
    return standardOutput ? m_output : m_error;
}

// Appends to the buffers without raising signals, so bytes first fetched by a read method are not
// announced later by readPipes().
void JavaScriptProcessObject::fillBuffers()
{
    if (!m_child)
        return;
    m_child->readAvailable(Platform::ChildProcess::StandardOutput, m_output);
    m_child->readAvailable(Platform::ChildProcess::StandardError, m_error);
}

void JavaScriptProcessObject::readPipes()
{
    if (!m_child)
        return;
    // The sizes before reading tell new bytes from unread old ones: with 10 bytes left over and
    // nothing new, no signal is raised.
    const int outputSize = m_output.size();
    const int errorSize = m_error.size();
    fillBuffers();
    // A closed pipe would wake its notifier for good.
    if (m_outputNotifier && m_child->descriptor(Platform::ChildProcess::StandardOutput) < 0)
        m_outputNotifier->setEnabled(false);
    if (m_errorNotifier && m_child->descriptor(Platform::ChildProcess::StandardError) < 0)
        m_errorNotifier->setEnabled(false);
    if (m_output.size() > outputSize)
        emit standardOutputAvailable();
    if (m_error.size() > errorSize)
        emit standardErrorAvailable();
}

QString JavaScriptProcessObject::readStandardOutput()
{
    fillBuffers();
    return QString::fromUtf8(std::exchange(m_output, QByteArray()));
}

QString JavaScriptProcessObject::readStandardError()
{
    fillBuffers();
    return QString::fromUtf8(std::exchange(m_error, QByteArray()));
}

QString JavaScriptProcessObject::takeLine(bool standardOutput)
{
    fillBuffers();
    QByteArray &bytes = buffer(standardOutput);
    const int end = bytes.indexOf('\n');
    QByteArray line;
    // Without a newline the whole rest is taken as the line: "ab\ncd" gives "ab", then "cd". An
    // empty result can mean a blank line or no data; the canRead methods tell these apart
    // beforehand.
    if (end < 0) {
        line = std::exchange(bytes, QByteArray());
    } else {
        line = bytes.left(end);
        bytes.remove(0, end + 1);
    }
    return QString::fromUtf8(line);
}

QString JavaScriptProcessObject::readStandardOutputLine()
{
    return takeLine(true);
}

QString JavaScriptProcessObject::readStandardErrorLine()
{
    return takeLine(false);
}

bool JavaScriptProcessObject::canReadStandardOutputLine()
{
    fillBuffers();
    return m_output.contains('\n');
}

bool JavaScriptProcessObject::canReadStandardErrorLine()
{
    fillBuffers();
    return m_error.contains('\n');
}

void JavaScriptProcessObject::writeStandardInput(const QString &str)
{
    if (!m_child || !m_running)
        return;
    m_pendingInput.append(str.toUtf8());
    flushInput();
}

// Writes until the buffer is empty or the pipe takes no more. If 4 of 10 pending bytes are taken
// and the next write returns 0, the other 6 stay and the enabled notifier calls this again once
// there is room.
void JavaScriptProcessObject::flushInput()
{
    if (!m_child)
        return;
    while (!m_pendingInput.isEmpty()) {
        const qint64 written
                = m_child->writeInput(m_pendingInput.constData(), m_pendingInput.size());
        if (written < 0) {
            // The program no longer reads its input.
            m_pendingInput.clear();
            break;
        }
        if (written == 0)
            break;
        m_pendingInput.remove(0, int(written));
    }
    if (m_inputNotifier)
        m_inputNotifier->setEnabled(!m_pendingInput.isEmpty());
}

int JavaScriptProcessObject::exitCode()
{
    return m_exitCode;
}

bool JavaScriptProcessObject::normalExit()
{
    return m_normalExit;
}

// In both modes the members are null afterwards, which is why readPipes() and flushInput() test
// the notifiers before using them.
void JavaScriptProcessObject::stopWatching(bool deferred)
{
    m_endPoll->stop();
    for (std::unique_ptr<QSocketNotifier> *notifier :
         {&m_outputNotifier, &m_errorNotifier, &m_inputNotifier}) {
        if (!*notifier)
            continue;
        // The end may be noticed inside a slot connected to one of these notifiers' signals
        // (a script that waits when output arrives), which must not delete its sender.
        (*notifier)->setEnabled(false);
        if (deferred)
            notifier->release()->deleteLater();
        else
            notifier->reset();
    }
}

// True also when no program was ever started, since nothing is left to wait for.
bool JavaScriptProcessObject::checkEnded()
{
    if (!m_child || !m_running)
        return true;
    int code = 0;
    if (!m_child->hasEnded(code))
        return false;
    // Cleared before any signal goes out, so a slot that calls waitForFinished() returns at once
    // and this end is not handled twice.
    m_running = false;
    stopWatching(true);
    // What the program wrote before it ended is still in the pipes, unless a child of its own
    // keeps them open.
    readPipes();
    m_child->closeInput();
    m_pendingInput.clear();
    // The exit state is stored before the signal, so slots connected to it read the values of this
    // run.
    m_exitCode = code;
    m_normalExit = !m_child->endedBySignal();
    emit finished();
    return true;
}

// A negative time waits without limit, and 0 makes a single check. Reading on every pass keeps a
// program with much output from blocking on a full pipe and so never ending.
bool JavaScriptProcessObject::waitForFinished(int msecs)
{
    if (!m_running)
        return true;
    QDeadlineTimer deadline(msecs);
    if (msecs < 0)
        deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        readPipes();
        if (checkEnded())
            return true;
        if (deadline.hasExpired())
            return false;
        // Sleeps until a pipe has something or a short while passes, whichever is first.
        pollfd fds[3];
        // Closed pipes are left out, since poll would report them at once and the loop would spin.
        // With none left, the call is a plain sleep.
        nfds_t count = 0;
        for (int fd : {m_child->descriptor(Platform::ChildProcess::StandardOutput),
                       m_child->descriptor(Platform::ChildProcess::StandardError)}) {
            if (fd >= 0)
                fds[count++] = pollfd{fd, POLLIN, 0};
        }
        if (!m_pendingInput.isEmpty() && m_child->inputDescriptor() >= 0)
            fds[count++] = pollfd{m_child->inputDescriptor(), POLLOUT, 0};
        const qint64 left = deadline.remainingTime();
        // The end itself wakes no pipe if a grandchild holds them open, so a sleep is at most one
        // poll interval: 50 ms left gives 20, 5 ms left gives 5, and no limit (-1) gives 20.
        const int timeout = int(left < 0 ? endPollInterval : qMin<qint64>(left, endPollInterval));
        ::poll(fds, count, timeout);
        flushInput();
    }
}
