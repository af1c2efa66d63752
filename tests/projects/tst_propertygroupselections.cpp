/*
 * Checks how a chosen entry of a property group acts on a project: which list items, macros,
 * packages, properties and files it brings in, and under which configuration each one lands.
 * Before a test runs, a small solution is built in a temporary directory, a group file is written
 * there, named in the project and loaded through the cache of the project system. The tests then
 * take one of two ways. The file object applies the current selection to the element or collects
 * macros and packages from it, while a group value stores a selection and carries its properties
 * and files into the project. Results are mostly read back as the raw text of one configuration,
 * so a test can tell an unset text (null) from an inherited one.
 */
#include "projecttree.h"
#include "testregistry.h"

#include "projects/macroexpander.h"
#include "projects/propertyvaluegroupfile.h"
#include "projects/propertyvaluegroupvalue.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"
#include "properties/stringlistcoding.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ProjectTree;

namespace {

// The group file of the tests: a board group (default "b1") whose entries set things in
// several ways, and a group without a default entry.
const QByteArray groupFile
        = "<groups>\n"
          "  <group name='board' default='b1' long='The board.'>\n"
          "    <groupEntry name='b1'>\n"
          "      <cdefine name='BOARD_B1'/>\n"
          "      <cdefine name='CLOCK' value='1'/>\n"
          "      <cinclude value='C:\\inc;extra'/>\n"
          "      <library name='b1lib'/>\n"
          "      <macro name='Speed' value='fast'/>\n"
          "      <macro name='DebugOnly' value='d' configuration='Debug'/>\n"
          "      <macro name='Never' value='n' configuration='Release'/>\n"
          "      <cdefine name='WITH_ARM' property='gcc_tool_chain'"
          " property_value='arm-none-eabi'/>\n"
          "      <package name='core'/>\n"
          "      <package name='pkg_$(ProjectName)'/>\n"
          "      <package name='late' configuration='Release'/>\n"
          "      <property name='c_additional_options' value='-mb1'/>\n"
          "      <property name='project_type' value='Library' configuration='Common'/>\n"
          "      <property name='no_such_property' value='x'/>\n"
          "      <file folder='Board' name='startup' file_name='b1/startup.s'/>\n"
          "      <file folder='Missing' name='lost' file_name='lost.c'/>\n"
          "      <unknown name='ignored'/>\n"
          "    </groupEntry>\n"
          "    <groupEntry name='b2'>\n"
          "      <cdefine name='BOARD_B2'/>\n"
          "      <file folder='Board' name='startup' file_name='b2/startup.s'/>\n"
          "    </groupEntry>\n"
          "    <groupEntry name='bare'/>\n"
          "    <groupEntry name='odd'><macro name='a&lt;b' value='&amp;'/>"
          "<cinclude value='v' configuration='Debug'/></groupEntry>\n"
          "  </group>\n"
          "</groups>\n";

} // namespace

// Group selections on the project App of a solution whose configuration Debug2 inherits Debug.
class tst_PropertyGroupSelections : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and around each data row, so no
    // row sees what another one stored.
    void init();
    void cleanup();
    void applyingAddsEscapedItems();
    void settingConditions_data();
    void settingConditions();
    void propertyConditionFollowsTheValue();
    void applyingTwiceAppendsTwice();
    void directoryGroupsAreOnlyConsultedForMacrosAndPackages();
    void setValueAppliesPropertiesAndFiles();
    void setValueOfAnUnknownEntryChoosesTheDefault();
    void fileSettingUpdatesTheFileName();
    void unsetRemovesTheDefaultEntrysProperties();
    void descriptionListsTheEntry();
    void requiredPackagesAndDependencies();
    void groupValuesInTheProjectList();

private:
    QString dir(const QString &relative) const { return m_dir->filePath(relative); }
    // The item list of the class in that configuration of the project, as builds read it.
    QStringList items(const PropertyClass *propertyClass, const QString &configuration) const
    {
        // The text is read for exactly this configuration, without inheritance: an item stored in
        // "Common" does not show up when "Debug" is asked for.
        return decodeStringList(
                m_system->elementPropertyText(m_project, propertyClass, configuration));
    }
    PropertyValueGroupClass *board() const { return m_file->findGroup("board"); }

    // Declared before the system, so that even without cleanup() the directory outlives the system
    // that refers to paths in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    // These three do not own what they point at. The solution belongs to m_system, the project
    // hangs in the solution's tree, and the group file is kept by the system's cache, so they
    // dangle once cleanup() has reset m_system.
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    PropertyValueGroupFile *m_file = nullptr;
};

// Builds solution S with project App. The system macros come first because loading a group file
// also looks for group files in directories below them.
void tst_PropertyGroupSelections::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Both macros point into the temporary directory, where neither directory exists yet.
    // Otherwise the group files of a real installation would add their groups to the loaded file.
    // The expander is a singleton, so the values stay set until the next init() replaces them.
    MacroExpander::instance()->setSystemMacro("AmbrelDir", m_dir->filePath("install"));
    MacroExpander::instance()->setSystemMacro("PackagesDir", m_dir->filePath("packages"));
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    solution->setProperty("Name", "S");
    solution->setLoadedFrom(Path(dir("s.qvProject")));
    // The plain pointer has to be taken here, since the unique_ptr is empty after it is moved into
    // the system below.
    m_solution = solution.get();
    m_project = add(m_solution, "project", "App");
    m_system->setSolution(std::move(solution));
    // The inheritance is added when the solution is already set, so the indexes are rebuilt after
    // it.
    inherit(m_solution, "Debug2", {"Debug"});
    m_system->rebuildIndexes();
    QVERIFY(!writeFile(dir("groups.xml"), groupFile).isEmpty());
    set(m_project, "Common", m_system->propertyGroupFileClass->name(), "$(ProjectDir)/groups.xml");
    // Loading through the system's own cache leaves the ownership there. Loading the same
    // unchanged path again gives this same object.
    m_file = loadPropertyValueGroupFile(m_system->propertyGroupFiles(), dir("groups.xml"));
    QVERIFY(m_file);
    QVERIFY(board());
}

void tst_PropertyGroupSelections::cleanup()
{
    // The system goes first, while its files still exist; resetting the QTemporaryDir deletes the
    // directory.
    m_system.reset();
    m_dir.reset();
}

// Nothing is selected, so the default entry b1 is applied. Its settings without a configuration go
// to "Common", those with one go to the configuration they name, and items already there stay in
// front, as "OLD" shows.
void tst_PropertyGroupSelections::applyingAddsEscapedItems()
{
    set(m_project, "Common", m_system->preprocessorDefinitionsClass->name(), "OLD");
    m_file->applyToElement(m_system.get(), m_project, "Debug");
    // A bare cdefine is its name, one with a value "name=value".
    QCOMPARE(items(m_system->preprocessorDefinitionsClass, "Common"),
             QStringList({"OLD", "BOARD_B1", "CLOCK=1"}));
    // Backslashes and ';' inside an item survive the list form the build reads.
    QCOMPARE(items(m_system->includeDirectoriesClass, "Common"), QStringList({"C:\\inc;extra"}));
    // The prefix is put before each item, not before each part of the text: the single item with a
    // ';' in it must come out as one option and not as "-IC:\inc" and "extra".
    QCOMPARE(m_system->propertyValueList("-I",
                                         m_project,
                                         m_system->includeDirectoriesClass,
                                         "Debug",
                                         false,
                                         true,
                                         false),
             QStringList({"-IC:\\inc;extra"}));
    QCOMPARE(items(m_system->librariesClass, "Common"), QStringList({"b1lib"}));
    // The selection itself (the default here) goes into the project macros first.
    QCOMPARE(items(m_system->macroListClass, "Common"), QStringList({"board=b1", "Speed=fast"}));
    // The setting names Debug, so its item is stored there and not in "Common".
    QCOMPARE(items(m_system->macroListClass, "Debug"), QStringList({"DebugOnly=d"}));
    // The macro "Never" asks for Release and is left out when applying for Debug. Null means that
    // no text was stored at all, not even an empty list.
    QVERIFY(m_system->elementPropertyText(m_project, m_system->macroListClass, "Release").isNull());
    // Every append is a recorded change.
    QVERIFY(m_system->changeHistory.size() >= 6);
}

// The two flags tell whether the settings limited to Debug and to Release are expected to take
// effect. A condition also holds for a configuration that inherits the named one, hence the Debug2
// row, while "Common" meets neither.
void tst_PropertyGroupSelections::settingConditions_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<bool>("debugMacro");
    QTest::addColumn<bool>("releaseMacro");
    QTest::newRow("Debug itself") << "Debug" << true << false;
    QTest::newRow("inherits Debug") << "Debug2" << true << false;
    QTest::newRow("Release") << "Release" << false << true;
    QTest::newRow("Common") << "Common" << false << false;
}

// The same condition is tested along both paths: addMacros() fills a table for expansion,
// applyToElement() stores items in the project.
void tst_PropertyGroupSelections::settingConditions()
{
    QFETCH(QString, configuration);
    QFETCH(bool, debugMacro);
    QFETCH(bool, releaseMacro);
    ProjectSystem::MacroTable table;
    m_file->addMacros(m_system.get(), m_project, configuration, table);
    QCOMPARE(table.value("board"), QString("b1"));
    QCOMPARE(table.value("Speed"), QString("fast"));
    QCOMPARE(table.contains("DebugOnly"), debugMacro);
    QCOMPARE(table.contains("Never"), releaseMacro);

    m_file->applyToElement(m_system.get(), m_project, configuration);
    // The item goes under the configuration named by the setting, not the one being applied. In
    // the row for Debug2 the macro "DebugOnly" is therefore found under "Debug".
    QCOMPARE(!m_system->elementPropertyText(m_project, m_system->macroListClass, "Debug").isNull(),
             debugMacro);
    QCOMPARE(
            !m_system->elementPropertyText(m_project, m_system->macroListClass, "Release").isNull(),
            releaseMacro);
}

// The definition WITH_ARM depends on the value of another property, so the same entry gives
// different items before and after the tool chain is set.
void tst_PropertyGroupSelections::propertyConditionFollowsTheValue()
{
    m_file->applyToElement(m_system.get(), m_project, "Debug");
    QVERIFY(!items(m_system->preprocessorDefinitionsClass, "Common").contains("WITH_ARM"));
    // Starts the second half with an empty history; the definitions are emptied as well, so that a
    // hit below can only come from the second call.
    m_system->clearChangeHistory();
    set(m_project, "Common", m_system->preprocessorDefinitionsClass->name(), "");
    set(m_project, "Debug", m_system->toolChainClass->name(), "arm-none-eabi");
    m_file->applyToElement(m_system.get(), m_project, "Debug");
    // The tool chain is set in Debug alone, which is the configuration being applied. The
    // definition still lands in "Common", because its setting names no configuration.
    QVERIFY(items(m_system->preprocessorDefinitionsClass, "Common").contains("WITH_ARM"));
}

// Applying appends without looking for equal items, so a caller that applies a selection twice
// gets its items twice.
void tst_PropertyGroupSelections::applyingTwiceAppendsTwice()
{
    set(m_project, "Common", board()->name(), "b2");
    m_file->applyToElement(m_system.get(), m_project, "Debug");
    m_file->applyToElement(m_system.get(), m_project, "Debug");
    QCOMPARE(items(m_system->preprocessorDefinitionsClass, "Common"),
             QStringList({"BOARD_B2", "BOARD_B2"}));
    QCOMPARE(items(m_system->macroListClass, "Common"), QStringList({"board=b2", "board=b2"}));
    // A selection that names no entry adds only the selection macro.
    set(m_project, "Common", board()->name(), "gone");
    set(m_project, "Common", m_system->preprocessorDefinitionsClass->name(), "");
    m_file->applyToElement(m_system.get(), m_project, "Debug");
    QVERIFY(items(m_system->preprocessorDefinitionsClass, "Common").isEmpty());
    // The macro list was not emptied and still begins with the two "board=b2" items, so only the
    // last one is compared. The stored name "gone" is used as it is here; the default does not
    // step in.
    QCOMPARE(items(m_system->macroListClass, "Common").last(), QString("board=gone"));
}

// Groups found in directories supply macros and packages, but applying the file stores nothing for
// them.
void tst_PropertyGroupSelections::directoryGroupsAreOnlyConsultedForMacrosAndPackages()
{
    // This is written after init() has loaded groups.xml, whose directory groups are already made.
    // A second named file is needed to have the directories scanned again.
    QVERIFY(!writeFile(dir("packages/libraries/usb/propertyGroups.xml"),
                       "<g><group name='usb' default='on'><groupEntry name='on'>"
                       "<cdefine name='USB'/><macro name='UsbMacro' value='u'/>"
                       "<package name='usbpkg'/></groupEntry></group></g>")
                     .isEmpty());
    QVERIFY(!writeFile(dir("groups2.xml"), "<g/>").isEmpty());
    PropertyValueGroupFile *file
            = loadPropertyValueGroupFile(m_system->propertyGroupFiles(), dir("groups2.xml"));
    QVERIFY(file);
    // The named file has no group of its own, so the one counted is "usb" from the library
    // directory.
    QCOMPARE(file->groups().size(), 1);
    file->applyToElement(m_system.get(), m_project, "Debug");
    QVERIFY(m_system->elementPropertyText(
                            m_project, m_system->preprocessorDefinitionsClass, "Common")
                    .isNull());
    // An empty history rules out other writes too, such as a selection macro "usb=on".
    QVERIFY(m_system->changeHistory.isEmpty());
    ProjectSystem::MacroTable table;
    file->addMacros(m_system.get(), m_project, "Debug", table);
    // The default entry "on" is in force without being stored anywhere in the project.
    QCOMPARE(table.value("UsbMacro"), QString("u"));
    QStringList packages;
    file->requiredPackages(m_system.get(), m_project, "Debug", packages);
    QCOMPARE(packages, QStringList({"usbpkg"}));
}

// Storing a selection through a value also carries out the property and file settings of the
// entry, which needs the folder "Board" to exist beforehand.
void tst_PropertyGroupSelections::setValueAppliesPropertiesAndFiles()
{
    ProjectElement *boardFolder = add(m_project, "folder", "Board");
    PropertyValueGroupValue value(board(), "Debug", m_project);
    // Taken right before the selection is stored, as the point in time to which the changes are
    // reverted below.
    const QDateTime opened = QDateTime::currentDateTime();
    value.setValue("b1");
    QCOMPARE(m_system->elementPropertyText(m_project, board(), "Debug"), QString("b1"));
    QCOMPARE(value.value(), QString("b1"));
    QVERIFY(!value.isInherited());
    // A property setting without a configuration goes to the configuration of the value, here
    // Debug, unlike list items, which go to "Common". The project type names "Common" itself and
    // lands there.
    QCOMPARE(m_system->elementPropertyText(m_project, m_system->compilerOptionsClass, "Debug"),
             QString("-mb1"));
    QCOMPARE(m_system->elementPropertyText(m_project, m_system->projectTypeClass, "Common"),
             QString("Library"));
    // One child only: the file "lost" belongs into a folder that does not exist and is skipped, as
    // is the property nobody knows.
    QCOMPARE(boardFolder->children().size(), 1);
    ProjectElement *startup = boardFolder->children().first();
    QCOMPARE(startup->displayName(), QString("startup"));
    QCOMPARE(startup->fileName(), QString("b1/startup.s"));
    QVERIFY(startup->isModified());

    // The properties and the choice are recorded: a cancelled dialog takes them back. The file
    // is not a property change and stays.
    m_system->revertPropertyChanges(opened);
    QVERIFY(m_system->elementPropertyText(m_project, board(), "Debug").isNull());
    QVERIFY(m_system->elementPropertyText(m_project, m_system->compilerOptionsClass, "Debug")
                    .isNull());
    QCOMPARE(boardFolder->children().size(), 1);
}

// A name without an entry is not stored. The default b1 takes its place, and its properties are
// applied for Release just as if it had been chosen.
void tst_PropertyGroupSelections::setValueOfAnUnknownEntryChoosesTheDefault()
{
    PropertyValueGroupValue value(board(), "Release", m_project);
    value.setValue("no such board");
    QCOMPARE(m_system->elementPropertyText(m_project, board(), "Release"), QString("b1"));
    QCOMPARE(m_system->elementPropertyText(m_project, m_system->compilerOptionsClass, "Release"),
             QString("-mb1"));
    // No folder "Board": the file settings are skipped.
    QVERIFY(!m_system->findFolder(m_project, "Board"));
}

// An existing file element of the same name is reused instead of adding a second one.
void tst_PropertyGroupSelections::fileSettingUpdatesTheFileName()
{
    ProjectElement *boardFolder = add(m_project, "folder", "Board");
    // The file sits one folder deeper than the setting says, so it is found only if the search
    // goes below "Board" as well.
    ProjectElement *nested = add(boardFolder, "folder", "Startup files");
    ProjectElement *startup = add(nested, "file", "startup", "b1/startup.s");
    // Takes the flags off the freshly built tree, so that a flag seen later comes from setValue().
    ProjectSystem::clearModified(m_solution, true);
    PropertyValueGroupValue value(board(), "Debug", m_project);
    value.setValue("b1");
    // Entry b1 names the file that is already set, and an equal name must not mark the element as
    // modified.
    QVERIFY(!startup->isModified());
    QCOMPARE(nested->children().size(), 1);

    // Asking for the path makes the element remember that it is resolved, which the change of name
    // has to undo. Otherwise the old path under b1 could be returned further down.
    m_system->elementPath(startup, "Debug");
    QVERIFY(startup->isResolved());
    value.setValue("b2");
    QCOMPARE(startup->fileName(), QString("b2/startup.s"));
    QVERIFY(startup->isModified());
    QVERIFY(!startup->isResolved());
    QCOMPARE(m_system->elementPath(startup, "Debug").filePath(), dir("b2/startup.s"));
    QCOMPARE(boardFolder->children().size(), 1);
}

// Taking back a selection makes the default b1 effective again and removes the properties which
// that entry sets, in the configurations it sets them for.
void tst_PropertyGroupSelections::unsetRemovesTheDefaultEntrysProperties()
{
    PropertyValueGroupValue value(board(), "Debug", m_project);
    // Entry b2 has no property settings, so the two properties are stored by hand with the values
    // b1 would give them.
    value.setValue("b2");
    m_system->setProperty(m_project, m_system->compilerOptionsClass, "Debug", "-mb1");
    m_system->setProperty(m_project, m_system->projectTypeClass, "Common", "Library");
    set(m_project, "Release", board()->name(), "b2");
    value.unset();
    QVERIFY(value.isInherited());
    QCOMPARE(value.value(), QString("b1"));
    QVERIFY(m_system->elementPropertyText(m_project, m_system->compilerOptionsClass, "Debug")
                    .isNull());
    QVERIFY(m_system->elementPropertyText(m_project, m_system->projectTypeClass, "Common")
                    .isNull());
    // A selection made in another configuration is left alone.
    QCOMPARE(m_system->elementPropertyText(m_project, board(), "Release"), QString("b2"));
}

// The description is the long text of the group followed by a list of the entry's settings in
// HTML. The value is created once and follows the selection, as it reads the project on each call.
void tst_PropertyGroupSelections::descriptionListsTheEntry()
{
    PropertyValueGroupValue value(board(), "Debug", m_project);
    set(m_project, "Debug", board()->name(), "odd");
    // Names and values are escaped, so "a<b" with value "&" becomes "a&lt;b=&amp;". A setting
    // without a name shows its value only, and a condition follows in parentheses.
    QCOMPARE(value.description(),
             QString("The board.<ul><li><b>macro</b> a&lt;b=&amp;</li>"
                     "<li><b>cinclude</b> v(Debug)</li></ul>"));
    set(m_project, "Debug", board()->name(), "bare");
    // An entry without settings gives no empty list, and neither does a selection that matches no
    // entry.
    QCOMPARE(value.description(), QString("The board."));
    set(m_project, "Debug", board()->name(), "nothing");
    QCOMPARE(value.description(), QString("The board."));
    // clone() hands over a new object, which the unique_ptr deletes. The copy must keep the
    // derived type and read the same selection.
    std::unique_ptr<PropertyValue> copy(value.clone());
    QVERIFY(dynamic_cast<PropertyValueGroupValue *>(copy.get()));
    QCOMPARE(copy->value(), QString("nothing"));
}

void tst_PropertyGroupSelections::requiredPackagesAndDependencies()
{
    QStringList packages{"already"};
    m_file->requiredPackages(m_system.get(), m_project, "Debug", packages);
    // Packages are added behind those already in the list. The macro in "pkg_$(ProjectName)" is
    // expanded for App, and "late" is missing because it asks for Release.
    QCOMPARE(packages, QStringList({"already", "core", "pkg_App"}));

    // The solution's projects, imports included: declared dependencies once each, then the
    // group files' packages.
    set(m_project, "Common", m_system->packageDependenciesClass->name(), "net;;core;net");
    ProjectElement *imported = add(m_solution, "solution", "Imported");
    ProjectElement *other = add(imported, "project", "Other");
    set(other, "Common", m_system->packageDependenciesClass->name(), "gui");
    QStringList collected;
    m_system->collectPackageDependencies(m_solution, "Release", collected);
    // From "net;;core;net" the empty and the repeated name drop out, leaving net and core. The
    // group file then adds core, pkg_App and, for Release, late; core stays twice because the two
    // sources are not compared. The project of the imported solution comes last.
    QCOMPARE(collected, QStringList({"net", "core", "core", "pkg_App", "late", "gui"}));
}

// The group file named in the project's "Common" properties makes its groups appear as values
// beside the built-in properties.
void tst_PropertyGroupSelections::groupValuesInTheProjectList()
{
    std::unique_ptr<PropertyValueList> list = m_system->propertyValues(m_project, "Debug");
    PropertyValueGroupValue *found = nullptr;
    for (uint i = 0; i < list->count(); ++i) {
        // Only the group values have this type, and the file has one group, so the last match is
        // the only one.
        if (auto *value = dynamic_cast<PropertyValueGroupValue *>(list->at(i)))
            found = value;
    }
    QVERIFY(found);
    QCOMPARE(found->propertyClass()->name(), QString("board"));
    QCOMPARE(found->configuration(), QString("Debug"));
    // No selection is stored, so the text in effect is the default entry.
    QCOMPARE(found->effectiveText(), QString("b1"));
}

// Supplies a main() with a core application, without a GUI. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_PropertyGroupSelections)
#include "tst_propertygroupselections.moc"
