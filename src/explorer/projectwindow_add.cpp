// Files and folders entering a project through the explorer: adding with the duplicate check
// and a portable stored name, special project files, plain and dynamic folders, drops,
// imports from packages, local copies and excluding from the build. Every addition is one
// undo record.

#include "explorer/dynamicfoldereditor.h"
#include "explorer/explorermainwindow.h"
#include "explorer/newfolderdialog.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/ambrelcheckedfile.h"
#include "projects/builder.h"
#include "projects/idler.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectqueries.h"
#include "projects/projectsystem.h"
#include "projects/propertyvaluegroupfile.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include "compat/q3uridrag.h"
#include "compat/qmimesource.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Popup answers are compared by their low byte alone, so flag bits set above it, such as those
// combined with a button in askYesNo, can't spoil the match.
bool answeredYes(int answer)
{
    return (answer & 0xFF) == AmbrelDialog::Yes;
}

// No carries both the Default and the Escape flag, so dismissing the question without choosing
// counts as a refusal. The text is escaped here but the heading is passed on as it is, so callers
// keep file names in the text and build headings from fixed words.
int askYesNo(QWidget *parent, const QString &caption, const QString &heading, const QString &text)
{
    return AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                   parent,
                                   caption,
                                   heading,
                                   MessageText::escaped(text),
                                   AmbrelDialog::Yes,
                                   AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape);
}

// The macro names tried, in order, for a portable stored path.
QStringList storedPathMacroNames()
{
    // Without environment settings, or without the option, the list is empty. Callers then skip
    // their macro loop and fall back to a path relative to the project.
    if (environmentSettings) {
        if (const PropertyValue *names
            = environmentSettings->option(EnvironmentOption::StoredPathMacroNames))
            return names->toStringList();
    }
    return {};
}

// A row for the element below parent, after its last child.
ProjectItem *appendElementRow(ProjectItem *parent, ProjectElement *element)
{
    // The new row is placed after an explicit sibling, so the children are walked to find the last
    // one. With no children last stays null. The callers suspend sorting around this call so that
    // the list does not sort while the row is being set up.
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *child = parent->firstChild(); child; child = child->nextSibling())
        last = child;
    auto *row = new ProjectItem(parent, last, element);
    row->setDragEnabled(true);
    row->setDropEnabled(true);
    // The element is linked back to its row as well, because the rest of the window goes from
    // elements to rows through itemOf.
    element->setExplorerItem(row);
    return row;
}

// Whether the canonical path lies at or below the canonical directory.
bool liesWithin(const QString &path, const QString &directory)
{
    // Canonical paths have symbolic links and ".." resolved, so a link that leads out of the
    // directory is judged by where it ends. QFileInfo gives an empty string for a path that does
    // not exist, and that counts as not within.
    const QString inner = QFileInfo(path).canonicalFilePath();
    const QString outer = QFileInfo(directory).canonicalFilePath();
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    // The slash added to the outer path stops a sibling with the same beginning from matching:
    // "/opt/packs2" does not lie within "/opt/packs". The root needs its own case because adding a
    // slash to it would give "//", which no canonical path starts with.
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'))
           || outer == QLatin1String("/");
}

// An entry of a package include list, below "$(PackagesDir)" without going up out of it.
bool isConfinedPackageEntry(const QString &entry)
{
    // The caller has already checked that the entry starts with the macro, so its length can be
    // cut off blindly. What is left must be empty, meaning the packages directory itself, or start
    // with a slash: "$(PackagesDir)Other/inc" leaves "Other/inc" and is refused.
    const QString rest = entry.mid(int(qstrlen("$(PackagesDir)")));
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Whole path parts are compared with "..", so "/lib/../x" is refused while a directory named
    // "a..b" passes. A further macro is refused in any part, since its expansion could lead
    // anywhere.
    return std::none_of(parts.begin(), parts.end(), [](const QString &part) {
        return part == QLatin1String("..") || part.contains(QLatin1String("$("));
    });
}

} // namespace

// Writes the file's path in terms of a global macro, and succeeds when the file lies below the
// macro's directory. With M set to "/opt/lib", the file "/opt/lib/src/a.c" has the relative
// directory "src" and becomes "$(M)/src/a.c". On failure out is left untouched, which lets callers
// try one macro after another on the same variable.
bool macroRelativePath(const QString &macroName, const QFileInfo &file, QString &out)
{
    const QString value = MacroExpander::instance()->globalMacro(macroName);
    if (value.isEmpty())
        return false;
    QString relative;
    // A relative path that starts with ".." leaves the macro's directory, so this macro is no use
    // for the file and the caller moves on to the next.
    if (!makeRelativeFilePath(value, file.absolutePath(), relative)
        || relative.startsWith(QLatin1String("..")))
        return false;
    out = QStringLiteral("$(") + macroName + QStringLiteral(")/") + relative + QLatin1Char('/')
          + file.fileName();
    return true;
}

// Marks a drag as a row of this explorer. itemDropped checks just for the presence of this format
// and takes the row itself from the selection.
const char *ProjectWindow::rowDragFormat()
{
    return "application/x-ambrel-explorer-row";
}

// Returns the new row, or null when the change is not allowed, the file is a refused duplicate, or
// no row could be made. With quiet set, a duplicate is dropped without a question, which
// itemDropped uses so that a drop of many files does not ask about each one.
ProjectItem *ProjectWindow::addFile(ProjectItem *target, const QString &filePath, bool quiet)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !target || !target->element() || filePath.isEmpty())
        return nullptr;
    ProjectElement *targetElement = target->element();
    if (!mayChange(targetElement))
        return nullptr;
    ProjectElement *project = targetElement->nearestProject();
    const QString configuration = activeConfiguration();
    const Path file(filePath);

    // The duplicate check covers the nearest project. A target outside a project skips it, and
    // also has no project directory to fall back on for the stored path below.
    if (project) {
        bool found = false;
        for (ProjectElement *child : project->children()) {
            if (child->isFile()) {
                // The path depends on the configuration, so it has to be resolved for the active
                // one before it is compared.
                child->resolvePath(configuration);
                found = child->resolvedPath() == file;
            } else if (!child->isConfiguration()) {
                // Children that are neither files nor configurations are searched through
                // containsFile. Configurations hold settings, not files, and are passed over.
                found = system->containsFile(child, configuration, file);
            }
            if (found)
                break;
        }
        if (found) {
            if (quiet)
                return nullptr;
            const int answer = askYesNo(
                    this,
                    QStringLiteral("Project System"),
                    QStringLiteral("File already in project"),
                    QStringLiteral("The file ") + filePath
                            + QStringLiteral(" is already in the project.\n\nDo you wish to "
                                             "duplicate this file in the project?"));
            if (!answeredYes(answer))
                return nullptr;
        }
    }

    // An absolute path is made portable: the first macro whose directory contains the file wins,
    // then the path relative to the project. A path that is already relative is stored as given,
    // and an absolute one stays absolute if there is neither a matching macro nor a project.
    QString stored = filePath;
    if (QDir::isAbsolutePath(filePath)) {
        const QFileInfo info(filePath);
        bool found = false;
        for (const QString &macro : storedPathMacroNames()) {
            // The assignment inside the condition is intended. A failed try leaves stored holding
            // the full path, so the next macro and the fallback start from clean input.
            if ((found = macroRelativePath(macro, info, stored)))
                break;
        }
        if (!found && project)
            stored = relativeFilePath(project->projectDirectory(), filePath);
    }

    ProjectElement *element = system->addFile(targetElement, stored);
    // The row goes below the row of the element's own parent, as the project system reports it,
    // and not simply below the target.
    ProjectItem *parentRow = element ? itemOf(element->parentElement()) : nullptr;
    if (!parentRow)
        return nullptr;
    listView->suspendSorting();
    ProjectItem *row = appendElementRow(parentRow, element);
    listView->resumeSorting();
    parentRow->updateText();
    // The record names the parent row and the inserted row. The redo list is cleared because its
    // steps were recorded against the tree as it stood before this insertion.
    ProjectUndoRecord record;
    record.row = parentRow;
    record.item = row;
    record.action = ProjectUndoRecord::Inserted;
    undoList.append(record);
    redoList.clear();
    listView->setCurrentItem(row);
    listView->setSelected(row, true);
    listView->ensureItemVisible(row);

    const QString type = system->propertyValue(element, system->projectTypeClass, configuration);
    // The offer to use a special file is made just for the two executable project types. The type
    // is read for the new element, after it has been added, and in the active configuration.
    if (type == QLatin1String("Executable")
        || type == QLatin1String("Externally Built Executable")) {
        const QString kind = system->specialFileKind(element, configuration);
        if (kind == QLatin1String("Section Placement") || kind == QLatin1String("Memory Map")
            || kind == QLatin1String("Linker Script")
            || kind == QLatin1String("Register Definitions")) {
            const QString lower = kind.toLower();
            const int answer = askYesNo(this,
                                        QStringLiteral("Project System"),
                                        kind + QStringLiteral(" File Detected"),
                                        QStringLiteral("The file ") + filePath
                                                + QStringLiteral(" is a ") + lower
                                                + QStringLiteral(" file.\n\nDo you want to use "
                                                                 "this ")
                                                + lower
                                                + QStringLiteral(" for the current build "
                                                                 "configuration?"));
            if (answeredYes(answer)) {
                // The use-for methods take no argument and work on the selected element. The row
                // is made current again because the selection may have changed while the question
                // was open.
                listView->setCurrentItem(row);
                if (kind == QLatin1String("Section Placement"))
                    useForSectionPlacement();
                else if (kind == QLatin1String("Memory Map"))
                    useForMemoryMap();
                else if (kind == QLatin1String("Linker Script"))
                    useForLinkerScript();
                else
                    useForRegisterDefinitions();
            }
        }
    }
    refresh(false);
    return row;
}

// Adds a plain folder, or a dynamic one when sourceDirectory is not empty. An empty name is
// ignored silently, while a name already used below the parent is reported and nothing is added.
void ProjectWindow::addFolder(ProjectItem *parent,
                              const QString &name,
                              const QString &sourceDirectory,
                              const QString &filter,
                              bool recurse,
                              const QString &exclude)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !parent || !parent->element() || name.isEmpty() || !mayChange(parent->element()))
        return;
    if (system->findFolder(parent->element(), name)) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                this,
                                QStringLiteral("Project System"),
                                QStringLiteral("Folder Name in use"),
                                QStringLiteral("The selected folder name is already in the "
                                               "project."),
                                AmbrelDialog::Ok);
        return;
    }
    ProjectElement *folder = system->addFolder(parent->element(), name);
    ProjectItem *row = itemOf(folder);
    // If the folder already has a row by now, that row is used, and neither a second row nor an
    // undo record is made.
    if (!row) {
        ProjectItem *parentRow = itemOf(folder->parentElement());
        if (!parentRow)
            return;
        listView->suspendSorting();
        row = appendElementRow(parentRow, folder);
        listView->resumeSorting();
        parentRow->updateText();
        ProjectUndoRecord record;
        record.row = parentRow;
        record.item = row;
        record.action = ProjectUndoRecord::Inserted;
        undoList.append(record);
        redoList.clear();
    }
    // This comes last because setDynamicFolder works on the folder's row, which must exist by
    // then.
    if (!sourceDirectory.isEmpty())
        setDynamicFolder(row, sourceDirectory, filter, recurse, exclude);
    refresh(false);
}

// Makes the source directory portable in the same order as addFile does for files, macros first
// and then the project directory, and hands the result with the filter settings to
// reloadDynamicFolderRows. A relative source is passed on unchanged.
void ProjectWindow::setDynamicFolder(ProjectItem *folder,
                                     const QString &sourceDirectory,
                                     const QString &filter,
                                     bool recurse,
                                     const QString &exclude)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !folder || !folder->element())
        return;
    QString source = sourceDirectory;
    if (QDir::isAbsolutePath(source)) {
        bool found = false;
        for (const QString &macro : storedPathMacroNames()) {
            // Each try reads the original sourceDirectory and writes to source, so the input stays
            // the same from one macro to the next.
            if ((found = macroRelativeDirectory(macro, sourceDirectory, source)))
                break;
        }
        if (!found) {
            ProjectElement *project = folder->element()->nearestProject();
            const QString base = project ? project->projectDirectory() : QString();
            QString relative;
            // An empty relative path means that the source is the project directory itself. It is
            // stored as "." because an empty source stands for a plain folder in addFolder. If no
            // relative path can be made, the absolute one is kept.
            if (!base.isEmpty() && relativeDirPath(base, sourceDirectory, relative))
                source = relative.isEmpty() ? QStringLiteral(".") : relative;
        }
    }
    reloadDynamicFolderRows(folder, source, filter, recurse, exclude);
}

void ProjectWindow::newFolderClicked()
{
    ProjectItem *item = selectedItem();
    if (!item || !newFolderEnabled())
        return;
    NewFolderDialog dialog(Service<MainWindowInterface>::get().window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The row may have gone while the dialog ran (a reload).
    if (selectedItem() != item)
        return;
    // The fields are trimmed, so a name made of spaces becomes empty and addFolder returns without
    // doing anything. An empty source folder gives a plain folder.
    addFolder(item,
              dialog.folderName->text().trimmed(),
              dialog.sourceFolder->text().trimmed(),
              dialog.filter->text().trimmed(),
              dialog.recurse->isChecked(),
              dialog.exclude->text().trimmed());
}

// Handles two kinds of drop. Local files and directories from a URI list are tried first and added
// to the project; otherwise a row dragged within the explorer is moved by cut and paste.
void ProjectWindow::itemDropped(ProjectItem *target, const QMimeSource *data)
{
    if (!target || !data)
        return;
    QStringList files;
    if (Q3UriDrag::decodeLocalFiles(data, files) && !files.isEmpty()) {
        ProjectItem *into = nullptr;
        switch (target->kind()) {
        case ProjectItem::FolderRow:
        case ProjectItem::ProjectRow:
            into = target;
            break;
        case ProjectItem::FileRow:
            // A file row can't hold children, so a drop on it goes to the row that contains it.
            // Other kinds of row leave into null and the drop is ignored.
            into = target->parentItem();
            break;
        default:
            break;
        }
        if (!into)
            return;
        listView->suspendSorting();
        // The order of a URI list depends on the program it came from. Sorting gives the same
        // order of additions, and so of undo records, for the same set of files.
        std::sort(files.begin(), files.end());
        for (const QString &file : qAsConst(files)) {
            const QFileInfo info(file);
            if (info.isDir()) {
                // A dropped directory becomes a dynamic folder named after it, matching "*.*"
                // without its subdirectories. The path passed on is absolute, so setDynamicFolder
                // can make it portable.
                addFolder(into,
                          info.fileName(),
                          info.absoluteFilePath(),
                          QStringLiteral("*.*"),
                          false,
                          QString());
            } else {
                addFile(into, file, true);
            }
        }
        listView->resumeSorting();
        listView->setSorting(0, true);
        return;
    }
    if (!data->provides(rowDragFormat()))
        return;
    // The row to move is the selected one; the dropped data is not read for it. A row dropped on
    // itself or on one of its descendants is refused, because cutting it would take the target
    // away too.
    ProjectItem *moved = selectedItem();
    if (!moved || isAncestorOrSelf(moved, target))
        return;
    // Refused before the row is cut from where it stands.
    if (!mayChange(target->element()) || !canCopy())
        return;
    if (moved->kind() != ProjectItem::PropertyRow && moved->kind() != ProjectItem::ConfigurationRow)
        cut();
    ProjectItem *into = target->kind() == ProjectItem::FileRow && target->parentItem()
                                ? target->parentItem()
                                : target;
    // paste works on the selection, so the target is selected first. This has to follow the cut,
    // which needs the moved row to be selected.
    listView->setCurrentItem(into);
    listView->setSelected(into, true);
    paste();
}

// Breaks an element's ties to outside directories, working down through its folders. copyFiles
// decides whether files outside the project directory are copied in, and packageSettings whether
// package include directories are copied and rewritten. Children that are not configurations,
// files or folders are left alone.
void ProjectWindow::importElement(ProjectElement *element, bool copyFiles, bool packageSettings)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element)
        return;
    const QString common = QStringLiteral("Common");
    if (element->isProject() && system->propertyGroupFileClass) {
        const QString raw = system->propertyValue(element, system->propertyGroupFileClass, common);
        const QString file = system->replaceMacros(element, raw, common);
        if (!file.isEmpty()) {
            if (PropertyValueGroupFile *groups
                = loadPropertyValueGroupFile(system->propertyGroupFiles(), file)) {
                // The group file's values are applied to the element before the property that
                // names the file is removed, so the settings survive without the file. If the file
                // can't be loaded, the property stays and nothing is lost.
                groups->applyToElement(system, element, common);
                system->removeProperty(element, system->propertyGroupFileClass, common);
            }
        }
    }
    // The loop runs over its own copy of the list, so changes made to the element's children along
    // the way can't upset it. The property names below are copied for the same reason.
    const QList<ProjectElement *> children = element->children();
    for (ProjectElement *child : children) {
        if (child->isConfiguration()) {
            ProjectElement *owner = child->parentElement();
            const QString configuration = child->property(QStringLiteral("Name"));
            const QStringList names = child->propertyNames();
            for (const QString &name : names) {
                const PropertyClass *propertyClass = system->findPropertyClass(name);
                if (!propertyClass)
                    continue;
                const int type = propertyClass->type();
                if (type == PropertyClass::Location || type == PropertyClass::LocationAlt) {
                    // The value is read through the owner and the configuration's name, not from
                    // the configuration child. Just values that start with one of the two
                    // installation macros are imported; others are left as they are.
                    const QString value
                            = system->propertyValue(owner, propertyClass, configuration);
                    if (value.startsWith(QLatin1String("$(PackagesDir)"))
                        || value.startsWith(QLatin1String("$(AmbrelDir)")))
                        system->importLocalFile(this, owner, propertyClass, configuration);
                } else if (packageSettings
                           && propertyClass == system->packageIncludeDirectoriesClass) {
                    // The property is one string of directories separated by semicolons. Each
                    // entry is judged separately, so one that is refused or can't be copied keeps
                    // its old text while its neighbours are still imported.
                    QStringList entries = system->propertyValue(owner, propertyClass, configuration)
                                                  .split(QLatin1Char(';'));
                    const QString projectDirectory = owner->projectDirectory();
                    bool changed = false;
                    for (QString &entry : entries) {
                        if (!entry.startsWith(QLatin1String("$(PackagesDir)")))
                            continue;
                        // The entry comes from the project file: it may name only a directory
                        // inside the packages directory, copied only inside the project.
                        const QString packages = MacroExpander::instance()->replaceSystemMacros(
                                QStringLiteral("$(PackagesDir)"));
                        const QString sourceDirectory
                                = MacroExpander::instance()->replaceSystemMacros(entry);
                        // Both checks are needed. The first looks at the text, which is reused for
                        // the destination; the second looks at the disk, follows symbolic links
                        // and fails if the directory does not exist.
                        if (!isConfinedPackageEntry(entry) || packages.isEmpty()
                            || !liesWithin(sourceDirectory, packages)) {
                            emit warning(QStringLiteral("Not imported: ") + entry);
                            continue;
                        }
                        QString rewritten = entry;
                        // Just the leading macro is replaced, so the layout below it is kept:
                        // "$(PackagesDir)/lib/inc" becomes "$(ProjectDir)/lib/inc". With the
                        // project in "/home/p" the copy goes to "/home/p/lib/inc", while the
                        // property keeps the form with the macro.
                        rewritten.replace(
                                0, int(qstrlen("$(PackagesDir)")), QStringLiteral("$(ProjectDir)"));
                        MacroExpander::Table table;
                        // ProjectDir is supplied from the owner's project, so the destination
                        // follows the element being imported.
                        table.insert(QStringLiteral("ProjectDir"), projectDirectory);
                        const QString destination
                                = MacroExpander::instance()->expand(rewritten, table, false, false);
                        if (!ensureDirectory(destination)
                            || !copyDirectory(sourceDirectory, destination)) {
                            emit warning(QStringLiteral("Could not copy ") + sourceDirectory
                                         + QStringLiteral(" to ") + destination);
                            continue;
                        }
                        // entry refers into the list, so this changes the list in place. It is
                        // done after the copy has succeeded, so the property does not point to a
                        // directory that was never filled.
                        entry = rewritten;
                        changed = true;
                    }
                    if (changed)
                        system->setProperty(owner,
                                            propertyClass,
                                            configuration,
                                            entries.join(QLatin1Char(';')));
                }
            }
        } else if (child->isFile()) {
            child->resolvePath(common);
            if (child->inProjectDirectory())
                continue;
            if (copyFiles)
                copyElementLocally(child);
        } else if (child->isFolder() && system->isDynamicFolder(child)) {
            // The dynamic setting is cleared before the children are imported, in the same order
            // as in importDynamicFolder. Copying is switched on here whatever copyFiles says, and
            // package settings are left out.
            system->clearDynamicFolder(child);
            importElement(child, true, false);
        } else if (child->isFolder()) {
            importElement(child, copyFiles, packageSettings);
        }
    }
}

void ProjectWindow::importPackageFiles()
{
    ProjectItem *item = selectedItem();
    if (!item || !mayChange(item->element()))
        return;
    const int answer = askYesNo(
            this,
            QStringLiteral("Project System"),
            QStringLiteral("Import Files"),
            QStringLiteral("The action will copy non-local files into the project directory and "
                           "modify the project to break links to the packages directory.\n\nAre "
                           "you sure you wish to do this?"));
    // The selection is compared again because it may have changed while the question was open, and
    // the user agreed to an import of the row selected before it.
    if (!answeredYes(answer) || selectedItem() != item)
        return;
    importElement(item->element(), true, true);
    setRefreshFlags(item, ProjectItem::RefreshOptions);
    // The dependencies are checked after the import, when the links to the packages directory have
    // been rewritten.
    Service<ExplorerMainWindow>::get().checkPackageDependencies();
    refresh(true);
}

void ProjectWindow::importDynamicFolder()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = selectedElement();
    if (!system || !mayChange(element))
        return;
    // Unlike removeDynamicFolder, this goes on to copy the folder's outside files into the
    // project.
    system->clearDynamicFolder(element);
    importElement(element, true, false);
    refresh(false);
}

void ProjectWindow::importFileFromProperty()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectItem *item = selectedItem();
    if (!system || !item || item->kind() != ProjectItem::PropertyRow || !item->propertyValue())
        return;
    ProjectItem *parent = item->parentItem();
    // A property row below a configuration row belongs to that configuration, whose name is the
    // row's text. Below any other row it belongs to "Common".
    const QString configuration = parent && parent->kind() == ProjectItem::ConfigurationRow
                                          ? parent->text(0)
                                          : QStringLiteral("Common");
    const PropertyClass *propertyClass = system->findPropertyClass(
            item->propertyValue()->propertyClass() ? item->propertyValue()->propertyClass()->name()
                                                   : QString());
    if (!propertyClass)
        return;
    // Property rows hang below the row they describe, sometimes with a configuration row between.
    // The climb ends at the first row that has an element, whether or not that element may be
    // changed.
    for (ProjectItem *row = parent; row; row = row->parentItem()) {
        if (row->element()) {
            if (!mayChange(row->element()))
                return;
            system->importLocalFile(this, row->element(), propertyClass, configuration);
            setRefreshFlags(row, ProjectItem::RefreshOptions);
            break;
        }
    }
}

// Copies the file into the project directory and points the element at the copy. The element is
// changed last, so a failed open or a refused question leaves it as it was.
void ProjectWindow::copyElementLocally(ProjectElement *file)
{
    if (!file || !file->isFile())
        return;
    const QString configuration = activeConfiguration();
    file->resolvePath(configuration);
    const QString source = file->resolvedPath().filePath();
    // The copy goes directly into the project directory under its bare name, without its old
    // subdirectories: "/opt/lib/src/a.c" becomes "a.c" beside the project.
    const QString destination
            = file->projectDirectory() + QLatin1Char('/') + QFileInfo(source).fileName();

    // A file already in the project directory is its own destination: opening it for writing
    // would empty it.
    const QFileInfo sourceInfo(source);
    const QFileInfo destinationInfo(destination);
    // Canonical paths are compared so that the same file reached through a symbolic link is
    // recognised. Both files must exist, because two missing ones would have equal, empty
    // canonical paths.
    if (destinationInfo.exists() && sourceInfo.exists()
        && sourceInfo.canonicalFilePath() == destinationInfo.canonicalFilePath()) {
        emit message(QStringLiteral("'") + source + QStringLiteral("' is already local"));
        return;
    }

    AmbrelCheckedFile input(source);
    if (!sourceInfo.isFile() || !input.open(QIODevice::ReadOnly, false)) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                                this,
                                QString(),
                                QStringLiteral("Open Failed"),
                                MessageText::escaped(QStringLiteral("Failed to open '") + source
                                                     + QStringLiteral("'")),
                                AmbrelDialog::Ok);
        return;
    }
    // The whole source is read and closed before the destination is touched, so a read that can't
    // even start does not cost an existing local file.
    const QByteArray bytes = input.readAll();
    input.close();
    bool copied = false;
    if (confirmWriteTarget(destination, QIODevice::WriteOnly, true))
        copied = saveFileWhole(destination, bytes);
    // This is reached both when the write was not confirmed and when saving failed. Yes still
    // points the element at the local name; No leaves the element with its old path.
    if (!copied) {
        const int answer = askYesNo(this,
                                    QString(),
                                    QStringLiteral("Import file"),
                                    QStringLiteral("Do you wish to import the existing local "
                                                   "file?"));
        if (!answeredYes(answer))
            return;
    }
    // The stored name is the bare file name, matching the destination above. The path resolved
    // earlier came from the old name, so it is invalidated after the change.
    file->setProperty(QStringLiteral("file_name"), QFileInfo(source).fileName());
    file->invalidatePath();
    file->setModified(true);
    if (ProjectItem *row = itemOf(file)) {
        setRefreshFlags(row, ProjectItem::RefreshSourceControl);
        row->updateText();
    }
}

void ProjectWindow::copyFileLocally()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectItem *item = selectedItem();
    if (!system || !item || !mayChange(item->element()))
        return;
    if (item->kind() == ProjectItem::FileRow) {
        copyElementLocally(item->element());
    } else if (item->kind() == ProjectItem::FolderRow) {
        const QString configuration = activeConfiguration();
        // For a folder, files already inside the project directory are passed over, so just the
        // outside ones are copied.
        for (ProjectElement *file : ProjectSystem::fileElements(item->element())) {
            file->resolvePath(configuration);
            if (!file->inProjectDirectory())
                copyElementLocally(file);
        }
    }
    refresh(false);
}

void ProjectWindow::copyFullPath()
{
    ProjectItem *item = selectedItem();
    if (!item)
        return;
    QApplication::clipboard()->setText(item->filePath().toNativePath());
}

void ProjectWindow::dynamicFolderProperties()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = selectedElement();
    if (!system || !system->dynamicFolderSourceClass || !mayChange(element))
        return;
    // The editor holds a pointer to this value, so the value is declared first and is destroyed
    // after the editor. The result of exec is not needed, since nothing here depends on how the
    // dialog ended.
    DynamicFolderPropertyValue value(system->dynamicFolderSourceClass, element);
    DynamicFolderEditor editor(&value, this, "DynamicFolderEditor");
    editor.exec();
}

void ProjectWindow::reloadDynamicFolder()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectItem *item = selectedItem();
    if (!system || !item || !item->element())
        return;
    QString source;
    QString filter;
    QString exclude;
    bool recurse = false;
    // The stored settings are read back and used again as they are; the source was made portable
    // when it was set. A folder without dynamic settings gives false and is left alone.
    if (system->dynamicFolderSettings(item->element(), source, filter, recurse, exclude))
        reloadDynamicFolderRows(item, source, filter, recurse, exclude);
}

void ProjectWindow::removeDynamicFolder()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = selectedElement();
    if (!system || !mayChange(element))
        return;
    // Clears just the dynamic setting; no files are copied, in contrast to importDynamicFolder.
    system->clearDynamicFolder(element);
    refresh(false);
}

void ProjectWindow::excludeFromBuild(bool exclude)
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = selectedElement();
    if (!system || !system->excludeFromBuildClass || !mayChange(element))
        return;
    const QString configuration = activeConfiguration();
    // Including writes an explicit "No" and does not remove the property. The value is set for the
    // active configuration, before the pass below, so that the pass runs with the new setting.
    system->setProperty(element,
                        system->excludeFromBuildClass,
                        configuration,
                        exclude ? QStringLiteral("Yes") : QStringLiteral("No"));
    NullBuilder builder;
    Idler idler;
    if (exclude) {
        // Excluding runs the pass over the whole nearest project, while including runs it over the
        // element alone. The builder and idler live just for this call.
        if (ProjectElement *project = element->nearestProject())
            system->buildElement(project, configuration, &builder, &idler, 23);
    } else {
        system->buildElement(element, configuration, &builder, &idler, 7);
    }
    refresh(false);
    // The rows below a folder are repainted too, since the setting was changed on the folder and
    // not on each of them.
    if (element->isFolder())
        repaintSubtree(itemOf(element));
}

// Sets the selected file as the value of a project property in the active configuration.
// switchClass may be null when there is no accompanying switch; a null fileClass makes the call do
// nothing, so the switch is not changed without the file.
void ProjectWindow::useSelectedFileFor(const PropertyClass *switchClass,
                                       const QString &switchValue,
                                       const PropertyClass *fileClass)
{
    ProjectElement *element = selectedElement();
    if (!element || !fileClass)
        return;
    const QString configuration = activeConfiguration();
    if (switchClass)
        setProjectProperty(element, switchClass, configuration, switchValue);
    setProjectProperty(element, fileClass, configuration, element->fileName());
}

// Shares its switch property with useForSectionPlacement: "Yes" here and "No" there, so the later
// of the two choices decides. The other choice's file property is not cleared.
void ProjectWindow::useForLinkerScript()
{
    if (ProjectSystem *system = ProjectSystem::instance())
        useSelectedFileFor(system->linkerScriptSwitchClass,
                           QStringLiteral("Yes"),
                           system->linkerScriptFileClass);
}

void ProjectWindow::useForSectionPlacement()
{
    if (ProjectSystem *system = ProjectSystem::instance())
        useSelectedFileFor(system->linkerScriptSwitchClass,
                           QStringLiteral("No"),
                           system->sectionPlacementFileClass);
}

void ProjectWindow::useForMemoryMap()
{
    if (ProjectSystem *system = ProjectSystem::instance())
        useSelectedFileFor(nullptr, QString(), system->memoryMapFileClass);
}

void ProjectWindow::useForRegisterDefinitions()
{
    if (ProjectSystem *system = ProjectSystem::instance())
        useSelectedFileFor(nullptr, QString(), system->registerDefinitionFileClass);
}

void ProjectWindow::useForThreadsScript()
{
    if (ProjectSystem *system = ProjectSystem::instance())
        useSelectedFileFor(nullptr, QString(), system->threadsScriptClass);
}

void ProjectWindow::useForTargetScript()
{
    if (ProjectSystem *system = ProjectSystem::instance())
        useSelectedFileFor(nullptr,
                           QString(),
                           system->findPropertyClass(QStringLiteral("target_script_file")));
}
