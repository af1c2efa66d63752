/*
 * Runs version-control commands on project rows and keeps them apart from the background status
 * query. The registry owns the providers' clients and knows the selected one; the status thread
 * questions that client, and its end comes back to SourceControl as a queued signal. An operation
 * takes the lock first: the timer is stopped, a running query is waited for and its end delivered,
 * then the mutex is held. Only then are the eligible rows gathered in a dialog, the ticked ones
 * passed to the client one by one, the outcome logged and status refreshes queued.
 */
#include "output/sourcecontrol/sourcecontrol.h"

#include "foundation/service.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/sourcecontrol/sourcecodecontrolmultidialog.h"
#include "output/sourcecontrol/sourcecontrolservices.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/waitcursor.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/messagetext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMutexLocker>

#include <map>

// The registry destroys its clients through a unique_ptr to this base class, so this destructor
// has to stay virtual in the header.
SourceControlClient::~SourceControlClient() = default;
SourceControlProjectWindow::~SourceControlProjectWindow() = default;
SourceControlMainWindow::~SourceControlMainWindow() = default;

namespace {

const char versionControlTitle[] = "Version Control";

QString plainText(const QString &text)
{
    return MessageText::escaped(text);
}

// A critical box with the program's failure texts; the texts come from outside and are
// escaped. Returns the button pressed.
int failureBox(const QString &heading, const QString &text, int button0, int button1 = 0)
{
    QWidget *parent = Service<SourceControlProjectWindow>::get().window();
    QString html = plainText(text);
    // Line breaks become tags only after the escaping; the other way round, the tags themselves
    // would be escaped and shown as text.
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return AmbrelMessageBox::popup(
            AmbrelMessageBox::Critical, parent, QString(), heading, html, button0, button1);
}

} // namespace

// Registry

void SourceControlRegistry::addProvider(const QString &name,
                                        std::unique_ptr<SourceControlClient> client)
{
    // m_current points into the vector, and push_back may move the elements. The selection is
    // therefore kept as an index over the insertion: with the second of two providers selected, 1
    // is remembered and the pointer taken anew from element 1. With none selected, -1 leaves it
    // null, so adding a provider never selects it.
    const int selected = m_current ? int(m_current - m_providers.data()) : -1;
    m_providers.push_back(SourceControlProvider{name, std::move(client)});
    m_current = selected >= 0 ? &m_providers[size_t(selected)] : nullptr;
}

void SourceControlRegistry::select(int index)
{
    // An index outside the list, not just -1, clears the selection, and currentClient() then
    // returns null.
    m_current
            = index >= 0 && index < int(m_providers.size()) ? &m_providers[size_t(index)] : nullptr;
}

void SourceControlRegistry::appendOutput(const QStringList &lines)
{
    QMutexLocker locker(&m_outputMutex);
    m_output += lines;
}

QStringList SourceControlRegistry::takeOutput()
{
    QMutexLocker locker(&m_outputMutex);
    QStringList lines;
    // Taking the lines and emptying the store is one step under the mutex, so a line appended
    // meanwhile lands either in this result or in the next one, never in both.
    lines.swap(m_output);
    return lines;
}

// Status thread

SourceControlStatusThread::SourceControlStatusThread(QObject *parent)
    : QThread(parent)
{}

SourceControlStatusThread::~SourceControlStatusThread()
{
    // run() works on this object's members, and Qt does not allow a QThread to be destroyed while
    // it runs.
    wait();
}

bool SourceControlStatusThread::startQuery(SourceControlClient *client,
                                           const QByteArray &repositoryPath)
{
    // The members below are read by run() without a lock. They may change only while the thread is
    // stopped, so they are set after this check and before start().
    if (isRunning() || !client)
        return false;
    m_client = client;
    m_path = repositoryPath;
    m_result = false;
    start(QThread::currentThread()->priority() == QThread::InheritPriority
                  ? QThread::InheritPriority
                  : QThread::currentThread()->priority());
    return true;
}

void SourceControlStatusThread::run()
{
    // Runs on the status thread. The signal is emitted here too, but its receiver is connected
    // with a queued connection and so handles it in its own thread.
    m_result = m_client->queryStatus(m_path);
    emit queryFinished(m_path, m_result);
}

// SourceControl

SourceControl::SourceControl()
{
    // Queued: the end of a query is delivered on the GUI thread like any posted result.
    QObject::connect(&m_statusThread,
                     &SourceControlStatusThread::queryFinished,
                     this,
                     &SourceControl::statusQueryFinished,
                     Qt::QueuedConnection);
}

SourceControl::~SourceControl()
{
    // Lets a running query end before the pane goes and the members, the registry with its clients
    // among them, are destroyed.
    m_statusThread.wait();
    // The pane may outlive the application object only in a process that is ending.
    if (QCoreApplication::instance())
        delete m_log.data();
}

SourceControl &SourceControl::instance()
{
    return Service<SourceControl>::get();
}

BuildLog *SourceControl::ensureLog()
{
    // m_log is a QPointer and turns null when the pane is deleted elsewhere; the next call then
    // makes a new pane and adds it again.
    if (!m_log) {
        m_log = new BuildLog(nullptr, "VersionControlLog");
        Service<SourceControlMainWindow>::get().addOutputPane(
                QString::fromLatin1(versionControlTitle), m_log);
    }
    return m_log;
}

void SourceControl::showLog()
{
    ensureLog();
    SourceControlMainWindow &mainWindow = Service<SourceControlMainWindow>::get();
    mainWindow.showOutputPane(QString::fromLatin1(versionControlTitle));
    mainWindow.showOutputWindow();
}

QStringList SourceControl::xtraCommands()
{
    QStringList names;
    // Without a selected provider the list stays empty.
    if (SourceControlClient *client = currentClient())
        client->extraCommands(names);
    return names;
}

void SourceControl::runXtra(const QString &name)
{
    // Also makes the pane if needed, so m_log is not null on the next line.
    showLog();
    BuildLog *pane = m_log;
    QMutexLocker locker(&mutex);
    pane->beginGroup(QStringLiteral("Running ") + name + QStringLiteral(" command "), 0x4000);
    SourceControlClient *client = currentClient();
    // Without a client no command runs and no box appears, yet the group is still opened and
    // closed. The button pressed in the box is not looked at, as there is nothing left to stop.
    if (client && !client->runExtraCommand(name)) {
        failureBox(name + QStringLiteral(" failed"),
                   sourceControlFailureText(client, QStringLiteral("Returned")),
                   AmbrelDialog::Ok | AmbrelDialog::Default,
                   AmbrelDialog::Cancel | AmbrelDialog::Escape);
    }
    BuildLogItem *group = pane->groupItem();
    // Read after the command has returned, so that its lines are included. It takes whatever has
    // gathered since the last takeOutput(), and the lines go under the group that is still open.
    for (const QString &line : m_registry.takeOutput())
        pane->addMessage(0, group, line, 0);
    pane->endGroup();
}

bool SourceControl::startStatusQuery(const QByteArray &repositoryPath)
{
    SourceControlClient *client = currentClient();
    if (!client || m_statusThread.isRunning())
        return false;
    // Cleared before the start, so that the flag covers the whole span from the start of the query
    // to the delivery of its end.
    m_statusThreadIdle = false;
    if (!m_statusThread.startQuery(client, repositoryPath)) {
        // No query started means no end will be posted; were the flag left clear,
        // takeSourceControlLock() would wait for it forever.
        m_statusThreadIdle = true;
        return false;
    }
    return true;
}

void SourceControl::statusQueryFinished()
{
    // The thread may still be returning from run(); the next query waits for it.
    m_statusThread.wait();
    // The project window is told before the flag is set, so whoever waits for the flag finds the
    // query's end already dealt with.
    Service<SourceControlProjectWindow>::get().backgroundQueryFinished();
    m_statusThreadIdle = true;
}

// VCSLock

namespace {

// The order matters. The timer stops first so that it starts no further query, then the thread
// runs out, then its posted end is delivered, and only then is the mutex taken. Must be called on
// the thread that SourceControl lives in, since processEvents() delivers the queued end only
// there. The mutex is recursive, so a holder may take the lock again.
void takeSourceControlLock()
{
    SourceControl &control = SourceControl::instance();
    Service<SourceControlProjectWindow>::get().stopStatusTimer();
    control.statusThread()->wait();
    // The thread has ended, so its end is posted: deliver it (and any result before it).
    while (!control.statusThreadIdle())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                        | QEventLoop::WaitForMoreEvents);
    control.mutex.lock();
    control.setLockHeld(true);
}

void releaseSourceControlLock()
{
    SourceControl &control = SourceControl::instance();
    Service<SourceControlProjectWindow>::get().startStatusTimer();
    // The depth is counted down while the mutex is still held, just as it is counted up after
    // locking.
    control.setLockHeld(false);
    control.mutex.unlock();
}

} // namespace

VCSLock::VCSLock()
{
    takeSourceControlLock();
}

VCSLock::~VCSLock()
{
    releaseSourceControlLock();
}

// Names and options

QString sourceControlOperationName(int operation)
{
    static const char *const names[]
            = {"Commit", "Update", "Revert", "Lock", "Unlock", "Add", "Remove", "Resolved", "Get"};
    // Strips the two flag bits: 0x28 becomes 8, "Get". Other bits survive and lead to the null
    // text, as 0x40 does.
    const int code = operation & ~(SourceControlRecursive | SourceControlImmediate);
    if (code < 0 || code > 8)
        return QString();
    return QString::fromLatin1(names[code]);
}

QString sourceControlActionName(int operation)
{
    QString name = QStringLiteral("SourceControl") + sourceControlOperationName(operation);
    // The suffix order is part of the name: 0x32 gives "SourceControlRevertImmediateRecursive". An
    // unknown code yields the bare prefix with its suffixes, not a null text.
    if (operation & SourceControlImmediate)
        name += QStringLiteral("Immediate");
    if (operation & SourceControlRecursive)
        name += QStringLiteral("Recursive");
    return name;
}

EnvironmentPropertyValue *immediateOperationProperty(int operation)
{
    struct Entry
    {
        // Declared before the value, which is built on a pointer to it, so that it is destroyed
        // after the value.
        std::unique_ptr<PropertyClass> propertyClass;
        std::unique_ptr<EnvironmentPropertyValue> value;
    };
    // The returned pointers stay good as the cache grows, because each value is held by its own
    // unique_ptr.
    static std::map<int, Entry> cache;
    const int code = operation & ~(SourceControlRecursive | SourceControlImmediate);
    // Checked before the lookup, since cache[code] would insert an empty entry for an unknown
    // code.
    if (sourceControlOperationName(code).isNull())
        return nullptr;
    Entry &entry = cache[code];
    if (!entry.value) {
        const QString internal = QStringLiteral("(Internal)");
        // Cuts the 13 letters of the prefix, leaving "Commit" for code 0. The flags are already
        // gone from code, so 0x21 and 1 share the option "Immediate Update".
        const QString name = sourceControlActionName(code).mid(int(qstrlen("SourceControl")));
        entry.propertyClass = std::make_unique<PropertyClass>(
                QStringLiteral("Environment/Source Code Control/Immediate %1").arg(name),
                internal,
                internal,
                internal,
                internal,
                false,
                0);
        entry.value = std::make_unique<EnvironmentPropertyValue>(entry.propertyClass.get(), 0);
    }
    return entry.value.get();
}

QString sourceControlFailureText(SourceControlClient *client, const QString &label)
{
    // Without a client the labels remain and the command and error are empty.
    return QStringLiteral("Command:\n\n") + (client ? client->lastCommand() : QString())
           + QStringLiteral("\n\n") + label + QStringLiteral(":\n\n")
           + (client ? client->lastError() : QString());
}

void showLastSourceControlError()
{
    // The single button is both default and escape, so the result carries no choice and is
    // dropped.
    failureBox(QStringLiteral("Source control operation failed"),
               sourceControlFailureText(SourceControl::instance().currentClient(),
                                        QStringLiteral("Error")),
               AmbrelDialog::Ok | AmbrelDialog::Default | AmbrelDialog::Escape);
}

const QPixmap &sourceControlStatusPixmap(const SourceControlStatus &status)
{
    // The state decides first; flags count only for a controlled file.
    if (status.state == SourceControlStatus::Unknown)
        return *vcsPendingPixmap();
    // Untracked in a work tree: a look of its own, apart from a change's and a conflict's.
    if (status.state == SourceControlStatus::NotControlled)
        return *vcsUntrackedPixmap();
    if (status.state != SourceControlStatus::Controlled)
        return *vcsRemovedPixmap();
    // Flags can be set together, and the order of these tests is their rank: conflict and modified
    // (0x14) shows the conflict, modified and added (0x44) shows the modification.
    if (status.flags & SourceControlStatus::Conflict)
        return *vcsConflictPixmap();
    if (status.flags & SourceControlStatus::Modified)
        return *vcsModifiedPixmap();
    if (status.flags & SourceControlStatus::Added)
        return *vcsAddedPixmap();
    if (status.flags & SourceControlStatus::Removed)
        return *vcsMissingPixmap();
    return *vcsUpToDatePixmap();
}

void normalizeVcsPath(QString &path)
{
    // One pass is not enough for longer runs: "a///b" becomes "a//b" and only then "a/b".
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    // A lone "/" ends up empty here. Absolute and relative spellings become equal: "/srv/x" and
    // "srv/x" both give "srv/x".
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
}

bool sourceControlRelativePath(const QString &root, const QString &path, QString &relative)
{
    QString normalRoot = root;
    QString normalPath = path;
    normalizeVcsPath(normalRoot);
    normalizeVcsPath(normalPath);
    if (normalRoot == normalPath) {
        relative = QString();
        return true;
    }
    // The added slash keeps a sibling out: root "src" must not match "src2/a.cpp". For root "Src"
    // and path "src/ui/a.cpp" the result is "ui/a.cpp". When the answer is false, relative is left
    // untouched.
    const QString prefix = normalRoot + QLatin1Char('/');
    if (normalPath.startsWith(prefix, Qt::CaseInsensitive)) {
        relative = normalPath.mid(prefix.size());
        return true;
    }
    return false;
}

// The runner

void countSourceControlActions(SourceControlProjectWindow *explorer,
                               const QList<Q3ListViewItem *> &rows,
                               int counts[SourceControlActionSlots])
{
    // Cleared first because the codes fill only part of the array: slots 9 to 15, for example,
    // belong to no operation and stay 0. A null explorer leaves everything at 0.
    for (int k = 0; k < SourceControlActionSlots; ++k)
        counts[k] = 0;
    if (!explorer)
        return;
    for (int code = 0; code <= SourceControlGet; ++code) {
        int count = 0;
        for (Q3ListViewItem *row : rows) {
            if (explorer->isVcsActionEnabled(code, row))
                ++count;
        }
        // The flags do not change what a row allows, so one count serves the four slots. Three
        // rows that allow a revert (2) put 3 into slots 2, 18, 34 and 50. The highest slot is 8 +
        // 0x30 = 56, which fits the 57.
        for (int flags : {0, 0x10, 0x20, 0x30})
            counts[code + flags] = count;
    }
}

namespace {

bool runClientOperation(SourceControlClient *client,
                        int code,
                        const QByteArray &path,
                        const QByteArray &comment)
{
    // Update and Get are the same client call, and only commit and lock pass the comment on. An
    // unknown code returns false, which the caller counts as a failed file.
    switch (code) {
    case SourceControlCommit:
        return client->commit(path, comment);
    case SourceControlUpdate:
    case SourceControlGet:
        return client->update(path);
    case SourceControlRevert:
        return client->revert(path);
    case SourceControlLock:
        return client->lock(path, comment);
    case SourceControlUnlock:
        return client->unlock(path);
    case SourceControlAdd:
        return client->add(path);
    case SourceControlRemove:
        return client->remove(path);
    case SourceControlResolved:
        return client->resolved(path);
    default:
        return false;
    }
}

// Holds the source-control lock for the runner, released on every way out.
class RunnerLock
{
public:
    RunnerLock() { takeSourceControlLock(); }
    ~RunnerLock() { releaseSourceControlLock(); }
    RunnerLock(const RunnerLock &) = delete;
    RunnerLock &operator=(const RunnerLock &) = delete;
};

// Runs the operation on the ticked rows and logs the outcome; true when it ran through.
// batchFailed tells that the provider refused the batch as a whole.
bool runCheckedRows(SourceControlClient *client,
                    BuildLog *pane,
                    int code,
                    const QString &name,
                    SourceCodeControlMultiDialog &dialog,
                    const QList<SourceCodeControlMultiDialogCheckBoxItem *> &items,
                    bool &batchFailed)
{
    // The dialog may have no comment field, in which case the comment is empty. simplified() turns
    // line breaks and runs of blanks into single spaces.
    const QByteArray comment
            = dialog.comment() ? dialog.comment()->text().simplified().toUtf8() : QByteArray();
    BuildLogItem *group = pane->beginGroup(QStringLiteral("Performing ") + name, 0);
    // Progress counts unticked rows too, so it reaches the total even when rows are skipped.
    group->setStepTotal(items.size());
    if (client)
        client->beginBatch();
    bool cancelled = false;
    int failures = 0;
    int number = 0;
    for (SourceCodeControlMultiDialogCheckBoxItem *item : items) {
        ++number;
        group->setStepsDone(number);
        group->updateTimes();
        // Keeps the display alive on long lists. User input stays excluded, since a click handled
        // here could start other work in the middle of the batch.
        if (number % 200 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!item->checked)
            continue;
        const QByteArray path = item->repositoryPath().toUtf8();
        // With no client every ticked row takes the failure path below.
        if (client && runClientOperation(client, code, path, comment))
            continue;
        ++failures;
        const int answer = failureBox(name + QStringLiteral(" failed on ") + item->fullPath(),
                                      sourceControlFailureText(client, QStringLiteral("Returned")),
                                      AmbrelDialog::Ok | AmbrelDialog::Default,
                                      AmbrelDialog::Cancel | AmbrelDialog::Escape);
        // Ok goes on with the next row, Cancel leaves the rest undone.
        if (answer == AmbrelDialog::Cancel) {
            cancelled = true;
            break;
        }
    }
    pane->endGroup();

    bool ranThrough = !cancelled;
    batchFailed = false;
    // endBatch() is called after a cancel as well, so that the batch begun above is closed.
    // Without a client there was no batch, and the outcome depends on the rows alone.
    if (!client || client->endBatch()) {
        if (cancelled) {
            pane->addMessage(name + QStringLiteral(" cancelled"), 0x6c00000);
        } else if (failures > 0) {
            // Files that failed must not be reported as a completed run.
            pane->beginGroup(name + QStringLiteral(" completed with %1 failures").arg(failures),
                             0x6c00000);
            pane->endGroup();
            ranThrough = false;
        } else {
            pane->beginGroup(name + QStringLiteral(" complete"), 0x1400000);
            pane->endGroup();
        }
    } else {
        pane->beginGroup(name + QStringLiteral(" post-multi failed"), 0x6c00000);
        // Command and error are read right after endBatch(), while they still belong to it. A
        // refused batch outranks a cancel: it is logged as this failure, and batchFailed is set.
        pane->endGroup(client->lastCommand() + QStringLiteral(" returned ") + client->lastError());
        ranThrough = false;
        batchFailed = true;
    }
    return ranThrough;
}

} // namespace

bool executeSourceControlOperation(SourceControlProjectWindow *explorer,
                                   int operation,
                                   const QList<Q3ListViewItem *> &rows,
                                   EnvironmentPropertyValue *immediate)
{
    if (!AMBREL_EXPECT(explorer, "project window of a source-control operation"))
        return false;
    // Held until the function returns, also while the dialog is open, so the client is not queried
    // in the background between the gathering of the rows and the last attempt.
    RunnerLock lock;
    SourceControl &control = SourceControl::instance();
    SourceControlClient *client = control.currentClient();
    BuildLog *pane = control.ensureLog();
    const bool noDialog = operation & SourceControlImmediate;
    // The low four bits hold the operation: 0x20 is an immediate commit, code 0 with noDialog set.
    const int code = operation & 0xF;
    const QString name = sourceControlOperationName(code);

    SourceCodeControlMultiDialog dialog(explorer->window(), code, immediate != nullptr);
    std::unique_ptr<WaitCursor> waitCursor = std::make_unique<WaitCursor>();
    pane->beginGroup(QStringLiteral("Add items for ") + name, 0x24000);
    for (Q3ListViewItem *row : rows) {
        // Rows that do not allow the operation are left out silently; the caller may pass a mixed
        // selection.
        if (!explorer->isVcsActionEnabled(code, row))
            continue;
        const SourceControlStatus status = explorer->sourceControlStatus(row);
        dialog.addRow(row,
                      status,
                      explorer->fullPath(status.repositoryPath),
                      explorer->isRowVisible(row));
    }
    pane->endGroup();
    // Ended before the dialog can appear, which is why the cursor sits in a pointer and not in a
    // plain local.
    waitCursor.reset();

    // These are the dialog's own items. Their ticks are read again on each attempt, so changes
    // made in a reopened dialog count.
    const QList<SourceCodeControlMultiDialogCheckBoxItem *> items = dialog.rows();
    if (items.isEmpty()) {
        BuildLogItem *group = pane->beginGroup(name + QStringLiteral(" complete"), 0x1400000);
        // An empty list is logged as complete but returns false, and no refresh is queued.
        pane->endGroup(QStringLiteral("Nothing to do"));
        Q_UNUSED(group)
        return false;
    }

    // A commit that fails comes back to the dialog with the provider's reason, the comment
    // and the ticks as they were, until it goes through or the user cancels.
    const auto queueRefreshes = [&items, explorer] {
        for (SourceCodeControlMultiDialogCheckBoxItem *item : items) {
            if (item->checked)
                explorer->queueStatusRefresh(item->projectItem());
        }
    };
    // Either the flag in the operation word or the stored option skips the dialog; the rows then
    // run with the ticks they were added with.
    bool showDialog = !noDialog && !(immediate && immediate->toBool());
    bool ranThrough = false;
    for (int attempt = 0;; ++attempt) {
        if (showDialog) {
            if (dialog.exec() != QDialog::Accepted) {
                pane->addMessage(name + QStringLiteral(" cancelled"), 0x6c00000);
                // An earlier attempt may already have changed files, so their status is fetched
                // again. A cancel in the first dialog has touched nothing.
                if (attempt > 0)
                    queueRefreshes();
                return false;
            }
            // The option means the opposite of the check box: "show next time" unticked stores
            // true. It is saved on accepting, whether or not the operation then succeeds.
            if (immediate && dialog.showNextTime())
                immediate->setBool(!dialog.showNextTime()->isChecked());
        }
        bool batchFailed = false;
        ranThrough = runCheckedRows(client, pane, code, name, dialog, items, batchFailed);
        // Only a commit is tried again, and only when the batch was refused or the author is
        // unknown. A commit with one failed file but an accepted batch ends here with false.
        if (ranThrough || code != SourceControlCommit || !client
            || !(batchFailed || client->identityMissing()))
            break;
        SourceCodeControlMultiDialog::IdentitySetter setter;
        // The setter stays empty unless the identity is what is missing. It returns a null text on
        // success and the provider's error otherwise.
        if (client->identityMissing()) {
            setter = [client](const QString &userName, const QString &email) {
                return client->setIdentity(userName, email) ? QString() : client->lastError();
            };
        }
        dialog.showFailure(client->lastError(), setter);
        // Brings up the dialog even for an immediate run; otherwise the loop would repeat the same
        // failing commit without asking.
        showDialog = true;
    }
    // Done after failures and cancels too, because some of the ticked files may have been handled
    // before the stop.
    queueRefreshes();
    return ranThrough;
}
