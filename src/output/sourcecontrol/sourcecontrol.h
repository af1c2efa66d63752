#pragma once

#include "output/buildlog.h"
#include "output/sourcecontrol/sourcecontrolclient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class EnvironmentPropertyValue;
class Q3ListViewItem;
class QPixmap;
class SourceControlProjectWindow;

// One known provider: its display name and its client.
struct SourceControlProvider
{
    QString name;
    std::unique_ptr<SourceControlClient> client;
};

// The known providers and the one the project window selected. Clients append the output
// lines of the commands they run to output; runXtra takes them.
class SourceControlRegistry
{
public:
    void addProvider(const QString &name, std::unique_ptr<SourceControlClient> client);
    const std::vector<SourceControlProvider> &providers() const { return m_providers; }
    // Selects a provider by index (-1 selects none).
    void select(int index);
    const SourceControlProvider *current() const { return m_current; }
    SourceControlClient *currentClient() const
    {
        return m_current ? m_current->client.get() : nullptr;
    }
    // Appends lines for the log; thread-safe.
    void appendOutput(const QStringList &lines);
    QStringList takeOutput();

private:
    std::vector<SourceControlProvider> m_providers;
    const SourceControlProvider *m_current = nullptr;
    QRecursiveMutex m_outputMutex;
    QStringList m_output;
};

// The background status query: one repository path at a time, run by the current client's
// queryStatus() on a thread of its own. Its end is posted to the GUI thread, which closes the
// project window's query group and sets the idle flag.
class SourceControlStatusThread : public QThread
{
    Q_OBJECT

public:
    explicit SourceControlStatusThread(QObject *parent = nullptr);
    ~SourceControlStatusThread() override;

    // Starts a query for the path with the client; the idle flag must be clear. False (and
    // the flag set again) when the thread is still running.
    bool startQuery(SourceControlClient *client, const QByteArray &repositoryPath);
    bool lastResult() const { return m_result; }

signals:
    void queryFinished(const QByteArray &repositoryPath, bool ok);

protected:
    void run() override;

private:
    SourceControlClient *m_client = nullptr;
    QByteArray m_path;
    bool m_result = false;
};

// The source-control singleton: the recursive mutex held by everything that talks to the
// client, the "Version Control" log pane, the provider registry and the status thread.
class SourceControl : public QObject
{
    Q_OBJECT

public:
    SourceControl();
    ~SourceControl() override;

    // The registered instance (made at start-up), else a process-wide default one.
    static SourceControl &instance();

    QRecursiveMutex mutex;

    SourceControlRegistry &registry() { return m_registry; }
    SourceControlClient *currentClient() const { return m_registry.currentClient(); }

    // The "Version Control" pane, made and handed to the main window on first use.
    BuildLog *ensureLog();
    BuildLog *log() const { return m_log; }

    QStringList xtraCommands();
    void runXtra(const QString &name);

    // False from the start of a background query until its end has been delivered.
    bool statusThreadIdle() const { return m_statusThreadIdle; }
    void setStatusThreadIdle(bool idle) { m_statusThreadIdle = idle; }
    // Set while a VCSLock (or the runner's lock) is held; nested locks count.
    bool lockHeld() const { return m_lockDepth > 0; }
    void setLockHeld(bool held) { m_lockDepth += held ? 1 : -1; }
    SourceControlStatusThread *statusThread() { return &m_statusThread; }
    // Starts the background query for the path with the current client; clears the idle
    // flag. False when there is no client or the thread is busy.
    bool startStatusQuery(const QByteArray &repositoryPath);

public slots:
    void showLog();

private:
    void statusQueryFinished();

    QPointer<BuildLog> m_log;
    SourceControlRegistry m_registry;
    SourceControlStatusThread m_statusThread;
    bool m_statusThreadIdle = true;
    int m_lockDepth = 0;
};

// Suspends the background status work while the client is used: stops the project window's
// status timer, waits for the status thread and the delivery of its results, then holds the
// mutex. The destructor restarts the timer (zero delay) and releases the mutex.
class VCSLock
{
public:
    VCSLock();
    ~VCSLock();
    VCSLock(const VCSLock &) = delete;
    VCSLock &operator=(const VCSLock &) = delete;
};

enum SourceControlOperation {
    SourceControlCommit = 0,
    SourceControlUpdate = 1,
    SourceControlRevert = 2,
    SourceControlLock = 3,
    SourceControlUnlock = 4,
    SourceControlAdd = 5,
    SourceControlRemove = 6,
    SourceControlResolved = 7,
    SourceControlGet = 8,
    SourceControlRecursive = 0x10,
    SourceControlImmediate = 0x20,
    SourceControlActionSlots = 57
};

// "Commit" ... "Get" for the operation word's code; a null text for other codes.
QString sourceControlOperationName(int operation);
// "SourceControl" + name, then "Immediate" for 0x20, then "Recursive" for 0x10.
QString sourceControlActionName(int operation);
// The operation's Boolean option "Environment/Source Code Control/Immediate <name>", made on
// first use and kept for the process; null for an unknown code.
EnvironmentPropertyValue *immediateOperationProperty(int operation);

// Runs an operation word on project rows; see the source for the steps. True when it ran
// through without a cancel, a failed file or a failed batch.
bool executeSourceControlOperation(SourceControlProjectWindow *explorer,
                                   int operation,
                                   const QList<Q3ListViewItem *> &rows,
                                   EnvironmentPropertyValue *immediate);

// Fills the 57 action counts: per operation code how many rows allow it, repeated for the
// three flag combinations.
void countSourceControlActions(SourceControlProjectWindow *explorer,
                               const QList<Q3ListViewItem *> &rows,
                               int counts[SourceControlActionSlots]);

// The failure box for the current client's last command.
void showLastSourceControlError();
// The failure text shown in boxes: "Command:\n\n" + command + "\n\n" + label + ":\n\n" + error.
QString sourceControlFailureText(SourceControlClient *client, const QString &label);

const QPixmap &sourceControlStatusPixmap(const SourceControlStatus &status);

// Collapses doubled slashes, then drops one leading and one trailing slash.
void normalizeVcsPath(QString &path);
// The path relative to the root (null for the root itself), in the path's own letter case;
// false when it lies outside. The prefix ignores letter case, as Path comparisons do.
bool sourceControlRelativePath(const QString &root, const QString &path, QString &relative);
