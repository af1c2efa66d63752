/*
 * Checks the table of macros that the project system builds for an element and a configuration,
 * and the replacement of macros in text. The table has layers: entries of the element and
 * configuration come first, macros written by the user may refer to those, and directories derived
 * from properties may refer to both. The tests set properties on the solution or project and then
 * read the table through macros(), or its effect through replaceMacros(). The system macros live
 * in a shared expander, so init() sets them again for each new temporary directory.
 */
#include "projecttree.h"
#include "testregistry.h"

#include "projects/macroexpander.h"
#include "projects/standardprojectsystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

class tst_ProjectMacros : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void builtInEntries_data();
    void builtInEntries();
    void configurationChangesEntries();
    void builtInsOverrideUserMacros();
    void userMacrosAreParsedAndExpanded();
    void userMacrosUseProjectEntries();
    void noElementLeavesElementEntriesOut();
    void textWithoutMacroBuildsNoTable();
    void derivedDirectoriesFollowSettings();
    void groupSelectionsAddMacros();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns the tree after init(); the element pointers below are valid until it is reset.
    std::unique_ptr<StandardProjectSystem> m_system;
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    ProjectElement *m_inner = nullptr;
    ProjectElement *m_file = nullptr;
};

void tst_ProjectMacros::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Set on the shared instance, which outlives the project system; the value of an earlier test
    // would name a directory of that test.
    MacroExpander::instance()->setSystemMacro("AmbrelDir", m_dir->filePath("install"));
    MacroExpander::instance()->setSystemMacro("PackagesDir", m_dir->filePath("packages"));
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    m_solution = solution.get();
    // Differs in case from the file name below, so a test can tell that $(SolutionName) is taken
    // from the file.
    m_solution->setProperty("Name", "Sol");
    // Two dots in the name show where it is split into name and extension.
    m_solution->setLoadedFrom(Path(m_dir->filePath("work/sol.app.qvProject")));
    configuration(m_solution, "Debug");
    m_project = add(m_solution, "project", "Blinky");
    set(m_project, "Common", "project_directory", "blinky");
    // Two nested folders, to tell $(FolderName), the innermost one, from $(FolderPath), the whole
    // chain.
    ProjectElement *outer = add(m_project, "folder", "Source");
    m_inner = add(outer, "folder", "Drivers");
    m_file = add(m_inner, "file", QString(), "drivers/uart.driver.c");
    m_system->setSolution(std::move(solution));
}

void tst_ProjectMacros::cleanup()
{
    m_system.reset();
}

// Qt Test calls this before init(), when the directory of the test is not known yet. The expected
// texts therefore write "@" for the solution's directory, and builtInEntries() fills it in.
void tst_ProjectMacros::builtInEntries_data()
{
    const QString work = QDir::cleanPath(m_dir ? m_dir->path() : QString()) + "/work";
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("item") << "$(ItemName)"
                          << "uart.driver.c";
    QTest::newRow("folder") << "$(FolderName)"
                            << "Drivers";
    QTest::newRow("folder path") << "$(FolderPath)"
                                 << "Source/Drivers";
    QTest::newRow("project dir") << "$(ProjectDir)"
                                 << "@/blinky";
    QTest::newRow("project name") << "$(ProjectName)"
                                  << "Blinky";
    QTest::newRow("solution dir") << "$(SolutionDir)"
                                  << "@";
    // The solution's name ends at the first dot: "sol.app.qvProject" gives "sol" here and
    // "app.qvProject" as the extension.
    QTest::newRow("solution name") << "$(SolutionName)"
                                   << "sol";
    QTest::newRow("solution file") << "$(SolutionFileName)"
                                   << "sol.app.qvProject";
    QTest::newRow("solution path") << "$(SolutionPath)"
                                   << "@/sol.app.qvProject";
    QTest::newRow("solution ext") << "$(SolutionExt)"
                                  << "app.qvProject";
    QTest::newRow("input dir") << "$(InputDir)"
                               << "@/blinky/drivers";
    // The input name ends at the last dot, other than the solution's: "uart.driver.c" gives
    // "uart.driver" and "c".
    QTest::newRow("input name") << "$(InputName)"
                                << "uart.driver";
    QTest::newRow("input file") << "$(InputFileName)"
                                << "uart.driver.c";
    QTest::newRow("input ext") << "$(InputExt)"
                               << "c";
    QTest::newRow("input path") << "$(InputPath)"
                                << "@/blinky/drivers/uart.driver.c";
    // The Rel entries repeat the file name as the project has it, without the project directory in
    // front.
    QTest::newRow("as written") << "$(RelInputPath) in $(RelInputDir)"
                                << "drivers/uart.driver.c in drivers";
    QTest::newRow("configuration") << "$(Configuration)"
                                   << "Debug";
    QTest::newRow("host") << "$(HostOS) $(PackageExt)"
                          << "Linux qvPackage";
    // Both macros are defined but empty, so they vanish from the text, whereas an undefined one is
    // left standing.
    QTest::newRow("tools") << "[$(ToolChainPrefix)gcc] [$(OutputExt)]"
                           << "[gcc] []";
    QTest::newRow("global and system") << "$(AmbrelDir:none)"
                                       << "@/../install";
    // An unknown macro stays as it was written, which keeps it visible in the result.
    QTest::newRow("undefined") << "$(NoSuchMacro)"
                               << "$(NoSuchMacro)";
}

void tst_ProjectMacros::builtInEntries()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString work = m_dir->filePath("work");
    // Has to come before the general replacement. Otherwise "@" would turn into the work directory
    // and leave "work/../install", which is a different text from the expected path.
    expected.replace("@/../install", m_dir->filePath("install"));
    expected.replace('@', work);
    QCOMPARE(m_system->replaceMacros(m_file, text, "Debug"), expected);
}

void tst_ProjectMacros::configurationChangesEntries()
{
    const ProjectSystem::MacroTable debug = m_system->macros(m_project, "Debug");
    // "Release" is not declared in the solution; a table is built for the given name all the same.
    const ProjectSystem::MacroTable release = m_system->macros(m_project, "Release");
    QCOMPARE(debug.value("Configuration"), QString("Debug"));
    QCOMPARE(release.value("Configuration"), QString("Release"));
    // With no output directory set, OutDir is the project directory followed by the
    // configuration's name.
    QCOMPARE(release.value("OutDir"), m_dir->filePath("work/blinky") + "/Release");
    // Entries of files are left out for a project.
    QVERIFY(!debug.contains("InputPath"));
    QVERIFY(!debug.contains("FolderName"));
    // value() gives an empty text for a missing entry as well, so this holds whether FolderPath is
    // empty or absent.
    QCOMPARE(debug.value("FolderPath"), QString());
}

void tst_ProjectMacros::builtInsOverrideUserMacros()
{
    set(m_project, "Common", "macros", "ProjectDir=/elsewhere;Configuration=Mine;Board=stm32");
    // ProjectDir and Configuration keep their built-in values although the user defines them;
    // Board, which has no built-in entry, comes through.
    QCOMPARE(m_system->replaceMacros(m_file, "$(ProjectDir)|$(Configuration)|$(Board)", "Debug"),
             m_dir->filePath("work/blinky") + "|Debug|stm32");
}

// Definitions are split at separators, with a backslash protecting one, and then at the first
// equals sign, so "Eq=x=y" gives the value "x=y". A name without an equals sign is defined as
// empty. Solution and project macros end up in one table.
void tst_ProjectMacros::userMacrosAreParsedAndExpanded()
{
    set(m_solution, "Common", "macros", "Shared=solution;Top=$(AmbrelDir)/top");
    set(m_project, "Debug", "macros", "Semi=a\\;b;Empty;Eq=x=y");
    const ProjectSystem::MacroTable table = m_system->macros(m_file, "Debug");
    QCOMPARE(table.value("Shared"), QString("solution"));
    // The value is stored expanded, with the system macro already replaced.
    QCOMPARE(table.value("Top"), m_dir->filePath("install") + "/top");
    QCOMPARE(table.value("Semi"), QString("a;b"));
    QVERIFY(table.contains("Empty"));
    QVERIFY(table.value("Empty").isEmpty());
    QCOMPARE(table.value("Eq"), QString("x=y"));
    // Project macros of one configuration stay there.
    QVERIFY(!m_system->macros(m_file, "Release").contains("Semi"));
}

void tst_ProjectMacros::userMacrosUseProjectEntries()
{
    // A user macro may use the entries of the element and the configuration; the entries
    // derived from properties may use user macros.
    set(m_project,
        "Common",
        "macros",
        "Out=$(ProjectDir)/x;Tag=$(Configuration)-$(ItemName);Later=$(OutDir)");
    set(m_project, "Common", "build_output_directory", "$(Out)/bin");
    const QString blinky = m_dir->filePath("work/blinky");
    const ProjectSystem::MacroTable table = m_system->macros(m_file, "Debug");
    // The steps can be followed here: Out becomes blinky/x from ProjectDir, OutDir becomes
    // blinky/x/bin from Out, and IntDir adds "obj" to OutDir.
    QCOMPARE(table.value("Out"), blinky + "/x");
    QCOMPARE(table.value("Tag"), QString("Debug-uart.driver.c"));
    QCOMPARE(table.value("OutDir"), blinky + "/x/bin");
    QCOMPARE(table.value("IntDir"), blinky + "/x/bin/obj");
    QCOMPARE(m_system->replaceMacros(m_file, "$(Out)/a.o", "Debug"), blinky + "/x/a.o");
    // Entries made with the user's macros are not available to them.
    QCOMPARE(table.value("Later"), QString("$(OutDir)"));
}

// With a null element the table still has the configuration and the general entries, but nothing
// that needs a project or solution.
void tst_ProjectMacros::noElementLeavesElementEntriesOut()
{
    const ProjectSystem::MacroTable table = m_system->macros(nullptr, "Debug");
    QCOMPARE(table.value("Configuration"), QString("Debug"));
    QCOMPARE(table.value("PackageExt"), QString("qvPackage"));
    QVERIFY(!table.contains("ProjectDir"));
    QVERIFY(!table.contains("SolutionDir"));
    // These are derived from properties of a project, so they must be absent rather than empty;
    // the message names the entry that was found.
    for (const char *derived : {"OutDir", "IntDir", "WorkingDir", "RelIntDir", "OutputPath"})
        QVERIFY2(!table.contains(derived), derived);
    QCOMPARE(m_system->replaceMacros(nullptr, "$(Configuration)", "X"), QString("X"));
}

void tst_ProjectMacros::textWithoutMacroBuildsNoTable()
{
    // The tests compare with a starting count, as only the difference matters.
    const int before = m_system->macroTablesBuilt();
    QCOMPARE(m_system->replaceMacros(m_file, "plain text (no macros)", "Debug"),
             QString("plain text (no macros)"));
    // A list without macros is passed through without building a table, as is a single text.
    QCOMPARE(m_system->replaceMacrosInList(m_file, {"a", "b"}, "Debug"), QStringList({"a", "b"}));
    QCOMPARE(m_system->macroTablesBuilt(), before);
    m_system->replaceMacros(m_file, "$(ProjectName)", "Debug");
    QCOMPARE(m_system->macroTablesBuilt(), before + 1);
    // One table serves a whole list.
    QCOMPARE(m_system->replaceMacrosInList(m_file, {"$(ProjectName)", "$(Configuration)"}, "Debug"),
             QStringList({"Blinky", "Debug"}));
    // Two items with macros raise the count by one, not by two.
    QCOMPARE(m_system->macroTablesBuilt(), before + 2);
}

void tst_ProjectMacros::derivedDirectoriesFollowSettings()
{
    const QString project = m_dir->filePath("work/blinky");
    ProjectSystem::MacroTable table = m_system->macros(m_project, "Debug");
    // First the results with no setting at all, where everything hangs on the project directory
    // and the configuration's name.
    QCOMPARE(table.value("OutDir"), project + "/Debug");
    QCOMPARE(table.value("IntDir"), project + "/Debug/obj");
    QCOMPARE(table.value("WorkingDir"), project);
    // The same directory as IntDir, but relative to the project directory.
    QCOMPARE(table.value("RelIntDir"), QString("Debug/obj"));
    QCOMPARE(table.value("OutputPath"), project + "/Debug/Blinky");

    set(m_project, "Common", "project_type", "Library");
    set(m_project, "Debug", "build_output_directory", "$(SolutionDir)/out/$(Configuration)");
    set(m_project, "Common", "build_working_directory", "");
    // The table is a copy made at the time of the call, so it has to be fetched again after the
    // settings change.
    table = m_system->macros(m_project, "Debug");
    // The setting expands to an absolute path, which is used as it is and not placed below the
    // project.
    QCOMPARE(table.value("OutDir"), m_dir->filePath("work/out/Debug"));
    QCOMPARE(table.value("IntDir"), m_dir->filePath("work/out/Debug") + "/obj");
    // A working directory set to an empty text gives ".", while one that is not set gives the
    // project directory above.
    QCOMPARE(table.value("WorkingDir"), QString("."));
    // The project type Library adds the ending ".a" to the project's name.
    QCOMPARE(table.value("OutputPath"), m_dir->filePath("work/out/Debug") + "/Blinky.a");
}

void tst_ProjectMacros::groupSelectionsAddMacros()
{
    // The entry disco, the default, has one plain macro, one bound to the configuration Debug and
    // one bound to a property value; nucleo defines Clock alone. The check stops the test if the
    // file could not be written.
    QVERIFY(!writeFile(m_dir->filePath("work/groups.xml"),
                       "<groups><group name='board' default='disco'>"
                       "<groupEntry name='disco'>"
                       "<macro name='Clock' value='80'/>"
                       "<macro name='DebugOnly' value='yes' configuration='Debug'/>"
                       "<macro name='Ram' value='big' property='project_type' "
                       "property_value='Library'/>"
                       "</groupEntry>"
                       "<groupEntry name='nucleo'><macro name='Clock' value='170'/></groupEntry>"
                       "</group></groups>")
                     .isEmpty());
    set(m_project, "Common", "property_groups_file_path", "$(SolutionDir)/groups.xml");
    // Checked has no macros of its own; it is there to reach those bound to Debug by inheritance.
    configuration(m_solution, "Checked");
    inherit(m_solution, "Checked", {"Debug"});

    ProjectSystem::MacroTable table = m_system->macros(m_file, "Debug");
    // The group's name becomes a macro whose value is the chosen entry, here the default since no
    // property "board" is set.
    QCOMPARE(table.value("board"), QString("disco"));
    QCOMPARE(table.value("Clock"), QString("80"));
    QCOMPARE(table.value("DebugOnly"), QString("yes"));
    // Ram asks for the project type Library, which is not set yet.
    QVERIFY(!table.contains("Ram"));
    QCOMPARE(m_system->macros(m_file, "Checked").value("DebugOnly"), QString("yes"));
    QVERIFY(!m_system->macros(m_file, "Release").contains("DebugOnly"));

    set(m_project, "Common", "project_type", "Library");
    set(m_project, "Release", "board", "nucleo");
    // The condition now holds, and disco is still the choice for Debug.
    QCOMPARE(m_system->macros(m_file, "Debug").value("Ram"), QString("big"));
    // The choice depends on the configuration: in Release the property "board" selects nucleo, so
    // Clock is 170. Ram is absent although the project is a Library, because it belongs to disco.
    table = m_system->macros(m_file, "Release");
    QCOMPARE(table.value("board"), QString("nucleo"));
    QCOMPARE(table.value("Clock"), QString("170"));
    QVERIFY(!table.contains("Ram"));
}

// Macros and files need no GUI, so the tests run with a core application.
QTEST_GUILESS_MAIN(tst_ProjectMacros)
#include "tst_projectmacros.moc"
