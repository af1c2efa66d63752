// The explorer's view commands: the name and changed-files filters, collapsing, finding a
// file's row, following changed options, and what double click, Return and run do.

#include "compat/q3listviewitemiterator.h"
#include "explorer/explorermainwindow.h"
#include "explorer/exploreroptions.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>

namespace {

// Passed to setActionChecked in setPerspective to pick the action whose check mark follows the
// perspective.
constexpr int propertiesToggleEntry = 229;

// Visits a row before its children and siblings in order; a null first row visits nothing. The
// next sibling is read after the visit, so a visitor must not delete or move the row it is given.
// The cast is unchecked: the list may hold only ProjectItem rows.
template<typename Visit>
void visitRows(Q3ListViewItem *first, const Visit &visit)
{
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        visit(static_cast<ProjectItem *>(item));
        visitRows(item->firstChild(), visit);
    }
}

// Accepts a null row and answers false for it, so callers can pass entries of recentItems
// unchecked.
bool resolvesTo(ProjectItem *row, const Path &file, const QString &configuration)
{
    if (!row || row->kind() != ProjectItem::FileRow || !row->element())
        return false;
    // Must run before the comparison, which reads the path the element resolved for this
    // configuration.
    row->element()->resolvePath(configuration);
    return row->element()->resolvedPath() == file;
}

// Whether the row is on screen when scrolled to: it and every row above it visible, and
// every row above it open.
bool isShown(const Q3ListViewItem *item)
{
    if (!item->isVisible())
        return false;
    for (const Q3ListViewItem *above = item->parent(); above; above = above->parent()) {
        if (!above->isVisible() || !above->isOpen())
            return false;
    }
    return true;
}

// Gives a null string when there are no settings, no such option or no property class, so
// settingChanged can compare names without checks of its own.
QString optionName(int position)
{
    if (!environmentSettings)
        return QString();
    const EnvironmentPropertyValue *value = environmentSettings->option(position);
    return value && value->propertyClass() ? value->propertyClass()->name() : QString();
}

} // namespace

// With the filter already on, the typed text is kept and only the focus returns to the box.
// Otherwise the box is emptied before the action is checked, so a new filter does not start with
// old text.
void ProjectWindow::startNameFiltering()
{
    if (nameFilterAction->isChecked()) {
        filterBar->show();
        filterBox->setFocus();
        return;
    }
    filterBox->clear();
    nameFilterAction->setChecked(true);
}

// Follows the state the action already has: unchecked goes through the full cancel, checked only
// opens the bar, and no rows are filtered until text arrives.
void ProjectWindow::nameFilterToggled()
{
    if (!nameFilterAction->isChecked()) {
        cancelNameFiltering();
        return;
    }
    filterBar->show();
    filterBox->setFocus();
}

// Ends name filtering whatever its state: focus, action, bar, text and timer are reset first, and
// the rows are filtered again last, when the box is already empty.
void ProjectWindow::cancelNameFiltering()
{
    if (!filterBox)
        return;
    MainWindowInterface &mainWindow = Service<MainWindowInterface>::get();
    ExplorerMainWindow &explorerWindow = Service<ExplorerMainWindow>::get();
    // Has to come before the bar is hidden: hiding a focused widget takes its focus away, and this
    // test would then fail.
    if (filterBox->hasFocus())
        mainWindow.focusWindow(explorerWindow.currentWindow());
    {
        // Unchecking would otherwise emit toggled, and a slot such as nameFilterToggled would call
        // back into this method.
        const QSignalBlocker blockAction(nameFilterAction);
        nameFilterAction->setChecked(false);
    }
    filterBar->hide();
    {
        // Keeps the clearing from being reported as typing, which would start the timer again
        // through filterTextChanged.
        const QSignalBlocker blockBox(filterBox);
        filterBox->clear();
    }
    // A wait left from the last keystroke is dropped because the filtering is done right below.
    filterTimer.stop();
    // Not a plain "show all": the changed-files filter may still be on and has to be applied by
    // itself.
    processFiltering();
}

// Each change restarts the 100 ms wait, so quick typing costs one pass: keys at 0, 60 and 120 ms
// time out at 220 ms. The argument is not needed because processFiltering reads the box itself.
void ProjectWindow::filterTextChanged(const QString &text)
{
    Q_UNUSED(text)
    filterTimer.start(100);
}

// Source control flags affect the visible rows only while the changed-files filter is on;
// otherwise a new pass would change nothing.
void ProjectWindow::filteringChanged()
{
    if (sourceControlFilterAction->isChecked())
        filterTimer.start(100);
}

void ProjectWindow::sourceControlFilterToggled()
{
    processFiltering();
}

// Works from scratch each time: all rows are shown and their marks wiped, then rows are hidden
// that neither pass the filters nor have a passing row below them. With both filters on, a row
// must pass both.
void ProjectWindow::processFiltering()
{
    // Rows that exist but are all hidden give "No matches"; a list without rows gives "No
    // project".
    listView->setEmptyText(listView->firstChild() ? QStringLiteral("No matches")
                                                  : QStringLiteral("No project"),
                           0xF21,
                           -1.0f);
    const QString text = filterBox->text().trimmed().toLower();
    const bool changedOnly = sourceControlFilterAction->isChecked();
    // Lasts until the method returns, so the change of current row at the end is not signalled by
    // the list either.
    const QSignalBlocker blockView(listView);
    // Needs the matching resumeSorting below; the returns in between leave only the lambdas, not
    // this method.
    listView->suspendSorting();
    visitRows(listView->firstChild(), [](ProjectItem *row) {
        row->setVisible(true);
        row->matched = false;
        row->highlightStart = -1;
        row->highlightLength = 0;
        row->highlightColor = QColor();
    });
    if (!text.isEmpty() || changedOnly) {
        // Holds the matches and all their ancestors. A parent is visited before its children, so
        // whether it stays can be known only after the whole walk; hence the second pass.
        QSet<ProjectItem *> recorded;
        const int changedFlags = SourceControlStatus::Modified
                                 | SourceControlStatus::UpdateAvailable
                                 | SourceControlStatus::Conflict;
        visitRows(listView->firstChild(), [&](ProjectItem *row) {
            // One of the three flags is enough. An unflagged folder is skipped here but still gets
            // recorded through a changed file below it.
            if (changedOnly && !(row->sourceControlStatus.flags & changedFlags))
                return;
            // The qualified call takes the base class's text even if ProjectItem overrides it;
            // highlight positions count in this text.
            const QString shown = row->AmbrelListViewItem::text(0).toLower();
            // Empty text matches at 0, leaving the decision to the changed-files filter. Text
            // "main" in "Domain.cpp" is found at 2, so the highlight starts at 2 with length 4.
            const int at = text.isEmpty() ? 0 : shown.indexOf(text);
            if (at < 0)
                return;
            recorded.insert(row);
            // A match inside a closed branch could not be seen, so every row above it is opened.
            // The reset at the start of a later pass does not close them again.
            for (ProjectItem *above = row->parentItem(); above; above = above->parentItem()) {
                recorded.insert(above);
                above->setOpen(true);
            }
            if (!text.isEmpty()) {
                const QColor red(Qt::red);
                if (row->highlightStart != at || row->highlightLength != text.size()
                    || row->highlightColor != red) {
                    row->highlightStart = at;
                    row->highlightLength = text.size();
                    row->highlightColor = red;
                    row->repaint();
                }
            }
        });
        // A match keeps its ancestors but not its children: a matching folder whose files do not
        // match appears without them.
        visitRows(listView->firstChild(), [&recorded](ProjectItem *row) {
            row->matched = recorded.contains(row);
            if (!row->matched)
                row->setVisible(false);
        });
    }
    listView->resumeSorting();
    Q3ListViewItem *current = listView->currentItem();
    if (current && !current->isVisible()) {
        // The nearest shown row above it in the tree's order, else the nearest below.
        Q3ListViewItem *above = nullptr;
        Q3ListViewItem *below = nullptr;
        bool passed = false;
        // Shown rows before the current one overwrite each other, so the last, nearest one
        // remains; the first one after it ends the search. With A and C shown before the current
        // row and E after it, C is chosen. If nothing is shown, the current row stays.
        for (Q3ListViewItemIterator it(listView); it.current(); ++it) {
            Q3ListViewItem *candidate = it.current();
            if (candidate == current) {
                passed = true;
                continue;
            }
            if (!isShown(candidate))
                continue;
            if (!passed) {
                above = candidate;
            } else {
                below = candidate;
                break;
            }
        }
        if (Q3ListViewItem *replacement = above ? above : below)
            listView->setCurrentItem(replacement);
    }
}

// Closes everything, then opens the rows above each row of the kind. Rows of the kind stay closed
// unless they contain another one: with a folder inside a folder, the outer one opens.
void ProjectWindow::collapseTo(int kind)
{
    visitRows(listView->firstChild(), [](ProjectItem *row) { row->setOpen(false); });
    visitRows(listView->firstChild(), [kind](ProjectItem *row) {
        if (row->kind() != kind)
            return;
        for (ProjectItem *above = row->parentItem(); above; above = above->parentItem())
            above->setOpen(true);
    });
    // The former current row may now lie in a closed branch, so the first top row takes its place.
    if (Q3ListViewItem *first = listView->firstChild()) {
        listView->setCurrentItem(first);
        listView->ensureItemVisible(first);
    }
}

void ProjectWindow::collapseToSolutions()
{
    collapseTo(ProjectItem::SolutionRow);
}

void ProjectWindow::collapseToProjects()
{
    collapseTo(ProjectItem::ProjectRow);
}

void ProjectWindow::collapseToFolders()
{
    collapseTo(ProjectItem::FolderRow);
}

void ProjectWindow::collapseToFiles()
{
    collapseTo(ProjectItem::FileRow);
}

// A row without an element is not repainted itself, but the walk still goes on to its children.
void ProjectWindow::repaintSubtree(ProjectItem *item)
{
    if (!item)
        return;
    if (item->element())
        item->repaint();
    for (Q3ListViewItem *child = item->firstChild(); child; child = child->nextSibling())
        repaintSubtree(static_cast<ProjectItem *>(child));
}

void ProjectWindow::repaintAll()
{
    for (Q3ListViewItem *top = listView->firstChild(); top; top = top->nextSibling())
        repaintSubtree(static_cast<ProjectItem *>(top));
}

// Checks all siblings before going into any children, so a sibling of the kind wins over a nested
// row even when it comes later. Below that, each subtree is searched in turn.
ProjectItem *ProjectWindow::findItemOfKind(Q3ListViewItem *first, int kind)
{
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        if (static_cast<ProjectItem *>(item)->kind() == kind)
            return static_cast<ProjectItem *>(item);
    }
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        if (ProjectItem *found = findItemOfKind(item->firstChild(), kind))
            return found;
    }
    return nullptr;
}

// Matches one name per level: for {"S", "P"} it finds S among the given rows, then P among its
// children. The first row with the right name decides; later siblings of the same name are not
// tried. An empty list gives null.
ProjectItem *
ProjectWindow::findItemByNamePath(Q3ListViewItem *first, const QStringList &names, int index)
{
    ProjectSystem *system = ProjectSystem::instance();
    for (Q3ListViewItem *item = first; item && index < names.size(); item = item->nextSibling()) {
        auto *row = static_cast<ProjectItem *>(item);
        const QString name = row->element() ? (system ? system->elementName(row->element())
                                                      : row->element()->displayName())
                                            : QString();
        if (!row->element() || name != names.at(index))
            continue;
        if (index == names.size() - 1)
            return row;
        return findItemByNamePath(item->firstChild(), names, index + 1);
    }
    return nullptr;
}

// Climbs from the second argument towards the root, so the possible ancestor goes first. A null
// second argument gives false.
bool ProjectWindow::isAncestorOrSelf(const Q3ListViewItem *item, const Q3ListViewItem *other)
{
    for (const Q3ListViewItem *row = other; row; row = row->parent()) {
        if (row == item)
            return true;
    }
    return false;
}

// Tries the recent rows before the search through the whole solution, and leaves the current row
// alone, unlike selectFile.
ProjectElement *ProjectWindow::findFileElement(const Path &file) const
{
    const QString configuration = activeConfiguration();
    for (ProjectItem *row : recentItems) {
        if (resolvesTo(row, file, configuration))
            return row->element();
    }
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return nullptr;
    return system->findElementByPath(system->solution(), configuration, file);
}

void ProjectWindow::selectFile(const Path &file)
{
    const QString configuration = activeConfiguration();
    // The option governs only the scrolling; the row becomes current either way.
    const bool scroll = ExplorerOptions::current().scrollToCurrentFile;
    const auto makeCurrent = [&](ProjectItem *row) {
        listView->setCurrentItem(row);
        if (scroll)
            listView->ensureItemVisible(row);
    };
    for (ProjectItem *row : qAsConst(recentItems)) {
        if (resolvesTo(row, file, configuration)) {
            makeCurrent(row);
            return;
        }
    }
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return;
    // The active project goes first, so a file that belongs to several projects is selected there;
    // the whole solution is only the fallback.
    ProjectElement *element = nullptr;
    if (ProjectElement *project = getActiveProject())
        element = system->findElementByPath(project, configuration, file);
    if (!element)
        element = system->findElementByPath(system->solution(), configuration, file);
    ProjectItem *row = itemOf(element);
    if (!row)
        return;
    makeCurrent(row);
    if (element->isFile())
        touchItem(row);
}

// Reloading the options and dropping the pictures happens for every setting; the name then picks
// at most one branch of extra work, and the list is redrawn in any case.
void ProjectWindow::settingChanged(const QString &name)
{
    // Comes before the options are read below, so that the branches see the new values.
    ExplorerOptions::reload();
    invalidatePictures();
    namespace E = EnvironmentOption;
    const ExplorerOptions &options = ExplorerOptions::current();
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = system ? system->solution() : nullptr;
    const auto is = [&name](int position) {
        return name == optionName(position);
    };
    if (is(E::ExplorerOptionRows) || is(E::ExplorerShowCommonOptions)) {
        visitRows(listView->firstChild(), [this](ProjectItem *row) {
            if (row->element()) {
                setRefreshFlags(row, ProjectItem::RefreshOptions);
                row->repaint();
            }
        });
    } else if (is(E::ExplorerCountReadOnlyAsCode) || is(E::ExplorerDependencyRows)
               || is(E::ExplorerShowOutputFiles)) {
        markOutputsChanged(solution, true);
    } else if (is(E::ExplorerShowSizes)) {
        // Switching sizes on also marks the outputs as changed; switching them off needs only the
        // new column layout.
        if (options.showSizes)
            markOutputsChanged(solution, true);
        applyColumnOptions();
    } else if (is(E::ExplorerShowSourceControlColumn)) {
        applyColumnOptions();
    }
    listView->triggerUpdate();
    listView->viewport()->update();
}

// Any name other than exactly "Properties" unchecks the action.
void ProjectWindow::setPerspective(const QString &name)
{
    Service<ExplorerMainWindow>::get().setActionChecked(propertiesToggleEntry,
                                                        name == QLatin1String("Properties"));
}

bool ProjectWindow::debugIdle() const
{
    return Service<MainWindowInterface>::get().debugState() == 0;
}

// Acts on the current row, not on the one passed in. Kinds without a branch below, such as
// solutions and folders, do nothing on a plain double click.
void ProjectWindow::doubleClicked(Q3ListViewItem *item)
{
    auto *current = static_cast<ProjectItem *>(listView->currentItem());
    Q_UNUSED(item)
    if (!current || current->kind() == ProjectItem::ConfigurationRow)
        return;
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    // An exact comparison: Shift together with Ctrl counts as a plain double click.
    if (modifiers == Qt::ShiftModifier) {
        activateItem(current, modifiers);
        return;
    }
    // While debugging, a double click on a project does nothing, and the active project stays as
    // it is.
    if (current->kind() == ProjectItem::ProjectRow) {
        if (debugIdle())
            setActiveProjectItem(current);
    } else if (current->kind() == ProjectItem::FileRow
               || current->kind() == ProjectItem::FileNameRow) {
        openItem(current);
    } else if (current->kind() == ProjectItem::PropertyRow && debugIdle()) {
        editProperty();
    }
}

void ProjectWindow::returnPressed(Q3ListViewItem *item)
{
    activateItem(static_cast<ProjectItem *>(item), QApplication::keyboardModifiers());
}

// Like doubleClicked it uses the current row, but every kind except a project goes on to openItem.
void ProjectWindow::activateItem(ProjectItem *item, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(item)
    auto *current = static_cast<ProjectItem *>(listView->currentItem());
    if (!current)
        return;
    ExplorerMainWindow &mainWindow = Service<ExplorerMainWindow>::get();
    if (modifiers == Qt::ShiftModifier) {
        if (mainWindow.externalEditorSpecified() && current->kind() == ProjectItem::FileRow)
            mainWindow.openWithExternalEditor(Path(current->fileName()));
        // Shift never falls back to the normal opening, even when no external editor is set or the
        // row is not a file.
        return;
    }
    if (current->kind() == ProjectItem::ProjectRow) {
        if (debugIdle())
            setActiveProjectItem(current);
        return;
    }
    openItem(current);
}

// Other kinds of row, and a list with no current row, are ignored silently.
void ProjectWindow::run()
{
    auto *current = static_cast<ProjectItem *>(listView->currentItem());
    if (current && current->kind() == ProjectItem::FileRow)
        Service<ExplorerMainWindow>::get().runFile(Path(current->fileName()));
}

void ProjectWindow::runScript()
{
    run();
}
