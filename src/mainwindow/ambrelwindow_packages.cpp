// The main window's package commands beyond the package manager dialog: the solution's
// package check, installing package files by hand, removing all user data, a file handed over
// by another instance, the search over every window, product links and mail, the web
// browser's context menu, the help contents commands, and the package page the browser shows
// following the packages installed and removed.
#include "mainwindow/ambrelwindow.h"

#include "compat/q3popupmenu.h"
#include "editors/edit.h"
#include "editors/spotlightinterface.h"
#include "foundation/desktop.h"
#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "mainwindow/packagepagerefresh.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/historylistview.h"
#include "output/historymanager.h"
#include "packages/downloads/downloadinfo.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpservices.h"
#include "packages/help/helpsystem.h"
#include "packages/news/newsfeedreader.h"
#include "packages/packagemanagerdialog.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packagesystempackagelist.h"
#include "packages/packageupdateicon.h"
#include "packages/releaseupdateicon.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/filetyperegistry.h"
#include "properties/guibuilder.h"
#include "properties/propertyvalue.h"
#include "properties/userdirectories.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The packages of the names that the package list knows and that are not installed, in
// order and once each.
QList<PackageSystemPackageInfo *> missingOf(const QStringList &names)
{
    QList<PackageSystemPackageInfo *> missing;
    if (!packageSystem)
        return missing;
    for (const QString &name : names) {
        PackageSystemPackageInfo *package = packageSystem->packageList().findPackage(name);
        if (package && package->installedVersion.isNull() && !missing.contains(package))
            missing.append(package);
    }
    return missing;
}

// What lies after the first dot of a file name, for the type tests of handed-over files.
QString firstDotExtension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// A folder that is never emptied wholesale, whatever the settings say the user's data is.
bool isUnsafeToEmpty(const QString &folder)
{
    if (folder.isEmpty())
        return true;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return clean == QDir::rootPath() || clean == QDir::cleanPath(QDir::homePath())
           || QDir(clean).isRoot();
}

} // namespace

void AmbrelWindow::readInstalledPackages()
{
    // Read once, when a command first needs them, rather than while the window comes up; the
    // package manager and the installation keep the list current afterwards.
    if (m_installedPackagesRead || !packageSystem)
        return;
    m_installedPackagesRead = true;
    packageSystem->refresh(false);
}

void AmbrelWindow::checkPackageDependencies()
{
    EnvironmentPropertyValue *check
            = environmentOption(EnvironmentOption::CheckPackageDependencies);
    if ((check && !check->toBool()) || m_packageDependenciesChecked)
        return;
    readInstalledPackages();
    QStringList required;
    if (ProjectSystem *system = ProjectSystem::instance()) {
        const QString configuration
                = configurationChooser ? configurationChooser->currentText() : QString();
        system->collectPackageDependencies(system->solution(), configuration, required);
    }
    const QList<PackageSystemPackageInfo *> missing = missingOf(required);
    if (!missing.isEmpty()) {
        QStringList titles;
        QStringList names;
        for (const PackageSystemPackageInfo *package : missing) {
            titles << package->title;
            names << package->name;
        }
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QStringLiteral("Project System"),
                QStringLiteral("Missing Packages"),
                QStringLiteral("This solution requires the following packages to be installed "
                               "for it to work correctly:\n\n  - ")
                        + titles.join(QStringLiteral("\n  - "))
                        + QStringLiteral("\n\nDo you want to install the packages now?"),
                AmbrelDialog::Yes,
                AmbrelDialog::No,
                AmbrelDialog::Cancel);
        if (answer == AmbrelDialog::Yes) {
            PackageManagerDialog dialog(this);
            dialog.installPackages(names);
            dialog.exec();
            emit installedPackagesChanged();
        }
    }
    m_packageDependenciesChecked = true;
}

void AmbrelWindow::invalidatePackageDependencies()
{
    m_packageDependenciesChecked = false;
}

void AmbrelWindow::manualInstallPackages()
{
    if (!packageSystem)
        return;
    packageSystem->installPackageFiles();
    const QList<PackageSystemPackageInfo *> missing
            = packageSystem->packageList().missingPackages();
    if (!missing.isEmpty()) {
        QString text = QStringLiteral(
                "The packages you have just installed require the following additional\n"
                "packages to also be installed before they will function correctly:\n\n");
        QStringList names;
        for (const PackageSystemPackageInfo *package : missing) {
            text += QStringLiteral("  \"") + package->title + QStringLiteral("\"\n");
            names << package->name;
        }
        text += QStringLiteral("\nDo you want to install the missing packages now?");
        const int answer = AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                                   this,
                                                   QString(),
                                                   QStringLiteral("Package dependency warning"),
                                                   text,
                                                   AmbrelDialog::Yes,
                                                   AmbrelDialog::No);
        if (answer == AmbrelDialog::Yes) {
            PackageManagerDialog dialog(this);
            dialog.installPackages(names);
            dialog.exec();
        }
    }
    emit installedPackagesChanged();
}

void AmbrelWindow::downloadPackages()
{
    externalBrowserShowURL(redirectURL(QStringLiteral("packages")));
}

void AmbrelWindow::refreshPackageDocs()
{
    if (currentBrowserAddress().startsWith(QLatin1String("dynamic://packages")))
        focusURL(QStringLiteral("dynamic://packages"));
    if (helpSystem && helpSystem->contentsWindow())
        helpSystem->contentsWindow()->populatePackages();
}

void AmbrelWindow::followPackagePages()
{
    // The update indicators sit in the status bar, left of its fields, hidden until there is
    // something to offer.
    if (m_statusBar && !m_packageUpdateIcon) {
        m_releaseUpdateIcon = new ReleaseUpdateIcon(m_statusBar);
        m_packageUpdateIcon = new PackageUpdateIcon(m_statusBar);
        m_statusBar->insertPermanentWidget(0, m_releaseUpdateIcon);
        m_statusBar->insertPermanentWidget(0, m_packageUpdateIcon);
        connect(m_packageUpdateIcon,
                &QToolButton::clicked,
                this,
                qOverload<>(&AmbrelWindow::updatePackages));
        connect(this,
                &AmbrelWindow::installedPackagesChanged,
                this,
                &AmbrelWindow::refreshPackageUpdateAvailableIcon);
    }
    if (!packageSystem)
        return;
    // One refresh for a run of changes: a package manager run installs several packages and
    // reads the list again.
    auto *pending = new QTimer(this);
    pending->setSingleShot(true);
    pending->setInterval(0);
    connect(pending, &QTimer::timeout, this, &AmbrelWindow::refreshShownPackagePage);
    connect(pending, &QTimer::timeout, this, &AmbrelWindow::refreshPackageUpdateAvailableIcon);
    connect(packageSystem, &PackageSystem::packageInstalled, pending, qOverload<>(&QTimer::start));
    connect(packageSystem, &PackageSystem::packageRemoved, pending, qOverload<>(&QTimer::start));
    connect(packageSystem,
            &PackageSystem::packageListChanged,
            pending,
            qOverload<>(&QTimer::start));
}

void AmbrelWindow::refreshPackageUpdateAvailableIcon()
{
    if (m_packageUpdateIcon)
        m_packageUpdateIcon->refresh();
}

void AmbrelWindow::refreshReleaseUpdateAvailableIcon()
{
    // The release list is fetched from the vendor's site: only when the user lets the
    // environment look for updates.
    const EnvironmentPropertyValue *check = environmentOption(EnvironmentOption::CheckForUpdates);
    if (m_releaseUpdateIcon && check && check->toBool())
        m_releaseUpdateIcon->refresh();
}

void AmbrelWindow::refreshShownPackagePage()
{
    if (!packageSystem)
        return;
    const QString page
            = packagePageAfterChange(currentBrowserAddress(), packageSystem->packageList());
    if (!page.isEmpty())
        showInternalPage(page, QStringLiteral("dynamic"), QStringLiteral("packages"), true);
}

void AmbrelWindow::feedDownloadFinished(const DownloadInfo &downloadInfo)
{
    // A file that cannot be read, is no XML or is over the feed limits changes nothing.
    if (feedHistory)
        loadFeedFile(*feedHistory, downloadInfo.file.toString());
}

void AmbrelWindow::parseRSSFeed(QDomDocument &doc)
{
    if (feedHistory)
        loadFeed(*feedHistory, doc);
}

QString AmbrelWindow::redirectURL(const QString &key)
{
    return QString::fromUtf8(productWebLink(key.toUtf8().constData()));
}

void AmbrelWindow::sendMail(const QString &address, const QString &subject, const QString &body)
{
    if (!composeMail(address, subject, body))
        m_statusBar->error(QStringLiteral("No mail program could be started"));
}

void AmbrelWindow::handleMessage(const QString &fileName)
{
    openNamedFile(fileName);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void AmbrelWindow::openNamedFile(const QString &fileName)
{
    const QString extension = firstDotExtension(fileName);
    if (extension.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("vez"), Qt::CaseInsensitive) == 0) {
        openSolution(fileName);
    } else if (extension.compare(QLatin1String("qvPackage"), Qt::CaseInsensitive) == 0
               || extension.compare(QLatin1String("hzq"), Qt::CaseInsensitive) == 0) {
        // Another process named the archive: the user says whether it is installed.
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Question,
                this,
                QStringLiteral("Package Manager"),
                QStringLiteral("Install package"),
                QStringLiteral("Do you want to install the package file \"%1\"?")
                        .arg(QDir::toNativeSeparators(fileName)),
                AmbrelDialog::Yes,
                AmbrelDialog::No);
        if (answer == AmbrelDialog::Yes && packageSystem) {
            QString name = QFileInfo(fileName).baseName();
            packageSystem->installPackageFile(fileName, name, true);
        }
    } else if (isReadableOrReported(Path(fileName))) {
        // A file of no registered type (a Makefile, a README) opens as text: the user named it.
        openFile(Path(fileName), Edit::Modifiable);
    }
}

void AmbrelWindow::searchAmbrel()
{
    if (!m_searchBox)
        return;
    const QString text = m_searchBox->text().simplified();
    if (text.isEmpty())
        m_statusBar->note(QStringLiteral("Type a text in the tool bar's search box to search for"));
    if (!text.isEmpty()) {
        auto *results = new HistoryManager(QString(), 1);
        QList<QObject *> objects{this};
        objects += findChildren<QObject *>();
        for (QObject *object : qAsConst(objects)) {
            if (auto *searchable = dynamic_cast<SpotlightInterface *>(object))
                searchable->spotlightFind(text, results);
        }
        auto *list = new HistoryListView(results, nullptr, "Search");
        results->setParent(list);
        list->setWindowTitle(QStringLiteral("Search"));
        list->flatView(BookmarkSortKeys{Bookmark::RelevanceColumn, Bookmark::TitleColumn, 0});
        addEditor(list, nullptr);
        // The results are no editor the registry keeps; they may still be there when the
        // window's own parts are gone, so their end must not reach back into the window.
        disconnect(list, &QObject::destroyed, this, &AmbrelWindow::editorDestroyed);
    }
    const QSignalBlocker blocker(m_searchBox.data());
    m_searchBox->clear();
}

void AmbrelWindow::webBrowserContextMenuRequested(const QPoint &point)
{
    AmbrelPopupMenu menu(this);
    if (guiBuilder)
        guiBuilder->populate(&menu, QStringLiteral("BrowserContextMenu"));
    clearMenuShortcuts(&menu);
    menu.exec(point);
}

void AmbrelWindow::viewHelpContents()
{
    if (helpSystem && helpSystem->contentsWindow())
        focusWindow(helpSystem->contentsWindow());
}

void AmbrelWindow::showPageInContents()
{
    viewHelpContents();
    Service<HelpServices>::get().syncContents(currentBrowserAddress());
}

void AmbrelWindow::removeAllUserDataClicked()
{
    const QString title = QString::fromUtf8(productTitle());
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            this,
            QString(),
            QStringLiteral("Removing All User Data"),
            QStringLiteral("<p>All user data will be removed, this includes:  <ul>    "
                           "<li>Support package files.</li>    <li>Environment options.</li>  "
                           "  <li>Downloaded files.</li>  </ul></p><p>Please note that the data "
                           "being removed is shared by all ")
                    + QString::number(productMajorVersion()) + QStringLiteral(".x releases of ")
                    + title
                    + QStringLiteral(".</p><p>This operation cannot be undone, are you certain "
                                     "you want to continue?</p>"),
            AmbrelDialog::Yes,
            AmbrelDialog::No);
    if (answer != AmbrelDialog::Yes)
        return;
    if (!closeSolution(QStringLiteral("Removing All User Data")))
        return;
    const QString folder = userDataDirectory();
    if (!isUnsafeToEmpty(folder)) {
        removeDirectoryContents(folder);
        removeEmptyDirectories(folder);
    }
    AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                            this,
                            QString(),
                            QStringLiteral("Shutting down ") + title,
                            title + QStringLiteral(" will now shut down"),
                            AmbrelDialog::Ok);
    QCoreApplication::quit();
}
