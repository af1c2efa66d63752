/*
 * Answers what the open dialogs list for each kind of virtual location, using the explorer's
 * active project, the project system, the open editors and the history stores. entries() picks the
 * source by kind and passes it to a helper that turns paths or editors into MatchData rows;
 * directoryOfKind() does the same for single folders. Kinds not handled here go on to
 * VirtualPlaces. File and folder rows pass through sortMatches before they are returned, while
 * macro rows keep the order in which they were appended.
 */
#include "explorer/explorerplaces.h"

#include "editors/codeedit.h"
#include "explorer/projectopendialog.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "search/virtuallocation.h"
#include "widgets/describefileinfo.h"
#include "widgets/imagecatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

constexpr int recentLimit = 9999;

ProjectElement *activeProject()
{
    ProjectWindow *window = ProjectWindow::instance();
    return window ? window->getActiveProject() : nullptr;
}

// Starts with the element itself, so a solution is its own answer. Null comes back for a null
// element or when no solution lies above it.
ProjectElement *solutionOf(ProjectElement *element)
{
    while (element && !element->isSolution())
        element = element->parentElement();
    return element;
}

QList<MatchData> openFileEntries()
{
    // The focused editor first, then the others, newest first.
    QList<CodeEdit *> editors = CodeEdit::openCodeEdits();
    std::reverse(editors.begin(), editors.end());
    if (CodeEdit *current = CodeEdit::currentCodeEdit()) {
        // Taken out before it is put in front, so that the focused editor is not listed twice.
        editors.removeAll(current);
        editors.prepend(current);
    }
    QList<MatchData> entries;
    for (CodeEdit *editor : qAsConst(editors)) {
        const Path file = editor->fileName();
        MatchData entry;
        entry.text = file.fileName();
        entry.name = QDir::fromNativeSeparators(file.toString());
        const QIcon icon = editor->windowIcon();
        entry.pixmap = icon.isNull() ? *documentPixmap() : icon.pixmap(16, 16);
        entries.append(entry);
    }
    sortMatches(entries);
    return entries;
}

// Compares each entry only with the last one kept, so equal entries must be adjacent: a, a, b
// becomes a, b, but a, b, a stays as it is. Text and name must both match, which keeps files of
// the same name in different folders.
void uniqueEntries(QList<MatchData> &entries)
{
    QList<MatchData> unique;
    for (const MatchData &entry : qAsConst(entries)) {
        if (!unique.isEmpty() && unique.last().text == entry.text
            && unique.last().name == entry.name)
            continue;
        unique.append(entry);
    }
    entries = unique;
}

} // namespace

QString ExplorerPlaces::elementDirectory(ProjectElement *element)
{
    if (!element)
        return QString();
    // Done before resolvedPath() is read, so that the path belongs to the active configuration.
    element->resolvePath(ProjectServices::activeConfiguration());
    const QFileInfo path(element->resolvedPath().toString());
    // A solution at /w/app.sln gives /w, and one whose path is a directory gives that directory. A
    // solution without a path falls through to projectDirectory() below.
    if (element->isSolution() && !path.filePath().isEmpty())
        return path.isDir() ? path.absoluteFilePath() : path.absolutePath();
    // A project names its folder; a folder or file lies in the folder its names are
    // relative to.
    const QString directory = element->projectDirectory();
    // An empty directory is returned as it is, because QDir turns an empty path into the current
    // working directory.
    return directory.isEmpty() ? directory : QDir(directory).absolutePath();
}

QString ExplorerPlaces::directoryOfKind(int kind) const
{
    switch (kind) {
    case VirtualLocation::ProjectFolder:
        // Without an explorer window or an active project the element is null, and the result is
        // an empty string.
        return elementDirectory(activeProject());
    case VirtualLocation::SolutionFolder:
        return elementDirectory(solutionOf(activeProject()));
    default:
        return VirtualPlaces::directoryOfKind(kind);
    }
}

QStringList ExplorerPlaces::recentLocations(int kind)
{
    // Every kind other than RecentProjects reads the file history, RecentPlaces included.
    HistoryManager *history
            = kind == VirtualLocation::RecentProjects ? projectHistory : fileHistory;
    QStringList locations;
    if (!history)
        return locations;
    const QList<Bookmark> recent = history->sortedEntries(
            BookmarkSortKeys{Bookmark::LastVisitedColumn, 0, 0}, recentLimit);
    for (const Bookmark &entry : recent)
        locations.append(entry.location);
    return locations;
}

QList<MatchData> ExplorerPlaces::pathEntries(const QStringList &paths)
{
    QList<MatchData> entries;
    for (const QString &path : paths) {
        // The disk is not consulted for existence, so a recent file that has since been deleted is
        // still listed.
        const QFileInfo info(path);
        MatchData entry;
        entry.text = info.fileName();
        entry.name = info.absoluteFilePath();
        entries.append(entry);
    }
    sortMatches(entries);
    return entries;
}

QList<MatchData> ExplorerPlaces::folderEntries(const QStringList &files)
{
    QStringList folders;
    QSet<QString> seen;
    for (const QString &file : files) {
        // For /a/b.c this is /a; a bare b.c gives ".", which the loop below leaves out.
        const QString folder = QFileInfo(file).path();
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders.append(folder);
        }
    }
    QList<MatchData> entries;
    for (const QString &folder : qAsConst(folders)) {
        const QFileInfo info(folder);
        // A root has no file name, so its text comes from the description instead, and it is
        // exempt from the hidden test.
        const bool root = info.isDir() && info.isRoot();
        if (!root && (info.isHidden() || info.fileName() == QLatin1String(".")))
            continue;
        const FileDescription description
                = describeFileInfo(info, root ? 0 : DescribeFileTypeIcon, documentPixmap());
        MatchData entry;
        entry.text = root ? description.name : info.fileName();
        entry.name = info.absoluteFilePath();
        entry.pixmap = *description.icon;
        // A folder that no longer exists is not a directory to QFileInfo and gets rank 0 rather
        // than -1.
        entry.rank = info.isDir() ? -1 : 0;
        entries.append(entry);
    }
    sortMatches(entries);
    return entries;
}

QList<MatchData> ExplorerPlaces::projectFileEntries(ProjectElement *element)
{
    QList<MatchData> entries;
    ProjectSystem *system = ProjectSystem::instance();
    // The test for children also protects first() below, which must not be called on an empty
    // list.
    if (!system || !element || element->children().isEmpty())
        return entries;
    QStringList paths;
    system->collectFilePaths(
            paths, element->children().first(), ProjectServices::activeConfiguration(), true);
    // std::unique drops only neighbouring duplicates, so the paths have to be sorted first.
    paths.sort();
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const QString &path : qAsConst(paths)) {
        const QFileInfo info(path);
        MatchData entry;
        entry.text = info.fileName();
        entry.name = path;
        entry.pixmap = *describeFileInfo(info, DescribeFileTypeIcon, documentPixmap()).icon;
        entries.append(entry);
    }
    sortMatches(entries);
    uniqueEntries(entries);
    return entries;
}

QList<MatchData> ExplorerPlaces::entries(const VirtualLocation &location) const
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    switch (location.kind) {
    case VirtualLocation::Macros: {
        QList<MatchData> entries;
        appendFolderMacros(entries, MacroExpander::instance()->systemMacros());
        appendFolderMacros(entries, MacroExpander::instance()->globalMacros());
        // Project macros need both an open solution and an active project; otherwise only the
        // system and global ones are listed.
        if (solution && activeProject()) {
            appendFolderMacros(
                    entries,
                    system->macros(activeProject(), ProjectServices::activeConfiguration()));
        }
        return entries;
    }
    case VirtualLocation::OpenFiles:
        return openFileEntries();
    case VirtualLocation::RecentFiles:
    case VirtualLocation::RecentProjects:
        return pathEntries(recentLocations(location.kind));
    case VirtualLocation::RecentPlaces:
        // Recent places are not stored by themselves: they are the folders of the files in the
        // file history.
        return folderEntries(recentLocations(location.kind));
    case VirtualLocation::ProjectFiles:
        return solution ? projectFileEntries(activeProject()) : QList<MatchData>();
    case VirtualLocation::SolutionFiles:
        // The solution may be null here; projectFileEntries then returns an empty list.
        return projectFileEntries(solution);
    default:
        return VirtualPlaces::entries(location);
    }
}

void ExplorerPlaces::runOpenDialog(QWidget *parent)
{
    ProjectOpenDialog dialog(parent, VirtualLocation::SolutionFiles);
    // Blocks until the dialog is closed, so the dialog can live on the stack.
    dialog.exec();
}
