/*
 * Adds the source-control panes to the main window and brings the output window or one of its
 * panes forward; without an output window, both show requests do nothing.
 */
#include "mainwindow/ports/sourcecontrolport.h"

#include "mainwindow/ambrelwindow.h"
#include "output/outputwindow.h"

namespace MainWindowPorts {

void SourceControlPort::addOutputPane(const QString &title, QWidget *pane)
{
    m_window->addOutputPane(pane, title, {});
}

void SourceControlPort::showOutputPane(const QString &title)
{
    if (OutputWindow *output = m_window->outputWindow())
        output->showPane(title);
}

void SourceControlPort::showOutputWindow()
{
    if (OutputWindow *output = m_window->outputWindow())
        m_window->showWindow(output);
}

} // namespace MainWindowPorts
