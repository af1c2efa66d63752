#include "mainwindow/ports/outputport.h"

#include "mainwindow/actiontable.h"
#include "mainwindow/ports/portactions.h"
#include "properties/ambrelaction.h"

#include <QAction>

namespace MainWindowPorts {

QList<Q3Action *> OutputPort::buildActions() const
{
    // The main build log's menu offers building, rebuilding and cleaning the active project.
    QList<Q3Action *> actions;
    for (const char *name :
         {"Build Active Project", "Rebuild Active Project", "Clean Active Project"}) {
        if (Q3Action *action = windowAction(QLatin1String(name)))
            actions << action;
    }
    return actions;
}

QAction *OutputPort::sharedAction(SharedAction action) const
{
    int entry = CopyEntry;
    if (action == SharedAction::Paste)
        entry = PasteEntry;
    else if (action == SharedAction::SelectAll)
        entry = SelectAllEntry;
    // The Qt action that the window's menus show for the command.
    AmbrelAction *shared = actionTable().action(entry);
    return shared ? shared->qAction() : nullptr;
}

} // namespace MainWindowPorts
