/*
 * Exercises the places a file explorer can show: how a location is named and recognised, what it
 * lists, and how moving between locations keeps its back and forward histories. init() registers
 * one provider as the VirtualPlaces service before each test and cleanup() withdraws it again.
 * Some tests ask that provider for entries directly, while others move a VirtualStore around and
 * look at its state. Global state such as macros and history managers is swapped for the length of
 * a test and then put back.
 */
#include "explorerfixture.h"
#include "testregistry.h"

#include "editors/codeedit.h"
#include "explorer/explorerplaces.h"
#include "explorer/projectwindow.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "projects/macroexpander.h"
#include "search/virtuallocation.h"
#include "search/virtualstore.h"
#include "widgets/describefileinfo.h"
#include "widgets/imagecatalogue.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ExplorerFixture;

namespace {

// Keeps the order of the entries, so a comparison with a list checks sorting as well as content.
QStringList shownTexts(const QList<MatchData> &entries)
{
    QStringList texts;
    for (const MatchData &entry : entries)
        texts << entry.text;
    return texts;
}

// Puts a history store in place of the environment's for the life of the object.
struct HistoryInPlace
{
    // Takes the global pointer by reference, so assigning to it changes what the code under test
    // sees. The store member is already constructed when the body runs, which makes its address
    // ready to hand out.
    explicit HistoryInPlace(HistoryManager *&slot)
        : slot(slot)
        , saved(slot)
    {
        slot = &store;
    }
    // Runs before the store member is destroyed, so the global pointer never refers to a dead
    // store.
    ~HistoryInPlace() { slot = saved; }
    // A visit of the path, that many seconds after a fixed moment.
    void visit(const QString &path, int second)
    {
        Bookmark entry{path};
        // Fixed times keep the order of visits independent of the clock: a higher second is a
        // later visit.
        entry.lastVisited = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(second);
        store.updateEntry(entry);
    }
    HistoryManager *&slot;
    HistoryManager *saved;
    HistoryManager store;
};

} // namespace

class tst_VirtualPlaces : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void locationsFromKindsAndDirectories();
    void goingToTheCurrentPlaceChangesNothing();
    void backAndForwardWalkTheHistories();
    void macroPlaceListsExistingDirectoryMacros();
    void directoryListingShowsParentAndHidesHiddenEntries();
    void recentFilesAreListedByNameAndCapped();
    void recentPlacesListEachFolderOnce();
    void projectAndSolutionPlacesFollowTheActiveProject();
    void openFilesPlaceListsTheEditors();
    void describesComputerDrivesFoldersAndFiles();

private:
    // Shared by the whole run and not emptied between tests, which is why the tests use different
    // folder names inside it.
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so m_provider goes before this one. The reset in
    // cleanup() ends the registration while the provider still exists.
    std::unique_ptr<Service<VirtualPlaces>::Registration> m_places;
    ExplorerPlaces m_provider;
    QString m_savedAmbrelDir;
};

void tst_VirtualPlaces::init()
{
    m_places = std::make_unique<Service<VirtualPlaces>::Registration>(&m_provider);
    m_savedAmbrelDir = MacroExpander::instance()->systemMacro(QStringLiteral("AmbrelDir"));
}

void tst_VirtualPlaces::cleanup()
{
    // Qt Test calls cleanup() after a failed test too, so tests may change this system macro
    // without restoring it themselves.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"), m_savedAmbrelDir);
    m_places.reset();
}

void tst_VirtualPlaces::locationsFromKindsAndDirectories()
{
    const QString install = m_dir.filePath(QStringLiteral("install"));
    QVERIFY(QDir().mkpath(install));
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"), install);

    // With a kind alone, the location works out its own directory, here from the macro set just
    // above.
    const VirtualLocation ambrel(int(VirtualLocation::AmbrelFolder));
    QCOMPARE(ambrel.directory, install);
    QCOMPARE(ambrel.displayName(), QStringLiteral("Ambrel"));
    // The reverse direction: a plain path that matches the macro's folder is recognised as that
    // special place, and the trailing slash makes no difference.
    QCOMPARE(VirtualLocation::fromDirectory(install + QLatin1String("/")).kind,
             int(VirtualLocation::AmbrelFolder));

    // This folder is never created. The name shown is simply the last part of the path, so
    // work/demo gives demo.
    const VirtualLocation other = VirtualLocation::fromDirectory(m_dir.filePath("work/demo"));
    QCOMPARE(other.kind, int(VirtualLocation::Directory));
    QCOMPARE(other.displayName(), QStringLiteral("demo"));

    QCOMPARE(VirtualLocation(VirtualLocation::SolutionFiles, QString()).displayName(),
             QStringLiteral("Solution Files"));
    QCOMPARE(VirtualLocation().displayName(), QString());
    // 42 matches no known kind and must give a placeholder instead of failing.
    QCOMPARE(VirtualLocation(42, QString()).displayName(), QStringLiteral("???"));
    // Without an active project the project folders are unknown.
    QCOMPARE(VirtualLocation(int(VirtualLocation::ProjectFolder)).directory, QString());
    QCOMPARE(VirtualLocation(int(VirtualLocation::SolutionFolder)).directory, QString());
}

void tst_VirtualPlaces::goingToTheCurrentPlaceChangesNothing()
{
    VirtualStore store;
    QSignalSpy refreshes(&store, &VirtualStore::refreshVisuals);
    const QString a = m_dir.filePath(QStringLiteral("a"));
    QVERIFY(QDir().mkpath(a));
    store.enterLocation(VirtualLocation::fromDirectory(a));
    store.forward(VirtualLocation(VirtualLocation::RecentFiles, QString()));
    store.back();
    // The store has entered a, gone to the recent files and come back, which makes three
    // refreshes. The one forward entry left over is the witness for the next step, because a real
    // move would clear it.
    QCOMPARE(store.forwardHistory().size(), 1);
    QCOMPARE(refreshes.count(), 3);

    // The same folder written another way is the same place.
    store.forward(VirtualLocation::fromDirectory(a + QLatin1String("/../a")));
    QCOMPARE(refreshes.count(), 3);
    QCOMPARE(store.forwardHistory().size(), 1);
    // The back history is empty because the return to a used up its single entry.
    QVERIFY(store.backHistory().isEmpty());

    // Two folders that do not exist count as the same place.
    store.forward(VirtualLocation::fromDirectory(m_dir.filePath(QStringLiteral("gone1"))));
    // Leaving an existing folder for a missing one is still a move, so the count rises from 3 to
    // 4. The step to gone2 afterwards does not raise it again.
    QCOMPARE(refreshes.count(), 4);
    store.forward(VirtualLocation::fromDirectory(m_dir.filePath(QStringLiteral("gone2"))));
    QCOMPARE(refreshes.count(), 4);
    // A missing folder lists nothing, not even the entry for its parent.
    QVERIFY(store.entries().isEmpty());
}

void tst_VirtualPlaces::backAndForwardWalkTheHistories()
{
    VirtualStore store;
    store.enterLocation(VirtualLocation(VirtualLocation::RecentFiles, QString()));
    store.forwardToComputer();
    store.forwardToRecentProjects();
    QCOMPARE(store.current().kind, int(VirtualLocation::RecentProjects));
    // One entered location and two moves give two entries, so enterLocation() itself adds nothing
    // to the back history. The most recent place comes first.
    QCOMPARE(store.backHistory().size(), 2);
    QCOMPARE(store.backHistory().first().kind, int(VirtualLocation::Computer));

    store.back();
    store.back();
    QCOMPARE(store.current().kind, int(VirtualLocation::RecentFiles));
    QCOMPARE(store.forwardHistory().size(), 2);
    // Both steps back are used up at this point, so a third must leave the current place alone.
    store.back(); // nothing further back
    QCOMPARE(store.current().kind, int(VirtualLocation::RecentFiles));

    // Without an argument, forward() takes one step along the history. Recent projects is still
    // ahead afterwards, which gives the next move something to forget.
    store.forward();
    QCOMPARE(store.current().kind, int(VirtualLocation::Computer));
    // A new place forgets the way forward.
    store.forward(VirtualLocation(VirtualLocation::OpenFiles, QString()));
    QVERIFY(store.forwardHistory().isEmpty());
    // Recent files and Computer are now behind: the new place drops what lay ahead but keeps the
    // way back.
    QCOMPARE(store.backHistory().size(), 2);
    store.forward(); // nothing further forward
    QCOMPARE(store.current().kind, int(VirtualLocation::OpenFiles));
}

void tst_VirtualPlaces::macroPlaceListsExistingDirectoryMacros()
{
    MacroExpander *macros = MacroExpander::instance();
    const QString folder = m_dir.filePath(QStringLiteral("foo"));
    QVERIFY(QDir().mkpath(folder));
    // Taken before the first change, so the loop at the end can put the old values back.
    const MacroExpander::Table savedGlobals = macros->globalMacros();
    macros->setGlobalMacro(QStringLiteral("FooDir"), folder);
    // Points to an existing folder, so it is the name not ending in Dir that keeps it out.
    // MissingDir is the opposite case, with a fitting name but no folder behind it.
    macros->setGlobalMacro(QStringLiteral("FooPath"), folder);
    macros->setGlobalMacro(QStringLiteral("MissingDir"), m_dir.filePath(QStringLiteral("no")));
    macros->setGlobalMacro(QStringLiteral("AmbrelDir"), folder);
    // Defined a second time on purpose, now as a system macro, for the double listing checked
    // below. cleanup() restores this one; the loop at the end handles just the global table.
    macros->setSystemMacro(QStringLiteral("AmbrelDir"), folder);

    const QStringList texts
            = shownTexts(m_provider.entries(VirtualLocation(VirtualLocation::Macros, QString())));
    for (const char *name : {"FooPath", "MissingDir"})
        QVERIFY2(!texts.contains(QStringLiteral("$(%1)").arg(QLatin1String(name))), name);
    QVERIFY(texts.contains(QStringLiteral("$(FooDir)")));
    // Defined in two tables, listed twice.
    QCOMPARE(texts.count(QStringLiteral("$(AmbrelDir)")), 2);
    for (const QString &name : {QStringLiteral("FooDir"),
                                QStringLiteral("FooPath"),
                                QStringLiteral("MissingDir"),
                                QStringLiteral("AmbrelDir")}) {
        macros->setGlobalMacro(name, savedGlobals.value(name));
    }
}

void tst_VirtualPlaces::directoryListingShowsParentAndHidesHiddenEntries()
{
    const QString folder = m_dir.filePath(QStringLiteral("listing"));
    for (const char *file : {"b.c", "A.h", ".hidden", "zsub/x.c", "Asub/y.c", ".git/config"})
        QVERIFY(writeFile(folder + QLatin1Char('/') + QLatin1String(file), "x"));
    VirtualStore store;
    store.enterLocation(VirtualLocation::fromDirectory(folder));
    // Folders come before files, so zsub stands ahead of A.h. The names starting with a dot are
    // left out, while the parent entry is still shown.
    QCOMPARE(shownTexts(store.entries()), QStringList({"..", "Asub", "zsub", "A.h", "b.c"}));
    QCOMPARE(store.entries().at(1).name, folder + QLatin1String("/Asub"));
    // The rank keeps the two groups apart: -1 for the folder Asub at index 1 and 0 for the file
    // A.h at index 3.
    QCOMPARE(store.entries().at(1).rank, -1);
    QCOMPARE(store.entries().at(3).rank, 0);
}

void tst_VirtualPlaces::recentFilesAreListedByNameAndCapped()
{
    HistoryInPlace files(fileHistory);
    // The oldest visit falls out of the 9999 newest.
    for (int i = 0; i < 10000; ++i)
        files.visit(QStringLiteral("/work/f%1.c").arg(i, 5, 10, QLatin1Char('0')), i);
    const QList<MatchData> entries
            = m_provider.entries(VirtualLocation(VirtualLocation::RecentFiles, QString()));
    // Visits run from second 0 to 9999, so f00000.c is the oldest and the one dropped. Padding the
    // number to five digits makes order by name agree with order by number, which puts f00001.c
    // first and f09999.c last.
    QCOMPARE(entries.size(), 9999);
    QCOMPARE(entries.first().text, QStringLiteral("f00001.c"));
    QCOMPARE(entries.first().name, QStringLiteral("/work/f00001.c"));
    QCOMPARE(entries.last().text, QStringLiteral("f09999.c"));

    HistoryInPlace projects(projectHistory);
    // Zeta is the later visit but must be listed second, which shows that the names decide the
    // order and not the times.
    projects.visit(QStringLiteral("/work/zeta.qvProject"), 2);
    projects.visit(QStringLiteral("/work/Alpha.qvProject"), 1);
    QCOMPARE(shownTexts(m_provider.entries(
                     VirtualLocation(VirtualLocation::RecentProjects, QString()))),
             QStringList({"Alpha.qvProject", "zeta.qvProject"}));
}

void tst_VirtualPlaces::recentPlacesListEachFolderOnce()
{
    HistoryInPlace files(fileHistory);
    const QString root = m_dir.path();
    for (const char *folder : {"src", "lib", ".cache"})
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder)));
    // The visited files are never written to disk; the folder is taken from the path in the
    // history. Two files in src must still give one entry.
    files.visit(root + QLatin1String("/src/a.c"), 1);
    files.visit(root + QLatin1String("/src/b.c"), 2);
    files.visit(root + QLatin1String("/lib/c.c"), 3);
    files.visit(root + QLatin1String("/.cache/d.c"), 4);
    const QList<MatchData> entries
            = m_provider.entries(VirtualLocation(VirtualLocation::RecentPlaces, QString()));
    // .cache exists and has the latest visit, yet it stays out because its name starts with a dot.
    QCOMPARE(shownTexts(entries), QStringList({"lib", "src"}));
    QCOMPARE(entries.at(1).name, root + QLatin1String("/src"));
}

void tst_VirtualPlaces::projectAndSolutionPlacesFollowTheActiveProject()
{
    const VirtualLocation projectFiles(VirtualLocation::ProjectFiles, QString());
    const VirtualLocation solutionFiles(VirtualLocation::SolutionFiles, QString());
    {
        // No solution: nothing.
        StandardProjectSystem empty;
        QVERIFY(m_provider.entries(projectFiles).isEmpty());
        QVERIFY(m_provider.entries(solutionFiles).isEmpty());
    }
    Solution solution;
    FakeMainWindow mainWindow;
    Service<MainWindowInterface>::Registration registration(&mainWindow);
    Service<ExplorerMainWindow>::Registration registrationExplorer(&mainWindow);
    ProjectWindow window;
    window.showSolution();
    // The solution list covers the files of both projects, lib.c among them, whereas the project
    // list further down drops lib.c once App is active.
    QCOMPARE(shownTexts(m_provider.entries(solutionFiles)),
             QStringList({"lib.c", "main.c", "util.c", "util.h"}));
    window.setActiveProject(QStringLiteral("App"));
    QCOMPARE(shownTexts(m_provider.entries(projectFiles)),
             QStringList({"main.c", "util.c", "util.h"}));
    // The entry's name is the full path, while its text is just the file name.
    QCOMPARE(m_provider.entries(projectFiles).first().name,
             QDir::cleanPath(solution.dir.filePath(QStringLiteral("app/main.c"))));
    // At the top of this class's tests the same locations had no directory; with an active project
    // they resolve to app and to the folder above it.
    QCOMPARE(VirtualLocation(int(VirtualLocation::ProjectFolder)).directory,
             solution.dir.filePath(QStringLiteral("app")));
    QCOMPARE(VirtualLocation(int(VirtualLocation::SolutionFolder)).directory, solution.dir.path());
}

void tst_VirtualPlaces::openFilesPlaceListsTheEditors()
{
    // The provider finds the editors just because they exist; nothing registers them here. They
    // are created in the opposite order to the one expected, so the list must have been sorted.
    CodeEdit second;
    second.setFileName(Path(m_dir.filePath(QStringLiteral("b/second.c"))));
    CodeEdit first;
    first.setFileName(Path(m_dir.filePath(QStringLiteral("a/First.h"))));
    const QList<MatchData> entries
            = m_provider.entries(VirtualLocation(VirtualLocation::OpenFiles, QString()));
    QCOMPARE(shownTexts(entries), QStringList({"First.h", "second.c"}));
    QCOMPARE(entries.at(1).name, m_dir.filePath(QStringLiteral("b/second.c")));
    QVERIFY(!entries.at(0).pixmap.isNull());
}

void tst_VirtualPlaces::describesComputerDrivesFoldersAndFiles()
{
    // A path of two slashes stands for the computer itself, unlike the single slash further down,
    // which is an ordinary root.
    const FileDescription computer = describeFileInfo(QFileInfo(QStringLiteral("//")), 0, nullptr);
    QCOMPARE(computer.name, QStringLiteral("Computer"));
    QCOMPARE(computer.icon, computerPixmap());

    // Without a volume label the drive gets a general name; with the label DATA the result is DATA
    // (D:).
    QCOMPARE(describeDrive(QStringLiteral("D:"), QString(), 2).name,
             QStringLiteral("Local Disk (D:)"));
    QCOMPARE(describeDrive(QStringLiteral("D:"), QStringLiteral("DATA"), 2).name,
             QStringLiteral("DATA (D:)"));
    QCOMPARE(describeDrive(QStringLiteral("E:"), QString(), 1).icon, removableDrivePixmap());

    // On this system the only root is "/", named by its path.
    QCOMPARE(describeFileInfo(QFileInfo(QStringLiteral("/")), 0, nullptr).name,
             QStringLiteral("/"));

    const QString file = m_dir.filePath(QStringLiteral("notes.zz9"));
    QVERIFY(writeFile(file, "x"));
    QPixmap fallback(4, 4);
    // The flag cuts the name down to its last part; with 0 the full path is given. The fallback is
    // the icon used for this file when one is supplied, and the document icon takes its place when
    // the pointer is null.
    const FileDescription named = describeFileInfo(QFileInfo(file), DescribeFileName, &fallback);
    QCOMPARE(named.name, QStringLiteral("notes.zz9"));
    QCOMPARE(named.icon, &fallback);
    QCOMPARE(describeFileInfo(QFileInfo(file), 0, nullptr).name, file);
    QCOMPARE(describeFileInfo(QFileInfo(file), 0, nullptr).icon, documentPixmap());
    // A folder gets its own icon even without a fallback.
    QCOMPARE(describeFileInfo(QFileInfo(m_dir.path()), DescribeFileName, nullptr).icon,
             folderClosedPixmap());
}

// QTEST_MAIN creates the application object before the tests run, which the pixmaps and editors
// used above need.
QTEST_MAIN(tst_VirtualPlaces)
#include "tst_virtualplaces.moc"
