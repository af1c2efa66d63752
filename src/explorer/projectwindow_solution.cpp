// The explorer's solution commands: opening a solution or a packaged solution, showing why a
// load failed, linking a further solution file, saving, saving under a new name, packaging,
// and reloading project files that changed on disk.

#include "compat/q3listviewitemiterator.h"
#include "editcore/codebufferposition.h"
#include "editcore/codeeditlinelist.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "explorer/explorermainwindow.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "explorer/projectwindowprojectfilenotfounderrorhandler.h"
#include "explorer/projectwindowprojectfilesaveerrorhandler.h"
#include "explorer/projectwindowtemplatenotfounderrorhandler.h"
#include "explorer/solutiondialogs.h"
#include "foundation/archive/packagearchive.h"
#include "foundation/fileutils.h"
#include "foundation/hexception.h"
#include "foundation/path.h"
#include "foundation/productinfo.h"
#include "foundation/projectloadprogressinterface.h"
#include "foundation/service.h"
#include "foundation/xml/xmldocument.h"
#include "foundation/xml/xmlelement.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "projects/ambrelprojectloadprogress.h"
#include "projects/projectelement.h"
#include "projects/projectqueries.h"
#include "projects/projectsystem.h"
#include "projects/solutionloaderror.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/waitcursor.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The configuration used where a solution's own file is meant, whichever configuration is active
// at the moment.
const QString &solutionCommon()
{
    static const QString name = QStringLiteral("Common");
    return name;
}

// Carries its dot, so that it can be appended to a bare name and put behind an asterisk as a file
// pattern.
const QString &solutionSuffix()
{
    static const QString suffix = QStringLiteral(".qvProject");
    return suffix;
}

const QString &solutionFilter()
{
    static const QString filter = QStringLiteral("Solution Files (*.qvProject)");
    return filter;
}

// The build log's look of a failed load.
constexpr int loadFailedLook = 37;
// The line of dtc's output that says the device tree could not be parsed.
const char deviceTreeFailure[] = "FATAL ERROR: Unable to parse input tree";
// Ends with a space, so that cutting off its length leaves text beginning with the file's name.
const char cmakeErrorPrefix[] = "CMake Error at ";

// The wait cursor for as long as it lives, taken back on every way out. Only over a window on
// the screen: a solution the command line loads before the main window is first painted shows
// none, and the start does not load the cursor theme for it.
class ShownWaitCursor
{
public:
    // One exposed top-level window is enough. Otherwise the optional stays empty and no WaitCursor
    // is ever made.
    ShownWaitCursor()
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        if (std::any_of(windows.begin(), windows.end(), [](const QWindow *window) {
                return window->isExposed();
            }))
            m_cursor.emplace();
    }
    // Ends the cursor early, before a message box waits for the user. Calling it with no cursor,
    // or before the destructor runs, does no harm, since resetting an empty optional does nothing.
    void restore() { m_cursor.reset(); }

private:
    std::optional<WaitCursor> m_cursor;
};

// Sorting off and the tree's signals blocked while rows are made; both back on every way out.
class RowBuilding
{
public:
    // blockSignals returns the earlier state, which is kept so that a view that was already
    // blocked stays blocked afterwards.
    explicit RowBuilding(ProjectListView *view)
        : m_view(view)
        , m_blocked(view->blockSignals(true))
    {
        m_view->suspendSorting();
    }
    ~RowBuilding()
    {
        // Sorting comes back while the signals are still blocked, so what the view emits during
        // that step reaches nobody.
        m_view->resumeSorting();
        m_view->blockSignals(m_blocked);
    }
    // A copy would resume the sorting and restore the signals a second time.
    RowBuilding(const RowBuilding &) = delete;
    RowBuilding &operator=(const RowBuilding &) = delete;

private:
    ProjectListView *m_view;
    bool m_blocked;
};

// The fallback answers only for an option that has no value object; an option that is switched off
// still gives false.
bool optionIsOn(int position, bool fallback)
{
    const EnvironmentPropertyValue *value = environmentOption(position);
    return value ? value->toBool() : fallback;
}

QString optionText(int position)
{
    const EnvironmentPropertyValue *value = environmentOption(position);
    return value ? value->value() : QString();
}

QString resolvedFile(ProjectElement *element, const QString &configuration)
{
    if (!element)
        return QString();
    // resolvePath leaves its result in the element and resolvedPath reads it, so the two calls
    // belong together in this order. The element keeps the path of the configuration resolved
    // last.
    element->resolvePath(configuration);
    return element->resolvedPath().absFilePath();
}

// An attribute of the root element of a solution file as it lies on disk; empty when the file
// does not read as XML or has none.
QString solutionFileAttribute(const QString &solutionFile, const QByteArray &name)
{
    // Only a regular file is read: a pipe in its place would never end.
    XMLDocument document;
    // The order of the tests matters: the kind of file is checked before load touches it, and the
    // root is asked for only after a successful load.
    if (!QFileInfo(solutionFile).isFile() || !document.load(solutionFile) || !document.root())
        return QString();
    return document.root()->attributeText(name);
}

// A name from a solution file is taken relative to the solution's folder.
QString besideSolution(const QString &solutionFile, const QString &name)
{
    // An empty name stays empty instead of turning into the solution's folder. Otherwise
    // "../c/d.dts" named by /w/a/b.qvProject becomes /w/c/d.dts.
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QDir::cleanPath(QFileInfo(solutionFile).absolutePath() + QLatin1Char('/') + name);
}

// Whether a member of a packaged solution stays inside the folder it is unpacked into: a
// relative name without a drive, without ".." and without an empty or NUL part.
bool isInsideMemberName(const QString &name)
{
    // A colon in second place catches drive names such as "C:x", which is not an absolute path and
    // would pass the test before it.
    if (name.isEmpty() || name.contains(QChar(0)) || name.startsWith(QLatin1Char('/'))
        || name.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(name)
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    // Both slashes separate parts on every platform, so "src\..\..\x" is split and refused as
    // well. Only a whole part equal to ".." counts: "..a" is an ordinary name.
    const QStringList parts
            = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

// The project's key in its solution's name index, else its name.
QString projectKey(ProjectElement *project)
{
    // The key is what a reload needs: the elements are gone by then, and the name is looked up
    // again in the new solution's index. The index maps names to projects, so finding the name of
    // a project means going through its values.
    if (!project)
        return QString();
    if (ProjectElement *solution = project->nearestSolution()) {
        const QMap<QString, ProjectElement *> &index = solution->nameIndex();
        for (auto entry = index.constBegin(); entry != index.constEnd(); ++entry) {
            if (entry.value() == project)
                return entry.key();
        }
    }
    return project->displayName();
}

// Writes the project file, asking the handler once after a failure.
bool writeProjectFile(ProjectSystem *system,
                      ProjectElement *projectFile,
                      ProjectFileSaveErrorHandler &handler)
{
    if (system->saveProjectFile(projectFile))
        return true;
    // The second attempt is made only if the handler returns true, and its outcome is final: a
    // file is tried twice at most.
    return handler.handle(projectFile) && system->saveProjectFile(projectFile);
}

// The rows' name path: the texts from the top row down to the row.
QString rowPath(Q3ListViewItem *item)
{
    // The rows are climbed from the bottom, so each text is put in front. The separator is a
    // control character, which keeps a slash or a space in a row's text from looking like a level
    // of its own.
    QStringList names;
    for (Q3ListViewItem *row = item; row; row = row->parent())
        names.prepend(row->text(0));
    return names.join(QChar(0x1f));
}

} // namespace

ProjectElement *ProjectWindow::selectedSolution() const
{
    ProjectElement *element = selectedElement();
    if (!element) {
        // A property or configuration row counts as the row it lies in.
        for (Q3ListViewItem *row = listView->currentItem(); row && !element; row = row->parent())
            element = static_cast<ProjectItem *>(row)->element();
    }
    // The nearest solution wins, the element itself included. For a row in a linked solution this
    // is the linked one; null comes back when no solution lies above.
    while (element && !element->isSolution())
        element = element->parentElement();
    return element;
}

// On success fileName no longer names the package but the solution file to load. False means
// either that the user cancelled, which is silent, or that a message has already been shown; the
// caller need not report anything.
bool ProjectWindow::unpackSolution(QString &fileName)
{
    ExplorerServices::SolutionDialogs &dialogs = Service<ExplorerServices::SolutionDialogs>::get();
    const QString directory = dialogs.directory(
            this, QStringLiteral("Directory for solution"), QFileInfo(fileName).absolutePath());
    if (directory.isEmpty())
        return false;
    // Shows the message and gives false, so that both the member check and the exception handler
    // can return its result directly.
    const auto failed = [this, &fileName](const QString &why) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                this,
                                QString(),
                                QStringLiteral("Can't open packaged solution"),
                                MessageText::compose(QStringLiteral("The packaged solution '%1' "
                                                                    "could not be unpacked: %2"),
                                                     {fileName, why}),
                                AmbrelDialog::Ok);
        return false;
    };
    try {
        PackageArchive archive;
        // A damaged or hostile archive fails with a message rather than taking the machine's
        // memory: members are read whole.
        PackageArchiveReadLimits limits;
        // The limits are set before open, so that they already hold while the archive is first
        // read. They allow 1,048,576 members, and 1,073,741,824 for the size of one.
        limits.maximumMembers = 1u << 20;
        limits.maximumMemberSize = 1u << 30;
        limits.maximumExpansion = 1000;
        archive.setReadLimits(limits);
        archive.open(fileName);
        // A member named to land outside the chosen folder, or below a link that leads out of
        // it, refuses the whole package before anything is written.
        for (PackageArchiveFile *member : archive.files()) {
            if (!isInsideMemberName(member->name())
                || !PackageArchive::landsInside(directory, member->name()))
                return failed(QStringLiteral("its member '%1' would be written outside the "
                                             "chosen folder.")
                                      .arg(member->name()));
        }
        for (PackageArchiveFile *member : archive.files()) {
            const QString destination = directory + QLatin1Char('/') + member->name();
            const qint64 memberTime = member->lastModified().toSecsSinceEpoch();
            const qint64 existingTime = fileModificationTime(destination);
            // Times are compared in whole seconds. With a member of time 1000, a file of time 1000
            // is taken as already unpacked and left alone, one of 1200 brings up the question, and
            // one of 900 is overwritten without asking.
            if (memberTime == existingTime)
                continue;
            if (existingTime > memberTime) {
                const QMessageBox::StandardButton answer = QMessageBox::warning(
                        this,
                        QStringLiteral("Open Packaged Solution"),
                        destination
                                + QStringLiteral(" exists and is dated later than package file - "
                                                 "overwrite?"),
                        QMessageBox::No | QMessageBox::Yes | QMessageBox::Cancel,
                        QMessageBox::No);
                // Cancel gives up the whole command, and members unpacked before it stay in the
                // folder. No leaves out just this member and goes on with the next.
                if (answer == QMessageBox::Cancel)
                    return false;
                if (answer != QMessageBox::Yes)
                    continue;
            }
            archive.extractFileInto(member, directory, true);
        }
        // Looks at the top of the folder only and counts solution files that were there before as
        // well. The choice is clear with exactly one; with none or several the user is asked.
        const QStringList solutions
                = QDir(directory).entryList({QLatin1Char('*') + solutionSuffix()}, QDir::Files);
        if (solutions.size() == 1) {
            fileName = directory + QLatin1Char('/') + solutions.first();
        } else {
            fileName = dialogs.openFileName(
                    this, QStringLiteral("Open Solution"), directory, solutionFilter());
            // Nothing chosen: there is nothing to load, which is no load error.
            if (fileName.isEmpty())
                return false;
        }
        archive.close();
    } catch (const HException &error) {
        return failed(QString::fromUtf8(error.message));
    }
    return true;
}

// Unpacks if needed, drops the old rows, loads, then builds the new rows. fileName is in and out:
// after a package was unpacked it names the solution inside, so callers that need the path
// afterwards must read it back. When false is returned the old rows may already be gone.
bool ProjectWindow::openSolution(QString &fileName, ProjectLoadProgressInterface *progress)
{
    if (isPackageArchiveFile(fileName) && !unpackSolution(fileName))
        return false;
    ProjectSystem *system = ProjectSystem::instance();
    if (!system)
        return false;
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    ProjectWindowProjectFileNotFoundErrorHandler notFound;
    ProjectWindowTemplateNotFoundErrorHandler templates;
    // Made only after the unpacking, whose dialogs wait for the user and should not do so under a
    // wait cursor.
    ShownWaitCursor cursor;
    explorerWindow.clearAndShowBuildLog();
    // The rows of the solution shown now must not outlive its elements, which the load lets go.
    dropRows();
    try {
        // The flag is up only while the project system loads. The inner try takes it down on any
        // exception and passes that on, so that the handlers below already run with the flag down.
        m_openingSolution = true;
        try {
            system->openSolution(fileName,
                                 &notFound,
                                 &templates,
                                 progress,
                                 optionIsOn(EnvironmentOption::CheckSolutionTarget, true));
        } catch (...) {
            m_openingSolution = false;
            throw;
        }
        m_openingSolution = false;
        ProjectElement *solution = system->solution();
        if (!solution)
            return false;
        {
            // The block ends the row building before sorting is set and the CMake lists are read,
            // so signals and sorting are back by then.
            RowBuilding building(listView);
            int count = 0;
            buildRows(nullptr, solution, progress, ProjectSystem::countProjects(solution), count);
            // The projects' rows stay closed: which one opens is the session's to say, read
            // once the rows are there (openActiveProject).
            if (ProjectItem *solutionRow = itemOf(solution))
                solutionRow->setOpen(true);
            // These names are copied into the window, so that they can be read without going
            // through the solution's properties again.
            dtsCompiledFileName = solution->property(QStringLiteral("dts_compiled_file_name"));
            dtsOverlayFileName = solution->property(QStringLiteral("dts_overlay_file_name"));
            dtsFolder = solution->property(QStringLiteral("dts_folder"));
        }
        // The CMake lists section the explorer owns, and the row that holds the lists file.
        readCMakeLists();
        listView->setSorting(0, true);
        // The refresh waits for the event loop, which lets the caller first open rows and choose
        // the active project. qOverload<> picks the refresh that takes no argument, as there is
        // also one taking a bool.
        QTimer::singleShot(0, this, qOverload<>(&ProjectWindow::refresh));
        return true;
    } catch (const SolutionLoadError &error) {
        // The wait cursor must go before the report, which opens a message box and waits for the
        // user.
        cursor.restore();
        reportLoadFailure(fileName,
                          error.fileName,
                          error.kind == SolutionLoadError::MessageWithPosition,
                          error.text,
                          error.line,
                          error.column,
                          progress);
    } catch (const HException &error) {
        // Any other failure of the load (a file that cannot be read, a folder that cannot be
        // listed) is shown like a load error without a place.
        cursor.restore();
        // Without a position the report looks for a place in the progress messages instead, so the
        // zeros for line and column are not used.
        reportLoadFailure(
                fileName, fileName, false, QString::fromUtf8(error.message), 0, 0, progress);
    }
    return false;
}

// Reports in three steps: an entry in the build log, a message box, then an editor at the place of
// the error. The place comes from the error itself if it has one, else from the first CMake error
// among the progress messages. The output view is shown at the end in every case.
void ProjectWindow::reportLoadFailure(const QString &solutionFile,
                                      const QString &fileName,
                                      bool hasPosition,
                                      const QString &message,
                                      int line,
                                      int column,
                                      ProjectLoadProgressInterface *progress)
{
    MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    // Line breaks and runs of blanks become single spaces, so that the log entry stays on one
    // line.
    const QString reported = message.simplified();
    if (BuildLog *log = mainWindow.mainBuildLog()) {
        BuildLogItem *group = log->beginGroup(QStringLiteral("Project load failed"), 256);
        log->addError(QStringLiteral("Reported error: ") + reported);
        log->endGroup(group, QString(), QString());
        if (group)
            log->setGradient(group, AmbrelLinearGradient(loadFailedLook));
    }
    AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                            this,
                            QString(),
                            QStringLiteral("Can't load project file"),
                            MessageText::compose(QStringLiteral("The project file '%1' is "
                                                                "invalid.<br><br>The reported "
                                                                "error is '%2'"),
                                                 {fileName, reported}),
                            AmbrelDialog::Ok);

    // An empty name means no place is known, and no editor is opened for it.
    QString shown;
    int shownLine = 0;
    int shownColumn = 0;
    bool deviceTreeFailed = false;
    if (hasPosition) {
        // A linked file is named as the solution names it.
        shown = besideSolution(solutionFile, fileName);
        shownLine = line - 1;
        shownColumn = column;
    } else if (progress) {
        // The messages are read in order up to the first CMake error, where the loop ends whether
        // or not a place could be read from it. Later errors often follow from the first, so they
        // are not looked at.
        for (const QString &output : progress->messages()) {
            if (output == QLatin1String(deviceTreeFailure))
                deviceTreeFailed = true;
            if (!output.startsWith(QLatin1String(cmakeErrorPrefix)))
                continue;
            const FileLocation location
                    = parseFileLocation(output.mid(int(qstrlen(cmakeErrorPrefix))).toUtf8());
            if (location.position >= 0 && location.line > 0) {
                shownLine = location.line - 1;
                shownColumn = qMax(location.column, 0);
                shown = location.path;
                if (location.path == QLatin1String("CMakeLists.txt")) {
                    // The solution may keep its lists under another name. The attribute is read
                    // from the file on disk because the load has failed and there may be no
                    // element to ask. Without the attribute the name from the message is kept.
                    const QString lists
                            = solutionFileAttribute(solutionFile, "cmakelists_file_name");
                    if (!lists.isEmpty())
                        shown = besideSolution(solutionFile, lists);
                }
            }
            break;
        }
    }
    if (!shown.isEmpty()) {
        if (CodeEdit *editor = explorerWindow.openCodeEditor(Path(shown))) {
            editor->beginEdit();
            // A line past the end of the file may have no record; then nothing is marked, but the
            // caret is still placed.
            if (CodeEditLine *record = editor->lines().record(shownLine))
                record->flags |= CodeEditLine::ErrorMark;
            editor->deselect();
            editor->setCaretPosition(CodeBufferPosition(qMax(shownLine, 0), shownColumn));
            editor->ensureCaretVisible(false);
            editor->endEdit();
            mainWindow.focusWindow(editor);
        }
    }
    if (deviceTreeFailed) {
        // The overlay is opened after the editor above, so when both apply the overlay ends up
        // with the focus.
        const QString overlay = solutionFileAttribute(solutionFile, "dts_overlay_file_name");
        if (!overlay.isEmpty()) {
            if (CodeEdit *editor
                = explorerWindow.openCodeEditor(Path(besideSolution(solutionFile, overlay))))
                mainWindow.focusWindow(editor);
        }
    }
    explorerWindow.showOutputView();
}

// Links a further solution file below the selected solution, which must be one that may be
// changed. Unlike openSolution it keeps the rows that are there and only adds those of the linked
// file.
void ProjectWindow::importSolution()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = selectedSolution();
    if (!system || !solution || !mayChange(solution))
        return;
    QString start = optionText(EnvironmentOption::ProjectsDirectory);
    // The configured projects directory is only the start for a solution without a row; otherwise
    // the dialog opens in the solution's own folder.
    if (itemOf(solution)) {
        start = QFileInfo(resolvedFile(solution, activeConfiguration())).absolutePath();
    }
    const QString fileName = Service<ExplorerServices::SolutionDialogs>::get().openFileName(
            this, QStringLiteral("Insert Link To Existing Solution"), start, solutionFilter());
    if (fileName.isEmpty())
        return;
    ProjectWindowProjectFileNotFoundErrorHandler notFound;
    try {
        ProjectElement *first = system->loadImport(solution, fileName, &notFound, nullptr);
        // Nothing was loaded, or the loaded element already has a row; building again would show
        // it twice.
        if (!first || itemOf(first))
            return;
        {
            // Ends before refresh(false), so that the refresh runs with sorting and signals back
            // in place.
            RowBuilding building(listView);
            int count = 0;
            buildRows(itemOf(solution), first, nullptr, 0, count);
        }
        refresh(false);
    } catch (const SolutionLoadError &error) {
        // An error with a position is shown as critical and followed by an editor at that place.
        // One without is only a warning, as there is nowhere to lead the user.
        const bool placed = error.kind == SolutionLoadError::MessageWithPosition;
        const QString reported = error.text.simplified();
        AmbrelMessageBox::popup(placed ? AmbrelMessageBox::Critical : AmbrelMessageBox::Warning,
                                this,
                                QString(),
                                QStringLiteral("Can't load project file"),
                                MessageText::compose(QStringLiteral("The project file '%1' is "
                                                                    "invalid.<br><br>The "
                                                                    "reported error is '%2'"),
                                                     {error.fileName, reported}),
                                AmbrelDialog::Ok);
        if (placed) {
            // The error names the file as the solution does, perhaps relative to it, so the name
            // is completed from the solution's own path.
            const QString shown
                    = besideSolution(resolvedFile(solution, solutionCommon()), error.fileName);
            if (CodeEdit *editor = Service<ExplorerMainWindow>::get().openCodeEditor(Path(shown))) {
                // Lines go from counting from 1 to counting from 0, and an error without a line
                // lands on the first one.
                editor->setCaretPosition(CodeBufferPosition(qMax(error.line - 1, 0), error.column));
                editor->ensureCaretVisible(false);
            }
        }
    } catch (const HException &error) {
        // The box's text is read as markup, so the bare message is escaped; the other messages go
        // through MessageText::compose.
        AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                this,
                                QString(),
                                QStringLiteral("Can't load project file"),
                                MessageText::escaped(QString::fromUtf8(error.message)),
                                AmbrelDialog::Ok);
    }
}

// True when there was nothing to save or all modified files were written. The first file that
// cannot be written ends the loop, and the files after it are not tried.
bool ProjectWindow::saveSolution()
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return true;
    ProjectWindowProjectFileSaveErrorHandler handler(activeConfiguration());
    // values() gives a list of its own, so the loop does not run over the system's container while
    // files are saved and their rows updated.
    const QList<ProjectElement *> files = system->solutionFiles().values();
    for (ProjectElement *projectFile : files) {
        // A read-only import is never written; nothing in it may have been changed.
        if (!ProjectSystem::isModified(projectFile, false)
            || ProjectSystem::isReadOnlyImport(projectFile))
            continue;
        if (!writeProjectFile(system, projectFile, handler)) {
            emit message(QStringLiteral("Can't open %1 for writing")
                                 .arg(resolvedFile(projectFile, activeConfiguration())));
            // The handler has the last word: if it says the failure is ignored, the caller is told
            // to carry on as after a save.
            return handler.ignored();
        }
        projectFileWritten(projectFile);
    }
    emit message(
            QStringLiteral("%1 saved")
                    .arg(QFileInfo(resolvedFile(system->solution(), solutionCommon())).fileName()));
    return true;
}

void ProjectWindow::projectFileWritten(ProjectElement *projectFile)
{
    // No editor reports this write: the file's rows learn of it as of an editor's save.
    projectFile->resolvePath(activeConfiguration());
    // The path must be resolved just before, since fileSaved finds the rows by it.
    fileSaved(projectFile->resolvedPath());
}

// Saves what the row stands for. A null row, a row of another kind and a file with nothing to save
// all count as done, so a caller can go through mixed rows without sorting them out first.
bool ProjectWindow::saveItemDocument(ProjectItem *item)
{
    if (!item)
        return true;
    switch (item->kind()) {
    case ProjectItem::SolutionRow: {
        ProjectSystem *system = ProjectSystem::instance();
        ProjectElement *solution = item->element();
        // The tests run from left to right and the save comes last, so an unmodified solution or a
        // read-only import is never written. The rows are told only after a save that worked.
        if (system && solution && ProjectSystem::isModified(solution, false)
            && !ProjectSystem::isReadOnlyImport(solution) && system->saveProjectFile(solution))
            projectFileWritten(solution);
        return true;
    }
    case ProjectItem::FileRow:
    case ProjectItem::FileNameRow: {
        // Changes to a file live in its editor, so a file that is not open has nothing to save.
        // The result of the editor's save is passed on.
        Edit *editor = Service<ExplorerMainWindow>::get().findEditor(item->filePath());
        if (editor && editor->isModified())
            return editor->save();
        return true;
    }
    default:
        return true;
    }
}

// Writes the solution under a new name and then opens that file in place of the current one. The
// order guards the user's changes: nothing shown is cleared until the new file has been written.
void ProjectWindow::saveProjectFileAs()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = selectedSolution();
    if (!system || !solution)
        return;
    QString fileName = Service<ExplorerServices::SolutionDialogs>::get().saveFileName(
            this,
            QStringLiteral("Save Solution As"),
            QFileInfo(resolvedFile(solution, activeConfiguration())).absolutePath(),
            solutionFilter());
    if (fileName.isEmpty())
        return;
    // The dialog may return a bare name: "demo" becomes "demo.qvProject".
    if (!fileName.endsWith(solutionSuffix()))
        fileName += solutionSuffix();
    // A read-only import may be saved as another file, never over its own.
    const QString own = QFileInfo(resolvedFile(solution, solutionCommon())).canonicalFilePath();
    // Canonical paths see through links, so the import's own file is recognised under another name
    // too. They are empty for a file that does not exist, hence the test of own: without it two
    // missing files would compare as equal.
    if (ProjectSystem::isReadOnlyImport(solution) && !own.isEmpty()
        && QFileInfo(fileName).canonicalFilePath() == own) {
        emit message(QStringLiteral("Can't open %1 for writing").arg(fileName));
        return;
    }
    // A file that may not be written to is removed, so that the new one can take its place. Qt
    // also calls a missing file not writable, so a fresh name comes through here as well.
    if (!QFileInfo(fileName).isWritable())
        removeFile(fileName);

    const bool written = system->saveProjectFileAs(solution, fileName);
    if (!written) {
        // The solution stays open as it is, with its changes: opening the file that could not
        // be written would close it and lose them.
        emit message(QStringLiteral("Can't open %1 for writing").arg(fileName));
        return;
    }

    // Both names are taken as text before clearExplorer, since the elements they come from do not
    // outlive the reload.
    const QString activeName = projectKey(getActiveProject());
    const QString solutionName = system->elementName(system->solution());
    clearExplorer();
    AmbrelProjectLoadProgress progress;
    // A copy, because openSolution may change the name it is given; the history entry below uses
    // the name that was really opened.
    QString opened = fileName;
    if (!openSolution(opened, &progress))
        return;
    openProjectRows();
    ProjectItem *active = nullptr;
    if (ProjectElement *newSolution = system->solution()) {
        // The project that was active is looked for by name in the new solution, then from the
        // solution's parent if it has one. If neither finds it, the first project becomes active.
        active = itemOf(newSolution->nameIndex().value(activeName));
        if (!active && newSolution->parentElement())
            active = itemOf(system->findProject(newSolution->parentElement(), activeName));
    }
    setActiveProjectItem(active ? active : firstProjectItem());
    discoverSourceControl();
    if (projectHistory) {
        Bookmark visit(Path(opened), -1, -1, solutionName);
        projectHistory->addVisit(visit);
    }
}

void ProjectWindow::packageSolution()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = selectedSolution();
    if (!system || !solution)
        return;
    const QFileInfo solutionFile(resolvedFile(solution, activeConfiguration()));
    // completeBaseName cuts off only the last suffix: /w/a.b.qvProject proposes /w/a.b.qvArchive,
    // in the same folder.
    const QString proposed = solutionFile.absolutePath() + QLatin1Char('/')
                             + solutionFile.completeBaseName() + QStringLiteral(".qvArchive");
    const QString archive = Service<ExplorerServices::SolutionDialogs>::get().saveFileName(
            this,
            QStringLiteral("Save Package Solution As"),
            proposed,
            QStringLiteral("Packaged Solution Files (*.qvArchive)"));
    if (archive.isEmpty())
        return;
    try {
        // Failure arrives as an HException and is shown; nothing in the explorer changes either
        // way.
        system->packageSolution(solution, archive);
    } catch (const HException &error) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                this,
                                QString(),
                                QStringLiteral("Can't package solution"),
                                MessageText::escaped(QString::fromUtf8(error.message)),
                                AmbrelDialog::Ok);
    }
}

// Asks whether to load the project again after its files changed on disk. The check is skipped
// unless debugState() is 0, so a reload cannot pull the elements away during a debug session.
void ProjectWindow::checkProjectChanged()
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || Service<MainWindowInterface>::get().debugState() != 0
        || !system->projectFilesChanged())
        return;
    ProjectElement *solution = system->solution();
    // Changes in memory do not prevent the reload; they only change the text, so that the user
    // knows there are two versions.
    const bool modified = solution && ProjectSystem::isModified(solution, true);
    const QString text
            = modified ? QStringLiteral("The project file been modified within %1 "
                                        "and has also been modified externally.")
                                 .arg(MessageText::escaped(QString::fromUtf8(productShortName())))
                       : QStringLiteral("The project file been modified externally.");
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            this,
            QStringLiteral("Project System"),
            QStringLiteral("Project modified externally"),
            text + QStringLiteral("<br><br>Do you want to re-load the project?"),
            AmbrelDialog::Yes | AmbrelDialog::Default,
            AmbrelDialog::No | AmbrelDialog::Escape);
    // Escape is tied to No, so closing the box keeps the project as it is.
    if ((answer & 0xFF) == AmbrelDialog::Yes) {
        // The view, file name and active project are noted as text before clearExplorer, because
        // rows and elements are made anew by the load.
        const QStringList state = viewState();
        QString fileName = resolvedFile(solution, solutionCommon());
        const QString activeName = projectKey(getActiveProject());
        clearExplorer();
        AmbrelProjectLoadProgress progress;
        if (openSolution(fileName, &progress)) {
            // The general opening of the rows comes first, so that the noted state can then close
            // or open single rows over it.
            openProjectRows();
            restoreViewState(state);
            setActiveProject(activeName);
            discoverSourceControl();
        }
        return;
    }
    for (ProjectElement *projectFile : system->solutionFiles()) {
        // After No, the times now on disk are taken as the known ones, so that the same change
        // does not bring up the question again at the next check.
        projectFile->resolvePath(solutionCommon());
        const Path &path = projectFile->resolvedPath();
        if (path.isEmpty())
            continue;
        // The path may hold file details read earlier; without the refresh the old time would be
        // stored again.
        path.refresh();
        projectFile->setFileTime(path.lastModified());
    }
}

// The first entry is the path of the current row, empty if there is none. After it comes one entry
// for each row with children: "1" for open or "0" for closed, followed by the path. Paths are used
// and not pointers because the rows are rebuilt between noting and restoring.
QStringList ProjectWindow::viewState() const
{
    QStringList state;
    Q3ListViewItem *current = listView->currentItem();
    state << (current ? rowPath(current) : QString());
    for (Q3ListViewItemIterator it(listView); it.current(); ++it) {
        if (it.current()->firstChild())
            state << QLatin1String(it.current()->isOpen() ? "1" : "0") + rowPath(it.current());
    }
    return state;
}

void ProjectWindow::restoreViewState(const QStringList &state)
{
    if (state.isEmpty())
        return;
    QHash<QString, Q3ListViewItem *> rows;
    // All rows are listed by path once, so that each entry is found without walking the tree
    // again. If two rows share a path, the later one is kept.
    for (Q3ListViewItemIterator it(listView); it.current(); ++it)
        rows.insert(rowPath(it.current()), it.current());
    for (int i = 1; i < state.size(); ++i) {
        // The first character is the flag and the rest the path, so "0demo" closes the row "demo".
        // Rows that are no longer there are passed over, and rows the state does not mention keep
        // the state they have.
        if (Q3ListViewItem *row = rows.value(state.at(i).mid(1)))
            row->setOpen(state.at(i).startsWith(QLatin1Char('1')));
    }
    // If the row that was current has gone, the current row is left as it is.
    if (Q3ListViewItem *current = rows.value(state.first()))
        listView->setCurrentItem(current);
}
