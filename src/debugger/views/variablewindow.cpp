/*
 * Gives the variable windows their common frame: a layout without margins that holds one view, and
 * an update() that refreshes it. A derived window has to hand over its view with setView(), since
 * update() returns at once while there is none.
 */
#include "debugger/views/variablewindow.h"

#include "compat/q3header.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/variableview.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/mainwindowinterface.h"

#include <QVBoxLayout>

VariableWindow::VariableWindow(QWidget *parent)
    : DisplayWindow(parent)
{
    // WatchWindow casts this layout back to QVBoxLayout to put its bar above the view, so the type
    // matters there.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

VariableWindow::~VariableWindow() = default;

void VariableWindow::setView(VariableView *view)
{
    m_view = view;
    setExportList(view);
    layout()->addWidget(view);
    if (environmentSettings) {
        view->setColumnSettings(
                environmentSettings->option(EnvironmentOption::VariableAddressColumn),
                environmentSettings->option(EnvironmentOption::VariableSizeColumn),
                environmentSettings->option(EnvironmentOption::VariableTypeColumn));
        view->setMemberFunctionsSetting(
                environmentSettings->option(EnvironmentOption::VariableMemberFunctions));
    }
    view->initialiseColumnWidths();
    connect(view->header(), &Q3Header::clicked, view, &VariableView::changeSortColumn);
}

void VariableWindow::update()
{
    // State 3 is the stopped target, the one state in which there is a frame to evaluate in.
    if (!m_view || Service<MainWindowInterface>::get().debugState() != 3)
        return;
    m_view->refresh(Service<DebuggerMainWindow>::get().selectedFrame());
}
