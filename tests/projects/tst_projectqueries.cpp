/*
 * Checks the questions that can be asked of an element tree: which configurations apply, what a
 * project depends on, where a file is, and which files are to be built or browsed. Every test
 * starts from the same solution, built in init(), and changes single settings before it asks
 * again. Warnings are checked through the trace file, which is opened once for the whole run, so
 * takeTrace() remembers how far it has read. The last tests cover free functions that need no
 * tree: reading file locations out of messages, shortening directories with macros and thinning
 * out lists.
 */
#include "projecttree.h"
#include "testregistry.h"

#include "foundation/trace.h"

#include "projects/macroexpander.h"
#include "projects/projectqueries.h"
#include "projects/standardprojectsystem.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

// A solution with configurations Debug, Release, a hidden Internal and an Embedded one of
// another platform; projects App (depends on Lib), Lib and Tool.
class tst_ProjectQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void configurationNameFlags();
    void noConfigurationsGiveCommon();
    void matchingConfigurations_data();
    void matchingConfigurations();
    void configurationApplies();
    void dependencies();
    void closureEndsOnCycles();
    void buildsInParallel_data();
    void buildsInParallel();
    void findingElements();
    void findFileByNameThroughMacro();
    void filesAndCounts();
    void browsableSourceFiles();
    void modifiableAndHidden();
    void parseFileLocation_data();
    void parseFileLocation();
    void macroRelativeDirectories();
    void adjacentDuplicates();

private:
    QString takeTrace();

    // Lives as long as the test object, unlike m_dir, because the trace output stays the same file
    // for the whole run.
    QTemporaryDir m_traceDir;
    // traceOutputPath points straight into this array, so it must not be changed or destroyed
    // while traces are written.
    QByteArray m_tracePath;
    // Counted in bytes of the file, not in characters of the decoded text.
    int m_traceSeen = 0;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_app = nullptr;
    ProjectElement *m_lib = nullptr;
    ProjectElement *m_tool = nullptr;
    ProjectElement *m_main = nullptr;
};

void tst_ProjectQueries::initTestCase()
{
    // The trace writer picks its output at the first trace.
    m_tracePath = QFile::encodeName(m_traceDir.filePath("trace.txt"));
    traceOutputPath = m_tracePath.constData();
    // Adds a bit and keeps those already set.
    traceLevelMask |= 0x2;
}

// Returns what was written since the last call and moves the mark on, so asking twice gives an
// empty text the second time. A file that cannot be opened, such as one not yet created, also
// reads as empty.
QString tst_ProjectQueries::takeTrace()
{
    QFile file(QString::fromLocal8Bit(m_tracePath));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray all = file.readAll();
    // Cut as bytes first and decoded afterwards, which keeps the offset right when the text holds
    // characters of several bytes.
    const QString fresh = QString::fromUtf8(all.mid(m_traceSeen));
    m_traceSeen = all.size();
    return fresh;
}

// The files exist in the tree alone and are never written to disk; the queries work on names and
// paths.
void tst_ProjectQueries::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    m_solution = solution.get();
    m_solution->setProperty("Name", "S");
    m_solution->setLoadedFrom(Path(m_dir->filePath("s.qvProject")));
    // Release is added ahead of Debug, while the tests expect Debug first, so the order of
    // creation must not show through.
    configuration(m_solution, "Release");
    configuration(m_solution, "Debug");
    configuration(m_solution, "Common");
    set(m_solution, "Internal", "hidden", "Yes");
    set(m_solution, "Embedded", "build_platform", "Bare metal");
    m_app = add(m_solution, "project", "App");
    set(m_app, "Common", "project_dependencies", "Lib;\nMissing");
    ProjectElement *source = add(m_app, "folder", "Source Files");
    m_main = add(source, "file", QString(), "main.c");
    add(source, "file", QString(), "view.cpp");
    // The folder inner adds nothing to the path; the directory comes from the file name, so the
    // file resolves to inner/readme.txt and not to inner/inner/readme.txt.
    add(add(source, "folder", "inner"), "file", QString(), "inner/readme.txt");
    m_lib = add(m_solution, "project", "Lib");
    set(m_lib, "Common", "project_type", "Library");
    add(m_lib, "file", QString(), "lib.c");
    m_tool = add(m_solution, "project", "Tool");
    set(m_tool, "Common", "project_type", "Staging");
    m_system->setSolution(std::move(solution));
    m_system->rebuildIndexes();
}

void tst_ProjectQueries::cleanup()
{
    // The directory stays until the next init() replaces it.
    m_system.reset();
}

void tst_ProjectQueries::configurationNameFlags()
{
    using PS = ProjectSystem;
    QCOMPARE(m_system->configurationNames(m_main, PS::WithCommon | PS::Visible),
             QStringList({"Common", "Debug", "Release"}));
    // Without an element the solution of the system is asked.
    QCOMPARE(m_system->configurationNames(nullptr, PS::Visible), QStringList({"Debug", "Release"}));
    // Embedded is missing here as well: a configuration for another platform is neither visible
    // nor hidden, it is not offered at all.
    QCOMPARE(m_system->configurationNames(m_app, PS::Hidden), QStringList({"Internal"}));
    QCOMPARE(m_system->configurationNames(m_app, PS::Hidden | PS::Visible),
             QStringList({"Debug", "Internal", "Release"}));
    // A level that leaves a hidden configuration out decides for the levels above it too.
    ProjectElement *nested = add(m_solution, "solution", "N");
    set(nested, "Internal", "hidden", "Yes");
    set(m_solution, "Internal", "hidden", "No");
    // The nested solution hides Internal and the outer one now shows it. The nearer level decides,
    // so Internal stays out.
    QCOMPARE(m_system->configurationNames(nested, PS::Visible), QStringList({"Debug", "Release"}));
}

void tst_ProjectQueries::noConfigurationsGiveCommon()
{
    {
        // A new system makes itself the current instance, and the inner scope ends its life so
        // that the return to the earlier one can be checked.
        StandardProjectSystem empty;
        QCOMPARE(ProjectSystem::instance(), &empty);
        QCOMPARE(empty.configurationNames(nullptr, ProjectSystem::Visible),
                 QStringList({"Common"}));
        ProjectElement lone("project");
        // "Common" is the answer even to a question for hidden configurations only, so the caller
        // never gets an empty list here.
        QCOMPARE(empty.configurationNames(&lone, ProjectSystem::Hidden), QStringList({"Common"}));
    }
    QCOMPARE(ProjectSystem::instance(), m_system.get());
}

void tst_ProjectQueries::matchingConfigurations_data()
{
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QStringList>("expected");
    // "Common" stands for all the visible configurations, itself included.
    QTest::newRow("common alone") << "Common" << QStringList({"Common", "Debug", "Release"});
    // A plain name is compared without regard to case, and the result has the spelling of the
    // configuration.
    QTest::newRow("other case") << "debug" << QStringList({"Debug"});
    // Internal and Embedded contain an e too, but patterns are matched only against what is
    // offered.
    QTest::newRow("wildcard") << "*e*" << QStringList({"Debug", "Release"});
    // With a wildcard the case counts, so r* does not find Release although the plain name release
    // would.
    QTest::newRow("wildcard keeps case") << "r*" << QStringList();
    QTest::newRow("question mark") << "D?b*" << QStringList({"Debug"});
    // The question mark is a wildcard only if the pattern also has a star; here it is an ordinary
    // character that no name contains.
    QTest::newRow("no star, no wildcard") << "Debu?" << QStringList();
    // Each pattern adds its matches in turn and repeats are kept: Debug comes once by name and
    // once through D*.
    QTest::newRow("twice") << "Debug;D*;release" << QStringList({"Debug", "Debug", "Release"});
    QTest::newRow("hidden not offered") << "Internal;Embedded" << QStringList();
    QTest::newRow("none") << "" << QStringList();
}

void tst_ProjectQueries::matchingConfigurations()
{
    QFETCH(QString, patterns);
    QFETCH(QStringList, expected);
    set(m_app, "Common", "build_dependency_configurations", patterns);
    // The patterns are stored in Common and asked for with Debug, so they are found through
    // inheritance.
    QCOMPARE(m_system->matchingConfigurations(m_app, "Debug"), expected);
}

void tst_ProjectQueries::configurationApplies()
{
    QVERIFY(m_system->configurationApplies(m_main, "Debug"));
    // Being hidden keeps a configuration out of the lists but does not stop it from applying.
    QVERIFY(m_system->configurationApplies(m_main, "Internal"));
    // Case matters here, unlike for the plain names in matchingConfigurations().
    QVERIFY(!m_system->configurationApplies(m_main, "debug"));
    QVERIFY(!m_system->configurationApplies(m_main, "Other"));
    ProjectElement bare("solution");
    // "Common" applies even where no configuration is defined, and also without an element.
    QVERIFY(m_system->configurationApplies(&bare, "Common"));
    QVERIFY(!m_system->configurationApplies(&bare, "Debug"));
    QVERIFY(m_system->configurationApplies(nullptr, "Common"));
    // A nested solution finds the configurations of the solutions above it.
    ProjectElement *nested = add(m_solution, "solution", "N");
    QVERIFY(m_system->configurationApplies(nested, "Release"));
}

void tst_ProjectQueries::dependencies()
{
    // With true only the text set in the named configuration counts, so Debug has none although
    // Common does. With false the search goes on, and a file even finds the text of its project.
    QCOMPARE(m_system->projectDependencies(m_app, "Debug", true), QStringList());
    // The text is "Lib;" followed by a line break and "Missing"; the break must not become part of
    // the second name.
    QCOMPARE(m_system->projectDependencies(m_app, "Common", true), QStringList({"Lib", "Missing"}));
    QCOMPARE(m_system->projectDependencies(m_main, "Debug", false),
             QStringList({"Lib", "Missing"}));
    // A name without a project, here Missing, is dropped without spoiling the rest.
    QCOMPARE(m_system->dependencyProjects(m_app, "Debug"), QList<ProjectElement *>({m_lib}));
    set(m_app, "Debug", "project_dependencies", "Tool;Tool");
    // The Debug text replaces the one of Common, so Lib is gone, and a name given twice gives the
    // project twice. The closure below starts with the project itself and holds each project once.
    QCOMPARE(m_system->dependencyProjects(m_app, "Debug"),
             QList<ProjectElement *>({m_tool, m_tool}));
    QCOMPARE(m_system->dependencyClosure(m_app, "Debug"), QList<ProjectElement *>({m_app, m_tool}));
}

void tst_ProjectQueries::closureEndsOnCycles()
{
    // Throws away what earlier tests may have traced, so that the empty text expected below means
    // no warning from this test.
    takeTrace();
    // A shared dependency is no cycle.
    set(m_app, "Common", "project_dependencies", "Lib;Tool");
    set(m_lib, "Common", "project_dependencies", "Tool");
    // Tool is reached from App and from Lib but is listed once, and this is not reported.
    QCOMPARE(m_system->dependencyClosure(m_app, "Debug"),
             QList<ProjectElement *>({m_app, m_lib, m_tool}));
    QCOMPARE(takeTrace(), QString());

    set(m_tool, "Common", "project_dependencies", "App;Tool");
    // Tool now leads back to App and to itself. The result is the same as before, so a cycle ends
    // the walk there without losing a project.
    QCOMPARE(m_system->dependencyClosure(m_app, "Debug"),
             QList<ProjectElement *>({m_app, m_lib, m_tool}));
    // Kept in a variable, as a second call would find nothing new and the two checks need the same
    // text.
    const QString trace = takeTrace();
    QVERIFY2(trace.contains("warning: Project dependency cycle: App > Lib > Tool > App"),
             qPrintable(trace));
    QVERIFY(trace.contains("warning: Project dependency cycle: Tool > Tool"));
    // The same cycle entered at Tool: the order follows from where the walk begins.
    QCOMPARE(m_system->dependencyClosure(m_tool, "Debug"),
             QList<ProjectElement *>({m_tool, m_app, m_lib}));
}

// An explicit Yes or No wins over the type of the project. An unset value and the text "Default"
// both leave it to the type, which allows executables but neither staging nor combining projects.
void tst_ProjectQueries::buildsInParallel_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("parallel");
    QTest::newRow("default executable") << "Executable"
                                        << "" << true;
    QTest::newRow("default staging") << "Staging"
                                     << "" << false;
    QTest::newRow("default combining") << "Combining"
                                       << "Default" << false;
    QTest::newRow("yes staging") << "Staging"
                                 << "Yes" << true;
    QTest::newRow("no library") << "Library"
                                << "No" << false;
}

void tst_ProjectQueries::buildsInParallel()
{
    QFETCH(QString, type);
    QFETCH(QString, setting);
    QFETCH(bool, parallel);
    set(m_lib, "Common", "project_type", type);
    // An empty setting means that the property is not set at all, not that it is set to an empty
    // text.
    if (!setting.isEmpty())
        set(m_lib, "Debug", "build_in_parallel", setting);
    QCOMPARE(m_system->buildsInParallel(m_lib, "Debug"), parallel);
}

void tst_ProjectQueries::findingElements()
{
    // The file is main.c in the tree, so a path is found without regard to case, whereas "lib"
    // below does not find the project Lib.
    const Path main(m_dir->filePath("MAIN.C"));
    QCOMPARE(m_system->findElementByPath(m_solution, "Debug", main), m_main);
    QVERIFY(!m_system->findElementByPath(m_solution, "Debug", Path(m_dir->filePath("x.c"))));
    QCOMPARE(m_system->findElementByName(m_solution, "Lib"), m_lib);
    QCOMPARE(m_system->findElementByName(m_solution, "view.cpp")->fileName(), QString("view.cpp"));
    QVERIFY(!m_system->findElementByName(m_solution, "lib"));
    QCOMPARE(m_system->findFolder(m_app, "Source Files")->displayName(), QString("Source Files"));
    // Only direct children are searched: Source Files lies in App, and inner lies one level
    // further down in Source Files.
    QVERIFY(!m_system->findFolder(m_solution, "Source Files"));
    QVERIFY(!m_system->findFolder(m_app, "inner"));
    QCOMPARE(m_system->configurationElement(m_solution, "Debug"),
             m_solution->configuration("Debug"));
    // App knows Debug through the solution but has no configuration element of its own for it.
    QVERIFY(!m_system->configurationElement(m_app, "Debug"));
    QVERIFY(m_system->containsFile(m_app, "Debug", main));
    QVERIFY(!m_system->containsFile(m_lib, "Debug", main));
}

void tst_ProjectQueries::findFileByNameThroughMacro()
{
    // The macro in the name is expanded for the configuration of the query, so one element answers
    // to gen/Debug/Table.c and to gen/Release/Table.c, each in its own configuration only.
    ProjectElement *generated = add(m_lib, "file", QString(), "gen/$(Configuration)/Table.c");
    QCOMPARE(m_system->findFileByName(m_solution, "Debug", "GEN/debug/table.C"), generated);
    QCOMPARE(m_system->findFileByName(m_solution, "Release", "gen/Release/Table.c"), generated);
    QVERIFY(!m_system->findFileByName(m_solution, "Release", "gen/Debug/Table.c"));
    QCOMPARE(m_system->findFileByName(m_solution, "Debug", "Main.c"), m_main);
}

void tst_ProjectQueries::filesAndCounts()
{
    QCOMPARE(ProjectSystem::fileElements(m_app).size(), 3);
    QCOMPARE(ProjectSystem::fileElements(m_app).first(), m_main);
    QCOMPARE(ProjectSystem::countFiles(m_app), 3);
    // The count does not go into projects, so the solution has none although its projects hold
    // files.
    QCOMPARE(ProjectSystem::countFiles(m_solution), 0);
    QCOMPARE(ProjectSystem::countProjects(m_solution), 3);
    // For a project the expected number is itself plus the projects after it in the solution:
    // three for App, the first of three, and two for Lib.
    QCOMPARE(ProjectSystem::countProjects(m_app), 3);
    QCOMPARE(ProjectSystem::countProjects(m_lib), 2);

    QStringList paths;
    // The file of Lib is expected too, after those of App in tree order.
    m_system->collectFilePaths(paths, m_app, "Debug", false);
    QCOMPARE(paths,
             QStringList({m_dir->filePath("main.c"),
                          m_dir->filePath("view.cpp"),
                          m_dir->filePath("inner/readme.txt"),
                          m_dir->filePath("lib.c")}));
}

// Four reasons keep a file out: lib.h and the readme are no source files, secret.c is excluded
// from browsing and old.c from the Debug build. What is left comes from App and then from Lib.
void tst_ProjectQueries::browsableSourceFiles()
{
    add(m_lib, "file", QString(), "lib.h");
    ProjectElement *hidden = add(m_lib, "file", QString(), "secret.c");
    set(hidden, "Common", "exclude_from_browsing", "Yes");
    ProjectElement *excluded = add(m_lib, "file", QString(), "old.c");
    set(excluded, "Debug", "build_exclude_from_build", "Yes");
    QStringList names;
    for (ProjectElement *file : m_system->browsableSourceFiles(m_app, "Debug"))
        names << file->displayName();
    QCOMPARE(names, QStringList({"main.c", "view.cpp", "lib.c"}));

    set(m_lib, "Common", "exclude_from_browsing", "Yes");
    // Excluding Lib as a whole removes its files, and the two sources of App remain.
    QCOMPARE(m_system->browsableSourceFiles(m_app, "Debug").size(), 2);
    QVERIFY(m_system->browsableSourceFiles(m_tool, "Debug").isEmpty());
}

void tst_ProjectQueries::modifiableAndHidden()
{
    ProjectElement *imported = add(m_solution, "solution", "Imported");
    ProjectElement *project = add(imported, "project", "Inside");
    ProjectElement *file = add(project, "file", QString(), "x.c");
    QVERIFY(ProjectSystem::isModifiable(file));
    // The lock on the imported solution holds for it and for the elements below it, while files
    // elsewhere stay modifiable.
    imported->setCanModify(false);
    QVERIFY(!ProjectSystem::isModifiable(file));
    QVERIFY(!ProjectSystem::isModifiable(imported));
    QVERIFY(ProjectSystem::isModifiable(m_main));
    QVERIFY(!ProjectSystem::isModifiable(nullptr));

    QVERIFY(ProjectSystem::isHidden(m_solution->configuration("Internal")));
    QVERIFY(!ProjectSystem::isHidden(m_solution->configuration("Debug")));
    QVERIFY(ProjectSystem::isFile(m_main) && !ProjectSystem::isFile(m_app));
    QVERIFY(ProjectSystem::isProject(m_app) && !ProjectSystem::isProject(nullptr));
    ProjectElement *dynamic = add(m_app, "folder", "Generated");
    QVERIFY(!m_system->isDynamicFolder(dynamic));
    // The path property alone turns a folder into a dynamic one; no file has to be found and the
    // macro need not be expanded.
    dynamic->setProperty("path", "$(ProjectDir)/gen");
    QVERIFY(m_system->isDynamicFolder(dynamic));
    QVERIFY(!m_system->isDynamicFolder(m_main));
}

void tst_ProjectQueries::parseFileLocation_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    // The index where the rest of the message begins: right after the last number read, or after
    // the colon behind the path if there is no number.
    QTest::addColumn<int>("position");
    // The path takes 18 characters, ":12" ends at 21 and ":5" at 23, which is the index of the
    // next colon.
    QTest::newRow("gcc") << QByteArray("/home/u/src/main.c:12:5: error: expected ';'")
                         << "/home/u/src/main.c" << 12 << 5 << 23;
    QTest::newRow("line only") << QByteArray("main.c:7: warning: x") << "main.c" << 7 << -1 << 8;
    QTest::newRow("no line") << QByteArray("main.c: In function 'f':") << "main.c" << -1 << -1 << 7;
    // The colon of the drive belongs to the path; the search for the line number starts after it.
    QTest::newRow("drive") << QByteArray("C:\\src\\a.c:12:5: error") << "C:\\src\\a.c" << 12 << 5
                           << 15;
    // The words before the path are skipped, 22 characters here; the path ends at 31 and ":3" at
    // 33.
    QTest::newRow("relative dot") << QByteArray("In file included from ./inc/a.h:3,") << "./inc/a.h"
                                  << 3 << -1 << 33;
    QTest::newRow("blank in path") << QByteArray("/home/u/my project/x.c:4:2: note")
                                   << "/home/u/my project/x.c" << 4 << 2 << 26;
    // A colon that is not followed by a number may be part of the path, if the text goes on to a
    // name with a line number.
    QTest::newRow("colon in path")
            << QByteArray("/tmp/a:b/x.c:12:5: error") << "/tmp/a:b/x.c" << 12 << 5 << 17;
    // Here a blank follows the colon, so the path ends there, and the numbers further on are not
    // taken for its line.
    QTest::newRow("colon word then message")
            << QByteArray("x.c: note: y:12:5") << "x.c" << -1 << -1 << 4;
    QTest::newRow("prefix word") << QByteArray("ld: /usr/lib/crt1.o:10: undefined")
                                 << "/usr/lib/crt1.o" << 10 << -1 << 22;
    QTest::newRow("no colon") << QByteArray("just text") << "" << -1 << -1 << -1;
    QTest::newRow("empty") << QByteArray() << "" << -1 << -1 << -1;
    // A number too large for an int is held at INT_MAX, and reading goes on behind its 20 digits,
    // so the column is still found.
    QTest::newRow("huge line") << QByteArray("a.c:99999999999999999999:1") << "a.c" << INT_MAX << 1
                               << 26;
}

void tst_ProjectQueries::parseFileLocation()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, path);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, position);
    // The leading :: is needed, since inside this slot the bare name would find the member
    // function instead.
    const FileLocation location = ::parseFileLocation(text);
    QCOMPARE(location.path, path);
    QCOMPARE(location.line, line);
    QCOMPARE(location.column, column);
    QCOMPARE(location.position, position);
}

void tst_ProjectQueries::macroRelativeDirectories()
{
    MacroExpander::instance()->setSystemMacro("AmbrelDir", m_dir->filePath("install"));
    MacroExpander::instance()->setGlobalMacro("Board", m_dir->filePath("boards"));
    QString out;
    QVERIFY(macroRelativeDirectory("AmbrelDir", m_dir->filePath("install/lib/x"), out));
    QCOMPARE(out, QString("$(AmbrelDir)/lib/x"));
    // The directory of the macro itself gives the macro alone, without a slash at the end.
    QVERIFY(macroRelativeDirectory("AmbrelDir", m_dir->filePath("install"), out));
    QCOMPARE(out, QString("$(AmbrelDir)"));
    QVERIFY(macroRelativeDirectory("Board", m_dir->filePath("boards/a"), out));
    QCOMPARE(out, QString("$(Board)/a"));
    // A known text, to show that a failed call leaves the output as it was, both for a directory
    // outside the macro's and for an undefined macro.
    out = "unchanged";
    QVERIFY(!macroRelativeDirectory("AmbrelDir", m_dir->filePath("boards"), out));
    QVERIFY(!macroRelativeDirectory("Undefined", m_dir->path(), out));
    QCOMPARE(out, QString("unchanged"));
    // The expander is shared by the whole process and outlives this test, so the macro is emptied
    // again.
    MacroExpander::instance()->setGlobalMacro("Board", QString());
}

void tst_ProjectQueries::adjacentDuplicates()
{
    // Only neighbours are compared: the third "a" stays because "b" stands before it, while the
    // run of three "c" shrinks to one.
    QStringList list{"a", "a", "b", "a", "c", "c", "c"};
    removeAdjacentDuplicates(list);
    QCOMPARE(list, QStringList({"a", "b", "a", "c"}));
    QStringList empty;
    removeAdjacentDuplicates(empty);
    QVERIFY(empty.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ProjectQueries)
#include "tst_projectqueries.moc"
