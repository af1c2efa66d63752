// The commands that build the active project and then debug or run its program.
#include "mainwindow/ambrelwindow.h"

#include "explorer/projectwindow.h"
#include "mainwindow/buildcommandsstate.h"
#include "projects/projectservices.h"

#include <utility>

void AmbrelWindow::buildAndDebug()
{
    // No exception may leave a slot: a build that fails or is cancelled starts nothing.
    try {
        if (!build(7, false, false))
            return;
    } catch (...) {
        return;
    }
    m_build->builtForDebugging = true;
    debugStartActiveClicked();
    m_build->builtForDebugging = false;
}

bool AmbrelWindow::buildBeforeDebugging(ProjectElement *project)
{
    if (std::exchange(m_build->builtForDebugging, false))
        return true;
    // The build of the project the session debugs: the active project's, or the selected
    // element's. A build that is up to date only says so, and the session starts.
    ProjectWindow *explorer = ProjectWindow::instance();
    if (!project || !explorer)
        return true;
    int action = -1;
    if (project == explorer->getActiveProject())
        action = 7;
    else if (project == explorer->selectedElement())
        action = 17;
    if (action < 0)
        return true;
    try {
        return build(action, false, false);
    } catch (...) {
        return false;
    }
}

void AmbrelWindow::buildAndRun()
{
    try {
        if (!build(7, false, false))
            return;
    } catch (...) {
        return;
    }
    debugExecute(activeProjectElement(), ProjectServices::activeConfiguration());
}
