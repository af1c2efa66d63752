#include "foundation/service.h"
#include "projects/projectservices.h"
#include "projecttree.h"
#include "testregistry.h"

#include "projects/configurationiterator.h"
#include "projects/projectiterator.h"
#include "projects/standardprojectsystem.h"
#include "widgets/mainwindowinterface.h"

#include <QTest>

#include <memory>

using namespace ProjectTree;

// A solution with the projects App and lib, and Lib inside the solution Base that the solution
// Shared imports; configurations Debug, Release, a hidden one and one of another platform.
class tst_ProjectIterators : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void projectNarrowing_data();
    void projectNarrowing();
    void projectEntries();
    void activeProject();
    void configurationNarrowing_data();
    void configurationNarrowing();
    void configurationFallbacks();

private:
    // Reduces matches to their shown texts, so that one comparison covers selection and order.
    static QStringList shown(const QList<MatchData> &matches);

    std::unique_ptr<StandardProjectSystem> m_system;
    // Owned by m_system from the end of init(), as is the nested m_shared.
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_shared = nullptr;
};

// Names are added out of order and in mixed case on purpose: Release before Debug, and both "lib"
// and "Lib".
void tst_ProjectIterators::init()
{
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    m_solution = solution.get();
    m_solution->setProperty("Name", "S");
    configuration(m_solution, "Release");
    configuration(m_solution, "Debug");
    // Common is a real configuration of the solution, yet the expected lists offer it only when
    // there is no solution at all.
    configuration(m_solution, "Common");
    set(m_solution, "Internal", "hidden", "Yes");
    set(m_solution, "Embedded", "build_platform", "Bare metal");
    add(m_solution, "project", "App");
    add(m_solution, "project", "lib");
    m_shared = add(m_solution, "solution", "Shared");
    configuration(m_shared, "Profile");
    add(add(m_shared, "solution", "Base"), "project", "Lib");
    m_system->setSolution(std::move(solution));
    // Runs after setSolution(), when the tree is complete, so that the nested project is covered
    // too.
    m_system->rebuildIndexes();
}

// The services point to objects on the stack of a test function, which are gone when it returns.
// Resetting them keeps the next test from calling into them.
void tst_ProjectIterators::cleanup()
{
    Service<ProjectServices::Explorer>::reset();
    Service<MainWindowInterface>::reset();
    m_system.reset();
}

QStringList tst_ProjectIterators::shown(const QList<MatchData> &matches)
{
    QStringList texts;
    for (const MatchData &match : matches)
        texts << match.text;
    return texts;
}

void tst_ProjectIterators::projectNarrowing_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << "" << QStringList({"App", "Lib in Shared > Base", "lib"});
    QTest::newRow("head, any case") << "LI" << QStringList({"Lib in Shared > Base", "lib"});
    // Only the project's name is matched, not the solutions it lies in.
    QTest::newRow("solution name") << "shared" << QStringList();
    // "in" occurs in the shown text "Lib in Shared > Base" but in no project name, so it finds
    // nothing.
    QTest::newRow("rest of the shown text") << "in" << QStringList();
    QTest::newRow("middle") << "p" << QStringList({"App"});
}

void tst_ProjectIterators::projectNarrowing()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    ProjectIterator iterator;
    QCOMPARE(shown(iterator.match(pattern)), expected);
}

void tst_ProjectIterators::projectEntries()
{
    // The system's unique names put the solutions in brackets, which tells Lib apart from lib; the
    // iterator shows the same path as "in Shared > Base".
    QCOMPARE(m_system->projectNames(), QStringList({"App", "Lib(Shared,Base)", "lib"}));
    ProjectIterator iterator;
    const QList<MatchData> matches = iterator.match("iB");
    QCOMPARE(matches.size(), 2);
    const MatchData &imported = matches.first();
    QCOMPARE(imported.text, QString("Lib in Shared > Base"));
    QCOMPARE(imported.name, QString("Lib(Shared,Base)"));
    // The pattern "iB" matches "Lib" from index 1 over two characters, ignoring case.
    QCOMPARE(imported.matchStart, 1);
    QCOMPARE(imported.matchLength, 2);
    // The number is the place in projectNames(), not in the matches: App is 0 and is left out
    // here, so the two matches carry 1 and 2.
    QCOMPARE(imported.number, 1);
    QCOMPARE(imported.rank, 0);
    QVERIFY(imported.key.isEmpty());
    QVERIFY(!imported.object);
    QVERIFY(!imported.pixmap.isNull());
    QCOMPARE(matches.at(1).number, 2);
    QCOMPARE(matches.at(1).name, QString("lib"));
}

void tst_ProjectIterators::activeProject()
{
    ProjectIterator iterator;
    // No main window is set yet, so no project can be marked as active.
    for (const MatchData &match : iterator.match(QString()))
        QVERIFY(match.detail.isEmpty());
    // Overrides the one answer the iterator needs and leaves the rest to the null implementation.
    struct ActiveLib : NullMainWindowInterface
    {
        QString activeProjectName() const override { return QString("Lib(Shared,Base)"); }
    } window;
    Service<MainWindowInterface>::set(&window);
    QStringList details;
    for (const MatchData &match : iterator.match(QString()))
        details << match.detail;
    // The active project is compared by its unique name, so lib stays unmarked beside Lib.
    QCOMPARE(details, QStringList({"", "Active", ""}));
}

void tst_ProjectIterators::configurationNarrowing_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("position");
    // Hidden configurations and those of another platform are not offered.
    QTest::newRow("empty") << "" << QStringList({"Debug", "Release"}) << 0;
    // Matching ignores case and may start inside the name: "BUG" begins at index 2 of "Debug".
    QTest::newRow("upper case") << "BUG" << QStringList({"Debug"}) << 2;
    QTest::newRow("shared letter") << "e" << QStringList({"Debug", "Release"}) << 1;
    // The position of a row without matches is not looked at.
    QTest::newRow("hidden") << "internal" << QStringList() << 0;
}

void tst_ProjectIterators::configurationNarrowing()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    QFETCH(int, position);
    ConfigurationIterator iterator;
    const QList<MatchData> matches = iterator.match(pattern);
    QCOMPARE(shown(matches), expected);
    // first() must not be called on an empty list, so the checks below are for rows with a match.
    if (matches.isEmpty())
        return;
    QCOMPARE(matches.first().matchStart, position);
    QCOMPARE(matches.first().matchLength, pattern.length());
    // Unlike a project, a configuration carries neither a number nor a separate name; its text is
    // all there is.
    QCOMPARE(matches.first().number, -1);
    QVERIFY(matches.first().name.isEmpty());
    QVERIFY(!matches.first().pixmap.isNull());
}

void tst_ProjectIterators::configurationFallbacks()
{
    ConfigurationIterator iterator;
    // The solution the explorer shows decides.
    struct ShowingExplorer : ProjectServices::Explorer
    {
        ProjectElement *shown = nullptr;
        ProjectElement *shownSolution() const override { return shown; }
    } explorer;
    explorer.shown = m_shared;
    Service<ProjectServices::Explorer>::set(&explorer);
    // Shared adds its own Profile, while Debug and Release come from the root solution around it.
    QCOMPARE(shown(iterator.match(QString())), QStringList({"Debug", "Profile", "Release"}));
    // Without one, the root solution.
    explorer.shown = nullptr;
    QCOMPARE(shown(iterator.match(QString())), QStringList({"Debug", "Release"}));
    // Without any solution, "Common" alone.
    m_system->setSolution(nullptr);
    // The elements are gone from here on, so m_solution and m_shared must not be used any more in
    // this test.
    QCOMPARE(shown(iterator.match(QString())), QStringList({"Common"}));
    // The fallback entry is filtered by the pattern like any other.
    QCOMPARE(shown(iterator.match("x")), QStringList());
    // Without a project system at all, the same.
    m_system.reset();
    QCOMPARE(shown(iterator.match("COM")), QStringList({"Common"}));
    // Projects have no fallback entry: without a system the list is empty.
    QCOMPARE(shown(ProjectIterator().match(QString())), QStringList());
}

// The matches carry pixmaps, which need a GUI application.
QTEST_MAIN(tst_ProjectIterators)
#include "tst_projectiterators.moc"
