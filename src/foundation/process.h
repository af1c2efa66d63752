#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace Platform {
class ChildProcess;
}
class ProjectLoadProgressInterface;

// Runs one external command from an argument vector (never through a shell) and hands its
// output, line by line, to output(). Synchronous runs poll the pipes until the child ends,
// calling idle() between passes; asynchronous runs are polled by the owner with readOutput().
//
// Output may go to files instead: redirections are (operator, file name) pairs taken from a
// command template with takeRedirections(), before any value is substituted into it, so that
// a substituted value that happens to read ">" stays an argument.
class Process
{
public:
    Process();
    virtual ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Called for every complete line; standardOutput is false for standard error.
    virtual void output(bool standardOutput, const char *line) = 0;
    // Called once per polling pass of a synchronous run; sleeps 1 ms.
    virtual void idle();

    // Starts arguments[0] with the whole list as its arguments, in workingDirectory when that
    // is not empty. Returns -1 when nothing could be started, the exit code after waiting,
    // and 0 when not waiting. Without capture the child writes to our own standard output and
    // standard error. redirections are (operator, file) pairs: ">", "1>", ">>", "1>>", "2>",
    // "2>>", "&>" and "&>>"; relative file names are taken in the working directory.
    int start(const QList<QByteArray> &arguments,
              bool wait,
              const QByteArray &workingDirectory = QByteArray(),
              bool captureOutput = true,
              bool captureError = true,
              const QList<QByteArray> &redirections = QList<QByteArray>());
    // For an asynchronous child: true while it runs; false once it has ended, with its exit
    // code stored, or with -1 stored when there is no child.
    bool readOutput(int &exitCode);
    // Ends the asynchronous child at once. readOutput() then gives the exit code of a killed
    // child (128 + 9), never the 0 of success. Returns 1 on success, otherwise the system's
    // error number.
    int terminate();
    // The open pipes of the asynchronous child, for waiting on several children at once;
    // empty when there is no child or it closed both.
    QList<int> pipeDescriptors() const;

    // Removes the redirections from a command template: everything from the first argument
    // that is a redirection operator on. Returns them as start() takes them.
    static QList<QByteArray> takeRedirections(QList<QByteArray> &arguments);
    static bool isRedirectionOperator(const QByteArray &argument);

protected:
    // The child's environment: the current one with these "NAME=value" entries in place.
    // Empty means the current environment unchanged.
    void setChildEnvironment(const QList<QByteArray> &settings) { m_environment = settings; }
    // Each child leads a process group of its own, and terminate() ends the whole group.
    void setOwnProcessGroup(bool on) { m_ownProcessGroup = on; }

private:
    struct Stream
    {
        QByteArray buffer;
        int consumed = 0;
        bool skipLineFeed = false;
        FILE *file = nullptr;
    };

    void openRedirections(const QList<QByteArray> &redirections,
                          const QByteArray &workingDirectory);
    void deliver(bool standardOutput, const QByteArray &bytes);
    void readPipes();
    void flush();
    void closeRedirections();

    Stream m_output;
    Stream m_error;
    std::unique_ptr<Platform::ChildProcess> m_child;
    QList<QByteArray> m_environment;
    bool m_ownProcessGroup = false;
};

// Collects the lines of each stream into a string list, when one is given.
class QTxProcess : public Process
{
public:
    QTxProcess(QStringList *outputLines, QStringList *errorLines);
    void output(bool standardOutput, const char *line) override;

private:
    QStringList *m_outputLines;
    QStringList *m_errorLines;
};

// Runs one solution load command to completion, reporting its lines to the project system's
// load-progress handler. The command gets its environment settings ("NAME=value") for itself;
// our own environment stays as it is.
class ProjectSystemProcess : public Process
{
public:
    ProjectSystemProcess(ProjectLoadProgressInterface *handler,
                         const QStringList &arguments,
                         const QString &workingDirectory,
                         const QStringList &environment);
    void output(bool standardOutput, const char *line) override;
    void idle() override;

    // -1 when the command could not be started, otherwise its exit code.
    int exitCode = -1;

private:
    ProjectLoadProgressInterface *m_handler;
};

// Runs a source-control command to completion and drops its output, keeping the user
// interface painted meanwhile.
class VCSProcess : public Process
{
public:
    explicit VCSProcess(const QStringList &arguments);
    void output(bool standardOutput, const char *line) override;
    void idle() override;
};

// Runs a program (the first argument). With wait, waits and collects the lines of its standard
// output and standard error into the lists given, returning its exit code; without, starts it
// and returns 0 at once, the child writing to our own output. -1 when it cannot be started.
int runProcess(const QStringList &arguments,
               bool wait,
               const QString &workingDirectory = QString(),
               QStringList *outputLines = nullptr,
               QStringList *errorLines = nullptr);
