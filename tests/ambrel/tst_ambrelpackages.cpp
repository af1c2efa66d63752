// The packages, feeds and help in the running program, driven from outside: a local nginx
// serves a package list and a news feed that the user follows. At start the program fetches
// the feed through its downloads; the Packages menu opens the package manager, which asks the
// server for its list; the package's own page in the web browser installs it through its
// install link; the manual it carries shows in the help contents, and a click there opens it
// in the help view. The feed's items and the help page visited are kept with the user's data
// when the program ends.
#include "testpaths.h"
#include "testregistry.h"

#include "../packages/loopbackwebserver.h"
#include "../packages/packagefixtures.h"
#include "../support/ambrelrun.h"
#include "../support/testfiles.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "packages/packagesystem.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace AmbrelRun;

namespace {

// The program's settings files below a home, as the program finds them.
QString programDataFolder(const QString &home)
{
    return home + QStringLiteral("/user/KORVEL Quillbay/v3");
}

// The user follows the feed (a pinned favourite) and takes packages from the server.
bool seedUserSettings(const QString &home, const QString &feed, const QString &server)
{
    const QString folder = programDataFolder(home);
    QDir().mkpath(folder);
    EnvironmentSettings settings(Path(folder + QStringLiteral("/environment.xml")),
                                 Path(folder + QStringLiteral("/windows.xml")));
    settings.makeOptionTable();
    settings.setSavingEnabled(true);
    EnvironmentSettings *previous = environmentSettings;
    environmentSettings = &settings;
    {
        HistoryManager favourites(QStringLiteral("Environment/History/Favorites"));
        Bookmark link;
        link.location = feed;
        link.title = QStringLiteral("Local news");
        favourites.addVisit(link);
        favourites.setPinned(link, true);
        HistoryManager::saveAllBookmarks();
    }
    settings.setUserSetting(QLatin1String(PackageSystem::serverOption), server);
    const bool saved = settings.saveSettings();
    environmentSettings = previous;
    return saved;
}

// The titles the program kept in a store of the user's data after it ended.
QStringList storedTitles(const QString &home, const QString &store, int duplicateRule)
{
    const QString folder = programDataFolder(home);
    EnvironmentSettings settings(Path(folder + QStringLiteral("/environment.xml")),
                                 Path(folder + QStringLiteral("/windows.xml")));
    settings.makeOptionTable();
    EnvironmentSettings *previous = environmentSettings;
    environmentSettings = &settings;
    QStringList titles;
    {
        HistoryManager kept(store, duplicateRule);
        for (const Bookmark &entry : kept.entries())
            titles << entry.title;
    }
    environmentSettings = previous;
    titles.sort();
    return titles;
}

// A visible window of the program other than those named, once one shows.
QString otherProgramWindow(const ProgramRun &run, const QStringList &known)
{
    QDeadlineTimer deadline(eventDeadlineMs);
    while (!deadline.hasExpired()) {
        for (const QString &id : run.visibleWindows()) {
            if (!known.contains(id))
                return id;
        }
        QTest::qWait(100);
    }
    return QString();
}

// An RSS date some days before now: the stores drop items older than two months.
QByteArray rssDate(int daysAgo)
{
    return QLocale::c()
                   .toString(QDateTime::currentDateTimeUtc().addDays(-daysAgo),
                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                   .toUtf8()
           + " GMT";
}

// Clicks (count times) at a point of a window.
bool clickInWindow(const XvfbDisplay &display, const QString &window, int x, int y, int count)
{
    bool ok = false;
    display.xdotool({QStringLiteral("mousemove"),
                     QStringLiteral("--window"),
                     window,
                     QString::number(x),
                     QString::number(y),
                     QStringLiteral("click"),
                     QStringLiteral("--repeat"),
                     QString::number(count),
                     QStringLiteral("1")},
                    &ok);
    return ok;
}

// Keeps a picture of one window.
void keepWindowShot(const XvfbDisplay &display, const QString &window, const QString &name)
{
    QDir().mkpath(QStringLiteral(TESTS_BINARY_DIR "/screenshots"));
    display.screenshot(QStringLiteral(TESTS_BINARY_DIR "/screenshots/") + name
                               + QStringLiteral(".xwd"),
                       window);
}

bool accessLogHas(const LoopbackWebServer &server, const QString &request)
{
    for (const QString &line : server.logLines()) {
        if (line.startsWith(request))
            return true;
    }
    return false;
}

} // namespace

class tst_AmbrelPackages : public QObject
{
    Q_OBJECT

private slots:
    void feedsPackagesAndHelp();
};

void tst_AmbrelPackages::feedsPackagesAndHelp()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/nginx")))
        QSKIP("nginx is not installed (scripts/install-deps installs it)");
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    const QByteArray feed = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel>"
                            "<title>Local news</title>"
                            "<item><title>Probe firmware 2.1</title><link>"
                            + server.url(QStringLiteral("firmware.htm")).toUtf8()
                            + "</link><pubDate>" + rssDate(1)
                            + "</pubDate>"
                              "<description>New probe firmware</description></item>"
                              "<item><title>Workshop on tracing</title><link>"
                            + server.url(QStringLiteral("workshop.htm")).toUtf8()
                            + "</link><pubDate>" + rssDate(0)
                            + "</pubDate>"
                              "</item></channel></rss>\n";
    QVERIFY(writeBytes(server.root() + QStringLiteral("/news.rss"), feed));
    QDir(server.root()).mkpath(QStringLiteral("packages"));
    const QString archive = server.root() + QStringLiteral("/packages/gadget.qvPackage");
    // A processor's package: its description is made up around its maker and name.
    const QString gadget = QStringLiteral(
            "name=\"gadget\" title=\"Gadget\" cpu_manufacturer=\"Acme\" cpu_name=\"G-1\"");
    // The package carries a manual; its entry in the list names it too, so that its page
    // offers the installation before the package is there.
    const QString manualEntry = QStringLiteral(
            "<file file_name=\"$(PackagesDir)/gadget/doc/manual.htm\" title=\"Gadget Manual\"/>");
    const QByteArray manual = "<html><head><title>Gadget Manual</title></head><body>"
                              "<h1>Gadget Manual</h1><p>Wiring the gadget to the board.</p>"
                              "</body></html>\n";
    writeFixtureArchive(
            archive,
            home.path() + QStringLiteral("/scratch"),
            {{QStringLiteral("gadget_package.xml"),
              fixtureDescription(gadget + QStringLiteral(" version=\"1.00\""), manualEntry)},
             {QStringLiteral("gadget/bin/gadget"), QByteArray(3000, 'g')},
             {QStringLiteral("gadget/doc/manual.htm"), manual}});
    const QString md5 = QString::fromLatin1(
            QCryptographicHash::hash(readBytes(archive), QCryptographicHash::Md5).toHex());
    QVERIFY(writeBytes(server.root() + QStringLiteral("/packages/available_packages.xml"),
                       QStringLiteral("<?xml version=\"1.0\"?>\n<packages><package %1 "
                                      "version=\"1.00\" md5=\"%2\">%3</package></packages>\n")
                               .arg(gadget, md5, manualEntry)
                               .toUtf8()));
    QVERIFY(seedUserSettings(home.path(),
                             server.url(QStringLiteral("news.rss")),
                             server.url(QStringLiteral("packages"))));

    ProgramRun run(display, home.path());
    QVERIFY(run.start({}));
    const QString window = run.waitForWindow();
    QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
    const auto keep = qScopeGuard([&] {
        if (QTest::currentTestFailed())
            run.keepScreenshot(QStringLiteral("packages-failed"));
    });

    // The followed feed is fetched on its schedule, the first time at start.
    QTRY_VERIFY_WITH_TIMEOUT(accessLogHas(server, QStringLiteral("GET /news.rss ")),
                             eventDeadlineMs);

    // The dashboard, from the Packages menu, lists the feed's items (the picture is kept).
    QByteArray before = display.picture(window);
    QVERIFY(display.sendKeys(window, {QStringLiteral("alt+p"), QStringLiteral("d")}));
    QVERIFY(display.waitForSteadyPicture(window, before));
    run.keepScreenshot(QStringLiteral("packages-dashboard"));

    // The help contents come forward with their shortcut.
    QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+F1")}));

    // The Packages menu opens the package manager, which asks the server for its list.
    QVERIFY(display.sendKeys(window, {QStringLiteral("alt+p"), QStringLiteral("m")}));
    const QString manager = display.waitForWindow(QStringLiteral("Package Manager"));
    QVERIFY2(!manager.isEmpty(), qPrintable(run.output()));
    // With no list fetched today it offers to fetch one: the answer is its default, yes.
    const QString question = otherProgramWindow(run, {window, manager});
    QVERIFY2(!question.isEmpty(), qPrintable(run.output()));
    QVERIFY(display.sendKeys(question, {QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(
            accessLogHas(server, QStringLiteral("GET /packages/available_packages.xml ")),
            eventDeadlineMs);
    // With the list known, the manager closes without installing anything.
    keepWindowShot(display, manager, QStringLiteral("packages-manager-list"));
    QVERIFY(clickInWindow(display, manager, 749, 577, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!run.visibleWindows().contains(manager), eventDeadlineMs);

    // The package's own page in the web browser: View Packages shows the installed ones, its
    // "Show All Packages" link all of them, the package's row its page, whose manual link
    // leads to the page that offers the installation. The links are followed with the keys
    // (after a click into the page its first Tab reaches the first link). Each page is
    // awaited by what the window shows.
    before = display.picture(window);
    QVERIFY(display.sendKeys(window, {QStringLiteral("alt+p"), QStringLiteral("v")}));
    QVERIFY(display.waitForSteadyPicture(window, before));
    QVERIFY(clickInWindow(display, window, 500, 420, 1));
    QVERIFY(display.waitForSteadyPicture(window));
    // On a page just shown the first Tab reaches the page itself, the second its first link.
    const QStringList firstLink{QStringLiteral("Tab"), QStringLiteral("Tab")};
    for (int page = 0; page < 3; ++page) {
        before = display.picture(window);
        QVERIFY(display.sendKeys(window, firstLink + QStringList{QStringLiteral("Return")}));
        QVERIFY(display.waitForSteadyPicture(window, before));
    }
    run.keepScreenshot(QStringLiteral("packages-install-page"));
    // Its install link goes through the window's link handling to the package manager, with
    // the package chosen; Next goes on to the summary and then installs it from the server.
    QVERIFY(display.sendKeys(window, firstLink + QStringList{QStringLiteral("Return")}));
    const QString installer = display.waitForWindow(QStringLiteral("Package Manager"));
    QVERIFY2(!installer.isEmpty(), qPrintable(run.output()));
    const QString installed
            = programDataFolder(home.path()) + QStringLiteral("/packages/gadget/bin/gadget");
    QDeadlineTimer deadline(eventDeadlineMs);
    while (!QFileInfo::exists(installed) && !deadline.hasExpired()) {
        QVERIFY(clickInWindow(display, installer, 657, 577, 1));
        QTest::qWait(1000);
    }
    keepWindowShot(display, installer, QStringLiteral("packages-manager-end"));
    QVERIFY2(QFileInfo::exists(installed), qPrintable(run.output()));
    QCOMPARE(readBytes(installed), QByteArray(3000, 'g'));
    QVERIFY(accessLogHas(server, QStringLiteral("GET /packages/gadget.qvPackage ")));
    // Finish closes the wizard.
    QVERIFY(clickInWindow(display, installer, 657, 577, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!run.visibleWindows().contains(installer), eventDeadlineMs);
    // The browser shows the package's own page now, in place of the offer (the picture is
    // kept).
    run.keepScreenshot(QStringLiteral("packages-installed-page"));

    // The manual is in the help contents under the package; a click on it shows it.
    QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+F1")}));
    QVERIFY(display.waitForSteadyPicture(window));
    run.keepScreenshot(QStringLiteral("packages-help-contents"));
    // The package's entry (under "Libraries", below the environment's own guide of thirteen
    // chapters) opens with its arrow; its manual is the second row below it, under the group
    // the package description gives.
    before = display.picture(window);
    QVERIFY(clickInWindow(display, window, 1050, 433, 1));
    QVERIFY(display.waitForSteadyPicture(window, before));
    before = display.picture(window);
    QVERIFY(clickInWindow(display, window, 1142, 474, 1));
    QVERIFY(display.waitForSteadyPicture(window, before));
    run.keepScreenshot(QStringLiteral("packages-help-page"));

    QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
    QVERIFY2(run.waitForEnd(), qPrintable(run.output()));
    QCOMPARE(run.process().exitCode(), 0);
    QCOMPARE(storedTitles(home.path(), QStringLiteral("Feed History"), 1),
             QStringList({QStringLiteral("Probe firmware 2.1"),
                          QStringLiteral("Workshop on tracing")}));
    QCOMPARE(storedTitles(home.path(), QStringLiteral("Environment/History/Help"), 0),
             QStringList{QStringLiteral("Gadget Manual")});
}

QTEST_MAIN(tst_AmbrelPackages)
#include "tst_ambrelpackages.moc"
