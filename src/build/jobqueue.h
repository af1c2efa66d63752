#pragma once

#include <QLinkedList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class BuildLog;
class Q3Process;
class TextLogWidget;

// Runs external jobs one after another, echoing their output lines to a text log and to a
// build log, and telling the end of each job and of the queue. A job whose program is "cp"
// copies its file in this process instead.
class JobQueue : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        QString title;
        QString workingDirectory;
        // The program first.
        QStringList arguments;
        // "name=value" entries replacing the environment; empty keeps this process's own.
        QStringList environment;
    };

    explicit JobQueue(QObject *parent = nullptr);
    ~JobQueue() override;

    // Appends a job to the pending list; start runs the list.
    void addJob(const QString &title,
                const QString &workingDirectory,
                const QStringList &arguments,
                const QStringList &environment = QStringList());
    // The logs that receive the output lines; either may be null. The queue follows their
    // deletion.
    void setTextLog(TextLogWidget *log);
    void setBuildLog(BuildLog *log);
    int pendingCount() const { return m_pending.size(); }
    bool isRunning() const { return m_process != nullptr; }
    bool showCommandLines() const { return m_showCommandLines; }

signals:
    // A job ended: the exit status of its program, or 1 for a job that could not run or did
    // not exit by itself (killed or crashed).
    void jobDone(int status);
    void allJobsDone();

public slots:
    // Runs the next pending job; does nothing while a job runs.
    void start();
    // Drops the pending jobs; a running job goes on.
    void clear();
    // Drops the pending jobs and kills the running one, whose end is then told as usual.
    void kill();
    void setShowCommandLines(bool show) { m_showCommandLines = show; }
    void processExited();
    void readyReadStdout();
    void readyReadStderr();

private:
    void output(const QString &text, bool isError);
    void runNext();
    // Passes the complete lines of the running process's chosen streams to output, the error
    // lines first.
    void drain(bool errorLines, bool outputLines);

    QLinkedList<Job> m_pending;
    Q3Process *m_process = nullptr;
    QPointer<TextLogWidget> m_textLog;
    QPointer<BuildLog> m_buildLog;
    bool m_showCommandLines = false;
};
