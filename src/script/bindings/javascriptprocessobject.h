#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace Platform {
class ChildProcess;
}

// Lets a page script run one external program at a time and talk to it: start it from a
// program and an argument list (never through a shell), set its environment and working
// directory, read its standard output and standard error whole or line by line, write to its
// standard input, wait for it, kill it and read how it ended. Objects are made only by
// create(), so that one place decides who may have one.
class JavaScriptProcessObject : public QObject
{
    Q_OBJECT

public:
    // With inheritEnvironment the process environment starts as our own; otherwise it starts
    // empty, and a program started while it is still empty gets our environment, while one
    // started after a variable was set gets only the variables set.
    static JavaScriptProcessObject *create(QObject *parent, bool inheritEnvironment);
    // Ends a running program at once.
    ~JavaScriptProcessObject() override;

    // Asked before every start with the program and its arguments; a start it turns down
    // fails. Without one every start is tried.
    using StartGuard = std::function<bool(const QString &program, const QStringList &arguments)>;
    void setStartGuard(StartGuard guard) { m_startGuard = std::move(guard); }

    // False when the program could not be started (missing, not executable, bad working
    // directory) or one is still running.
    Q_INVOKABLE bool start(const QString &program, const QStringList &arguments = QStringList());
    Q_INVOKABLE bool isRunning();
    Q_INVOKABLE void kill();
    Q_INVOKABLE QString getEnvironmentVariable(const QString &variable,
                                               const QString &defaultValue);
    // Takes effect at the next start.
    Q_INVOKABLE void setEnvironmentVariable(const QString &variable, const QString &value);
    Q_INVOKABLE void removeEnvironmentVariable(const QString &variable);
    Q_INVOKABLE void setWorkingDirectory(const QString &dir);
    // Everything standard output holds now, as text.
    Q_INVOKABLE QString readStandardOutput();
    // One line without its "\n" (a "\r" before it stays); what is there when no line is
    // complete.
    Q_INVOKABLE QString readStandardOutputLine();
    Q_INVOKABLE bool canReadStandardOutputLine();
    Q_INVOKABLE QString readStandardError();
    Q_INVOKABLE QString readStandardErrorLine();
    Q_INVOKABLE bool canReadStandardErrorLine();
    // Writes the text as UTF-8; what the pipe does not take at once follows as the program
    // reads.
    Q_INVOKABLE void writeStandardInput(const QString &str);
    Q_INVOKABLE int exitCode();
    Q_INVOKABLE bool normalExit();
    // Waits up to msecs milliseconds (-1: without limit); true when no program runs after.
    Q_INVOKABLE bool waitForFinished(int msecs);

signals:
    void standardOutputAvailable();
    void standardErrorAvailable();
    void finished();

private:
    JavaScriptProcessObject(QObject *parent, bool inheritEnvironment);

    void readPipes();
    void flushInput();
    // Reaps the program when it has ended: drains its pipes and reports the end.
    bool checkEnded();
    // Stops the notifiers and the end poll; deferred leaves deleting the notifiers to the
    // event loop.
    void stopWatching(bool deferred = false);
    QByteArray &buffer(bool standardOutput);
    void fillBuffers();
    QString takeLine(bool standardOutput);

    std::unique_ptr<Platform::ChildProcess> m_child;
    bool m_running = false;
    int m_exitCode = 0;
    bool m_normalExit = true;
    QMap<QString, QString> m_environment;
    QString m_workingDirectory;
    QByteArray m_output;
    QByteArray m_error;
    QByteArray m_pendingInput;
    std::unique_ptr<QSocketNotifier> m_outputNotifier;
    std::unique_ptr<QSocketNotifier> m_errorNotifier;
    std::unique_ptr<QSocketNotifier> m_inputNotifier;
    QTimer *m_endPoll = nullptr;
    StartGuard m_startGuard;
};
