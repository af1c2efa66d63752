/*
 * Keeps a tree of rows in step with the elements of the project system and works out the slower
 * details of each row later, in short passes. buildRows pairs an element with its row, and itemOf
 * leads back from element to row. Signals from the project system end in setRefreshFlags, which
 * queues the row; a zero-delay timer then runs refreshNext, which serves the priority queue before
 * the background queue. Rows are held by plain pointer in the queues, the recent list and the
 * active project, so a row has to leave those before it is deleted. A generation counter shared by
 * the whole process tells when cached state drawn from the projects is out of date.
 */
#include "explorer/projectwindow.h"

#include "compat/q3header.h"
#include "editcore/punctuationprovider.h"
#include "explorer/explorermainwindow.h"
#include "explorer/exploreroptions.h"
#include "explorer/explorerservices.h"
#include "explorer/projectlistview.h"
#include "foundation/path.h"
#include "foundation/projectloadprogressinterface.h"
#include "foundation/service.h"
#include "output/sourcecontrol/pendingchangeswindow.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "projects/elementwalk.h"
#include "projects/projectelement.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectqueries.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Returns the pointer by reference, so the constructor and the destructor can assign through the
// call. The static lives inside the function and so is ready whenever it is first asked for.
ProjectWindow *&explorerInstance()
{
    static ProjectWindow *window = nullptr;
    return window;
}

// The main action table's entries that the explorer keeps up to date.
enum ActionEntry {
    RenameEntry = 182,
    NewFolderEntry = 189,
    CompileEntry = 205,
    ActiveProjectEntry = 351,
    BuildActiveProjectEntry = 357
};

// The longest a pass over one queue runs before the event loop gets its turn.
constexpr qint64 passBudgetMs = 500;

// Walks the raw XML siblings and skips nodes that are not project elements, such as text between
// tags. Null means that no element follows.
ProjectElement *nextElementSibling(ProjectElement *element)
{
    for (XMLNode *node = element->nextSibling(); node; node = node->nextSibling()) {
        if (auto *next = dynamic_cast<ProjectElement *>(node))
            return next;
    }
    return nullptr;
}

ProjectElement *firstElementChild(ProjectElement *element)
{
    for (XMLNode *node = element->firstChild(); node; node = node->nextSibling()) {
        if (auto *child = dynamic_cast<ProjectElement *>(node))
            return child;
    }
    return nullptr;
}

// The cast is not checked at run time: it relies on the rows of this list view all being
// ProjectItem objects. A null item stays null.
ProjectItem *childItem(Q3ListViewItem *item)
{
    return static_cast<ProjectItem *>(item);
}

// Used as the "insert after" argument, so that a new row lands at the end. It walks all the
// children on each call, and returns null for a childless row, which makes the new row the first
// one.
Q3ListViewItem *lastChildOf(Q3ListViewItem *item)
{
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        last = child;
    return last;
}

// Every row of the subtree, the row first.
template<typename Visit>
void forEachRow(ProjectItem *item, const Visit &visit)
{
    // The visitor runs before the children are read, and the next sibling is read after the child
    // was visited. A visitor therefore must not delete rows; callers that delete collect the rows
    // in a list first.
    visit(item);
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        forEachRow(childItem(child), visit);
}

} // namespace

ProjectWindow::ProjectWindow(QWidget *parent)
    : AmbrelDockWindow(parent)
{
    // The first window made becomes the shared instance. A later window leaves the slot alone, and
    // so also leaves the dynamic folder store alone in followProjectSystem.
    if (!explorerInstance())
        explorerInstance() = this;
    setObjectName(QStringLiteral("ProjectWindow"));
    setWindowTitle(QStringLiteral("Project Explorer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    filterBar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(filterBar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    filterBox = new QLineEdit(filterBar);
    filterBox->setPlaceholderText(QStringLiteral("Filter"));
    barLayout->addWidget(filterBox);
    filterBar->hide();
    layout->addWidget(filterBar);
    listView = new ProjectListView(this, this);
    layout->addWidget(listView);

    nameFilterAction = new QAction(QStringLiteral("Filter By Name"), this);
    nameFilterAction->setCheckable(true);
    sourceControlFilterAction = new QAction(QStringLiteral("Show Changed Files Only"), this);
    sourceControlFilterAction->setCheckable(true);
    solutionEditAction = new QAction(QStringLiteral("Edit Solution"), this);
    solutionEditAction->setEnabled(false);
    newFolderAction = new QAction(QStringLiteral("New Folder"), this);
    newFolderAction->setEnabled(false);

    // Single shot with no delay: one pass runs when the event loop is next free, and another
    // follows only if something starts the timer again. This lets long work alternate with
    // painting and input.
    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(0);
    connect(&refreshTimer, &QTimer::timeout, this, &ProjectWindow::refreshNext);
    // Starting the timer again before the 100 ms are over begins the wait anew, so a burst of
    // starts ends in one run of processFiltering.
    filterTimer.setSingleShot(true);
    filterTimer.setInterval(100);
    connect(&filterTimer, &QTimer::timeout, this, &ProjectWindow::processFiltering);
    connect(filterBox, &QLineEdit::textChanged, this, &ProjectWindow::filterTextChanged);
    connect(nameFilterAction, &QAction::toggled, this, &ProjectWindow::nameFilterToggled);
    connect(sourceControlFilterAction,
            &QAction::toggled,
            this,
            &ProjectWindow::sourceControlFilterToggled);
    connect(listView,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::doubleClicked),
            this,
            &ProjectWindow::doubleClicked);
    connect(listView,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::returnPressed),
            this,
            &ProjectWindow::returnPressed);
    connect(listView,
            QOverload<Q3ListViewItem *, int>::of(&Q3ListView::itemRenamed),
            this,
            &ProjectWindow::itemRenamed);
    // The actions depend on the current row, so they are worked out again whenever it changes,
    // also when it becomes null.
    connect(listView, &Q3ListView::currentChanged, this, [this](Q3ListViewItem *) {
        refresh(true);
    });
    listView->setEmptyText(QStringLiteral("No project"), 0xF21, -1.0f);
    // The options have to be loaded before applyColumnOptions below reads them.
    ExplorerOptions::reload();
    if (environmentSettings) {
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &ProjectWindow::settingChanged);
    }
    applyColumnOptions();
    followProjectSystem();
}

// Takes the window apart in a fixed order: first the timer, so no further pass starts, then the
// row lists, then the rows themselves.
ProjectWindow::~ProjectWindow()
{
    refreshTimer.stop();
    // The rows go before the queues and lists they are taken out of.
    priorityQueue.clear();
    backgroundQueue.clear();
    recentItems.clear();
    activeProjectItem = nullptr;
    dropEditHistory();
    // The list view is a child of this window, so QWidget would delete it too, but only after the
    // members of this class are gone. Deleting it here keeps the members alive while the rows are
    // destroyed.
    delete listView;
    listView = nullptr;
    // The store set in followProjectSystem captures this window, so it has to be taken back before
    // the window goes. Another window that never held the slot must not clear it.
    if (explorerInstance() == this) {
        explorerInstance() = nullptr;
        DynamicFolderPropertyValue::setStore(nullptr);
    }
}

ProjectWindow *ProjectWindow::instance()
{
    return explorerInstance();
}

namespace {

// State shared by all windows of the process. The generation counts up whenever something shown
// may have changed; a reader keeps the number it worked with and compares it later.
struct PictureState
{
    int generation = 0;
    QString lastConfiguration;
    // The project system's own choice, worked out once per generation.
    QString fallbackConfiguration;
    // Starts at -1, which differs from the first generation, 0, so the first lookup really asks
    // the project system.
    int fallbackGeneration = -1;
};

PictureState &pictureState()
{
    static PictureState state;
    return state;
}

} // namespace

int ProjectWindow::pictureGeneration()
{
    return pictureState().generation;
}

// Nothing is recomputed here. Raising the number is enough, because holders of an older number see
// the difference the next time they look.
void ProjectWindow::invalidatePictures()
{
    ++pictureState().generation;
}

// The main window's choice comes first, and the project system's own choice is used if that is
// empty. This is more than a getter: if the name differs from the one returned last time, the
// generation goes up, so a switch of configuration outdates cached pictures without a separate
// call.
QString ProjectWindow::activeConfiguration()
{
    PictureState &state = pictureState();
    QString configuration;
    if (const MainWindowInterface *window = Service<MainWindowInterface>::registered())
        configuration = window->buildConfiguration();
    if (configuration.isEmpty()) {
        // Asks the project system at most once per generation. With generation 4 and a fallback
        // noted at 3 it asks and notes 4; a second call at 4 uses the stored name.
        if (state.fallbackGeneration != state.generation) {
            state.fallbackConfiguration = ProjectServices::activeConfiguration();
            state.fallbackGeneration = state.generation;
        }
        configuration = state.fallbackConfiguration;
    }
    if (configuration != state.lastConfiguration) {
        state.lastConfiguration = configuration;
        ++state.generation;
        state.fallbackGeneration = state.generation;
    }
    return configuration;
}

// Callers have to expect null, for a null element as well as for an element without a row:
// buildRows makes none for configurations and hidden elements.
ProjectItem *ProjectWindow::itemOf(ProjectElement *element)
{
    return element ? static_cast<ProjectItem *>(element->explorerItem()) : nullptr;
}

// Without a project system nothing is connected and no store is set, and the window just stays
// without a solution.
void ProjectWindow::followProjectSystem()
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system)
        return;
    connect(system, &ProjectSystem::projectChanged, this, &ProjectWindow::projectChanged);
    connect(system, &ProjectSystem::propertyChanged, this, &ProjectWindow::propertyChanged);
    connect(system,
            &ProjectSystem::configurationsChanged,
            this,
            &ProjectWindow::configurationsChanged);
    connect(system, &ProjectSystem::solutionLoaded, this, &ProjectWindow::showSolution);
    // A folder setting edited in a property list: the folder's rows go before its elements.
    if (explorerInstance() == this) {
        // A folder with a row goes through the window's setDynamicFolder. A folder without one has
        // no rows to lose, so the project system is told directly and just the actions are
        // refreshed. The lambda holds this window, which is why the destructor resets the store.
        DynamicFolderPropertyValue::setStore([this](ProjectElement *folder,
                                                    const QString &source,
                                                    const QString &filter,
                                                    bool recurse,
                                                    const QString &exclude) {
            if (ProjectItem *row = itemOf(folder)) {
                setDynamicFolder(row, source, filter, recurse, exclude);
            } else if (ProjectSystem *projects = ProjectSystem::instance()) {
                projects->setDynamicFolder(folder, source, filter, recurse, exclude);
                refresh(false);
            }
        });
    }
}

// Rebuilds the whole tree from the current solution. The steps depend on each other: old rows go
// first, the new ones are made with sorting suspended, and the active project is chosen last since
// it is looked up through the rows.
void ProjectWindow::showSolution()
{
    // The solution opener makes the rows itself, with its progress and its error handling.
    if (m_openingSolution)
        return;
    // Runs before the test for a solution, so that a closed solution leaves an empty tree instead
    // of rows for elements that are gone.
    dropRows();
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return;
    listView->suspendSorting();
    int count = 0;
    // No progress object is passed, so buildRows announces nothing and leaves the count at 0.
    ProjectItem *solution = buildRows(nullptr,
                                      system->solution(),
                                      nullptr,
                                      ProjectSystem::countProjects(system->solution()),
                                      count);
    if (solution)
        solution->setOpen(true);
    openProjectRows();
    listView->resumeSorting();
    setActiveProject(Service<MainWindowInterface>::get().activeProjectName());
    // The CMake lists section and the device-tree files of the solution.
    readCMakeLists();
    // A relative name counts from the solution's directory: "boards/a.dts" in a solution at
    // /work/demo becomes /work/demo/boards/a.dts. Absolute names stay as they are, and an empty
    // name stays empty instead of turning into the directory itself.
    auto solutionFile = [system](const char *property) {
        const QString name = system->solution()->property(QLatin1String(property));
        return name.isEmpty() || QDir::isAbsolutePath(name)
                       ? name
                       : QDir(system->solutionDirectory()).filePath(name);
    };
    dtsCompiledFileName = solutionFile("dts_compiled_file_name");
    dtsOverlayFileName = solutionFile("dts_overlay_file_name");
    refresh(true);
}

// Empties the tree when the elements behind it may already be gone. The rows are cut off from
// their elements first, then taken out of the lists that point to them, and deleted last.
void ProjectWindow::dropRows()
{
    invalidatePictures();
    // Whatever was shown belongs to a solution the project system has let go of: the rows
    // must not reach back into its elements.
    for (Q3ListViewItem *top = listView->firstChild(); top; top = top->nextSibling())
        forEachRow(childItem(top), [](ProjectItem *row) { row->forgetElement(); });
    // The two queues and the map describe the same rows and have to be emptied together. A row
    // left in the map would count as queued and would not be appended again.
    priorityQueue.clear();
    backgroundQueue.clear();
    m_queued.clear();
    recentItems.clear();
    activeProjectItem = nullptr;
    // The records name rows of the tree that goes now.
    dropEditHistory();
    listView->clear();
}

// Makes rows for an element and its following siblings, and calls itself for the children. The
// count is passed by reference through all levels, so progress runs over the whole solution and
// does not restart in nested ones. Returns the last row made on this level, or null if there was
// none.
ProjectItem *ProjectWindow::buildRows(ProjectItem *parent,
                                      ProjectElement *first,
                                      ProjectLoadProgressInterface *progress,
                                      int total,
                                      int &count)
{
    ProjectItem *last = nullptr;
    ProjectSystem *system = ProjectSystem::instance();
    for (ProjectElement *element = first; element; element = nextElementSibling(element)) {
        // Skipping an element skips everything below it too, since its children are reached only
        // through the recursive call further down.
        if (element->isConfiguration() || ProjectSystem::isHidden(element))
            continue;
        const bool announced = progress && (element->isProject() || element->isSolution());
        if (announced) {
            const QString what = element->isProject() ? QStringLiteral("Preparing project ")
                                                      : QStringLiteral("Preparing solution ");
            progress->beginGroup(
                    what
                            + PunctuationProvider::instance().quoted(
                                    system ? system->elementName(element) : element->displayName()),
                    0);
        }
        // The previous row is passed as the one to insert after, which keeps document order. For
        // the first element it is null, and the row goes to the front.
        ProjectItem *item = parent ? new ProjectItem(parent, last, element)
                                   : new ProjectItem(listView, last, element);
        const ProjectItem::Kind kind = ProjectItem::Kind(item->kind());
        // Solutions are left out: they accept drops but cannot be dragged themselves.
        item->setDragEnabled(kind == ProjectItem::ProjectRow || kind == ProjectItem::FolderRow
                             || kind == ProjectItem::FileRow);
        // Relies on the order of the kinds: those up to FileRow accept drops. A new kind placed
        // before FileRow would be included here and in the similar tests in refresh.
        item->setDropEnabled(kind <= ProjectItem::FileRow);
        // The project counts as soon as its row exists, before its children are made. With three
        // projects the reports are 1, 2 and 3 of 3.
        if (progress && element->isProject())
            progress->setProgress(++count, total);
        element->setExplorerItem(item);
        if (ProjectElement *child = firstElementChild(element))
            buildRows(item, child, progress, total, count);
        // Pairs with beginGroup above and comes after the recursion, so the groups of nested
        // projects close inside this one.
        if (announced)
            progress->endGroup();
        last = item;
    }
    return last;
}

// Adds rows for what a dynamic folder holds, after any rows already there. It removes nothing, so
// a caller that fills a folder again has to delete the old rows first. Elements that are neither
// folders nor files are passed over.
void ProjectWindow::buildFolderContentRows(ProjectItem *folder)
{
    if (!folder || !folder->element())
        return;
    Q3ListViewItem *last = lastChildOf(folder);
    for (ProjectElement *element : folder->element()->children()) {
        if (!element->isFolder() && !element->isFile())
            continue;
        auto *item = new ProjectItem(folder, last, element);
        // Column 0 holds the name, which cannot be edited in rows made for a dynamic folder's
        // contents.
        item->setRenameEnabled(0, false);
        item->setDragEnabled(true);
        item->setDropEnabled(true);
        element->setExplorerItem(item);
        if (element->isFolder())
            buildFolderContentRows(item);
        last = item;
    }
}

// Fills a dynamic folder again and replaces the rows below it. The order matters: the old rows
// leave the recent list and the queues, lose their elements and are deleted, and only then may the
// project system replace the elements.
void ProjectWindow::reloadDynamicFolderRows(ProjectItem *folder,
                                            const QString &sourceDirectory,
                                            const QString &filter,
                                            bool recurse,
                                            const QString &exclude)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !folder || !folder->element())
        return;
    // The old rows' elements go when the project system fills the folder again: take the rows
    // out of every list first, and let no row reach its element afterwards.
    listView->suspendSorting();
    forgetSubtree(folder);
    // Takes the first child again on each turn, because deleting a row unlinks it from its parent.
    // All children go, whatever their kind.
    while (Q3ListViewItem *child = folder->firstChild()) {
        ProjectItem *row = childItem(child);
        dequeueSubtree(row);
        forEachRow(row, [](ProjectItem *below) { below->forgetElement(); });
        delete row;
    }
    system->setDynamicFolder(folder->element(), sourceDirectory, filter, recurse, exclude);
    // Has to follow the fill, as it reads the folder's new children.
    buildFolderContentRows(folder);
    refresh(true);
    listView->resumeSorting();
    // A fill that stopped at its limit says so where the user is looking, not only in a log.
    const QString limited = system->dynamicFolderLimitMessage(folder->element());
    if (!limited.isEmpty())
        Service<MainWindowInterface>::get().showStatusMessage(limited);
}

// Brings the dynamic folders at or below an element up to date after its directory has changed. It
// gathers the folders in one walk and fills them in a second step.
void ProjectWindow::refillDynamicFolders(ProjectElement *element)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element)
        return;
    // Paths below the element are read again from its new directory.
    system->invalidatePaths(element);
    // The dynamic folders at or below it; what one lists is made by its own fill.
    QList<ProjectElement *> folders;
    // Returning true lets the walk go below an element. A dynamic folder is noted and not entered,
    // while solutions, projects and plain folders are entered to look for more.
    walkElements(element, [&](ProjectElement *below) {
        if (below->isFolder() && system->isDynamicFolder(below)) {
            folders << below;
            return false;
        }
        return below == element || below->isSolution() || below->isProject() || below->isFolder();
    });
    // Filled only after the walk has ended, since a fill replaces elements in the tree that was
    // being walked.
    for (ProjectElement *folder : qAsConst(folders)) {
        QString source;
        QString filter;
        QString exclude;
        bool recurse = false;
        // A folder whose settings cannot be read is left as it is. One without a row is passed
        // over as well, because reloadDynamicFolderRows returns at once on null.
        if (system->dynamicFolderSettings(folder, source, filter, recurse, exclude))
            reloadDynamicFolderRows(itemOf(folder), source, filter, recurse, exclude);
    }
}

// Closes the solution and puts the window back to its empty state. Rows and queues go while the
// elements still exist, the status thread is waited for, and only after that is the solution
// closed.
void ProjectWindow::clearExplorer()
{
    invalidatePictures();
    SourceControl &sourceControl = SourceControl::instance();
    sourceControl.setStatusThreadIdle(true);
    resetSourceControlState();
    if (pendingChangesWindow)
        pendingChangesWindow->clear();
    priorityQueue.clear();
    backgroundQueue.clear();
    m_queued.clear();
    listView->clear();
    listView->setEmptyText(QStringLiteral("No project"), 0xF21, -1.0f);
    cancelNameFiltering();
    activeProjectItem = nullptr;
    // The status thread reads the working tree the solution names: let it finish first.
    sourceControl.statusThread()->wait();
    MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    mainWindow.setExternalToolsProjectElement(nullptr);
    // By now the rows are deleted and the status thread has ended, so neither can still reach the
    // elements that go with the solution.
    Service<ExplorerServices::ProjectQueries>::get().closeSolution();
    // The lock is held for the disconnect alone and is released at the end of this block, before
    // the rest of the cleanup. There may be no current client even though the flag is set.
    if (sourceControlConnected) {
        VCSLock lock;
        if (SourceControlClient *client = sourceControl.currentClient())
            client->disconnect();
    }
    sourceControlConnected = false;
    updatePendingChangesState();
    loginKnown = false;
    loginUser.clear();
    loginPassword.clear();
    // Directories need their own call, because QFile::remove does not delete a directory.
    for (const QString &path : qAsConst(temporaryPaths)) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    temporaryPaths.clear();
    setWindowTitle(QStringLiteral("Project Explorer"));
    explorerWindow.setActionTextArgument(ActiveProjectEntry, QString());
    explorerWindow.setActionTextArgument(BuildActiveProjectEntry, QString());
    dropEditHistory();
    clipboardElement.reset();
    recentItems.clear();
}

// Columns 1 and 2 show the sizes and column 3 the source control state. A column that is switched
// off is hidden, and the header is shown only while at least one of these is on.
void ProjectWindow::applyColumnOptions()
{
    const ExplorerOptions &options = ExplorerOptions::current();
    Q3Header *header = listView->header();
    for (int column : {1, 2}) {
        if (options.showSizes) {
            // The columns start narrow and grow to the widest size they show.
            listView->setColumnWidth(column, 60);
            listView->setColumnWidthMode(column, Q3ListView::Maximum);
            header->setResizeEnabled(true, column);
        } else {
            listView->hideColumn(column);
        }
    }
    if (options.showSourceControlColumn) {
        listView->setColumnWidth(3, 40);
        listView->setColumnWidthMode(3, Q3ListView::Manual);
    } else {
        listView->hideColumn(3);
    }
    const bool headerShown = options.showSizes || options.showSourceControlColumn;
    // Equality means a mismatch here, as one side says shown and the other hidden. If the header
    // is wanted (true) and is hidden (true), it has to change; if it is wanted and already
    // visible, nothing is done and no repaint is caused.
    if (headerShown == header->isHidden()) {
        header->setVisible(headerShown);
        listView->triggerUpdate();
    }
}

bool ProjectWindow::isQueued(const ProjectItem *item) const
{
    return m_queued.contains(item);
}

// Adds work to a row and sees that the row is queued. Work without a source control part goes
// straight to the priority queue, while a row that waits for its status goes to the background
// queue unless it is queued already. The bits are merged with those pending, so several requests
// end in one visit.
void ProjectWindow::setRefreshFlags(ProjectItem *item, int bits)
{
    if (!item || !item->element())
        return;
    const bool controllable = item->kind() == ProjectItem::SolutionRow
                              || item->kind() == ProjectItem::FileRow
                              || (item->kind() == ProjectItem::ProjectRow && !item->path.isEmpty());
    // Folders, groups and projects without a path have no status to ask for. A bit left on them
    // would keep them in the queue.
    if (!controllable)
        bits &= ~ProjectItem::RefreshSourceControl;
    const int flags = item->refreshFlags | bits;
    // Ends here when the request brings nothing new, either because the bits were pending already
    // or because the mask above removed them.
    if (flags == item->refreshFlags)
        return;
    item->refreshFlags = flags;
    if (!(flags & ProjectItem::RefreshSourceControl)) {
        promoteItem(item);
        return;
    }
    // In the map, 1 stands for the background queue and 2 for the priority queue; a missing row
    // reads as 0.
    if (!m_queued.contains(item)) {
        backgroundQueue.append(item);
        m_queued.insert(item, 1);
    }
    refreshTimer.start(0);
}

// Moves a row to the end of the priority queue, where its outputs and options are worked out as
// well. A row without pending flags is refused, since there would be nothing to do for it.
void ProjectWindow::promoteItem(ProjectItem *item)
{
    if (!item || !item->refreshFlags)
        return;
    const int where = m_queued.value(item);
    if (where == 2)
        return;
    // The row has to leave the background queue first: a row may stand in one queue only, and
    // dropFromQueues searches just the one that the map names.
    if (where == 1)
        backgroundQueue.removeOne(item);
    priorityQueue.append(item);
    m_queued.insert(item, 2);
    refreshTimer.start(0);
}

// Takes the map entry and the queue entry away together. For a row that is not queued, take
// returns 0 and neither branch runs.
void ProjectWindow::dropFromQueues(ProjectItem *item)
{
    const int where = m_queued.take(item);
    if (where == 1)
        backgroundQueue.removeOne(item);
    else if (where == 2)
        priorityQueue.removeOne(item);
}

void ProjectWindow::dequeueSubtree(ProjectItem *item)
{
    if (item)
        forEachRow(item, [this](ProjectItem *row) { dropFromQueues(row); });
}

// Removes every reference this window keeps to a row, and has to be called before the row is
// deleted. The lists compare plain pointers, so an entry left behind would point at freed memory.
void ProjectWindow::forgetItem(ProjectItem *item)
{
    if (m_queued.contains(item)) {
        dropFromQueues(item);
        // The row may have been the last one waiting. The pass started here then finds both queues
        // empty and can make a pending announcement.
        refreshTimer.start(0);
    }
    recentItems.removeAll(item);
    if (activeProjectItem == item)
        activeProjectItem = nullptr;
    detachedItems.remove(item);
    unindexSourceControlRow(item);
}

// Serves one queue for a limited time. A row whose work is not finished stays at the tail and
// waits for a later pass.
void ProjectWindow::processQueue(QLinkedList<ProjectItem *> &queue, bool priority, qint64 startedAt)
{
    QElapsedTimer clock;
    clock.start();
    // The size is noted up front, because unfinished rows go back to the tail. With rows A, B, C
    // where A cannot be served yet, the pass takes three steps and leaves A, instead of going
    // round until the time is up.
    const int noted = queue.size();
    // The clock is read between rows, so a single slow row can overrun the limit. It also starts
    // anew for each queue: one run of refreshNext may take about 500 ms twice.
    for (int taken = 0; taken < noted && !queue.isEmpty() && clock.elapsed() < passBudgetMs;
         ++taken) {
        Q_UNUSED(startedAt)
        ProjectItem *item = queue.takeFirst();
        // Put back before it is served, so that queue and map agree while the refresh methods run,
        // and dropFromQueues below finds the row in its queue.
        queue.append(item);
        // While the status thread is busy the flag stays set, which keeps the row queued until the
        // thread is idle.
        if (SourceControl::instance().statusThreadIdle()
            && (item->refreshFlags & ProjectItem::RefreshSourceControl))
            refreshItemSourceControl(item);
        if (priority) {
            if (item->refreshFlags & ProjectItem::RefreshOutputs)
                refreshOutputRows(item);
            if (item->refreshFlags & ProjectItem::RefreshOptions)
                refreshOptionRows(item);
        } else {
            // Rows never painted never compute their outputs or options.
            item->refreshFlags &= ~(ProjectItem::RefreshOutputs | ProjectItem::RefreshOptions);
        }
        // The refresh methods clear the flags of the work they take on. Once none is left, the row
        // leaves the queue.
        if (!item->refreshFlags)
            dropFromQueues(item);
        refreshTimer.start(0);
    }
}

// One turn of the timer: both queues get a pass, then it is decided whether the timer runs again.
// Since processQueue starts the timer for each row it takes, waiting has to be an explicit stop.
void ProjectWindow::refreshNext()
{
    QElapsedTimer clock;
    clock.start();
    processQueue(priorityQueue, true, 0);
    processQueue(backgroundQueue, false, 0);
    // While the status thread runs, rows that wait only for their status cannot be served:
    // the end of the query starts the timer again, instead of this pass spinning the GUI
    // thread until then.
    const bool threadBusy = !SourceControl::instance().statusThreadIdle();
    const auto waitsForStatusOnly = [](const QLinkedList<ProjectItem *> &queue) {
        // An empty queue counts as waiting, because all_of is true for an empty range. One empty
        // queue therefore does not keep the timer running.
        return std::all_of(queue.cbegin(), queue.cend(), [](const ProjectItem *item) {
            // Compares the whole value and not one bit: a row that also needs its options can
            // still be served and must keep the timer going.
            return item->refreshFlags == ProjectItem::RefreshSourceControl;
        });
    };
    if (!priorityQueue.isEmpty() || !backgroundQueue.isEmpty()) {
        if (threadBusy && waitsForStatusOnly(priorityQueue) && waitsForStatusOnly(backgroundQueue))
            refreshTimer.stop();
        else
            refreshTimer.start(0);
    } else if (purgeAnnouncementPending) {
        // Both queues are empty, but a status query may still be under way; the announcement is
        // made only once the thread is idle.
        if (!threadBusy)
            announceSourceControlUpToDate();
        else
            refreshTimer.stop();
    }
}

// Deletes the dependency rows directly below an item, whether they stand alone or in their group.
// File rows in the output group lie one level deeper and are not touched.
void ProjectWindow::removeDependencyRows(ProjectItem *item)
{
    Q3ListViewItem *child = item->firstChild();
    while (child) {
        // Read before the delete, as the child cannot be asked for its sibling afterwards.
        Q3ListViewItem *next = child->nextSibling();
        const int kind = childItem(child)->kind();
        if (kind == ProjectItem::FileNameRow
            || (kind == ProjectItem::DependenciesGroupRow
                && child->text(0) == QLatin1String("Dependencies")))
            delete child;
        child = next;
    }
}

// Brings the output group and the dependency rows of one item up to date for the active
// configuration. The dependency rows are made anew each time, while an existing output group is
// kept and only its contents are replaced.
void ProjectWindow::refreshOutputRows(ProjectItem *item)
{
    if (!item)
        return;
    // Cleared before any return, so a row that turns out to have nothing to show still leaves the
    // queue.
    item->refreshFlags &= ~ProjectItem::RefreshOutputs;
    ProjectElement *element = item->element();
    if (!element)
        return;
    ExplorerServices::ProjectQueries &queries = Service<ExplorerServices::ProjectQueries>::get();
    const ExplorerOptions &options = ExplorerOptions::current();
    const QString configuration = activeConfiguration();
    ProjectItem *outputGroup = nullptr;
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling()) {
        if (child->text(0) == QLatin1String("Output Files")
            && childItem(child)->kind() == ProjectItem::OutputFilesGroupRow)
            outputGroup = childItem(child);
    }
    removeDependencyRows(item);

    // Projects and files may have an output anywhere; a folder has one only if its folder_output
    // property is set in this configuration.
    bool hasOutputs = element->isProject() || element->isFile();
    ProjectSystem *system = ProjectSystem::instance();
    if (!hasOutputs && element->isFolder() && system) {
        if (const PropertyClass *folderOutput
            = system->findPropertyClass(QStringLiteral("folder_output")))
            hasOutputs = !system->propertyValue(element, folderOutput, configuration).isEmpty();
    }
    if (hasOutputs) {
        const QString output = queries.outputFile(element, configuration);
        if (queries.isBuilt(element, configuration)) {
            if (options.showOutputFiles || options.dependencyRows > 0 || options.optionRows > 0)
                item->repaint();
        } else if (element->isFile()) {
            // A file that is not built in this configuration is closed, which hides the detail
            // rows below it.
            item->setOpen(false);
            item->repaint();
        }
        item->setOutputFile(output);
    }
    // With no output file, or one that cannot be read, the group goes and the dependencies are not
    // looked up either. Deleting a null group does nothing.
    if (item->outputFile().isEmpty() || !QFileInfo(item->outputFile()).isReadable()) {
        delete outputGroup;
        return;
    }
    if (options.showOutputFiles) {
        // Keeping the group row and replacing just its children preserves whether the user had it
        // open.
        if (outputGroup) {
            while (Q3ListViewItem *child = outputGroup->firstChild())
                delete child;
        } else {
            outputGroup = new ProjectItem(item,
                                          lastChildOf(item),
                                          QStringLiteral("Output Files"),
                                          ProjectItem::OutputFilesGroupRow);
            outputGroup->setOrder(99);
        }
        for (const QString &file : queries.outputFiles(element, configuration)) {
            auto *row = new ProjectItem(outputGroup,
                                        lastChildOf(outputGroup),
                                        QFileInfo(file).fileName(),
                                        ProjectItem::FileNameRow);
            row->path = Path(file);
        }
    } else {
        delete outputGroup;
    }
    // The option has three uses here: 0 shows no dependencies, 2 puts them into a group of their
    // own, and other positive values list them directly below the item.
    if (options.dependencyRows > 0 && !element->isProject()) {
        QStringList dependencies
                = queries.dependencies(element, configuration, options.dependencyScanOption);
        // Sorting brings equal names together, which the removal of adjacent duplicates needs:
        // b.h, a.h, b.h becomes a.h, b.h, b.h and then a.h, b.h.
        dependencies.sort();
        removeAdjacentDuplicates(dependencies);
        if (!dependencies.isEmpty()) {
            ProjectItem *under = item;
            if (options.dependencyRows == 2) {
                under = new ProjectItem(item,
                                        lastChildOf(item),
                                        QStringLiteral("Dependencies"),
                                        ProjectItem::DependenciesGroupRow);
            }
            for (const QString &file : qAsConst(dependencies)) {
                auto *row = new ProjectItem(under,
                                            lastChildOf(under),
                                            QFileInfo(file).fileName(),
                                            ProjectItem::FileNameRow);
                row->path = Path(file);
            }
        }
    }
}

// Deletes the option rows of an item and builds them again from the element's configurations.
// Which rows were open is noted beforehand and applied to the new ones, so a refresh does not fold
// up what the user was reading.
void ProjectWindow::refreshOptionRows(ProjectItem *item)
{
    if (!item)
        return;
    item->refreshFlags &= ~ProjectItem::RefreshOptions;
    ProjectElement *element = item->element();
    // The rows of an element that cannot be modified are left as they are.
    if (!element || !ProjectSystem::isModifiable(element))
        return;
    const ExplorerOptions &options = ExplorerOptions::current();
    // Looks at direct children only; rows inside a group or a configuration are deleted together
    // with their parent.
    const auto removeOptionRows = [item]() {
        Q3ListViewItem *child = item->firstChild();
        while (child) {
            Q3ListViewItem *next = child->nextSibling();
            const int kind = childItem(child)->kind();
            if (kind == ProjectItem::PropertyRow || kind == ProjectItem::OptionsGroupRow
                || kind == ProjectItem::ConfigurationRow)
                delete child;
            child = next;
        }
    };
    if (options.optionRows == 0) {
        removeOptionRows();
        return;
    }
    // Open configurations are remembered by name, because the row objects themselves are about to
    // go. They are looked for inside the group and directly below the item, so the state also
    // survives a switch between the two layouts.
    bool groupWasOpen = false;
    QSet<QString> openConfigurations;
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling()) {
        const int kind = childItem(child)->kind();
        if (kind == ProjectItem::OptionsGroupRow) {
            groupWasOpen = child->isOpen();
            for (Q3ListViewItem *row = child->firstChild(); row; row = row->nextSibling()) {
                if (childItem(row)->kind() == ProjectItem::ConfigurationRow && row->isOpen())
                    openConfigurations.insert(row->text(0));
            }
        } else if (kind == ProjectItem::ConfigurationRow && child->isOpen()) {
            openConfigurations.insert(child->text(0));
        }
    }
    removeOptionRows();
    const QMap<QString, ProjectElement *> &configurations = element->configurations();
    if (configurations.isEmpty())
        return;
    ProjectItem *group = nullptr;
    if (options.optionRows == 2) {
        group = new ProjectItem(
                item,
                lastChildOf(item),
                QString(ProjectElement::kindName(element) + QStringLiteral(" Options"))
                        .simplified(),
                ProjectItem::OptionsGroupRow);
        group->setOrder(-99);
    }
    // Without a group, the configuration rows hang directly below the item.
    ProjectItem *under = group ? group : item;
    ExplorerServices::ProjectQueries &queries = Service<ExplorerServices::ProjectQueries>::get();
    const QString common = QStringLiteral("Common");
    for (auto it = configurations.cbegin(); it != configurations.cend(); ++it) {
        const QString &name = it.key();
        ProjectItem *configurationRow = nullptr;
        // If the common options are not to be shown as a configuration, no row is made for them,
        // and their properties go one level up, next to the other configurations.
        if (name != common || options.showCommonOptions) {
            configurationRow = new ProjectItem(
                    under, lastChildOf(under), name, ProjectItem::ConfigurationRow);
            configurationRow->setOrder(name == common ? -2 : -1);
            if (openConfigurations.contains(name))
                configurationRow->setOpen(true);
        }
        QStringList names = it.value()->propertyNames();
        names.removeAll(QStringLiteral("Name"));
        if (!names.isEmpty()) {
            // The list can hold values for properties that are not set in this configuration, so
            // the loop below keeps those whose name was found on it. A null list makes the loop
            // end at once.
            std::unique_ptr<PropertyValueList> values = queries.propertyValues(element, name);
            ProjectItem *holder = configurationRow ? configurationRow : under;
            for (uint i = 0; values && i < values->count(); ++i) {
                PropertyValue *value = values->at(i);
                if (!value || !value->propertyClass()
                    || !names.contains(value->propertyClass()->name())
                    || !dynamic_cast<ProjectPropertyValue *>(value))
                    continue;
                // The list and its values are freed at the end of this block, so the row is given
                // a clone.
                auto *row = new ProjectItem(holder, lastChildOf(holder), element, value->clone());
                row->setOrder(-2);
            }
        }
        // A configuration that ended up without a property row is not worth showing. Its children
        // are made first, so this can be told only now.
        if (configurationRow && !configurationRow->firstChild())
            delete configurationRow;
    }
    // The same holds for the group: empty it goes, otherwise it gets back the open state noted
    // above.
    if (group) {
        if (group->firstChild())
            group->setOpen(groupWasOpen);
        else
            delete group;
    }
}

// Removes output and dependency rows without asking the project for new ones, for one item or for
// its whole subtree.
void ProjectWindow::cleanOutputFiles(ProjectElement *element, bool recursive)
{
    ProjectItem *item = itemOf(element);
    if (!item)
        return;
    const auto clean = [this](ProjectItem *row) {
        if (!row->element())
            return;
        row->setOutputFile(QString());
        Q3ListViewItem *child = row->firstChild();
        while (child) {
            Q3ListViewItem *next = child->nextSibling();
            if (childItem(child)->kind() == ProjectItem::OutputFilesGroupRow)
                delete child;
            child = next;
        }
        removeDependencyRows(row);
    };
    if (!recursive) {
        clean(item);
        return;
    }
    // Collected first, because clean deletes rows and would break the walk. What it deletes are
    // rows made from a plain text, without an element, so no pointer in this list goes stale.
    QList<ProjectItem *> rows;
    forEachRow(item, [&rows](ProjectItem *row) {
        if (row->element())
            rows.append(row);
    });
    for (ProjectItem *row : qAsConst(rows))
        clean(row);
}

// Makes the current sizes the baseline for later comparison. Rows whose sizes are not computed
// keep the baseline they had.
void ProjectWindow::applyBuildStatus()
{
    for (Q3ListViewItem *top = listView->firstChild(); top; top = top->nextSibling()) {
        forEachRow(childItem(top), [](ProjectItem *row) {
            if (row->sizes.state == SizeRecord::Computed)
                row->baselineSizes = row->sizes;
        });
    }
}

// Only sets flags; the outputs are read later by refreshNext. Rows without an element may be in
// the list, since setRefreshFlags ignores them.
void ProjectWindow::markOutputsChanged(ProjectElement *element, bool recursive)
{
    ProjectItem *item = itemOf(element);
    if (!item)
        return;
    if (!recursive) {
        setRefreshFlags(item, ProjectItem::RefreshOutputs);
        return;
    }
    QList<ProjectItem *> rows;
    forEachRow(item, [&rows](ProjectItem *row) { rows.append(row); });
    for (ProjectItem *row : qAsConst(rows))
        setRefreshFlags(row, ProjectItem::RefreshOutputs);
}

// The property is set on the project that holds the element, not on the element itself. If that
// project is read-only, mayChange tells the user and nothing is altered.
void ProjectWindow::setProjectProperty(ProjectElement *element,
                                       const PropertyClass *propertyClass,
                                       const QString &configuration,
                                       const QString &value)
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *project = element ? element->nearestProject() : nullptr;
    if (!system || !project || !mayChange(project))
        return;
    system->setProperty(project, propertyClass, configuration, value);
    setRefreshFlags(itemOf(project), ProjectItem::RefreshOptions);
    Service<ExplorerMainWindow>::get().checkPackageDependencies();
}

void ProjectWindow::setElementFileName(ProjectElement *element, const QString &text, bool modified)
{
    if (!element)
        return;
    element->setProperty(QStringLiteral("file_name"), text);
    // The path was worked out from the old file name, so it is dropped and will be resolved again
    // from the new one.
    element->invalidatePath();
    element->setModified(modified);
}

void ProjectWindow::setElementName(ProjectElement *element, const QString &name)
{
    if (!element)
        return;
    element->setProperty(QStringLiteral("Name"), name);
    element->setModified(true);
}

ProjectElement *ProjectWindow::getActiveProject() const
{
    return activeProjectItem ? activeProjectItem->element() : nullptr;
}

// Moves the bold mark, the selection and the texts of the menu entries to the new active project.
// A null item changes nothing, so the previous project stays active.
void ProjectWindow::setActiveProjectItem(ProjectItem *item)
{
    if (!item)
        return;
    if (activeProjectItem)
        activeProjectItem->setBold(false);
    activeProjectItem = item;
    item->setBold(true);
    listView->setSelected(item, true);
    listView->setCurrentItem(item);
    listView->ensureItemVisible(item);
    ExplorerMainWindow &mainWindow = Service<ExplorerMainWindow>::get();
    mainWindow.activeProjectChanged(item->element());
    const QString name = ProjectSystem::instance()
                                 ? ProjectSystem::instance()->elementName(item->element())
                                 : item->name();
    mainWindow.setActionTextArgument(ActiveProjectEntry, name);
    mainWindow.setActionTextArgument(BuildActiveProjectEntry, name);
}

namespace {

// The first project row at or below the row, depth-first; projects are found before the files
// of the projects above them are walked only when they lie below folders.
ProjectItem *firstProjectBelow(Q3ListViewItem *item)
{
    // Goes on through the siblings, so the search starts from a first child. For a solution with a
    // folder holding P1, followed by P2, the folder is entered first and P1 is returned. Starting
    // from null gives null.
    for (; item; item = item->nextSibling()) {
        auto *row = static_cast<ProjectItem *>(item);
        if (row->kind() == ProjectItem::ProjectRow)
            return row;
        if (row->kind() == ProjectItem::SolutionRow || row->kind() == ProjectItem::FolderRow) {
            if (ProjectItem *found = firstProjectBelow(item->firstChild()))
                return found;
        }
    }
    return nullptr;
}

} // namespace

ProjectItem *ProjectWindow::firstProjectItem() const
{
    return firstProjectBelow(listView->firstChild());
}

// Falls back to the first project in the tree if the name is empty or matches no project with a
// row.
void ProjectWindow::setActiveProject(const QString &name)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!name.isEmpty() && system && system->solution()) {
        if (ProjectItem *item = itemOf(system->findProject(system->solution(), name))) {
            setActiveProjectItem(item);
            return;
        }
    }
    setActiveProjectItem(firstProjectItem());
}

// Reaches exactly two levels: projects directly below a top row are opened, while projects inside
// folders or nested solutions stay closed.
void ProjectWindow::openProjectRows()
{
    for (Q3ListViewItem *top = listView->firstChild(); top; top = top->nextSibling()) {
        for (Q3ListViewItem *row = top->firstChild(); row; row = row->nextSibling()) {
            if (childItem(row)->kind() == ProjectItem::ProjectRow)
                row->setOpen(true);
        }
    }
}

void ProjectWindow::openActiveProject()
{
    if (!activeProjectItem) {
        setActiveProject();
        return;
    }
    listView->ensureItemVisible(activeProjectItem);
    activeProjectItem->setOpen(true);
}

void ProjectWindow::setActiveProject()
{
    ProjectItem *item = static_cast<ProjectItem *>(listView->selectedItem());
    if (!item)
        item = firstProjectItem();
    if (!item)
        return;
    setActiveProjectItem(item);
    item->setOpen(true);
}

void ProjectWindow::touchItem(ProjectItem *item)
{
    if (!item || item->kind() == ProjectItem::FileNameRow)
        return;
    // Removing before prepending keeps each row in the list once, newest first: touching C in A,
    // B, C gives C, A, B.
    recentItems.removeAll(item);
    recentItems.prepend(item);
}

void ProjectWindow::forgetSubtree(ProjectItem *item)
{
    if (item)
        forEachRow(item, [this](ProjectItem *row) { recentItems.removeAll(row); });
}

// Goes by the current row, not the selection mark. Property and configuration rows give null, so
// commands on elements do not apply while one of them is current.
ProjectItem *ProjectWindow::selectedItem() const
{
    auto *item = static_cast<ProjectItem *>(listView->currentItem());
    if (!item || item->kind() == ProjectItem::PropertyRow
        || item->kind() == ProjectItem::ConfigurationRow)
        return nullptr;
    return item;
}

ProjectElement *ProjectWindow::selectedElement() const
{
    ProjectItem *item = selectedItem();
    return item ? item->element() : nullptr;
}

bool ProjectWindow::newFolderEnabled() const
{
    ProjectItem *item = selectedItem();
    ProjectSystem *system = ProjectSystem::instance();
    if (!item || !item->element())
        return false;
    const int kind = item->kind();
    if (kind != ProjectItem::ProjectRow && kind != ProjectItem::FolderRow
        && kind != ProjectItem::SolutionRow)
        return false;
    if (!ProjectSystem::isModifiable(item->element()))
        return false;
    // A dynamic folder is filled from disk; folders made in it would be lost on reload.
    return !(system && system->isDynamicFolder(item->element()));
}

// Goes down through folders only. Files of a project nested below the item are not reached.
void ProjectWindow::updateFileTexts(ProjectItem *item)
{
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling()) {
        ProjectItem *row = childItem(child);
        if (row->kind() == ProjectItem::FileRow)
            row->updateText();
        else if (row->kind() == ProjectItem::FolderRow)
            updateFileTexts(row);
    }
}

void ProjectWindow::projectChanged(ProjectElement *element)
{
    invalidatePictures();
    if (ProjectItem *item = itemOf(element))
        updateFileTexts(item);
}

void ProjectWindow::projectPropertiesChanged(ProjectElement *element)
{
    invalidatePictures();
    setRefreshFlags(itemOf(element), ProjectItem::RefreshOptions);
    Service<ExplorerMainWindow>::get().checkPackageDependencies();
}

// Neither the configuration nor the property narrows the work: all option rows of the element are
// rebuilt. Unlike projectPropertiesChanged, this does not check the package dependencies.
void ProjectWindow::propertyChanged(ProjectElement *element,
                                    const QString &configuration,
                                    const PropertyClass *propertyClass)
{
    Q_UNUSED(configuration)
    Q_UNUSED(propertyClass)
    invalidatePictures();
    setRefreshFlags(itemOf(element), ProjectItem::RefreshOptions);
}

void ProjectWindow::configurationsChanged(ProjectElement *element)
{
    Q_UNUSED(element)
    invalidatePictures();
    MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    explorerWindow.setBuildConfiguration(mainWindow.buildConfiguration());
    QList<ProjectItem *> rows;
    for (Q3ListViewItem *top = listView->firstChild(); top; top = top->nextSibling()) {
        forEachRow(childItem(top), [&rows](ProjectItem *row) {
            if (row->element())
                rows.append(row);
        });
    }
    // Any element may have gained or lost a configuration, so the option rows of the whole tree
    // are marked. The rebuilding itself waits for the queues.
    for (ProjectItem *row : qAsConst(rows)) {
        setRefreshFlags(row, ProjectItem::RefreshOptions);
        row->repaint();
    }
    refresh(true);
}

bool ProjectWindow::mayModifySolution(ProjectItem *item) const
{
    return item && item->element() && ProjectSystem::isModifiable(item->element());
}

// The test to make before an edit: besides the answer it emits a message that names what is
// read-only. mayModifySolution gives a similar answer silently and suits the enabling of actions.
bool ProjectWindow::mayChange(ProjectElement *element)
{
    // Covers two cases in one: a null element gives false without a message, a modifiable one
    // gives true.
    if (!element || ProjectSystem::isModifiable(element))
        return element != nullptr;
    // The solution that forbids it: the outermost read-only one above the element.
    ProjectElement *readOnly = element;
    // The walk goes upwards and a later match replaces an earlier one. If a read-only solution A
    // contains a read-only solution B, a file in B leads to A. If no solution matches, the element
    // itself is named.
    for (ProjectElement *level = element; level; level = level->parentElement()) {
        if (level->isSolution() && !level->canModify())
            readOnly = level;
    }
    // Has to come before resolvedPath is read for the message.
    readOnly->resolvePath(QStringLiteral("Common"));
    emit message(QStringLiteral("%1 is read-only: it cannot be changed")
                         .arg(readOnly->isSolution() ? readOnly->resolvedPath().filePath()
                                                     : readOnly->displayName()));
    return false;
}

void ProjectWindow::refresh()
{
    refresh(true);
}

// Brings the actions and external tools in line with the current row. It can run with no current
// row, and then disables what needs one. The flag has no effect, so both values do the same.
void ProjectWindow::refresh(bool flag)
{
    Q_UNUSED(flag)
    MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    auto *current = static_cast<ProjectItem *>(listView->currentItem());
    if (current && current->element())
        mainWindow.setExternalToolsProjectElement(current->element());
    else if (current)
        explorerWindow.setExternalToolsLocation(current->filePath());
    else
        mainWindow.setExternalToolsProjectElement(nullptr);

    const bool mayModify = mayModifySolution(current);
    bool rowPermission = false;
    if (current && current->element()) {
        // A solution row may be renamed only if it was imported into another one; projects,
        // folders and files may be renamed as far as the solution can be modified.
        rowPermission = current->kind() == ProjectItem::SolutionRow
                                ? current->element()->isImported()
                                : current->kind() <= ProjectItem::FileRow;
    }
    explorerWindow.setActionEnabled(RenameEntry, mayModify && rowPermission);
    const bool newFolder = mayModify && newFolderEnabled();
    explorerWindow.setActionEnabled(NewFolderEntry, newFolder);
    newFolderAction->setEnabled(newFolder);
    // Adding files to the active project (entries 180 and 185) follows the solution, not the
    // row: the main window's command state sets those entries.
    solutionEditAction->setEnabled(mayModify);

    // In debug state 1 the compile entry is left exactly as it is.
    if (mainWindow.debugState() != 1) {
        ProjectElement *element = nullptr;
        // An ordinary current row decides at once, even if it has no element. From a property or
        // configuration row the loop climbs to the nearest project, folder or file above: for a
        // property inside a configuration of main.c it ends at main.c, so the compile entry names
        // that file.
        for (ProjectItem *row = current; row && !element; row = row->parentItem()) {
            if (row == current && row->kind() != ProjectItem::PropertyRow
                && row->kind() != ProjectItem::ConfigurationRow) {
                element = row->element();
                break;
            }
            if (row != current && row->kind() <= ProjectItem::FileRow)
                element = row->element();
        }
        // Only a file that is built in the active configuration can be compiled, and its bare name
        // goes into the entry. A folder enables the entry without a name; anything else disables
        // it.
        if (element && element->isFile()
            && Service<ExplorerServices::ProjectQueries>::get().isBuilt(element,
                                                                        activeConfiguration())) {
            explorerWindow.setActionTextArgument(CompileEntry,
                                                 QFileInfo(element->fileName()).fileName());
            explorerWindow.setActionEnabled(CompileEntry, true);
        } else if (element && element->isFolder()) {
            explorerWindow.setActionTextArgument(CompileEntry, QString());
            explorerWindow.setActionEnabled(CompileEntry, true);
        } else {
            explorerWindow.setActionTextArgument(CompileEntry, QString());
            explorerWindow.setActionEnabled(CompileEntry, false);
        }
    }
    explorerWindow.updateDebugActions();
    scheduleSourceControlActions();
    if (current)
        current->repaint();
}
