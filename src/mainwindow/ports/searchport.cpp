/*
 * Passes the search windows' requests on to the main window, which does the work; only the choice
 * of the navigation picture is made here.
 */
#include "mainwindow/ports/searchport.h"

#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "output/outputwindow.h"
#include "widgets/imagecatalogue.h"

namespace MainWindowPorts {

void SearchPort::hideActiveMenu()
{
    m_window->hideActiveMenu();
}

void SearchPort::openFile(const Path &file)
{
    m_window->openTextFile(file);
}

QIcon SearchPort::navigationIcon(bool forward) const
{
    // Both picture pointers are dereferenced unchecked, so neither may be null here.
    return QIcon(forward ? *forwardPixmap() : *backPixmap());
}

void SearchPort::addOutputPane(const QString &title, QWidget *pane)
{
    m_window->addOutputPane(pane, title, {});
}

void SearchPort::showOutputPane(const QString &title)
{
    // Without an output window the request is dropped silently.
    if (OutputWindow *output = m_window->outputWindow())
        output->showPane(title);
}

} // namespace MainWindowPorts
