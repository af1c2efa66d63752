#include "mainwindow/ports/scriptobjectport.h"

#include "foundation/directories.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packagesystempackagelist.h"
#include "projects/macroexpander.h"
#include "properties/userdirectories.h"

#include <QPointer>
#include <QTimer>

namespace MainWindowPorts {

void ScriptObjectPort::openURL(const QString &url)
{
    // Not inside the page's own call: following an address may replace the page.
    QPointer<AmbrelWindow> window(m_window);
    QTimer::singleShot(0, m_window, [window, url] {
        if (window)
            window->linkClicked(url);
    });
}

void ScriptObjectPort::installPackages(const QStringList &names)
{
    QPointer<AmbrelWindow> window(m_window);
    QTimer::singleShot(0, m_window, [window, names] {
        if (window)
            window->installPackages(names);
    });
}

QStringList ScriptObjectPort::readableFolders() const
{
    return {installDirectory(),
            userDataDirectory(),
            MacroExpander::instance()->systemMacro(QStringLiteral("PackagesDir"))};
}

QList<JavaScriptAmbrelHost::DocumentationGroup> ScriptObjectPort::packageDocumentation() const
{
    QList<DocumentationGroup> groups;
    if (!packageSystem)
        return groups;
    for (const PackageSystemPackageInfo *package : packageSystem->packageList().byName()) {
        if (package->installedVersion.isNull())
            continue;
        for (auto group = package->documentationGroups.cbegin();
             group != package->documentationGroups.cend();
             ++group)
            groups.append({package->name, group.key(), group.value()});
    }
    return groups;
}

void ScriptObjectPort::refused(const QString &text)
{
    if (AmbrelStatusBar *bar = m_window->ambrelStatusBar())
        bar->error(text);
}

} // namespace MainWindowPorts
