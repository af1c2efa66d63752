/*
 * Works out which generated package page the browser should show once the installed packages have
 * changed.
 */
#include "mainwindow/packagepagerefresh.h"

#include "packages/packagesystempackageinfo.h"
#include "packages/packagesystempackagelist.h"

#include <QStringList>
#include <QUrl>

QString packagePageAfterChange(const QString &shownAddress,
                               const PackageSystemPackageList &packages)
{
    const QUrl url(shownAddress);
    if (url.scheme() != QLatin1String("dynamic") || url.host() != QLatin1String("packages"))
        return QString();
    // The parts as the pages read them: empty ones dropped, each decoded.
    QStringList parts;
    // Splitting comes before decoding, so an encoded slash stays inside its part.
    for (const QString &part : url.path(QUrl::FullyEncoded).mid(1).split(QLatin1Char('/'))) {
        if (!part.isEmpty())
            parts << QUrl::fromPercentEncoding(part.toLatin1());
    }
    if (parts.size() > 1 && parts.at(0) == QLatin1String("preinstall")) {
        const PackageSystemPackageInfo *package = packages.findPackage(parts.at(1));
        if (package && !package->installedVersion.isNull())
            return QStringLiteral("dynamic://packages/docs/")
                   + QString::fromLatin1(QUrl::toPercentEncoding(package->name));
    }
    return shownAddress;
}
