/*
 * Checks how a tree of project elements answers for its property values, configurations, names and
 * paths. Qt Test calls init() before a test function and cleanup() after it, so a test may change
 * the tree freely without disturbing the next one. Tests put values on the solution, the project
 * or the file and then ask the project system, which searches from the element outwards. Paths are
 * computed against a temporary directory, and resolvePath() or matchesPath() has to run before a
 * resolved path can be read.
 */
#include "projecttree.h"
#include "testregistry.h"

#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

// A solution S (configurations D, T, F; D inherits T, then F) holding project P in the
// directory "proj" below the solution, with the folder "src" and the file "src/main.c".
class tst_ProjectElement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kindsFollowTagNames();
    void kindNames();
    void copyTakesKindAndOwnProperties();
    void commonIsFoundForAnyConfiguration();
    void fileConfigurationBeatsCommonAndProject();
    void inheritanceOrderAndDepth();
    void solutionConfigurationComesAfterProjectCommon();
    void commonLookupIgnoresOtherConfigurations();
    void stringListsAccumulateOuterFirst();
    void sourcesRecordWhereValuesCameFrom();
    void elementPropertyTextHasNoInheritance();
    void valueLists_data();
    void valueLists();
    void renameRefusals();
    void renameUpdatesInheritanceAndChildren();
    void pathsResolveThroughProjectDirectory();
    void macroFileNamesResolvePerConfiguration();
    void namesFallBack();
    void matchesPathAgreesWithPathEquality();
    void attributesRoundTrip();

private:
    // Replaced by the next init(), not by cleanup(), so the directory outlives the project system
    // of the same test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Takes over the solution at the end of init(); the element pointers below do not own anything
    // and are dangling once this is reset.
    std::unique_ptr<StandardProjectSystem> m_system;
    std::unique_ptr<PropertyClass> m_text;
    std::unique_ptr<PropertyClass> m_list;
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    ProjectElement *m_folder = nullptr;
    ProjectElement *m_file = nullptr;
};

// A QVERIFY that fails here makes Qt Test skip the test function, so the tests can rely on the
// directory and the tree being there.
void tst_ProjectElement::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath("proj/src")));
    m_system = std::make_unique<StandardProjectSystem>();
    // A plain string property: the innermost value found wins, and "default" is the answer when no
    // level has one.
    m_text = std::make_unique<PropertyClass>(QString("option"),
                                             QString(),
                                             QString("Option"),
                                             QString(),
                                             QString("default"),
                                             QString("General"),
                                             int(PropertyClass::String));
    // Same layout as m_text but of list type, so the values of several levels are joined instead
    // of the nearest one being taken.
    m_list = std::make_unique<PropertyClass>(QString("items"),
                                             QString(),
                                             QString("Items"),
                                             QString(),
                                             QString("fallback"),
                                             QString("General"),
                                             int(PropertyClass::StringList));

    auto solution = std::make_unique<ProjectElement>("solution");
    m_solution = solution.get();
    m_solution->setProperty("Name", "S");
    // Gives the solution a place on disk. The relative "proj" of the project and file names
    // directly below the solution are resolved from the directory of this path.
    m_solution->setLoadedFrom(Path(m_dir->filePath("s.qvProject")));
    configuration(m_solution, "D");
    configuration(m_solution, "T");
    configuration(m_solution, "F");
    // The order counts: a lookup for D tries T before F.
    inherit(m_solution, "D", {"T", "F"});
    m_project = add(m_solution, "project", "P");
    set(m_project, "Common", "project_directory", "proj");
    m_folder = add(m_project, "folder", "src");
    // The element has no name of its own, which lets namesFallBack() see the name taken from the
    // file path.
    m_file = add(m_folder, "file", QString(), "src/main.c");
    // Comes last because ownership moves here; the raw pointers taken before stay valid as long as
    // the system keeps the tree.
    m_system->setSolution(std::move(solution));
}

void tst_ProjectElement::cleanup()
{
    m_system.reset();
}

void tst_ProjectElement::kindsFollowTagNames()
{
    QCOMPARE(m_solution->kind(), ProjectElement::Solution);
    QCOMPARE(m_solution->configuration("D")->kind(), ProjectElement::Configuration);
    QCOMPARE(m_project->kind(), ProjectElement::Project);
    QCOMPARE(m_folder->kind(), ProjectElement::Folder);
    QCOMPARE(m_file->kind(), ProjectElement::File);
    QCOMPARE(ProjectElement("import").kind(), ProjectElement::Other);
    // Configurations are ordinary children. Common stands first because init() sets a value in it
    // before it adds the folder.
    QCOMPARE(m_project->children(),
             QList<ProjectElement *>({m_project->configuration("Common"), m_folder}));
}

// The word the explorer and the property dialog put before an element's name.
void tst_ProjectElement::kindNames()
{
    QCOMPARE(ProjectElement::kindName(m_solution), QString("Solution"));
    QCOMPARE(ProjectElement::kindName(m_solution->configuration("D")), QString("Configuration"));
    QCOMPARE(ProjectElement::kindName(m_project), QString("Project"));
    QCOMPARE(ProjectElement::kindName(m_folder), QString("Folder"));
    QCOMPARE(ProjectElement::kindName(m_file), QString("File"));
    const ProjectElement other("import");
    // A tag without a kind of its own and a null element both give an empty word rather than an
    // error.
    QVERIFY(ProjectElement::kindName(&other).isEmpty());
    QVERIFY(ProjectElement::kindName(nullptr).isEmpty());
}

// A copy is a detached element: kind, tag and properties come along, while configurations, other
// children and the modified mark stay behind.
void tst_ProjectElement::copyTakesKindAndOwnProperties()
{
    // Marks the source first, so that the unmodified copy below proves the mark is not copied.
    m_project->setModified(true);
    ProjectElement copy(*m_project);
    QCOMPARE(copy.kind(), ProjectElement::Project);
    QCOMPARE(copy.XMLElement::name(), QByteArray("project"));
    QCOMPARE(copy.properties(), m_project->properties());
    QVERIFY(copy.configurations().isEmpty());
    QVERIFY(!copy.firstChild());
    QVERIFY(!copy.isModified());
    QVERIFY(copy.canModify());
}

void tst_ProjectElement::commonIsFoundForAnyConfiguration()
{
    set(m_project, "Common", "option", "from project");
    // "Release" is declared nowhere in the tree, yet it reaches Common like the declared names do.
    for (const QString &name : QStringList({"D", "T", "Release", "Common"}))
        QCOMPARE(m_system->propertyValue(m_file, m_text.get(), name), QString("from project"));
    // The search goes outwards only, so a value on the project is not seen from the solution above
    // it.
    QCOMPARE(m_system->propertyValue(m_solution, m_text.get(), "D"), QString("default"));
}

// At one level the asked configuration beats Common, and a value found at the file ends the search
// before the project is looked at. For "Release" the file has no own value, so its Common answers.
void tst_ProjectElement::fileConfigurationBeatsCommonAndProject()
{
    set(m_file, "D", "option", "file D");
    set(m_file, "Common", "option", "file Common");
    set(m_project, "D", "option", "project D");
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "D"), QString("file D"));
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "Release"), QString("file Common"));
    QCOMPARE(m_system->propertyValue(m_project, m_text.get(), "D"), QString("project D"));
}

void tst_ProjectElement::inheritanceOrderAndDepth()
{
    set(m_project, "F", "option", "project F");
    // Neither the file nor the project has a value for D, so the project's F answers, as the
    // second configuration D inherits.
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "D"), QString("project F"));
    set(m_project, "T", "option", "project T");
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "D"), QString("project T"));
    // Inheritance is one level deep: what T inherits is not searched for D.
    inherit(m_solution, "T", {"X"});
    set(m_project, "X", "option", "project X");
    set(m_project, "T", "option", QString());
    // Takes the value away altogether, since a property set to an empty text still counts as set.
    m_project->configuration("T")->removeProperty("option");
    // D now tries T, which has nothing, and then F. The value in X would be found only if the
    // search followed T's own inheritance.
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "D"), QString("project F"));
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "T"), QString("project X"));
}

void tst_ProjectElement::solutionConfigurationComesAfterProjectCommon()
{
    set(m_solution, "D", "option", "solution D");
    // The solution is the outermost level, reached here because file and project have no value at
    // all.
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "D"), QString("solution D"));
    set(m_project, "Common", "option", "project Common");
    // The level counts before the configuration: Common of the project is nearer than the exact
    // match D in the solution.
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "D"), QString("project Common"));
}

void tst_ProjectElement::commonLookupIgnoresOtherConfigurations()
{
    set(m_project, "D", "option", "project D");
    set(m_project, "F", "option", "project F");
    // Even declared inheritance has no effect when Common itself is asked for, so the project's F
    // stays out of the result.
    inherit(m_solution, "Common", {"F"});
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "Common"), QString("default"));
    set(m_solution, "Common", "option", "solution Common");
    // Common is still looked up level by level, from the file out to the solution.
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "Common"), QString("solution Common"));
}

void tst_ProjectElement::stringListsAccumulateOuterFirst()
{
    // The default stands in only while no level has a value; it is missing from the joined lists
    // below.
    QCOMPARE(m_system->propertyValue(m_file, m_list.get(), "D"), QString("fallback"));
    set(m_file, "D", "items", "a");
    set(m_project, "Common", "items", "b");
    set(m_solution, "D", "items", "c");
    // The solution's c comes first and the file's a last, so nearer values follow the more general
    // ones.
    QCOMPARE(m_system->propertyValue(m_file, m_list.get(), "D"), QString("c;b;a"));
    // Inherited configurations add their values too, before the level's own.
    set(m_project, "F", "items", "f");
    // Within the project, Common's b precedes f from the inherited F. The joined text is thus the
    // search order turned round.
    QCOMPARE(m_system->propertyValue(m_file, m_list.get(), "D"), QString("c;b;f;a"));
}

void tst_ProjectElement::sourcesRecordWhereValuesCameFrom()
{
    set(m_file, "D", "items", "a");
    set(m_project, "Common", "items", "b");
    // Sources are listed in search order, nearest first, which is the reverse of the joined text
    // "b;a".
    PropertySourceList sources;
    m_system->propertyValue(m_file, m_list.get(), "D", &sources);
    QCOMPARE(sources.size(), 2);
    QCOMPARE(sources.first().value, QString("a"));
    QCOMPARE(sources.first().configuration, QString("D"));
    QCOMPARE(sources.first().element, m_file);
    QCOMPARE(sources.last().value, QString("b"));
    QCOMPARE(sources.last().configuration, QString("Common"));
    QCOMPARE(sources.last().element, m_project);

    // A default is reported as a source too, recognizable by its null element and empty
    // configuration.
    PropertySourceList defaults;
    m_system->propertyValue(m_file, m_text.get(), "D", &defaults);
    QCOMPARE(defaults.size(), 1);
    QCOMPARE(defaults.first().value, QString("default"));
    QVERIFY(defaults.first().configuration.isEmpty());
    QVERIFY(!defaults.first().element);
}

void tst_ProjectElement::elementPropertyTextHasNoInheritance()
{
    set(m_project, "Common", "option", "project");
    // A null text means "not set here". The value in the project's Common is reported neither for
    // the file nor for the project's own D, as just the named element and configuration are read.
    QVERIFY(m_system->elementPropertyText(m_file, m_text.get(), "D").isNull());
    QVERIFY(m_system->elementPropertyText(m_project, m_text.get(), "D").isNull());
    QCOMPARE(m_system->elementPropertyText(m_project, m_text.get(), "Common"), QString("project"));
    set(m_file, "D", "option", QString(""));
    // An empty text that was set comes back empty but not null, so callers have to test isNull()
    // to tell the two cases apart.
    const QString empty = m_system->elementPropertyText(m_file, m_text.get(), "D");
    QVERIFY(!empty.isNull());
    QVERIFY(empty.isEmpty());
}

void tst_ProjectElement::valueLists_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("escaped");
    QTest::addColumn<bool>("quote");
    QTest::addColumn<QStringList>("expected");
    // Empty items between separators are dropped, so no bare "-D" appears.
    QTest::newRow("plain") << "a;;b" << false << false << QStringList({"-Da", "-Db"});
    // The value reads a\;b;c\\;;d once C++ has taken its own escapes. A backslash keeps the
    // following separator in the item, and a doubled one yields a single backslash, after which
    // the separator splits again.
    QTest::newRow("escaped") << "a\\;b;c\\\\;;d" << true << false
                             << QStringList({"-Da;b", "-Dc\\", "-Dd"});
    // Without escaping the backslash is an ordinary character, and the separator after it splits.
    QTest::newRow("not escaped") << "a\\;b" << false << false << QStringList({"-Da\\", "-Db"});
    // The quotes go around the item after the prefix, also where the item has no space.
    QTest::newRow("quoted") << "x y;z" << false << true << QStringList({"-D\"x y\"", "-D\"z\""});
    // Macros are expanded for the asked configuration D and for the project that holds the file.
    QTest::newRow("macros") << "$(Configuration);$(ProjectName)" << false << false
                            << QStringList({"-DD", "-DP"});
    QTest::newRow("empty") << "" << false << false << QStringList();
}

void tst_ProjectElement::valueLists()
{
    QFETCH(QString, value);
    QFETCH(bool, escaped);
    QFETCH(bool, quote);
    QFETCH(QStringList, expected);
    set(m_file, "Common", "option", value);
    QCOMPARE(m_system->propertyValueList("-D", m_file, m_text.get(), "D", true, escaped, quote),
             expected);
}

void tst_ProjectElement::renameRefusals()
{
    // Gives the project a D of its own, to show that a refused rename does not reach the children
    // either.
    configuration(m_project, "D");
    // Clears the marks left by building the tree, so that the check below sees the effect of the
    // rename alone.
    m_solution->setModified(false);
    // "Common" and a name already in use are refused before anything is changed.
    QVERIFY(!m_solution->renameConfiguration("D", "Common"));
    QVERIFY(!m_solution->renameConfiguration("D", "T"));
    QVERIFY(!m_solution->isModified());
    QVERIFY(m_solution->configuration("D"));
    QVERIFY(m_solution->configuration("T"));
    QCOMPARE(m_solution->inheritedConfigurations("D"), QStringList({"T", "F"}));
    QCOMPARE(m_project->configuration("D")->property("Name"), QString("D"));
    // Renaming to the same name counts as success, although a configuration of that name exists.
    QVERIFY(m_solution->renameConfiguration("D", "D"));
}

void tst_ProjectElement::renameUpdatesInheritanceAndChildren()
{
    set(m_project, "F", "option", "project F");
    set(m_file, "F", "option", "file F");
    m_solution->setModified(false);
    QVERIFY(m_solution->renameConfiguration("F", "Final"));
    QVERIFY(m_solution->isModified());
    QVERIFY(!m_solution->configuration("F"));
    QCOMPARE(m_solution->configuration("Final")->property("Name"), QString("Final"));
    QVERIFY(m_solution->configuration("Final")->isModified());
    // The stored list is rewritten in place, from "T;F" to "T;Final", so the order of the search
    // is kept.
    QCOMPARE(m_solution->configuration("D")->property("inherited_configurations"),
             QString("T;Final"));
    QCOMPARE(m_solution->inheritedConfigurations("D"), QStringList({"T", "Final"}));
    // Children follow, through folders down to files.
    QVERIFY(m_project->configuration("Final"));
    QCOMPARE(m_file->configuration("Final")->property("option"), QString("file F"));
    // The whole chain still works after the rename: D leads to Final by inheritance, and the
    // file's value is found before the project's.
    QCOMPARE(m_system->propertyValue(m_file, m_text.get(), "D"), QString("file F"));
}

void tst_ProjectElement::pathsResolveThroughProjectDirectory()
{
    const QString projectDirectory = m_dir->filePath("proj");
    QCOMPARE(m_project->projectDirectory(), projectDirectory);
    m_file->resolvePath("D");
    QCOMPARE(m_file->resolvedPath(), Path(projectDirectory + "/src/main.c"));
    // The expanded name is the text after macros are replaced, without being made absolute.
    QCOMPARE(m_file->expandedFileName(), QString("src/main.c"));
    QVERIFY(m_file->inProjectDirectory());
    QVERIFY(!m_file->fileNameHasMacro());
    QVERIFY(m_file->isResolved());

    // An absolute project directory is used as it is; a project without one is the
    // solution's directory.
    ProjectElement *other = add(m_solution, "project", "Q");
    // Q has no project_directory, so it falls back to the directory of the solution file.
    QCOMPARE(other->projectDirectory(), m_dir->path());
    ProjectElement *outside = add(other, "file", QString(), "/usr/include/stdio.h");
    outside->resolvePath("D");
    QVERIFY(!outside->inProjectDirectory());
    // A file directly below the solution belongs to no project and is resolved from the solution's
    // directory.
    ProjectElement *loose = add(m_solution, "file", QString(), "loose.c");
    loose->resolvePath("D");
    QCOMPARE(loose->resolvedPath(), Path(m_dir->filePath("loose.c")));
    QVERIFY(loose->inProjectDirectory());

    ProjectElement *plainFolder = m_folder;
    plainFolder->resolvePath("D");
    // A folder has no file name, so resolving it leaves the path empty, and an empty path is in no
    // directory.
    QVERIFY(plainFolder->resolvedPath().isEmpty());
    QVERIFY(!plainFolder->inProjectDirectory());
}

void tst_ProjectElement::macroFileNamesResolvePerConfiguration()
{
    ProjectElement *file = add(m_project, "file", QString(), "$(ProjectDir)/../$(Configuration).c");
    file->resolvePath("D");
    // The macros give proj/../D.c, which as a path equals D.c beside the project directory.
    QCOMPARE(file->resolvedPath(), Path(m_dir->filePath("D.c")));
    QVERIFY(file->fileNameHasMacro());
    // A name with a macro never counts as resolved, because its path holds for one configuration;
    // the next call gives another path.
    QVERIFY(!file->isResolved());
    QVERIFY(!file->inProjectDirectory());
    file->resolvePath("Release");
    QCOMPARE(file->resolvedPath(), Path(m_dir->filePath("Release.c")));
    // The expanded text keeps the "..", which only the path comparison evens out.
    QCOMPARE(file->expandedFileName(), m_dir->filePath("proj") + "/../Release.c");
    // matchesPath() works with the configuration passed to it, not with "Release" from the last
    // resolvePath().
    QVERIFY(file->matchesPath(Path(m_dir->filePath("T.c")), "T"));
    QVERIFY(!file->matchesPath(Path(m_dir->filePath("T.c")), "D"));
    // A macro file name is named by the text as written, once it has been resolved.
    QCOMPARE(file->displayName(), QString("$(Configuration).c"));
}

void tst_ProjectElement::namesFallBack()
{
    QCOMPARE(m_file->displayName(), QString("main.c"));
    QCOMPARE(m_project->displayName(), QString("P"));
    // With neither a name nor a file name a fixed placeholder is shown.
    QCOMPARE(add(m_project, "folder")->displayName(), QString("<NULL>"));
    // An empty name is treated like a missing one, so the last part of the file name is used.
    QCOMPARE(add(m_project, "file", QString(""), "lib/util.c")->displayName(), QString("util.c"));
    QCOMPARE(m_file->fileName(), QString("src/main.c"));
    QVERIFY(m_folder->fileName().isNull());
}

void tst_ProjectElement::matchesPathAgreesWithPathEquality()
{
    ProjectElement *upper = add(m_project, "file", QString(), "src/Main.C");
    const Path lower(m_dir->filePath("proj/src/main.c"));
    // Path equality ignores case here, and matchesPath() must give the same answer, its quick
    // check included.
    QCOMPARE(Path(m_dir->filePath("proj/src/Main.C")) == lower, true);
    QVERIFY(m_file->matchesPath(lower, "D"));
    QVERIFY(upper->matchesPath(lower, "D"));
    QVERIFY(!upper->matchesPath(Path(m_dir->filePath("proj/src/other.c")), "D"));
    QVERIFY(!m_folder->matchesPath(lower, "D"));
    // The quick check passes over elements that cannot match without resolving them.
    ProjectElement *unresolved = add(m_project, "file", QString(), "src/x.c");
    QVERIFY(!unresolved->matchesPath(lower, "D"));
    QVERIFY(!unresolved->isResolved());
    // The solution has no file name property; it is matched by the path it was loaded from, again
    // ignoring case.
    QVERIFY(m_solution->matchesPath(Path(m_dir->filePath("S.QVPROJECT")), "D"));
}

void tst_ProjectElement::attributesRoundTrip()
{
    XMLElement xml("project");
    // XML attributes hold UTF-8 bytes, while properties are QString, so reading and writing have
    // to convert.
    xml.setAttribute("Name", "Gr\xC3\xBC\xC3\x9F");
    xml.setAttribute("file_name", "a.c");
    ProjectElement element("project");
    element.setProperty("Name", "old");
    element.readAttributes(&xml);
    QCOMPARE(element.property("Name"), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"));
    // Reading replaces the old "Name" instead of adding a second one.
    QCOMPARE(element.propertyNames(), QStringList({"Name", "file_name"}));

    XMLElement written("project");
    element.writeAttributes(&written);
    QCOMPARE(written.attribute("Name"), QByteArray("Gr\xC3\xBC\xC3\x9F"));
    QCOMPARE(written.attribute("file_name"), QByteArray("a.c"));
}

// Nothing here needs a window or a pixmap, so a core application is enough.
QTEST_GUILESS_MAIN(tst_ProjectElement)
#include "tst_projectelement.moc"
