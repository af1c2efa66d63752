// The package pages at "dynamic://packages/...": the installed and all packages, one
// package's information, release notes, documentation sections and status, and the offer to
// install a package. Every text that comes from a package description is escaped, but for the
// description itself, whose markup is cleaned here as the documentation and release notes
// were cleaned when they were read.

#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/textutils.h"
#include "packages/packagedocumentationreader.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "projects/macroexpander.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Opens a table and its first row and leaves both open: the code that uses it adds the cells,
// closes that row and finally closes the table.
const QString sectionHead
        = QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">");
// Opens a font element, so a text that starts with it has to close that element itself.
const QString red = QStringLiteral("<font color=\"#ff0000\">");

bool isInstalled(const PackageSystemPackageInfo &record)
{
    // The package list also holds packages that are merely available; the null installed version
    // is what tells them apart.
    return !record.installedVersion.isNull();
}

// A package name as one part of an address.
QString addressPart(const QString &name)
{
    // Percent encoding also covers the slash, the quote and the angle brackets, so the result
    // stays one part of the path and fits into an href without further escaping. A name "a/b"
    // becomes "a%2Fb", which getDynamicPage splits off whole and decodes again.
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString docsAddress(const PackageSystemPackageInfo &record)
{
    return QStringLiteral("dynamic://packages/docs/") + addressPart(record.name);
}

QString statusHtml(const PackageSystemPackageInfo &record)
{
    // The update link needs both versions and an installed one that is lower than the available
    // one. Equal versions, a newer installed one or an unknown available one give "Installed"; a
    // package that is not installed gets no update link, whatever is available.
    if (isInstalled(record) && !record.availableVersion.isNull()
        && record.installedVersion < record.availableVersion)
        return QStringLiteral("<a href=\"aw://update-package/") + addressPart(record.name)
               + QStringLiteral("\">Update Available</a>");
    return isInstalled(record) ? QStringLiteral("Installed") : QStringLiteral("Not Installed");
}

QString versionText(const PackageVersion &version)
{
    return escapeHtml(version.toString());
}

// Starts a table whose first row is the title, spread over the given number of columns so that it
// covers the cells of the rows below. The text goes in as HTML, so the caller escapes it when it
// comes from a package. The table stays open: callers add rows and the closing tag.
QString heading(const QString &text, int columns)
{
    return sectionHead
           + (columns > 1 ? QStringLiteral("<td colspan=\"%1\">").arg(columns)
                          : QStringLiteral("<td>"))
           + QStringLiteral("<h3>") + text + QStringLiteral("</h3></td></tr>");
}

// Starts a table row with a link in its first cell and leaves the row open, so that callers can
// add further cells before they close it. Address and text are both inserted as they stand and
// must already be encoded and escaped.
QString linkCell(const QString &address, const QString &text)
{
    return QStringLiteral("<tr><td><p><a href=\"") + address + QStringLiteral("\">") + text
           + QStringLiteral("</a></p></td>");
}

QString informationPage(const PackageSystemPackageInfo &record, QString &title)
{
    title = record.title;
    // Packages that share a title are told apart by their major version, taken from the installed
    // version when there is one: "Name" with 3.1 installed and 4.0 available becomes "Name v3".
    if (!record.uniqueTitle) {
        const PackageVersion &shown
                = isInstalled(record) ? record.installedVersion : record.availableVersion;
        title += QStringLiteral(" v") + QString::number(shown.major);
    }
    QString body;
    // Missing requirements matter only once the package itself is installed, so the page of a
    // package that is merely available carries no warning about them.
    if (isInstalled(record)) {
        PackageInfoSet required;
        record.collectDependencies(required);
        QString missing;
        for (const PackageSystemPackageInfo *package : qAsConst(required)) {
            if (package != &record && !isInstalled(*package))
                missing += QStringLiteral("<li>") + escapeHtml(package->title)
                           + QStringLiteral("</li>");
        }
        // The list items are gathered first because the warning and its list are written only when
        // at least one required package is missing.
        if (!missing.isEmpty())
            body += QStringLiteral("<p>") + red
                    + QStringLiteral("<b>Warning:</b></font> The following required packages "
                                     "have not been installed:<ul>")
                    + missing + QStringLiteral("</ul></p>");
    }
    body += QStringLiteral("<p>") + packageDescriptionHtml(record.description)
            + QStringLiteral("</p>");
    for (auto it = record.documentationGroups.cbegin(); it != record.documentationGroups.cend();
         ++it) {
        // The group key "ZZ" is replaced by a readable heading; the other keys are package text
        // and are escaped because heading takes HTML.
        const QString name = it.key() == QLatin1String("ZZ") ? QStringLiteral("Other Files")
                                                             : escapeHtml(it.key());
        // The group's value is placed between the heading row and the end of the table without
        // change, so it has to be finished HTML that is valid there.
        body += heading(name, 1) + it.value() + QStringLiteral("</table>");
    }
    body += QStringLiteral("<p align=\"right\"><a href=\"dynamic://packages/status/")
            + addressPart(record.name) + QStringLiteral("\">Show Package Status</a>&nbsp;</p>");
    return body;
}

// A table of packages with their state; notInstalled is the text for one that is not.
QString
packageTable(const QString &title, const PackageInfoSet &packages, const QString &notInstalled)
{
    // Two columns, the link and the state, hence the heading's span. The caller's notInstalled
    // text goes in as HTML, which lets statusPage pass one in red.
    QString html = heading(title, 2);
    for (const PackageSystemPackageInfo *package : packages) {
        html += linkCell(docsAddress(*package), escapeHtml(package->title)) + QStringLiteral("<td>")
                + (isInstalled(*package) ? QStringLiteral("Installed") : notInstalled)
                + QStringLiteral("</td></tr>\n");
    }
    return html + QStringLiteral("</table>");
}

QString replacementTable(const QString &title, const PackageInfoSet &packages)
{
    // The version is part of the link text here, so the table has a single column and each row is
    // closed right after its link cell.
    QString html = heading(title, 1);
    for (const PackageSystemPackageInfo *package : packages) {
        // The same choice as in the title of informationPage: the installed version goes before
        // the available one.
        const PackageVersion &version
                = isInstalled(*package) ? package->installedVersion : package->availableVersion;
        html += linkCell(docsAddress(*package),
                         escapeHtml(package->title) + QLatin1Char(' ') + versionText(version))
                + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>");
}

QString statusPage(const PackageSystemPackageInfo &record)
{
    // The macros are expanded for the file checks and links only; the "Installation Directory" row
    // further down shows the text with its macros.
    const QString folder
            = MacroExpander::instance()->replaceSystemMacros(record.installationDirectoryText());
    // Set by the file loop and needed by the "Installed Version" row, which stands above the file
    // table. That is why the file table is built first and appended later.
    bool modified = false;
    QString files = heading(QStringLiteral("Installed Files"), 3);
    for (auto it = record.installedFiles.cbegin(); it != record.installedFiles.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        // The package's own description file is neither listed nor checked, so a change to it does
        // not mark the package as modified.
        if (path.endsWith(QLatin1String("_package.xml")))
            continue;
        QString state;
        QString checksum;
        if (QFileInfo::exists(path)) {
            // A file that exists but cannot be read is compared and displayed with the checksum 0.
            quint32 crc = 0;
            if (!fileCrc32(Path(path), crc))
                crc = 0;
            const bool same = crc == it.value();
            state = same ? QStringLiteral("OK") : red + QStringLiteral("Modified</font>");
            // Eight hexadecimal digits with leading zeros: a CRC of 0x1a2b is shown as 0x00001A2B.
            // Only the digits go through toUpper, so the x of the prefix stays small.
            checksum = QStringLiteral("0x")
                       + QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
            // One file that differs is enough, and a later file that matches does not clear the
            // mark.
            modified = modified || !same;
        } else {
            // A file that is gone counts as a modification too; its checksum cell stays empty.
            state = red + QStringLiteral("Removed</font>");
            modified = true;
        }
        files += QStringLiteral("<tr><td><p><a href=\"") + escapeHtml(path) + QStringLiteral("\">")
                 + escapeHtml(it.key()) + QStringLiteral("</a></p></td><td>") + state
                 + QStringLiteral("</td><td>") + checksum + QStringLiteral("</td></tr>\n");
    }
    files += QStringLiteral("</table>");

    QString body = heading(QStringLiteral("Package Information"), 2);
    body += QStringLiteral("<tr><td><p><b>Installed Version</b></p></td><td>")
            + versionText(record.installedVersion)
            + (modified
                       ? QStringLiteral(" ") + red + QStringLiteral("(modified)</font></td></tr>\n")
                       : QStringLiteral("</td></tr>\n"));
    body += QStringLiteral("<tr><td><p><b>Latest Version</b></p></td><td>")
            + versionText(record.availableVersion) + QStringLiteral("</td></tr>\n");
    if (!record.author.isEmpty())
        body += QStringLiteral("<tr><td><p><b>Author</b></p></td><td>") + escapeHtml(record.author)
                + QStringLiteral("</td></tr>\n");
    body += QStringLiteral("<tr><td><p><b>Installation Directory</b></p></td><td>")
            + escapeHtml(record.installationDirectoryText()) + QStringLiteral("</td></tr>\n");
    body += QStringLiteral("</table>");
    body += files;
    // The test looks at the direct dependencies, while the table shows what collectDependencies
    // gathers from them.
    if (!record.dependencies.isEmpty()) {
        PackageInfoSet required;
        record.collectDependencies(required);
        // A missing requirement is shown in red only when this package is installed, since only
        // then is something already lacking.
        body += packageTable(QStringLiteral("Required Packages"),
                             required,
                             isInstalled(record) ? red + QStringLiteral("Not Installed</font>")
                                                 : QStringLiteral("Not Installed"));
    }
    // These packages depend on this one and not the other way round, so one that is not installed
    // is no problem and stays in plain text.
    if (!record.dependents.isEmpty())
        body += packageTable(QStringLiteral("Associated Packages"),
                             record.dependents,
                             QStringLiteral("Not Installed"));
    if (!record.replacedBy.isEmpty())
        body += replacementTable(QStringLiteral("Replaced By Packages"), record.replacedBy);
    if (!record.replaces.isEmpty())
        body += replacementTable(QStringLiteral("Replaces Packages"), record.replaces);
    return body;
}

QString allPackagesPage(const QVector<PackageSystemPackageInfo *> &byTitle)
{
    // The four heading cells match the four cells of each row below: the link cell, the two
    // versions and the status.
    QString body
            = sectionHead
              + QStringLiteral("<td><h3>Package</h3></td><td><h3>Installed Version</h3></td>"
                               "<td><h3>Latest Version</h3></td><td><h3>Status</h3></td></tr>");
    for (const PackageSystemPackageInfo *package : byTitle) {
        body += linkCell(docsAddress(*package), escapeHtml(package->title))
                + QStringLiteral("<td><p>") + versionText(package->installedVersion)
                + QStringLiteral("</p></td><td><p>") + versionText(package->availableVersion)
                + QStringLiteral("</p></td><td><p>") + statusHtml(*package)
                + QStringLiteral("</p></td></tr>\n");
    }
    return body + QStringLiteral("</table>");
}

QString installedPackagesPage(const QVector<PackageSystemPackageInfo *> &byTitle)
{
    // The rows are collected before anything else because an empty result replaces the
    // introduction and the table by a single sentence.
    QString rows;
    for (const PackageSystemPackageInfo *package : byTitle) {
        if (!isInstalled(*package))
            continue;
        rows += linkCell(docsAddress(*package), escapeHtml(package->title))
                + QStringLiteral("<td><p>") + versionText(package->installedVersion)
                + QStringLiteral("</p></td><td><p>") + statusHtml(*package)
                + QStringLiteral("</p></td></tr>\n");
    }
    QString body;
    if (rows.isEmpty()) {
        body = QStringLiteral("<p><br/>No packages are currently installed.</p>");
    } else {
        body = QStringLiteral("<p>The following support packages have been installed.  Click on "
                              "the links to get more information on each package and its "
                              "contents:</p>\n")
               + sectionHead
               + QStringLiteral("<td><h3>Package</h3></td><td><h3>Version</h3></td>"
                                "<td><h3>Status</h3></td></tr>")
               + rows + QStringLiteral("</table>");
    }
    // The instructions and the link to the page of all packages follow in both cases, so an empty
    // list still leads on to the package manager.
    return body
           + QStringLiteral("<h5>To install, update and remove packages:</h5><ul><li>Choose <a "
                            "href=\"aw://manage-packages\">Tools > Package Manager</a>.</li></ul>"
                            "<p align=\"right\"><a href=\"dynamic://packages/all\">Show All "
                            "Packages</a>&nbsp;</p>");
}

} // namespace

// Adds the page to body and sets title. When the address names no known package, both stay as the
// caller passed them.
void PackageSystem::getDynamicPage(const QUrl &address, QString &body, QString &title)
{
    QStringList parts;
    // The path is split while still encoded and each part is decoded afterwards, so an encoded
    // slash does not divide a name: "/docs/a%2Fb/" gives "docs" and "a/b". Empty parts are
    // dropped, which makes a trailing slash harmless.
    for (const QString &part : address.path(QUrl::FullyEncoded).mid(1).split(QLatin1Char('/'))) {
        if (!part.isEmpty())
            parts << QUrl::fromPercentEncoding(part.toLatin1());
    }
    // An address without a path gives an empty kind and so, like an unknown kind, leads to the
    // page of installed packages.
    const QString kind = parts.value(0);
    const bool aboutOne = kind == QLatin1String("docs") || kind == QLatin1String("status")
                          || kind == QLatin1String("preinstall");
    if (!aboutOne) {
        if (kind == QLatin1String("all")) {
            body += allPackagesPage(m_list.byTitle());
            title = QStringLiteral("All Packages");
        } else {
            body += installedPackagesPage(m_list.byTitle());
            title = QStringLiteral("Installed Packages");
        }
        return;
    }
    const PackageSystemPackageInfo *record
            = parts.size() > 1 ? m_list.findPackage(parts[1]) : nullptr;
    if (!record)
        return;
    if (kind == QLatin1String("status")) {
        // The status page has no pages below it; a longer address yields nothing.
        if (parts.size() > 2)
            return;
        body += statusPage(*record);
        title = record->title + QStringLiteral(" - Status");
    } else if (kind == QLatin1String("preinstall")) {
        body += QStringLiteral("<p>This package needs to be installed</p><p>Click <a "
                               "href=\"aw://install-package/")
                + addressPart(record->name) + QStringLiteral("\">Install ")
                + escapeHtml(record->title)
                + QStringLiteral("</a> to download and install this package.</p>");
        title = record->title;
    } else if (parts.size() == 2) {
        // The information page builds its own title, because it may add the major version.
        body += informationPage(*record, title);
    } else if (parts[2] == QLatin1String("history")) {
        body += record->releaseNotes;
        title = record->title + QStringLiteral(" - Release Notes");
    } else {
        // The third part is compared with the decoded document name, letter case included, and the
        // first match is shown. Without a match the body gains nothing, but the title is set all
        // the same.
        for (const auto &document : record->documents) {
            if (document.first == parts[2]) {
                body += document.second;
                break;
            }
        }
        title = record->title + QStringLiteral(" - ") + parts[2];
    }
}
