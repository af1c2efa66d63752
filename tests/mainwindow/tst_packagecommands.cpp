// The main window's package and feed commands on the assembled environment, offscreen, with
// no package installed: the boxes that stand in for an empty package manager, installing
// packages that are all known or unknown asks nothing, and the news feeds of the pinned
// favourites are fetched through the download service, a damaged or huge feed changing
// nothing.
#include "explorer/explorermainwindow.h"
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../packages/fakedownloadservice.h"
#include "../packages/packagefixtures.h"
#include "../support/boxanswerer.h"
#include "../support/testfiles.h"
#include "compat/q3action.h"
#include "editors/codeedit.h"
#include "foundation/productinfo.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/packagepagerefresh.h"
#include "output/bookmark.h"
#include "output/historylistview.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "packages/news/newsfeedreader.h"
#include "packages/packagemanagerdialog.h"
#include "packages/packagesmainwindow.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "packages/packageupdateicon.h"
#include "packages/releaseupdateicon.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/guibuilder.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "webviews/ambrelwebview.h"
#include "webviews/helpview.h"
#include "webviews/webviews.h"
#include "widgets/ambrelpopupmenu.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QWebFrame>

#include <QTemporaryDir>

// Runs the main window's package, feed, search and update commands one after another, each on an
// environment that init() starts and cleanup() stops again. The tests share only the temporary
// folder, so a file left there by one test is still present for the next, while histories and
// options start afresh. Most tests write small package lists or files, call a command, and compare
// the boxes that BoxAnswerer recorded. Downloads go to FakeDownloadService, which hands back files
// the test has written.
class tst_PackageCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyPackageManagerBoxes();
    void packagesInstalledBeforeTheStartAreKnown();
    void nothingMissingAsksNothing();
    void feedsOfPinnedFavourites();
    void aRemovedPackageTakesItsRecords();
    void removingAllUserDataAsksFirst_data();
    void removingAllUserDataAsksFirst();
    void fileFromAnotherInstance_data();
    void fileFromAnotherInstance();
    void searchFieldSearchesEveryWindow();
    void browserMenusAndPortOperations();
    void solutionAsksForItsMissingPackagesOnce();
    void packagePageAfterAChange_data();
    void packagePageAfterAChange();
    void shownPackagePageFollowsTheInstallation();
    void updateIndicatorsInTheStatusBar();

private:
    // One folder for the whole run, holding settings, user data and fixtures. It is declared
    // before m_window and so destroyed after it, which keeps the files in place as long as a
    // window could use them.
    QTemporaryDir m_folder;
    // Set by init() and emptied by cleanup(), so it is null between tests and while
    // packagesInstalledBeforeTheStartAreKnown() prepares its files.
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_PackageCommands::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // This has to happen before init() starts the first environment.
    // removingAllUserDataAsksFirst() really deletes the user data directory, which must therefore
    // lie inside the temporary folder.
    qputenv("DREVON_ROOT_USER_DIR", m_folder.path().toUtf8() + "/user");
    forgetRootUserDirectory();
}

// Qt Test calls this before each test function, and once more for each data row. A failed check
// here makes it skip the test function, so the tests can use m_window without checking it.
void tst_PackageCommands::init()
{
    EnvironmentStartup::Options options;
    options.settingsDirectory = m_folder.path() + QStringLiteral("/settings");
    // Every start uses the same settings folder, so nothing may be written to it.
    // aRemovedPackageTakesItsRecords() compares whole histories and would otherwise find
    // favourites added by feedsOfPinnedFavourites().
    options.savingEnabled = false;
    options.webViews = [] {
        return std::make_unique<LocalWebViews>();
    };
    EnvironmentStartup::start(options);
    m_window = showMainWindow();
    QVERIFY(m_window);
}

void tst_PackageCommands::cleanup()
{
    // The window goes first and the environment second, the reverse of init(), because the window
    // works on objects the environment provides. Resetting an already empty pointer does nothing.
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_PackageCommands::emptyPackageManagerBoxes()
{
    // One answer for each of the three commands below. The answerer has to exist before the first
    // command, since the results are compared as soon as the calls return.
    BoxAnswerer answers({QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK")});
    m_window->updatePackages();
    m_window->removePackages();
    m_window->reinstallPackages();
    // The box puts the product's name before the caption.
    QCOMPARE(answers.captions.size(), 3);
    QVERIFY(answers.captions.at(0).endsWith(QLatin1String(" - Package Manager")));
    // Removing has a caption of its own, unlike updating and reinstalling, although its heading
    // below is the same as that of reinstalling.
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

// A package installed in an earlier run is known to the commands without a visit to the
// package manager's refresh button first.
void tst_PackageCommands::packagesInstalledBeforeTheStartAreKnown()
{
    // init() has already started an environment that found no package. Stopping it, writing the
    // description and starting again puts the file on disk before the start, as an earlier run
    // would have left it.
    cleanup();
    // Where the package service keeps the descriptions of the installed packages.
    const QString packages = userDataDirectory() + QStringLiteral("/packages/packages");
    QVERIFY(QDir().mkpath(packages));
    QVERIFY(writeBytes(packages + QStringLiteral("/gadget_package.xml"),
                       fixtureDescription(QStringLiteral("name=\"gadget\" title=\"Gadget\" "
                                                         "version=\"1.00\""))));
    init();
    QVERIFY(packageSystem);
    // Remove Packages lists it, in place of saying that nothing is installed.
    bool listed = false;
    // removePackages() does not return while its dialog is open, so the dialog is inspected from
    // inside its own event loop: the timer is set first and fires once that loop runs. The cast
    // gives null for another kind of modal widget, and then listed stays false. Rejecting the
    // dialog lets the command return, so the captured reference is still valid when the timer
    // fires.
    QTimer::singleShot(0, [&listed] {
        auto *dialog = qobject_cast<PackageManagerDialog *>(QApplication::activeModalWidget());
        if (dialog) {
            listed = dialog->packagesVisible();
            dialog->reject();
        }
    });
    // No answers are given because no box is expected; the package manager dialog is handled by
    // the timer above.
    BoxAnswerer boxes;
    m_window->removePackages();
    QVERIFY(boxes.headings.isEmpty());
    QVERIFY(listed);
    // The folder outlives this test. With the description left behind, later starts would find
    // gadget installed, and solutionAsksForItsMissingPackagesOnce() counts on nothing being
    // installed on disk.
    QVERIFY(QFile::remove(packages + QStringLiteral("/gadget_package.xml")));
}

void tst_PackageCommands::nothingMissingAsksNothing()
{
    BoxAnswerer answers;
    // A name the package list does not hold and an empty name are both passed over, and the call
    // still reports true, just as it does for an empty list.
    QVERIFY(m_window->installMissingPackages({QStringLiteral("unknown-package"), QString()}));
    QVERIFY(m_window->installMissingPackages({}));
    QVERIFY(answers.headings.isEmpty());
}

void tst_PackageCommands::feedsOfPinnedFavourites()
{
    QVERIFY(favoritesHistory && feedHistory);
    FakeDownloadService downloads;
    // Of the six, three are to be fetched: those that are pinned and end in .rss, .atom or .xml.
    // The ending is compared with regard to case, so d.RSS is left out; e.rss fails for not being
    // pinned, and page.htm for its ending.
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
    // Sorting makes the comparison independent of the order of the requests. It changes only this
    // copy; downloads.requests keeps its own order, which does not matter below because any of the
    // three requests may receive any of the files.
    fetched.sort();
    QCOMPARE(fetched,
             QStringList({"http://news.example/a.rss",
                          "http://news.example/b.atom",
                          "http://news.example/c.xml"}));

    // Damaged, huge and good feeds arrive; only the good one is read.
    const QString folder = m_folder.path();
    // The title is complete but the item, channel and rss elements are never closed. A reader that
    // stored items while still parsing would add "x" to the history, so this shows that nothing is
    // stored from a feed that fails later on.
    QVERIFY(writeBytes(folder + "/bad.xml", "<rss><channel><item><title>x</title>"));
    // The description alone is 20 << 20 = 20,971,520 bytes. The document is otherwise well formed,
    // so its size is the only reason for it to be refused.
    const QByteArray huge = "<rss><channel><item><title>Huge</title><description>"
                            + QByteArray(20 << 20, 'x') + "</description></item></channel></rss>";
    QVERIFY(writeBytes(folder + "/huge.xml", huge));
    QVERIFY(writeBytes(folder + "/good.xml",
                       "<rss version=\"2.0\"><channel><title>News</title><item><title>Fresh"
                       "</title><link>http://news.example/fresh</link></item></channel></rss>"));
    const int before = feedHistory->entries().size();
    // Delivering the file succeeds even though its content is refused; only the unchanged number
    // of entries shows the refusal.
    QVERIFY(downloads.finish(downloads.requests.at(0), folder + "/bad.xml"));
    QCOMPARE(feedHistory->entries().size(), before);
    QVERIFY(downloads.finish(downloads.requests.at(1), folder + "/huge.xml"));
    QCOMPARE(feedHistory->entries().size(), before);
    QVERIFY(downloads.finish(downloads.requests.at(2), folder + "/good.xml"));
    // The item is looked up by its title, not by its position or the number of entries, so the
    // test does not depend on how the history orders what it holds.
    bool fresh = false;
    for (const Bookmark &item : feedHistory->entries())
        fresh = fresh || item.title == QLatin1String("Fresh");
    QVERIFY(fresh);
}

void tst_PackageCommands::aRemovedPackageTakesItsRecords()
{
    QVERIFY(packageSystem && favoritesHistory && fileHistory);
    // The lists are separated by semicolons and the package to be removed is abc. It stands last
    // in "xyz;abc" and between empty parts in ";abc;", and both entries must go. "abcd" merely
    // begins with the same letters and must stay, which a plain substring search would get wrong.
    for (const char *packages : {"xyz;abc", "abcd", ";abc;"}) {
        for (HistoryManager *store : {favoritesHistory, fileHistory}) {
            Bookmark bookmark;
            // The location differs for each list, so each store receives three separate entries
            // and not one entry visited three times.
            bookmark.location = QStringLiteral("/w/") + QLatin1String(packages);
            bookmark.packages = QLatin1String(packages);
            store->addVisit(bookmark);
        }
    }
    // The package exists only on the stack and was never installed. Emitting the package system's
    // signals by hand stands in for a real installation and removal; the results are checked
    // straight after each emit, so the receivers must do their work within it.
    PackageSystemPackageInfo removed;
    removed.name = QStringLiteral("abc");
    removed.title = QStringLiteral("ABC Kit");
    // A file the package installs is recorded pinned, under the package's name and title.
    QVERIFY(packageFilesHistory);
    emit packageSystem->documentedFileInstalled(
            &removed, QStringLiteral("/w/abc/manual.htm"), QStringLiteral("Manual"), QString());
    QCOMPARE(packageFilesHistory->entries().size(), 1);
    Bookmark installed = packageFilesHistory->entries().first();
    QVERIFY(packageFilesHistory->isPinned(installed));
    // The record holds the name, a semicolon and the title. Removal can therefore find it by the
    // name part, just as it does with the lists above.
    QCOMPARE(installed.packages, QStringLiteral("abc;ABC Kit"));
    emit packageSystem->packageRemoved(&removed);
    QVERIFY(packageFilesHistory->entries().isEmpty());
    for (HistoryManager *store : {favoritesHistory, fileHistory}) {
        QStringList left;
        for (const Bookmark &entry : store->entries())
            left << entry.packages;
        QCOMPARE(left, QStringList{QStringLiteral("abcd")});
    }
}

void tst_PackageCommands::removingAllUserDataAsksFirst_data()
{
    QTest::addColumn<bool>("confirm");
    // This row runs first and leaves its files behind for the next one, which creates the same
    // folder and file again without harm. Only the link has to be cleared away in between.
    QTest::newRow("no keeps everything") << false;
    QTest::newRow("yes removes the data") << true;
}

void tst_PackageCommands::removingAllUserDataAsksFirst()
{
    QFETCH(bool, confirm);
    const QString data = userDataDirectory();
    // Confirming deletes this directory for real, so the test ends here unless it lies inside the
    // temporary folder.
    QVERIFY(data.startsWith(m_folder.path()));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/packages/x")));
    QVERIFY(writeBytes(data + QStringLiteral("/packages/x/file.txt"), "kept?"));
    // A link inside the data leads outside it: the link goes, what it names stays.
    const QString outside = m_folder.path() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(writeBytes(outside + QStringLiteral("/mine.txt"), "mine"));
    QVERIFY(QFile::link(outside, data + QStringLiteral("/link")));
    // The second answer is for the box about shutting down, which appears only after a yes. After
    // a no it remains unused.
    BoxAnswerer answers({AmbrelDialog::buttonText(confirm ? AmbrelDialog::Yes : AmbrelDialog::No),
                         AmbrelDialog::buttonText(AmbrelDialog::Ok)});
    // The slot is called by name, so a renamed slot shows up as a failed check when the test runs
    // and not when it is compiled. Window and test share a thread, so the call is finished, boxes
    // included, when it returns.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "removeAllUserDataClicked"));
    QCOMPARE(answers.headings.value(0), QStringLiteral("Removing All User Data"));
    QVERIFY(answers.messages.value(0).contains(QStringLiteral("shared by all %1.x releases of %2")
                                                       .arg(productMajorVersion())
                                                       .arg(QString::fromUtf8(productTitle()))));
    QCOMPARE(QFileInfo::exists(data + QStringLiteral("/packages/x/file.txt")), !confirm);
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/mine.txt")));
    if (confirm) {
        QCOMPARE(answers.headings.value(1),
                 QStringLiteral("Shutting down ") + QString::fromUtf8(productTitle()));
        // The directory itself has to go, not just what it contains.
        QVERIFY(!QFileInfo::exists(data));
        // The window asked the application to quit; with no event loop running here the
        // request would end every later dialog at once, so one loop takes it up.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    } else {
        QCOMPARE(answers.headings.size(), 1);
        // QFile::link() fails when the name is already taken, so without this the next row could
        // not create its link.
        QFile::remove(data + QStringLiteral("/link"));
    }
}

// An empty heading means that no box may appear, since the list of headings then has no first
// element and value(0) gives an empty string. The archive row is the one that expects a question,
// and answering no must leave no editor open on the file.
void tst_PackageCommands::fileFromAnotherInstance_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a source file opens") << "main.c" << QString() << QString() << true;
    // The user named it: a file of no registered type opens as text, as on the command line.
    QTest::newRow("an unknown type opens as text") << "notes.zzq" << QString() << QString() << true;
    QTest::newRow("no extension opens as text") << "Makefile" << QString() << QString() << true;
    QTest::newRow("a missing file opens nothing")
            << "missing/gone.c" << QString() << QString() << false;
    QTest::newRow("a package archive asks first, upper case too")
            << "tool.HZQ" << AmbrelDialog::buttonText(AmbrelDialog::No) << "Install package"
            << false;
}

void tst_PackageCommands::fileFromAnotherInstance()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(QString, heading);
    QFETCH(bool, opened);
    const QString file = m_folder.path() + QLatin1Char('/') + name;
    // The "missing" folder is never created, so a name below it cannot exist on disk. The other
    // files all get the same C text, which shows that the name and not the content decides how a
    // file is opened.
    if (!name.startsWith(QLatin1String("missing/")))
        QVERIFY(writeBytes(file, "int main(void) { return 0; }\n"));
    BoxAnswerer answers({answer});
    m_window->handleMessage(file);
    QCOMPARE(answers.headings.value(0), heading);
    CodeEdit *editor = m_window->currentCodeEdit(0);
    // The current editor may be null, and then the expression is false without being dereferenced.
    // Only the end of the path is compared, as the folder in front of it is temporary.
    QCOMPARE(editor && editor->fileName().filePath().endsWith(name), opened);
}

void tst_PackageCommands::searchFieldSearchesEveryWindow()
{
    auto *field = m_window->findChild<QLineEdit *>(QStringLiteral("searchBox"));
    QVERIFY(field);
    // A blank search only empties the field.
    const int windows = m_window->findChildren<HistoryListView *>().size();
    field->setText(QStringLiteral("   "));
    m_window->searchAmbrel();
    QCOMPARE(field->text(), QString());
    QCOMPARE(m_window->findChildren<HistoryListView *>().size(), windows);

    // An open editor whose file matches is listed in a new "Search" window.
    const QString file = m_folder.path() + QStringLiteral("/spotlight_widget.c");
    QVERIFY(writeBytes(file, "int x;\n"));
    m_window->handleMessage(file);
    QVERIFY(m_window->currentCodeEdit(0));
    // Blanks on both sides and capitals still have to match spotlight_widget.c, so the text is
    // trimmed and compared without regard to case. The Return key starts this search, which also
    // checks that the field is connected to searchAmbrel(), called directly above.
    field->setText(QStringLiteral("  WIDGET "));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), QString());
    HistoryListView *found = nullptr;
    for (HistoryListView *list : m_window->findChildren<HistoryListView *>()) {
        if (list->windowTitle() == QLatin1String("Search"))
            found = list;
    }
    QVERIFY(found);
    // The whole list is compared, so the open file has to be the one and only result.
    QStringList locations;
    for (const Bookmark &entry : found->manager->entries())
        locations << entry.location;
    QCOMPARE(locations, QStringList{file});
}

void tst_PackageCommands::browserMenusAndPortOperations()
{
    // The contents-page action and the browser's context menu are in the GUI description.
    QVERIFY(actionTable().action(264));
    QVERIFY(guiBuilder);
    AmbrelPopupMenu menu;
    QCOMPARE(guiBuilder->populate(&menu, QStringLiteral("BrowserContextMenu")), 1);
    // A lower limit, so that entries can be added to the menu without changing the test.
    QVERIFY(menu.actions().size() >= 6);
    // A product link by its key, and the support report.
    QCOMPARE(m_window->redirectURL(QStringLiteral("packages")),
             QString::fromUtf8(productWebLink("packages")));
    QString report;
    QVERIFY(Service<PackagesMainWindow>::get().writeSupportReport(&report));
    QVERIFY(report.contains(QString::fromUtf8(productFullName())));
    QVERIFY(report.contains(QStringLiteral("Installed packages:")));
    // The dependency check asks nothing without a solution, and runs once until invalidated.
    BoxAnswerer answers;
    // The check is reached once through the service and once on the window itself. Without the
    // invalidation in between, the second call would return at once and show nothing.
    Service<ExplorerMainWindow>::get().checkPackageDependencies();
    m_window->invalidatePackageDependencies();
    m_window->checkPackageDependencies();
    QVERIFY(answers.headings.isEmpty());
}

// Follows the number of boxes through one solution: 1 after loading, still 1 after a repeated
// check, 2 after invalidating, 3 at the first build after the installed packages changed, still 3
// at the second build, and 4 after loading again.
void tst_PackageCommands::solutionAsksForItsMissingPackagesOnce()
{
    QVERIFY(packageSystem);
    const QString folder = m_folder.path() + QStringLiteral("/needs");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/app")));
    QVERIFY(writeBytes(folder + QStringLiteral("/offered.xml"),
                       "<packages><package name=\"gadget\" title=\"Gadget Kit\" "
                       "version=\"1.00\"/><package name=\"tool\" title=\"Tool Kit\" "
                       "version=\"1.00\"/></packages>"));
    QVERIFY(writeBytes(folder + QStringLiteral("/installed.xml"),
                       "<packages><package name=\"tool\" title=\"Tool Kit\" "
                       "version=\"1.00\"/></packages>"));
    // The window has read what is installed on disk (nothing) before these lists come in.
    m_window->readInstalledPackages();
    // The second argument tells the two lists apart: false loads packages on offer, true loads
    // installed ones. Together they leave gadget as the one package that is offered but not
    // installed.
    QVERIFY(packageSystem->loadPackageList(folder + QStringLiteral("/offered.xml"), false));
    QVERIFY(packageSystem->loadPackageList(folder + QStringLiteral("/installed.xml"), true));
    const QString solution = folder + QStringLiteral("/needs.qvProject");
    // The dependencies name gadget twice, but the box must list it once, and by its title "Gadget
    // Kit" instead of its name.
    QVERIFY(writeBytes(solution,
                       "<!DOCTYPE Pelvane_Project_File>\n<solution Name=\"Needs\" "
                       "version=\"2\"><configuration Name=\"Debug\"/><project Name=\"App\">"
                       "<configuration Name=\"Common\" project_directory=\"app\" "
                       "project_type=\"Executable\" "
                       "package_dependencies=\"tool;gadget;not-listed;gadget\"/>"
                       "</project></solution>\n"));
    // The installed package and the name the list does not hold are passed over.
    const QString no = AmbrelDialog::buttonText(AmbrelDialog::No);
    // One no for each of the four boxes expected. Refusing leaves gadget missing, so every later
    // check that really runs has the same reason to ask.
    BoxAnswerer answers({no, no, no, no});
    // The load itself asks.
    QVERIFY(m_window->openSolution(solution));
    QCOMPARE(answers.headings, QStringList{QStringLiteral("Missing Packages")});
    QCOMPARE(answers.messages.value(0),
             QStringLiteral("This solution requires the following packages to be installed for "
                            "it to work correctly:\n\n  - Gadget Kit\n\nDo you want to install "
                            "the packages now?"));
    // Asked once until the check is invalidated.
    m_window->checkPackageDependencies();
    QCOMPARE(answers.headings.size(), 1);
    m_window->invalidatePackageDependencies();
    m_window->checkPackageDependencies();
    QCOMPARE(answers.headings.size(), 2);
    // Once the installed packages change, a build asks first, once.
    emit m_window->installedPackagesChanged();
    m_window->build(7);
    QCOMPARE(answers.headings.size(), 3);
    // The first build has to be over before the next begins, or the second call would meet a
    // running build. The macro keeps processing events while it waits.
    QTRY_VERIFY(!m_window->isBuilding());
    m_window->build(7);
    QCOMPARE(answers.headings.size(), 3);
    QTRY_VERIFY(!m_window->isBuilding());
    // Loading the solution again checks it again.
    QVERIFY(m_window->openSolution(solution));
    QCOMPARE(answers.headings.size(), 4);
}

// Gives the address shown and the address to show after a change. Only the preinstall page of an
// installed package turns into its docs page; other package pages keep their address and are
// simply made again. An empty result means that the page shown has nothing to do with packages and
// is left alone.
void tst_PackageCommands::packagePageAfterAChange_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("next");
    QTest::newRow("offer of an installed package") << "dynamic://packages/preinstall/gadget"
                                                   << "dynamic://packages/docs/gadget";
    QTest::newRow("offer of one not installed") << "dynamic://packages/preinstall/widget"
                                                << "dynamic://packages/preinstall/widget";
    QTest::newRow("offer of an unknown package") << "dynamic://packages/preinstall/none"
                                                 << "dynamic://packages/preinstall/none";
    // The address decodes to the installed name "odd n/a#": %20 is a blank, %2F a slash and %23 a
    // hash. The path has to be split before decoding, or the slash would cut the name in two, and
    // the name has to be encoded again in the result.
    QTest::newRow("installed name with odd characters")
            << "dynamic://packages/preinstall/odd%20n%2Fa%23"
            << "dynamic://packages/docs/odd%20n%2Fa%23";
    // Empty path parts are ignored, the one after the final slash included, and the result comes
    // back in its plain form with single slashes.
    QTest::newRow("doubled slashes") << "dynamic://packages//preinstall//gadget/"
                                     << "dynamic://packages/docs/gadget";
    QTest::newRow("status page") << "dynamic://packages/status/gadget"
                                 << "dynamic://packages/status/gadget";
    QTest::newRow("installed packages") << "dynamic://packages"
                                        << "dynamic://packages";
    // The path is that of an offer, but the part after the scheme is not "packages", so the page
    // does not count as a package page.
    QTest::newRow("another generated page") << "dynamic://nothing/preinstall/gadget"
                                            << "";
    QTest::newRow("help page") << "/h/html/preinstall/gadget.htm"
                               << "";
    QTest::newRow("nothing shown") << ""
                                   << "";
}

void tst_PackageCommands::packagePageAfterAChange()
{
    QFETCH(QString, shown);
    QFETCH(QString, next);
    QVERIFY(packageSystem);
    const QString folder = m_folder.path() + QStringLiteral("/pages");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(folder + QStringLiteral("/offered.xml"),
                       "<packages><package name=\"widget\" title=\"Widget\" "
                       "version=\"1.00\"/></packages>"));
    QVERIFY(writeBytes(folder + QStringLiteral("/installed.xml"),
                       "<packages><package name=\"gadget\" title=\"Gadget\" version=\"1.00\"/>"
                       "<package name=\"odd n/a#\" title=\"Odd\" version=\"1.00\"/>"
                       "</packages>"));
    // widget is only on offer, while gadget and the oddly named package are installed. The name
    // "none" used in one row is in neither list.
    QVERIFY(packageSystem->loadPackageList(folder + QStringLiteral("/offered.xml"), false));
    QVERIFY(packageSystem->loadPackageList(folder + QStringLiteral("/installed.xml"), true));
    // The function works from the address and the package list alone, so no browser takes part
    // here; shownPackagePageFollowsTheInstallation() covers the same rule with one.
    QCOMPARE(packagePageAfterChange(shown, packageSystem->packageList()), next);
}

// The package page the web browser shows is made again when a package comes or goes: the
// page that offered the installation gives way to the package's own page, in its place.
void tst_PackageCommands::shownPackagePageFollowsTheInstallation()
{
    auto *view = qobject_cast<HelpView *>(m_window->browserPage());
    QVERIFY(packageSystem && view);
    const QString folder = m_folder.path() + QStringLiteral("/follow");
    QVERIFY(QDir().mkpath(folder));
    // The same entry goes into the list on offer and into the archive's own description. Its
    // variable has to be resolved for the docs page to link to the manual that the archive brings
    // along.
    const QString manualEntry = QStringLiteral(
            "<file file_name=\"$(PackagesDir)/gadget/doc/manual.htm\" title=\"Gadget Manual\"/>");
    QVERIFY(writeBytes(folder + QStringLiteral("/available.xml"),
                       QStringLiteral("<packages><package name=\"gadget\" title=\"Gadget\" "
                                      "version=\"1.00\">%1</package></packages>")
                               .arg(manualEntry)
                               .toUtf8()));
    QVERIFY(packageSystem->loadPackageList(folder + QStringLiteral("/available.xml"), false));
    const QString archive = folder + QStringLiteral("/gadget.qvPackage");
    // The archive holds the package description and the manual, the latter at the path that the
    // description's file entry names below the packages folder.
    writeFixtureArchive(archive,
                        folder + QStringLiteral("/scratch"),
                        {{QStringLiteral("gadget_package.xml"),
                          fixtureDescription(QStringLiteral("name=\"gadget\" title=\"Gadget\" "
                                                            "version=\"1.00\""),
                                             manualEntry)},
                         {QStringLiteral("gadget/doc/manual.htm"),
                          QByteArray("<html><body>Manual</body></html>")}});
    QWebFrame *frame = view->webView()->page()->mainFrame();
    const QString all = QStringLiteral("dynamic://packages/all");
    const QString offer = QStringLiteral("dynamic://packages/preinstall/gadget");
    const QString docs = QStringLiteral("dynamic://packages/docs/gadget");
    // The list is visited before the offer so that there is one page to go back to. It is the only
    // entry expected in the back history after the installation.
    m_window->focusURL(all);
    m_window->focusURL(offer);
    QVERIFY(frame->toHtml().contains(QStringLiteral("aw://install-package/gadget")));

    QString name = QStringLiteral("gadget");
    QVERIFY(packageSystem->installPackageFile(archive, name, false));
    // The browser changes page some time after the installation call has returned, so the address
    // is awaited up to a deadline.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->currentBrowserAddress(), docs, eventDeadlineMs);
    QVERIFY(!frame->toHtml().contains(QStringLiteral("aw://install-package")));
    QVERIFY(frame->toHtml().contains(QStringLiteral("/gadget/doc/manual.htm")));
    // The docs page took the place of the offer. Had it been opened as a new page, the offer would
    // now stand in the back history, and going back would lead to an installation that is already
    // done.
    QCOMPARE(m_window->browserBackHistory(), QStringList{all});
    QVERIFY(m_window->browserForwardHistory().isEmpty());

    // The list of all packages follows the removal where it stands.
    m_window->focusURL(all);
    // Checked before the removal, so that finding the words afterwards proves that the page was
    // made again and did not contain them all along.
    QVERIFY(!frame->toPlainText().contains(QStringLiteral("Not Installed")));
    QVERIFY(packageSystem->removePackage(name).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(frame->toPlainText().contains(QStringLiteral("Not Installed")),
                             eventDeadlineMs);
    QCOMPARE(m_window->currentBrowserAddress(), all);
    // The newest entry comes first: the docs page was left last, for the list, and the first visit
    // to the list lies behind it. Making the list again after the removal added no entry.
    QCOMPARE(m_window->browserBackHistory(), QStringList({docs, all}));
}

// The macro supplies main() and needs only the class declaration above, which is why a test
// function can still be defined after it.
QTEST_MAIN(tst_PackageCommands)
// The status bar's package indicator shows while an installed package has a newer version on
// offer, follows the package list, and runs the package update when clicked; the release
// indicator fetches the release list only while the update check is on.
void tst_PackageCommands::updateIndicatorsInTheStatusBar()
{
    QVERIFY(packageSystem);
    auto *packages = m_window->findChild<PackageUpdateIcon *>();
    auto *release = m_window->findChild<ReleaseUpdateIcon *>();
    QVERIFY(packages && release);
    QVERIFY(m_window->statusBar()->isAncestorOf(packages));
    QVERIFY(m_window->statusBar()->isAncestorOf(release));
    QVERIFY(!packages->isVisible() && !release->isVisible());

    const QString folder = m_folder.path() + QStringLiteral("/updates");
    QVERIFY(QDir().mkpath(folder));
    // Compared with the installed list, gadget goes from 1.00 to 1.10 and counts as an update.
    // tool is offered in the version already installed, and new is not installed at all, so
    // neither may be reported. The escaped title reads "Gadget <b>" once parsed.
    QVERIFY(writeBytes(folder + QStringLiteral("/offered.xml"),
                       "<packages><package name=\"gadget\" title=\"Gadget &lt;b&gt;\" "
                       "version=\"1.10\"/><package name=\"tool\" title=\"Tool\" "
                       "version=\"1.00\"/><package name=\"new\" title=\"New\" "
                       "version=\"2.00\"/></packages>"));
    QVERIFY(writeBytes(folder + QStringLiteral("/installed.xml"),
                       "<packages><package name=\"gadget\" title=\"Gadget &lt;b&gt;\" "
                       "version=\"1.00\"/><package name=\"tool\" title=\"Tool\" "
                       "version=\"1.00\"/></packages>"));
    QVERIFY(writeBytes(folder + QStringLiteral("/updated.xml"),
                       "<packages><package name=\"gadget\" title=\"Gadget &lt;b&gt;\" "
                       "version=\"1.10\"/></packages>"));
    // What is installed on disk is read first, so that a later reading does not interfere with the
    // lists loaded next.
    m_window->readInstalledPackages();
    QVERIFY(packageSystem->loadPackageList(folder + QStringLiteral("/offered.xml"), false));
    QVERIFY(packageSystem->loadPackageList(folder + QStringLiteral("/installed.xml"), true));
    // The indicator follows this signal, not the loading itself, and may show itself a little
    // later, hence the wait.
    emit packageSystem->packageListChanged();
    QTRY_VERIFY(packages->isVisible());
    // Only the installed package with a newer offer; its title is shown as text.
    QCOMPARE(packages->updates(), QStringList{QStringLiteral("Gadget <b> 1.10")});
    // Tool tips can be rendered as rich text, where a bare <b> would be taken as markup and
    // vanish. The title therefore has to be escaped here, while updates() returns it plain.
    QVERIFY2(packages->toolTip().contains(QStringLiteral("Gadget &lt;b&gt; 1.10")),
             qPrintable(packages->toolTip()));

    // A click runs the package manager in update mode, with the update chosen.
    bool updating = false;
    // Set before the click for the same reason as in packagesInstalledBeforeTheStartAreKnown():
    // the click does not return until the dialog is closed.
    QTimer::singleShot(0, [&updating] {
        auto *dialog = qobject_cast<PackageManagerDialog *>(QApplication::activeModalWidget());
        if (dialog) {
            updating = dialog->packagesVisible();
            dialog->reject();
        }
    });
    BoxAnswerer boxes;
    QTest::mouseClick(packages, Qt::LeftButton);
    QVERIFY(boxes.headings.isEmpty());
    QVERIFY(updating);

    // Updated: nothing left to offer, and the indicator goes.
    QVERIFY(packageSystem->loadPackageList(folder + QStringLiteral("/updated.xml"), true));
    // With 1.10 installed and 1.10 on offer nothing is newer. There is no wait this time, so the
    // indicator has to be brought up to date within the signal.
    emit m_window->installedPackagesChanged();
    QVERIFY(!packages->isVisible());
    QVERIFY(packages->updates().isEmpty());

    // The release list is asked for only while the user lets the environment look.
    FakeDownloadService downloads;
    // The option is set explicitly both times, so the test does not depend on its default. The
    // same call must ask for nothing with "No" and exactly once with "Yes".
    setOption(EnvironmentOption::CheckForUpdates, QStringLiteral("No"));
    m_window->refreshReleaseUpdateAvailableIcon();
    QVERIFY(downloads.requests.isEmpty());
    setOption(EnvironmentOption::CheckForUpdates, QStringLiteral("Yes"));
    m_window->refreshReleaseUpdateAvailableIcon();
    QCOMPARE(downloads.requests.size(), 1);
    QCOMPARE(downloads.requests.at(0).url, release->releaseListAddress());
    const QString list = folder + QStringLiteral("/releases.xml");
    // The version is set so high that it counts as newer than the running product, which is what
    // makes the indicator appear.
    QVERIFY(writeBytes(list,
                       "<releases><download version=\"99.10\" "
                       "url=\"https://downloads.example/99.10\"/></releases>"));
    QVERIFY(downloads.finish(downloads.requests.at(0), list));
    QVERIFY(release->isVisible());
    // The indicator takes its address from the release entry in the downloaded list.
    QCOMPARE(release->url(), QStringLiteral("https://downloads.example/99.10"));
}

#include "tst_packagecommands.moc"
