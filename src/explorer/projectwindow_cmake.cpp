// The CMake lists section the explorer owns: reading it when a solution opens, writing it
// back after the options, a source file or a new file changed, and the commands that do so.

#include "explorer/cmakelists.h"
#include "explorer/cmakelistsdialog.h"
#include "explorer/explorermainwindow.h"
#include "explorer/filedialogs.h"
#include "explorer/newfiledialog.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/newfiletemplate.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// The current row when it stands for an element or a file name; property and configuration
// rows count as none.
ProjectItem *cmakeRow(Q3ListViewItem *item)
{
    auto *row = static_cast<ProjectItem *>(item);
    // A null row, which the callers get when the list has no current row, is turned away here as
    // well, so each command needs only one test of the result.
    if (!row || row->kind() == ProjectItem::PropertyRow
        || row->kind() == ProjectItem::ConfigurationRow)
        return nullptr;
    return row;
}

CMakeListsSection sectionOf(const ProjectWindow *window)
{
    CMakeListsSection section;
    section.head = window->cmakeHead;
    section.tail = window->cmakeTail;
    section.sources = window->cmakeSources;
    section.definitions = window->cmakeDefinitions;
    section.includeDirectories = window->cmakeIncludeDirectories;
    section.options = window->cmakeOptions;
    section.otherLines = window->cmakeOtherLines;
    // The window keeps one flag where the section has two. It was set from isWritable() in
    // readCMakeLists(), so both marker flags can be rebuilt from it.
    section.startFound = section.endFound = window->cmakeSectionFound;
    return section;
}

} // namespace

ProjectItem *ProjectWindow::enclosingProjectItem(ProjectItem *item)
{
    // Climbs from the row through its parents and stops at the first project row, which may be the
    // row itself. When no ancestor is a project the topmost row is returned, so the result is null
    // only for a null item.
    ProjectItem *top = item;
    for (ProjectItem *row = item; row; row = row->parentItem()) {
        if (row->kind() == ProjectItem::ProjectRow)
            return row;
        top = row;
    }
    return top;
}

void ProjectWindow::readCMakeLists()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    QString fileName;
    QStringList names;
    // The markers are members because writeCMakeLists() names them in its message. They are
    // emptied first, so that without a solution none are left from the one before.
    cmakeStartMarker.clear();
    cmakeEndMarker.clear();
    if (solution) {
        fileName = solution->property(QStringLiteral("cmakelists_file_name"));
        cmakeStartMarker = solution->property(QStringLiteral("cmakelists_start_section"));
        cmakeEndMarker = solution->property(QStringLiteral("cmakelists_end_section"));
        // The project is named by a path of row names joined by semicolons. "group;app" gives the
        // two names "group" and "app", and "group;;app" gives the same two because empty parts are
        // skipped.
        names = solution->property(QStringLiteral("cmakelists_project"))
                        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    // A relative name is taken from the solution's directory: "app/CMakeLists.txt" in a solution
    // under /work/demo becomes /work/demo/app/CMakeLists.txt. An empty name has to stay empty,
    // because the tests below use it to mean that there is no lists file.
    if (!fileName.isEmpty() && QDir::isRelativePath(fileName) && system)
        fileName = QDir(system->solutionDirectory()).filePath(fileName);
    if (!names.isEmpty() && !fileName.isEmpty()) {
        // The project's row is given the lists file as its path. The commands below get the file
        // to change from a row's filePath(), and removeFileFromCMakeLists() climbs to the project
        // row for it.
        if (ProjectItem *row = findItemByNamePath(listView->firstChild(), names, 0))
            row->path = Path(fileName);
    }

    // Everything is reset before the read, so a missing or unreadable file leaves an empty section
    // marked as not found, and not the lines of the solution opened before.
    cmakeHead.clear();
    cmakeTail.clear();
    cmakeSources.clear();
    cmakeDefinitions.clear();
    cmakeIncludeDirectories.clear();
    cmakeOptions.clear();
    cmakeOtherLines.clear();
    cmakeSectionFound = false;
    QByteArray bytes;
    // The read is limited to 64 * 1024 * 1024 = 67108864 bytes. Any result other than Read ends
    // here with the cleared state.
    if (fileName.isEmpty()
        || readRegularFile(fileName, 64 * 1024 * 1024, bytes) != FileReadResult::Read)
        return;
    const CMakeListsSection section
            = CMakeListsSection::parse(bytes, cmakeStartMarker, cmakeEndMarker);
    cmakeHead = section.head;
    cmakeTail = section.tail;
    cmakeSources = section.sources;
    cmakeDefinitions = section.definitions;
    cmakeIncludeDirectories = section.includeDirectories;
    cmakeOptions = section.options;
    cmakeOtherLines = section.otherLines;
    cmakeSectionFound = section.isWritable();
}

// Builds the file from the members and saves it whole, so callers change the cached lists first
// and then call this. It returns false for an empty path, a section that is not writable, a path
// that is not an existing file, or a failed save; the editor and the project are reloaded only
// after a successful save.
bool ProjectWindow::writeCMakeLists(const Path &path)
{
    const QString fileName = path.filePath();
    if (fileName.isEmpty())
        return false;
    const CMakeListsSection section = sectionOf(this);
    // Without both markers the generated blocks would replace the user's own lines.
    if (!section.isWritable()) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Critical,
                this,
                QStringLiteral("CMake Lists"),
                QStringLiteral("CMake Lists Not Changed"),
                MessageText::compose(QStringLiteral("The file %1 has no section between the "
                                                    "markers '%2' and '%3', so it was not "
                                                    "changed."),
                                     {fileName, cmakeStartMarker, cmakeEndMarker}),
                AmbrelDialog::Ok);
        return false;
    }
    // The file must exist already: the text is made around the head and tail read from it, and
    // this command does not create a lists file.
    if (!QFileInfo(fileName).isFile() || !saveFileWhole(fileName, section.text()))
        return false;
    Service<ExplorerMainWindow>::get().reloadEditor(path);
    postReloadProject();
    return true;
}

void ProjectWindow::postReloadProject()
{
    // The zero timer runs the reload once control is back in the event loop, so the calling
    // command has finished with its row pointers by then. With the window as context object, the
    // call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [] { Service<ExplorerMainWindow>::get().reloadProject(); });
}

void ProjectWindow::editCMakeLists()
{
    ProjectItem *row = cmakeRow(listView->currentItem());
    if (!row)
        return;
    Service<MainWindowInterface>::get().openTextFile(
            row->filePath(), 0, QByteArray(), nullptr, nullptr);
}

void ProjectWindow::editCMakeListsOptions()
{
    ProjectItem *row = cmakeRow(listView->currentItem());
    if (!row)
        return;
    // The path is copied before the dialog runs its own event loop, and the row is not used again
    // afterwards.
    const Path path = row->filePath();
    CMakeListsDialog dialog(Service<MainWindowInterface>::get().window(),
                            cmakeDisplayLines(cmakeDefinitions),
                            cmakeDisplayLines(cmakeIncludeDirectories),
                            cmakeDisplayLines(cmakeOptions));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The members hold the stored form of each line and the dialog shows the display form, so the
    // edited text has to be converted back before it replaces a list. Cancelling returns above and
    // leaves all three lists as they were.
    cmakeDefinitions = cmakeStoredLines(cmakeListLines(dialog.definitionsEdit->toPlainText()));
    cmakeIncludeDirectories
            = cmakeStoredLines(cmakeListLines(dialog.includeDirectoriesEdit->toPlainText()));
    cmakeOptions = cmakeStoredLines(cmakeListLines(dialog.optionsEdit->toPlainText()));
    writeCMakeLists(path);
}

void ProjectWindow::addExistingFileToCMakeLists()
{
    ProjectItem *row = cmakeRow(listView->currentItem());
    if (!row)
        return;
    const Path lists = row->filePath();
    const QString directory = QFileInfo(lists.filePath()).absolutePath();
    const QString file = Service<ExplorerServices::FileDialogs>::get().openFileName(
            Service<MainWindowInterface>::get().window(),
            QStringLiteral("Add File"),
            directory,
            QStringLiteral("*.c"));
    if (file.isEmpty())
        return;
    // The file is stored relative to the directory of the lists file: with the lists in /work/app,
    // the choice /work/app/src/a.c is added as src/a.c. removeFileFromCMakeLists() resolves it
    // from the same directory.
    cmakeSources << cmakeStoredText(relativeFilePath(directory, file));
    writeCMakeLists(lists);
}

void ProjectWindow::removeFileFromCMakeLists()
{
    ProjectItem *row = cmakeRow(listView->currentItem());
    if (!row)
        return;
    // The current row here is the source file, so the lists file has to come from the project row
    // above it.
    ProjectItem *project = enclosingProjectItem(row);
    if (!project)
        return;
    const Path lists = project->filePath();
    const QString directory = QFileInfo(lists.filePath()).absolutePath();
    const Path file = row->filePath();
    // Stored entries are brought to full paths before the comparison: src/a.c with the lists in
    // /work/app is compared as /work/app/src/a.c, while an absolute entry is compared as it is.
    // Without a match nothing is written.
    for (int i = 0; i < cmakeSources.size(); ++i) {
        QString path = cmakeDisplayText(cmakeSources.at(i));
        if (QDir::isRelativePath(path))
            path = directory + QLatin1Char('/') + path;
        if (Path(path) == file) {
            // Only the first matching entry is removed. Returning at once also means the loop
            // never goes on with an index that the removal has shifted.
            cmakeSources.removeAt(i);
            writeCMakeLists(lists);
            return;
        }
    }
}

void ProjectWindow::addNewFileToCMakeLists()
{
    ProjectItem *current = cmakeRow(listView->currentItem());
    if (!current)
        return;
    const Path lists = current->filePath();
    QWidget *parent = Service<MainWindowInterface>::get().window();
    NewFileDialog dialog(parent, current);
    MyNewFileTemplate cTemplate(QStringLiteral("C"),
                                QStringLiteral("C File"),
                                QStringLiteral("Creates a C source file."),
                                QStringLiteral("c"),
                                newFilePixmap() ? *newFilePixmap() : QPixmap());
    dialog.addTemplate(&cTemplate);
    dialog.run();
    // The template remembers the file it made, and an empty name means there is nothing to add to
    // the lists.
    const QString made = cTemplate.lastFile();
    if (made.isEmpty())
        return;
    const QString directory = QFileInfo(lists.filePath()).absolutePath();
    cmakeSources << cmakeStoredText(relativeFilePath(directory, made));
    writeCMakeLists(lists);
}
