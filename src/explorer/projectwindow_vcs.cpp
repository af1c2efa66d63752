// The explorer's source-control view: each row's status, kept current by the background
// refresh one row at a time, the discovery of the provider that claims the solution, the
// enabling of the main window's source-control entries and the operations they run.
//
// Every call on the provider happens under the source-control lock, except the status query,
// which runs on the status thread. The explorer never waits for that thread while refreshing:
// a row that meets a busy thread or a held lock is queued again.

#include "explorer/explorermainwindow.h"
#include "explorer/projectwindow.h"
#include "explorer/projectwindowsourcecontrol.h"

#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/sourcecontrol/pendingchangeswindow.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "output/sourcecontrol/sourcecontrolclient.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/propertyclass.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace {

// The main action table's source-control entries.
enum StatusViewEntry {
    // These numbers index the main window's action table, so they must match the entries there.
    // The four sets of nine start at 421, 437, 453 and 469, and 477 is the last entry of the last
    // set (469 + 8).
    StatusViewConfigureEntry = 412,
    StatusViewEntry413 = 413,
    StatusViewEntry414 = 414,
    StatusViewEntry416 = 416,
    StatusViewExplorerEntry = 417,
    StatusViewCompareEntry = 418,
    StatusViewMergeEntry = 419,
    StatusViewEntry420 = 420,
    // Nine entries each, in operation order: the current row alone (two sets), and the
    // current row with everything below it (two sets).
    StatusViewRowEntries = 421,
    StatusViewRowEntriesAgain = 453,
    StatusViewSubtreeEntries = 437,
    StatusViewSubtreeEntriesAgain = 469,
    StatusViewLastEntry = 477
};

// The loops below use the same n, 0 to 8, as an operation code and as an offset into each set of
// entries, so the order of the entries and the order of the operation codes must agree.
constexpr int statusViewOperationCount = 9;

// Gives "src/a" for "src/a/b.cpp" and an empty string for a path without a slash. The result is
// the key under which failed status queries are remembered.
QString statusViewDirectoryOf(const QString &repositoryPath)
{
    const int slash = repositoryPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : repositoryPath.left(slash);
}

// The cast is unchecked: every item in the explorer's list must be a ProjectItem. A null item
// stays null.
ProjectItem *statusViewRow(Q3ListViewItem *item)
{
    return static_cast<ProjectItem *>(item);
}

// Every row of the subtree, the row first.
template<typename Visit>
void statusViewForEachRow(Q3ListViewItem *item, const Visit &visit)
{
    // The row's first child is read after the visit, and a child's next sibling after the child's
    // whole subtree, so a visitor may change a row's data but must not delete or move rows.
    visit(statusViewRow(item));
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        statusViewForEachRow(child, visit);
}

// The current row as the source-control commands see it: property and configuration rows
// count as none.
ProjectItem *statusViewCurrentRow(Q3ListView *view)
{
    // The current item may be null, so the row is tested before its kind is read.
    auto *row = statusViewRow(view->currentItem());
    if (!row || row->kind() == ProjectItem::PropertyRow
        || row->kind() == ProjectItem::ConfigurationRow)
        return nullptr;
    return row;
}

QString statusViewFileCount(int count)
{
    return count == 1 ? QStringLiteral("(1 file)") : QStringLiteral("(%1 files)").arg(count);
}

} // namespace

BuildLog *ProjectWindow::sourceControlLog() const
{
    return SourceControl::instance().ensureLog();
}

// Lists the row under its repository path. Two maps are kept in step: sourceControlIndex leads
// from a path to its rows, and m_indexedPaths remembers the path each row was listed under,
// because the path in the row's status may have changed since.
void ProjectWindow::indexSourceControlRow(ProjectItem *row)
{
    const QString &path = row->sourceControlStatus.repositoryPath;
    const auto listed = m_indexedPaths.constFind(row);
    if (listed != m_indexedPaths.constEnd()) {
        // A row already listed under this path is left alone, so that calling this again does not
        // list it twice.
        if (*listed == path)
            return;
        // The path has changed, say from "src/a.cpp" to "src/b.cpp": the row must leave its old
        // list first, or a lookup of "src/a.cpp" would still find it.
        unindexSourceControlRow(row);
    }
    sourceControlIndex[path].append(row);
    m_indexedPaths.insert(row, path);
}

// Works from the remembered path, not from the row's present one, and uses the row merely as a key
// without reading it. A row that was not listed is ignored.
void ProjectWindow::unindexSourceControlRow(ProjectItem *row)
{
    const auto listed = m_indexedPaths.find(row);
    if (listed == m_indexedPaths.end())
        return;
    const auto rows = sourceControlIndex.find(*listed);
    if (rows != sourceControlIndex.end()) {
        // A list that becomes empty is erased with its path, so the index does not gather paths
        // without rows.
        rows->removeAll(row);
        if (rows->isEmpty())
            sourceControlIndex.erase(rows);
    }
    m_indexedPaths.erase(listed);
}

// Tells the client of the saves that fileSaved put aside while the status thread was busy. The
// callers here hold the source-control lock. Without a client the paths are dropped.
void ProjectWindow::reportSavedFiles()
{
    // The list is emptied before the client is called, so each path is reported once, even if the
    // report fails.
    const QStringList paths = std::exchange(m_savedWhileBusy, QStringList());
    SourceControlClient *client = SourceControl::instance().currentClient();
    bool failed = false;
    for (const QString &path : paths) {
        if (client && !client->fileSaved(QFile::encodeName(path)))
            failed = true;
    }
    // However many reports failed, the user sees one message, after all of them have been tried.
    if (failed)
        showLastSourceControlError();
}

// Forgets everything tied to the present rows and the running query. With no query path left, a
// failure that arrives late is not held against a directory.
void ProjectWindow::resetSourceControlState()
{
    m_savedWhileBusy.clear();
    m_backgroundQueryGroup = nullptr;
    m_backgroundQueryPath.clear();
    m_failedStatusDirectories.clear();
    // Both maps must be cleared together: a path left in m_indexedPaths would make
    // indexSourceControlRow take the row for listed and leave it out of the index.
    sourceControlIndex.clear();
    m_indexedPaths.clear();
}

// Several rows can share a path when a file belongs to more than one project; the first one listed
// is returned, or null when there is none.
ProjectItem *ProjectWindow::findItem(const QString &repositoryPath) const
{
    const QList<ProjectItem *> rows = sourceControlIndex.value(repositoryPath);
    return rows.isEmpty() ? nullptr : rows.first();
}

// Refreshes one row. It ends in one of three ways: answered from what the client already has, left
// unknown, or flagged again to wait for the lock or for a status query that runs in the
// background.
void ProjectWindow::refreshItemSourceControl(ProjectItem *item)
{
    // The flag is cleared first, and the branches that cannot answer yet set it again. The row
    // leaves the queues just when no other kind of refresh is pending for it.
    item->refreshFlags &= ~ProjectItem::RefreshSourceControl;
    if (!item->refreshFlags)
        dropFromQueues(item);
    item->updateSourceControlStatus(SourceControlStatus::Unknown);
    // The state is read back after the update, and a client is asked just for a row that is still
    // unknown while the explorer is connected.
    if (item->sourceControlStatus.state == SourceControlStatus::Unknown && sourceControlConnected) {
        SourceControl &control = SourceControl::instance();
        const QString path = item->sourceControlStatus.repositoryPath;
        BuildLog *pane = sourceControlLog();
        // The held lock is tested before VCSLock is constructed below, so that this method does
        // not wait for it.
        if (control.lockHeld()) {
            pane->addNote(QStringLiteral("VCS lock held when refreshing ") + path);
            setRefreshFlags(item, ProjectItem::RefreshSourceControl);
        } else if (!control.statusThreadIdle() || control.statusThread()->isRunning()) {
            // Taking the lock now would wait for the thread: the row waits in the queue
            // instead, and the window stays responsive.
            pane->addNote(QStringLiteral("VCS thread is busy when refreshing ") + path);
            setRefreshFlags(item, ProjectItem::RefreshSourceControl);
        } else {
            VCSLock lock;
            // Saves that were put aside must reach the client before the status question, or the
            // answer could describe the file as it was before the save.
            reportSavedFiles();
            SourceControlClient *client = control.currentClient();
            const QByteArray bytes = QFile::encodeName(path);
            const QString directory = statusViewDirectoryOf(path);
            if (!client) {
                // Nothing can answer: the row stays unknown.
            } else if (client->fileStatus(bytes, nullptr)) {
                // The call without a result object found that the client can answer; the second
                // call fetches the answer. applyProviderStatus hands it to every row listed under
                // the path, this one included.
                pane->beginGroup(QStringLiteral("Probing VCS successful for ") + path, 0x4000);
                ProviderFileStatus answer;
                client->fileStatus(bytes, &answer);
                applyProviderStatus(path, answer);
                pane->endGroup(QString(), QString());
            } else if (m_failedStatusDirectories.contains(directory)) {
                // The query for this directory failed; the next purge asks again.
            } else if (control.statusThreadIdle()) {
                // The group stays open while the query runs, and backgroundQueryFinished closes
                // it. The pane's row generation is kept beside the pointer, so that the pointer is
                // not used once the pane's rows have changed.
                m_backgroundQueryGroup = pane->beginGroup(
                        QStringLiteral("Launching background VCS status query in ")
                                + vcsPath(directory),
                        0x24000);
                m_backgroundQueryGeneration = pane->rowGeneration();
                m_backgroundQueryPath = path;
                m_queryStopwatch.restart();
                // The group and the path are recorded before the start, so that they are in place
                // when the query ends. If the start fails, both are withdrawn. Either way the row
                // is queued again below.
                if (!control.startStatusQuery(bytes)) {
                    pane->endGroup(QStringLiteral("Failed"), QString());
                    m_backgroundQueryGroup = nullptr;
                    m_backgroundQueryPath.clear();
                }
                // The row is answered once the query has brought its directory.
                setRefreshFlags(item, ProjectItem::RefreshSourceControl);
            } else {
                pane->addNote(QStringLiteral("VCS thread is busy when refreshing ") + path);
                setRefreshFlags(item, ProjectItem::RefreshSourceControl);
            }
        }
    }
    // A new status may change which rows the filter shows. Starting a running timer again sets it
    // back to 100 ms, so a burst of refreshed rows leads to one filtering at its end and not to
    // one for each row.
    if (sourceControlFilterAction->isChecked())
        filterTimer.start(100);
}

// Takes the result of the status query that refreshItemSourceControl started: remembers a failure,
// closes the log group and wakes the queue, whose rows can now be answered from the client.
void ProjectWindow::backgroundQueryFinished()
{
    SourceControl &control = SourceControl::instance();
    BuildLog *pane = control.log();
    const bool ok = control.statusThread()->lastResult();
    // A failed query for "src/a.cpp" marks "src", and the other rows of that directory then start
    // no query of their own. Without the mark, each queued row would start the same failing query
    // again. A null path means the state was reset in the meantime, and nothing is marked.
    if (!ok && !m_backgroundQueryPath.isNull())
        m_failedStatusDirectories.insert(statusViewDirectoryOf(m_backgroundQueryPath));
    BuildLogItem *group = m_backgroundQueryGroup;
    // The group is touched just when the pane exists, a group was recorded and the generation
    // still matches; after the pane has been cleared the pointer may lead nowhere.
    if (pane && group && pane->rowGeneration() == m_backgroundQueryGeneration) {
        QString status;
        if (!ok) {
            SourceControlClient *client = control.currentClient();
            const QString error = client ? client->lastError() : QString();
            pane->addError(group, QStringLiteral("Status query failed: ") + error, 0);
            status = QStringLiteral("Failed");
        }
        // When the query's group is still the innermost open one, it is closed as the current
        // group. Otherwise other groups have been opened since, and it is closed by its pointer so
        // that they stay open.
        if (pane->groupItem() == group)
            pane->endGroup(status, QString());
        else
            pane->endGroup(group, status, QString());
    }
    m_backgroundQueryGroup = nullptr;
    m_backgroundQueryPath.clear();
    // The rows that waited for the query are answered now.
    refreshTimer.start(0);
}

// Gives one answer to every row that shows the file. With a file in two projects, refreshing the
// first row also settles the second, whose pending refresh is then withdrawn.
void ProjectWindow::applyProviderStatus(const QString &repositoryPath,
                                        const ProviderFileStatus &answer)
{
    // The list may change while rows are updated; work on a copy.
    const QList<ProjectItem *> rows = sourceControlIndex.value(repositoryPath);
    BuildLog *pane = sourceControlLog();
    ProjectItem *current = statusViewCurrentRow(listView);
    for (ProjectItem *row : rows) {
        // A row that cannot be controlled keeps its state, its flags and its place in the queues.
        if (row->sourceControlStatus.state == SourceControlStatus::NotControllable)
            continue;
        SourceControlStatus &status = row->sourceControlStatus;
        // The Known flag decides the state. Without it the row becomes NotControlled, and the
        // remaining fields keep their former values, so the state must be looked at before them.
        if (answer.flags & SourceControlStatus::Known) {
            status.flags = answer.flags;
            status.extra = answer.extra;
            status.baseRevision = answer.baseRevision;
            status.headRevision = answer.headRevision;
            status.detail = answer.detail;
            // Counts rows, not files: one known file shown in two projects adds two. The total
            // goes into the message of announceSourceControlUpToDate.
            ++updatedFileCount;
            status.state = SourceControlStatus::Controlled;
        } else {
            status.state = SourceControlStatus::NotControlled;
        }
        row->updateSourceControlStatus(status.state);
        row->refreshFlags &= ~ProjectItem::RefreshSourceControl;
        if (!row->refreshFlags)
            dropFromQueues(row);
        // The menu entries depend on the current row's status, so they are recomputed when that
        // row is among those updated.
        if (row == current)
            updateSourceControlActions();
        ProjectItem *project = enclosingProjectItem(row);
        pane->beginGroup(QStringLiteral("Updating status for ") + vcsPath(repositoryPath)
                                 + QStringLiteral(" in ")
                                 + (project ? project->text(0) : QString()),
                         0);
        pane->endGroup(QString(), QString());
        ++statusUpdateCount;
    }
}

// Starts over: drops the queues, the index and the client's cached status, sets each row to
// unknown and queues it. The order matters, since the rows can be queued anew just after the old
// queues have been emptied.
void ProjectWindow::refreshSourceControlStatus()
{
    SourceControl &control = SourceControl::instance();
    // The pointer leads into the pane that is cleared below, so it is dropped first.
    m_backgroundQueryGroup = nullptr;
    control.setStatusThreadIdle(true);
    BuildLog *pane = sourceControlLog();
    pane->clear();
    pane->beginGroup(QStringLiteral("Purging current source control status"), 0x4000);
    // The start time, the pending mark and the count belong together:
    // announceSourceControlUpToDate reads them when it reports the end of this refresh.
    purgeStartTime = BuildLogItem::currentTime();
    purgeAnnouncementPending = true;
    updatedFileCount = 0;

    // The three containers describe the same queued rows and are emptied together; a row left in
    // one of them could pass for queued without being in a queue.
    priorityQueue.clear();
    backgroundQueue.clear();
    m_queued.clear();
    resetSourceControlState();

    if (sourceControlConnected) {
        sourceControlFilterAction->setEnabled(true);
    } else {
        // Without a connection the filter has no statuses to work with, so it is switched off as
        // well as disabled.
        sourceControlFilterAction->setChecked(false);
        sourceControlFilterAction->setEnabled(false);
    }
    for (Q3ListViewItem *top = listView->firstChild(); top; top = top->nextSibling()) {
        statusViewForEachRow(top, [this](ProjectItem *row) {
            row->updateSourceControlStatus(SourceControlStatus::Unknown);
            setRefreshFlags(row, ProjectItem::RefreshSourceControl);
        });
    }
    pane->endGroup(QString(), QString());
    if (SourceControlClient *client = control.currentClient()) {
        VCSLock lock;
        client->purgeStatus();
    }
    refresh(false);
    // An empty tree has nothing to wait for.
    refreshTimer.start(0);
}

// A lighter refresh than refreshSourceControlStatus: the log, the index and the queues stay, and
// the rows keep the status they show until their turn comes.
void ProjectWindow::recheckSourceControlStatus()
{
    if (!sourceControlConnected)
        return;
    SourceControl &control = SourceControl::instance();
    // When the thread is busy or the lock is held, this recheck is skipped, not put off; the
    // caller has to ask again.
    if (!control.statusThreadIdle() || control.statusThread()->isRunning() || control.lockHeld())
        return;
    if (SourceControlClient *client = control.currentClient()) {
        VCSLock lock;
        client->purgeStatus();
    }
    m_failedStatusDirectories.clear();
    for (Q3ListViewItem *top = listView->firstChild(); top; top = top->nextSibling()) {
        statusViewForEachRow(top, [this](ProjectItem *row) {
            // Rows that already had an answer are asked about again. Rows in other states are not
            // queued by this method.
            const int state = row->sourceControlStatus.state;
            if (state == SourceControlStatus::Controlled
                || state == SourceControlStatus::NotControlled)
                setRefreshFlags(row, ProjectItem::RefreshSourceControl);
        });
    }
    refreshTimer.start(0);
}

void ProjectWindow::announceSourceControlUpToDate()
{
    // The mark is cleared first, so one purge is announced once.
    purgeAnnouncementPending = false;
    BuildLog *pane = sourceControlLog();
    BuildLogItem *row
            = pane->addSuccess(QStringLiteral("Source control information is now up to date"),
                               0x1026000,
                               purgeStartTime,
                               updatedFileCount);
    // The log may return no row for the message; then there is nothing to complete.
    if (row) {
        row->markCompleted();
        row->updateTimes();
        row->setStatusText(QStringLiteral("Completed"));
    }
}

// Flags the rows that show the given file; the question itself is put later, when
// refreshItemSourceControl reaches them. Rows that are not under control are passed over.
void ProjectWindow::refreshSourceControlStatus(const QString &filePath)
{
    const Path file(filePath);
    const QString configuration = activeConfiguration();
    // The rows of one file share its repository path; a path spelled in another letter case
    // than the rows' is looked for among all rows.
    QString relative;
    QList<ProjectItem *> rows;
    if (sourceControlRelativePath(
                QFile::decodeName(sourceControlRoot), QDir::cleanPath(filePath), relative))
        rows = sourceControlIndex.value(relative);
    // No row is listed under the path as spelled, or the path has no relative form. All indexed
    // rows become candidates, and matchesPath below picks the right ones, which is slower but
    // gives the same kind of result.
    if (rows.isEmpty()) {
        for (const QList<ProjectItem *> &listed : qAsConst(sourceControlIndex))
            rows += listed;
    }
    for (ProjectItem *row : qAsConst(rows)) {
        if (row->sourceControlStatus.state == SourceControlStatus::Controlled && row->element()
            && row->element()->matchesPath(file, configuration))
            setRefreshFlags(row, ProjectItem::RefreshSourceControl);
    }
}

// Finds the saved file's row, first among the recent items and then through the solution's
// elements, tells the client of the save and has the status asked again.
void ProjectWindow::fileSaved(const Path &file)
{
    if (!sourceControlConnected)
        return;
    const QString configuration = activeConfiguration();
    ProjectItem *row = nullptr;
    for (ProjectItem *recent : qAsConst(recentItems)) {
        Path shown = recent->path;
        if (recent->element()
            && (recent->kind() == ProjectItem::SolutionRow
                || recent->kind() == ProjectItem::FileRow)) {
            // For solution and file rows the path can depend on the active configuration, so it is
            // resolved before the comparison; other rows are compared by the path they hold.
            recent->element()->resolvePath(configuration);
            shown = recent->element()->resolvedPath();
        }
        // An empty path is never taken for a match.
        if (!shown.isEmpty() && shown == file) {
            row = recent;
            break;
        }
    }
    if (!row) {
        ProjectSystem *system = ProjectSystem::instance();
        ProjectElement *solution = system ? system->solution() : nullptr;
        if (ProjectElement *element
            = solution ? system->findElementByPath(solution, configuration, file) : nullptr)
            row = itemOf(element);
    }
    if (!row) {
        refresh(false);
        return;
    }
    if (row->sourceControlStatus.state == SourceControlStatus::Controlled) {
        SourceControl &control = SourceControl::instance();
        const QString &path = row->sourceControlStatus.repositoryPath;
        // Both tests are made before the lock is taken. Earlier saves are reported first, then
        // this one, so the client hears of them in the order they happened.
        if (control.statusThreadIdle() && !control.statusThread()->isRunning()) {
            VCSLock lock;
            reportSavedFiles();
            SourceControlClient *client = control.currentClient();
            if (client && !client->fileSaved(QFile::encodeName(path)))
                showLastSourceControlError();
        } else if (!m_savedWhileBusy.contains(path)) {
            // The lock would wait for the running query: the client hears of the save before
            // the next status question, which cannot come before the query ends.
            m_savedWhileBusy.append(path);
        }
        // Done for all rows of the file, not just the one found, and after the save has been
        // reported or put aside.
        refreshSourceControlStatus(row->filePath().filePath());
    }
    refresh(false);
}

// Reads the solution's source-control directory, selects the first provider that claims it,
// connects and starts a full refresh. It returns early when already connected, so a change of
// folder needs a disconnect first.
void ProjectWindow::discoverSourceControl()
{
    // However discovery ends, the pending changes pane says what came of it.
    struct StateUpdate
    {
        // The destructor runs on every return below, and after the inner block has released its
        // lock.
        ProjectWindow *window;
        ~StateUpdate() { window->updatePendingChangesState(); }
    } stateUpdate{this};
    if (sourceControlConnected)
        return;
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    if (!solution)
        return;
    const QString common = QStringLiteral("Common");
    QString directory;
    // With a property class the value comes expanded from it; without one the raw property is read
    // and its macros are replaced here. Both use the "Common" configuration.
    if (const PropertyClass *directoryClass
        = system->findPropertyClass(QStringLiteral("source_control_directory"))) {
        directory = system->expandedPropertyValue(solution, directoryClass, common);
    } else {
        directory = system->replaceMacros(
                solution, solution->property(QStringLiteral("source_control_directory")), common);
    }
    // Without a directory no provider is asked and the explorer stays disconnected, its rows
    // "Not Controllable". A relative directory lies below the solution's folder.
    if (!directory.isEmpty() && QDir::isRelativePath(directory))
        directory = QDir(system->solutionDirectory()).filePath(directory);

    SourceControl &control = SourceControl::instance();
    ExplorerMainWindow &mainWindow = Service<ExplorerMainWindow>::get();
    {
        // The lock covers selection, login and connection. The block ends before
        // refreshSourceControlStatus, which takes the lock itself.
        VCSLock lock;
        SourceControlRegistry &registry = control.registry();
        const QByteArray folder = QFile::encodeName(directory);
        QList<QByteArray> information;
        int claimed = -1;
        // The first provider to claim the folder wins, so the order of registration matters. The
        // list is cleared for each one, so that nothing from a provider that declined is passed
        // on.
        for (int index = 0; index < int(registry.providers().size()); ++index) {
            information.clear();
            if (!directory.isEmpty()
                && registry.providers()[size_t(index)].client->claimsDirectory(folder,
                                                                               information)) {
                claimed = index;
                break;
            }
        }
        // Called even when none claimed the folder: the index is then -1, and a provider selected
        // earlier does not stay current.
        registry.select(claimed);
        const SourceControlProvider *provider = registry.current();
        mainWindow.setActionTextArgument(StatusViewConfigureEntry,
                                         provider ? provider->name : QString());
        SourceControlClient *client = registry.currentClient();
        if (!client) {
            updateSourceControlActions();
            return;
        }
        // A login that was loaded is kept for later connections. If none could be loaded, the
        // connection is tried with an empty user and password, and the next discovery tries to
        // load it again.
        if (!loginKnown) {
            SourceControlLogin login;
            loginKnown = client->loadLogin(login);
            loginUser = loginKnown ? login.user : QByteArray();
            loginPassword = loginKnown ? login.password : QByteArray();
        }
        QList<QByteArray> connected;
        // When the connection fails the provider stays selected, so the configure entry remains
        // enabled while the entries that need a connection do not.
        if (!client->connect(SourceControlLogin{loginUser, loginPassword}, connected)) {
            updateSourceControlActions();
            return;
        }
        // Asked once here: the enabling table must not wait for the status thread.
        m_clientLocks = client->supportsLocking();
        // The client returns root, repository location and module path in this order; value()
        // yields an empty string for one it left out.
        sourceControlRoot = connected.value(0);
        repositoryLocation = connected.value(1);
        modulePath = connected.value(2);
        sourceControlConnected = true;
    }
    refreshSourceControlStatus();
}

// True for an open solution without a connection; with no solution open it is false, so it is not
// simply the reverse of being connected.
bool ProjectWindow::sourceControlOff() const
{
    const ProjectSystem *system = ProjectSystem::instance();
    return system && system->solution() && !sourceControlConnected;
}

// Climbs from the solution's folder until a folder holds a ".git" entry: a solution in
// "/work/app/build" with "/work/app/.git" gives "/work/app". At the file system's root cdUp fails
// and the result is empty.
QString ProjectWindow::sourceControlWorkTree() const
{
    const ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return QString();
    QDir folder(system->solutionDirectory());
    // A ".git" file stands for a linked work tree or a submodule, a folder for a main one.
    for (;;) {
        if (QFileInfo::exists(folder.filePath(QStringLiteral(".git"))))
            return folder.absolutePath();
        if (!folder.cdUp())
            return QString();
    }
}

// Writes the folder into the solution and connects again. The property must be set before
// discovery, which reads it from there, and it stays set even when the result is false.
bool ProjectWindow::setSourceControlFolder(const QString &folder)
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    if (!solution || folder.isEmpty())
        return false;
    // Kept relative, so that the solution and its repository can move together.
    QString named = QDir(system->solutionDirectory()).relativeFilePath(folder);
    // The solution's own folder may come out as an empty name, which discovery would read as no
    // folder at all; "." names it instead.
    if (named.isEmpty())
        named = QStringLiteral(".");
    solution->setProperty(QStringLiteral("source_control_directory"), named);
    // Discovery does nothing while connected, so the old connection has to end first.
    if (sourceControlConnected)
        disconnectSourceControl();
    discoverSourceControl();
    refresh(false);
    return sourceControlConnected;
}

// Offers the surrounding git work tree if there is one, and otherwise, or when the user declines
// it, lets the user pick a folder.
void ProjectWindow::chooseSourceControlFolder()
{
    const ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return;
    QWidget *parent = Service<MainWindowInterface>::get().window();
    QString folder = sourceControlWorkTree();
    if (!folder.isEmpty()) {
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Question,
                parent,
                QString(),
                QStringLiteral("Set Source Control Folder"),
                MessageText::compose(QStringLiteral("The solution lies in the git work tree "
                                                    "%1. Use it for source control?"),
                                     {QDir::toNativeSeparators(folder)}),
                AmbrelDialog::Yes | AmbrelDialog::Default,
                AmbrelDialog::No,
                AmbrelDialog::Cancel | AmbrelDialog::Escape);
        // No: the user names another folder; anything else leaves the solution as it is.
        if (answer == AmbrelDialog::No)
            folder.clear();
        else if (answer != AmbrelDialog::Yes)
            return;
    }
    // The folder is empty here either because no work tree was found or because the user answered
    // No. Closing the folder dialog leaves the solution unchanged.
    if (folder.isEmpty()) {
        folder = QFileDialog::getExistingDirectory(parent,
                                                   QStringLiteral("Source Control Folder"),
                                                   system->solutionDirectory(),
                                                   QFileDialog::ShowDirsOnly);
        if (folder.isEmpty())
            return;
    }
    if (!setSourceControlFolder(folder)) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                parent,
                QString(),
                QStringLiteral("Source control is off for this solution"),
                MessageText::compose(QStringLiteral("No source-control provider claims %1."),
                                     {QDir::toNativeSeparators(folder)}),
                AmbrelDialog::Ok | AmbrelDialog::Default);
    }
}

// Chooses the text shown when the pane has no changes: no solution, connected, or off. Just the
// last case offers the button for setting a folder.
void ProjectWindow::updatePendingChangesState()
{
    if (!pendingChangesWindow)
        return;
    const ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution()) {
        pendingChangesWindow->setEmptyState(QStringLiteral("No solution is open"));
        return;
    }
    if (sourceControlConnected) {
        pendingChangesWindow->setEmptyState(QStringLiteral("No pending changes"));
        return;
    }
    const QString workTree = sourceControlWorkTree();
    const QString hint = workTree.isEmpty()
                                 ? QStringLiteral("The solution names no source-control folder.")
                                 : QStringLiteral("The solution lies in the git work tree %1.")
                                           .arg(QDir::toNativeSeparators(workTree));
    pendingChangesWindow->setEmptyState(QStringLiteral("Source control is off for this solution"),
                                        hint,
                                        QStringLiteral("Set Source Control Folder..."));
}

// Decides from the row's stored status alone whether an operation applies, except that adding also
// looks for the file on disk. No client is called, so this neither waits for the status thread nor
// needs the lock.
bool ProjectWindow::isVcsActionEnabled(int operation, ProjectItem *row)
{
    if (!sourceControlConnected || !row)
        return false;
    const SourceControlStatus &status = row->sourceControlStatus;
    // The recursive and immediate bits say how an operation runs, not which it is; without them a
    // recursive commit is judged like a plain one.
    const int code = operation & ~(SourceControlRecursive | SourceControlImmediate);
    switch (status.state) {
    case SourceControlStatus::NotControlled:
        return code == SourceControlAdd && QFileInfo::exists(row->filePath().filePath());
    case SourceControlStatus::Controlled:
        break;
    // An unknown or uncontrollable row allows nothing until an answer arrives.
    default:
        return false;
    }
    const int flags = status.flags;
    const bool conflict = flags & SourceControlStatus::Conflict;
    const bool modified = flags & SourceControlStatus::Modified;
    const bool removed = flags & SourceControlStatus::Removed;
    const bool added = flags & SourceControlStatus::Added;
    const bool locked = flags & SourceControlStatus::Locked;
    switch (code) {
    case SourceControlCommit:
        // A file that is both modified and in conflict cannot be committed, yet it can be reverted
        // or marked resolved.
        return !conflict && (modified || removed || added);
    case SourceControlUpdate:
        return flags & SourceControlStatus::UpdateAvailable;
    case SourceControlRevert:
        return modified || conflict || removed || added;
    case SourceControlLock:
        // Uses the answer stored when the connection was made. With a client that does not lock,
        // both locking and unlocking stay off.
        return m_clientLocks && !locked;
    case SourceControlUnlock:
        return m_clientLocks && locked;
    case SourceControlAdd:
        return false;
    case SourceControlRemove:
        return !modified;
    case SourceControlResolved:
        return conflict;
    case SourceControlGet:
        return true;
    default:
        return false;
    }
}

// Adds the subtree's files to the map, one row per repository path, so a file shown in two
// projects is handled once. The first row met is kept, and the map may already hold rows from an
// earlier call.
void ProjectWindow::collectByRepositoryPath(Q3ListViewItem *first,
                                            QMap<QString, ProjectItem *> &map)
{
    if (!first)
        return;
    statusViewForEachRow(first, [&map](ProjectItem *row) {
        if (!row->takesSourceControlStatus()
            || row->sourceControlStatus.state == SourceControlStatus::NotControllable)
            return;
        const QString &path = row->sourceControlStatus.repositoryPath;
        if (!map.contains(path))
            map.insert(path, row);
    });
}

// Sets all entries from the current row. It disables everything first and then enables what
// applies, so an early return leaves no entry enabled from the row before.
void ProjectWindow::updateSourceControlActions()
{
    ExplorerMainWindow &mainWindow = Service<ExplorerMainWindow>::get();
    // The range also runs over the numbers between the four sets, such as 430 to 436.
    for (int entry = StatusViewRowEntries; entry <= StatusViewLastEntry; ++entry) {
        mainWindow.setActionEnabled(entry, false);
        mainWindow.registerActionArgument(entry, QString());
    }
    ProjectItem *row = statusViewCurrentRow(listView);
    const auto emptySubtreeArguments = [&mainWindow]() {
        for (int n = 0; n < statusViewOperationCount; ++n) {
            mainWindow.setActionTextArgument(StatusViewSubtreeEntries + n, QString());
            mainWindow.setActionTextArgument(StatusViewSubtreeEntriesAgain + n, QString());
        }
    };
    if (!row || !sourceControlConnected)
        emptySubtreeArguments();

    mainWindow.setActionEnabled(StatusViewConfigureEntry,
                                SourceControl::instance().currentClient() != nullptr);
    mainWindow.setActionEnabled(StatusViewEntry420, sourceControlConnected);
    mainWindow.setActionEnabled(StatusViewEntry416, sourceControlConnected);
    mainWindow.setActionEnabled(StatusViewEntry413, sourceControlConnected && row);
    mainWindow.setActionEnabled(StatusViewEntry414, sourceControlConnected && row);
    mainWindow.setActionEnabled(StatusViewExplorerEntry, false);
    mainWindow.setActionEnabled(StatusViewCompareEntry, false);
    mainWindow.setActionEnabled(StatusViewMergeEntry, false);
    if (!row || !sourceControlConnected)
        return;

    for (int n = 0; n < statusViewOperationCount; ++n) {
        // n is passed as a plain operation code, without the recursive or immediate bits.
        const bool enabled = isVcsActionEnabled(n, row);
        mainWindow.setActionEnabled(StatusViewRowEntries + n, enabled);
        mainWindow.setActionEnabled(StatusViewRowEntriesAgain + n, enabled);
    }
    // The counts of the former row must go before the new ones are written, because operations
    // that apply to no file are skipped below and would keep their old text.
    emptySubtreeArguments();
    const SourceControlStatus &status = row->sourceControlStatus;
    if (status.flags & SourceControlStatus::Modified) {
        mainWindow.setActionEnabled(StatusViewCompareEntry, true);
        mainWindow.setActionEnabled(StatusViewMergeEntry, vcsMergeToolConfigured());
    }
    if (status.state == SourceControlStatus::Controlled)
        mainWindow.setActionEnabled(StatusViewExplorerEntry, true);

    QMap<QString, ProjectItem *> byPath;
    collectByRepositoryPath(row, byPath);
    QList<Q3ListViewItem *> rows;
    for (ProjectItem *listed : qAsConst(byPath))
        rows.append(listed);
    ProjectWindowSourceControl explorer(this);
    // The array is filled by countSourceControlActions; the loop reads its first nine places, so
    // SourceControlActionSlots must not be less than nine.
    int counts[SourceControlActionSlots];
    countSourceControlActions(&explorer, rows, counts);
    for (int n = 0; n < statusViewOperationCount; ++n) {
        if (counts[n] <= 0)
            continue;
        // For n = 2 and a count of 3, entries 439 and 471 are enabled and both show "(3 files)".
        for (int entry : {StatusViewSubtreeEntries + n, StatusViewSubtreeEntriesAgain + n}) {
            mainWindow.setActionEnabled(entry, true);
            mainWindow.setActionTextArgument(entry, statusViewFileCount(counts[n]));
        }
    }
}

// Gathers any number of requests into one update, run when control returns to the event loop. The
// timer is bound to this window, so nothing runs if the window is gone by then.
void ProjectWindow::scheduleSourceControlActions()
{
    if (m_sourceControlActionsPending)
        return;
    m_sourceControlActionsPending = true;
    QTimer::singleShot(0, this, [this]() {
        // Cleared before the update, so that a request made during it schedules another one and is
        // not lost.
        m_sourceControlActionsPending = false;
        updateSourceControlActions();
    });
}

// Runs one operation on the given rows. A recursive one first replaces them with the files of
// their subtrees.
void ProjectWindow::vcsRunOperation(int operation, const QList<Q3ListViewItem *> &rows)
{
    EnvironmentPropertyValue *immediate = immediateOperationProperty(operation);
    QList<Q3ListViewItem *> targets = rows;
    if (operation & SourceControlRecursive) {
        // One map serves all given rows: if a folder and a file inside it are both selected, the
        // file is still handled once. The targets come out sorted by path.
        QMap<QString, ProjectItem *> byPath;
        for (Q3ListViewItem *row : rows)
            collectByRepositoryPath(row, byPath);
        targets.clear();
        for (ProjectItem *row : qAsConst(byPath))
            targets.append(row);
    }
    // The subtrees may hold nothing that takes a status; then no operation is started and nothing
    // is refreshed.
    if (targets.isEmpty())
        return;
    ProjectWindowSourceControl explorer(this);
    executeSourceControlOperation(&explorer, operation, targets, immediate);
    refresh(false);
}
