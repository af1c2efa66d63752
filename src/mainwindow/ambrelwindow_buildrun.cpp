// The commands that build the active project and then debug or run its program.
#include "mainwindow/ambrelwindow.h"

#include "projects/projectservices.h"

void AmbrelWindow::buildAndDebug()
{
    // No exception may leave a slot: a build that fails or is cancelled starts nothing.
    try {
        if (!build(7, false, false))
            return;
    } catch (...) {
        return;
    }
    debugStartActiveClicked();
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
