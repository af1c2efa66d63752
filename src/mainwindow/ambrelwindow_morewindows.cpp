// The debugger's less used views, the help window's caption and the pending changes
// pane, made with the other dock windows.
#include "mainwindow/ambrelwindow.h"

#include "compat/q3action.h"
#include "debugger/views/debugimmediatewindow.h"
#include "debugger/views/executioncountwindow.h"
#include "debugger/views/framebufferwindow.h"
#include "debugger/views/tracewindow.h"
#include "explorer/projectwindow.h"
#include "output/outputwindow.h"
#include "output/sourcecontrol/pendingchangeswindow.h"
#include "output/sourcecontrol/sourcecontrol.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"

QList<QWidget *> AmbrelWindow::buildMoreWindows()
{
    // The dashboard and the downloads window come with the web windows.
    return {new DebugImmediateWindow(this),
            new ExecutionCountWindow(this),
            new TraceWindow(this),
            new FrameBufferWindow(this)};
}

void AmbrelWindow::linkMoreWindows()
{
    // The help window names itself after no page: its caption in the tabs and the View menu is
    // its name, as for the debugger's windows.
    if (QWidget *help = helpSystem ? helpSystem->contentsWindow() : nullptr) {
        if (help->windowTitle().isEmpty())
            help->setWindowTitle(help->objectName());
    }
    // The pending changes are a pane of the output window, kept up to date by the explorer.
    if (ProjectWindow *explorer = ProjectWindow::instance(); explorer && m_outputWindow) {
        auto *pending = new PendingChangesWindow(m_outputWindow);
        QList<Q3Action *> operations;
        for (int operation = SourceControlCommit; operation <= SourceControlGet; ++operation)
            operations.append(pending->action(operation));
        m_outputWindow->addPane(tr("&Pending Changes"), pending, operations);
        explorer->pendingChangesWindow = pending;
        connect(pending,
                &PendingChangesWindow::emptyCommandTriggered,
                explorer,
                &ProjectWindow::chooseSourceControlFolder);
        explorer->updatePendingChangesState();
    }
}
