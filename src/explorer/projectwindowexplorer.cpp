/*
 * Passes requests from the project system on to the explorer window, which is looked up anew on
 * each call because it may not exist. Rows arrive as untyped pointers and are cast back without a
 * check, so a caller must pass a pointer that was a ProjectItem pointer when it became void.
 * Answers leave as project elements, with null for "nothing found".
 */
#include "explorer/projectwindowexplorer.h"

#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"

ProjectElement *ProjectWindowExplorer::addFile(void *projectItem, const Path &file)
{
    ProjectWindow *window = ProjectWindow::instance();
    auto *item = static_cast<ProjectItem *>(projectItem);
    if (!window || !item || !item->element() || file.isEmpty())
        return nullptr;
    // A file row cannot hold another file, so the new file goes beside it, under the same parent.
    if (item->kind() == ProjectItem::FileRow && item->parentItem())
        item = item->parentItem();
    // Checked before the window is asked to add, so a project that cannot be modified is left as
    // it was.
    ProjectElement *project = item->element()->nearestProject();
    if (!project || !ProjectSystem::isModifiable(project))
        return nullptr;
    // New-file templates add quietly: a file the project already holds is not added twice.
    ProjectItem *row = window->addFile(item, file.filePath(), true);
    return row ? row->element() : nullptr;
}

ProjectElement *ProjectWindowExplorer::shownSolution() const
{
    ProjectWindow *window = ProjectWindow::instance();
    if (!window || !window->listView)
        return nullptr;
    // Only the first top-level row is examined; if it is not a solution row, no solution counts as
    // shown.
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
