// Solutions and sessions: loading a solution (closing the one before, restoring its session),
// writing the session back, reopening the last solution and the solution history.
#include "mainwindow/ambrelwindow.h"

#include "debugger/views/breakpointwindow.h"
#include "debugger/views/watchwindow.h"
#include "editors/bookmarkswindow.h"
#include "editors/codeedit.h"
#include "explorer/configurationselector.h"
#include "explorer/projectselector.h"
#include "explorer/projectwindow.h"
#include "foundation/productinfo.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelcancelexception.h"
#include "mainwindow/debugintegration.h"
#include "mainwindow/ports/mainwindowports.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/hud.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/buildlog.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "projects/ambrelprojectloadprogress.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "projects/sessionfile.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/menutitleaction.h"
#include "widgets/messagetext.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/texticonlabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

#include <algorithm>

namespace {

// Set while a solution loads: a load asked for meanwhile (a queued message) is ignored.
bool solutionLoading = false;

// The flags of the "is ready to use" row.
constexpr int readyRowFlags = 0x1446000;

// The number of the Open Last Project command.
constexpr int openLastProjectAction = 237;

// Holds solutionLoading for the length of a scope, so early returns and exceptions clear it too.
// It does not count: the destructor sets false whatever the flag was before, so a nested object
// would end the outer one's hold. openSolution tests the flag before it creates one.
class LoadingFlag
{
public:
    LoadingFlag() { solutionLoading = true; }
    ~LoadingFlag() { solutionLoading = false; }
    LoadingFlag(const LoadingFlag &) = delete;
    LoadingFlag &operator=(const LoadingFlag &) = delete;
};

// The display is switched off for a load and comes back on every way out.
class DisplayPause
{
public:
    // Remembers whether the display was on. When it was already off, neither the constructor nor
    // the destructor touches it, so a pause inside another pause does not switch the display on
    // too early.
    explicit DisplayPause(AmbrelWindow *window)
        : m_window(window)
        , m_was(window->displayEnabled())
    {
        if (m_was)
            window->setDisplayEnabled(false);
    }
    ~DisplayPause()
    {
        if (m_was)
            m_window->setDisplayEnabled(true);
    }
    // The state from before the pause, which closeAllEditors needs to put the display back when
    // the user cancels.
    bool was() const { return m_was; }
    DisplayPause(const DisplayPause &) = delete;
    DisplayPause &operator=(const DisplayPause &) = delete;

private:
    // Not owned. The window has to outlive the pause, as it does when the pause is a local of one
    // of the window's own methods.
    AmbrelWindow *m_window;
    bool m_was;
};

// Gives at most count entries of the project history. A missing history gives an empty list, so
// callers treat it like a history without entries.
QList<Bookmark> lastSolutions(int count)
{
    if (!projectHistory)
        return {};
    BookmarkSortKeys keys;
    keys.first = 7;
    return projectHistory->sortedEntries(keys, count);
}

} // namespace

// The session lies beside the solution and shares its base name: directory /work/app and base name
// app give /work/app/app.qvSession. Empty means there is no session to read or write. Since the
// result depends on m_solutionPath, that path must be set before a session is restored and cleared
// only after it is saved.
QString AmbrelWindow::sessionFilePath() const
{
    ProjectSystem *system = ProjectSystem::instance();
    if (m_solutionPath.isEmpty() || !system || !system->solution())
        return QString();
    const QString configuration = ProjectServices::activeConfiguration();
    return system->elementDirPath(system->solution(), configuration, true) + QLatin1Char('/')
           + system->elementBaseName(system->solution(), configuration, false)
           + QStringLiteral(".qvSession");
}

// Maps a key to each placed window that takes part in sessions. Both saving and restoring use this
// map, so a window must have the same key in both.
QMap<QString, SessionParticipant *> AmbrelWindow::sessionParticipants() const
{
    QMap<QString, SessionParticipant *> participants;
    // The list holds guarded pointers. A window that has been destroyed reads as null, fails the
    // cast and is skipped.
    for (const QPointer<QWidget> &window : m_placedWindows) {
        auto *participant = dynamic_cast<SessionParticipant *>(window.data());
        if (!participant)
            continue;
        // The class name is the default key, so renaming such a class changes its key. The three
        // windows below have fixed names instead.
        QString key = QString::fromLatin1(window->metaObject()->className());
        if (qobject_cast<BreakpointWindow *>(window.data()))
            key = QStringLiteral("Breakpoints");
        else if (qobject_cast<WatchWindow *>(window.data()))
            key = QStringLiteral("Watches");
        else if (qobject_cast<BookmarksWindow *>(window.data()))
            key = QStringLiteral("Bookmarks");
        participants.insert(key, participant);
    }
    return participants;
}

bool AmbrelWindow::openSolution(const QString &file)
{
    return openSolution(file, false);
}

// Checks the request, closes what is open, lets the explorer load the file, restores the session
// and then announces the solution. Up to the closing step, a refusal leaves the open solution as
// it was. Once the load itself has begun, the previous solution is gone, and a failure leaves
// m_solutionPath empty. With keepEditors the editors stay open, as a reload needs.
bool AmbrelWindow::openSolution(const QString &file, bool keepEditors)
{
    // This test must come before the flag is set below, or the call would refuse itself.
    if (solutionLoading || MainWindowDebug::refusedWhileProgramRuns(this))
        return false;
    LoadingFlag loading;
    // The file argument may refer to m_solutionPath itself, as it does on a reload, and
    // closeSolution clears that string. After the closing step the path is therefore taken from
    // info and no longer from file.
    const QFileInfo info(file);
    ProjectWindow *explorer = ProjectWindow::instance();
    // A running build holds the solution's elements: the open one stays until it ends.
    if (isBuilding()) {
        reportError(QStringLiteral("%1 was not opened: a build is running.").arg(file));
        return false;
    }
    // Nothing has been closed at this point, so the open solution stays. The unreadable file
    // leaves the history, and projectHistoryChanged then brings the Open Last Project command into
    // line.
    if (!info.isFile() || !info.isReadable() || !explorer) {
        if (projectHistory) {
            projectHistory->removeFile(file);
            projectHistoryChanged();
        }
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Critical,
                this,
                QString(),
                QStringLiteral("Can't load project file"),
                MessageText::escaped(
                        QStringLiteral("The project file '%1' cannot be read.").arg(file)),
                AmbrelDialog::Ok);
        return false;
    }
    // The inner block ends the display pause before the perspective is changed and solutionLoaded
    // is emitted further down.
    bool loaded = false;
    {
        DisplayPause display(this);
        // An open solution goes through closeSolution, which also asks about changes and saves the
        // session. Without one there may still be loose editors, which are closed unless
        // keepEditors is set. Leaving here happens before the state changes, so nothing has to be
        // set back.
        if (!m_solutionPath.isEmpty() ? !closeSolution(QStringLiteral("Close"), keepEditors)
                                      : !keepEditors && !closeAllEditors(display.was()))
            return false;
        // State 1 lasts until setState(0) at the end of this block. There is no return between the
        // two, and a new one would have to restore the state.
        setState(1);
        // Events queued by the closing are delivered before the load begins. A request to open a
        // solution that arrives among them finds solutionLoading set and is ignored.
        QCoreApplication::sendPostedEvents();
        const QDateTime start = QDateTime::currentDateTime();
        AmbrelProjectLoadProgress progress;
        QString name = info.absoluteFilePath();
        try {
            // Any exception counts as a failed load. The branch for failures then reports what the
            // progress object collected.
            loaded = explorer->openSolution(name, &progress);
        } catch (...) {
            loaded = false;
        }
        if (loaded) {
            // This group stays open around the two that follow it. Every beginGroup here needs its
            // endGroup, and the outer one ends after the source control step.
            progress.beginGroup(QStringLiteral("Restoring state from previous session"), 2);
            progress.beginGroup(QStringLiteral("Preparing to load data"), 2);
            ProjectSystem *system = ProjectSystem::instance();
            if (projectHistory) {
                Bookmark visit(name,
                               -1,
                               -1,
                               system && system->solution()
                                       ? system->elementName(system->solution())
                                       : QString());
                projectHistory->addVisit(visit);
                projectHistoryChanged();
            }
            refreshState();
            progress.endGroup();
            progress.beginGroup(QStringLiteral("Loading session data from file"), 2);
            // Set only once the load has succeeded, and before restoreSession, which finds no
            // session file while this path is empty.
            m_solutionPath = name;
            restoreSession();
            progress.endGroup();
            // The session named the active project: its row opens. Then the solution's folder
            // may be under source control.
            explorer->openActiveProject();
            explorer->discoverSourceControl();
            progress.endGroup();
            if (m_buildLog) {
                m_buildLog->addSuccess(QString::fromLatin1(productShortName())
                                               + QStringLiteral(" is ready to use"),
                                       readyRowFlags,
                                       start,
                                       system ? ProjectSystem::countFiles(system->solution()) : 0);
            }
            // The solution just loaded has its package requirements checked once.
            invalidatePackageDependencies();
            checkPackageDependencies();
            // A dynamic folder whose fill stopped at its limit is named in the status bar too,
            // not only in the load's log.
            for (ProjectElement *folder :
                 system ? system->dynamicFolders : QList<ProjectElement *>()) {
                const QString limited = system->dynamicFolderLimitMessage(folder);
                if (!limited.isEmpty())
                    showMessage(limited);
            }
        } else {
            // The last message collected is shown as the reason. If there is none, a general text
            // names the file.
            const QStringList reasons = progress.messages();
            reportError(reasons.isEmpty()
                                ? tr("Can't open the solution %1").arg(info.absoluteFilePath())
                                : reasons.last());
        }
        // Runs after a failed load as well, since the solution that the waypoints came from has
        // been closed by then.
        if (waypointHistory)
            waypointHistory->clear();
        // A floating frame that no perspective uses any more goes.
        HUD::discardUnused(perspectiveNames());
        setState(0);
    }
    // The signal also makes the configuration chooser refill itself, through the connection made
    // in buildConfigurationControls.
    if (!m_solutionPath.isEmpty() && loaded) {
        setPerspective(QStringLiteral("Standard"));
        emit solutionLoaded(Path(m_solutionPath));
    }
    // The focus goes to the current editor once the load's queued work has run.
    if (QWidget *current = m_editorGroup ? m_editorGroup->currentWindow() : nullptr) {
        // The call runs later from the event queue, and the window may be closed before that. The
        // guard turns null in that case and the focus is left alone.
        QPointer<QWidget> guarded(current);
        QMetaObject::invokeMethod(
                qApp,
                [guarded]() {
                    if (guarded)
                        guarded->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
    }
    return loaded;
}

// Needs m_solutionPath and the loaded solution. A failed restore is reported but does not undo the
// load: the solution stays open.
void AmbrelWindow::restoreSession()
{
    const QString path = sessionFilePath();
    if (path.isEmpty())
        return;
    // A solution without a session starts with none: nothing of the solution before stays.
    if (!QFileInfo::exists(path)) {
        for (SessionParticipant *participant : sessionParticipants())
            participant->clear();
        return;
    }
    MainWindowPorts::SessionPort &session = m_ports->session();
    // Emptied first, so that the files reported at the end are those missed by this restore and
    // not by an earlier one.
    session.clearMissingFiles();
    // Filled on failure, but possibly also on success, which is why the text is looked at in both
    // cases.
    QString error;
    if (!loadSessionFile(&session, sessionParticipants(), path, &error)) {
        reportError(tr("The session %1 was not restored: %2").arg(path, error));
        return;
    }
    // A damaged session was kept aside and restored as far as it could be read.
    if (!error.isEmpty())
        reportError(error);
    if (!session.missingFiles().isEmpty()) {
        reportError(
                tr("No longer there: %1").arg(session.missingFiles().join(QStringLiteral(", "))));
    }
}

// Has three outcomes. True means the session was written or there was none to write, false means
// the user chose Ignore, and Cancel leaves by AmbrelCancelException so that the caller can stop
// what it was doing. Retry goes round the loop and writes again.
bool AmbrelWindow::saveSession()
{
    const QString path = sessionFilePath();
    if (path.isEmpty() || !m_ports)
        return true;
    while (!saveSessionFile(&m_ports->session(), sessionParticipants(), path)) {
        emit message(QStringLiteral("Cannot save session file"));
        const int answer
                = AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                          this,
                                          QString(),
                                          QStringLiteral("Cannot save session file"),
                                          MessageText::escaped(QStringLiteral("Cannot open ") + path
                                                               + QStringLiteral(" for writing.")),
                                          AmbrelDialog::Retry | AmbrelDialog::Default,
                                          AmbrelDialog::Ignore,
                                          AmbrelDialog::Cancel | AmbrelDialog::Escape);
        // The buttons are passed with flags such as Default and Escape added. The mask keeps the
        // low byte, which is compared with the plain button code.
        if ((answer & 0xff) == AmbrelDialog::Ignore)
            return false;
        if ((answer & 0xff) != AmbrelDialog::Retry)
            throw AmbrelCancelException();
    }
    return true;
}

// Puts the two remembered names into force again: the configuration by refilling the chooser, the
// project through the explorer.
void AmbrelWindow::resetActiveProject()
{
    setBuildConfiguration(m_buildConfiguration);
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->setActiveProject(m_activeProject);
}

// Falls back on the remembered name when the project's element cannot be found, for instance while
// no solution is loaded.
QString AmbrelWindow::activeProjectText() const
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *project = activeProjectElement();
    return system && project ? system->elementName(project) : m_activeProject;
}

// True means the caller may go on: nothing was modified, the save succeeded, or the changes were
// discarded. False means the user cancelled or the save did not succeed. The verb is passed on to
// the message box.
bool AmbrelWindow::maybeSaveSolution(const QString &verb)
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectWindow *explorer = ProjectWindow::instance();
    if (!system || !system->solution() || !explorer)
        return true;
    const QList<ProjectElement *> files = system->solutionFiles().values();
    // One modified file among the solution's files is enough to ask, and the question covers them
    // all.
    const bool modified = std::any_of(files.cbegin(), files.cend(), [](ProjectElement *file) {
        return ProjectSystem::isModified(file, false);
    });
    if (!modified)
        return true;
    // The project system can hold a solution while m_solutionPath is empty. The question then
    // names the path of the solution element.
    const QString path
            = m_solutionPath.isEmpty()
                      ? system->elementPath(system->solution(), QStringLiteral("Common")).toString()
                      : m_solutionPath;
    const int answer
            = AmbrelMessageBox::popup(
                      AmbrelMessageBox::Warning,
                      this,
                      verb,
                      QStringLiteral("Solution %1 is modified").arg(QFileInfo(path).fileName()),
                      MessageText::escaped(
                              QStringLiteral("Do you want to save the changes made to %1?")
                                      .arg(path)),
                      AmbrelDialog::Save | AmbrelDialog::Default,
                      AmbrelDialog::Discard,
                      AmbrelDialog::Cancel | AmbrelDialog::Escape)
              & 0xff;
    if (answer == AmbrelDialog::Save)
        return explorer->saveSolution();
    return answer == AmbrelDialog::Discard;
}

// The order matters. The solution and the session are saved while the editors are open and the
// path is still set; then edits are settled, editors closed, the explorer emptied and the path
// cleared. A refusal at any step returns false with the solution still loaded, although editors
// closed before that stay closed.
bool AmbrelWindow::closeSolution(const QString &verb, bool keepEditors)
{
    if (MainWindowDebug::refusedWhileProgramRuns(this))
        return false;
    if (!maybeSaveSolution(verb))
        return false;
    try {
        // The returned false, for Ignore, is passed over on purpose: the closing continues without
        // a saved session. Only the exception stops it.
        saveSession();
    } catch (const AmbrelCancelException &) {
        return false;
    }
    // Several unsaved files are asked about together: nothing closes before the answer.
    // Editors that stay open (a reload, a new project) keep their edits unasked.
    if (!keepEditors && !settleUnsavedEdits(editorList(), false))
        return false;
    // The loop walks its own copy of the list, so it is not disturbed when closing an editor
    // changes the window's list.
    for (Edit *editor : keepEditors ? QList<Edit *>() : editorList()) {
        if (!editor->close(true))
            return false;
    }
    if (!m_solutionPath.isEmpty() && ProjectWindow::instance())
        ProjectWindow::instance()->clearExplorer();
    // Cleared last, because the steps above still need the path; from here on the window counts as
    // having no solution.
    m_solutionPath.clear();
    invalidatePackageDependencies();
    return true;
}

// The Welcome perspective appears only if the closing went through. After a cancel the layout
// stays as it is.
void AmbrelWindow::closeSolution()
{
    if (closeSolution(QStringLiteral("Close")))
        setPerspective(QStringLiteral("Welcome"));
}

// Asks one question for all modified editors in the list and returns true when the caller may
// close them. With evenOne false, a single modified editor passes without a question here and is
// left to its own close. Callers that clear the modified marks before closing must pass true, or
// that one file's edits would go unasked.
bool AmbrelWindow::settleUnsavedEdits(const QList<Edit *> &editors, bool evenOne)
{
    QStringList modified;
    for (Edit *editor : editors) {
        if (editor->isModified())
            modified << editor->fileName().fileName();
    }
    if (modified.isEmpty() || (modified.size() == 1 && !evenOne))
        return true;
    // Up to 20 files are listed by name; from 21 on the text gives just their number, which keeps
    // the box from outgrowing the screen.
    const QString text
            = modified.size() <= 20
                      ? QStringLiteral("The following files have been edited but not "
                                       "saved:\n\n   ")
                                + modified.join(QStringLiteral("\n   "))
                      : QStringLiteral("Their are %1 files that have been edited but not saved")
                                .arg(modified.size());
    const int answer = AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                               this,
                                               QString(),
                                               QStringLiteral("Unsaved edits"),
                                               MessageText::escaped(text),
                                               AmbrelDialog::SaveAll | AmbrelDialog::Default,
                                               AmbrelDialog::SaveNone,
                                               AmbrelDialog::Cancel | AmbrelDialog::Escape);
    // The result of saving decides: if saveAll gives false, the caller must not close the editors.
    if ((answer & 0xff) == AmbrelDialog::SaveAll)
        return saveAll();
    if ((answer & 0xff) != AmbrelDialog::SaveNone)
        return false;
    // The edits the user let go: the editors close without asking again.
    for (Edit *editor : editors)
        editor->resetModified();
    return true;
}

// Closes editors that belong to no open solution. The argument is the display state from before
// the caller's pause, to be restored if the user backs out.
bool AmbrelWindow::closeAllEditors(bool displayEnabled)
{
    const QList<Edit *> open = editorList();
    // The refusals below all leave through here, so the display is restored before false is
    // returned.
    const auto cancel = [&]() {
        setDisplayEnabled(displayEnabled);
        return false;
    };
    const bool anyModified
            = std::any_of(open.cbegin(), open.cend(), [](Edit *e) { return e->isModified(); });
    if (!anyModified) {
        if (!saveAll())
            return cancel();
    } else if (!settleUnsavedEdits(open, true)) {
        return cancel();
    }
    for (Edit *editor : open) {
        // By now the edits have been saved or given up, so the mark is cleared to keep close from
        // asking about them again.
        editor->resetModified();
        if (!editor->close(true))
            return cancel();
    }
    return true;
}

bool AmbrelWindow::projectHistoryHasEntries() const
{
    return !lastSolutions(1).isEmpty();
}

// The list is a copy held here, so the path stays valid even if openSolution removes the entry
// from the history because the file is gone.
void AmbrelWindow::openLastProject()
{
    const QList<Bookmark> last = lastSolutions(1);
    if (!last.isEmpty())
        openSolution(last.first().location);
}

// Has to be called after the history changes, since the command's state and text are set here. An
// empty history disables it and puts the word Project in place of a title.
void AmbrelWindow::projectHistoryChanged()
{
    AmbrelAction *action = actionTable().action(openLastProjectAction);
    if (!action)
        return;
    const QList<Bookmark> last = lastSolutions(1);
    action->setEnabled(!last.isEmpty());
    action->setTextArgument(last.isEmpty() ? QStringLiteral("Project") : last.first().title);
}

void AmbrelWindow::reloadProject()
{
    // The editors stay as they are, unsaved edits too; the session saved on the way brings
    // back what the editors do not hold.
    if (!m_solutionPath.isEmpty())
        openSolution(m_solutionPath, true);
}

// The configuration chooser -------------------------------------------------------------------

namespace {

// Both the text shown and the mark by which setBuildConfiguration recognises this entry, so the
// two places must share this constant.
const QString editConfigurationsEntry = QStringLiteral("<Edit Build Configurations...>");

} // namespace

// Creates the chooser and the two menus and connects them. Without the standard tool bar no
// chooser is made, which is why the methods that use it test for null.
void AmbrelWindow::buildConfigurationControls()
{
    auto *toolBar = findChild<AmbrelToolBar *>(QStringLiteral("StandardToolbar"));
    if (toolBar) {
        configurationChooser = new QComboBox(toolBar);
        configurationChooser->setObjectName(QStringLiteral("configuration-chooser"));
        configurationChooser->setToolTip(tr("The active build configuration"));
        // As wide as the longest configuration's name (setBuildConfiguration), not as the
        // editor's entry: sized to that entry the chooser took a fifth of the tool bars at 1024
        // pixels and pushed the perspective buttons behind the overflow.
        configurationChooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        configurationChooser->setMinimumContentsLength(6);
        // Qt emits activated when the user picks an entry, not when code sets the index. Refilling
        // the chooser therefore does not come back through this connection.
        connect(configurationChooser,
                qOverload<int>(&QComboBox::activated),
                this,
                qOverload<int>(&AmbrelWindow::setBuildConfiguration));
        toolBar->addWidget(configurationChooser);
    }
    activeConfigurationMenu = new QMenu(tr("Active &Configuration"), this);
    activeConfigurationMenu->setObjectName(QStringLiteral("ActiveConfigurationMenu"));
    // The menu is created empty. It gets its contents anew each time it is about to open.
    connect(activeConfigurationMenu,
            &QMenu::aboutToShow,
            this,
            &AmbrelWindow::activeConfigurationMenuAboutToShow);
    activeProjectMenu = new QMenu(tr("Active &Project"), this);
    activeProjectMenu->setObjectName(QStringLiteral("ActiveProjectMenu"));
    connect(activeProjectMenu,
            &QMenu::aboutToShow,
            this,
            &AmbrelWindow::activeProjectMenuAboutToShow);
    if (auto *buildMenu = menuBar()->findChild<QMenu *>(QStringLiteral("BuildMenu"))) {
        // Both menus and the separator go in before the same action, giving Configuration,
        // Project, separator and then the former first entry. For an empty menu value(0) is null,
        // and Qt then appends.
        QAction *first = buildMenu->actions().value(0);
        buildMenu->insertMenu(first, activeConfigurationMenu);
        buildMenu->insertMenu(first, activeProjectMenu);
        buildMenu->insertSeparator(first);
    }
    connect(this, &AmbrelWindow::solutionLoaded, this, [this] {
        setBuildConfiguration(m_buildConfiguration);
    });
    // Packages installed or removed: the solution's requirements are checked again before the
    // next build.
    connect(this,
            &AmbrelWindow::installedPackagesChanged,
            this,
            &AmbrelWindow::invalidatePackageDependencies);
}

// Refills the chooser from the solution's visible configurations and puts the named one into
// force. Without a solution the chooser is left empty, but m_buildConfiguration keeps its name.
void AmbrelWindow::setBuildConfiguration(const QString &name)
{
    if (!configurationChooser)
        return;
    configurationChooser->clear();
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    if (!solution)
        return;
    const QIcon picture(*configurationPixmap());
    QStringList names = system->configurationNames(solution, ProjectSystem::Visible);
    names.sort();
    for (const QString &configuration : names)
        configurationChooser->addItem(picture, configuration);
    // An unknown name gives -1 and so becomes 0: with Debug and Release, asking for Profile
    // selects Debug. With no names at all the chooser is still empty here, and the call below
    // rejects index 0. For that reason the separator and the editor's entry are added afterwards.
    const int index = qMax(0, names.indexOf(name));
    configurationChooser->setCurrentIndex(index);
    // Called directly because setting the index from code does not emit activated.
    setBuildConfiguration(index);
    configurationChooser->insertSeparator(configurationChooser->count());
    configurationChooser->addItem(picture, editConfigurationsEntry);
    int longest = 0;
    for (const QString &configuration : qAsConst(names))
        longest = qMax(longest, configuration.size());
    // Debug and Release give 7 characters, Debug alone is raised to 6, and a name of 30 is held to
    // 24.
    configurationChooser->setMinimumContentsLength(qBound(6, longest, 24));
    // The opened list shows every entry whole, the editor's too: its text, its picture and the
    // room of a scroll bar and the items' margins.
    QAbstractItemView *list = configurationChooser->view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < configurationChooser->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(configurationChooser->itemText(i)));
    list->setMinimumWidth(widest + configurationChooser->iconSize().width() + 24
                          + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void AmbrelWindow::setBuildConfiguration(int index)
{
    if (!configurationChooser || index < 0 || index >= configurationChooser->count())
        return;
    // This entry is a command and not a configuration. The chooser is set back first, so it does
    // not show the entry as selected while the dialog is open.
    if (configurationChooser->itemText(index) == editConfigurationsEntry) {
        // Back to the configuration in force, then the editor of the solution's configurations.
        configurationChooser->setCurrentIndex(
                qMax(0, configurationChooser->findText(m_buildConfiguration)));
        // The dialog ends with a refill of the chooser, after which index may belong to a
        // different entry. Nothing may use it after this call.
        editProjectConfigurations();
        return;
    }
    m_buildConfiguration = configurationChooser->itemText(index);
    // Each configuration may name its own device.
    updateTargetDeviceField();
}

// The text is fetched before the refill clears the chooser, so the id is no longer needed by then.
// An id without an entry gives empty text, which selects the first configuration.
void AmbrelWindow::activeConfigurationSelected(int id)
{
    if (configurationChooser)
        setBuildConfiguration(configurationChooser->itemText(id));
}

namespace {

// The chooser as the menu's one entry, with the tip of the command that opens the menu.
void fillChooserMenu(QMenu *menu, QWidget *chooser, int minimumWidth, int action)
{
    // The entries from the last opening go first, otherwise they would pile up with each opening.
    menu->clear();
    chooser->setMinimumWidth(minimumWidth);
    if (chooser->layout())
        chooser->layout()->setContentsMargins(1, 1, 1, 1);
    menu->addAction(new QTx::SingleWidgetAction(chooser, menu));
    // Keyboard focus given to the menu passes to the chooser, so typing reaches it without a
    // click.
    menu->setFocusProxy(chooser);
    // The tip exists to name the shortcut. If the command has none, the chooser remains the menu's
    // one entry.
    AmbrelAction *opener = actionTable().action(action);
    if (!opener || opener->accel().isEmpty())
        return;
    menu->addAction(new MenuTitleAction(QStringLiteral("Tip"), menu));
    auto *tip = new TextIconLabel(menu);
    tip->setObjectName(QStringLiteral("menu-tip"));
    tip->setText(0,
                 QStringLiteral(" You can access this quickly using ")
                         + opener->accel().toString(QKeySequence::NativeText));
    if (QPixmap *info = infoPixmap())
        tip->setPixmap(0, *info);
    tip->setAutoFillBackground(true);
    tip->setBackgroundRole(QPalette::Base);
    menu->addAction(new QTx::SingleWidgetAction(tip, menu));
}

} // namespace

void AmbrelWindow::activeConfigurationMenuAboutToShow()
{
    // A new selector is made for each opening, so nothing typed or selected in the previous one
    // carries over.
    auto *chooser = new ConfigurationSelector(activeConfigurationMenu, "configurationSelector");
    fillChooserMenu(activeConfigurationMenu, chooser, 350, 152);
}

void AmbrelWindow::activeProjectMenuAboutToShow()
{
    auto *chooser = new ProjectSelector(activeProjectMenu, "projectSelector");
    // Connected before the menu is shown, so a choice in the list goes straight to
    // setActiveProject.
    connect(chooser, &ProjectSelector::projectSelected, this, &AmbrelWindow::setActiveProject);
    fillChooserMenu(activeProjectMenu, chooser, 370, 153);
}

// The choosers' menus open where the configuration chooser stands, else below the menu bar;
// typing narrows their lists at once.
void AmbrelWindow::popupChooserMenu(QMenu *menu)
{
    if (!menu)
        return;
    // 185 is half the project chooser's width of 370, which centres that menu: in a window 1000
    // wide it starts at 315 and ends at 685.
    QPoint at = mapToGlobal(QPoint(width() / 2 - 185, menuBar()->height()));
    // A chooser that is hidden with its tool bar has no useful place on screen, so the position
    // below the menu bar is kept. Otherwise the menu opens at the chooser's lower left corner.
    if (configurationChooser && configurationChooser->isVisible())
        at = configurationChooser->mapToGlobal(QPoint(0, configurationChooser->height()));
    // Showing the menu emits aboutToShow, which fills it. Unlike exec, popup returns without
    // waiting for a choice.
    menu->popup(at);
}

void AmbrelWindow::openActiveConfigurationMenu()
{
    popupChooserMenu(activeConfigurationMenu);
}

void AmbrelWindow::openActiveProjectMenu()
{
    popupChooserMenu(activeProjectMenu);
}
