#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

namespace Platform {

// One child process started from an argument vector, never through a shell, with optional
// non-blocking pipes for its standard output and standard error, and on request one for its
// standard input (otherwise standard input is the parent's). A child that is still unreaped when
// its object goes is reaped later, at the next start of any child, so forgotten children do not
// linger as zombies.
class ChildProcess
{
public:
    enum Stream { StandardOutput = 1, StandardError = 2 };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts arguments[0] (looked up in PATH when it has no '/') with the whole vector as its
    // arguments, in workingDirectory when that is not empty. environment, when given, is the
    // child's whole environment as "NAME=value" entries. False when nothing could be started,
    // including a program that does not exist or a working directory that cannot be entered.
    bool start(const QList<QByteArray> &arguments,
               const QByteArray &workingDirectory,
               bool capture,
               const QList<QByteArray> *environment = nullptr);
    // As start, with a non-blocking pipe to the child's standard input as well.
    bool startWithInput(const QList<QByteArray> &arguments,
                        const QByteArray &workingDirectory,
                        const QList<QByteArray> *environment = nullptr);

    bool isStarted() const { return m_pid > 0; }
    // Appends whatever the stream's pipe holds now, without waiting. False when the pipe is
    // closed or there is none.
    bool readAvailable(Stream stream, QByteArray &out);
    // The parent's end of the stream's pipe, for polling; -1 when there is none.
    int descriptor(Stream stream) const { return stream == StandardOutput ? m_output : m_error; }
    int inputDescriptor() const { return m_input; }
    // Writes what the input pipe takes now, without waiting: the number of bytes written, or
    // -1 when the pipe is closed (the child no longer reads) or there is none.
    qint64 writeInput(const char *data, qint64 size);
    void closeInput();
    // Whether the child that ended last was ended by a signal rather than by exiting.
    bool endedBySignal() const { return m_endedBySignal; }
    // Whether the child has ended; its exit code is then stored (128 + signal number for a
    // child ended by a signal) and the child is reaped.
    bool hasEnded(int &exitCode);
    // Waits for the child to end and returns its exit code.
    int waitForEnd();
    // Kills the child at once, and with its own process group everything it started. 0 on
    // success, otherwise the system's error number.
    int kill();
    // Asks the child, and with its own process group everything it started, to end
    // (SIGTERM); a program may take its time or refuse. As kill() for the result.
    int terminate();
    // Before start: the child leads a process group of its own, so that kill() also ends the
    // processes it started (a compiler driver's passes), which would otherwise run on.
    void setOwnProcessGroup(bool on) { m_ownProcessGroup = on; }
    // Before start: the child starts a session of its own with the terminal device (a
    // pseudo-terminal's slave) as its controlling terminal and as its standard input, output
    // and error; capture and input pipes are then not used. Empty: no terminal.
    void setTerminal(const QByteArray &devicePath) { m_terminal = devicePath; }
    // The child's process id; -1 before start and after it was reaped.
    qint64 processId() const { return m_pid; }
    void closePipes();
    // Waits until one of the descriptors has something to read or was closed by the child,
    // for at most the given time; returns at once for an empty list.
    static void waitForReadable(const QList<int> &descriptors, int milliseconds);

    // The current environment as "NAME=value" entries, with the given entries put in place of
    // (or beside) the ones of the same name.
    static QList<QByteArray> environmentWith(const QList<QByteArray> &settings);

private:
    int exitCodeFromStatus(int status);
    int sendSignal(int number);
    bool spawn(const QList<QByteArray> &arguments,
               const QByteArray &workingDirectory,
               bool capture,
               bool input,
               const QList<QByteArray> *environment);

    pid_t m_pid = -1;
    int m_output = -1;
    int m_error = -1;
    int m_input = -1;
    bool m_endedBySignal = false;
    bool m_ownProcessGroup = false;
    QByteArray m_terminal;
};

} // namespace Platform
