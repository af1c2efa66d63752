/*
 * Passes an action's requests for its one window on to the global main window, and does nothing
 * while there is none.
 */
#include "mainwindow/windows/windowaction.h"

#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/windowgroup.h"

WindowAction::WindowAction(QWidget *window, const QString &menuText, QObject *parent, bool toggle)
    : Q3Action(menuText, QKeySequence(), parent)
    , m_window(window)
{
    setToggleAction(toggle);
}

void WindowAction::followWindow()
{
    const bool blocked = blockSignals(true);
    setOn(WindowGroup::isInView(m_window));
    // Puts back the earlier blocking state instead of clearing it, so signals a caller had already
    // blocked stay blocked.
    blockSignals(blocked);
}

void WindowAction::show()
{
    if (mainWindow)
        mainWindow->showWindow(m_window);
}

void WindowAction::focus()
{
    if (mainWindow)
        mainWindow->focusWindow(m_window);
}

void WindowAction::hide()
{
    if (mainWindow)
        mainWindow->hideWindow(m_window);
}

void WindowAction::toggle()
{
    if (mainWindow)
        mainWindow->toggleWindow(m_window);
}

void WindowAction::toggle(bool on)
{
    if (on)
        show();
    else
        hide();
}
