/*
 * Lists the program's global and static variables by handing the back end's symbol names to the
 * refresh code that the locals window also uses; without a back end the view is emptied.
 */
#include "debugger/views/globalswindow.h"

#include "debugger/debuggerbackend.h"
#include "debugger/views/localswindow.h"
#include "foundation/service.h"

#include <QStringList>

GlobalsVariableView::GlobalsVariableView(QWidget *parent)
    : VariableView(parent, 0)
{}

void GlobalsVariableView::refresh(const void *frame)
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd) {
        clear();
        return;
    }
    QStringList names;
    backEnd->symbolNames(QString(), false, names);
    // The rows take the order of this list.
    names.sort(Qt::CaseInsensitive);
    refreshNamedVariables(this, frame, names);
}

GlobalsWindow::GlobalsWindow(QWidget *parent)
    : VariableWindow(parent)
{
    setObjectName(QStringLiteral("globals-window"));
    setWindowTitle(QStringLiteral("Globals"));
    setView(new GlobalsVariableView(this));
}
