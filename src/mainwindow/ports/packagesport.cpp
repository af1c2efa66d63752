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
    return m_window->closeSolution(reason);
}

void PackagesPort::openSolution(const QString &file)
{
    m_window->openSolution(file);
}

void PackagesPort::viewPackages() {}

JavaScriptAmbrelObject *PackagesPort::makeScriptObject(QWidget *view)
{
    Q_UNUSED(view)
    return nullptr;
}

void PackagesPort::focusURL(const QString &url)
{
    Q_UNUSED(url)
}

QString PackagesPort::currentHelpAddress() const
{
    return QString();
}

void PackagesPort::updateBrowseActions() {}

void PackagesPort::setWebTextSizeChecked(int size)
{
    Q_UNUSED(size)
}

bool PackagesPort::writeSupportReport(QString *report)
{
    Q_UNUSED(report)
    return false;
}

void PackagesPort::fileOpenSolutionClicked()
{
    m_window->fileOpenSolutionClicked();
}

void PackagesPort::newProject() {}

void PackagesPort::updatePackages(const QStringList &names)
{
    Q_UNUSED(names)
}

} // namespace MainWindowPorts
