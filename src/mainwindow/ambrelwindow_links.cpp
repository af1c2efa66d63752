// The internal link dispatcher, the web browser commands, and the package, feed and
// favourites commands of the main window.
#include "mainwindow/ambrelwindow.h"

#include "compat/q3action.h"
#include "editors/urlinterface.h"
#include "explorer/projectwindow.h"
#include "foundation/directories.h"
#include "foundation/productinfo.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/linkrouter.h"
#include "mainwindow/webbrowserwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "packages/downloads/downloadservice.h"
#include "packages/help/browserpage.h"
#include "packages/help/helpservices.h"
#include "packages/news/dashboard.h"
#include "packages/news/newsfeedfetcher.h"
#include "packages/news/newsfeedreader.h"
#include "packages/packagemanagerdialog.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packagesystempackagelist.h"
#include "projects/macroexpander.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyvalue.h"
#include "properties/userdirectories.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

// The browser's state and the windows it shows pages and links in.
class AmbrelWindowLinks : public QObject
{
public:
    // The parent owns the object: links() passes the main window, so the state goes when the
    // window does.
    explicit AmbrelWindowLinks(QObject *parent)
        : QObject(parent)
    {}

    // The addresses behind and ahead of the page shown, with that page as current. The browse
    // commands and updateBrowseActions read its fields directly, so each change to it needs an
    // updateBrowseActions afterwards.
    BrowserHistory history;
    // The link last reported by the page's highlighted signal, empty when none is.
    // browseOpenExternal prefers it to the page itself.
    QString highlightedLink;
    // A QPointer turns null once the widget is deleted, so users test it as well as m_links before
    // they show the browser.
    QPointer<WebBrowserWindow> browser;
    QPointer<Dashboard> dashboard;
    // Null until buildWebWindows has run. The feed methods test for that and do nothing before it.
    NewsFeedFetcher *feeds = nullptr;
    QTimer *feedTimer = nullptr;
};

namespace {

// Feeds are fetched again after this long.
constexpr int feedInterval = 60 * 60 * 1000;

// Builds the style sheet links that showInternalPage puts into the head of a dynamic page, which
// is made from a string and brings no head of its own.
QString browserStyleLinks()
{
    QString links;
    // The order matters: where rules of equal weight clash, CSS lets the later sheet win, so
    // theme.css overrides kqb.css, and that overrides kqb-default.css.
    for (const char *sheet : {"kqb-default.css", "kqb.css", "theme.css"}) {
        links += QStringLiteral("<link rel=\"STYLESHEET\" type=\"text/css\" href=\"file:///")
                 + installDirectory() + QStringLiteral("/html/zmv/styles/") + QLatin1String(sheet)
                 + QStringLiteral("\"/>");
    }
    return links;
}

// The result can be null for a number without an action, so go through setTableActionEnabled or
// test it.
AmbrelAction *tableAction(int number)
{
    return actionTable().action(number);
}

void setTableActionEnabled(int number, bool enabled)
{
    if (AmbrelAction *action = tableAction(number))
        action->setEnabled(enabled);
}

// Null while the environment settings don't exist. The text size commands then leave everything as
// it is.
EnvironmentPropertyValue *textSizeOption()
{
    return environmentSettings ? environmentSettings->option(EnvironmentOption::WebBrowserTextSize)
                               : nullptr;
}

// Null both for a name the package list doesn't have and when there is no package system.
PackageSystemPackageInfo *findPackage(const QString &name)
{
    return packageSystem ? packageSystem->packageList().findPackage(name) : nullptr;
}

// The package must not be null. installMissingPackages tests the result of findPackage first and
// relies on && to stop there.
bool isInstalled(const PackageSystemPackageInfo *package)
{
    return !package->installedVersion.isNull();
}

} // namespace

// Creates the state on first use. Methods that only read test m_links instead and treat a missing
// state as an empty history or no browser, which also lets the const ones work without creating
// anything.
AmbrelWindowLinks &AmbrelWindow::links()
{
    if (!m_links)
        m_links = new AmbrelWindowLinks(this);
    return *m_links;
}

// Makes the browser and the dashboard, wires their signals, starts the feed schedule and returns
// the windows for the caller to place. It fills the pointers the other methods here test, so
// before it runs they mostly do nothing. Each call would make new windows and a further timer, so
// it is meant for one call.
QList<QWidget *> AmbrelWindow::buildWebWindows()
{
    AmbrelWindowLinks &state = links();
    state.browser = new WebBrowserWindow(this);
    connect(state.browser.data(),
            &WebBrowserWindow::linkClicked,
            this,
            qOverload<const QString &>(&AmbrelWindow::linkClicked));
    // The page comes with the web views module, when the browser first shows or shows a page.
    connect(state.browser.data(), &WebBrowserWindow::pageMade, this, [this](BrowserPage *view) {
        // These connections are made per page, as no page exists yet when the browser is built.
        // The view is the sender, so Qt drops the connections with it and the captured pointer
        // isn't used after its deletion.
        connect(view, &BrowserPage::highlighted, this, &AmbrelWindow::linkHighlighted);
        connect(view, &BrowserPage::contextMenuRequested, this, [this, view](const QPoint &point) {
            webBrowserContextMenuRequested(view->pageWidget()->mapToGlobal(point));
        });
    });
    // The Standard tool bar's search field searches every searchable window.
    for (AmbrelToolBar *bar : qAsConst(m_toolBars)) {
        if (bar->objectName() != QLatin1String("StandardToolbar"))
            continue;
        // Only the first bar of that name gets the field, as the loop ends below. With no such bar
        // no field is made.
        m_searchBox = new QLineEdit(bar);
        m_searchBox->setObjectName(QStringLiteral("searchBox"));
        m_searchBox->setPlaceholderText(QStringLiteral("Search"));
        m_searchBox->setMaximumWidth(220);
        bar->addSeparator();
        bar->addWidget(m_searchBox);
        connect(m_searchBox.data(), &QLineEdit::returnPressed, this, &AmbrelWindow::searchAmbrel);
        break;
    }
    state.dashboard = new Dashboard(this);
    // The dashboard lists the user's own solutions and favourites.
    connect(state.dashboard.data(),
            qOverload<const QString &>(&Dashboard::linkClicked),
            this,
            &AmbrelWindow::userLinkClicked);
    // A news item's address came with a downloaded feed.
    connect(state.dashboard.data(),
            &Dashboard::feedLinkClicked,
            this,
            &AmbrelWindow::outsideLinkClicked);
    Dashboard *dashboard = state.dashboard;
    // Filled once here; later changes arrive through the history signals connected below.
    dashboard->populateProjects();
    dashboard->populateFavorites();
    dashboard->populateSoftwareUpdates();
    // A history store may be missing, and connecting a null sender would only give a warning, so
    // each is tested.
    for (HistoryManager *store : {projectHistory, packageFilesHistory}) {
        if (store)
            connect(store, &HistoryManager::changed, dashboard, &Dashboard::populateProjects);
    }
    if (favoritesHistory)
        connect(favoritesHistory,
                &HistoryManager::changed,
                dashboard,
                &Dashboard::favoritesChanged);
    // A removed package takes the records it brought with it.
    if (packageSystem) {
        connect(packageSystem,
                &PackageSystem::packageRemoved,
                this,
                [](PackageSystemPackageInfo *record) {
                    if (!record)
                        return;
                    // The package's name is the key in all five stores. A new store that keeps
                    // package entries has to be added to this list, or its entries outlive the
                    // package.
                    for (HistoryManager *store : {projectHistory,
                                                  helpHistory,
                                                  fileHistory,
                                                  packageFilesHistory,
                                                  favoritesHistory}) {
                        if (store)
                            store->removePackageEntries(record->name);
                    }
                });
    }
    followPackagePages();
    // Feeds are read in on their schedule, through the downloads window.
    state.feeds = new NewsFeedFetcher(feedHistory, this);
    state.feedTimer = new QTimer(this);
    // The interval is in milliseconds: 60 * 60 * 1000 = 3,600,000, one hour.
    state.feedTimer->setInterval(feedInterval);
    connect(state.feedTimer, &QTimer::timeout, this, &AmbrelWindow::updateFeeds);
    state.feedTimer->start();
    // The timer first fires after a full interval, so one update is queued for the moment control
    // returns to the event loop. With the window as context it is dropped if the window goes
    // first.
    QTimer::singleShot(0, this, &AmbrelWindow::updateFeeds);
    // The browser comes first, then the dashboard, then the downloads window if the service is a
    // widget; otherwise the list has just two entries.
    QList<QWidget *> windows{state.browser.data(), state.dashboard.data()};
    // The downloads window belongs to the environment: the window gives it back when it goes.
    if (auto *downloads = dynamic_cast<QWidget *>(&Service<DownloadService>::get())) {
        m_borrowedWindows.append(downloads);
        windows.append(downloads);
    }
    return windows;
}

// Null until the browser has made its page, even when the browser window itself exists. A caller
// that gets a page can rely on m_links and the browser being set.
BrowserPage *AmbrelWindow::browserPage()
{
    return m_links && m_links->browser ? m_links->browser->page() : nullptr;
}

// Empty before any page was visited, the same as without a browser.
QString AmbrelWindow::currentBrowserAddress() const
{
    return m_links ? m_links->history.current : QString();
}

QStringList AmbrelWindow::browserBackHistory() const
{
    return m_links ? m_links->history.back : QStringList();
}

QStringList AmbrelWindow::browserForwardHistory() const
{
    return m_links ? m_links->history.forward : QStringList();
}

// Sets the browse commands from the history alone: action 271 follows the forward list, 272 the
// back list. Call it after each change to the history, as nothing here signals one.
void AmbrelWindow::updateBrowseActions()
{
    setTableActionEnabled(271, m_links && !m_links->history.forward.isEmpty());
    setTableActionEnabled(272, m_links && !m_links->history.back.isEmpty());
    // The commands on the page shown, and on its history, wait for a page.
    const bool page = m_links && !m_links->history.current.isEmpty();
    for (const char *name : {"Browse Refresh",
                             "Browse Open External",
                             "Browse Larger Text",
                             "Browse Smaller Text",
                             "Clear Web History"}) {
        // A name without an action, or with one of another class, gives null and is passed over.
        if (auto *action = qobject_cast<Q3Action *>(actionDictionary().find(QLatin1String(name))))
            action->setEnabled(page);
    }
}

// For addresses the program itself chooses, such as the home page or a step in the history. Links
// from a page, the user's lists or a feed enter by their own slots, which pass another origin.
void AmbrelWindow::focusURL(const QString &address)
{
    followAddress(address, LinkRouter::Origin::OwnPage);
}

// The one way by which an address becomes an action. The router turns address and origin into a
// route without side effects here, and the switch carries it out. A new source of links should
// come through this method with the origin that fits it, since the router decides by that origin
// what to refuse.
void AmbrelWindow::followAddress(const QString &address, LinkRouter::Origin origin)
{
    // Made anew for each address, because the solution, the packages folder and the documentation
    // roots can change between two calls.
    LinkRouter router;
    router.installDirectory = installDirectory();
    router.allowedFolders << installDirectory() << userDataDirectory() << m_solutionPath;
    if (!m_solutionPath.isEmpty())
        router.allowedFolders << QFileInfo(m_solutionPath).absolutePath();
    if (MacroExpander *macros = MacroExpander::instance())
        router.allowedFolders << macros->systemMacro(QStringLiteral("PackagesDir"));
    router.allowedFolders += Service<HelpServices>::get().documentationRoots();
    const LinkRouter::Route route = router.route(address, origin);

    switch (route.kind) {
    case LinkRouter::Kind::Refused:
        m_statusBar->error(route.message);
        break;
    case LinkRouter::Kind::Nothing:
        break;
    case LinkRouter::Kind::InstallPackage:
        installPackages(QStringList{route.target});
        break;
    case LinkRouter::Kind::ManagePackages:
        managePackages();
        break;
    case LinkRouter::Kind::UpdatePackages:
        updatePackages();
        break;
    case LinkRouter::Kind::UpdatePackage: {
        PackageManagerDialog dialog(this);
        dialog.setDefaultAction(5);
        dialog.setStatusFilter(PackageSystemPackageInfo::UpdateAvailable);
        dialog.updatePackage(route.target);
        dialog.exec();
        emit installedPackagesChanged();
        break;
    }
    // Looks the command up by name in the dictionary first, then among the siblings of the anchor
    // object.
    case LinkRouter::Kind::ActivateAction: {
        // The window's and the editors' commands by their names, then the program's others.
        auto *action = qobject_cast<Q3Action *>(actionDictionary().find(route.target));
        QObject *anchor = programActionAnchor();
        QObject *parent = anchor ? anchor->parent() : nullptr;
        if (!action && parent) {
            for (QObject *object : parent->children()) {
                // The first child of that name ends the search even if it is no Q3Action; the cast
                // then gives null and nothing is activated.
                if (object->objectName() == route.target) {
                    action = qobject_cast<Q3Action *>(object);
                    break;
                }
            }
        }
        // A link can't run a command that is disabled at the moment, just as its menu entry
        // couldn't.
        if (action && action->isEnabled())
            emit action->activated();
        break;
    }
    case LinkRouter::Kind::OpenProject:
    case LinkRouter::Kind::OpenSolution:
        // The project window and the message come only after a successful load.
        if (openSolution(route.target)) {
            if (QWidget *project = ProjectWindow::instance())
                showWindow(project);
            showMessage(QStringLiteral("Solution \"%1\" opened")
                                .arg(QFileInfo(route.target).fileName()));
        }
        break;
    case LinkRouter::Kind::ExternalRedirect:
        externalBrowserShowURL(
                QString::fromUtf8(productWebLink(route.target.toUtf8().constData())));
        break;
    case LinkRouter::Kind::ExternalFile:
        // The file may need packages, so the user is asked to install those first. If that dialog
        // is cancelled, the file isn't opened.
        if (installMissingPackages(route.packages))
            externalBrowserShowURL(QUrl::fromLocalFile(route.target).toString());
        break;
    case LinkRouter::Kind::External:
        externalBrowserShowURL(route.target);
        break;
    case LinkRouter::Kind::InternalPage:
        showInternalPage(route.target, route.scheme, route.host);
        break;
    case LinkRouter::Kind::OpenFile:
        openFile(Path(route.target), Edit::Modifiable);
        break;
    }
    // Reached from each case, as they all break out of the switch. A page shown has changed the
    // history by now.
    updateBrowseActions();
}

// Shows a page in the browser window and records the visit. A dynamic page is composed here from
// the package system's title and body; another page is looked up in the help contents, which
// supply its title and absolute path. With refresh the history lists and the focus stay as they
// are.
void AmbrelWindow::showInternalPage(const QString &address,
                                    const QString &scheme,
                                    const QString &host,
                                    bool refresh)
{
    BrowserPage *view = browserPage();
    if (!view) {
        // Without the web views the browser says why in the page's place.
        if (m_links && m_links->browser) {
            m_statusBar->error(m_links->browser->problem());
            focusWindow(m_links->browser);
        }
        return;
    }
    // The fragment keeps its hash sign so that it can be appended again as it stands:
    // "guide/a.html#top" splits into "guide/a.html" and "#top". The help lookup needs the page
    // without it.
    const int hash = address.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? address : address.left(hash);
    const QString fragment = hash < 0 ? QString() : address.mid(hash);
    if (scheme == QLatin1String("dynamic")) {
        QString body;
        QString title;
        // For another host, or without a package system, body and title stay empty and a blank
        // styled page is shown.
        if (host == QLatin1String("packages") && packageSystem)
            packageSystem->getDynamicPage(QUrl(address), body, title);
        const QString html = QStringLiteral("<html><head><title>") + title
                             + QStringLiteral("</title>") + browserStyleLinks()
                             + QStringLiteral("</head><body><div id=\"zmv-content\">") + body
                             + QStringLiteral("</div></body></html>");
        setTableActionEnabled(264, true);
        view->setContent(html, title, address);
    } else {
        const HelpServices &help = Service<HelpServices>::get();
        const QString absolute = help.absoluteHelpPath(page);
        // A page outside the help contents has no entry in the trail. Asking for a missing index
        // with value() gives an empty string, and the empty title then marks such a page in the
        // steps below.
        const QStringList trail = help.contentsTrail(absolute);
        // The trail starts with the page's own entry.
        const QString title = trail.value(1);
        setTableActionEnabled(264, !title.isEmpty());
        // A help page is shown by its absolute path with the fragment put back; any other page
        // keeps the address as it came.
        const QString shown = title.isEmpty() ? address : absolute + fragment;
        if (scheme == QLatin1String("file") || scheme.isEmpty()) {
            view->showPage(shown, title);
        } else {
            view->loadAddress(QUrl(address), shown);
        }
        // Only pages of the help contents enter the help history. The location leaves out the
        // fragment, so two links into different sections of a page record the same location.
        if (!title.isEmpty() && helpHistory) {
            Bookmark visit;
            visit.location = absolute;
            visit.title = title;
            helpHistory->addVisit(visit);
        }
    }
    // m_links is not null here, since browserPage() found a page through it.
    if (refresh) {
        m_links->history.current = address;
    } else {
        focusWindow(m_links->browser);
        m_links->history.visit(address, scheme);
    }
    emit message(QString());
}

void AmbrelWindow::linkClicked(const QString &address)
{
    // The page decides what its links may do: the one the browser shows now.
    followAddress(address, LinkRouter::pageOrigin(m_links ? m_links->history.current : QString()));
    updateBrowseActions();
}

void AmbrelWindow::userLinkClicked(const QString &address)
{
    followAddress(address, LinkRouter::Origin::User);
    updateBrowseActions();
}

void AmbrelWindow::outsideLinkClicked(const QString &address)
{
    followAddress(address, LinkRouter::Origin::OtherPage);
    updateBrowseActions();
}

// Remembers the link for browseOpenExternal as well as showing it. An empty link clears both, and
// that command then falls back to the current page.
void AmbrelWindow::linkHighlighted(const QString &link)
{
    links().highlightedLink = link;
    if (link.isEmpty())
        m_statusBar->clearMessage();
    else
        m_statusBar->showMessage(link);
}

void AmbrelWindow::browseBack()
{
    AmbrelWindowLinks &state = links();
    // The step is taken before the address is followed, since it changes history.current. An
    // internal page then reaches history.visit with an address that is already current, so a
    // change to visit has to allow for this.
    state.history.goBack();
    focusURL(state.history.current);
    updateBrowseActions();
}

void AmbrelWindow::browseForward()
{
    AmbrelWindowLinks &state = links();
    // At the end of the history there is no step to take and the page isn't loaded again.
    if (state.history.goForward())
        focusURL(state.history.current);
    updateBrowseActions();
}

// Sends the current address through the router again, so what is shown is worked out afresh,
// including the composed pages.
void AmbrelWindow::browseRefresh()
{
    focusURL(links().history.current);
}

void AmbrelWindow::browseHome()
{
    focusURL(Service<HelpServices>::get().homePage());
    updateBrowseActions();
}

// Opens the highlighted link, or the current page when no link is highlighted.
void AmbrelWindow::browseOpenExternal()
{
    AmbrelWindowLinks &state = links();
    if (state.highlightedLink.isEmpty()) {
        externalBrowserShowURL(state.history.current);
        return;
    }
    QString link = state.highlightedLink;
    if (QUrl(link).isRelative() && !QDir::isAbsolutePath(link)) {
        const QUrl current(state.history.current);
        const QString page = current.isLocalFile() || current.scheme().isEmpty()
                                     ? current.path()
                                     : state.history.current;
        link = QFileInfo(page).absolutePath() + QLatin1Char('/') + link;
    }
    externalBrowserShowURL(link);
}

// Writes the environment option and nothing else. The five fixed sizes below run from 0, the
// smallest, to 4, the largest.
void AmbrelWindow::setWebBrowserTextSize(int size)
{
    if (EnvironmentPropertyValue *option = textSizeOption())
        option->setValue(size);
}

void AmbrelWindow::browseIncreaseTextSize()
{
    // The step starts from the option's stored value, so it continues from whatever a fixed size
    // command set last.
    if (EnvironmentPropertyValue *option = textSizeOption())
        option->setValue(nextTextSize(option->toInt()));
}

void AmbrelWindow::browseDecreaseTextSize()
{
    if (EnvironmentPropertyValue *option = textSizeOption())
        option->setValue(previousTextSize(option->toInt()));
}

void AmbrelWindow::browseSmallestTextSize()
{
    setWebBrowserTextSize(0);
}

void AmbrelWindow::browseSmallerTextSize()
{
    setWebBrowserTextSize(1);
}

void AmbrelWindow::browseMediumTextSize()
{
    setWebBrowserTextSize(2);
}

void AmbrelWindow::browseLargerTextSize()
{
    setWebBrowserTextSize(3);
}

void AmbrelWindow::browseLargestTextSize()
{
    setWebBrowserTextSize(4);
}

void AmbrelWindow::viewWebBrowser()
{
    if (m_links && m_links->browser)
        focusWindow(m_links->browser);
}

void AmbrelWindow::webClearHistory()
{
    links().history.clear();
    // Has to follow the clearing, as it reads the lists to disable the commands.
    updateBrowseActions();
}

// The package commands.

void AmbrelWindow::managePackages()
{
    // The installed packages are read in before the dialog is made, so that it starts from the
    // current state. The other package commands keep the same order.
    readInstalledPackages();
    PackageManagerDialog dialog(this);
    dialog.exec();
    // Sent whatever the dialog returned, so receivers must cope with a signal after which nothing
    // has changed.
    emit installedPackagesChanged();
}

// Lets the user choose among the packages not yet installed. The dashboard is shown afterwards,
// even if the dialog was cancelled.
void AmbrelWindow::installPackages()
{
    readInstalledPackages();
    PackageManagerDialog dialog(this);
    dialog.setDefaultAction(1);
    dialog.setStatusFilter(PackageSystemPackageInfo::NotInstalled);
    dialog.exec();
    emit installedPackagesChanged();
    showDashboard();
}

// Goes straight to the named packages, without a filter for the user to choose from. Install links
// arrive here with a single name.
void AmbrelWindow::installPackages(const QStringList &packageNames)
{
    readInstalledPackages();
    PackageManagerDialog dialog(this);
    dialog.installPackages(packageNames);
    dialog.exec();
    emit installedPackagesChanged();
}

// Makes sure the named packages are there before something that needs them goes on. True means
// nothing was missing or the dialog was accepted; false means the user backed out, and the caller
// should stop.
bool AmbrelWindow::installMissingPackages(const QStringList &packageNames)
{
    readInstalledPackages();
    QVector<QString> missing;
    for (const QString &name : packageNames) {
        PackageSystemPackageInfo *package = findPackage(name);
        // Names the package list doesn't know are passed over, and a repeated name counts once:
        // from A, A and B, with only B installed, the list becomes just A.
        if (package && !isInstalled(package) && !missing.contains(name))
            missing.append(name);
    }
    if (missing.isEmpty())
        return true;
    PackageManagerDialog dialog(this);
    dialog.installPackages(missing);
    // The dialog can be accepted and still have been cancelled on the way, so both are asked. No
    // change is announced in that case.
    if (dialog.exec() != QDialog::Accepted || dialog.isCancelled())
        return false;
    emit installedPackagesChanged();
    return true;
}

void AmbrelWindow::updatePackages()
{
    readInstalledPackages();
    PackageManagerDialog dialog(this);
    dialog.setDefaultAction(5);
    dialog.setStatusFilter(PackageSystemPackageInfo::UpdateAvailable);
    // Asked after the filter is set, because the question is whether any package has an update,
    // not whether there are packages at all.
    if (!dialog.packagesVisible()) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Information,
                this,
                QStringLiteral("Package Manager"),
                QStringLiteral("No package updates available"),
                QStringLiteral("There are no package updates available at this time."),
                AmbrelDialog::Ok);
        return;
    }
    // Marks the updates before the dialog runs, so the user meets them already selected for
    // updating.
    dialog.updateAllPackages();
    dialog.exec();
    emit installedPackagesChanged();
}

// Updates just the named packages. Unlike the overload without names it doesn't report when there
// is nothing to update, and opens the dialog in any case.
void AmbrelWindow::updatePackages(const QStringList &packageName)
{
    readInstalledPackages();
    PackageManagerDialog dialog(this);
    dialog.setDefaultAction(5);
    dialog.setStatusFilter(PackageSystemPackageInfo::UpdateAvailable);
    for (const QString &name : packageName)
        dialog.updatePackage(name);
    dialog.exec();
    emit installedPackagesChanged();
}

void AmbrelWindow::reinstallPackages()
{
    readInstalledPackages();
    PackageManagerDialog dialog(this);
    dialog.setDefaultAction(4);
    dialog.setStatusFilter(PackageSystemPackageInfo::Installed);
    // With nothing to reinstall a message takes the dialog's place, and no change is signalled.
    if (!dialog.packagesVisible()) {
        AmbrelMessageBox::popup(AmbrelMessageBox::Information,
                                this,
                                QStringLiteral("Package Manager"),
                                QStringLiteral("No packages installed"),
                                QStringLiteral("No packages were installed."),
                                AmbrelDialog::Ok);
        return;
    }
    dialog.exec();
    emit installedPackagesChanged();
}

void AmbrelWindow::removePackages()
{
    readInstalledPackages();
    PackageManagerDialog dialog(this);
    dialog.setDefaultAction(3);
    dialog.setStatusFilter(PackageSystemPackageInfo::Installed);
    // Same check as for reinstalling: an empty dialog would leave the user nothing to remove.
    if (!dialog.packagesVisible()) {
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Information,
                this,
                QString(),
                QStringLiteral("No packages installed"),
                QStringLiteral("You do not have an packages installed that can be removed."),
                AmbrelDialog::Ok);
        return;
    }
    dialog.exec();
    emit installedPackagesChanged();
}

void AmbrelWindow::viewPackages()
{
    // Emptied first, so that the visit to the packages page finds no current address in the
    // history.
    links().history.current.clear();
    focusURL(QStringLiteral("dynamic://packages"));
    updateBrowseActions();
}

// Feeds and favourites.

namespace {

// Judges by the ending alone and minds the case: "news.rss" is a feed, "news.RSS" and
// "news.xml?page=2" are not.
bool isFeed(const QString &location)
{
    return location.endsWith(QLatin1String(".xml")) || location.endsWith(QLatin1String(".atom"))
           || location.endsWith(QLatin1String(".rss"));
}

} // namespace

// Runs from the timer and once after start. Only favourites that are both pinned and feeds are
// fetched; the sort order has no effect on which, only on the sequence. At most 9999 entries are
// looked at.
void AmbrelWindow::updateFeeds()
{
    if (!favoritesHistory || !m_links || !m_links->feeds)
        return;
    const QList<Bookmark> entries
            = favoritesHistory->sortedEntries(BookmarkSortKeys{Bookmark::RatingColumn, 0, 0}, 9999);
    for (const Bookmark &entry : entries) {
        if (entry.pinned && isFeed(entry.location))
            m_links->feeds->fetch(QUrl(entry.location));
    }
}

bool AmbrelWindow::hasPinnedFeeds() const
{
    if (!favoritesHistory || !m_links || !m_links->feeds)
        return false;
    const QList<Bookmark> entries
            = favoritesHistory->sortedEntries(BookmarkSortKeys{Bookmark::RatingColumn, 0, 0}, 9999);
    // The condition has to stay the same as in updateFeeds, so that the answer tells whether an
    // update would fetch anything.
    return std::any_of(entries.cbegin(), entries.cend(), [](const Bookmark &entry) {
        return entry.pinned && isFeed(entry.location);
    });
}

// Fetches one feed at once, whether or not it is a pinned favourite.
void AmbrelWindow::updateFeed(const QString &url, const QString &title)
{
    Q_UNUSED(title)
    if (m_links && m_links->feeds)
        m_links->feeds->fetch(QUrl(url));
}

// Gives the window whose place a favourite would keep, or null if that window has no address to
// offer.
URLInterface *AmbrelWindow::placeToKeep() const
{
    // The window of the group that has the focus; with the focus outside the groups, the
    // editor in use.
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        // The nearest group around the focus decides. If its current window is missing or has no
        // address the result is null, without a fallback to the editor.
        if (auto *group = qobject_cast<WindowGroup *>(widget))
            return dynamic_cast<URLInterface *>(group->currentWindow());
    }
    return dynamic_cast<URLInterface *>(currentWindow(true));
}

void AmbrelWindow::addToFavorites()
{
    if (!favoritesHistory)
        return;
    if (URLInterface *located = placeToKeep()) {
        // The window describes its own place, so any window that implements URLInterface can be
        // kept without a change here.
        Bookmark location = located->bookmark();
        favoritesHistory->addVisit(location);
    }
}

// Does nothing before the dashboard is built or after it is deleted, so callers needn't check.
void AmbrelWindow::showDashboard()
{
    if (m_links && m_links->dashboard)
        showWindow(m_links->dashboard);
}
