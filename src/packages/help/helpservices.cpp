/*
 * Answers help queries from the installation folder by default and decides which addresses count
 * as the environment's own pages. That decision takes its roots from the provider registered with
 * Service<HelpServices>, so an override of documentationRoots changes the outcome. The file and
 * each root go through the same path resolution before they are compared.
 */
#include "packages/help/helpservices.h"

#include "foundation/directories.h"
#include "foundation/service.h"
#include "packages/help/helpsystem.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

HelpServices::~HelpServices() = default;

QStringList HelpServices::documentationRoots() const
{
    // An empty installation folder yields no root; otherwise "/html" alone would become one.
    const QString root = installDirectory();
    return root.isEmpty() ? QStringList() : QStringList{root + QLatin1String("/html")};
}

QString HelpServices::homePage() const
{
    return installDirectory() + QLatin1String("/html/home.htm");
}

QString HelpServices::absoluteHelpPath(const QString &address) const
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::absoluteHelpPath(address);
}

QStringList HelpServices::contentsTrail(const QString &absolutePath) const
{
    Q_UNUSED(absolutePath)
    return QStringList();
}

void HelpServices::syncContents(const QString &address)
{
    Q_UNUSED(address)
}

void HelpServices::reloadHelpSystem() {}

namespace {

// The path with symbolic links resolved as far as it exists, so that a link inside a
// documentation folder cannot lend its trust to a file outside.
QString resolvedHelpLocation(const QString &path)
{
    QString clean = QDir::cleanPath(path);
    QString tail;
    // Climbs from the full path until a part exists, moving each missing segment into the tail:
    // with only /a present, /a/b/c leaves the tail /b/c.
    while (!clean.isEmpty()) {
        const QFileInfo info(clean);
        if (info.exists()) {
            const QString canonical = info.canonicalFilePath();
            return tail.isEmpty() ? canonical : canonical + tail;
        }
        const int slash = clean.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        tail = clean.mid(slash) + tail;
        clean.truncate(slash);
    }
    return QDir::cleanPath(path);
}

} // namespace

bool isEnvironmentPageAddress(const QUrl &url)
{
    if (url.isEmpty() || url.toString() == QLatin1String("about:blank"))
        return true;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("dynamic") || scheme == QLatin1String("qrc"))
        return true;
    if (scheme != QLatin1String("file") || !url.host().isEmpty())
        return false;
    const QString file = resolvedHelpLocation(url.toLocalFile());
    if (!QDir::isAbsolutePath(file))
        return false;
    for (const QString &root : Service<HelpServices>::get().documentationRoots()) {
        if (root.isEmpty())
            continue;
        const QString folder = resolvedHelpLocation(root);
        // The added slash keeps /opt/html2/a.htm from matching the root /opt/html.
        if (file == folder || file.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}
