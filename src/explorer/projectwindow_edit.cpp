// The explorer's edit commands: its own clipboard of elements, paste with fresh names, delete
// after the confirmation the row calls for, rename in place, and undo and redo of each of
// these as one record.

#include "explorer/explorermainwindow.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/builder.h"
#include "projects/idler.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "projects/propertyvaluegroupvalue.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QDir>

#include <utility>

namespace {

// The clean flags: the changed element, then its project.
constexpr int cleanElementFlags = 7;
constexpr int cleanProjectFlags = 23;

ProjectItem *editRow(Q3ListViewItem *item)
{
    return static_cast<ProjectItem *>(item);
}

bool isElementKind(int kind)
{
    // This is a range test, so it depends on the order of the enumerators: a kind placed between
    // SolutionRow and FileRow counts as an element row.
    return kind >= ProjectItem::SolutionRow && kind <= ProjectItem::FileRow;
}

bool isGroupingKind(int kind)
{
    // These rows only gather others, and removePropertyItem() deletes them once they have no
    // children left.
    return kind == ProjectItem::ConfigurationRow || kind == ProjectItem::OptionsGroupRow
           || kind == ProjectItem::DependenciesGroupRow || kind == ProjectItem::OutputFilesGroupRow;
}

ProjectElement *firstElementChildOf(ProjectElement *element)
{
    const QList<ProjectElement *> children = element->children();
    return children.isEmpty() ? nullptr : children.first();
}

// The row below the row that is not inside it: its next sibling, else the next sibling of the
// nearest parent that has one.
Q3ListViewItem *rowAfterSubtree(Q3ListViewItem *item)
{
    // With rows A and B side by side and A holding a1 and a2, the row after a2 is B, found by
    // climbing to A. The row after a1 is a2. When nothing follows on any level the result is null.
    for (Q3ListViewItem *row = item; row; row = row->parent()) {
        if (row->nextSibling())
            return row->nextSibling();
    }
    return nullptr;
}

// "Yes" when the option that governs the question is off; otherwise the user's answer.
bool confirmed(int answer)
{
    // Only the low byte is compared, so flags in the higher bits of the answer do not matter.
    return (answer & 0xFF) == AmbrelDialog::Yes;
}

} // namespace

bool ProjectWindow::isCopyable(const ProjectItem *item) const
{
    if (!item || !item->element() || !ProjectSystem::isModifiable(item->element()))
        return false;
    switch (item->kind()) {
    case ProjectItem::ProjectRow:
    case ProjectItem::FolderRow:
    case ProjectItem::FileRow:
        return true;
    case ProjectItem::SolutionRow:
        // A solution row can be copied, cut or deleted only when it stands for an imported
        // solution; the opened solution itself is refused.
        return item->element()->isImported();
    default:
        return false;
    }
}

bool ProjectWindow::canCopy() const
{
    return isCopyable(selectedItem());
}

bool ProjectWindow::canDelete() const
{
    return isCopyable(selectedItem());
}

bool ProjectWindow::canRename() const
{
    ProjectItem *item = selectedItem();
    if (!item || !item->element() || !ProjectSystem::isModifiable(item->element()))
        return false;
    // This differs from isCopyable() in both directions: file rows cannot be renamed in place,
    // while a solution row can be whether or not it is imported.
    return item->kind() == ProjectItem::SolutionRow || item->kind() == ProjectItem::ProjectRow
           || item->kind() == ProjectItem::FolderRow;
}

bool ProjectWindow::canPaste() const
{
    ProjectItem *item = selectedItem();
    if (!clipboardElement || !item || !item->element()
        || !ProjectSystem::isModifiable(item->element()))
        return false;
    if (item->kind() == ProjectItem::SolutionRow)
        return clipboardElement->isProject();
    // A file row is accepted as a target although a file does not hold others, because paste()
    // moves a pasted file up to the file's parent.
    if (item->kind() == ProjectItem::ProjectRow || item->kind() == ProjectItem::FolderRow
        || item->kind() == ProjectItem::FileRow)
        return clipboardElement->isFolder() || clipboardElement->isFile();
    return false;
}

void ProjectWindow::copy()
{
    ProjectItem *item = selectedItem();
    if (!item)
        return;
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = item->element();
    // The clipboard keeps a clone of its own, so later changes to the copied element, or its
    // removal by cut(), do not reach it.
    clipboardElement = system && element ? system->cloneElement(element) : nullptr;
    // The project directory is taken from the original while it is at hand. paste() needs it to
    // find a file whose name is relative to the project it was copied from.
    clipboardDirectory = element ? element->projectDirectory() : QString();
    refresh(false);
}

void ProjectWindow::cut()
{
    if (!isCopyable(selectedItem()))
        return;
    // The copy has to come first, since the removal takes away the selected row that copy() reads.
    copy();
    removeSelectedItem();
    refresh(false);
}

void ProjectWindow::cleanElement(ProjectElement *element, int flags)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !element)
        return;
    NullBuilder builder;
    Idler idler;
    system->buildElement(element, activeConfiguration(), &builder, &idler, flags);
}

void ProjectWindow::paste()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectItem *target = selectedItem();
    if (!system || !clipboardElement || !target || !mayChange(target->element()))
        return;
    // The clipboard's clone is cloned again, so the same contents can be pasted any number of
    // times.
    std::unique_ptr<ProjectElement> copy = system->cloneElement(clipboardElement.get());
    const QString configuration = activeConfiguration();
    if (copy->isFile()) {
        ProjectElement *project = target->element()->nearestProject();
        // The pasted file names the file the copied one named, wherever it now lies; that is
        // the file the project may already have.
        clipboardElement->invalidatePath();
        clipboardElement->resolvePath(configuration);
        const QString expanded = clipboardElement->expandedFileName();
        // A relative name is resolved from the directory it was copied from: src/x.c copied in
        // /work/a means /work/a/src/x.c. Pasted into a project in /work/b, it is then named
        // ../a/src/x.c, so both elements refer to one file on disk.
        const QString source = QDir::isAbsolutePath(expanded)
                                       ? expanded
                                       : clipboardDirectory + QLatin1Char('/') + expanded;
        if (project && system->containsFile(project, configuration, Path(source))) {
            const int answer = AmbrelMessageBox::popup(
                    AmbrelMessageBox::Warning,
                    this,
                    QString(),
                    QStringLiteral("File exists in project"),
                    MessageText::compose(QStringLiteral("The file '%1' exists in the project.\n\n"
                                                        "Continue and add the file to the "
                                                        "project?"),
                                         {copy->displayName()}),
                    AmbrelDialog::Yes,
                    AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape);
            if (!confirmed(answer))
                return;
        }
        const QString base = project ? project->projectDirectory() : QString();
        setElementFileName(copy.get(), relativeFilePath(base, source), true);
        // Files go beside a selected file, not into it. From here on target is the parent row,
        // which is also the one the undo record keeps.
        if (target->kind() == ProjectItem::FileRow && target->parentItem())
            target = target->parentItem();
    } else {
        const QString name = copy->displayName();
        ProjectElement *parent = target->element();
        if (system->hasChildNamed(parent, name)) {
            // For a taken name "util" the first try is "Copy of util", then "Copy (2) util", "Copy
            // (3) util" and so on until the parent has no child of that name. Files skip this,
            // since their name has to keep pointing at the file.
            QString fresh = QStringLiteral("Copy of ") + name;
            for (int number = 2; system->hasChildNamed(parent, fresh); ++number)
                fresh = QStringLiteral("Copy (%1) %2").arg(number).arg(name);
            setElementName(copy.get(), fresh);
        }
    }

    // The unique pointer gives the element up here, because it now becomes part of the target's
    // tree. The early returns above rely on the pointer to free the clone.
    ProjectElement *pasted = copy.release();
    target->element()->addChild(pasted);
    target->updateText();
    if (pasted->isSolution() || pasted->isProject())
        system->rebuildIndexes();
    // The cleaning has to wait until the element has its parent, as nearestProject() is looked up
    // through the tree.
    if (pasted->isFile() || pasted->isFolder()) {
        cleanElement(pasted, cleanElementFlags);
        cleanElement(pasted->nearestProject(), cleanProjectFlags);
    }

    // Sorting stays off while the new rows are built, so that they keep the places given to them.
    // There is no return before resumeSorting(), and one must not be added.
    listView->suspendSorting();
    ProjectItem *row = nullptr;
    // A configuration or hidden element joins the tree without a row. Since undo works on rows,
    // such a paste leaves no undo record either.
    if (!pasted->isConfiguration() && !ProjectSystem::isHidden(pasted)) {
        // The new row is placed after an existing one, so the last child is looked up first; null
        // means that the target has no child rows yet.
        Q3ListViewItem *last = nullptr;
        for (Q3ListViewItem *child = target->firstChild(); child; child = child->nextSibling())
            last = child;
        row = new ProjectItem(target, last, pasted);
        const int kind = row->kind();
        row->setDragEnabled(kind == ProjectItem::ProjectRow || kind == ProjectItem::FolderRow
                            || kind == ProjectItem::FileRow);
        row->setDropEnabled(isElementKind(kind));
        pasted->setExplorerItem(row);
        int count = 0;
        if (ProjectElement *child = firstElementChildOf(pasted))
            buildRows(row, child, nullptr, 0, count);
    }
    listView->resumeSorting();
    refresh(false);
    if (row) {
        ProjectUndoRecord record;
        // For insertions and removals the record's row is the parent and its item is the row that
        // moved; for a name change the row is the renamed one itself.
        record.row = target;
        record.item = row;
        record.action = ProjectUndoRecord::Inserted;
        undoList.append(record);
    }
}

void ProjectWindow::removeSelectedItem()
{
    ProjectItem *item = selectedItem();
    ProjectSystem *system = ProjectSystem::instance();
    if (!item || !item->element() || !system)
        return;
    // The in-place editor is closed before its row leaves the list, so that it cannot act on a
    // detached row.
    if (listView->isRenaming())
        item->cancelRename(0);
    ProjectElement *element = item->element();
    const int kind = item->kind();
    // The project is cleaned while the element is still in it; after the removal nearestProject()
    // could no longer find it.
    if (kind == ProjectItem::ProjectRow || kind == ProjectItem::FolderRow
        || kind == ProjectItem::FileRow)
        cleanElement(element->nearestProject(), cleanProjectFlags);
    // The element must survive this call, because the detached row keeps pointing at it and undo
    // adds the same element again. dropEditHistory() passes true when it is finally to go.
    system->removeElement(element, false);

    // The neighbour is found while the row is still linked into the list. When nothing follows the
    // row, the one above it is used.
    Q3ListViewItem *next = rowAfterSubtree(item);
    if (!next)
        next = item->itemAbove();
    ProjectItem *parent = item->parentItem();
    // This is worked out before forgetSubtree(), after which activeProjectItem may no longer be
    // set; the branch below tests the pointer again for that reason.
    const bool heldActiveProject = activeProjectItem && isAncestorOrSelf(item, activeProjectItem);
    dequeueSubtree(item);
    forgetSubtree(item);
    if (parent)
        parent->takeItem(item);
    else
        listView->takeItem(item);
    // A detached row has no list to own it. The set keeps hold of it until undo puts it back or
    // dropEditHistory() deletes it.
    detachedItems.insert(item);
    ProjectUndoRecord record;
    // The parent is null for a row at the top level, and reattach() and detach() then work on the
    // list view itself.
    record.row = parent;
    record.item = item;
    record.action = ProjectUndoRecord::Removed;
    undoList.append(record);
    if (kind == ProjectItem::ProjectRow && parent)
        parent->updateText();

    // Removing a folder or file only moves the selection to the neighbour. Removing a solution or
    // project instead matters for the active project: if that was in the removed part, the first
    // remaining project takes over, or the main window is told that there is none.
    if (kind != ProjectItem::SolutionRow && kind != ProjectItem::ProjectRow) {
        if (next) {
            listView->setCurrentItem(next);
            listView->setSelected(next, true);
        }
    } else if (heldActiveProject) {
        if (activeProjectItem)
            activeProjectItem->setBold(false);
        activeProjectItem = nullptr;
        if (ProjectItem *first = firstProjectItem()) {
            setActiveProjectItem(first);
        } else {
            ExplorerMainWindow &mainWindow = Service<ExplorerMainWindow>::get();
            mainWindow.activeProjectChanged(nullptr);
            mainWindow.setActionTextArgument(351, QString());
            mainWindow.setActionTextArgument(357, QString());
        }
    }
    Service<ExplorerMainWindow>::get().refreshState();
}

void ProjectWindow::del()
{
    auto *item = editRow(listView->currentItem());
    if (!item)
        return;
    const int kind = item->kind();
    if (kind == ProjectItem::PropertyRow) {
        removePropertyItem(item);
        return;
    }
    if (kind == ProjectItem::ConfigurationRow) {
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                QStringLiteral("Confirm multiple property removal"),
                MessageText::compose(QStringLiteral("Are you sure you wish to remove all "
                                                    "properties set in configuration '%1'?"),
                                     {item->text(0)}),
                AmbrelDialog::Yes | AmbrelDialog::SkipAnswerIfFalse,
                AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape,
                0,
                environmentOption(EnvironmentOption::ExplorerConfirmPropertyRemoval));
        if (!confirmed(answer))
            return;
        // The last property row takes the emptied configuration row with it.
        while (item->childCount() > 1) {
            ProjectItem *first = editRow(item->firstChild());
            // removePropertyItem() ignores rows of other kinds, so without this test the child
            // count would stop falling and the loop would never end.
            if (first->kind() != ProjectItem::PropertyRow)
                return;
            removePropertyItem(first);
        }
        // The last row is kept out of the loop because its removal deletes item as well; asking
        // item for its child count after that would read a deleted row.
        if (Q3ListViewItem *last = item->firstChild())
            removePropertyItem(editRow(last));
        return;
    }
    if (!isElementKind(kind) || !canDelete())
        return;
    QString phrase;
    bool withContents = item->firstChild() != nullptr;
    switch (kind) {
    case ProjectItem::SolutionRow:
        phrase = QStringLiteral("the link to solution '%1'");
        withContents = false;
        break;
    case ProjectItem::ProjectRow:
        phrase = QStringLiteral("the project '%1'");
        break;
    case ProjectItem::FolderRow:
        // An empty folder gets no phrase, and neither does a file, so both are removed without a
        // question.
        if (withContents)
            phrase = QStringLiteral("the folder '%1'");
        break;
    default:
        break;
    }
    if (!phrase.isEmpty()) {
        // The element's own name: the row's text says "Project 'name'" already.
        const QString removedName
                = item->element() ? item->element()->displayName() : item->text(0);
        // The phrase still holds its %1, which compose() fills below. A project "app" with child
        // rows gives "Are you sure you want to remove the project 'app' and all its contents?".
        const QString text
                = QStringLiteral("Are you sure you want to remove ") + phrase
                  + (withContents ? QStringLiteral(" and all its contents?") : QStringLiteral("?"));
        const int answer = AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                                   this,
                                                   QString(),
                                                   QStringLiteral("Confirm removal"),
                                                   MessageText::compose(text, {removedName}),
                                                   AmbrelDialog::Yes,
                                                   AmbrelDialog::No | AmbrelDialog::Default
                                                           | AmbrelDialog::Escape);
        if (!confirmed(answer))
            return;
    }
    removeSelectedItem();
    refresh(false);
}

void ProjectWindow::remove()
{
    del();
}

void ProjectWindow::removePropertyItem(ProjectItem *item)
{
    if (!item || item->kind() != ProjectItem::PropertyRow)
        return;
    ProjectItem *parent = item->parentItem();
    // The configuration is read from the row above. A property that does not sit under a
    // configuration row belongs to "Common".
    const QString configuration = parent && parent->kind() == ProjectItem::ConfigurationRow
                                          ? parent->text(0)
                                          : QStringLiteral("Common");
    ProjectItem *owner = parent;
    // Grouping rows carry no element to change, so the climb goes on to the nearest solution,
    // project, folder or file row.
    while (owner && !isElementKind(owner->kind()))
        owner = owner->parentItem();
    PropertyValue *value = item->propertyValue();
    ProjectSystem *system = ProjectSystem::instance();
    if (owner && owner->element() && value && system) {
        // A group value is unset through itself, while an ordinary value is removed from the owner
        // by its class and configuration.
        if (auto *groupValue = dynamic_cast<PropertyValueGroupValue *>(value))
            groupValue->unset();
        else if (value->propertyClass())
            system->removeProperty(owner->element(), value->propertyClass(), configuration);
    }
    delete item;
    // Emptied grouping rows are deleted upwards. If a configuration row held only this property
    // and was the only child of an options group, both go; the climb stops at the first row that
    // still has children or is not a grouping row. The parent above is read before each delete,
    // because the row cannot be asked afterwards.
    while (parent && isGroupingKind(parent->kind()) && !parent->firstChild()) {
        ProjectItem *above = parent->parentItem();
        delete parent;
        parent = above;
    }
    // The deletions may have moved the current row, so the selection is made to follow it.
    if (Q3ListViewItem *current = listView->currentItem())
        listView->setSelected(current, true);
}

void ProjectWindow::rename()
{
    ProjectItem *item = selectedItem();
    if (!item)
        return;
    // The flag is true only while startRename() runs, so an edit begun in any other way finds it
    // false.
    m_renameByCommand = true;
    item->startRename(0);
    m_renameByCommand = false;
}

void ProjectWindow::itemRenamed(Q3ListViewItem *renamed, int column)
{
    Q_UNUSED(column)
    auto *item = editRow(renamed);
    ProjectElement *element = item ? item->element() : nullptr;
    if (!element) {
        refresh(false);
        return;
    }
    // The row already shows the typed text here while the element still has its old name. Each
    // refusal below therefore calls updateText() to bring the row back to the element.
    const QString text = item->text(0);
    // A name of blanks alone would leave the element without a usable name; an element of a
    // solution that may not be changed keeps its name whatever started the edit.
    if (text.trimmed().isEmpty() || !ProjectSystem::isModifiable(element)) {
        item->updateText();
        refresh(false);
        return;
    }
    // Names have to be unique among the children of one parent, compared exactly and with case. An
    // element without a parent skips the check.
    if (ProjectElement *parent = element->parentElement()) {
        for (ProjectElement *child : parent->children()) {
            if (child->displayName() == text) {
                AmbrelMessageBox::popup(
                        AmbrelMessageBox::Critical,
                        this,
                        QString(),
                        QStringLiteral("Rename error"),
                        MessageText::compose(QStringLiteral("%1 is already in use"), {text}),
                        AmbrelDialog::Ok);
                item->updateText();
                refresh(false);
                return;
            }
        }
    }
    ProjectUndoRecord record;
    record.row = item;
    // The old name is saved before setElementName() replaces it; swapName() puts it back on undo.
    record.text = element->displayName();
    record.action = ProjectUndoRecord::NameChanged;
    undoList.append(record);
    setElementName(element, text);
    if ((element->isSolution() || element->isProject()) && ProjectSystem::instance())
        ProjectSystem::instance()->rebuildIndexes();
    item->updateText();
    refresh(false);
}

void ProjectWindow::reattach(ProjectItem *parent, ProjectItem *item)
{
    // Undoes what detach() or removeSelectedItem() did, on both sides: the row returns to the list
    // and its element to the parent's element. The row then leaves detachedItems, otherwise
    // dropEditHistory() would delete a row that is in use.
    if (parent)
        parent->insertItem(item);
    else
        listView->insertItem(item);
    ProjectElement *element = item->element();
    if (parent && parent->element() && element) {
        parent->element()->addChild(element);
        parent->updateText();
    }
    detachedItems.remove(item);
    if (element && (element->isSolution() || element->isProject()) && ProjectSystem::instance())
        ProjectSystem::instance()->rebuildIndexes();
}

void ProjectWindow::detach(ProjectItem *parent, ProjectItem *item)
{
    if (listView->isRenaming())
        item->cancelRename(0);
    // The window's own references to these rows are dropped while the subtree is still in place,
    // as in removeSelectedItem().
    dequeueSubtree(item);
    forgetSubtree(item);
    if (activeProjectItem && isAncestorOrSelf(item, activeProjectItem)) {
        activeProjectItem->setBold(false);
        activeProjectItem = nullptr;
    }
    if (parent)
        parent->takeItem(item);
    else
        listView->takeItem(item);
    ProjectElement *element = item->element();
    ProjectSystem *system = ProjectSystem::instance();
    if (parent && parent->element() && element) {
        // The element is only unlinked from its parent and not deleted, since the row in
        // detachedItems still points at it and may be reattached.
        if (system)
            system->detachChild(parent->element(), element);
        else
            parent->element()->detachChild(element);
        parent->updateText();
    }
    detachedItems.insert(item);
    if (element && (element->isSolution() || element->isProject()) && system)
        system->rebuildIndexes();
    // The replacement is chosen last, when the detached row is no longer in the list and cannot be
    // found as the first project.
    if (!activeProjectItem)
        setActiveProjectItem(firstProjectItem());
}

namespace {

void swapName(ProjectWindow *window, ProjectUndoRecord &record)
{
    ProjectElement *element = record.row ? record.row->element() : nullptr;
    if (!element)
        return;
    // The two names trade places, so one record serves both directions. After renaming "a" to "b"
    // the record holds "a"; undo sets "a" and stores "b", and redo sets "b" and stores "a" again.
    const QString current = element->displayName();
    window->setElementName(element, record.text);
    if ((element->isSolution() || element->isProject()) && ProjectSystem::instance())
        ProjectSystem::instance()->rebuildIndexes();
    record.row->updateText();
    record.text = current;
}

} // namespace

void ProjectWindow::undo()
{
    if (undoList.isEmpty())
        return;
    ProjectUndoRecord record = undoList.takeLast();
    switch (record.action) {
    case ProjectUndoRecord::Removed:
        reattach(record.row, record.item);
        break;
    case ProjectUndoRecord::Inserted:
        detach(record.row, record.item);
        break;
    default:
        swapName(this, record);
        break;
    }
    // The record moves to the other list only after it was applied, because swapName() changes the
    // text that redo will need.
    redoList.append(record);
    refresh(false);
}

void ProjectWindow::redo()
{
    if (redoList.isEmpty())
        return;
    ProjectUndoRecord record = redoList.takeLast();
    switch (record.action) {
    // The actions keep the name of the original edit, so redo pairs them the opposite way from
    // undo(): a removal detaches again and an insertion reattaches.
    case ProjectUndoRecord::Removed:
        detach(record.row, record.item);
        break;
    case ProjectUndoRecord::Inserted:
        reattach(record.row, record.item);
        break;
    default:
        swapName(this, record);
        break;
    }
    undoList.append(record);
    refresh(false);
}

void ProjectWindow::dropEditHistory()
{
    // The records hold plain pointers to rows, so both lists are emptied before the detached rows
    // are deleted.
    undoList.clear();
    redoList.clear();
    ProjectSystem *system = ProjectSystem::instance();
    // Each row takes itself out of the set as it goes, so the set is emptied first.
    const QSet<ProjectItem *> detached = std::exchange(detachedItems, {});
    for (ProjectItem *item : detached) {
        ProjectElement *element = item->element();
        // The row lets go of its element before it is destroyed, because the element is dealt with
        // separately below. One that has a parent is still part of a tree and is left alone.
        item->forgetElement();
        delete item;
        if (!element)
            continue;
        // Through the project system, so that no recorded change is left pointing at it.
        if (system && !element->parentElement() && element != system->solution())
            system->removeElement(element, true);
        else if (!element->parentElement())
            delete element;
    }
}
