// The commands on the solution's projects: adding files and projects, a new folder, renaming
// the explorer's row, the configurations and the properties of the selected element. The
// project explorer does the work; these commands choose its row and ask for the files.
#include "mainwindow/ambrelwindow.h"

#include "explorer/configurationeditor.h"
#include "explorer/explorerservices.h"
#include "explorer/projectdependencyeditor.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/commandstate.h"
#include "projects/projectelement.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "widgets/ambrelpopupmenu.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The row files are added under: the row when it is a project or a folder, else the nearest
// one above it.
ProjectItem *containerRow(ProjectItem *row)
{
    // The walk begins with the row itself, so a project row gives itself, while a file inside a
    // nested folder gives the inner folder and not the project. Rows without an element are passed
    // over. A null row, or one with no project or folder at or above it, gives null.
    for (; row; row = row->parentItem()) {
        const ProjectElement *element = row->element();
        if (element && (element->isProject() || element->isFolder()))
            return row;
    }
    return nullptr;
}

} // namespace

// Collects the facts about the solution and the selection, lets CommandState::solutionStates turn
// them into a map from action number to enabled state, and applies that map. Which command is
// enabled under which facts is decided there, not here. Without an explorer or a project system,
// the facts after loaded keep their initial values.
void AmbrelWindow::updateSolutionCommands()
{
    CommandState::SolutionFacts facts;
    facts.loaded = !m_solutionPath.isEmpty();
    ProjectWindow *explorer = ProjectWindow::instance();
    ProjectSystem *system = ProjectSystem::instance();
    if (facts.loaded && explorer && system) {
        // The solution the selection lies in, else the loaded one.
        ProjectElement *solution = explorer->selectedSolution();
        if (!solution)
            solution = system->solution();
        // The test for a solution comes first, so the build query is not asked about a null
        // element.
        facts.buildable = solution
                          && Service<ExplorerServices::ProjectQueries>::get().isBuildable(solution);
        facts.elementSelected = explorer->selectedElement();
        facts.newFolderAllowed = explorer->newFolderEnabled();
        facts.activeProject = explorer->getActiveProject();
    }
    const QMap<int, bool> states = CommandState::solutionStates(facts);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        if (AmbrelAction *action = actionTable().action(it.key()))
            action->setEnabled(it.value());
    }
    // Rename follows the explorer's row while a solution is loaded; without one there is no
    // row, also before the explorer has looked at any.
    if (!facts.loaded) {
        if (AmbrelAction *rename = actionTable().action(182))
            rename->setEnabled(false);
    }
}

// Makes the clicked row current, refreshes the commands for it, and then builds a popup from the
// names that CommandState lists for the row's kind. An empty name in that list stands for a
// separator. A click that hits no project row, or a row without an element, opens nothing.
void AmbrelWindow::explorerContextMenu(Q3ListViewItem *item, const QPoint &point)
{
    auto *row = dynamic_cast<ProjectItem *>(item);
    if (!row || !row->element() || !ProjectWindow::instance())
        return;
    const QStringList names = CommandState::explorerMenu(row->kind());
    if (names.isEmpty())
        return;
    // The commands act on the row under the pointer, and Delete on what has the focus.
    Q3ListView *list = row->listView();
    if (list->currentItem() != row)
        list->setCurrentItem(row);
    if (!row->isSelected())
        list->setSelected(row, true);
    list->setFocus(Qt::PopupFocusReason);
    // Comes after the row is current and has the focus, and before the entries are made: the
    // dependency entry further down copies its command's enabled state once, at the moment it is
    // added.
    updateGUI(list);
    // The row's own project: its Build and its dependencies are those of the row, and the
    // entry names the project it builds.
    ProjectElement *rowProject = row->element()->isProject() ? row->element() : nullptr;
    if (auto *buildRow = qobject_cast<AmbrelAction *>(
                actionDictionary().find(QStringLiteral("Build Selection")))) {
        // This is the shared action from the dictionary, so its text and state outlast the menu
        // until something sets them again. On a row that is not a project the text argument is
        // empty and the action is disabled. This must follow updateGUI, so that the row's own
        // state is the last one set.
        buildRow->setTextArgument(rowProject ? rowProject->displayName() : QString());
        buildRow->setEnabled(rowProject && !isBuilding() && m_state == 0);
    }
    // Gives null for a name that is unknown, is no Q3Action or belongs to a hidden action. The
    // loop skips such names, so the menu holds just the commands that are visible at present.
    const auto shown = [](const QString &name) -> Q3Action * {
        auto *action = qobject_cast<Q3Action *>(actionDictionary().find(name));
        return action && action->isVisible() ? action : nullptr;
    };
    AmbrelPopupMenu menu(this);
    // A separator is owed here and drawn only when a further entry follows. The names A, empty,
    // hidden, empty, B give A, one line, B. An empty name at the start is dropped because the menu
    // has no actions yet, and one at the end is never drawn.
    bool separator = false;
    for (const QString &name : names) {
        if (name.isEmpty()) {
            separator = !menu.actions().isEmpty();
            continue;
        }
        if (name == QLatin1String("Source Control")) {
            auto *operations = new AmbrelPopupMenu(&menu);
            for (const QString &operation : CommandState::explorerSourceControlMenu(row->kind())) {
                if (Q3Action *action = shown(operation))
                    action->addTo(operations);
            }
            // A submenu whose operations are all hidden is dropped at once instead of waiting for
            // its parent menu to go. An owed separator stays owed for the next entry.
            if (operations->actions().isEmpty()) {
                delete operations;
                continue;
            }
            if (separator)
                menu.addSeparator();
            separator = false;
            menu.insertItem(tr("Source Co&ntrol"), operations);
            continue;
        }
        Q3Action *action = shown(name);
        if (!action)
            continue;
        if (separator)
            menu.addSeparator();
        separator = false;
        if (name == QLatin1String("Project Dependencies") && rowProject) {
            // The shared command edits the active project's; on a row, the row's.
            QAction *entry = menu.QMenu::addAction(action->menuText());
            entry->setEnabled(action->isEnabled());
            // The entry belongs to this menu and goes with it, so the captured project is not kept
            // beyond this call.
            connect(entry, &QAction::triggered, this, [this, rowProject]() {
                editDependenciesOf(rowProject);
            });
            continue;
        }
        action->addTo(&menu);
    }
    if (!menu.actions().isEmpty())
        menu.exec(point);
}

// With selection true the search starts at the explorer's selected row, otherwise at the active
// project's row; both are lifted to the nearest project or folder. A row that comes back has an
// element, which the callers rely on. Null means there is nowhere to add files.
ProjectItem *AmbrelWindow::projectCommandRow(bool selection) const
{
    ProjectWindow *explorer = ProjectWindow::instance();
    if (!explorer || m_solutionPath.isEmpty())
        return nullptr;
    return containerRow(selection ? explorer->selectedItem() : explorer->getActiveProjectItem());
}

void AmbrelWindow::addExistingFiles(bool selection)
{
    ProjectItem *row = projectCommandRow(selection);
    if (!row)
        return;
    // A folder can lie outside any project. The dialog then starts in the directory of the
    // solution file.
    ProjectElement *project = row->element()->nearestProject();
    const QString start
            = project ? project->projectDirectory() : QFileInfo(m_solutionPath).absolutePath();
    // Cancelling gives an empty list. The check that follows looks the row up afresh and compares
    // pointers without reading through the old one, so a selection that has moved on in the
    // meantime also drops the chosen files.
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Add Existing Files"), start);
    // The row may have gone while the dialog ran (a reload, a closed solution).
    if (files.isEmpty() || projectCommandRow(selection) != row)
        return;
    for (const QString &file : files)
        ProjectWindow::instance()->addFile(row, file, false);
}

void AmbrelWindow::addExistingFileToSelection()
{
    addExistingFiles(true);
}

void AmbrelWindow::addExistingFileToActiveProject()
{
    addExistingFiles(false);
}

// As with existing files, a selected file passes its folder or project to the dialog, and without
// such a row no dialog opens.
void AmbrelWindow::addNewFileToSelection()
{
    if (ProjectItem *row = projectCommandRow(true))
        runNewFileDialog(row);
}

void AmbrelWindow::addNewFileToActiveProject()
{
    if (ProjectItem *row = projectCommandRow(false))
        runNewFileDialog(row);
}

void AmbrelWindow::addNewProjectToSolution()
{
    newProject();
}

void AmbrelWindow::newProjectFolder()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->newFolderClicked();
}

void AmbrelWindow::renameProjectItem()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->rename();
}

void AmbrelWindow::viewProjectProperties()
{
    if (ProjectWindow *explorer = ProjectWindow::instance())
        explorer->focusProperties();
}

// Shows the editor for the solution's configurations in a modal dialog. It is reached from its
// command and also from the last entry of the configuration chooser.
void AmbrelWindow::editProjectConfigurations()
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !system->solution())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Build Configurations"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new ConfigurationEditor(system->solution(), &dialog));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close has the reject role in Qt, so this one connection is enough to end the dialog.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(520, 420);
    // The result is not looked at: the chooser is refilled either way. If the configuration in
    // force was renamed or removed, the refill takes the first name in sorted order.
    dialog.exec();
    // The chooser lists the configurations as they are now.
    setBuildConfiguration(m_buildConfiguration);
}

void AmbrelWindow::editProjectDependencies()
{
    ProjectWindow *explorer = ProjectWindow::instance();
    editDependenciesOf(explorer ? explorer->getActiveProject() : nullptr);
}

// Serves both the command, with the active project, and the explorer's menu, with the row's
// project. A null project is allowed and ends the call, as does a project outside a solution.
void AmbrelWindow::editDependenciesOf(ProjectElement *project)
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *solution = project ? project->nearestSolution() : nullptr;
    if (!system || !solution || !system->projectDependenciesClass)
        return;
    const QString common = QStringLiteral("Common");
    // This list is used three times: it supplies the first rows, keeps those names out of the
    // others, and shows afterwards whether anything changed.
    const QStringList before = system->projectDependencies(project, common, true);
    // The projects it depends on first, in their build order, then the others.
    QStringList others;
    for (ProjectElement *child : solution->children()) {
        const QString name = child->displayName();
        if (child->isProject() && child != project && !before.contains(name))
            others << name;
    }
    // Taken before the dialog runs, because afterwards the project pointer may be stale. The name
    // is used to find the project again before the pointer is used.
    const QString projectName = project->displayName();
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Project Dependencies - %1").arg(projectName));
    auto *layout = new QVBoxLayout(&dialog);
    auto *editor = new ProjectDependencyEditor(&dialog);
    for (const QString &name : before)
        editor->addRow(name, true, true);
    for (const QString &name : qAsConst(others))
        editor->addRow(name, true, false);
    layout->addWidget(editor);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(420, 360);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The comparison takes order into account: A, B that comes back as B, A is a change and is
    // written.
    const QStringList after = editor->tickedNames();
    // The project may have gone while the dialog ran (a reload, a closed solution).
    if (after == before || !system->hasSolution()
        || system->findProject(system->solution(), projectName) != project)
        return;
    // With nothing ticked the property is removed rather than stored as empty text. Otherwise the
    // names are joined by semicolons, so ticks on Core and Net store Core;Net.
    if (after.isEmpty())
        system->removeProperty(project, system->projectDependenciesClass, common);
    else
        system->setProperty(
                project, system->projectDependenciesClass, common, after.join(QLatin1Char(';')));
}

void AmbrelWindow::viewProjectMacrosClicked()
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectWindow *explorer = ProjectWindow::instance();
    ProjectElement *project = explorer ? explorer->getActiveProject() : nullptr;
    if (!system || !project)
        return;
    const QString configuration = ProjectServices::activeConfiguration();
    // The table is a copy taken for the active configuration before the dialog opens; the dialog
    // only displays it.
    const ProjectSystem::MacroTable macros = system->macros(project, configuration);
    QDialog dialog(this);
    dialog.setWindowTitle(
            tr("Project Macros - %1 (%2)").arg(project->displayName(), configuration));
    auto *layout = new QVBoxLayout(&dialog);
    auto *table = new QTreeWidget(&dialog);
    table->setHeaderLabels({tr("Macro"), tr("Value")});
    table->setRootIsDecorated(false);
    for (auto it = macros.cbegin(); it != macros.cend(); ++it)
        new QTreeWidgetItem(table, {it.key(), it.value()});
    // The width is measured from the contents, so the rows have to be in the table first.
    table->resizeColumnToContents(0);
    layout->addWidget(table);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 480);
    dialog.exec();
}

void AmbrelWindow::buildActiveProject()
{
    build(7);
}
