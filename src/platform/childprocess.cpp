/*
 * Starts programs with posix_spawnp and follows them through pipes, signals and waitpid. Both
 * start methods go through spawn, which builds the pipes, the file actions and the signal
 * settings, then stores the process id and the parent's pipe ends in the object. The process id
 * drives the rest: once hasEnded or waitForEnd has reaped the child it goes back to -1, and
 * signalling and waiting then do nothing. The pipes have their own lifetime, so output left in
 * them can still be read after the child was reaped. A process-wide list, guarded by a mutex,
 * holds children whose object went first.
 */
#include "platform/childprocess.h"

#include <QMutex>
#include <QVector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Platform {

namespace {

// Guards the list below, which destructors and starts on different threads may touch at once.
QMutex &forgottenMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<pid_t> &forgottenChildren()
{
    static QList<pid_t> children;
    return children;
}

void reapForgottenChildren()
{
    QMutexLocker lock(&forgottenMutex());
    QList<pid_t> &children = forgottenChildren();
    // Going backwards keeps the indexes still to be visited valid when an entry is removed.
    for (int i = children.size() - 1; i >= 0; --i) {
        int status = 0;
        const pid_t result = waitpid(children.at(i), &status, WNOHANG);
        // 0 means still running, so the entry stays for the next start. Both a reaped child and a
        // failed wait leave nothing to wait for, so either drops the entry.
        if (result != 0)
            children.removeAt(i);
    }
}

void closeDescriptor(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        // The -1 makes a second close harmless: the system may already have given the old number
        // to another file.
        fd = -1;
    }
}

// A pipe whose read end (for the parent) does not block and whose ends are not inherited by
// other children; the child gets its write end through dup2, which clears close-on-exec.
bool makePipe(int ends[2])
{
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // The flags are read first so that adding O_NONBLOCK keeps those already set.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    return true;
}

} // namespace

// Neither ends the child nor waits for it. A child not yet reaped goes on running, and only its id
// is handed to the list.
ChildProcess::~ChildProcess()
{
    closePipes();
    if (m_pid > 0) {
        QMutexLocker lock(&forgottenMutex());
        forgottenChildren().append(m_pid);
    }
}

bool ChildProcess::start(const QList<QByteArray> &arguments,
                         const QByteArray &workingDirectory,
                         bool capture,
                         const QList<QByteArray> *environment)
{
    return spawn(arguments, workingDirectory, capture, false, environment);
}

// Always captures the output too, unless a terminal is set, which turns off both.
bool ChildProcess::startWithInput(const QList<QByteArray> &arguments,
                                  const QByteArray &workingDirectory,
                                  const QList<QByteArray> *environment)
{
    return spawn(arguments, workingDirectory, true, true, environment);
}

bool ChildProcess::spawn(const QList<QByteArray> &arguments,
                         const QByteArray &workingDirectory,
                         bool capture,
                         bool input,
                         const QList<QByteArray> *environment)
{
    reapForgottenChildren();
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;

    // -1 marks an end that was never opened, so closeAll can run after a failure at any stage.
    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    int inputPipe[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int *ends : {outputPipe, errorPipe, inputPipe}) {
            closeDescriptor(ends[0]);
            closeDescriptor(ends[1]);
        }
    };
    // The terminal takes the place of all three streams. The descriptors then stay -1, and
    // readAvailable and writeInput report that there is no pipe.
    if (!m_terminal.isEmpty()) {
        capture = false;
        input = false;
    }
    if (capture && (!makePipe(outputPipe) || !makePipe(errorPipe))) {
        closeAll();
        return false;
    }
    // The parent writes to the input pipe without blocking; the child reads as usual.
    if (input) {
        if (pipe2(inputPipe, O_CLOEXEC) != 0) {
            closeAll();
            return false;
        }
        fcntl(inputPipe[1], F_SETFL, fcntl(inputPipe[1], F_GETFL) | O_NONBLOCK);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
        // The file actions run in the child in the order they are added here.
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    }
    if (input)
        posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    if (!m_terminal.isEmpty()) {
        // Opened after setsid(), so the terminal becomes the new session's controlling one.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, m_terminal.constData(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    }
    if (!workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.constData());

    // The child starts with default signal handling, whatever the parent ignores: a window
    // started in the background by a shell ignores SIGINT and SIGQUIT, and a program run from
    // it would otherwise shrug off Ctrl+C in its console.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigfillset(&defaults);
    // The actions of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set.
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A blocked signal mask would be inherited as well, so the child gets an empty one.
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (!m_terminal.isEmpty()) {
        // A session leads its own process group too: kill() ends everything it started.
        flags |= POSIX_SPAWN_SETSID;
    } else if (m_ownProcessGroup) {
        // Group 0 means a new group whose id is the child's own process id, which is why
        // sendSignal can address it as -m_pid.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    // The attributes set above take effect only for the flags given here.
    posix_spawnattr_setflags(&attributes, flags);

    // posix_spawnp wants writable char pointers. data() gives each copy its own buffer, and the
    // copies must stay alive and unchanged until the call has returned.
    QList<QByteArray> argumentCopies = arguments;
    QVector<char *> argv;
    argv.reserve(argumentCopies.size() + 1);
    for (QByteArray &argument : argumentCopies)
        argv.append(argument.data());
    argv.append(nullptr);

    QList<QByteArray> environmentCopies;
    QVector<char *> envp;
    // A given but empty list leaves just the terminating null, so the child gets an empty
    // environment; no list at all means the parent's.
    if (environment) {
        environmentCopies = *environment;
        for (QByteArray &entry : environmentCopies)
            envp.append(entry.data());
        envp.append(nullptr);
    }

    pid_t pid = -1;
    const int result = posix_spawnp(&pid,
                                    argv.first(),
                                    &actions,
                                    &attributes,
                                    argv.data(),
                                    environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop the child's ends. With its own copy of a write end open it would never
    // see end of file, and with the input's read end open a write would never report that the
    // child stopped reading.
    closeDescriptor(outputPipe[1]);
    closeDescriptor(errorPipe[1]);
    closeDescriptor(inputPipe[0]);
    if (result != 0) {
        closeAll();
        return false;
    }
    // The members change only on success.
    m_pid = pid;
    m_output = outputPipe[0];
    m_error = errorPipe[0];
    m_input = inputPipe[1];
    m_endedBySignal = false;
    return true;
}

// With 5000 bytes waiting, one read takes 4096, the next 904, and a third finds the pipe empty and
// returns true. False can come with bytes newly appended, when the stream ended right after them,
// so callers must look at out in both cases.
bool ChildProcess::readAvailable(Stream stream, QByteArray &out)
{
    int &fd = stream == StandardOutput ? m_output : m_error;
    if (fd < 0)
        return false;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            out.append(buffer, int(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // End of file or a read error: nothing more will come.
        closeDescriptor(fd);
        return false;
    }
}

void ChildProcess::waitForReadable(const QList<int> &descriptors, int milliseconds)
{
    if (descriptors.isEmpty())
        return;
    // poll skips negative descriptors, so a list holding only -1 waits out the whole time. Which
    // descriptor became ready is not reported; callers find out by reading.
    QVector<pollfd> waited;
    waited.reserve(descriptors.size());
    for (int descriptor : descriptors)
        waited.append(pollfd{descriptor, POLLIN, 0});
    // An interruption ends the wait early, which the callers' polling loops allow for.
    ::poll(waited.data(), nfds_t(waited.size()), milliseconds);
}

qint64 ChildProcess::writeInput(const char *data, qint64 size)
{
    if (m_input < 0)
        return -1;
    // A child that no longer reads must not end us with SIGPIPE: the signal is held off on
    // this thread for the write, and one that the write raised is taken before it is let go.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was already pending is not ours to take, so it is left in place.
    const bool wasPending = sigismember(&pending, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    ssize_t count;
    do {
        count = ::write(m_input, data, size_t(size));
    } while (count < 0 && errno == EINTR);
    // Saved because the signal calls below may change errno.
    const int error = errno;
    if (count < 0 && error == EPIPE && !wasPending) {
        // The zero timeout makes this take the signal without ever waiting for one.
        const timespec noWait{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (count >= 0)
        return count;
    // The pipe is full: nothing was written and it stays open, so the caller can try again. A
    // count smaller than size is likewise possible, and the caller sends the rest.
    if (error == EAGAIN || error == EWOULDBLOCK)
        return 0;
    closeDescriptor(m_input);
    return -1;
}

void ChildProcess::closeInput()
{
    closeDescriptor(m_input);
}

// An exit with 3 gives 3; a child ended by SIGKILL (9) gives 128 + 9 = 137. A program may also
// exit with 137 itself, and m_endedBySignal tells the two apart.
int ChildProcess::exitCodeFromStatus(int status)
{
    m_endedBySignal = WIFSIGNALED(status);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

bool ChildProcess::hasEnded(int &exitCode)
{
    // With no child, or one already reaped, the answer is true and exitCode is left untouched.
    if (m_pid <= 0)
        return true;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(m_pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    exitCode = result < 0 ? -1 : exitCodeFromStatus(status);
    // After reaping, the system may reuse the number, so it must not be signalled or waited for
    // again.
    m_pid = -1;
    return true;
}

int ChildProcess::waitForEnd()
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    pid_t result;
    // Blocks without reading the pipes.
    do {
        result = waitpid(m_pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    m_pid = -1;
    return result < 0 ? -1 : exitCodeFromStatus(status);
}

int ChildProcess::kill()
{
    return sendSignal(SIGKILL);
}

int ChildProcess::terminate()
{
    return sendSignal(SIGTERM);
}

int ChildProcess::sendSignal(int number)
{
    // Needed before the calls below: kill() with -1 as its target would signal every process we
    // may signal.
    if (m_pid <= 0)
        return ESRCH;
    // A negative id addresses the whole group. If that fails, the child alone is tried, and that
    // result is the one returned.
    if ((m_ownProcessGroup || !m_terminal.isEmpty()) && ::kill(-m_pid, number) == 0)
        return 0;
    return ::kill(m_pid, number) == 0 ? 0 : errno;
}

void ChildProcess::closePipes()
{
    closeDescriptor(m_output);
    closeDescriptor(m_error);
    closeDescriptor(m_input);
}

QList<QByteArray> ChildProcess::environmentWith(const QList<QByteArray> &settings)
{
    QList<QByteArray> result;
    for (char **entry = environ; entry && *entry; ++entry)
        result.append(QByteArray(*entry));
    for (const QByteArray &setting : settings) {
        const int equals = setting.indexOf('=');
        const QByteArray name = equals < 0 ? setting : setting.left(equals);
        // The '=' keeps a name from matching a longer one: "PATH=" does not match "PATHEXT=...".
        const QByteArray prefix = name + '=';
        // Every entry of that name goes, including one added by an earlier setting, so the last
        // setting of a name wins.
        for (int i = result.size() - 1; i >= 0; --i) {
            if (result.at(i).startsWith(prefix))
                result.removeAt(i);
        }
        result.append(equals < 0 ? prefix + setting : setting);
    }
    return result;
}

} // namespace Platform
