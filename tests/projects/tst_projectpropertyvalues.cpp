/*
 * Checks the values shown in a property list against a small element tree that is built anew for
 * every test. Writes made through a value object are read back from the element, the system's
 * change history or its signals, so both directions of the path between value and tree are
 * covered. Later tests ask the system for whole lists and compare the class names by position,
 * since the order of the rows is part of what is promised. The values point at elements that the
 * system owns, so the tree has to be handed over before a test uses them and has to outlive them.
 */
#include "projecttree.h"
#include "testregistry.h"

#include "projects/projectpropertyvalue.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

namespace {

// A class whose every new text also sets its companion to the text in upper case.
class ShoutingClass : public PropertyClass
{
public:
    ShoutingClass()
        : PropertyClass("shouting", "G", "Shouting", "", "", "General", PropertyClass::String)
    {}
    // The upper-case text is written even when the result is false; the result alone tells the
    // caller whether to use it. "quiet" gives "QUIET" and true, an empty text gives false and
    // leaves the companion as it was.
    bool companionValue(const QString &newText, QString *companionText) const override
    {
        *companionText = newText.toUpper();
        return !newText.isEmpty();
    }
};

// Keeps the order of the list, so that an index found in the names is also the index of the row in
// the list. The list tests rely on this when they search for a name and then call at() with the
// result.
QStringList classNames(PropertyValueList &list)
{
    QStringList names;
    for (int i = 0; i < int(list.count()); ++i)
        names << list.at(i)->propertyClass()->name();
    return names;
}

} // namespace

// Project property values over a solution S (configuration Debug inheriting Base) with the
// project App, a folder Src and the file main.c in it.
class tst_ProjectPropertyValues : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void notConfigurableClassUsesCommon();
    void stringListsAreReadWithoutInheritance();
    void valuesReadThroughInheritanceAndLive();
    void isInheritedFlipsAfterSetValue();
    void setValueIsRecordedAndSetsTheCompanion();
    void directoryChangeOnAFileInvalidatesTheProject();
    void clonesKeepTheirKind();
    void dynamicFolderValueReadsTheFolder();
    void dynamicFolderValuesStoreAndFill_data();
    void dynamicFolderValuesStoreAndFill();
    void dynamicFolderValuesGoThroughTheStore();
    void fileList();
    void folderLists();
    void projectAndSolutionLists();
    void elementsOfDynamicFoldersGetNoGeneralValues();

private:
    // Gives an absolute path inside the temporary directory; it creates nothing there.
    QString dir(const QString &relative) const { return m_dir->filePath(relative); }

    // Declared before the system, so that it is destroyed after it, the same order that cleanup()
    // uses.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    // These four point into the tree owned by m_system and are not to be deleted here. They are
    // stale after cleanup() until the next init() sets them again.
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    ProjectElement *m_folder = nullptr;
    ProjectElement *m_file = nullptr;
};

// Qt Test runs this before each test function and before each row of a data-driven one, so no test
// sees the settings or files of another.
void tst_ProjectPropertyValues::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "S");
    // The place of the solution file is the base for relative names: main.c is expected to resolve
    // to main.c in the temporary directory, although the file lies in the folder Src of the tree.
    solution->setLoadedFrom(Path(dir("s.qvProject")));
    // Taken before the unique_ptr is moved into the system; afterwards the local pointer is empty.
    m_solution = solution.get();
    m_project = add(m_solution, "project", "App");
    m_folder = add(m_project, "folder", "Src");
    m_file = add(m_folder, "file", QString(), "main.c");
    m_system->setSolution(std::move(solution));
    inherit(m_solution, "Debug", {"Base"});
    // Comes last, when the elements and the inheritance of Debug are in place, so that the indexes
    // cover all of the setup.
    m_system->rebuildIndexes();
}

void tst_ProjectPropertyValues::cleanup()
{
    // The system goes first, while the directory that its paths name still exists.
    m_system.reset();
    m_dir.reset();
}

// A class that is not configurable moves the value to "Common", whatever configuration was asked
// for. Reading and writing must agree on this, or a text stored through the list would not be
// found again.
void tst_ProjectPropertyValues::notConfigurableClassUsesCommon()
{
    const PropertyClass *type = m_system->projectTypeClass;
    QVERIFY(!type->isConfigurable());
    ProjectPropertyValue value(type, "Debug", m_project);
    QCOMPARE(value.configuration(), QString("Common"));
    value.setValue("Library");
    // The write must not leave a Debug configuration behind on the project, not even an empty one.
    QVERIFY(!m_project->configuration("Debug"));
    QCOMPARE(m_project->configuration("Common")->property(type->name()), QString("Library"));
    QCOMPARE(value.value(), QString("Library"));
    // Holds although this value lives on the stack and is in no list, so the answer does not
    // depend on where the object is.
    QVERIFY(value.isOwnedByList());

    // The counterpart: a configurable class keeps the configuration that was passed in.
    ProjectPropertyValue configurable(m_system->compilerOptionsClass, "Debug", m_project);
    QCOMPARE(configurable.configuration(), QString("Debug"));
}

void tst_ProjectPropertyValues::stringListsAreReadWithoutInheritance()
{
    // A string list set only in "Common" is not the 'Debug' value's own; a string is found.
    set(m_file, "Common", m_system->preprocessorDefinitionsClass->name(), "A=1");
    set(m_file, "Common", m_system->toolChainClass->name(), "arm-none-eabi");
    ProjectPropertyValue list(m_system->preprocessorDefinitionsClass, "Debug", m_file);
    ProjectPropertyValue string(m_system->toolChainClass, "Debug", m_file);
    // Null and not merely empty: a null text says that nothing is set here, which a list of
    // definitions set to "" would not say.
    QVERIFY(list.value().isNull());
    QCOMPARE(string.value(), QString("arm-none-eabi"));
    set(m_file, "Debug", m_system->preprocessorDefinitionsClass->name(), "B");
    // The same object as before sees the new text, so it reads the element on each call and keeps
    // no copy.
    QCOMPARE(list.value(), QString("B"));
}

// Settings are added from the far end of the search to the near one, and each must hide the one
// before: class default, Base of the project, Common of the folder, Debug of the file.
void tst_ProjectPropertyValues::valuesReadThroughInheritanceAndLive()
{
    const PropertyClass *chain = m_system->toolChainClass;
    ProjectPropertyValue value(chain, "Debug", m_file);
    QCOMPARE(value.value(), chain->defaultValue());
    // The inherited configuration of the project is found, and every change shows at once.
    set(m_project, "Base", chain->name(), "from Base");
    QCOMPARE(value.value(), QString("from Base"));
    set(m_folder, "Common", chain->name(), "from the folder");
    // The nearer element wins over the better matching configuration: Common of the folder hides
    // Base of the project, though Debug inherits Base directly.
    QCOMPARE(value.value(), QString("from the folder"));
    set(m_file, "Debug", chain->name(), "own");
    QCOMPARE(value.value(), QString("own"));
    // "own" is set for Debug only, so Release on the same file passes it by and ends at Common of
    // the folder.
    QCOMPARE(ProjectPropertyValue(chain, "Release", m_file).value(), QString("from the folder"));
}

// Inherited means that the element itself has no text for this property in this configuration. It
// is decided for each property and configuration separately, not by whether the file has a
// configuration of that name.
void tst_ProjectPropertyValues::isInheritedFlipsAfterSetValue()
{
    const PropertyClass *options = m_system->compilerOptionsClass;
    set(m_project, "Debug", options->name(), "-g");
    ProjectPropertyValue value(options, "Debug", m_file);
    QVERIFY(value.isInherited());
    // A configuration of the file that sets something else still inherits this one.
    set(m_file, "Debug", "other", "x");
    QVERIFY(value.isInherited());
    value.setValue("-O0");
    QVERIFY(!value.isInherited());
    // Writing "-O0" for Debug leaves Release of the same file untouched.
    QVERIFY(ProjectPropertyValue(options, "Release", m_file).isInherited());
}

void tst_ProjectPropertyValues::setValueIsRecordedAndSetsTheCompanion()
{
    // Both classes are locals declared before the value, so they are still alive whenever the
    // value or the companion link uses them.
    ShoutingClass shouting;
    PropertyClass loud("loud", "G", "Loud", "", "", "General", PropertyClass::String);
    shouting.setCompanion(&loud);
    // Has to be connected before the first setValue(), or the signals counted below would be
    // missed.
    QSignalSpy changed(m_system.get(), &ProjectSystem::propertyChanged);
    ProjectPropertyValue value(&shouting, "Debug", m_project);
    value.setValue("quiet");
    QCOMPARE(m_system->elementPropertyText(m_project, &shouting, "Debug"), QString("quiet"));
    QCOMPARE(m_system->elementPropertyText(m_project, &loud, "Debug"), QString("QUIET"));
    // One entry for the value's own text and one for the companion, each with its own signal.
    QCOMPARE(m_system->changeHistory.size(), 2);
    QCOMPARE(changed.size(), 2);
    // No companion text: only the value's own property.
    value.setValue(QString(""));
    // Three and not four: companionValue() returns false for the empty text, so only one entry is
    // added to the two.
    QCOMPARE(m_system->changeHistory.size(), 3);
    // Empties the history while the two local classes still exist, so that no entry made for them
    // is left when they go out of scope.
    m_system->clearChangeHistory();
}

void tst_ProjectPropertyValues::directoryChangeOnAFileInvalidatesTheProject()
{
    // Resolving the path first is what gives the test something to make stale; otherwise the check
    // of isResolved() below would prove nothing.
    QCOMPARE(m_system->elementPath(m_file, "Debug").filePath(), dir("main.c"));
    QSignalSpy changed(m_system.get(), &ProjectSystem::projectChanged);
    // Set on the file, in "Common" since the class is not configurable; the project's paths are
    // what go stale.
    ProjectDirectoryProjectPropertyValue value(m_system->projectDirectoryClass, "Debug", m_file);
    value.setValue("elsewhere");
    QVERIFY(!changed.isEmpty());
    // The signal carries the project, although the value belongs to a file two levels below it.
    QCOMPARE(changed.last().at(0).value<ProjectElement *>(), m_project);
    QVERIFY(!m_file->isResolved());

    // The project's own directory value moves its files.
    changed.clear();
    ProjectDirectoryProjectPropertyValue project(
            m_system->projectDirectoryClass, "Debug", m_project);
    project.setValue("sub");
    // The relative directory is taken from the place of the solution, and the path is worked out
    // anew: main.c becomes sub/main.c.
    QCOMPARE(m_system->elementPath(m_file, "Debug").filePath(), dir("sub/main.c"));

    // Macros change names too; without a project above, nothing is invalidated.
    changed.clear();
    ProjectMacrosProjectPropertyValue macros(m_system->macroListClass, "Debug", m_solution);
    macros.setValue("A=1");
    QVERIFY(changed.isEmpty());
    // The folder has a project above it, so the same kind of edit now does send the signal. The
    // spy was still empty, so the count of two comes from this single setValue().
    ProjectMacrosProjectPropertyValue(m_system->macroListClass, "Debug", m_folder).setValue("B=2");
    QCOMPARE(changed.size(), 2);
}

// Each clone is made through the base interface and belongs to the caller. It must have the type
// of its original, because the directory and macro kinds do extra work in setValue() that a plain
// value would drop.
void tst_ProjectPropertyValues::clonesKeepTheirKind()
{
    ProjectDirectoryProjectPropertyValue directory(
            m_system->projectDirectoryClass, "Debug", m_project);
    std::unique_ptr<PropertyValue> copy(directory.clone());
    auto *typed = dynamic_cast<ProjectDirectoryProjectPropertyValue *>(copy.get());
    QVERIFY(typed);
    // The copy keeps the configuration as already settled, "Common", not the "Debug" that was
    // passed to the original.
    QCOMPARE(typed->configuration(), QString("Common"));
    QCOMPARE(typed->element(), m_project);
    // The original is a temporary that is gone at the end of this statement, so the copy may not
    // lean on it.
    std::unique_ptr<PropertyValue> macros(
            ProjectMacrosProjectPropertyValue(m_system->macroListClass, "Debug", m_project)
                    .clone());
    QVERIFY(dynamic_cast<ProjectMacrosProjectPropertyValue *>(macros.get()));
    std::unique_ptr<PropertyValue> plain(
            ProjectPropertyValue(m_system->toolChainClass, "Debug", m_file).clone());
    QCOMPARE(static_cast<ProjectPropertyValue *>(plain.get())->configuration(), QString("Debug"));
}

void tst_ProjectPropertyValues::dynamicFolderValueReadsTheFolder()
{
    const PropertyClass *source = m_system->dynamicFolderSourceClass;
    // Stored on the folder itself and not in one of its configurations; the value takes no
    // configuration either.
    m_folder->setProperty(source->name(), "src;lib");
    DynamicFolderPropertyValue value(source, m_folder);
    QCOMPARE(value.value(), QString("src;lib"));
    QVERIFY(!value.isReadOnly());
    QVERIFY(value.isOwnedByList());
    value.setValue("edited");
    // A new text is the folder's: stored, and the folder filled again from it.
    QCOMPARE(m_folder->property(source->name()), QString("edited"));
    QVERIFY(m_folder->isModified());
    std::unique_ptr<PropertyValue> copy(value.clone());
    QCOMPARE(copy->value(), QString("edited"));
    // A setting the folder lacks reads as an empty text, and so does a value without a folder.
    QCOMPARE(DynamicFolderPropertyValue(m_system->dynamicFolderFilterClass, m_folder).value(),
             QString(""));
    QCOMPARE(DynamicFolderPropertyValue(source, nullptr).value(), QString(""));
}

// Each setting edited in a property list takes effect: the folder is filled again with the
// other settings as they were, and the solution has a change to save.
void tst_ProjectPropertyValues::dynamicFolderValuesStoreAndFill_data()
{
    // Holds the name of a property class, which the test looks up among the four dynamic folder
    // classes; the source directory is the one named "path".
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("files");
    // The two parts are a file name and a folder name; leaving out the folder tests also drops t.c
    // inside it.
    QTest::newRow("exclude a file and a folder") << "exclude"
                                                 << "second.c;tests" << QStringList({"src/main.c"});
    // "*n.c" fits main.c but neither second.c nor t.c, and t.c is still reached in its subfolder.
    QTest::newRow("exclude a wildcard") << "exclude"
                                        << "*n.c" << QStringList({"src/second.c", "src/tests/t.c"});
    QTest::newRow("recurse off") << "recurse"
                                 << "No" << QStringList({"src/main.c", "src/second.c"});
    // Replaces "*.c" and is matched against the bare file name: of main.c, second.c and t.c just
    // second.c begins with s.
    QTest::newRow("filter") << "filter"
                            << "s*" << QStringList({"src/second.c"});
    QTest::newRow("source") << "path"
                            << "other" << QStringList({"other/x.c"});
}

void tst_ProjectPropertyValues::dynamicFolderValuesStoreAndFill()
{
    QFETCH(QString, setting);
    QFETCH(QString, text);
    QFETCH(QStringList, files);
    // The files must be on disk before setDynamicFolder(), which fills the folder from what it
    // finds there.
    for (const char *name : {"src/main.c", "src/second.c", "src/tests/t.c", "other/x.c"})
        QVERIFY(!writeFile(dir(name), "int x;\n").isEmpty());
    m_system->setDynamicFolder(m_folder, "src", "*.c", true, QString());
    // Wipes the marks left by the setup, so that the last check can only pass through the edit
    // made by the value.
    ProjectSystem::clearModified(m_solution, true);
    const PropertyClass *edited = nullptr;
    for (const PropertyClass *candidate : {m_system->dynamicFolderSourceClass,
                                           m_system->dynamicFolderFilterClass,
                                           m_system->dynamicFolderRecurseClass,
                                           m_system->dynamicFolderExcludeClass}) {
        if (candidate->name() == setting)
            edited = candidate;
    }
    // Stops a row whose setting matches no class name before a null class reaches the value.
    QVERIFY(edited);
    DynamicFolderPropertyValue value(edited, m_folder);
    value.setValue(text);
    QStringList shown;
    // The names are compared in tree order, so the rows fix the order in which the folder is
    // filled as well as its content.
    for (ProjectElement *file : ProjectSystem::fileElements(m_folder))
        shown << file->fileName();
    QCOMPARE(shown, files);
    QCOMPARE(m_folder->property(edited->name()), text);
    QCOMPARE(value.value(), text);
    QVERIFY(ProjectSystem::isModified(m_solution, true));
}

void tst_ProjectPropertyValues::dynamicFolderValuesGoThroughTheStore()
{
    m_system->setDynamicFolder(m_folder, "src", "*.c", true, "old");
    QStringList calls;
    // The store is static and so serves all dynamic folder values. It receives the four settings
    // together, the edited one already replaced, and the lambda holds references to locals of this
    // test.
    DynamicFolderPropertyValue::setStore([&](ProjectElement *folder,
                                             const QString &source,
                                             const QString &filter,
                                             bool recurse,
                                             const QString &exclude) {
        // On a mismatch this leaves just the lambda; the call is then not noted, and the
        // comparison of calls fails too.
        QCOMPARE(folder, m_folder);
        calls << QStringList({source, filter, recurse ? "Yes" : "No", exclude}).join('|');
    });
    DynamicFolderPropertyValue value(m_system->dynamicFolderExcludeClass, m_folder);
    value.setValue("old");
    // The blanks around the text are removed before it reaches the store, which sees "new".
    value.setValue(" new ");
    // Must happen before the function ends, since the lambda refers to calls; it also gives later
    // tests the default behaviour back.
    DynamicFolderPropertyValue::setStore(nullptr);
    // The same text stores nothing; the store, not the value, changes the folder.
    QCOMPARE(calls, QStringList({"src|*.c|Yes|new"}));
    QCOMPARE(m_folder->property(m_system->dynamicFolderExcludeClass->name()), QString("old"));
}

void tst_ProjectPropertyValues::fileList()
{
    // The file has to exist, as its modification time is expected to be filled in below.
    QVERIFY(!writeFile(dir("main.c"), "int main;").isEmpty());
    std::unique_ptr<PropertyValueList> list = m_system->propertyValues(m_file, "Debug");
    const QStringList names = classNames(*list);
    // The concrete system's compile options come first, then the file's own rows.
    const int first = names.indexOf(m_system->resolvedPathClass->name());
    // More than zero, not just found: at least one compile option row must stand before the file's
    // own rows.
    QVERIFY(first > 0);
    QVERIFY(names.contains(m_system->compilerOptionsClass->name()));
    // mid() runs to the end of the list, so a further row after these six would fail as well. The
    // offsets used below count from this order: first + 3 is the modification time, first + 5 the
    // exclusion from the build.
    QCOMPARE(names.mid(first),
             QStringList({m_system->resolvedPathClass->name(),
                          m_system->rawFileNameClass->name(),
                          m_system->creationTimeClass->name(),
                          m_system->modificationTimeClass->name(),
                          m_system->excludeFromBrowsingClass->name(),
                          m_system->excludeFromBuildClass->name()}));
    QCOMPARE(list->at(first)->value(), dir("main.c"));
    QCOMPARE(list->at(first + 1)->value(), QString("main.c"));
    QVERIFY(!list->at(first + 3)->value().isEmpty());
    QVERIFY(list->at(first)->isReadOnly());
    // The project rows write the file's property in the list's configuration.
    list->at(first + 5)->setValue("Yes");
    QCOMPARE(m_system->elementPropertyText(m_file, m_system->excludeFromBuildClass, "Debug"),
             QString("Yes"));
}

void tst_ProjectPropertyValues::folderLists()
{
    std::unique_ptr<PropertyValueList> plain = m_system->propertyValues(m_folder, "Debug");
    QStringList names = classNames(*plain);
    const int filter = names.indexOf(m_system->folderFilterClass->name());
    QVERIFY(filter >= 0);
    // The list was asked for with "Debug", yet this row works on "Common", as its class is not
    // configurable.
    QCOMPARE(static_cast<ProjectPropertyValue *>(plain->at(filter))->configuration(),
             QString("Common"));
    QVERIFY(!names.contains(m_system->dynamicFolderSourceClass->name()));

    // The source directory does not exist, so the folder stays without files, but its settings
    // must be offered all the same.
    m_system->setDynamicFolder(m_folder, "nothing-here", "*.c", false, "");
    // A new list is needed, since the rows are chosen by the state of the folder when the list is
    // made: the plain filter row gives way to the four dynamic ones.
    std::unique_ptr<PropertyValueList> dynamic = m_system->propertyValues(m_folder, "Debug");
    names = classNames(*dynamic);
    QVERIFY(!names.contains(m_system->folderFilterClass->name()));
    const int source = names.indexOf(m_system->dynamicFolderSourceClass->name());
    QVERIFY(source >= 0);
    QCOMPARE(names.mid(source),
             QStringList({m_system->dynamicFolderSourceClass->name(),
                          m_system->dynamicFolderFilterClass->name(),
                          m_system->dynamicFolderRecurseClass->name(),
                          m_system->dynamicFolderExcludeClass->name(),
                          m_system->excludeFromBrowsingClass->name(),
                          m_system->excludeFromBuildClass->name()}));
    QCOMPARE(dynamic->at(source + 1)->value(), QString("*.c"));
    QCOMPARE(dynamic->at(source + 2)->value(), QString("No"));
}

void tst_ProjectPropertyValues::projectAndSolutionLists()
{
    std::unique_ptr<PropertyValueList> project = m_system->propertyValues(m_project, "Debug");
    QStringList names = classNames(*project);
    const int type = names.indexOf(m_system->projectTypeClass->name());
    QVERIFY(type >= 0);
    QCOMPARE(names.mid(type, 4),
             QStringList({m_system->projectTypeClass->name(),
                          m_system->projectDirectoryClass->name(),
                          m_system->resolvedProjectDirectoryClass->name(),
                          m_system->macroListClass->name()}));
    // The type of these rows matters, not just their class: with a plain value an edit in the list
    // would not invalidate the project's paths.
    QVERIFY(dynamic_cast<ProjectDirectoryProjectPropertyValue *>(project->at(type + 1)));
    QVERIFY(dynamic_cast<ProjectMacrosProjectPropertyValue *>(project->at(type + 3)));
    // No project directory is set, so the resolved one falls back to the directory of the solution
    // file.
    QCOMPARE(project->at(type + 2)->value(), m_dir->path());
    QVERIFY(names.contains(m_system->projectDependenciesClass->name()));
    QCOMPARE(names.count(m_system->excludeFromBuildClass->name()), 1);

    std::unique_ptr<PropertyValueList> solution = m_system->propertyValues(m_solution, "Debug");
    names = classNames(*solution);
    // Compared from index 0, so unlike a file the solution has no compile options ahead of its own
    // rows.
    QCOMPARE(names.mid(0, 5),
             QStringList({m_system->resolvedPathClass->name(),
                          m_system->creationTimeClass->name(),
                          m_system->modificationTimeClass->name(),
                          m_system->macroListClass->name(),
                          m_system->environmentClass->name()}));
    QCOMPARE(solution->at(0)->value(), dir("s.qvProject"));

    // This element exists because init() let Debug inherit Base; a configuration element itself
    // offers no rows.
    std::unique_ptr<PropertyValueList> configuration
            = m_system->propertyValues(m_solution->configuration("Debug"), "Debug");
    QCOMPARE(int(configuration->count()), 0);
}

void tst_ProjectPropertyValues::elementsOfDynamicFoldersGetNoGeneralValues()
{
    QVERIFY(!writeFile(dir("gen/a.c"), "x").isEmpty());
    ProjectElement *dynamic = add(m_project, "folder", "Generated");
    // The empty filter lets a.c in, as the single child below shows.
    m_system->setDynamicFolder(dynamic, "gen", "", false, "");
    QCOMPARE(dynamic->children().size(), 1);
    std::unique_ptr<PropertyValueList> list
            = m_system->propertyValues(dynamic->children().first(), "Debug");
    // For an ordinary file the compile options come first; here the resolved path leads, because
    // the general values are left out.
    QCOMPARE(classNames(*list).first(), m_system->resolvedPathClass->name());
    QVERIFY(!classNames(*list).contains(m_system->compilerOptionsClass->name()));
}

QTEST_GUILESS_MAIN(tst_ProjectPropertyValues)
#include "tst_projectpropertyvalues.moc"
