// File > New Project on the assembled environment, offscreen: the installed templates as the
// dialog lists them, a new solution made in a folder of sources that lists those sources and
// builds with gcc, a project added to the open solution, and a solution file that is already
// there kept as it was.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/boxanswerer.h"
#include "../support/testfiles.h"
#include "compat/q3listview.h"
#include "editors/codeedit.h"
#include "editors/edit.h"
#include "explorer/newfiledialog.h"
#include "explorer/newprojectdialog.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/newprojectcommand.h"
#include "output/buildlog.h"
#include "projects/macroexpander.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "projects/projecttemplates.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace NewProjectTesting {

// Fills in the new project dialog once it shows: the template row with that title, then
// the button, the name and the location; Finish. Keeps the titles the dialog listed.
class NewProjectAnswerer
{
public:
    // newProject() blocks in a modal dialog, so the answers have to come from a timer that fires
    // inside the dialog's own event loop. Create the answerer before that call and keep it alive
    // until the call returns. A null location keeps what the dialog proposes, while an empty one
    // clears the field.
    NewProjectAnswerer(QString title, bool newSolution, QString name, QString location = QString())
    {
        m_timer.setInterval(5);
        // The arguments are captured by copy because the constructor has long returned when the
        // timer fires. The members are reached through the captured object pointer, so the object
        // must not be moved.
        QObject::connect(&m_timer, &QTimer::timeout, [=] {
            // The active modal widget may be missing or be some other box. The timer then simply
            // tries again 5 ms later.
            auto *dialog = qobject_cast<NewProjectDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopping first makes this a single answer: no later tick can fill in the dialog
            // again, even if a call below runs the event loop.
            m_timer.stop();
            // The list has two levels: groups at the top and the template rows inside them. Only
            // the rows are compared with the title.
            for (Q3ListViewItem *group = dialog->templateList()->firstChild(); group;
                 group = group->nextSibling()) {
                for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling()) {
                    // The loop goes on after a match, so listed covers the complete list and a
                    // test can count how often a title appears.
                    listed << row->text(0);
                    if (row->text(0) == title)
                        dialog->templateList()->setCurrentItem(row);
                }
            }
            if (newSolution)
                dialog->newSolutionButtonClicked();
            else
                dialog->addToSolutionButtonClicked();
            // This is read after the button press and before the field is overwritten, so it is
            // the dialog's own proposal for the chosen kind of project.
            offeredLocation = dialog->locationEdit()->text();
            dialog->nameEdit()->setText(name);
            // The check is for null and not for empty. An empty string is a real answer that
            // leaves the project without a location.
            if (!location.isNull())
                dialog->locationEdit()->setText(location);
            // Without a chosen template the dialog is rejected. That ends the modal loop, and the
            // test fails at its checks instead of waiting forever.
            if (dialog->currentEntry())
                dialog->accept();
            else
                dialog->reject();
        });
        m_timer.start();
    }

    // Row titles in the order of the list, repeats included. It stays empty if the dialog never
    // showed.
    QStringList listed;
    QString offeredLocation;

private:
    // The connection has no context object, so its lifetime is the timer's: destroying the
    // answerer also ends the polling.
    QTimer m_timer;
};

// Fills in the new file dialog once it shows: the template row, the name and, when given,
// the location; OK.
class NewFileAnswerer
{
public:
    // Works like NewProjectAnswerer: it must exist before newFile() is called and live until that
    // call returns. A template text that matches no row goes unnoticed here and leaves the
    // dialog's own selection in place, so take the text exactly as the list shows it.
    NewFileAnswerer(QString templateText, QString name, QString location = QString())
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [=] {
            auto *dialog = qobject_cast<NewFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            // This list is flat, with the templates at the top level, unlike the grouped one of
            // the project dialog.
            for (Q3ListViewItem *row = dialog->templateList->firstChild(); row;
                 row = row->nextSibling()) {
                if (row->text(0) == templateText)
                    dialog->templateList->setCurrentItem(row);
            }
            dialog->nameEdit->setText(name);
            if (!location.isNull())
                dialog->locationField->setText(location);
            dialog->accept();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// The names of the project's files, below its folders too, sorted.
QStringList fileNames(ProjectElement *element)
{
    // Names are kept without their folders, so "sub/c.cpp" gives "c.cpp", and two files of the
    // same name in different folders give two equal entries.
    QStringList names;
    for (ProjectElement *child : element->children()) {
        if (child->isFile())
            names << QFileInfo(child->fileName()).fileName();
        // The recursion covers every child, whether it counts as a file or not, so elements nested
        // under either are found.
        names += fileNames(child);
    }
    // The inner calls sort as well, but the outermost sort decides the order, since it mixes the
    // names of all levels.
    names.sort();
    return names;
}

// Writes the file, making its folders first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // mkpath() also succeeds when the folder is already there. If it fails, nothing is written and
    // the caller gets false.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeBytes(path, bytes);
}

// The type is a property of the "Common" configuration, not of the project itself. A project
// without that configuration gives an empty string; a null project is not allowed.
QString projectType(ProjectElement *project)
{
    ProjectElement *common = project->configuration(QStringLiteral("Common"));
    return common ? common->property(QStringLiteral("project_type")) : QString();
}

} // namespace NewProjectTesting

using namespace NewProjectTesting;

// Runs the real commands of an assembled window while an answerer fills in the dialog they open,
// then checks the project tree, the files on disk and the open editors. Every test and every data
// row gets a new window through init() and cleanup(), but the temporary folder is shared by the
// whole run. Tests therefore work in subfolders of their own, with the row's tag in the name where
// a test has several rows. Reusing a name would let the files of an earlier row show up in a later
// project.
class tst_NewProject : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entriesComeFromTheTemplateAttributes();
    void aNewSolutionListsTheSourcesOfItsFolder_data();
    void aNewSolutionListsTheSourcesOfItsFolder();
    void anExistingSolutionFileIsKept();
    void badNamesAndPlacesAreRefused_data();
    void badNamesAndPlacesAreRefused();
    void aProjectIsAddedToTheOpenSolution();
    void anAddedProjectLivesWhereItsLocationSays_data();
    void anAddedProjectLivesWhereItsLocationSays();
    void buildSolutionBuildsTheAddedLibraryAndTheProgram_data();
    void buildSolutionBuildsTheAddedLibraryAndTheProgram();
    void aNewFileIsListedOnceInTheProject_data();
    void aNewFileIsListedOnceInTheProject();
    void aNewFileWithoutAFolderIsMadeAtHomeByKeys();
    void aNewFileTakesTheFocusFromTheEditorBefore();
    void theRepositoryAroundAFolderIsFound();
    void openEditorsStayOpen_data();
    void openEditorsStayOpen();

private:
    // Turns a relative name into a path in the shared temporary folder; nothing is created.
    QString folder(const QString &relative) const { return m_folder.filePath(relative); }

    // Declared before the window, so the window is destroyed first and the folder is removed after
    // it.
    QTemporaryDir m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_NewProject::init()
{
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
    // The templates the build ships, where an installation keeps them.
    const QString install = folder(QStringLiteral("install"));
    QVERIFY(QDir().mkpath(install + QStringLiteral("/templates")));
    // QFile::copy() refuses to overwrite, so the copy from the previous test has to go first. On
    // the first run there is none, which is why the result of the removal is not checked.
    QFile::remove(install + QStringLiteral("/templates/gcc.xml"));
    QVERIFY(QFile::copy(QStringLiteral(PROJECT_SOURCE_DIR "/src/ambrel/templates/gcc.xml"),
                        install + QStringLiteral("/templates/gcc.xml")));
    // The two macros lead into the temporary folder, so the templates come from the copy just made
    // and the user folder is the test's own.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"), install);
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelUserDir"),
                                              folder(QStringLiteral("user")));
}

void tst_NewProject::cleanup()
{
    // The window goes first, while the environment it was assembled in is still running.
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_NewProject::entriesComeFromTheTemplateAttributes()
{
    // The file names order 2 before order 1, so the expected order of the entries cannot come from
    // the order in the file. The second project has no more than a name and an order, to show the
    // defaults.
    QVERIFY(writeFile(folder("own/templates/a.xml"),
                      "<t><project template_name='second' title='Second' vendor='Acme'"
                      " group='Boards' detail='G-1' base_name='Board App' order='2'/>"
                      "<project template_name='first' order='1'/></t>"));
    ProjectTemplates templates(folder("own/templates/*.xml"), ProjectSystem::instance());
    const QList<ProjectTemplateEntry> entries
            = NewProjectCommand::templateEntries(templates.projectTemplates());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).templateName, QString("first"));
    // A missing title or base_name falls back to the template name, and a missing vendor or group
    // to "Generic".
    QCOMPARE(entries.at(0).title, QString("first"));
    QCOMPARE(entries.at(0).vendor, QString("Generic"));
    QCOMPARE(entries.at(0).secondaryGroup, QString("Generic"));
    QCOMPARE(entries.at(0).baseName, QString("first"));
    const ProjectTemplateEntry &second = entries.at(1);
    QCOMPARE(second.templateName, QString("second"));
    QCOMPARE(second.title, QString("Second"));
    QCOMPARE(second.vendor, QString("Acme"));
    QCOMPARE(second.secondaryGroup, QString("Boards"));
    QCOMPARE(second.detailText, QString("G-1"));
    QCOMPARE(second.baseName, QString("Board App"));
    QCOMPARE(second.order, 2);
}

void tst_NewProject::aNewSolutionListsTheSourcesOfItsFolder_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("files");
    // Sources below the folder count; the build's output folders and hidden ones do not.
    QTest::newRow("executable") << "Executable"
                                << "Executable" << QStringList{"a.c", "b.h", "c.cpp", "d.hpp"};
    // The title shown in the dialog and the stored project type differ here: "Static Library"
    // makes a project of type "Library".
    QTest::newRow("library") << "Static Library"
                             << "Library" << QStringList{"a.c", "b.h", "c.cpp", "d.hpp"};
    // The same sources lie in the folder for this row, so the empty list shows that this template
    // does not collect them.
    QTest::newRow("empty") << "Empty Project"
                           << "Executable" << QStringList();
}

void tst_NewProject::aNewSolutionListsTheSourcesOfItsFolder()
{
    QFETCH(QString, title);
    QFETCH(QString, type);
    QFETCH(QStringList, files);
    // The row's tag keeps the three runs apart; with a shared folder the second one would meet the
    // solution file of the first.
    const QString sources = folder(QStringLiteral("sources-") + QTest::currentDataTag());
    for (const char *name : {"a.c",
                             "b.h",
                             "sub/c.cpp",
                             "sub/deeper/d.hpp",
                             "notes.txt",
                             "Debug/obj/x.c",
                             ".hidden/y.c"})
        QVERIFY(writeFile(sources + QLatin1Char('/') + QLatin1String(name), "int x;\n"));
    // A name that XML would take for markup is kept as it was typed.
    const QString name = QStringLiteral("R&D <\"app\">");
    // With true the answerer presses the new solution button, and the explicit location replaces
    // the proposal.
    NewProjectAnswerer answerer(title, true, name, sources);
    m_window->newProject();

    QVERIFY(answerer.listed.contains("Executable"));
    QVERIFY(answerer.listed.contains("Static Library"));
    // Listing the same template twice, for instance from two places, would go unnoticed by the
    // contains() checks above.
    QCOMPARE(answerer.listed.count("Executable"), 1);
    // The file is named with the characters as typed; they need escaping only inside the XML.
    const QString file = sources + QLatin1Char('/') + name + QStringLiteral(".qvProject");
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(m_window->solutionPath(), QFileInfo(file).absoluteFilePath());
    ProjectSystem *system = ProjectSystem::instance();
    QVERIFY(system->solution());
    // Finding the project under the raw name shows that the markup characters came through
    // unchanged.
    ProjectElement *project = system->findProject(system->solution(), name);
    QVERIFY(project);
    QCOMPARE(projectType(project), type);
    QCOMPARE(fileNames(project), files);
    QVERIFY(system->solution()->configuration(QStringLiteral("Debug")));
    QVERIFY(system->solution()->configuration(QStringLiteral("Release")));
    // The file on disk holds the project as made, so that it opens without the templates.
    const QByteArray saved = readBytes(file);
    // A left-over template_name would tie the saved project to a template that may be missing when
    // it is opened later.
    QVERIFY(!saved.contains("template_name"));
    QVERIFY(saved.contains("project_type=\"" + type.toUtf8() + '"'));
}

void tst_NewProject::anExistingSolutionFileIsKept()
{
    const QString sources = folder(QStringLiteral("taken"));
    const QString file = sources + QStringLiteral("/app.qvProject");
    // The content is no valid project, so any rewrite of the file would show in the comparison
    // below.
    QVERIFY(writeFile(file, "mine"));
    // The message box appears inside newProject(), so its answerer has to exist before that call,
    // like the dialog's.
    BoxAnswerer boxes;
    NewProjectAnswerer answerer(QStringLiteral("Executable"), true, QStringLiteral("app"), sources);
    m_window->newProject();
    QCOMPARE(readBytes(file), QByteArray("mine"));
    // Comparing the whole list also proves that exactly one box appeared.
    QCOMPARE(boxes.headings, QStringList{"Can't create the project"});
    QVERIFY(boxes.messages.value(0).contains("already exists"));
    // The refused command must not leave a half-made solution open either.
    QVERIFY(m_window->solutionPath().isEmpty());
}

// A name that would make a file elsewhere, or no folder at all, is refused with the reason and
// writes nothing.
void tst_NewProject::badNamesAndPlacesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    // Added to an open solution in place of a new one: the project's folder is named after
    // it beside the solution's file.
    QTest::addColumn<bool>("intoTheOpenSolution");
    // Joined to the location, this name would put the file outside the folder "here".
    QTest::newRow("a path for a name") << "../outside"
                                       << "here" << false;
    QTest::newRow("a dot") << "."
                           << "here" << false;
    QTest::newRow("two dots") << ".."
                              << "here" << false;
    QTest::newRow("no location") << "app"
                                 << "" << false;
    // The system refuses the file's name once its new folders are made: they go again.
    QTest::newRow("a name too long, in new folders")
            << QString(300, QLatin1Char('a')) << "fresh/place" << false;
    // In an open solution the name also becomes a folder, so "../outside" would escape the
    // solution's folder.
    QTest::newRow("a path for a name, into the open solution") << "../outside"
                                                               << "" << true;
    QTest::newRow("a dot, into the open solution") << "."
                                                   << "" << true;
    QTest::newRow("two dots, into the open solution") << ".."
                                                      << "" << true;
    // On Unix a backslash is an ordinary character in a file name, yet the name is refused there
    // too.
    QTest::newRow("a backslash, into the open solution") << "..\\outside"
                                                         << "" << true;
}

void tst_NewProject::badNamesAndPlacesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(bool, intoTheOpenSolution);
    // These stay empty when no solution is open, so the later comparison of the solution path
    // serves both kinds of row.
    QString solutionFile;
    QByteArray solutionBytes;
    int projects = 0;
    if (intoTheOpenSolution) {
        // This folder is made before the snapshot below, so it does not count as something the
        // refused command left behind.
        const QString sources = folder(QStringLiteral("open-") + QTest::currentDataTag());
        QVERIFY(writeFile(sources + QStringLiteral("/main.c"), "int main(void) { return 0; }\n"));
        NewProjectAnswerer answerer(QStringLiteral("Executable"), true, "app", sources);
        m_window->newProject();
        solutionFile = m_window->solutionPath();
        QVERIFY(!solutionFile.isEmpty());
        solutionBytes = readBytes(solutionFile);
        projects = ProjectSystem::instance()->solution()->children().size();
    }
    // A snapshot of the top-level names. The locations "here" and "fresh" do not exist yet, so a
    // folder left over from a refusal would change it.
    const QString before = QDir(m_folder.path())
                                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                   .join(QLatin1Char(','));
    // Created after the first project was made, so the headings hold nothing but the refusal under
    // test.
    BoxAnswerer boxes;
    // An empty location is a cleared field, not the proposal left as it was.
    NewProjectAnswerer answerer(QStringLiteral("Executable"),
                                !intoTheOpenSolution,
                                name,
                                location.isEmpty() ? QStringLiteral("") : folder(location));
    m_window->newProject();
    QCOMPARE(boxes.headings, QStringList{QStringLiteral("Can't create the project")});
    // The open solution must stay the one it was, or none if none was open.
    QCOMPARE(m_window->solutionPath(), solutionFile);
    if (intoTheOpenSolution) {
        QCOMPARE(ProjectSystem::instance()->solution()->children().size(), projects);
        QCOMPARE(readBytes(solutionFile), solutionBytes);
        // The listing is exact, so neither a new folder nor a temporary file may remain beside the
        // solution.
        QCOMPARE(QDir(QFileInfo(solutionFile).absolutePath())
                         .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("app.qvProject"), QStringLiteral("main.c")}));
    }
    // The same listing as before the command shows that folders made on the way were removed
    // again.
    QCOMPARE(QDir(m_folder.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                     .join(QLatin1Char(',')),
             before);
}

void tst_NewProject::aProjectIsAddedToTheOpenSolution()
{
    const QString sources = folder(QStringLiteral("two"));
    QVERIFY(writeFile(sources + QStringLiteral("/main.c"), "int main(void) { return 0; }\n"));
    {
        NewProjectAnswerer answerer(QStringLiteral("Executable"), true, "app", sources);
        m_window->newProject();
    }
    QVERIFY(!m_window->solutionPath().isEmpty());
    // The source exists before the project is added. It is written after app was created, so app's
    // own list was made without it.
    QVERIFY(writeFile(sources + QStringLiteral("/lib/lib.c"), "int lib;\n"));
    {
        // No location is given, so the dialog's proposal is used. The project finds lib.c, which
        // means that the proposal leads to the folder "lib" beside the solution file.
        NewProjectAnswerer answerer(QStringLiteral("Static Library"), false, "lib");
        m_window->newProject();
    }
    ProjectSystem *system = ProjectSystem::instance();
    QVERIFY(system->solution());
    ProjectElement *app = system->findProject(system->solution(), QStringLiteral("app"));
    ProjectElement *lib = system->findProject(system->solution(), QStringLiteral("lib"));
    QVERIFY(app);
    QVERIFY(lib);
    QCOMPARE(projectType(lib), QString("Library"));
    QCOMPARE(fileNames(lib), QStringList{"lib.c"});
    // Adding a project saves the solution by itself, so nothing is left modified in memory.
    QVERIFY(!ProjectSystem::isModified(system->solution(), true));
    // A project of that name is not made twice.
    {
        // The same answers as before, so the second attempt meets a project with that name already
        // in the solution.
        NewProjectAnswerer answerer(QStringLiteral("Static Library"), false, "lib");
        m_window->newProject();
    }
    QVERIFY(!readBytes(m_window->solutionPath()).contains("template_name"));
    // The file is searched as bytes because a duplicate written to disk would be missed by
    // findProject(), which returns a single element.
    QCOMPARE(readBytes(m_window->solutionPath()).count("Name=\"lib\""), 1);
}

void tst_NewProject::anAddedProjectLivesWhereItsLocationSays_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("directory");
    // The "%1" stands for the solution's folder, which is known only once the test runs. The
    // second column is the path expected in the saved file.
    QTest::newRow("a folder of the solution's") << "%1/lib"
                                                << "lib";
    QTest::newRow("relative to the solution") << "lib"
                                              << "lib";
    QTest::newRow("a folder to be made") << "%1/parts/fresh"
                                         << "parts/fresh";
    // A folder outside the solution's is allowed, and it is stored as a relative path with "..".
    QTest::newRow("beside the solution's folder") << "%1/../beside"
                                                  << "../beside";
}

void tst_NewProject::anAddedProjectLivesWhereItsLocationSays()
{
    QFETCH(QString, location);
    QFETCH(QString, directory);
    const QString sources = folder(QStringLiteral("located-") + QTest::currentDataTag());
    QVERIFY(writeFile(sources + QStringLiteral("/main.c"), "int main(void) { return 0; }\n"));
    {
        NewProjectAnswerer answerer(QStringLiteral("Executable"), true, "app", sources);
        m_window->newProject();
    }
    QVERIFY(!m_window->solutionPath().isEmpty());
    // cleanPath() resolves the "..", so "located-x/../beside" becomes "beside" in the temporary
    // folder and can be compared as text.
    const QString where = QDir::cleanPath(sources + QLatin1Char('/') + directory);
    // The folder of this row must not exist beforehand, since the command itself is expected to
    // make it. It has no sources for the same reason.
    if (directory != QLatin1String("parts/fresh")) {
        QVERIFY(writeFile(where + QStringLiteral("/mylib.c"), "int mylib(void) { return 1; }\n"));
        QVERIFY(writeFile(where + QStringLiteral("/mylib.h"), "int mylib(void);\n"));
    }
    {
        NewProjectAnswerer answerer(
                QStringLiteral("Static Library"), false, "mylib", location.replace("%1", sources));
        m_window->newProject();
    }
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *lib = system->findProject(system->solution(), QStringLiteral("mylib"));
    QVERIFY(lib);
    // The project's folder is cleaned as well, so both sides are in the same form whichever way
    // the location was written.
    QCOMPARE(QDir::cleanPath(lib->projectDirectory()), where);
    QVERIFY(QFileInfo(where).isDir());
    // No folder named after the project is made beside the solution.
    QVERIFY(!QFileInfo::exists(sources + QStringLiteral("/mylib")));
    QCOMPARE(fileNames(lib),
             directory == QLatin1String("parts/fresh") ? QStringList()
                                                       : QStringList({"mylib.c", "mylib.h"}));
    // Absolute and relative locations are both saved relative to the solution, so the whole tree
    // can be moved.
    QVERIFY(readBytes(m_window->solutionPath())
                    .contains("project_directory=\"" + directory.toUtf8() + '"'));
}

void tst_NewProject::buildSolutionBuildsTheAddedLibraryAndTheProgram_data()
{
    QTest::addColumn<bool>("dependency");
    QTest::newRow("the program needs the library") << true;
    QTest::newRow("no dependency") << false;
}

// A program's solution with a static library added at its Location, as the user makes them:
// Build Solution builds both, each in a block of its own, and makes the library's archive.
void tst_NewProject::buildSolutionBuildsTheAddedLibraryAndTheProgram()
{
    QFETCH(bool, dependency);
    // The test runs a real build, so it is skipped rather than failed on a machine without the
    // compiler.
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc is not installed");
    const QString sources = folder(QStringLiteral("pair-") + QTest::currentDataTag());
    QVERIFY(writeFile(sources + QStringLiteral("/main.c"), "int main(void) { return 0; }\n"));
    // The library's source lies below the program's folder and exists before either project is
    // made.
    QVERIFY(writeFile(sources + QStringLiteral("/lib/twice.c"),
                      "int twice(int x) { return x; }\n"));
    {
        NewProjectAnswerer answerer(QStringLiteral("Executable"), true, "app", sources);
        m_window->newProject();
    }
    {
        NewProjectAnswerer answerer(
                QStringLiteral("Static Library"), false, "mylib", sources + QStringLiteral("/lib"));
        m_window->newProject();
    }
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *app = system->findProject(system->solution(), QStringLiteral("app"));
    QVERIFY(app && system->findProject(system->solution(), QStringLiteral("mylib")));
    // The dependency is set on app, the project that needs the other one. Without it both projects
    // must still be built.
    if (dependency)
        system->setProperty(app, system->projectDependenciesClass, "Common", "mylib");
    QVERIFY(m_window->build(0));
    QStringList blocks;
    // The top-level rows of the build log are the blocks, one for each project; the output inside
    // them is not looked at.
    for (Q3ListViewItem *row = m_window->mainBuildLog()->listView()->firstChild(); row;
         row = row->nextSibling())
        blocks << row->text(0);
    const QString log = blocks.join(QLatin1Char('\n'));
    // The log puts typographic quotes around the name. They are given as UTF-8 bytes, hence
    // fromUtf8().
    QVERIFY2(log.contains(QString::fromUtf8("Building \u2018mylib\u2019")), qPrintable(log));
    QVERIFY2(log.contains(QString::fromUtf8("Building \u2018app\u2019")), qPrintable(log));
    // The archive lands in the Debug folder of the library's own location, not in the solution's.
    QVERIFY(QFileInfo::exists(sources + QStringLiteral("/lib/Debug/mylib.a")));
    QVERIFY(QFileInfo::exists(sources + QStringLiteral("/Debug/app")));
}

void tst_NewProject::aNewFileIsListedOnceInTheProject_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    // Tells whether the command changes the solution itself. A file that a folder element picks up
    // from disk needs no entry, so the solution stays unmodified.
    QTest::addColumn<bool>("modified");
    // A source the project's own folders list already is not added again: it would be
    // compiled and linked twice.
    QTest::newRow("listed by the sources folder")
            << "C File (.c)"
            << "added" << QStringList{"added.c", "main.c"} << false;
    // The name may contain a folder: "inc/added" makes added.h in "inc", and the project's folders
    // list it from there.
    QTest::newRow("in a folder below") << "Header File (.h)"
                                       << "inc/added" << QStringList{"added.h", "main.c"} << false;
    // A file no folder of the project takes is added to the project itself.
    QTest::newRow("a text file") << "Text File (.txt)"
                                 << "notes" << QStringList{"main.c", "notes.txt"} << true;
}

void tst_NewProject::aNewFileIsListedOnceInTheProject()
{
    QFETCH(QString, templateText);
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(bool, modified);
    const QString sources = folder(QStringLiteral("new-file-") + QTest::currentDataTag());
    QVERIFY(writeFile(sources + QStringLiteral("/main.c"), "int main(void) { return 0; }\n"));
    {
        NewProjectAnswerer answerer(QStringLiteral("Executable"), true, "app", sources);
        m_window->newProject();
    }
    ProjectSystem *system = ProjectSystem::instance();
    QVERIFY(system->solution());
    {
        NewFileAnswerer answerer(templateText, name, sources);
        m_window->newFile();
    }
    ProjectElement *app = system->findProject(system->solution(), QStringLiteral("app"));
    QVERIFY(app);
    // An exact list catches a file that is missing as well as one that is listed twice.
    QCOMPARE(fileNames(app), files);
    QCOMPARE(ProjectSystem::isModified(system->solution(), true), modified);
    // The new file is open in an editor.
    QStringList open;
    for (Edit *editor : m_window->editorList())
        open << QFileInfo(editor->fileName().toString()).fileName();
    // The extension is cut from the template text: for "C File (.c)" the part after the dot is
    // "c)", and without its last character "c", which gives "added.c".
    QCOMPARE(open,
             QStringList{QFileInfo(name).fileName() + QLatin1Char('.')
                         + templateText.section(QLatin1Char('.'), 1).chopped(1)});
    // Clears the mark again so that cleanup() does not close a window with an unsaved solution.
    if (modified)
        ProjectSystem::clearModified(system->solution(), true);
}

// The new file's editor takes the focus from the one the user was typing in, so that the
// status fields (and the outline) describe it rather than the file before.
void tst_NewProject::aNewFileTakesTheFocusFromTheEditorBefore()
{
    const QString sources = folder(QStringLiteral("new-file-focus"));
    QVERIFY(writeFile(sources + QStringLiteral("/main.c"),
                      "int main(void)\n{\n    return 0;\n}\n"));
    m_window->show();
    // A widget can have the focus only in an active window, so the checks below would mean nothing
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Edit *first = m_window->openFile(Path(sources + QStringLiteral("/main.c")));
    auto *firstWidget = dynamic_cast<CodeEdit *>(first);
    QVERIFY(firstWidget);
    m_window->focusEdit(first);
    // The caret leaves the first line, so this editor's status text differs from that of a fresh
    // file and an outdated field can be told apart.
    firstWidget->gotoLine(3, -1);
    QTRY_COMPARE(QApplication::focusWidget(), firstWidget);
    auto *caret = m_window->findChild<QLabel *>(QStringLiteral("caret-position"));
    QVERIFY(caret);
    // Brings the label up to date once, so that the later comparison starts from a field that
    // describes the first editor.
    m_window->updateGUI();
    QCOMPARE(caret->text(), first->statusText());
    {
        NewFileAnswerer answerer(
                QStringLiteral("Text File (.txt)"), QStringLiteral("notes"), sources);
        m_window->newFile();
    }
    Edit *made = nullptr;
    // Two editors are open now, and the one that is not the first must be the new one.
    for (Edit *editor : m_window->editorList()) {
        if (editor != first)
            made = editor;
    }
    QVERIFY(made);
    QVERIFY2(made->fileName().toString().endsWith(QStringLiteral("notes.txt")),
             qPrintable(made->fileName().toString()));
    // Before the window has the focus back, the fields describe the new editor.
    QCOMPARE(caret->text(), made->statusText());
    // The dialog had the activation. QApplication::focusWidget() needs an active window, so the
    // window asks for it back before the focus is checked.
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), dynamic_cast<QWidget *>(made));
    // Repeats the check after a regular update, which would bring back the old text if the window
    // still took the first editor for the current one.
    m_window->updateGUI();
    QCOMPARE(caret->text(), made->statusText());
}

// With no solution and no projects folder set, New File offers the user's own folder, never
// the root; without a location it makes nothing; Return in the location field makes the file.
void tst_NewProject::aNewFileWithoutAFolderIsMadeAtHomeByKeys()
{
    const QString home = folder(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    // The home folder is replaced for this test so that a file made there cannot land in the real
    // one.
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    QString offered;
    // The answers are collected in variables and checked after the dialog has closed. A failing
    // check inside the function below would leave just that function and could keep the dialog
    // open.
    bool refusedEmpty = false;
    bool stayedOpen = false;
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<NewFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        answer.stop();
        offered = dialog->locationField->text();
        // Accepting a dialog that offers no folder would write at the root.
        if (offered.isEmpty()) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(dialog->nameEdit, QStringLiteral("typed"));
        dialog->locationField->setText(QString());
        // Called directly so that the dialog judges the cleared field before the button is looked
        // at.
        dialog->textChanged();
        refusedEmpty = !dialog->button(0)->isEnabled();
        // Calls accept() past the disabled button: the dialog has to refuse an empty location by
        // itself and stay open.
        dialog->accept();
        stayedOpen = dialog->isVisible();
        dialog->locationField->lineEdit()->setFocus();
        // The path is typed key by key into the inner line edit, so that Return meets the same
        // state as with a real user.
        QTest::keyClicks(dialog->locationField->lineEdit(), home);
        QTest::keyClick(dialog->locationField->lineEdit(), Qt::Key_Return);
        // A dialog the keys did not close fails the test here rather than hanging it.
        if (dialog->isVisible())
            dialog->reject();
    });
    answer.start();
    m_window->newFile();
    // Restored before the first check, because a failing check returns from the test at once and
    // would leave the changed home folder to the tests that follow.
    qputenv("HOME", ownHome);
    QCOMPARE(offered, home);
    QVERIFY(refusedEmpty);
    QVERIFY(stayedOpen);
    // No template was chosen, so the extension .c comes from the one the dialog has selected at
    // the start.
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/typed.c")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/typed.c")));
    QStringList open;
    for (Edit *editor : m_window->editorList())
        open << editor->fileName().toString();
    // The exact list shows that the refused attempt without a location opened no editor.
    QCOMPARE(open, QStringList{home + QStringLiteral("/typed.c")});

    // A second New File, from an editor of a file elsewhere, proposes that file's folder.
    const QString elsewhere = folder(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeFile(elsewhere + QStringLiteral("/kept.c"), "int kept;\n"));
    Edit *kept = m_window->openFile(Path(elsewhere + QStringLiteral("/kept.c")));
    QVERIFY(kept);
    // The proposal depends on the current editor, so the file elsewhere has to be in front.
    m_window->focusEdit(kept);
    QString second;
    QTimer secondAnswer;
    secondAnswer.setInterval(5);
    connect(&secondAnswer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<NewFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        secondAnswer.stop();
        // This time the proposal is read and the dialog is rejected, so no second file is made.
        second = dialog->locationField->text();
        dialog->reject();
    });
    secondAnswer.start();
    // With the home folder replaced again, a fallback to it would show up as "home" in the
    // comparison and not as "elsewhere".
    qputenv("HOME", QFile::encodeName(home));
    m_window->newFile();
    qputenv("HOME", ownHome);
    QCOMPARE(second, elsewhere);
}

void tst_NewProject::theRepositoryAroundAFolderIsFound()
{
    const QString top = folder(QStringLiteral("repository"));
    QVERIFY(QDir().mkpath(top + QStringLiteral("/.git")));
    QVERIFY(QDir().mkpath(top + QStringLiteral("/src/deep")));
    // The search climbs from the given folder through its parents: from "src/deep" over "src" to
    // the folder that holds ".git".
    QCOMPARE(NewProjectCommand::repositoryFolder(top + QStringLiteral("/src/deep")), top);
    QCOMPARE(NewProjectCommand::repositoryFolder(top), top);
    // A linked work tree has a ".git" file.
    const QString linked = folder(QStringLiteral("linked"));
    // The file points to no real place, so its presence alone has to be enough.
    QVERIFY(writeFile(linked + QStringLiteral("/.git"), "gitdir: elsewhere\n"));
    QCOMPARE(NewProjectCommand::repositoryFolder(linked), linked);
    // A folder without one answers for the folders around it, wherever the test runs.
    QCOMPARE(NewProjectCommand::repositoryFolder(folder(QStringLiteral("plain"))),
             NewProjectCommand::repositoryFolder(m_folder.path()));
    // An empty path means no folder at all and must not be taken for the current one.
    QCOMPARE(NewProjectCommand::repositoryFolder(QString()), QString());
}

QTEST_MAIN(tst_NewProject)
#include "tst_newproject.moc"

void tst_NewProject::openEditorsStayOpen_data()
{
    QTest::addColumn<bool>("withSolution");
    QTest::addColumn<bool>("modified");
    QTest::newRow("no solution") << false << false;
    QTest::newRow("no solution, unsaved edit") << false << true;
    // An open solution is the harder case: the new one replaces it, while the editor of a file
    // outside it must survive.
    QTest::newRow("a solution open, unsaved edit") << true << true;
}

// A new project keeps the open editors, unsaved edits and all, without a question: their
// files may be the new project's sources.
void tst_NewProject::openEditorsStayOpen()
{
    QFETCH(bool, withSolution);
    QFETCH(bool, modified);
    const QString sources = folder(QStringLiteral("kept-") + QTest::currentDataTag());
    const QString source = sources + QStringLiteral("/main.c");
    QVERIFY(writeFile(source, "int main(void) { return 0; }\n"));
    if (withSolution) {
        // A copy of the sample solution is opened, so the original stays as it is.
        const QString work = folder(QStringLiteral("calc-") + QTest::currentDataTag());
        QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
        QVERIFY(m_window->openSolution(work + "/calc.qvProject"));
    }
    CodeEdit *editor = m_window->openTextFile(Path(source));
    QVERIFY(editor);
    if (modified)
        QVERIFY(editor->paste(QStringLiteral("// edit\n")));
    // The guarded pointer becomes null when the editor is deleted. It is checked before the plain
    // pointer is used again below.
    const QPointer<CodeEdit> guarded(editor);

    // No box is expected here. The answerer is present so that its list of headings can prove that
    // no question was asked.
    BoxAnswerer answers;
    NewProjectAnswerer answerer(
            QStringLiteral("Executable"), true, QStringLiteral("kept"), sources);
    m_window->newProject();
    QCOMPARE(m_window->solutionPath(), QFileInfo(sources + "/kept.qvProject").absoluteFilePath());
    QVERIFY(answers.headings.isEmpty());
    QVERIFY(guarded);
    // The same object must still be registered for the file; an editor closed and opened again
    // would have lost the edit.
    QCOMPARE(m_window->findEditor(Path(source)), static_cast<Edit *>(editor));
    QCOMPARE(editor->isModified(), modified);
    // Drops the edit so that cleanup() finds nothing unsaved when it destroys the window.
    editor->resetModified();
}
