/*
 * Serves the packages layer from the main window: solutions, package commands, output panes, help
 * pages and script objects. Most calls forward directly to the window. The script object factory
 * also wires the window's and the settings' signals to the new object, so that pages hear of
 * changes without asking. Document pictures are the one thing kept here beyond a call, in a store
 * that lasts as long as the process.
 */
#include "mainwindow/ports/packagesport.h"

#include "mainwindow/ambrelwindow.h"
#include "mainwindow/filetypes.h"
#include "mainwindow/supportreport.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "output/outputwindow.h"
#include "properties/environmentsettings.h"
#include "script/bindings/javascriptambrelobject.h"

#include <QPixmap>

#include <map>

namespace MainWindowPorts {

QWidget *PackagesPort::window() const
{
    return m_window;
}

bool PackagesPort::hasOutputWindow() const
{
    return m_window->outputWindow() != nullptr;
}

// The window takes the pane before the title, the reverse of this interface, and its third
// argument is left empty.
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

void PackagesPort::viewPackages()
{
    m_window->viewPackages();
}

// Each call makes a new object for the given view and connects it to its sources of change. Qt
// drops a connection when either end is destroyed, so nothing has to be disconnected by hand.
JavaScriptAmbrelObject *PackagesPort::makeScriptObject(QWidget *view)
{
    auto *object = new JavaScriptAmbrelObject(view);
    QObject::connect(m_window,
                     &AmbrelWindow::installedPackagesChanged,
                     object,
                     &JavaScriptAmbrelObject::installedPackagesChanged);
    QObject::connect(m_window,
                     &AmbrelWindow::sessionSettingChanged,
                     object,
                     &JavaScriptAmbrelObject::sessionSettingChanged);
    QObject::connect(
            m_window, &AmbrelWindow::onDebugRun, object, &JavaScriptAmbrelObject::debugRunning);
    QObject::connect(
            m_window, &AmbrelWindow::onDebugStop, object, &JavaScriptAmbrelObject::debugStopped);
    // The settings and the project history are globals that may be null. An object made while one
    // is null gets no signals from it, even if it is created later.
    if (environmentSettings) {
        QObject::connect(environmentSettings,
                         &EnvironmentSettings::settingChanged,
                         object,
                         &JavaScriptAmbrelObject::environmentSettingChanged);
        QObject::connect(environmentSettings,
                         &EnvironmentSettings::userSettingChanged,
                         object,
                         &JavaScriptAmbrelObject::userSettingChanged);
    }
    if (projectHistory)
        QObject::connect(projectHistory,
                         &HistoryManager::changed,
                         object,
                         &JavaScriptAmbrelObject::recentSolutionsChanged);
    return object;
}

void PackagesPort::focusURL(const QString &url)
{
    m_window->focusURL(url);
}

QString PackagesPort::currentHelpAddress() const
{
    return m_window->currentBrowserAddress();
}

void PackagesPort::updateBrowseActions()
{
    m_window->updateBrowseActions();
}

void PackagesPort::setWebTextSizeChecked(int size)
{
    // The window's text-size commands are the larger and smaller steps: none stays checked.
    Q_UNUSED(size)
}

// Returns false only when there is nowhere to put the report. Otherwise the previous content of
// the string is replaced.
bool PackagesPort::writeSupportReport(QString *report)
{
    if (!report)
        return false;
    *report = supportReport(m_window->solutionPath());
    return true;
}

void PackagesPort::fileOpenSolutionClicked()
{
    m_window->fileOpenSolutionClicked();
}

void PackagesPort::newProject()
{
    m_window->newProject();
}

const QPixmap *PackagesPort::documentTypePicture(const QString &location)
{
    const FileType *type = m_window->fileTypeTable().fileTypeForLocation(location);
    // A location with no known file type and a type with an empty picture both give null, so a
    // returned pointer leads to a real picture.
    if (!type || type->pixmap().isNull())
        return nullptr;
    // Link records keep the picture as long as they live, which may be longer than this
    // window: each picture is kept once, for the process.
    static std::map<qint64, QPixmap> kept;
    const QPixmap &picture = type->pixmap();
    // The cache key identifies the pixmap's content. A first request stores a copy, and a second
    // with the same key finds that entry, adds nothing and returns the same address. Map nodes do
    // not move when others are inserted, so pointers given out earlier stay valid.
    return &kept.emplace(picture.cacheKey(), picture).first->second;
}

void PackagesPort::updatePackages(const QStringList &names)
{
    m_window->updatePackages(names);
}

void PackagesPort::setState(int state)
{
    m_window->setState(state);
}

void PackagesPort::showWindow(QWidget *window)
{
    m_window->showWindow(window);
}

} // namespace MainWindowPorts
