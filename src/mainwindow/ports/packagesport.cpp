#include "mainwindow/ports/packagesport.h"

#include "mainwindow/ambrelwindow.h"
#include "output/outputwindow.h"

namespace MainWindowPorts {

QWidget *PackagesPort::window() const
{
    return m_window;
}

bool PackagesPort::hasOutputWindow() const
{
    return m_window->outputWindow() != nullptr;
}

void PackagesPort::addOutputPane(const QString &title, QWidget *pane)
{
    m_window->addOutputPane(pane, title, {});
}

void PackagesPort::showNote(const QString &text)
{
    m_window->showMessage(text);
}

bool PackagesPort::closeSolution(const QString &reason)
{
    Q_UNUSED(reason)
    return false;
}

void PackagesPort::openSolution(const QString &file)
{
    m_window->openSolution(file);
}

void PackagesPort::viewPackages() {}

} // namespace MainWindowPorts
