#pragma once

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QProcess>
#include <QStringList>

// A child process with Qt 3's interface on QProcess: the first argument is the program,
// started directly (never through a shell); output arrives through readyReadStdout and
// readyReadStderr and is taken with readStdout and readStderr; processExited tells the end.
class Q3Process : public QObject
{
    Q_OBJECT

public:
    enum Communication { Stdin = 0x01, Stdout = 0x02, Stderr = 0x04, DupStderr = 0x08 };

    explicit Q3Process(QObject *parent = nullptr, const char *name = nullptr);
    Q3Process(const QString &arg0, QObject *parent = nullptr, const char *name = nullptr);
    Q3Process(const QStringList &args, QObject *parent = nullptr, const char *name = nullptr);
    ~Q3Process() override;

    QStringList arguments() const { return m_arguments; }
    void clearArguments() { m_arguments.clear(); }
    virtual void setArguments(const QStringList &args) { m_arguments = args; }
    virtual void addArgument(const QString &arg) { m_arguments.append(arg); }
    QDir workingDirectory() const { return m_workingDirectory; }
    virtual void setWorkingDirectory(const QDir &dir) { m_workingDirectory = dir; }
    void setCommunication(int channels) { m_communication = channels; }
    int communication() const { return m_communication; }

    // Starts the program; false when it could not be started. A given environment
    // ("NAME=value" entries) replaces the inherited one.
    virtual bool start(QStringList *env = nullptr);
    // Starts the program and writes buf to its standard input, which is then closed.
    virtual bool launch(const QByteArray &buf, QStringList *env = nullptr);
    virtual bool launch(const QString &buf, QStringList *env = nullptr);

    bool isRunning() const;
    bool normalExit() const;
    int exitStatus() const;

    virtual QByteArray readStdout();
    virtual QByteArray readStderr();
    bool canReadLineStdout() const;
    bool canReadLineStderr() const;
    virtual QString readLineStdout();
    virtual QString readLineStderr();

    qint64 processIdentifier() const;
    // The underlying process, for waiting in tests and tools.
    QProcess *process() const { return m_process; }

public slots:
    void tryTerminate() const;
    void kill() const;
    virtual void writeToStdin(const QByteArray &buf);
    virtual void writeToStdin(const QString &buf);
    virtual void closeStdin();

signals:
    void readyReadStdout();
    void readyReadStderr();
    void processExited();
    void wroteToStdin();
    void launchFinished();

private:
    QString readLine(QProcess::ProcessChannel channel);

    QProcess *m_process;
    QStringList m_arguments;
    QDir m_workingDirectory;
    int m_communication = Stdin | Stdout | Stderr;
    bool m_started = false;
};
