/*
 * Builds small C and C++ projects through a StandardProjectSystem with the real compilers and
 * checks the commands, files, flags and return values that come out. A test starts from the
 * solution and the project "hello" that init() sets up in a new temporary directory, adds sources
 * and properties, and hands a RunningBuilder to buildElement(). The builder runs what it is given
 * and keeps it for comparison, and it reports a failing command through the system's buildFailed
 * flag. The value returned by buildElement() is separate from that flag: 1 says that something was
 * due, even if it failed, and 0 that nothing was.
 */
#include "../support/hostilefiles.h"
#include "../support/testfiles.h"
#include "projecttree.h"
#include "testregistry.h"

#include "foundation/process.h"
#include "projects/builder.h"
#include "projects/idler.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace ProjectTree;

namespace {

// Runs each command for real, as the environment's builders do: the output's directory is
// made first, a failing command sets the project system's failure flag and loses its output.
class RunningBuilder : public Builder
{
public:
    explicit RunningBuilder(ProjectSystem *system)
        : m_system(system)
    {}

    // Only the title is kept, so the order of titles is the order in which the system started its
    // steps.
    void beginGroup(ProjectElement *, const QString &title, const QString &, int) override
    {
        titles << title;
    }
    void endGroup(ProjectElement *, const QString &) override {}
    void runCommand(const QString &workingDirectory,
                    const QStringList &arguments,
                    const QString &outputFile) override
    {
        // Recorded before the command runs, so a failing command is listed too. Commands and
        // directories grow together: the same index in both belongs to the same call.
        commands << arguments;
        directories << workingDirectory;
        // The compiler does not create missing directories, and a first build finds no output
        // directory at all. A command may name no output file, in which case there is nothing to
        // make here or to remove below.
        if (!outputFile.isEmpty())
            QDir().mkpath(QFileInfo(outputFile).absolutePath());
        QStringList output;
        QStringList errors;
        const int code = runProcess(arguments, true, workingDirectory, &output, &errors);
        outputLines += output;
        errorLines += errors;
        // The exit code is the sole test of success; text on the error stream alone, such as a
        // warning, does not fail the build.
        if (code != 0) {
            // The builder sets the flag but does not clear it. The partly written output is
            // removed as well, so that a later build cannot take it for a finished one by its
            // time.
            m_system->buildFailed = true;
            if (!outputFile.isEmpty())
                QFile::remove(outputFile);
        }
    }
    // Takes messages that come from the system itself rather than from a command. It leaves
    // buildFailed alone, so a test that sees the flag set without a command knows that the system
    // set it.
    void error(const QString &text) override { messages << text; }
    // Accepts an output without looking at it; the tests check the files themselves. The recorded
    // paths show which outputs the system asked about.
    bool verifyOutput(const QString &filePath) override
    {
        verified << filePath;
        return true;
    }

    QStringList titles;
    // An index here matches the same index in titles only while a group runs one command, which
    // buildsAndLinksAnExecutable() relies on.
    QList<QStringList> commands;
    QStringList directories;
    QStringList outputLines;
    QStringList errorLines;
    QStringList messages;
    QStringList verified;

private:
    // Not owned. The builders are locals of a test, so they are gone before cleanup() destroys the
    // system.
    ProjectSystem *m_system;
};

// Counts finished steps, to be compared with what stepCount() announced before the build.
class CountingIdler : public Idler
{
public:
    void stepDone(ProjectElement *, const QString &) override { ++steps; }
    int steps = 0;
};

// Runs a built program without arguments and gives its output lines joined by newlines. A non-zero
// exit gives "(failed)" instead, so a program that printed the right text but ended badly does not
// pass.
QString run(const QString &program)
{
    QStringList output;
    if (runProcess({program}, true, QString(), &output) != 0)
        return QStringLiteral("(failed)");
    return output.join('\n');
}

} // namespace

// Qt Test calls the private slots as tests. It runs init() and cleanup() around each of them, and
// around each data row as well, so rows do not see one another's files or objects. A slot whose
// name ends in _data fills the rows for the test of the same name.
class tst_StandardProjectSystem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void slotsAndClassesAreFilled();
    void everyOptionAndMacroClassIsMadeOnce();
    void sourceLanguages_data();
    void sourceLanguages();
    void buildsAndLinksAnExecutable();
    void upToDateOutputsAreNotBuiltAgain();
    void aChangedHeaderRebuildsItsUsers();
    void linkFollowsItsInputs_data();
    void linkFollowsItsInputs();
    void hostileRecordsNeitherBlockNorWriteOutside_data();
    void hostileRecordsNeitherBlockNorWriteOutside();
    void filesBuiltAsStepsAreNotCompiledAgain();
    void dryRunsChangeNothing();
    void librariesAreArchived();
    void compileErrorsFailTheBuild();
    void excludedFilesAreNotBuilt();
    void oddDirectoryNamesStayArguments();
    void cleanRemovesOutputs();
    void crossToolChain();

private:
    // The path is relative to m_projectDir, so a test that moves the project must change that
    // member before it writes.
    QString write(const QString &relative, const QByteArray &content);
    // Puts the file on disk and into the project tree; write() alone does only the former, as a
    // header needs.
    ProjectElement *addSource(const QString &name, const QByteArray &content);

    // Replaced by the next init(), which deletes the old directory with everything the test built.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    // Both pointers look into the tree that init() hands to the system. They own nothing and must
    // not be used once the system is gone.
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    QString m_projectDir;
};

void tst_StandardProjectSystem::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes Qt Test skip the test function, so no test runs without its
    // directory.
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    // The plain pointer is taken while the solution is still held here, because the unique_ptr is
    // empty after the move at the end.
    auto solution = std::make_unique<ProjectElement>("solution");
    m_solution = solution.get();
    m_solution->setProperty("Name", "Sol");
    // No such file is written; only its path matters. It gives the solution a folder, against
    // which the project's relative directory "hello" is resolved, so that the project lies in
    // m_projectDir.
    m_solution->setLoadedFrom(Path(m_dir->filePath("sol.qvProject")));
    m_project = add(m_solution, "project", "hello");
    set(m_project, "Common", "project_directory", "hello");
    m_projectDir = m_dir->filePath("hello");
    QDir().mkpath(m_projectDir);
    // Handed over last, with the project already in the tree and its directory set. Elements added
    // later go straight into the tree that the system holds.
    m_system->setSolution(std::move(solution));
}

// Runs after failed tests too. The reset must come before the next init(): the assignment there
// constructs the new system before it drops the old one, so two would exist at once while
// ProjectSystem::instance() can name just one.
void tst_StandardProjectSystem::cleanup()
{
    m_system.reset();
}

QString tst_StandardProjectSystem::write(const QString &relative, const QByteArray &content)
{
    return ProjectTree::writeFile(m_projectDir + '/' + relative, content);
}

// The name serves twice, as the path on disk below the project directory and as the file path of
// the new element, so both always point to the same file. The element's own name stays empty.
ProjectElement *tst_StandardProjectSystem::addSource(const QString &name, const QByteArray &content)
{
    write(name, content);
    return add(m_project, "file", QString(), name);
}

void tst_StandardProjectSystem::slotsAndClassesAreFilled()
{
    const QList<PropertyClass *> slotClasses{m_system->fileEncodingClass,
                                             m_system->dynamicFolderSourceClass,
                                             m_system->dynamicFolderFilterClass,
                                             m_system->dynamicFolderRecurseClass,
                                             m_system->dynamicFolderExcludeClass,
                                             m_system->configurationFilterClass,
                                             m_system->projectDirectoryClass,
                                             m_system->projectTypeClass,
                                             m_system->projectDependenciesClass,
                                             m_system->buildInParallelClass,
                                             m_system->excludeFromBrowsingClass,
                                             m_system->configurationPatternsClass,
                                             m_system->environmentClass,
                                             m_system->excludeFromBuildClass,
                                             m_system->folderFilterClass,
                                             m_system->packageDependenciesClass,
                                             m_system->macroListClass,
                                             m_system->propertyGroupFileClass};
    // Checks for null before the name is used, then looks the class up by that name: the slot and
    // the lookup must lead to the same object, not to two classes with the same name.
    for (PropertyClass *propertyClass : slotClasses) {
        QVERIFY(propertyClass);
        QCOMPARE(m_system->findPropertyClass(propertyClass->name()), propertyClass);
    }
    // Only the first six entries are compared, in order. Further project types may follow them
    // without breaking this test, but none may be put between them.
    QCOMPARE(m_system->projectTypeClass->enumerations().mid(0, 6),
             QStringList({"Executable",
                          "Externally Built Executable",
                          "Library",
                          "Externally Built Library",
                          "Staging",
                          "Combining"}));
    QCOMPARE(m_system->excludeFromBuildClass->defaultValue(), QString("No"));
    QCOMPARE(m_system->excludeFromBuildClass->type(), int(PropertyClass::Boolean));
    QCOMPARE(m_system->macroClasses.projectDirectory->name(), QString("ProjectDir"));
    QCOMPARE(m_system->macroClasses.solutionDirectory->name(), QString("SolutionDir"));
    // An unknown name gives null rather than a class made on demand, which is what gives the
    // lookups above their meaning.
    QVERIFY(!m_system->findPropertyClass("no_such_property"));
    QCOMPARE(ProjectSystem::instance(), m_system.get());
    // The filter in use and the default of its property class must be the same text, and the tests
    // expect to run on Linux.
    QCOMPARE(m_system->configurationFilterText(), QString("Linux"));
    QCOMPARE(m_system->configurationFilterClass->defaultValue(), QString("Linux"));
}

// Each slot the system fills holds a class of its own, entered under its name; the macro
// classes are read-only and off the pages; only the project's directory and type take one
// value for every configuration; an option without a default has none, not an empty one.
void tst_StandardProjectSystem::everyOptionAndMacroClassIsMadeOnce()
{
    StandardProjectSystem &s = *m_system;
    const ProjectSystem::MacroClasses &m = s.macroClasses;
    const QList<PropertyClass *> options{s.fileEncodingClass,
                                         s.dynamicFolderSourceClass,
                                         s.dynamicFolderFilterClass,
                                         s.dynamicFolderRecurseClass,
                                         s.dynamicFolderExcludeClass,
                                         s.configurationFilterClass,
                                         s.projectDirectoryClass,
                                         s.projectTypeClass,
                                         s.projectDependenciesClass,
                                         s.buildInParallelClass,
                                         s.excludeFromBrowsingClass,
                                         s.configurationPatternsClass,
                                         s.environmentClass,
                                         s.excludeFromBuildClass,
                                         s.folderFilterClass,
                                         s.packageDependenciesClass,
                                         s.macroListClass,
                                         s.propertyGroupFileClass,
                                         s.toolChainClass,
                                         s.preprocessorDefinitionsClass,
                                         s.includeDirectoriesClass,
                                         s.librariesClass,
                                         s.compilerOptionsClass,
                                         s.linkerOptionsClass,
                                         s.stagingPropertyClass,
                                         s.preBuildCommandClass,
                                         s.preBuildWorkingDirectoryClass,
                                         s.preBuildRunControlClass,
                                         s.postBuildCommandClass,
                                         s.postBuildWorkingDirectoryClass,
                                         s.postBuildRunControlClass,
                                         s.externalExecutableClass,
                                         m.firstProperty,
                                         m.propertyA,
                                         m.propertyB,
                                         m.fourthProperty,
                                         s.linkerScriptSwitchClass,
                                         s.linkerScriptFileClass,
                                         s.sectionPlacementFileClass,
                                         s.memoryMapFileClass,
                                         s.registerDefinitionFileClass,
                                         s.threadsScriptClass};
    const QList<PropertyClass *> macros{m.elementName,
                                        m.folderName,
                                        m.folderPath,
                                        m.projectDirectory,
                                        m.projectName,
                                        m.solutionDirectory,
                                        m.solutionBaseName,
                                        m.solutionFileName,
                                        m.solutionPath,
                                        m.solutionSuffix,
                                        m.inputDirectory,
                                        m.inputBaseName,
                                        m.inputFileName,
                                        m.inputSuffix,
                                        m.inputPath,
                                        m.inputExpandedName,
                                        m.inputExpandedDirectory,
                                        m.configuration,
                                        m.toolPrefix,
                                        m.outputExtension,
                                        m.hostPlatform,
                                        m.packageFileType,
                                        m.firstMacro,
                                        m.macroA,
                                        m.macroB,
                                        m.relativeMacro,
                                        m.fourthMacro};
    // Finds two slots that share one class. The lists hold 42 options and 27 macros, so the system
    // must know 42 + 27 + 1 + 5 = 75 classes. A class added to the system without being entered in
    // a list here changes the count and fails the test.
    QSet<PropertyClass *> seen;
    for (PropertyClass *made : options + macros) {
        QVERIFY(made);
        QVERIFY2(!seen.contains(made), qPrintable(made->name()));
        seen.insert(made);
        QCOMPARE(s.findPropertyClass(made->name()), made);
        // The expected value is computed from the pointer, so this one line checks both sides:
        // false for the two named classes and true for the rest.
        QCOMPARE(made->isConfigurable(),
                 made != s.projectDirectoryClass && made != s.projectTypeClass);
    }
    // The options and macros, the target script that no slot keeps, and the five fixed rows
    // of every system.
    QCOMPARE(s.propertyClasses().size(), options.size() + macros.size() + 1 + 5);
    // Looked up by name, since there is no slot to reach it through.
    QVERIFY(s.findPropertyClass("target_script_file"));
    for (PropertyClass *option : options)
        QVERIFY2(!option->isReadOnly() && option->page() != "(Internal)",
                 qPrintable(option->name()));
    // Macros are checked apart from the options because they must show the opposite: read-only,
    // and on the internal page.
    for (PropertyClass *macro : macros) {
        QVERIFY(macro->isReadOnly());
        QCOMPARE(macro->page(), QString("(Internal)"));
        QCOMPARE(macro->shortText(), macro->name());
        // isNull() is stricter than isEmpty(): an empty but non-null string would fail here, and
        // that is the difference between no default and an empty one.
        QVERIFY(macro->defaultValue().isNull());
    }
    QVERIFY(s.linkerScriptFileClass->defaultValue().isNull());
    QCOMPARE(s.toolChainClass->enumerations(), QStringList({"Host", "arm-none-eabi"}));
    QCOMPARE(s.postBuildRunControlClass->enumerations(),
             QStringList({"When Build Due", "Always Run"}));
    QCOMPARE(s.postBuildRunControlClass->defaultValue(), QString("When Build Due"));
    // The default keeps its macros unexpanded, so one text serves every project and configuration.
    QCOMPARE(m.fourthProperty->defaultValue(), QString("$(OutDir)/$(ProjectName)$(OutputExt)"));
    // This slot shares its class with another on purpose, so it is left out of the list of
    // options, where the check for duplicates would reject it.
    QCOMPARE(s.packageIncludeDirectoriesClass, s.includeDirectoriesClass);
}

// An empty language stands for a file that is not compiled, such as a header or a makefile.
void tst_StandardProjectSystem::sourceLanguages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("language");
    QTest::newRow("c") << "a.c"
                       << "C";
    QTest::newRow("cpp") << "a.cpp"
                         << "C++";
    QTest::newRow("cc") << "a.cc"
                        << "C++";
    // Case decides between C and C++ here: "a.c" is C and "a.C" is C++. For assembly both cases
    // give the same language.
    QTest::newRow("upper C") << "a.C"
                             << "C++";
    QTest::newRow("s") << "a.s"
                       << "Assembly";
    QTest::newRow("S") << "a.S"
                       << "Assembly";
    QTest::newRow("header") << "a.h"
                            << "";
    QTest::newRow("none") << "Makefile"
                          << "";
    // Only the file name's last dot counts, not one in a folder's name.
    QTest::newRow("dot in folder") << "gen.d/Makefile"
                                   << "";
    // The text after the last dot is "c", so "tar" plays no part.
    QTest::newRow("two dots") << "sub/x.tar.c"
                              << "C";
    // Nothing follows the last dot, so the suffix is empty and the "c" before it does not count.
    QTest::newRow("trailing dot") << "x.c."
                                  << "";
}

void tst_StandardProjectSystem::sourceLanguages()
{
    QFETCH(QString, name);
    QFETCH(QString, language);
    ProjectElement *file = add(m_project, "file", QString(), name);
    QCOMPARE(m_system->sourceLanguage(file, "Debug"), language);
    // An element that is no file has no language, which callers see as the same empty string.
    QVERIFY(m_system->sourceLanguage(m_project, "Debug").isEmpty());
}

void tst_StandardProjectSystem::buildsAndLinksAnExecutable()
{
    // Lies outside the directory of both sources, so main.c compiles only if the include directory
    // set below reaches the compiler. It is not added to the tree and makes no step.
    write("include/greet.h", "const char *greeting(void);\n");
    ProjectElement *main = addSource("main.c",
                                     "#include <stdio.h>\n#include \"greet.h\"\n"
                                     "int main(void) { printf(\"%s %d\\n\", greeting(), WIDTH);"
                                     " return 0; }\n");
    ProjectElement *folder = add(m_project, "folder", "lib");
    // The std::string object needs the C++ runtime, so this file makes the choice of the linking
    // driver matter. The extern "C" declaration gives the function the plain name that main.c
    // calls.
    write("lib/greet.cpp",
          "extern \"C\" const char *greeting(void);\n"
          "#include <string>\n"
          "static const std::string text = \"hello from \" CONFIG;\n"
          "extern \"C\" const char *greeting(void) { return text.c_str(); }\n");
    add(folder, "file", QString(), "lib/greet.cpp");
    set(m_project, "Common", "c_user_include_directories", "$(ProjectDir)/include");
    set(m_project, "Common", "c_preprocessor_definitions", "WIDTH=42;CONFIG=\"$(Configuration)\"");

    // Two compilations and one link make 3 for the project. The folder has the one file below it
    // and no link of its own.
    QCOMPARE(int(m_system->stepCount(m_project, "Debug", 0)), 3);
    QCOMPARE(int(m_system->stepCount(folder, "Debug", 0)), 1);
    RunningBuilder builder(m_system.get());
    CountingIdler idler;
    QCOMPARE(m_system->buildElement(m_project, "Debug", &builder, &idler, 0), 1);
    QVERIFY2(!m_system->buildFailed, qPrintable(builder.errorLines.join('\n')));
    // A step is reported as done once, so the count ends at the number that stepCount() gave.
    QCOMPARE(idler.steps, 3);
    QCOMPARE(builder.titles,
             QStringList({"Compiling main.c", "Compiling greet.cpp", "Linking hello"}));
    QCOMPARE(builder.commands.at(0).first(), QString("gcc"));
    QCOMPARE(builder.commands.at(1).first(), QString("g++"));
    // C++ objects are linked by the C++ driver.
    QCOMPARE(builder.commands.at(2).first(), QString("g++"));
    // The property holds two definitions separated by a semicolon, and each becomes an argument of
    // its own. The include directory arrives with $(ProjectDir) already replaced.
    QVERIFY(builder.commands.at(0).contains("-DWIDTH=42"));
    QVERIFY(builder.commands.at(0).contains("-I" + m_projectDir + "/include"));
    QCOMPARE(builder.directories.first(), m_projectDir);

    // The configuration names the output directory, so Debug and Release do not overwrite each
    // other's files.
    const QString target = m_projectDir + "/Debug/hello";
    QCOMPARE(m_system->targetPath(m_project, "Debug", true), target);
    QCOMPARE(m_system->targetPath(m_project, "Debug", false), QString("Debug/hello"));
    // The object keeps the source's full name, main.c.o and not main.o, so main.c and main.cpp in
    // one folder would get different objects.
    QCOMPARE(m_system->targetPath(main, "Debug", true), m_projectDir + "/Debug/obj/main.c.o");
    QCOMPARE(m_system->dependencyFilePath(main, "Debug", QString(), true),
             m_projectDir + "/Debug/obj/main.c.d");
    // The program is the last output to be verified, after the objects it is made of.
    QCOMPARE(builder.verified.last(), target);
    // Traces both definitions to the end: $(Configuration) became Debug inside the quotes, CONFIG
    // reached the compiler as a string literal with its quotes intact, and WIDTH printed as 42.
    QCOMPARE(run(target), QString("hello from Debug 42"));

    // Asked after the build, since the header is known from the dependency file that the compiler
    // wrote. The source comes first, and stdio.h is absent although main.c includes it.
    QStringList dependencies;
    m_system->targetDependencies(main, "Debug", true, false, true, dependencies);
    QCOMPARE(dependencies,
             QStringList({m_projectDir + "/main.c", m_projectDir + "/include/greet.h"}));
    // What a project depends on is its objects, in tree order. The object of lib/greet.cpp keeps
    // its folder, so files of one name in two folders stay apart.
    QStringList objects;
    m_system->targetDependencies(m_project, "Debug", false, false, false, objects);
    QCOMPARE(objects,
             QStringList({m_projectDir + "/Debug/obj/main.c.o",
                          m_projectDir + "/Debug/obj/lib/greet.cpp.o"}));
}

void tst_StandardProjectSystem::upToDateOutputsAreNotBuiltAgain()
{
    addSource("main.c", "int main(void) { return 0; }\n");
    RunningBuilder first(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Release", &first, nullptr, 0), 1);
    // One compilation and one link.
    QCOMPARE(first.commands.size(), 2);

    RunningBuilder second(m_system.get());
    // The result and the empty command list are checked together: nothing was due, and nothing was
    // run all the same.
    QCOMPARE(m_system->buildElement(m_project, "Release", &second, nullptr, 0), 0);
    QVERIFY(second.commands.isEmpty());

    // A rebuild runs everything again.
    RunningBuilder rebuild(m_system.get());
    QCOMPARE(m_system->buildElement(
                     m_project, "Release", &rebuild, nullptr, StandardProjectSystem::Rebuild),
             1);
    QCOMPARE(rebuild.commands.size(), 2);
    QVERIFY(!m_system->buildFailed);
}

void tst_StandardProjectSystem::aChangedHeaderRebuildsItsUsers()
{
    // The path is kept because the file's time is changed through it below.
    const QString header = write("config.h", "#define VALUE 1\n");
    addSource("uses.c", "#include \"config.h\"\nint value(void) { return VALUE; }\n");
    addSource("main.c", "int value(void);\nint main(void) { return value() - 2; }\n");
    RunningBuilder first(m_system.get());
    m_system->buildElement(m_project, "Debug", &first, nullptr, 0);
    QVERIFY(!m_system->buildFailed);
    // The program returns 1 - 2 = -1, and the system keeps the low eight bits of an exit status,
    // which gives 255.
    QCOMPARE(runProcess({m_projectDir + "/Debug/hello"}, true), 255);

    write("config.h", "#define VALUE 2\n");
    QFile file(header);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The new text may be written within the same tick of the file clock as the object. Five
    // seconds ahead makes the header newer beyond doubt, without waiting in the test.
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    file.close();

    RunningBuilder second(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Debug", &second, nullptr, 0), 1);
    // main.c does not include the header and is not compiled again; the link follows because one
    // of its objects is new.
    QCOMPARE(second.titles, QStringList({"Compiling uses.c", "Linking hello"}));
    // VALUE is now 2, and 2 - 2 gives 0, so the program really holds the new header.
    QCOMPARE(runProcess({m_projectDir + "/Debug/hello"}, true), 0);
}

// A link is due when what it would link differs from what the last link took, whatever
// changed the project and however old the objects are.
void tst_StandardProjectSystem::linkFollowsItsInputs_data()
{
    // The change selects the branch in the test. The argument is the text looked for in the link
    // command afterwards, present says whether it must be there, and before is a linker option
    // that is already set for the first build.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("before");
    QTest::newRow("a file leaves the build") << "exclude"
                                             << "spare.c.o" << false << QString();
    QTest::newRow("a file comes back, its object older") << "include"
                                                         << "spare.c.o" << true << QString();
    QTest::newRow("a library is added") << "library"
                                        << "-lm" << true << QString();
    QTest::newRow("a linker option is added") << "option"
                                              << "-Wl,--no-undefined" << true << QString();
    // The record is as long as before: only its bytes tell.
    QTest::newRow("a linker option changes, the command as long") << "option"
                                                                  << "-Wl,-O2" << true << "-Wl,-O1";
}

void tst_StandardProjectSystem::linkFollowsItsInputs()
{
    QFETCH(QString, change);
    QFETCH(QString, argument);
    QFETCH(bool, present);
    QFETCH(QString, before);
    addSource("main.c", "int helper(void);\nint main(void) { return helper(); }\n");
    addSource("helper.c", "int helper(void) { return 3; }\n");
    ProjectElement *spare = addSource("spare.c", "int spare(void) { return 4; }\n");
    // Property names are taken from the classes, so the test follows a renamed property.
    const QString exclude = m_system->excludeFromBuildClass->name();
    if (!before.isEmpty())
        set(m_project, "Common", m_system->linkerOptionsClass->name(), before);
    RunningBuilder first(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Debug", &first, nullptr, 0), 1);
    QVERIFY(!m_system->buildFailed);
    // The first build leaves spare.c.o on disk, then a link without it makes the program newer
    // than that object. When the file comes back, comparing times would find nothing to do; only
    // the changed list of inputs makes the link due.
    if (change == "include") {
        set(spare, "Debug", exclude, "Yes");
        RunningBuilder without(m_system.get());
        QCOMPARE(m_system->buildElement(m_project, "Debug", &without, nullptr, 0), 1);
        set(spare, "Debug", exclude, "No");
    } else if (change == "exclude") {
        set(spare, "Debug", exclude, "Yes");
    } else if (change == "library") {
        set(m_project, "Common", m_system->librariesClass->name(), "m");
    } else {
        set(m_project, "Common", m_system->linkerOptionsClass->name(), argument);
    }

    RunningBuilder second(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Debug", &second, nullptr, 0), 1);
    QVERIFY2(!m_system->buildFailed, qPrintable(second.errorLines.join('\n')));
    // No compilation appears in any row: the edits touch the link alone, and an object that is
    // still good is used as it is.
    QCOMPARE(second.titles, QStringList({"Linking hello"}));
    const QStringList link = second.commands.last();
    // Options are compared as a whole, while an object is found by the end of its path:
    // "spare.c.o" matches ".../obj/spare.c.o". The slash keeps a name that merely ends in the same
    // letters from matching.
    const bool found = std::any_of(link.cbegin(), link.cend(), [&](const QString &text) {
        return text == argument || text.endsWith('/' + argument);
    });
    QCOMPARE(found, present);

    // The second build must have replaced the record with its own inputs; otherwise the link would
    // be due again each time.
    RunningBuilder third(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Debug", &third, nullptr, 0), 0);
    QVERIFY(third.commands.isEmpty());
    // A dry run sees the same.
    NullBuilder nothing;
    // With CheckOnly the result tells what a real build would find, here nothing.
    QCOMPARE(m_system->buildElement(
                     m_project, "Debug", &nothing, nullptr, StandardProjectSystem::CheckOnly),
             0);
    // Builders that only write commands down keep no record: the next real build links.
    QVERIFY(QFile::remove(m_system->linkRecordPath(m_project, "Debug")));
    // Without its record the link counts as due, although the program and its objects are
    // unchanged and up to date.
    QCOMPARE(m_system->buildElement(
                     m_project, "Debug", &nothing, nullptr, StandardProjectSystem::CheckOnly),
             1);
}

// A project folder that arrives from elsewhere may hold anything under the names of the link
// record and the dependency files: the build neither blocks on it nor writes through it.
void tst_StandardProjectSystem::hostileRecordsNeitherBlockNorWriteOutside_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("kind");
    // Crosses both places with every kind, so each kind is tried once as the link record and once
    // as the dependency file. The first half of a kind labels the row and the second is what the
    // test passes on.
    for (const char *place : {"link record", "dependency file"}) {
        for (const auto &kind : HostileFiles::kinds())
            QTest::addRow("%s: %s", place, qPrintable(kind.first)) << place << kind.second;
    }
}

void tst_StandardProjectSystem::hostileRecordsNeitherBlockNorWriteOutside()
{
    QFETCH(QString, place);
    QFETCH(QString, kind);
    ProjectElement *main = addSource("main.c", "int main(void) { return 0; }\n");
    RunningBuilder first(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Debug", &first, nullptr, 0), 1);
    QVERIFY(!m_system->buildFailed);
    // Both paths are asked from the system, so the test puts its obstacle exactly where the build
    // will look.
    const QString path = place == "link record"
                                 ? m_system->linkRecordPath(m_project, "Debug")
                                 : m_system->dependencyFilePath(main, "Debug", QString(), true);
    // The first build must have made a regular file here. Without this check a wrong path would
    // let the rest pass without testing anything.
    QVERIFY(QFileInfo(path).isFile());
    // Lies next to the project directory and not in it, so a write through a link would show up as
    // a change in this file.
    const QString outside = m_dir->filePath("outside.txt");
    QString why;
    // A kind that cannot be made on this machine skips the row with the reason, rather than
    // failing it.
    if (!HostileFiles::make(kind, path, outside, &why))
        QSKIP(qPrintable(why));
    // A changed source: the compiler writes the dependency file again.
    if (place == "dependency file") {
        // The link record needs no such change, because its own state makes the link due. The time
        // is set ahead so that the source is newer than its object even on a coarse file clock.
        write("main.c", "int main(void) { return 1; }\n");
        QFile source(m_projectDir + "/main.c");
        QVERIFY(source.open(QIODevice::ReadWrite));
        source.setFileTime(QDateTime::currentDateTime().addSecs(5),
                           QFileDevice::FileModificationTime);
    }

    RunningBuilder second(m_system.get());
    {
        // Opening a FIFO normally waits for the other end, so a careless build would hang the
        // whole test run. The watch covers just the build in this block and is asked before it
        // goes out of scope.
        const HangWatch watch(path);
        m_system->buildElement(m_project, "Debug", &second, nullptr, 0);
        QVERIFY2(!watch.fired(), "the build waited for good in an open of the FIFO");
    }
    // For a link the build may replace the link itself, but the file it leads to must keep its
    // bytes.
    if (kind == "link")
        QCOMPARE(readBytes(outside), HostileFiles::outsideBytes());
    // What is no file of its own makes way for one; a folder stays.
    QCOMPARE(HostileFiles::kindAt(path), QString(kind == "folder" ? "folder" : "file"));
    if (place == "link record") {
        // A record that is no file of its own counts as changed: the program is linked
        // again.
        QVERIFY2(!m_system->buildFailed, qPrintable(second.errorLines.join('\n')));
        QCOMPARE(second.titles, QStringList({"Linking hello"}));
    } else {
        // The compiler cannot write its dependency file into a folder and says so.
        QCOMPARE(m_system->buildFailed, kind == "folder");
        // With a folder in the way the compilation fails, so the full list of steps is expected
        // only for the other kinds.
        if (kind != "folder")
            QCOMPARE(second.titles, QStringList({"Compiling main.c", "Linking hello"}));
    }
}

// The last step of a project whose files were steps of their own links only, also when it
// rebuilds: each file is compiled once.
void tst_StandardProjectSystem::filesBuiltAsStepsAreNotCompiledAgain()
{
    addSource("main.c", "int main(void) { return 0; }\n");
    addSource("other.c", "int other(void) { return 0; }\n");
    RunningBuilder whole(m_system.get());
    // Leaves the objects that the second build below links without making them.
    QCOMPARE(m_system->buildElement(
                     m_project, "Debug", &whole, nullptr, StandardProjectSystem::Rebuild),
             1);
    QCOMPARE(whole.titles, QStringList({"Compiling main.c", "Compiling other.c", "Linking hello"}));
    RunningBuilder last(m_system.get());
    // Rebuild alone ran three steps above. FilesBuilt takes the compilations out of it and leaves
    // the link, which still runs although nothing has changed.
    QCOMPARE(m_system->buildElement(m_project,
                                    "Debug",
                                    &last,
                                    nullptr,
                                    StandardProjectSystem::Rebuild
                                            | StandardProjectSystem::FilesBuilt),
             1);
    QCOMPARE(last.titles, QStringList({"Linking hello"}));
}

void tst_StandardProjectSystem::dryRunsChangeNothing()
{
    addSource("main.c", "int main(void) { return 0; }\n");
    NullBuilder nothing;
    QCOMPARE(m_system->buildElement(m_project, "Debug", &nothing, nullptr, 0x4C), 1);
    // This builder would run whatever it was handed, so its empty list shows that with CheckOnly
    // the system hands over nothing, while the result still says that a build is due.
    RunningBuilder checking(m_system.get());
    QCOMPARE(m_system->buildElement(
                     m_project, "Debug", &checking, nullptr, StandardProjectSystem::CheckOnly),
             1);
    QVERIFY(checking.commands.isEmpty());
    // Not even the output directory may appear; making it would already be a change.
    QVERIFY(!QFileInfo::exists(m_projectDir + "/Debug"));
}

void tst_StandardProjectSystem::librariesAreArchived()
{
    set(m_project, "Common", "project_type", "Library");
    addSource("one.c", "int one(void) { return 1; }\n");
    addSource("two.c", "int two(void) { return 2; }\n");
    RunningBuilder builder(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Debug", &builder, nullptr, 0), 1);
    QVERIFY(!m_system->buildFailed);
    const QString archive = m_projectDir + "/Debug/hello.a";
    QCOMPARE(builder.titles.last(), QString("Archiving hello.a"));
    QStringList members;
    // "ar t" prints the members in the order they were added. They carry no directory, and their
    // order is that of the files in the project.
    QCOMPARE(runProcess({"ar", "t", archive}, true, QString(), &members), 0);
    QCOMPARE(members, QStringList({"one.c.o", "two.c.o"}));

    // An executable of another project links it by its path.
    ProjectElement *app = add(m_solution, "project", "app");
    set(app, "Common", "project_directory", "app");
    // Written with the full path, since write() would put it below the directory of hello.
    QVERIFY(!writeFile(m_dir->filePath("app/main.c"),
                       "int one(void); int two(void);\nint main(void) { return one() + two(); }\n")
                     .isEmpty());
    add(app, "file", QString(), "main.c");
    set(app, "Common", "link_libraries", archive);
    RunningBuilder appBuilder(m_system.get());
    QCOMPARE(m_system->buildElement(app, "Debug", &appBuilder, nullptr, 0), 1);
    QVERIFY2(!m_system->buildFailed, qPrintable(appBuilder.errorLines.join('\n')));
    // one() + two() is 1 + 2, so an exit status of 3 shows that both members came out of the
    // archive.
    QCOMPARE(runProcess({m_dir->filePath("app/Debug/app")}, true), 3);

    // A library the project depends on is linked without naming it, and a newer library
    // links the executable again.
    ProjectElement *second = add(m_solution, "project", "second");
    set(second, "Common", "project_directory", "app");
    set(second, "Common", "project_dependencies", "hello");
    // Uses the directory and the source of app again. The program is named after the project, so
    // it becomes app/Debug/second and does not replace app/Debug/app.
    add(second, "file", QString(), "main.c");
    // The new project names hello as a dependency, so the indexes are brought up to date with the
    // changed tree before the build; app gave its library by path.
    m_system->rebuildIndexes();
    RunningBuilder secondBuilder(m_system.get());
    QCOMPARE(m_system->buildElement(second, "Debug", &secondBuilder, nullptr, 0), 1);
    QVERIFY2(!m_system->buildFailed, qPrintable(secondBuilder.errorLines.join('\n')));
    // The archive is in the link command although link_libraries is not set for this project: it
    // comes from the dependency.
    QVERIFY(secondBuilder.commands.last().contains(archive));
    QCOMPARE(runProcess({m_dir->filePath("app/Debug/second")}, true), 3);
    RunningBuilder upToDate(m_system.get());
    QCOMPARE(m_system->buildElement(second, "Debug", &upToDate, nullptr, 0), 0);
    // Only the time of the archive changes, not its content, so the link that follows is due to
    // the time.
    QFile library(archive);
    QVERIFY(library.open(QIODevice::ReadWrite));
    QVERIFY(library.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                QFileDevice::FileModificationTime));
    library.close();
    QCOMPARE(m_system->buildElement(second, "Debug", &upToDate, nullptr, 0), 1);
    // The builder is used for the second time, but its first build was up to date and left the
    // list empty, so the one title belongs to this build.
    QCOMPARE(upToDate.titles, QStringList({"Linking second"}));
}

void tst_StandardProjectSystem::compileErrorsFailTheBuild()
{
    addSource("good.c", "int good(void) { return 0; }\n");
    addSource("bad.c", "int main(void) { return undefined_name; }\n");
    RunningBuilder builder(m_system.get());
    // Still 1, as something was due; the failure shows in buildFailed alone.
    QCOMPARE(m_system->buildElement(m_project, "Debug", &builder, nullptr, 0), 1);
    QVERIFY(m_system->buildFailed);
    QVERIFY(builder.errorLines.join('\n').contains("undefined_name"));
    // The link is not even tried when an object is missing, so the user sees the compiler's error
    // and not a linker's error after it.
    QVERIFY(!builder.titles.contains("Linking hello"));
    // Neither the failing object nor a program may be left behind, or a later build could take it
    // for up to date.
    QVERIFY(!QFileInfo::exists(m_projectDir + "/Debug/obj/bad.c.o"));
    QVERIFY(!QFileInfo::exists(m_projectDir + "/Debug/hello"));
}

void tst_StandardProjectSystem::excludedFilesAreNotBuilt()
{
    addSource("main.c", "int main(void) { return 0; }\n");
    // Its text cannot compile, so the build succeeds only if the file is really left out.
    ProjectElement *broken = addSource("broken.c", "this is not C\n");
    set(broken, "Debug", "build_exclude_from_build", "Yes");
    // Has no source language and therefore makes no step in either configuration.
    add(m_project, "file", QString(), "notes.txt");
    // Debug has main.c and the link, which makes 2. Release does not exclude broken.c and has 3.
    // The exclusion holds for the configuration it was set in.
    QCOMPARE(int(m_system->stepCount(m_project, "Debug", 0)), 2);
    QCOMPARE(int(m_system->stepCount(m_project, "Release", 0)), 3);
    RunningBuilder builder(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Debug", &builder, nullptr, 0), 1);
    QVERIFY(!m_system->buildFailed);
    QCOMPARE(builder.titles, QStringList({"Compiling main.c", "Linking hello"}));
    // The exclusion also holds when the file itself is asked for and not just the project: nothing
    // is due.
    QCOMPARE(m_system->buildElement(broken, "Debug", &builder, nullptr, 0), 0);
}

void tst_StandardProjectSystem::oddDirectoryNamesStayArguments()
{
    // Blanks, quotes and shell characters in names are plain bytes of one argument.
    set(m_project, "Common", "project_directory", "odd dir; $(echo) 'x' `y` & z");
    // The path was worked out with the directory that init() set and may be remembered, so it is
    // dropped by hand after the property has changed.
    m_project->invalidatePath();
    m_projectDir = m_dir->filePath("odd dir; $(echo) 'x' `y` & z");
    QDir().mkpath(m_projectDir);
    // "$(echo)" has the form of a macro. No macro has that name, and the text must come through as
    // it stands.
    QCOMPARE(m_project->projectDirectory(), m_projectDir);
    addSource("main.c", "int main(void) { return 7; }\n");
    RunningBuilder builder(m_system.get());
    QCOMPARE(m_system->buildElement(m_project, "Debug", &builder, nullptr, 0), 1);
    QVERIFY2(!m_system->buildFailed, qPrintable(builder.errorLines.join('\n')));
    // The program returns 7, a value that a failed start or an empty program would hardly give by
    // chance.
    QCOMPARE(runProcess({m_projectDir + "/Debug/hello"}, true), 7);
}

void tst_StandardProjectSystem::cleanRemovesOutputs()
{
    addSource("main.c", "int main(void) { return 0; }\n");
    RunningBuilder builder(m_system.get());
    m_system->buildElement(m_project, "Debug", &builder, nullptr, 0);
    QVERIFY(QFileInfo::exists(m_projectDir + "/Debug/hello"));
    // CleanOnly stops after the removal that a rebuild begins with, so the two flags are given
    // together.
    const int clean = StandardProjectSystem::Rebuild | StandardProjectSystem::CleanOnly;
    RunningBuilder cleaner(m_system.get());
    // The result is 1 because there were outputs to remove. The system deletes them itself, which
    // is why the builder receives no command.
    QCOMPARE(m_system->buildElement(m_project, "Debug", &cleaner, nullptr, clean), 1);
    QVERIFY(cleaner.commands.isEmpty());
    QVERIFY(!QFileInfo::exists(m_projectDir + "/Debug/hello"));
    QVERIFY(!QFileInfo::exists(m_projectDir + "/Debug/obj/main.c.o"));
    QVERIFY(!QFileInfo::exists(m_projectDir + "/Debug/obj/main.c.d"));
    // A second cleaning finds nothing left and reports 0, the same meaning as in a build.
    QCOMPARE(m_system->buildElement(m_project, "Debug", &cleaner, nullptr, clean), 0);
}

void tst_StandardProjectSystem::crossToolChain()
{
    set(m_project, "Common", "gcc_tool_chain", "arm-none-eabi");
    ProjectElement *file = addSource("start.c", "int start(void) { return 0; }\n");
    // One property decides both values: the prefix goes in front of the tool names, and the
    // program gets the suffix .elf where the host's has none.
    QCOMPARE(m_system->replaceMacros(m_project, "$(ToolChainPrefix)gcc $(OutputExt)", "Debug"),
             QString("arm-none-eabi-gcc .elf"));
    QCOMPARE(m_system->toolProgram(file, "Debug", "ar"), QString("arm-none-eabi-ar"));
    RunningBuilder builder(m_system.get());
    // Only the file is built, so no link for the target is needed. The result is 1 with or without
    // the tool chain, since the compilation is due either way.
    const int result = m_system->buildElement(file, "Debug", &builder, nullptr, 0);
    QCOMPARE(result, 1);
    // The test holds on both kinds of machine: with the cross compiler on the PATH the object must
    // exist, and without it the checks below apply.
    if (!QStandardPaths::findExecutable("arm-none-eabi-gcc").isEmpty()) {
        QVERIFY(!m_system->buildFailed);
        QVERIFY(QFileInfo::exists(m_projectDir + "/Debug/obj/start.c.o"));
        return;
    }
    QVERIFY(m_system->buildFailed);
    // The system looks for the compiler before it hands over a command, so the user gets one
    // message that names the package in place of a failed start.
    QVERIFY(builder.commands.isEmpty());
    QCOMPARE(builder.messages,
             QStringList({"The arm-none-eabi tool chain is not installed: arm-none-eabi-gcc was "
                          "not found on the PATH. Install the package gcc-arm-none-eabi."}));
}

// The guiless variant starts a QCoreApplication, so the tests need no display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_StandardProjectSystem)
#include "tst_standardprojectsystem.moc"
