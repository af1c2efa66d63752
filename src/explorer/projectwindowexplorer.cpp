#include "explorer/projectwindowexplorer.h"

#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"

ProjectElement *ProjectWindowExplorer::addFile(void *projectItem, const Path &file)
{
    ProjectWindow *window = ProjectWindow::instance();
    ProjectSystem *system = ProjectSystem::instance();
    auto *item = static_cast<ProjectItem *>(projectItem);
    if (!window || !system || !item || !item->element() || file.isEmpty())
        return nullptr;
    ProjectElement *target = item->element();
    if (target->isFile())
        target = target->parentElement();
    ProjectElement *project = target ? target->nearestProject() : nullptr;
    if (!project || !ProjectSystem::isModifiable(project))
        return nullptr;
    // A file the project already holds is not added twice.
    const QString configuration = ProjectWindow::activeConfiguration();
    if (system->containsFile(project, configuration, file))
        return nullptr;
    ProjectElement *element
            = system->addFile(target->isFolder() ? target : project, file.filePath());
    ProjectItem *parentRow = element ? ProjectWindow::itemOf(element->parentElement()) : nullptr;
    if (parentRow) {
        int count = 0;
        window->buildRows(parentRow, element, nullptr, 0, count);
    }
    return element;
}

ProjectElement *ProjectWindowExplorer::shownSolution() const
{
    ProjectWindow *window = ProjectWindow::instance();
    if (!window || !window->listView)
        return nullptr;
    auto *top = static_cast<ProjectItem *>(window->listView->firstChild());
    return top && top->kind() == ProjectItem::SolutionRow ? top->element() : nullptr;
}

void ProjectWindowExplorer::setRefreshFlags(void *explorerItem, int flags)
{
    if (ProjectWindow *window = ProjectWindow::instance())
        window->setRefreshFlags(static_cast<ProjectItem *>(explorerItem), flags);
}

ProjectElement *ProjectWindowExplorer::selectedElement() const
{
    ProjectWindow *window = ProjectWindow::instance();
    return window ? window->selectedElement() : nullptr;
}

ProjectElement *ProjectWindowExplorer::findFileElement(const Path &file) const
{
    ProjectWindow *window = ProjectWindow::instance();
    return window ? window->findFileElement(file) : nullptr;
}
