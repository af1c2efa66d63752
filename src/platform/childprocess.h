#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

namespace Platform {

// One child process started from an argument vector, never through a shell, with optional
// non-blocking pipes for its standard output and standard error. Standard input is always the
// parent's. A child that is still unreaped when its object goes is reaped later, at the next
// start of any child, so forgotten children do not linger as zombies.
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

    bool isStarted() const { return m_pid > 0; }
    // Appends whatever the stream's pipe holds now, without waiting. False when the pipe is
    // closed or there is none.
    bool readAvailable(Stream stream, QByteArray &out);
    // Whether the child has ended; its exit code is then stored (128 + signal number for a
    // child ended by a signal) and the child is reaped.
    bool hasEnded(int &exitCode);
    // Waits for the child to end and returns its exit code.
    int waitForEnd();
    // Kills the child at once. 0 on success, otherwise the system's error number.
    int kill();
    void closePipes();
    // The descriptor of the stream's pipe, or -1 when it is closed or there is none.
    int descriptor(Stream stream) const { return stream == StandardOutput ? m_output : m_error; }
    // Waits until one of the descriptors has something to read or was closed by the child,
    // for at most the given time; returns at once for an empty list.
    static void waitForReadable(const QList<int> &descriptors, int milliseconds);

    // The current environment as "NAME=value" entries, with the given entries put in place of
    // (or beside) the ones of the same name.
    static QList<QByteArray> environmentWith(const QList<QByteArray> &settings);

private:
    static int exitCodeFromStatus(int status);

    pid_t m_pid = -1;
    int m_output = -1;
    int m_error = -1;
};

} // namespace Platform
