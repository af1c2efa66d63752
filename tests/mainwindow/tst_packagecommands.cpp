// The main window's package and feed commands on the assembled environment, offscreen, with
// no package installed: the boxes that stand in for an empty package manager, installing
// packages that are all known or unknown asks nothing, and the news feeds of the pinned
// favourites are fetched through the download service, a damaged or huge feed changing
// nothing.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../packages/fakedownloadservice.h"
#include "../support/boxanswerer.h"
#include "../support/testfiles.h"
#include "mainwindow/ambrelwindow.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "packages/news/newsfeedreader.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"

#include <QTemporaryDir>

class tst_PackageCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyPackageManagerBoxes();
    void nothingMissingAsksNothing();
    void feedsOfPinnedFavourites();
    void aRemovedPackageTakesItsRecords();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_PackageCommands::initTestCase()
{
    QVERIFY(m_folder.isValid());
    qputenv("DREVON_ROOT_USER_DIR", m_folder.path().toUtf8() + "/user");
    forgetRootUserDirectory();
}

void tst_PackageCommands::init()
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_folder.path() + QStringLiteral("/settings");
    options.savingEnabled = false;
    EnvironmentStartup::start(options);
    m_window = showMainWindow();
    QVERIFY(m_window);
}

void tst_PackageCommands::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_PackageCommands::emptyPackageManagerBoxes()
{
    BoxAnswerer answers({QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK")});
    m_window->updatePackages();
    m_window->removePackages();
    m_window->reinstallPackages();
    // The box puts the product's name before the caption.
    QCOMPARE(answers.captions.size(), 3);
    QVERIFY(answers.captions.at(0).endsWith(QLatin1String(" - Package Manager")));
    QVERIFY(!answers.captions.at(1).contains(QLatin1String("Package Manager")));
    QVERIFY(answers.captions.at(2).endsWith(QLatin1String(" - Package Manager")));
    QCOMPARE(answers.headings,
             QStringList({QStringLiteral("No package updates available"),
                          QStringLiteral("No packages installed"),
                          QStringLiteral("No packages installed")}));
    QCOMPARE(answers.messages.value(0),
             QStringLiteral("There are no package updates available at this time."));
    QCOMPARE(answers.messages.value(1),
             QStringLiteral("You do not have an packages installed that can be removed."));
    QCOMPARE(answers.messages.value(2), QStringLiteral("No packages were installed."));
}

void tst_PackageCommands::nothingMissingAsksNothing()
{
    BoxAnswerer answers;
    QVERIFY(m_window->installMissingPackages({QStringLiteral("unknown-package"), QString()}));
    QVERIFY(m_window->installMissingPackages({}));
    QVERIFY(answers.headings.isEmpty());
}

void tst_PackageCommands::feedsOfPinnedFavourites()
{
    QVERIFY(favoritesHistory && feedHistory);
    FakeDownloadService downloads;
    const struct
    {
        const char *location;
        bool pinned;
    } favourites[] = {{"http://news.example/a.rss", true},
                      {"http://news.example/b.atom", true},
                      {"http://news.example/c.xml", true},
                      {"http://news.example/d.RSS", true},
                      {"http://news.example/e.rss", false},
                      {"http://news.example/page.htm", true}};
    for (const auto &favourite : favourites) {
        Bookmark bookmark;
        bookmark.location = QLatin1String(favourite.location);
        bookmark.title = bookmark.location;
        favoritesHistory->addVisit(bookmark);
        favoritesHistory->setPinned(bookmark, favourite.pinned);
    }
    m_window->updateFeeds();
    QStringList fetched;
    for (const FakeDownloadService::Request &request : downloads.requests)
        fetched << request.url.toString();
    fetched.sort();
    QCOMPARE(fetched,
             QStringList({"http://news.example/a.rss",
                          "http://news.example/b.atom",
                          "http://news.example/c.xml"}));

    // Damaged, huge and good feeds arrive; only the good one is read.
    const QString folder = m_folder.path();
    QVERIFY(writeBytes(folder + "/bad.xml", "<rss><channel><item><title>x</title>"));
    const QByteArray huge = "<rss><channel><item><title>Huge</title><description>"
                            + QByteArray(20 << 20, 'x') + "</description></item></channel></rss>";
    QVERIFY(writeBytes(folder + "/huge.xml", huge));
    QVERIFY(writeBytes(folder + "/good.xml",
                       "<rss version=\"2.0\"><channel><title>News</title><item><title>Fresh"
                       "</title><link>http://news.example/fresh</link></item></channel></rss>"));
    const int before = feedHistory->entries().size();
    QVERIFY(downloads.finish(downloads.requests.at(0), folder + "/bad.xml"));
    QCOMPARE(feedHistory->entries().size(), before);
    QVERIFY(downloads.finish(downloads.requests.at(1), folder + "/huge.xml"));
    QCOMPARE(feedHistory->entries().size(), before);
    QVERIFY(downloads.finish(downloads.requests.at(2), folder + "/good.xml"));
    bool fresh = false;
    for (const Bookmark &item : feedHistory->entries())
        fresh = fresh || item.title == QLatin1String("Fresh");
    QVERIFY(fresh);
}

void tst_PackageCommands::aRemovedPackageTakesItsRecords()
{
    QVERIFY(packageSystem && favoritesHistory && fileHistory);
    for (const char *packages : {"xyz;abc", "abcd", ";abc;"}) {
        for (HistoryManager *store : {favoritesHistory, fileHistory}) {
            Bookmark bookmark;
            bookmark.location = QStringLiteral("/w/") + QLatin1String(packages);
            bookmark.packages = QLatin1String(packages);
            store->addVisit(bookmark);
        }
    }
    PackageSystemPackageInfo removed;
    removed.name = QStringLiteral("abc");
    emit packageSystem->packageRemoved(&removed);
    for (HistoryManager *store : {favoritesHistory, fileHistory}) {
        QStringList left;
        for (const Bookmark &entry : store->entries())
            left << entry.packages;
        QCOMPARE(left, QStringList{QStringLiteral("abcd")});
    }
}

QTEST_MAIN(tst_PackageCommands)
#include "tst_packagecommands.moc"
