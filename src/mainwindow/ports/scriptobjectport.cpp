/*
 * Answers the requests that scripts in web pages make of the application: settings, solutions,
 * packages, recent files, folders and debugger values. Queries are answered at once from the
 * window, the project system, the package system and the histories, and a source that is absent
 * gives an empty result. Commands that could disturb the calling page are posted to the event loop
 * and run after the script call has returned. The package and history data are copied into plain
 * host structures, so the script side holds no pointers into those systems.
 */
#include "mainwindow/ports/scriptobjectport.h"

#include "explorer/projectwindow.h"
#include "foundation/directories.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/debugtarget.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "packages/help/webviewmodule.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packagesystempackagelist.h"
#include "packages/releaseupdateicon.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/userdirectories.h"
#include "script/bindings/qvariantbuilder.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"

#include <QApplication>
#include <QFileInfo>

#include <QPointer>
#include <QTimer>

namespace MainWindowPorts {

void ScriptObjectPort::openURL(const QString &url)
{
    // Not inside the page's own call: following an address may replace the page.
    QPointer<AmbrelWindow> window(m_window);
    // A zero timer runs once control is back in the event loop. The window is also the timer's
    // context, so Qt drops the call if the window is destroyed first. The address is captured by
    // value because the caller's string may be gone by then.
    QTimer::singleShot(0, m_window, [window, url] {
        if (window)
            window->linkClicked(url);
    });
}

// Posted like openURL, so the script gets control back before the installation starts and learns
// nothing here of its outcome.
void ScriptObjectPort::installPackages(const QStringList &names)
{
    QPointer<AmbrelWindow> window(m_window);
    QTimer::singleShot(0, m_window, [window, names] {
        if (window)
            window->installPackages(names);
    });
}

void ScriptObjectPort::updatePackages(const QStringList &names)
{
    QPointer<AmbrelWindow> window(m_window);
    QTimer::singleShot(0, m_window, [window, names] {
        if (window)
            window->updatePackages(names);
    });
}

// The third folder comes from the PackagesDir system macro, looked up on each call, so a changed
// value is seen the next time.
QStringList ScriptObjectPort::readableFolders() const
{
    return {installDirectory(),
            userDataDirectory(),
            MacroExpander::instance()->systemMacro(QStringLiteral("PackagesDir"))};
}

// The user data folder is in the list in every case. The folder of the solution is added only
// while a solution with a file path is open: for /work/demo/app.x that is /work/demo. The list
// therefore changes when solutions are opened or closed and should not be cached.
QStringList ScriptObjectPort::writableFolders() const
{
    QStringList folders{userDataDirectory()};
    const ProjectSystem *projects = ProjectSystem::instance();
    if (projects && projects->hasSolution() && !projects->solutionFilePath.isEmpty())
        folders << QFileInfo(projects->solutionFilePath).absolutePath();
    return folders;
}

QStringList ScriptObjectPort::programFolders() const
{
    return {installDirectory() + QStringLiteral("/bin")};
}

// The empty string is passed as the default, so a script cannot tell a missing setting from an
// empty one by this call.
QString ScriptObjectPort::sessionSetting(const QString &name) const
{
    return m_window->getSessionSetting(name, QString());
}

void ScriptObjectPort::setSessionSetting(const QString &name, const QString &value)
{
    m_window->setSessionSetting(name, value);
}

void ScriptObjectPort::removeSessionSetting(const QString &name)
{
    m_window->removeSessionSetting(name);
}

bool ScriptObjectPort::openSolution(const QString &file)
{
    return m_window->openSolution(file);
}

// The window's reload is called for its effect only, so true means that it was requested and not
// that it succeeded.
bool ScriptObjectPort::reloadSolution()
{
    m_window->reloadProject();
    return true;
}

void ScriptObjectPort::setActiveProject(const QString &name)
{
    if (ProjectWindow *projects = ProjectWindow::instance())
        projects->setActiveProject(name);
}

// No project window and no active project both give an empty name.
QString ScriptObjectPort::activeProjectName() const
{
    const ProjectWindow *projects = ProjectWindow::instance();
    const ProjectElement *project = projects ? projects->getActiveProject() : nullptr;
    return project ? project->property(QStringLiteral("Name")) : QString();
}

QString ScriptObjectPort::currentDeviceName() const
{
    return m_window->currentDeviceName();
}

namespace {

// Copies the numeric parts for comparing and the text for showing, so that scripts need not format
// a version themselves.
JavaScriptAmbrelHost::Version versionOf(const PackageVersion &version)
{
    JavaScriptAmbrelHost::Version parts;
    parts.major = version.major;
    parts.minor = version.minor;
    parts.revision = version.revision;
    parts.build = version.build;
    parts.text = version.toString();
    return parts;
}

} // namespace

QList<JavaScriptAmbrelHost::Package> ScriptObjectPort::packages() const
{
    QList<Package> packages;
    if (!packageSystem)
        return packages;
    for (const PackageSystemPackageInfo *info : packageSystem->packageList().byName()) {
        Package package;
        package.name = info->name;
        package.title = info->title;
        package.description = info->description;
        // The type becomes a fixed lowercase word for scripts. Only processor and board packages
        // carry extra entries, and a type not named here is reported as "other", so a new type
        // needs its own case to be told apart.
        switch (info->type) {
        case PackageSystemPackageInfo::Cpu:
            package.type = QStringLiteral("cpu");
            package.typeEntries.insert(QStringLiteral("cpu_manufacturer"), info->cpuManufacturer);
            package.typeEntries.insert(QStringLiteral("cpu_name"), info->cpuName);
            package.typeEntries.insert(QStringLiteral("cpu_family"), info->cpuFamily);
            break;
        case PackageSystemPackageInfo::Board:
            package.type = QStringLiteral("board");
            package.typeEntries.insert(QStringLiteral("board_manufacturer"),
                                       info->boardManufacturer);
            package.typeEntries.insert(QStringLiteral("board_name"), info->boardName);
            break;
        case PackageSystemPackageInfo::Library:
            package.type = QStringLiteral("library");
            break;
        case PackageSystemPackageInfo::Core:
            package.type = QStringLiteral("core");
            break;
        case PackageSystemPackageInfo::Staging:
            package.type = QStringLiteral("staging");
            break;
        default:
            package.type = QStringLiteral("other");
            break;
        }
        package.installed = versionOf(info->installedVersion);
        package.available = versionOf(info->availableVersion);
        package.newerAvailable = !info->installedVersion.isNull()
                                 && !info->availableVersion.isNull()
                                 && info->installedVersion < info->availableVersion;
        packages.append(package);
    }
    return packages;
}

QString ScriptObjectPort::releaseUpdateURL() const
{
    const auto *icon = m_window->findChild<ReleaseUpdateIcon *>();
    return icon ? icon->url() : QString();
}

// The version is given only while the icon has an address, so a script never gets a version
// without a link to go with it.
QString ScriptObjectPort::releaseUpdateVersion() const
{
    const auto *icon = m_window->findChild<ReleaseUpdateIcon *>();
    return icon && !icon->url().isEmpty() ? icon->version().toString() : QString();
}

// Gives one record for each documentation group, so a package with three groups appears three
// times and one without groups not at all.
QList<JavaScriptAmbrelHost::DocumentationGroup> ScriptObjectPort::packageDocumentation() const
{
    QList<DocumentationGroup> groups;
    if (!packageSystem)
        return groups;
    for (const PackageSystemPackageInfo *package : packageSystem->packageList().byName()) {
        // A null installed version means that the package is not installed, and its documentation
        // is left out.
        if (package->installedVersion.isNull())
            continue;
        for (auto group = package->documentationGroups.cbegin();
             group != package->documentationGroups.cend();
             ++group)
            groups.append({package->name, group.key(), group.value()});
    }
    return groups;
}

// The text goes to the status bar as an error. Without a status bar it is dropped.
void ScriptObjectPort::refused(const QString &text)
{
    if (AmbrelStatusBar *bar = m_window->ambrelStatusBar())
        bar->error(text);
}

namespace {

// Shared by the solution and file lists. A null history gives an empty list, so callers can pass
// the global pointers without checking them.
QList<JavaScriptAmbrelHost::RecentEntry> recentEntriesOf(const HistoryManager *history)
{
    QList<JavaScriptAmbrelHost::RecentEntry> entries;
    if (!history)
        return entries;
    // The time of the last visit is the first sort key, and the entries keep the order in which
    // the history returns them.
    for (const Bookmark &entry :
         history->sortedEntries(BookmarkSortKeys{Bookmark::LastVisitedColumn, 0, 0}, 9999))
        entries.append({entry.location, entry.title, entry.lastVisited});
    return entries;
}

} // namespace

QList<JavaScriptAmbrelHost::RecentEntry> ScriptObjectPort::recentSolutions() const
{
    return recentEntriesOf(projectHistory);
}

QList<JavaScriptAmbrelHost::RecentEntry> ScriptObjectPort::recentFiles() const
{
    return recentEntriesOf(fileHistory);
}

// A dialog opened from a web view dialog should belong to that dialog, or it could end up behind
// it. If another window is active, or none of the application's windows is, the main window is the
// parent.
QWidget *ScriptObjectPort::dialogParent() const
{
    QWidget *active = QApplication::activeWindow();
    if (active && Service<WebViewModule>::get().isWebViewDialog(active))
        return active;
    return m_window;
}

// An invalid QVariant stands for every failure here: no debug target, no frame, or an expression
// that the parser rejects. The script cannot tell these apart.
QVariant ScriptObjectPort::evaluateDebuggerExpression(const QString &expression)
{
    DebugTarget *target = m_window->debugTarget();
    if (!target)
        return QVariant();
    try {
        // Frame 0 supplies the context, so names in the expression are resolved for that frame's
        // handle, file and line.
        Frame *frame = target->frame(0);
        if (!frame)
            return QVariant();
        const FrameLocation location = target->frameLocation(frame);
        const DebugContext context{QString(), frame->handle, location.file, location.line};
        ExpressionValue value;
        target->evaluate(context, expression, value);
        return QVariantBuilder::toVariant(value);
    } catch (const ParserException &) {
        // Only parser exceptions are turned into an empty result. An exception of another type
        // passes on to the caller.
        return QVariant();
    }
}

void ScriptObjectPort::locateToPC(quint32 address)
{
    // Not inside the page's own call: the window moves its editors and views.
    QPointer<AmbrelWindow> window(m_window);
    QTimer::singleShot(0, m_window, [window, address] {
        // The target is checked when the timer fires and not when the script calls, because the
        // debug session may end in between.
        if (window && window->debugTarget())
            window->locateToPC(address);
    });
}

} // namespace MainWindowPorts
