/*
 * Builds the report as plain text, one labelled line per fact, followed by the list of installed
 * packages.
 */
#include "mainwindow/supportreport.h"

#include "foundation/productinfo.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packagesystempackagelist.h"
#include "properties/userdirectories.h"

#include <QSysInfo>

QString supportReport(const QString &solutionPath)
{
    QString text;
    text += QStringLiteral("Product: %1\n").arg(QString::fromUtf8(productFullName()));
    text += QStringLiteral("Version: %1\n").arg(QString::fromUtf8(productVersionText()));
    text += QStringLiteral("System: %1 (%2)\n")
                    .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture());
    // qVersion() gives the version of the Qt library loaded at run time, which can differ from the
    // one compiled against.
    text += QStringLiteral("Qt: %1\n").arg(QString::fromLatin1(qVersion()));
    text += QStringLiteral("User data: %1\n").arg(userDataDirectory());
    text += QStringLiteral("Solution: %1\n")
                    .arg(solutionPath.isEmpty() ? QStringLiteral("(none)") : solutionPath);
    text += QStringLiteral("\nInstalled packages:\n");
    int installed = 0;
    // Without a package system the loop is skipped and the list reads "(none)".
    if (packageSystem) {
        for (const PackageSystemPackageInfo *package : packageSystem->packageList().byName()) {
            // The list also holds packages that are not installed; their installed version is
            // null.
            if (package->installedVersion.isNull())
                continue;
            // One arg() call fills all three places in a single pass, so a "%2" inside a title
            // stays as it is.
            text += QStringLiteral("  %1 (%2) %3\n")
                            .arg(package->title,
                                 package->name,
                                 package->installedVersion.toString());
            ++installed;
        }
    }
    if (installed == 0)
        text += QStringLiteral("  (none)\n");
    return text;
}
