// The explorer's open and property commands: opening what a row stands for, editing the
// solution file as text, editing property rows, the project properties dialog with its
// question about forgetting changes, stepping through property rows and the element's flag.

#include "compat/q3listviewitemiterator.h"
#include "explorer/dynamicfoldereditor.h"
#include "explorer/explorermainwindow.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/desktop.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/projectelement.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/propertylistdialog.h"
#include "propertyeditors/propertylistview.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The configuration the explorer stores its own properties under, and the one openFileFromProperty
// falls back to for a property row that does not lie directly in a configuration row. The string
// is built on the first call and shared by reference afterwards.
const QString &commonName()
{
    static const QString name = QStringLiteral("Common");
    return name;
}

// The class of a property the explorer writes by name: the project system's, else one of the
// explorer's own, so that the change is still recorded and signalled.
const PropertyClass *explorerPropertyClass(const QString &name, const QString &shortText)
{
    // A class the project system knows always wins, so that a change is recorded against the same
    // object the system uses. The explorer's own classes come into play only without a project
    // system or for a name it does not declare.
    if (ProjectSystem *system = ProjectSystem::instance()) {
        if (const PropertyClass *found = system->findPropertyClass(name))
            return found;
    }
    // Kept for the process: recorded changes point at them.
    static std::vector<std::unique_ptr<PropertyClass>> own;
    // One class per name: a second call with the same name gives the same pointer, and its
    // shortText is then ignored.
    for (const std::unique_ptr<PropertyClass> &made : own) {
        if (made->name() == name)
            return made.get();
    }
    own.push_back(std::make_unique<PropertyClass>(name,
                                                  QStringLiteral("General"),
                                                  shortText,
                                                  QString(),
                                                  QString(),
                                                  QStringLiteral("General"),
                                                  PropertyClass::String,
                                                  QStringList()));
    // The vector holds owning pointers, so when it grows only these move. The class itself keeps
    // its address, and pointers handed out earlier stay good.
    return own.back().get();
}

// The cast is unchecked and relies on the list view holding nothing but ProjectItem rows. A null
// row stays null, so callers test the result and not the argument.
ProjectItem *openRow(Q3ListViewItem *item)
{
    return static_cast<ProjectItem *>(item);
}

// Null counts as not a file, which lets openItem take selectedItem() as it comes.
bool opensAsFile(const ProjectItem *item)
{
    return item
           && (item->kind() == ProjectItem::FileRow || item->kind() == ProjectItem::FileNameRow);
}

// Shows the row: its parents open, it current and scrolled into view.
void reveal(Q3ListView *view, Q3ListViewItem *item)
{
    // The climb starts at the parent, so the row's own open state is left alone; a top row has no
    // parent and nothing is opened.
    for (Q3ListViewItem *above = item->parent(); above; above = above->parent())
        above->setOpen(true);
    view->setCurrentItem(item);
    view->setSelected(item, true);
    view->ensureItemVisible(item);
}

} // namespace

// Rows that are no file, or whose file name is empty, are passed over silently. This is what lets
// open() and openAllBelow hand over rows without looking at the name themselves.
void ProjectWindow::openItem(ProjectItem *item)
{
    if (!opensAsFile(item))
        return;
    const QString file = item->fileName();
    if (file.isEmpty())
        return;
    touchItem(item);
    MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    if (ProjectElement *element = item->element()) {
        QString editorKind;
        // The lookup's result is not tested: editorKind starts empty and goes on to
        // openFileWithEditor with whatever the lookup left in it. A row without an element has no
        // such property and goes to the main window instead.
        element->findProperty(commonName(), QStringLiteral("open_with"), editorKind);
        explorerWindow.openFileWithEditor(Path(file), editorKind);
    } else {
        mainWindow.openFile(Path(file), 0);
    }
}

void ProjectWindow::open()
{
    openItem(selectedItem());
}

void ProjectWindow::openAllBelow(Q3ListViewItem *first)
{
    // The rows are listed first: opening a file can touch the tree's order.
    QList<ProjectItem *> rows;
    // Takes a row, then everything below it, then its next sibling, so files open in the order the
    // tree shows them. For siblings A (with child A1) and B, all files, the list is A, A1, B. It
    // is a std::function because the lambda has to call itself.
    const std::function<void(Q3ListViewItem *)> collect = [&](Q3ListViewItem *row) {
        for (; row; row = row->nextSibling()) {
            if (opensAsFile(openRow(row)))
                rows.append(openRow(row));
            collect(row->firstChild());
        }
    };
    collect(first);
    // The list holds plain pointers, so openItem must not delete a row that is still waiting its
    // turn.
    for (ProjectItem *row : qAsConst(rows))
        openItem(row);
}

void ProjectWindow::openAll()
{
    ProjectItem *item = selectedItem();
    // Starting at the first child keeps the walk inside the selected row: neither the row itself
    // nor its siblings are opened.
    if (item && item->firstChild())
        openAllBelow(item->firstChild());
}

void ProjectWindow::openFileFromProperty()
{
    auto *item = openRow(listView->currentItem());
    ProjectSystem *system = ProjectSystem::instance();
    if (!item || item->kind() != ProjectItem::PropertyRow || !item->propertyValue() || !system)
        return;
    ProjectItem *parent = item->parentItem();
    // Only the direct parent is asked. When it is a configuration row, its first column is the
    // configuration's name.
    const QString configuration = parent && parent->kind() == ProjectItem::ConfigurationRow
                                          ? parent->text(0)
                                          : commonName();
    const PropertyClass *valueClass = item->propertyValue()->propertyClass();
    // The value's class is looked up again by name in the project system; a property the system
    // does not know ends the command here.
    const PropertyClass *propertyClass
            = valueClass ? system->findPropertyClass(valueClass->name()) : nullptr;
    if (!propertyClass)
        return;
    ProjectItem *owner = parent;
    // The property belongs to the nearest row above that carries an element, which may lie several
    // levels up when configuration rows stand in between.
    while (owner && !owner->element())
        owner = owner->parentItem();
    if (owner)
        openFileFromPropertyValue(owner->element(), propertyClass, configuration);
}

void ProjectWindow::openInExplorer()
{
    ProjectItem *item = selectedItem();
    // The row's kind does not matter here, only that it names a file.
    if (item && !item->fileName().isEmpty())
        showInExplorer(Path(item->fileName()));
}

void ProjectWindow::quickView()
{
    ProjectItem *item = selectedItem();
    // Narrower than opensAsFile: a FileNameRow can be opened but has no quick view.
    if (item && item->kind() == ProjectItem::FileRow)
        Service<ExplorerMainWindow>::get().quickView(item->filePath());
}

void ProjectWindow::edit()
{
    ProjectItem *item = selectedItem();
    if (item && item->kind() == ProjectItem::FileRow)
        Service<ExplorerMainWindow>::get().editFile(Path(item->fileName()), true);
}

// True means the file on disk holds what the project system has in memory, either because nothing
// was modified or because the save went through. The caller may open the file as text only then.
bool ProjectWindow::saveSolutionForEdit(ProjectElement *solution)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !solution)
        return false;
    if (!ProjectSystem::isModified(solution, false))
        return true;
    if (system->saveProjectFile(solution)) {
        projectFileWritten(solution);
        return true;
    }
    // The path is resolved here only so that the warning can name the file.
    solution->resolvePath(activeConfiguration());
    emit warning(QStringLiteral("couldn't write %1").arg(solution->resolvedPath().filePath()));
    return false;
}

void ProjectWindow::editProjectFileAsText()
{
    ProjectItem *item = selectedItem();
    // Climbs to the nearest row whose element is a solution, the selected row included. Inside a
    // linked solution that is the linked one, not the solution around it.
    while (item && !(item->element() && item->element()->isSolution()))
        item = item->parentItem();
    // Saving comes before opening, so that the text editor reads the current properties and not an
    // older state of the file.
    if (!item || !saveSolutionForEdit(item->element()))
        return;
    ProjectElement *solution = item->element();
    solution->resolvePath(activeConfiguration());
    const Path file = solution->resolvedPath();
    if (!file.isEmpty())
        Service<MainWindowInterface>::get().openTextFile(file, 0, QByteArray(), nullptr, nullptr);
}

void ProjectWindow::editProperty()
{
    auto *item = openRow(listView->currentItem());
    if (!item || item->kind() != ProjectItem::PropertyRow || !item->propertyValue())
        return;
    // A folder's dynamic settings are edited together and stored by their own editor.
    if (auto *folderValue = dynamic_cast<DynamicFolderPropertyValue *>(item->propertyValue())) {
        DynamicFolderEditor editor(folderValue, this, "DynamicFolderEditor");
        editor.exec();
        return;
    }
    QString text;
    bool accepted = false;
    // The editor reports through both arguments. Since accepted starts as false, an editor that
    // leaves it untouched counts as cancelled and the value stays.
    item->propertyValue()->runEditor(text, accepted);
    // The row may have gone while the editor ran (a refresh of its option rows).
    if (!accepted || openRow(listView->currentItem()) != item)
        return;
    item->propertyValue()->setValue(text);
    listView->triggerUpdate();
    listView->viewport()->update();
    refresh(false);
}

void ProjectWindow::focusProperties()
{
    // The refresh runs before the selection is read, so that the item and element used below are
    // those left after it.
    refresh(false);
    ProjectItem *item = selectedItem();
    ProjectElement *element = item ? item->element() : nullptr;
    ProjectSystem *system = ProjectSystem::instance();
    if (!element || !system)
        return;
    MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    // Taken before the dialog is made. Every recorded change with this time or a later one counts
    // as the dialog's, both for finding moved elements and for taking the changes back.
    const QDateTime started = QDateTime::currentDateTime();
    PropertyListDialog dialog(mainWindow.window(), element, activeConfiguration());
    // The elements whose project directory the dialog changed: the sources their folders list
    // are those of the new folder once the change is taken.
    const auto movedElements = [system, &started]() {
        QList<ProjectElement *> moved;
        for (const PropertyChange &change : qAsConst(system->changeHistory)) {
            // An element is listed once even if its directory was changed several times, so its
            // folders are refilled once. The test for a null class keeps a change without a class
            // from matching when projectDirectoryClass is null too.
            if (change.time >= started && change.propertyClass
                && change.propertyClass == system->projectDirectoryClass
                && !moved.contains(change.element))
                moved << change.element;
        }
        return moved;
    };
    const auto refillMoved = [this, &movedElements]() {
        for (ProjectElement *moved : movedElements())
            refillDynamicFolders(moved);
    };
    if (dialog.exec() != QDialog::Accepted) {
        // The front entry is taken as the newest change. If even that one is older than the
        // dialog, cancelling has nothing to forget and no question is asked.
        if (system->changeHistory.isEmpty() || system->changeHistory.first().time < started)
            return;
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                QStringLiteral("Confirm forget changes"),
                QStringLiteral("Are you sure you wish to forget changes?"),
                AmbrelDialog::Yes | AmbrelDialog::SkipAnswerIfFalse,
                AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape,
                0,
                environmentOption(EnvironmentOption::ExplorerConfirmForgetChanges));
        // Only the low byte of the answer names the button. Any answer but Yes keeps the changes
        // although the dialog was cancelled, so moved folders still have to be refilled.
        if ((answer & 0xFF) != AmbrelDialog::Yes) {
            refillMoved();
            return;
        }
        // Takes back what was recorded from the start time on. The folders are not refilled on
        // this path, since the directory changes are forgotten with the rest.
        system->revertPropertyChanges(started);
        // The element may have gone with a refresh while the dialog ran.
        setRefreshFlags(itemOf(element), ProjectItem::RefreshOptions);
        explorerWindow.checkPackageDependencies();
        return;
    }
    // The element may have gone with a refresh while the dialog ran.
    setRefreshFlags(itemOf(element), ProjectItem::RefreshOptions);
    explorerWindow.checkPackageDependencies();
    // Last: filling the folders again may take the element's own row.
    refillMoved();
}

void ProjectWindow::nextProperty()
{
    Q3ListViewItem *current = listView->currentItem();
    // The iterator starts on the current row and is moved one past it, so that a current property
    // row does not find itself. Without a current row the search starts at the first row, which
    // may itself be the answer.
    Q3ListViewItemIterator it(current ? current : listView->firstChild());
    if (current)
        ++it;
    for (; it.current(); ++it) {
        if (openRow(it.current())->kind() == ProjectItem::PropertyRow) {
            reveal(listView, it.current());
            return;
        }
    }
    Service<MainWindowInterface>::get().showStatusMessage(QStringLiteral("No more options"));
}

void ProjectWindow::previousProperty()
{
    Q3ListViewItem *current = listView->currentItem();
    Q3ListViewItem *found = nullptr;
    // Walks from the top down to the current row and keeps the last property row met. With rows
    // P1, F, P2 and P2 current, found ends as P1.
    for (Q3ListViewItemIterator it(listView); it.current() && it.current() != current; ++it) {
        if (openRow(it.current())->kind() == ProjectItem::PropertyRow)
            found = it.current();
    }
    // Without a current row the walk runs through the whole tree and would leave the last property
    // row in found; there is no "previous" in that case.
    if (!current)
        found = nullptr;
    if (found)
        reveal(listView, found);
    else
        Service<MainWindowInterface>::get().showStatusMessage(
                QStringLiteral("No previous options"));
}

void ProjectWindow::setFlag(const QString &flag)
{
    ProjectElement *element = selectedElement();
    ProjectSystem *system = ProjectSystem::instance();
    if (!element || !system)
        return;
    const PropertyClass *flagClass
            = explorerPropertyClass(QStringLiteral("flag"), QStringLiteral("Flag"));
    // "Clear" is a command and not a value: it removes the property. Other text is stored as it
    // stands.
    if (flag == QLatin1String("Clear"))
        system->removeProperty(element, flagClass, commonName());
    else
        system->setProperty(element, flagClass, commonName(), flag);
    invalidatePictures();
    // The row is marked before refresh(false) at the end, so that the mark is in place when the
    // refresh runs.
    setRefreshFlags(itemOf(element), ProjectItem::RefreshOptions);
    Service<ExplorerMainWindow>::get().checkPackageDependencies();
    refresh(false);
}

void ProjectWindow::toggleFavorite() {}
