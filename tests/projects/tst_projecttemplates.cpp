/*
 * Checks how templated projects are filled in from XML templates. A typical test writes template
 * files below a temporary directory, adds a project naming one of them, expands it and inspects
 * the resulting elements. init() points two system macros at that directory, so they must be set
 * before the template files are looked up. Load errors arrive as exceptions, which two helpers
 * turn into a bool and two strings. Values without a configuration of their own are looked for in
 * the configuration "Common".
 */
#include "projecttree.h"
#include "recordingprogress.h"
#include "testregistry.h"

#include "foundation/productinfo.h"
#include "foundation/projectloadprogressinterface.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projecttemplates.h"
#include "projects/propertyvaluegroupfile.h"
#include "projects/solutionloaderror.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace ProjectTree;

namespace {

// Answers the question for a missing template with a callback and records what was asked. The
// callback gets the template name by reference: it sets the name and returns true to go on, or
// returns false to give up.
class FunctionHandler : public TemplateNotFoundErrorHandler
{
public:
    explicit FunctionHandler(std::function<bool(QString &)> choose)
        : m_choose(std::move(choose))
    {}
    bool chooseTemplate(ProjectTemplates *templates,
                        const QString &projectName,
                        QString &templateName) override
    {
        // Replaced on each call, while the project names add up over the calls.
        offered = templates->templateNames();
        askedFor << projectName;
        return m_choose(templateName);
    }

    QStringList offered;
    QStringList askedFor;

private:
    std::function<bool(QString &)> m_choose;
};

// The load steps with their error's two fields, false when they threw.
bool expandTemplated(ProjectSystem *system,
                     TemplateNotFoundErrorHandler *handler,
                     ProjectLoadProgressInterface *progress,
                     QString &errorName,
                     QString &errorMessage)
{
    // Only SolutionLoadError is turned into a result; another exception would pass through and end
    // the test. The two strings are not touched on success, so they keep what they held before.
    try {
        ProjectTemplates::expandTemplatedProjects(system, handler, progress);
        return true;
    } catch (const SolutionLoadError &error) {
        errorName = error.fileName;
        errorMessage = error.text;
        return false;
    }
}

// Wraps the target check in the same way, so tests can compare its outcome and both error fields.
bool checkTarget(ProjectElement *solution,
                 const QString &path,
                 QString &errorName,
                 QString &errorMessage)
{
    try {
        ProjectTemplates::checkSolutionTarget(solution, path);
        return true;
    } catch (const SolutionLoadError &error) {
        errorName = error.fileName;
        errorMessage = error.text;
        return false;
    }
}

} // namespace

class tst_ProjectTemplates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void laterFileWins();
    void openStopsWithTheLoadError_data();
    void openStopsWithTheLoadError();
    void handlerMayChooseTheTemplate();
    void solutionTarget_data();
    void solutionTarget();
    void propertiesRepeatPerConfiguration_data();
    void propertiesRepeatPerConfiguration();
    void foldersAndFiles();
    void configurationTemplates();
    void configurationTemplateCyclesEnd();
    void configurationNodesWithoutTemplates();
    void propertyGroupsChooseTheirEntries();

private:
    void writeTemplate(const QString &relative, const QByteArray &body);
    // A null configurations string leaves the property off the project altogether, which differs
    // from setting an empty one.
    ProjectElement *templatedProject(const QString &name,
                                     const QString &templateName,
                                     const QString &configurations = QString());
    // Expands, failing the test on an error.
    void expand();
    // Gives an empty string both when "Common" is missing and when the property is, so tests that
    // care about absence ask hasProperty() instead.
    QString common(ProjectElement *element, const QString &name) const
    {
        return element->configuration("Common") ? element->configuration("Common")->property(name)
                                                : QString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandardProjectSystem> m_system;
    // Borrowed from the system, which owns the solution. It must not be used once the solution has
    // been closed, for instance by a failed expansion.
    ProjectElement *m_solution = nullptr;
    QString m_errorName;
    QString m_errorMessage;
};

// Also called directly by tests that need a second, fresh round. It then replaces the directory
// too, so templates written earlier are gone.
void tst_ProjectTemplates::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The expander is shared by the whole process. These values make the system find templates in
    // this test's directory rather than in a real installation.
    MacroExpander::instance()->setSystemMacro("AmbrelDir", m_dir->filePath("install"));
    MacroExpander::instance()->setSystemMacro("AmbrelUserDir", m_dir->filePath("user"));
    m_system = std::make_unique<StandardProjectSystem>();
    auto solution = std::make_unique<ProjectElement>("solution");
    m_solution = solution.get();
    m_solution->setProperty("Name", "S");
    // No file is written at this path; it gives the solution a folder.
    m_solution->setLoadedFrom(Path(m_dir->filePath("s.qvProject")));
    m_system->setSolution(std::move(solution));
    m_errorName.clear();
    m_errorMessage.clear();
}

// The macros outlive the system because the expander is a singleton, so they are reset here to
// keep this test's paths from the next one.
void tst_ProjectTemplates::cleanup()
{
    m_system.reset();
    MacroExpander::instance()->setSystemMacro("AmbrelDir", QString());
    MacroExpander::instance()->setSystemMacro("AmbrelUserDir", QString());
}

void tst_ProjectTemplates::writeTemplate(const QString &relative, const QByteArray &body)
{
    QVERIFY(!writeFile(m_dir->filePath(relative), body).isEmpty());
}

ProjectElement *tst_ProjectTemplates::templatedProject(const QString &name,
                                                       const QString &templateName,
                                                       const QString &configurations)
{
    ProjectElement *project = add(m_solution, "project", name);
    project->setProperty("template_name", templateName);
    if (!configurations.isNull())
        project->setProperty("template_configurations", configurations);
    // No loader runs in these tests, so the project is put by hand on the system's list of
    // projects awaiting expansion.
    m_system->templatedProjects << project;
    return project;
}

// Runs without a handler or progress. A failed check marks the test as failed but returns only
// from this helper, so the calling slot goes on.
void tst_ProjectTemplates::expand()
{
    const bool ok = expandTemplated(m_system.get(), nullptr, nullptr, m_errorName, m_errorMessage);
    QVERIFY2(ok, qPrintable(m_errorName + m_errorMessage));
}

// The name "app" is defined in the install folder and again in the user folder, and the user's
// definition, "second", wins. "lib" has one definition and keeps it. The winning template sits
// inside a group element, so templates are found below the top level too.
void tst_ProjectTemplates::laterFileWins()
{
    writeTemplate("install/templates/a.xml",
                  "<templates><project template_name='app' type='first'/>"
                  "<project template_name='lib' type='library'/></templates>");
    writeTemplate("user/templates/b.xml",
                  "<templates><group><project template_name='app' type='second'/></group>"
                  "<project template_name='' type='hidden'/></templates>");
    // Damaged files contribute nothing and stop nothing.
    writeTemplate("user/templates/c.xml", "<templates><project template_name='app'");
    writeTemplate("user/templates/d.xml", "");

    const ProjectTemplates templates(m_system->templateFiles(), m_system.get());
    // The two damaged files still count as files: a, b, c and d make 4. The template with an empty
    // name is left out of the names.
    QCOMPARE(int(templates.files().size()), 4);
    QCOMPARE(templates.templateNames(), QStringList({"app", "lib"}));

    ProjectElement *app = templatedProject("A", "app");
    ProjectElement *lib = templatedProject("L", "lib");
    RecordingProgress progress;
    QVERIFY(expandTemplated(m_system.get(), nullptr, &progress, m_errorName, m_errorMessage));
    QCOMPARE(common(app, "project_type"), QString("second"));
    QCOMPARE(common(lib, "project_type"), QString("library"));
    // The markers are removed once expanded, so the project no longer counts as templated.
    QVERIFY(!app->hasProperty("template_name"));
    QVERIFY(!app->hasProperty("template_configurations"));
    // One outer group encloses the run, followed by one group per project in the order they were
    // listed.
    QCOMPARE(progress.groups,
             QStringList({"Expanding templated projects",
                          "Expanding project \"A\"",
                          "Expanding project \"L\""}));
    QCOMPARE(progress.open, 0);
    // A freshly opened solution counts as unchanged.
    QVERIFY(!ProjectSystem::isModified(m_solution, true));
    QVERIFY(m_system->changeHistory.isEmpty());
}

void tst_ProjectTemplates::openStopsWithTheLoadError_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("errorName");
    QTest::addColumn<QString>("errorMessage");
    // The fixed text travels in the error's name field and the project's name in its message, so
    // the two joined read "no template for project Pro ject".
    QTest::newRow("empty name, no handler") << ""
                                            << "no template for project "
                                            << "Pro ject";
    // Template names are case-sensitive: the file defines "app", so "App" is unknown.
    QTest::newRow("unknown") << "App"
                             << "App"
                             << "project template not found";
}

// A failed expansion closes the solution and empties the list of templated projects, whose
// pointers would otherwise outlive their elements. The progress groups must be closed on this path
// as well.
void tst_ProjectTemplates::openStopsWithTheLoadError()
{
    QFETCH(QString, templateName);
    QFETCH(QString, errorName);
    QFETCH(QString, errorMessage);
    writeTemplate("install/templates/a.xml", "<t><project template_name='app'/></t>");
    templatedProject("Pro ject", templateName);
    RecordingProgress progress;
    QVERIFY(!expandTemplated(m_system.get(), nullptr, &progress, m_errorName, m_errorMessage));
    QCOMPARE(m_errorName, errorName);
    QCOMPARE(m_errorMessage, errorMessage);
    QVERIFY(!m_system->hasSolution());
    QVERIFY(m_system->templatedProjects.isEmpty());
    QCOMPARE(progress.open, 0);
}

// A project with an empty template name makes the expansion ask the handler, even though the file
// contains a template with an empty name. That template is neither matched nor offered.
void tst_ProjectTemplates::handlerMayChooseTheTemplate()
{
    writeTemplate("install/templates/a.xml",
                  "<t><project template_name='app' type='application'/>"
                  "<project template_name='' type='none'/></t>");
    ProjectElement *project = templatedProject("P", "");
    FunctionHandler choose([](QString &name) {
        name = "app";
        return true;
    });
    QVERIFY(expandTemplated(m_system.get(), &choose, nullptr, m_errorName, m_errorMessage));
    QCOMPARE(choose.askedFor, QStringList({"P"}));
    QCOMPARE(choose.offered, QStringList({"app"}));
    QCOMPARE(common(project, "project_type"), QString("application"));

    // Starts over with a new directory and solution. The handler that declines leads to the same
    // error as having no handler at all.
    init();
    templatedProject("Q", "");
    FunctionHandler cancel([](QString &) { return false; });
    QVERIFY(!expandTemplated(m_system.get(), &cancel, nullptr, m_errorName, m_errorMessage));
    QCOMPARE(m_errorName + m_errorMessage, QString("no template for project Q"));
}

void tst_ProjectTemplates::solutionTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // A null target means the property is not set, and a null message means the target is
    // accepted.
    QTest::newRow("absent") << QString() << QString();
    QTest::newRow("zero") << "0" << QString();
    QTest::newRow("this family") << QString::number(productFamilyCode()) << QString();
    // Text that is not a number is accepted, just like zero.
    QTest::newRow("not a number") << "x3" << QString();
    // The expected text takes the family's name from the product code, so the test does not repeat
    // the name itself.
    QTest::newRow("named family")
            << "3" << QString("invalid solution target (%1)").arg(targetFamilyName(3));
    // With no name known for 300, the number stands in the message instead.
    QTest::newRow("unnamed family") << "300"
                                    << "invalid solution target (300)";
}

void tst_ProjectTemplates::solutionTarget()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    if (!target.isNull())
        m_solution->setProperty("target", target);
    const QString path = m_dir->filePath("s.qvProject");
    // The check must succeed exactly when no message is expected. On refusal the error's name
    // field carries the path that was passed in.
    QCOMPARE(checkTarget(m_solution, path, m_errorName, m_errorMessage), message.isNull());
    QCOMPARE(m_errorMessage, message);
    QCOMPARE(m_errorName, message.isNull() ? QString() : path);
}

void tst_ProjectTemplates::propertiesRepeatPerConfiguration_data()
{
    QTest::addColumn<QString>("configurations");
    QTest::addColumn<QStringList>("expected");
    // The empty part between the two semicolons is dropped, leaving two configurations.
    QTest::newRow("two") << "Debug;;Release" << QStringList({"Debug", "Release"});
    // Without a list the node is applied once, and the macro stays unexpanded as the
    // configuration's name.
    QTest::newRow("none") << QString() << QStringList({"$(Configuration)"});
}

// A node whose configuration is the macro is applied once for each configuration the project
// lists. Only the configuration name is expanded for it; a value is expanded only where the node
// says expand='Yes', so "named" becomes "P" and "raw" keeps its macro. A value the project already
// has, like "kept", is not overwritten.
void tst_ProjectTemplates::propertiesRepeatPerConfiguration()
{
    QFETCH(QString, configurations);
    QFETCH(QStringList, expected);
    writeTemplate(
            "install/templates/a.xml",
            "<t><project template_name='app'>"
            "<property name='opt' value='$(Configuration)-v' configuration='$(Configuration)'/>"
            "<property name='kept' value='new'/>"
            "<property name='named' value='$(ProjectName)' expand='Yes'/>"
            "<property name='raw' value='$(ProjectName)'/>"
            "<property name='novalue'/>"
            "<solutionproperty name='sol' value='x' configuration='$(Configuration)'/>"
            "<folder name='src'>"
            "<property name='inner' value='y' configuration='$(Configuration)'/>"
            "</folder>"
            "</project></t>");
    ProjectElement *project = templatedProject("P", "app", configurations);
    set(project, "Common", "kept", "old");
    expand();
    for (const QString &name : expected) {
        QVERIFY2(project->configuration(name), qPrintable(name));
        // The value keeps the macro as text, even in the configuration that the same macro
        // selected.
        QCOMPARE(project->configuration(name)->property("opt"), QString("$(Configuration)-v"));
        // A solutionproperty node writes to the solution instead of the project, under the same
        // configuration name.
        QCOMPARE(m_solution->configuration(name)->property("sol"), QString("x"));
    }
    // "Common" is taken out because "kept" and the nodes without a configuration use it. What
    // remains must be just the expected names, so no extra configuration was made.
    QStringList made = project->configurations().keys();
    made.removeOne("Common");
    QCOMPARE(made, expected);
    QCOMPARE(common(project, "kept"), QString("old"));
    QCOMPARE(common(project, "named"), QString("P"));
    QCOMPARE(common(project, "raw"), QString("$(ProjectName)"));
    QVERIFY(!project->configuration("Common")->hasProperty("novalue"));
    // Inside a folder the node is applied once, as written.
    ProjectElement *folder = m_system->findFolder(project, "src");
    QVERIFY(folder);
    QCOMPARE(folder->configurations().keys(), QStringList({"$(Configuration)"}));
}

// Nodes that name an existing folder or file are merged into it rather than duplicated. The second
// "src" adds b.c but not another main.c, and the filter set first stays. A folder with a path
// becomes a dynamic folder, while the one marked to be chosen is left out together with its file.
void tst_ProjectTemplates::foldersAndFiles()
{
    writeTemplate("install/templates/a.xml",
                  "<t><project template_name='app'>"
                  "<folder name='src' filter='c;h'><file name='main.c'/></folder>"
                  "<folder name='src' filter='cpp'><file name='main.c'/>"
                  "<file name='b.c'/></folder>"
                  "<folder name='inc'><folder name='sub'/></folder>"
                  "<folder name='inc' filter='h'/>"
                  "<folder name='picked' path='x' choose='1'><file name='never.c'/></folder>"
                  "<folder name='dyn' path='$(ProjectDir)/lib' filter='*.c' recurse='No'"
                  " exclude='t*'/>"
                  "<folder name='flat' path='lib'/>"
                  "<file name='$(ProjectName).c'/>"
                  "<file name='$(ProjectName).h' expand='NO'/>"
                  "<file name='copied.c' source='elsewhere.c'/>"
                  "<file name='existing.c'/>"
                  "<unknown><file name='ignored.c'/></unknown>"
                  "</project></t>");
    ProjectElement *project = templatedProject("P", "app");
    // Added before the expansion, so the template's file of the same name must find it and reuse
    // it.
    ProjectElement *existing = add(project, "file", QString(), "existing.c");
    expand();

    // Configurations are children too and are skipped here; files are listed by file name and
    // folders by display name.
    QStringList children;
    for (ProjectElement *child : project->children()) {
        if (!child->isConfiguration())
            children << (child->isFile() ? child->fileName() : child->displayName());
    }
    // The existing file comes first, then the new elements in template order. File names are
    // expanded unless expand says no, in whatever case, so "$(ProjectName).c" becomes "P.c" and
    // its .h neighbour stays as written. The file with a source that was never written gets no
    // element, nor does anything below the unknown node.
    QCOMPARE(children,
             QStringList({"existing.c", "src", "inc", "dyn", "flat", "P.c", "$(ProjectName).h"}));
    QCOMPARE(project->children().count(existing), 1);

    ProjectElement *src = m_system->findFolder(project, "src");
    QCOMPARE(common(src, "file_filter"), QString("c;h"));
    QStringList files;
    for (ProjectElement *child : src->children()) {
        if (child->isFile())
            files << child->fileName();
    }
    QCOMPARE(files, QStringList({"main.c", "b.c"}));
    // A folder met again gets the filter it lacked.
    ProjectElement *inc = m_system->findFolder(project, "inc");
    QCOMPARE(common(inc, "file_filter"), QString("h"));
    QVERIFY(m_system->findFolder(inc, "sub"));

    ProjectElement *dyn = m_system->findFolder(project, "dyn");
    QVERIFY(m_system->isDynamicFolder(dyn));
    // The path is stored with its macro unexpanded.
    QCOMPARE(dyn->property("path"), QString("$(ProjectDir)/lib"));
    QCOMPARE(dyn->property("filter"), QString("*.c"));
    QCOMPARE(dyn->property("recurse"), QString("Yes"));
    QCOMPARE(dyn->property("exclude"), QString("t*"));
    QCOMPARE(m_system->findFolder(project, "flat")->property("recurse"), QString("No"));
    // The two are "dyn" and "flat".
    QCOMPARE(m_system->dynamicFolders.size(), 2);
}

// Applying a configuration template fills the solution first and uses the project for differences.
// The solution already has cflags "-O0", so the template's "-g" goes to the project. "same" equals
// the solution's value and needs no override, "new" is missing and goes to the solution, and an
// empty value sets nothing.
void tst_ProjectTemplates::configurationTemplates()
{
    writeTemplate("install/templates/a.xml",
                  "<t><configurations>"
                  "<configuration name='Debug'>"
                  "<p name='cflags' value='-g'/><p name='same' value='1'/>"
                  "<p name='new' value='n'/><p name='empty' value=''/>"
                  "<p name='inherited_configurations' value='Base;'/>"
                  "</configuration>"
                  "<configuration name='Base'><p name='warn' value='-Wall'/></configuration>"
                  "</configurations>"
                  "<project template_name='app'><configuration name='Debug'/></project></t>");
    set(m_solution, "Debug", "cflags", "-O0");
    set(m_solution, "Debug", "same", "1");
    ProjectElement *project = templatedProject("P", "app");
    expand();
    ProjectElement *debug = m_solution->configuration("Debug");
    QCOMPARE(debug->property("cflags"), QString("-O0"));
    QCOMPARE(project->configuration("Debug")->property("cflags"), QString("-g"));
    QVERIFY(!project->configuration("Debug")->hasProperty("same"));
    QCOMPARE(debug->property("new"), QString("n"));
    QVERIFY(!debug->hasProperty("empty"));
    // The list is stored as written, with its trailing semicolon. The inherited "Base" is applied
    // in turn, which is how its "warn" reaches the solution.
    QCOMPARE(debug->property("inherited_configurations"), QString("Base;"));
    QCOMPARE(m_solution->configuration("Base")->property("warn"), QString("-Wall"));
}

// A inherits B, B inherits A and itself, and Self inherits itself. Applying them must come to an
// end, with each template applied and the inherited lists kept as written.
void tst_ProjectTemplates::configurationTemplateCyclesEnd()
{
    writeTemplate("install/templates/a.xml",
                  "<t><configurations>"
                  "<c name='A'><p name='inherited_configurations' value='B'/>"
                  "<p name='a' value='1'/></c>"
                  "<c name='B'><p name='inherited_configurations' value='A;B'/>"
                  "<p name='b' value='2'/></c>"
                  "<c name='Self'><p name='inherited_configurations' value='Self'/></c>"
                  "</configurations></t>");
    ProjectTemplates templates(m_system->templateFiles(), m_system.get());
    ProjectElement *project = add(m_solution, "project", "P");
    QVERIFY(templates.applyConfigurationTemplate(m_solution, project, "A"));
    QVERIFY(templates.applyConfigurationTemplate(m_solution, project, "Self"));
    // A name without a template returns false and creates no configuration.
    QVERIFY(!templates.applyConfigurationTemplate(m_solution, project, "C"));
    QCOMPARE(m_solution->configuration("A")->property("a"), QString("1"));
    QCOMPARE(m_solution->configuration("B")->property("b"), QString("2"));
    QCOMPARE(m_solution->configuration("B")->property("inherited_configurations"), QString("A;B"));
    QVERIFY(!m_solution->configuration("C"));
}

// The macro is expanded in both the name and the inherited list, so Debug inherits
// "Base;DebugExtra" and Release "Base;ReleaseExtra". Base has a template and is created from it;
// the two Extra names have none. "Plain" has no template either, yet is created here because the
// project lists configurations.
void tst_ProjectTemplates::configurationNodesWithoutTemplates()
{
    const QByteArray body
            = "<t><configurations><c name='Base'><p name='w' value='1'/></c></configurations>"
              "<project template_name='app'>"
              "<configuration name='$(Configuration)'"
              " inherited_configurations='Base;$(Configuration)Extra'/>"
              "<configuration name='Plain'/><configuration/>"
              "</project></t>";
    writeTemplate("install/templates/a.xml", body);
    templatedProject("P", "app", "Debug;Release");
    expand();
    for (const QString &name : {QString("Debug"), QString("Release")}) {
        QCOMPARE(m_solution->configuration(name)->property("inherited_configurations"),
                 QString("Base;%1Extra").arg(name));
    }
    QCOMPARE(m_solution->configuration("Base")->property("w"), QString("1"));
    // A node without a name is skipped; inherited names without templates make nothing.
    QCOMPARE(m_solution->configurations().keys(),
             QStringList({"Base", "Debug", "Plain", "Release"}));

    // Without template configurations a plain configuration node adds nothing.
    init();
    // The fresh round has a new, empty directory, so the same template is written again.
    writeTemplate("install/templates/a.xml", body);
    templatedProject("P", "app");
    expand();
    QVERIFY(!m_solution->configuration("Plain"));
    // This node does more than name a configuration, as it carries an inherited list, so it is
    // applied even without a list of configurations, under its unexpanded name.
    QVERIFY(m_solution->configuration("$(Configuration)"));
}

// Each entry of the group "board" carries its own c_additional_options, so choosing an entry sets
// two properties: the choice itself and what the entry says. The project finds the group file
// through a property that the template sets ahead of the group nodes. An unknown group or a node
// without a name is passed over.
void tst_ProjectTemplates::propertyGroupsChooseTheirEntries()
{
    QVERIFY(!writeFile(m_dir->filePath("groups.xml"),
                       "<g><group name='board' default='b1'>"
                       "<groupEntry name='b1'><property name='c_additional_options' "
                       "value='one'/></groupEntry>"
                       "<groupEntry name='b2'><property name='c_additional_options' "
                       "value='two'/></groupEntry>"
                       "</group></g>")
                     .isEmpty());
    writeTemplate("install/templates/a.xml",
                  "<t><project template_name='app'>"
                  "<property name='property_groups_file_path' value='$(ProjectDir)/groups.xml'/>"
                  "<propertygroup name='board' value='b2' configuration='$(Configuration)'/>"
                  "<propertygroup name='board' value='b2'/>"
                  "<propertygroup name='no_such_group' value='x'/>"
                  "<propertygroup value='unnamed'/>"
                  "</project></t>");
    // Release gets "b1" before the expansion, while the node asks for "b2". Debug has no choice of
    // its own and takes the node's, so the two configurations end up with "one" and "two".
    ProjectElement *project = templatedProject("P", "app", "Debug;Release");
    set(project, "Release", "board", "b1");
    expand();
    // The element's own choice wins over the node's; each choice sets what its entry says.
    QCOMPARE(project->configuration("Debug")->property("board"), QString("b2"));
    QCOMPARE(project->configuration("Debug")->property("c_additional_options"), QString("two"));
    QCOMPARE(project->configuration("Release")->property("board"), QString("b1"));
    QCOMPARE(project->configuration("Release")->property("c_additional_options"), QString("one"));
    // The node without a configuration puts its choice in "Common".
    QCOMPARE(common(project, "board"), QString("b2"));
    QCOMPARE(common(project, "c_additional_options"), QString("two"));
    // Though properties were set in several configurations, the expansion leaves no history and no
    // modified flags behind.
    QVERIFY(m_system->changeHistory.isEmpty());
    QVERIFY(!ProjectSystem::isModified(m_solution, true));
}

// This variant creates a GUI or widgets application object when those modules are linked. The
// class uses Q_OBJECT in a .cpp, so moc's output has to be included after it.
QTEST_MAIN(tst_ProjectTemplates)
#include "tst_projecttemplates.moc"
