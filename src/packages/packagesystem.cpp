/*
 * Builds the list of known packages in two steps and signals when it has changed. refresh()
 * empties the list, reads the installed descriptions from disk, then either starts a download of
 * the server's list or reads the copy kept in the downloads folder. Once a download has started,
 * refresh() returns and downloadFinished() adds the server's records, so until then the list holds
 * only what was installed. User settings choose the server and whether an unforced refresh
 * downloads.
 */
#include "packages/packagesystem.h"

#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/xml/xmlpp.h"
#include "packages/downloads/downloadinfo.h"
#include "packages/downloads/downloadservice.h"
#include "projects/macroexpander.h"
#include "properties/environmentsettings.h"

#include <QDir>
#include <QLinkedList>
#include <QUrl>

PackageSystem *packageSystem = nullptr;

// No server is built into this release: the lead's deployment sets the address, and the
// placeholder can never reach a host by chance.
const char PackageSystem::defaultServer[] = "https://packages.ambrel.invalid/packages";
const char PackageSystem::autoCheckOption[] = "Internet Options/Automatically Check For Packages";
const char PackageSystem::serverOption[] = "Package Options/Package Server";
const char PackageSystem::lastFolderOption[] = "Package Options/Last Package Folder";
const char PackageSystem::globalMacrosOption[] = "Package Options/Global Macros";

namespace {

QString packageOption(const char *name)
{
    // Without environment settings every option reads as empty, which turns flags off and selects
    // the built-in server.
    return environmentSettings ? environmentSettings->userSetting(QLatin1String(name)) : QString();
}

bool packageFlag(const char *name)
{
    // Blanks and case don't count: " Yes " is on, while "on", "2" and an empty option are off.
    const QString text = packageOption(name).trimmed().toLower();
    return text == QLatin1String("yes") || text == QLatin1String("true")
           || text == QLatin1String("1");
}

} // namespace

PackageSystem::PackageSystem(const QString &packagesRoot, QObject *parent)
    : QObject(parent)
    , m_root(packagesRoot)
{}

PackageSystem::~PackageSystem() = default;

QString PackageSystem::serverBase() const
{
    // Trimmed after the macros are expanded, so a macro that yields only blanks also falls back to
    // the default.
    const QString base
            = MacroExpander::instance()->replaceSystemMacros(packageOption(serverOption)).trimmed();
    return base.isEmpty() ? QString::fromLatin1(defaultServer) : base;
}

void PackageSystem::refreshPackageList()
{
    refresh(false);
}

void PackageSystem::refresh(bool force, QObject *errorReceiver, const char *errorMember)
{
    m_list.clear();
    if (m_root.isEmpty())
        return;

    QLinkedList<Path> installed;
    Path(m_root + QStringLiteral("/packages/*_package.xml")).glob(installed);
    bool anyRead = false;
    // The |= calls loadPackageList() for each file; a short-circuiting || would stop reading after
    // the first success.
    for (const Path &file : installed)
        anyRead |= loadPackageList(file.filePath(), true);
    // Announced before the server's list is dealt with, so that views can show the installed
    // packages while a download runs. One refresh can therefore signal twice.
    if (anyRead)
        emit packageListChanged();

    if (force || packageFlag(autoCheckOption)) {
        const QUrl address(serverBase() + QStringLiteral("/available_packages.xml"));
        // The error receiver and its member are passed on only as a pair; one without the other
        // counts as none.
        const bool both = errorReceiver && errorMember;
        const bool started = Service<DownloadService>::get().download(
                address,
                Path(m_root + QStringLiteral("/downloads")),
                nullptr,
                DownloadService::ReplaceTarget,
                this,
                SLOT(downloadFinished(DownloadInfo)),
                both ? errorReceiver : nullptr,
                both ? errorMember : nullptr);
        // A download that could not start says nothing more: the kept copy stands in.
        if (started)
            return;
    }
    loadPackageList(m_root + QStringLiteral("/downloads/available_packages.xml"), false);
    emit packageListChanged();
}

void PackageSystem::downloadFinished(const DownloadInfo &)
{
    // The list is not cleared here, since the installed records that refresh() read must stay.
    loadPackageList(m_root + QStringLiteral("/downloads/available_packages.xml"), false);
    emit packageListChanged();
}

bool PackageSystem::loadPackageList(const QString &file, bool installed)
{
    // The preprocessor confines includes to the list's own folder, so a downloaded list
    // cannot pull in the user's other files.
    XmlPP preprocessor;
    if (!preprocessor.loadFile(file, QString(), false, nullptr, nullptr))
        return false;
    // True means that the file could be read, not that it held a package; a failed read leaves
    // m_list as it was.
    m_list.readPackages(preprocessor.doc, installed, true, true);
    return true;
}
