/*
 * Runs a real project window and a real project system over solution files written into a
 * temporary folder, then checks the rows, the bytes on disk, the build log and the messages shown.
 * init() registers a stand-alone main window and scripted dialogs as services and builds the
 * project window on top of them, and cleanup() takes the set apart again, so no state passes from
 * one test to the next. File dialogs take their answers from queues that a test fills before it
 * gives the command. Modal boxes are answered by helper objects that poll from a timer inside the
 * box's own event loop, so such a helper has to exist before the call that opens the box.
 */
#include "../support/boxanswerer.h"
#include "explorerfixture.h"
#include "testchildprocess.h"
#include "testfiles.h"
#include "testpaths.h"
#include "testregistry.h"

#include "compat/qmimesource.h"
#include "editcore/codebufferposition.h"
#include "editcore/codeeditlinelist.h"
#include "editcore/codeeditmodel.h"
#include "editcore/punctuationprovider.h"
#include "editors/codeedit.h"
#include "explorer/projecttemplatechooserdialog.h"
#include "explorer/projectwindow.h"
#include "explorer/solutiondialogs.h"
#include "foundation/archive/packagearchive.h"
#include "foundation/productinfo.h"
#include "foundation/projectloadprogressinterface.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "projects/macroexpander.h"
#include "projects/projectsystem.h"
#include "projects/solutionloaderror.h"
#include "search/choicenarrowingwidget.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <utime.h>

#include <memory>

using namespace ExplorerFixture;

// Named, so that the test class may keep these helpers as members.
namespace SolutionCommandsTesting {

// The text takes one whole line, so the solution element of a file written with it stands on the
// second line, index 1. The tests that check a caret line count on this.
const QByteArray projectDoctype = "<!DOCTYPE Pelvane_Project_File>\n";

// Begins with a space because it is appended straight after the closing quote of the Name
// attribute. The number is asked from the running product, so the written files match whichever
// product family the tests are built for.
QByteArray targetAttribute()
{
    return " target=\"" + QByteArray::number(productFamilyCode()) + "\"";
}

// A solution "Demo" with the projects App (main.c) and Lib (lib.c).
QByteArray demoSolution(const QByteArray &extraAttributes = QByteArray())
{
    // The extra attributes go directly behind the target attribute and must bring their own
    // leading space, as " dts_overlay_file_name=..." does. The project directories are relative to
    // the solution file, so main.c is looked for at app/main.c, which is where writeDemo() puts
    // it.
    return projectDoctype + "<solution Name=\"Demo\"" + targetAttribute() + extraAttributes
           + ">\n"
             "  <configuration Name=\"Debug\" />\n"
             "  <project Name=\"App\">\n"
             "    <configuration Name=\"Common\" project_directory=\"app\" />\n"
             "    <file file_name=\"main.c\" />\n"
             "  </project>\n"
             "  <project Name=\"Lib\">\n"
             "    <configuration Name=\"Common\" project_directory=\"lib\" />\n"
             "    <file file_name=\"lib.c\" />\n"
             "  </project>\n"
             "</solution>\n";
}

// Gives a file a chosen time in whole seconds since the epoch, so the tests that compare times
// depend neither on the speed of the run nor on the resolution of the file system clock.
void setModificationTime(const QString &path, qint64 seconds)
{
    const QByteArray name = QFile::encodeName(path);
    struct utimbuf times;
    times.actime = time_t(seconds);
    times.modtime = time_t(seconds);
    ::utime(name.constData(), &times);
}

// Answers the explorer's file and folder dialogs from queues, keeping what was asked.
class ScriptedDialogs : public ExplorerServices::SolutionDialogs
{
public:
    // An empty queue returns a null string, which is also what a cancelled Qt file dialog returns.
    // A test that wants the user to cancel therefore simply queues nothing.
    QString directory(QWidget *, const QString &caption, const QString &start) override
    {
        // The parts are joined with " | " so that one string comparison checks the caption and the
        // start folder together, and for the file dialogs the filter too.
        asked << caption + " | " + start;
        return directories.isEmpty() ? QString() : directories.takeFirst();
    }
    QString openFileName(QWidget *,
                         const QString &caption,
                         const QString &start,
                         const QString &filter) override
    {
        asked << caption + " | " + start + " | " + filter;
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }
    QString saveFileName(QWidget *,
                         const QString &caption,
                         const QString &start,
                         const QString &filter) override
    {
        asked << caption + " | " + start + " | " + filter;
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }

    // Answers are taken from the front, so they must be queued in the order in which the dialogs
    // will come up. Folder, open and save dialogs have separate queues and do not use up each
    // other's answers.
    QStringList directories;
    QStringList openNames;
    QStringList saveNames;
    // One list for all three kinds of dialog, in the order asked and not cleared between commands.
    // Unpacking a package with two solutions, for example, leaves the folder question at index 0
    // and the file question at index 1.
    QStringList asked;
};

// The main window with a real build log and real code editors.
class SolutionMainWindow : public FakeMainWindow
{
public:
    BuildLog *mainBuildLog() const override { return log.get(); }
    void clearAndShowBuildLog() override
    {
        ++logClears;
        log->clear();
    }
    // A file that does not load gives null and adds no editor, so the size of the list counts the
    // files that were really shown. The returned pointer stays valid when the vector grows,
    // because the vector moves the owning pointers and not the editors.
    CodeEdit *openCodeEditor(const Path &file) override
    {
        auto editor = std::make_unique<CodeEdit>();
        if (!editor->loadFile(file))
            return nullptr;
        editors.push_back(std::move(editor));
        return editors.back().get();
    }
    // Searches in the order of opening, so a file opened twice is answered with its first editor.
    // Null means that the file has no editor.
    Edit *findEditor(const Path &file) const override
    {
        for (const std::unique_ptr<CodeEdit> &editor : editors) {
            if (editor->fileName() == file)
                return editor.get();
        }
        return nullptr;
    }
    void focusWindow(QWidget *window) override { focused << window; }
    void showOutputView() override { ++outputShown; }

    std::unique_ptr<BuildLog> log = std::make_unique<BuildLog>();
    std::vector<std::unique_ptr<CodeEdit>> editors;
    QList<QWidget *> focused;
    int logClears = 0;
    int outputShown = 0;
};

// The output lines a load collected, given in advance.
class CollectedOutput : public ProjectLoadProgressInterface
{
public:
    // The lines given here come first in messages(), followed by those reported during the load.
    // This lets a test hand over tool output as if the load itself had collected it.
    explicit CollectedOutput(QStringList lines = {})
        : m_lines(std::move(lines))
    {}
    // The group texts are kept after the group ends, so a test can look for them once the load is
    // over. The depth goes up here and down in endGroup().
    void beginGroup(const QString &text, int) override
    {
        groups << text;
        ++m_depth;
    }
    void endGroup() override { --m_depth; }
    void reportMessage(const QString &text) override { m_lines << text; }
    void idle() override {}
    int depth() const override { return m_depth; }
    QStringList messages() const override { return m_lines; }

    QStringList groups;

private:
    QStringList m_lines;
    int m_depth = 0;
};

// Answers each standard Qt message box with the next button, keeping its text.
class QtBoxAnswerer
{
public:
    // Create it before the call that opens the box: that call blocks in the box's event loop, and
    // the timer fires from within it. Answers are used in order, and a box beyond the end of the
    // list is answered with Cancel.
    explicit QtBoxAnswerer(QList<QMessageBox::StandardButton> answers)
        : m_answers(std::move(answers))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QStringList texts;
    QStringList titles;

private:
    void poll()
    {
        // Other modal dialogs fail the cast and are left alone, so this helper reacts to standard
        // message boxes and nothing else.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_last)
            return;
        // Noted before the click, so that a later poll does not answer the same box twice while it
        // is closing. The guarded pointer turns null when the box is deleted, so a new box that
        // happens to get the same address is still answered.
        m_last = box;
        texts << box->text();
        titles << box->windowTitle();
        // The text was appended just above, so the first box finds a size of 1 and takes answer 0.
        const QMessageBox::StandardButton answer
                = m_answers.value(texts.size() - 1, QMessageBox::Cancel);
        // A box without the wanted button is rejected instead of being left open, since its event
        // loop would otherwise keep the test waiting.
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->reject();
    }

    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

// Picks the template of that name in the chooser (with the check box as given) and accepts.
class ChooserAnswerer
{
public:
    // Works like the message box helper, from a timer within the dialog's event loop, but gives
    // every chooser that comes up the same answer. The number shown then tells how often the load
    // asked.
    ChooserAnswerer(QString choice, bool forAll)
        : m_choice(std::move(choice))
        , m_forAll(forAll)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    int shown = 0;
    QStringList headings;

private:
    void poll()
    {
        auto *dialog
                = qobject_cast<ProjectTemplateChooserDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == m_last)
            return;
        // Guards against handling one dialog on two polls, which would also spoil the count of
        // choosers shown.
        m_last = dialog;
        ++shown;
        headings << dialog->headerLabel()->text();
        // The choice is made by typing the name into the search field. Both the name and the check
        // box have to be set before accept(), which ends the dialog.
        dialog->chooser()->searchField()->setText(m_choice);
        dialog->useForAllProjects()->setChecked(m_forAll);
        dialog->accept();
    }

    QString m_choice;
    bool m_forAll;
    QTimer m_timer;
    QPointer<ProjectTemplateChooserDialog> m_last;
};

// Spells the row text with fixed typographic quotes instead of asking the punctuation provider, so
// the expected rows do not depend on the code that supplies quotes to the program.
QString solutionText(const QString &name)
{
    return QString::fromUtf8("Solution \u2018") + name + QString::fromUtf8("\u2019");
}

// Used for the progress texts, whose quotes are expected to be those of the punctuation provider.
QString quoted(const QString &name)
{
    return PunctuationProvider::instance().quoted(name);
}

QString projectText(const QString &name)
{
    return QString::fromUtf8("Project \u2018") + name + QString::fromUtf8("\u2019");
}

// Lists the rows from top to bottom, each parent before its children, with two spaces for each
// level. A file in a project below the solution is at level two and reads "    main.c". Closed
// rows are listed with their children too, since the walk follows the items and not what is
// visible. An empty view gives an empty list.
QStringList rowTexts(Q3ListView *view)
{
    QStringList texts;
    // A named std::function taken by reference, because the lambda has to call itself for the
    // children.
    std::function<void(Q3ListViewItem *, const QString &)> walk
            = [&](Q3ListViewItem *item, const QString &indent) {
                  // The loop goes along the siblings and the recursion goes down, so a null first
                  // child ends a branch without a separate check.
                  for (; item; item = item->nextSibling()) {
                      texts << indent + item->text(0);
                      walk(item->firstChild(), indent + "  ");
                  }
              };
    walk(view->firstChild(), QString());
    return texts;
}

} // namespace SolutionCommandsTesting

using namespace SolutionCommandsTesting;

// Opening, linking, saving, packaging and reloading solutions in the explorer, over a real
// project system, real solution files and real package archives.
class tst_SolutionCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every test function, and for tests with data around
    // every row. A slot whose name ends in _data only supplies the rows for the test of the same
    // name.
    void init();
    void cleanup();
    void plainOpenMakesRowsAndPostsTheRefresh();
    void packagedOpenFollowsTheTimeTable_data();
    void packagedOpenFollowsTheTimeTable();
    void packageWithTwoSolutionsAsksWhichToOpen();
    void packageMembersLeavingTheFolderAreRefused_data();
    void packageMembersLeavingTheFolderAreRefused();
    void damagedPackageIsAMessage();
    void loadErrorIsLoggedShownAndMarked();
    void includeThatBringsNothingIsShownAtTheInclude();
    void toolFailuresOpenTheirFile();
    void templateChooserIsAskedOnceForAll();
    void importLinksASolutionBelowTheSolutionRow();
    void readOnlyImportRefusesEditsAndIsNeverWritten();
    void savingWithNothingChangedWritesNothing();
    void saveFailureAnswers_data();
    void saveFailureAnswers();
    void saveAsReopensUnderTheNewName();
    void failedSaveAsKeepsTheSolution();
    void packageHasRelativeMemberNames();
    void rowDocumentsAreSavedBeforeTheyAreRead();
    void reloadQuestion_data();
    void reloadQuestion();
    void realisticSolutionRoundTrip();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes the demo solution and its sources below the folder; the solution file's path.
    QString writeDemo(const QString &folder, const QByteArray &extra = QByteArray());
    // Opens the solution as the main window's load does: the rows, then, with no session, the
    // default active project.
    bool open(QString file, ProjectLoadProgressInterface *progress = nullptr)
    {
        // The path was passed by value, so a name that openSolution() writes back is lost here.
        // Tests that need the path of the unpacked solution call openSolution() themselves with a
        // variable of their own.
        if (!m_window->openSolution(file, progress))
            return false;
        m_window->openActiveProject();
        return true;
    }
    // Packs the files (names relative to the folder) into an archive.
    QString pack(const QString &folder, const QStringList &members, const QString &archive);
    // The cast relies on the rows of the project window being ProjectItem objects. The result is
    // null as long as no solution has made a row.
    ProjectItem *solutionRow() const
    {
        return static_cast<ProjectItem *>(m_window->listView->firstChild());
    }

    // One test object serves the whole run, so its members would outlive each test. init() makes
    // them anew and cleanup() releases them in an explicit order instead of leaving it to the
    // destructor.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<StandardProjectSystem> m_system;
    std::unique_ptr<SolutionMainWindow> m_mainWindow;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // The next registration holds the same main window under a second interface. Services are told
    // apart by their type, so each interface needs a registration of its own.
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    std::unique_ptr<Service<ExplorerServices::SolutionDialogs>::Registration> m_dialogRegistration;
    std::unique_ptr<ProjectWindow> m_window;
};

// The project window is made last, so that the project system, the services and the macros are
// already in place while it is constructed.
void tst_SolutionCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_options = std::make_unique<OptionsGuard>();
    // Starts from default options, so that neither a setting of an earlier test nor one of the
    // user decides the outcome.
    ExplorerOptions::current() = ExplorerOptions();
    m_system = std::make_unique<StandardProjectSystem>();
    m_mainWindow = std::make_unique<SolutionMainWindow>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(m_mainWindow.get());
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(m_mainWindow.get());
    m_dialogRegistration
            = std::make_unique<Service<ExplorerServices::SolutionDialogs>::Registration>(
                    m_dialogs.get());
    // Points the installation and user folders into the temporary folder, so that no real
    // installation is read. Nothing is there until a test writes it, as the template chooser test
    // does with install/templates/t.xml.
    MacroExpander::instance()->setSystemMacro("AmbrelDir", path("install"));
    MacroExpander::instance()->setSystemMacro("AmbrelUserDir", path("user"));
    m_window = std::make_unique<ProjectWindow>();
}

// Goes from the dependent to the independent. The window goes first, since it works with all the
// rest; each registration goes before the object whose plain pointer it was given; and the folder
// goes last, after the objects that work on files in it.
void tst_SolutionCommands::cleanup()
{
    m_window.reset();
    m_dialogRegistration.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_mainWindow.reset();
    m_system.reset();
    m_dialogs.reset();
    m_options.reset();
    // The expander is one shared instance that outlives the test, so its macros must not go on
    // naming a folder that is about to be deleted.
    MacroExpander::instance()->setSystemMacro("AmbrelDir", QString());
    MacroExpander::instance()->setSystemMacro("AmbrelUserDir", QString());
    m_dir.reset();
}

// The folder keeps several copies apart within one test, such as "source" and "target". The text
// of main.c is compared literally in rowDocumentsAreSavedBeforeTheyAreRead(), so a change here has
// to be made there as well.
QString tst_SolutionCommands::writeDemo(const QString &folder, const QByteArray &extra)
{
    const QString file = path(folder + "/demo.qvProject");
    writeFile(file, demoSolution(extra));
    writeFile(path(folder + "/app/main.c"), "int main(void) { return 0; }\n");
    writeFile(path(folder + "/lib/lib.c"), "int lib;\n");
    return file;
}

// Each file is stored under the same relative name by which it is found below the folder.
// Unpacking then rebuilds the layout that the solution's relative project directories expect.
QString tst_SolutionCommands::pack(const QString &folder,
                                   const QStringList &members,
                                   const QString &archive)
{
    PackageArchive writer;
    for (const QString &member : members)
        writer.addFile(path(folder + '/' + member), member);
    writer.save(path(archive));
    return path(archive);
}

// Follows a plain solution file through a whole load: the rows, the log, the overlay name, the
// progress groups, the active project and the refresh that comes afterwards.
void tst_SolutionCommands::plainOpenMakesRowsAndPostsTheRefresh()
{
    const QString file = writeDemo("plain", " dts_overlay_file_name=\"overlay.dts\"");
    CollectedOutput progress;
    QVERIFY(open(file, &progress));
    QCOMPARE(rowTexts(m_window->listView),
             QStringList({solutionText("Demo"),
                          "  " + projectText("App"),
                          "    main.c",
                          "  " + projectText("Lib"),
                          "    lib.c"}));
    QCOMPARE(m_mainWindow->logClears, 1);
    QCOMPARE(m_window->dtsOverlayFileName, QString("overlay.dts"));
    // The solution names an overlay but no compiled file, so the compiled name has to stay null
    // instead of being derived from the overlay.
    QVERIFY(m_window->dtsCompiledFileName.isNull());
    QVERIFY2(progress.groups.contains("Preparing project " + quoted("App")),
             qPrintable(progress.groups.join('|')));
    QVERIFY(progress.groups.contains("Preparing solution " + quoted("Demo")));
    // The qualified name calls the base class directly, so the check reads the list view's own
    // sort column even if the derived view has a function of that name.
    QCOMPARE(m_window->listView->Q3ListView::sortColumn(), 0);
    // Signals left blocked after a load would make the view deaf to the user's later clicks,
    // although its rows would look right.
    QVERIFY(!m_window->listView->signalsBlocked());
    // No project was chosen beforehand, so openActiveProject() falls back to the first one.
    QCOMPARE(m_window->getActiveProject()->displayName(), QString("App"));
    // Only the active project's row is open.
    QVERIFY(ProjectWindow::itemOf(m_system->findProject(m_system->solution(), "App"))->isOpen());
    QVERIFY(!ProjectWindow::itemOf(m_system->findProject(m_system->solution(), "Lib"))->isOpen());
    // One more refresh waits for the event loop: it tells the external tools the current row.
    const int notices = m_mainWindow->toolNotices;
    // The count was read before the event loop got a chance to run, and the macro runs the loop
    // until the value arrives. The expected difference of exactly one shows that the refresh was
    // posted and not done within the load.
    QTRY_COMPARE(m_mainWindow->toolNotices, notices + 1);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Where no question may come up, the answer is the opposite of the expected outcome, so that a
// needless question would show in the files as well. For "equal" the answer is Yes while the file
// must stay, and for "older" it is No while the file must be replaced.
void tst_SolutionCommands::packagedOpenFollowsTheTimeTable_data()
{
    QTest::addColumn<int>("existing"); // seconds relative to the member; 0 equal, 99 absent
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("opened");
    QTest::newRow("equal") << 0 << int(QMessageBox::Yes) << false << false << true;
    QTest::newRow("older") << -100 << int(QMessageBox::No) << false << true << true;
    QTest::newRow("absent") << 99 << int(QMessageBox::No) << false << true << true;
    QTest::newRow("newer, No") << 100 << int(QMessageBox::No) << true << false << true;
    QTest::newRow("newer, Yes") << 100 << int(QMessageBox::Yes) << true << true << true;
    QTest::newRow("newer, Cancel") << 100 << int(QMessageBox::Cancel) << true << false << false;
}

void tst_SolutionCommands::packagedOpenFollowsTheTimeTable()
{
    QFETCH(int, existing);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    QFETCH(bool, opened);
    writeDemo("source");
    const qint64 memberTime = 1700000000;
    // Has to come before packing, since the time of the member is taken from the source file.
    setModificationTime(path("source/app/main.c"), memberTime);
    const QString archive
            = pack("source", {"demo.qvProject", "app/main.c", "lib/lib.c"}, "demo.qvArchive");

    const QString target = path("target");
    QDir().mkpath(target + "/app");
    const QString mainFile = target + "/app/main.c";
    // The value 99 means that there is no such file and is therefore not available as an offset,
    // which is why the newer rows use 100. The row "older" gives 1700000000 - 100 = 1699999900.
    if (existing != 99) {
        QVERIFY(writeFile(mainFile, "/* the user's own */\n"));
        setModificationTime(mainFile, memberTime + existing);
    }
    m_dialogs->directories << target;
    // Made before open(), which blocks while the box is up.
    QtBoxAnswerer boxes({QMessageBox::StandardButton(answer)});
    QCOMPARE(open(archive), opened);
    // The folder question starts beside the package, not in the current directory.
    QCOMPARE(m_dialogs->asked.value(0),
             QString("Directory for solution | ") + QFileInfo(archive).absolutePath());
    // Only main.c can lead to a question, as the target folder holds no copy of the other two
    // members. The comparison with a list of one text also shows that the user is asked just once.
    if (asked) {
        QCOMPARE(boxes.titles, QStringList("Open Packaged Solution"));
        QCOMPARE(boxes.texts,
                 QStringList(mainFile
                             + " exists and is dated later than package file - overwrite?"));
    } else {
        QVERIFY(boxes.texts.isEmpty());
    }
    // The two texts differ, so equal bytes mean that the member was written over the user's file.
    // An absent file that gets unpacked counts as replaced too.
    QCOMPARE(readBytes(mainFile) == readBytes(path("source/app/main.c")), replaced);
    // Cancel ends the whole open and not just this one file, so no solution may be loaded
    // afterwards.
    QCOMPARE(m_system->hasSolution(), opened);
    if (opened)
        QCOMPARE(rowTexts(m_window->listView).value(0), solutionText("Demo"));
}

// With more than one solution file in the package, the choice cannot be made from the members
// alone, so a file dialog asks for it after unpacking.
void tst_SolutionCommands::packageWithTwoSolutionsAsksWhichToOpen()
{
    writeDemo("source");
    QVERIFY(writeFile(path("source/other.qvProject"),
                      projectDoctype + "<solution Name=\"Other\"" + targetAttribute() + " />\n"));
    const QString archive
            = pack("source", {"demo.qvProject", "other.qvProject", "app/main.c"}, "two.qvArchive");
    // Two folders are queued for the two opens below, so that the second one unpacks into an empty
    // folder and no overwrite question gets in the way.
    m_dialogs->directories << path("out") << path("out2");
    QDir().mkpath(path("out"));
    QDir().mkpath(path("out2"));
    m_dialogs->openNames << path("out/other.qvProject");
    // The argument is both input and output: it goes in as the package and comes back as the
    // solution file that was loaded from it.
    QString file = archive;
    QVERIFY(m_window->openSolution(file));
    QCOMPARE(file, path("out/other.qvProject"));
    // Index 1, because the question for the folder came first. The dialog starts in the folder
    // just unpacked.
    QCOMPARE(m_dialogs->asked.value(1),
             "Open Solution | " + path("out") + " | Solution Files (*.qvProject)");
    QCOMPARE(rowTexts(m_window->listView), QStringList(solutionText("Other")));

    // Choosing no file after unpacking loads nothing and reports no load error.
    BoxAnswerer boxes({"OK"});
    // The first open changed the variable to the unpacked solution, so it is set to the package
    // again. The queue of file names is empty by now, which makes the dialog answer as if
    // cancelled.
    file = archive;
    QVERIFY(!m_window->openSolution(file));
    QVERIFY(boxes.headings.isEmpty());
    QCOMPARE(m_mainWindow->log->listView()->childCount(), 0);
}

// Each row is another way for a member name to lead out of the chosen folder: parent steps at the
// start or in the middle, a full path, a drive letter, and a link that already lies in the folder.
void tst_SolutionCommands::packageMembersLeavingTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("member");
    QTest::newRow("parent") << "../escaped.txt";
    QTest::newRow("nested parent") << "app/../../escaped.txt";
    // Qt Test collects the rows before init() has made the temporary folder, so the full path
    // cannot be formed here. The test puts it in when it sees this marker.
    QTest::newRow("absolute") << "<absolute>";
    QTest::newRow("drive") << "C:/escaped.txt";
    // The chosen folder holds a link to a folder elsewhere.
    QTest::newRow("below a link out") << "link/escaped.txt";
}

void tst_SolutionCommands::packageMembersLeavingTheFolderAreRefused()
{
    QFETCH(QString, member);
    if (member == "<absolute>")
        member = path("escaped.txt");
    writeDemo("source");
    PackageArchive writer;
    // The harmless member comes first on purpose. If names were checked one at a time while
    // unpacking, this file would already be written when the bad name is reached, and the folder
    // check below would find it.
    writer.addFile(path("source/demo.qvProject"), "demo.qvProject");
    writer.addFile(path("source/app/main.c"), member);
    writer.save(path("hostile.qvArchive"));
    // The chosen folder lies one level down, so a member that climbs one step ends at
    // target/escaped.txt, still within the temporary folder, where the test can look for it.
    QDir().mkpath(path("target/inner"));
    QDir().mkpath(path("elsewhere"));
    QVERIFY(QFile::link(path("elsewhere"), path("target/inner/link")));
    m_dialogs->directories << path("target/inner");
    BoxAnswerer boxes({"OK"});
    QString file = path("hostile.qvArchive");
    QVERIFY(!m_window->openSolution(file));
    // Nothing at all was unpacked, the harmless member neither.
    QCOMPARE(QDir(path("target/inner")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList("link"));
    QCOMPARE(QDir(path("elsewhere")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    // Both parent rows lead to this place: "app/../../escaped.txt" goes down one level and up two,
    // which comes to the same as "../escaped.txt".
    QVERIFY(!QFileInfo::exists(path("target/escaped.txt")));
    QVERIFY(!QFileInfo::exists(path("escaped.txt")) || member == path("escaped.txt"));
    QCOMPARE(boxes.headings, QStringList("Can't open packaged solution"));
    QVERIFY2(boxes.messages.value(0).contains("would be written outside the chosen folder"),
             qPrintable(boxes.messages.value(0)));
    QVERIFY(!m_system->hasSolution());
}

// An exception from the archive reader has to end as a message box, with no solution loaded.
void tst_SolutionCommands::damagedPackageIsAMessage()
{
    writeDemo("source");
    const QString archive = pack("source", {"demo.qvProject", "app/main.c"}, "cut.qvArchive");
    QByteArray bytes = readBytes(archive);
    bytes.truncate(bytes.size() / 2);
    QVERIFY(writeBytes(archive, bytes));
    // Makes sure that the shortened file is still recognised as a package. Otherwise it would be
    // read as a plain solution file, and the test would check a different failure.
    QVERIFY(isPackageArchiveFile(archive));
    QDir().mkpath(path("target"));
    m_dialogs->directories << path("target");
    BoxAnswerer boxes({"OK"});
    QString file = archive;
    QVERIFY(!m_window->openSolution(file));
    QCOMPARE(boxes.headings, QStringList("Can't open packaged solution"));
    QVERIFY(!m_system->hasSolution());
}

void tst_SolutionCommands::loadErrorIsLoggedShownAndMarked()
{
    const QString file = path("broken.qvProject");
    // The project element is still open when the solution's end tag comes, so the XML reader stops
    // with an error that has a line number.
    QVERIFY(writeFile(file,
                      projectDoctype
                              + "<solution Name=\"B\">\n  <project Name=\"P\">\n"
                                "  </solution>\n"));
    BoxAnswerer boxes({"OK"});
    QVERIFY(!open(file));
    QCOMPARE(boxes.headings, QStringList("Can't load project file"));
    QVERIFY2(boxes.messages.value(0).startsWith("The project file '" + file
                                                + "' is invalid.<br><br>The reported error is '"),
             qPrintable(boxes.messages.value(0)));

    // The failure is logged as a group with the reported error as its first child, so both levels
    // are checked.
    Q3ListViewItem *group = m_mainWindow->log->listView()->firstChild();
    QVERIFY(group);
    QCOMPARE(group->text(0), QString("Project load failed"));
    QVERIFY(group->firstChild());
    QVERIFY2(group->firstChild()->text(0).startsWith("Reported error: "),
             qPrintable(group->firstChild()->text(0)));
    const AmbrelLinearGradient *look = static_cast<BuildLogItem *>(group)->look();
    QVERIFY(look);
    QCOMPARE(look->kind(), AmbrelLinearGradient(37).kind());

    QCOMPARE(int(m_mainWindow->editors.size()), 1);
    CodeEdit *editor = m_mainWindow->editors.front().get();
    // Read before the second load below, so the value is surely the one that the failed open has
    // set.
    const int line = editor->caret().line;
    // The place the reader itself reports, made 0-based.
    int reportedLine = -1;
    // Loads the same file again without the window, in order to get the error itself. Its line and
    // text are the expected values, so the test does not depend on the wording or the line count
    // of the XML reader.
    try {
        m_system->loadSolution(QString(), file, nullptr, nullptr);
    } catch (const SolutionLoadError &error) {
        QCOMPARE(error.kind, int(SolutionLoadError::MessageWithPosition));
        // The reader counts lines from 1 and the editor from 0.
        reportedLine = error.line - 1;
        // The log shows the text as it is, while the box takes HTML and needs the escaped form.
        // Both put it on one line by means of simplified().
        QCOMPARE(group->firstChild()->text(0), "Reported error: " + error.text.simplified());
        QCOMPARE(boxes.messages.value(0),
                 "The project file '" + file + "' is invalid.<br><br>The reported error is '"
                         + error.text.simplified().toHtmlEscaped() + "'");
    }
    // Still -1 if the second load threw nothing, so this also proves that the checks in the
    // handler were run.
    QVERIFY(reportedLine > 0);
    QCOMPARE(line, reportedLine);
    QVERIFY(editor->lines().record(line)->flags & CodeEditLine::ErrorMark);
    // The editor is the one window that was focused; the output view is counted separately.
    QCOMPARE(m_mainWindow->focused, QList<QWidget *>({editor}));
    QCOMPARE(m_mainWindow->outputShown, 1);
    // A failed load must take back the wait cursor just as a successful one does.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_SolutionCommands::includeThatBringsNothingIsShownAtTheInclude()
{
    // A file of another kind named by an include: the load fails, naming it, at the include.
    QVERIFY(writeFile(path("inc/passwd"), "root:x:0:0:root:/root:/bin/bash\n"));
    const QString file = path("inc/demo.qvProject");
    QVERIFY(writeFile(file,
                      projectDoctype + "<solution Name=\"D\"" + targetAttribute()
                              + ">\n  <project Name=\"P\">\n"
                                "    <include filename=\"passwd\" />\n"
                                "  </project>\n</solution>\n"));
    BoxAnswerer boxes({"OK"});
    QVERIFY(!open(file));
    // The include names the file relative to the solution, but the message gives its full path.
    const QString reported = "the included file '" + path("inc/passwd")
                             + "' is not a solution file: it holds no XML element";
    QCOMPARE(boxes.messages.value(0),
             "The project file '" + file + "' is invalid.<br><br>The reported error is '"
                     + reported.toHtmlEscaped() + "'");
    Q3ListViewItem *group = m_mainWindow->log->listView()->firstChild();
    QVERIFY(group && group->firstChild());
    QCOMPARE(group->firstChild()->text(0), "Reported error: " + reported);
    // The solution file is shown with the include's line marked.
    QCOMPARE(int(m_mainWindow->editors.size()), 1);
    CodeEdit *editor = m_mainWindow->editors.front().get();
    QCOMPARE(editor->fileName().absFilePath(), file);
    QCOMPARE(editor->caret().line, 3);
    QVERIFY(editor->lines().record(3)->flags & CodeEditLine::ErrorMark);
    QVERIFY(!m_system->hasSolution());
}

void tst_SolutionCommands::toolFailuresOpenTheirFile()
{
    // Real tool output: cmake on a lists file with an error on line 3, dtc on a broken tree.
    QVERIFY(writeFile(path("tools/cmake/lists.txt"),
                      "cmake_minimum_required(VERSION 3.10)\nproject(x NONE)\n"
                      "no_such_command(a)\n"));
    QVERIFY(QFile::copy(path("tools/cmake/lists.txt"), path("tools/cmake/CMakeLists.txt")));
    QProcess cmake;
    // Both tools write their errors to the standard error channel. Merging the channels lets one
    // readAll() return everything.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start("cmake", {"-S", path("tools/cmake"), "-B", path("tools/cmake/build")});
    QVERIFY(cmake.waitForFinished(childDeadlineMs));
    QVERIFY(writeFile(path("tools/tree.dts"), "/dts-v1/;\n/ { broken\n"));
    QProcess dtc;
    dtc.setProcessChannelMode(QProcess::MergedChannels);
    dtc.start("dtc", {"-I", "dts", "-O", "dtb", "-o", "/dev/null", path("tools/tree.dts")});
    QVERIFY(dtc.waitForFinished(childDeadlineMs));
    // The device tree is compiled before cmake runs, as a build of such a solution does.
    QStringList lines = QString::fromUtf8(dtc.readAll() + cmake.readAll()).split('\n');
    // Checks the tool before the explorer: if dtc is missing or words its message differently, the
    // test stops here and prints what was really written.
    QVERIFY2(lines.contains("FATAL ERROR: Unable to parse input tree"),
             qPrintable(lines.join('\n')));

    // The solution names the real lists file and the overlay; its linked file is missing, an
    // error without a place, so the collected output says where to look.
    const QString file = path("tools/s.qvProject");
    QVERIFY(writeFile(file,
                      projectDoctype
                              + "<solution Name=\"S\" cmakelists_file_name=\"cmake/lists.txt\""
                                " dts_overlay_file_name=\"overlay.dts\">\n"
                                "  <import file_name=\"missing.qvProject\" />\n</solution>\n"));
    // Must exist, because the main window's editor list takes in only files that can be loaded.
    QVERIFY(writeFile(path("tools/overlay.dts"), "/dts-v1/;\n"));
    CollectedOutput progress(lines);
    BoxAnswerer boxes({"OK"});
    QVERIFY(!open(file, &progress));
    QCOMPARE(boxes.headings, QStringList("Can't load project file"));
    // One editor for each failed tool. The lists file comes first although the lines of dtc stand
    // before those of cmake in the output.
    QCOMPARE(int(m_mainWindow->editors.size()), 2);
    CodeEdit *lists = m_mainWindow->editors.at(0).get();
    QCOMPARE(lists->fileName().absFilePath(), path("tools/cmake/lists.txt"));
    QCOMPARE(lists->caret().line, 2);
    QVERIFY(lists->lines().record(2)->flags & CodeEditLine::ErrorMark);
    QCOMPARE(m_mainWindow->editors.at(1)->fileName().absFilePath(), path("tools/overlay.dts"));
}

void tst_SolutionCommands::templateChooserIsAskedOnceForAll()
{
    // The chooser offers what is found below the installation folder, which init() has pointed
    // here.
    QVERIFY(writeFile(path("install/templates/t.xml"),
                      "<t><project template_name='Executable' type='Executable'/>"
                      "<project template_name='Library' type='Library'/></t>"));
    const QString file = path("templated.qvProject");
    QVERIFY(writeFile(file,
                      projectDoctype + "<solution Name=\"T\"" + targetAttribute()
                              + ">\n  <project Name=\"A\" template_name=\"\" />\n"
                                "  <project Name=\"B\" template_name=\"\" />\n</solution>\n"));
    {
        // The block ends this helper before the next one starts. Two helpers alive together would
        // both poll for the same dialog.
        ChooserAnswerer chooser("Library", true);
        QVERIFY(open(file));
        QCOMPARE(chooser.shown, 1);
        // The heading names project A, the first in the file. B is then settled without a dialog
        // of its own.
        QCOMPARE(chooser.headings, QStringList("Select a template for the project 'A'"));
    }
    ProjectElement *b = m_system->findProject(m_system->solution(), "B");
    QVERIFY(b);
    // The project type comes from the template, so this shows that the choice reached the project
    // that was not asked about.
    QCOMPARE(b->configuration("Common")->property("project_type"), QString("Library"));
    {
        // Without "for all" every templated project asks.
        ChooserAnswerer chooser("Executable", false);
        // The same file is opened again, and the earlier choice for all projects must not carry
        // over from one load to the next.
        QVERIFY(open(file));
        QCOMPARE(chooser.shown, 2);
    }
}

void tst_SolutionCommands::importLinksASolutionBelowTheSolutionRow()
{
    const QString file = writeDemo("main");
    QVERIFY(writeFile(path("main/shared/shared.qvProject"),
                      projectDoctype + "<solution Name=\"Shared\"" + targetAttribute()
                              + ">\n  <project Name=\"Util\" />\n</solution>\n"));
    QVERIFY(open(file));
    // A project row is current, not the solution row. The link must go below the solution all the
    // same.
    m_window->listView->setCurrentItem(m_window->listView->firstChild()->firstChild());
    m_dialogs->openNames << path("main/shared/shared.qvProject");
    m_window->importSolution();
    QCOMPARE(m_dialogs->asked.value(0),
             "Insert Link To Existing Solution | " + path("main")
                     + " | Solution Files (*.qvProject)");
    // Kept as well for the failing import further down, which has to leave exactly these rows.
    QStringList rows = rowTexts(m_window->listView);
    QVERIFY2(rows.contains("  " + solutionText("Shared"))
                     && rows.contains("    " + projectText("Util")),
             qPrintable(rows.join('|')));
    // A new link is appended behind the projects, so it is the last child of the solution.
    ProjectElement *shared = m_system->solution()->children().last();
    QVERIFY(shared->isSolution() && shared->isImported());
    QCOMPARE(ProjectWindow::itemOf(shared)->parent(), m_window->listView->firstChild());

    // A linked file that does not read is a message, and the tree stays as it was.
    QVERIFY(writeFile(path("main/bad.qvProject"), projectDoctype + "<solution"));
    m_dialogs->openNames << path("main/bad.qvProject");
    BoxAnswerer boxes({"OK"});
    m_window->importSolution();
    QCOMPARE(boxes.headings, QStringList("Can't load project file"));
    QCOMPARE(rowTexts(m_window->listView), rows);
    // The file is shown at the failing place, its name taken beside the solution.
    QCOMPARE(int(m_mainWindow->editors.size()), 1);
    QCOMPARE(m_mainWindow->editors.front()->fileName().absFilePath(), path("main/bad.qvProject"));
}

void tst_SolutionCommands::readOnlyImportRefusesEditsAndIsNeverWritten()
{
    // Kept in a variable because the file is compared with these exact bytes at the end, after
    // every attempt to change or save it.
    const QByteArray shared = projectDoctype + "<solution Name=\"Shared\"" + targetAttribute()
                              + " version=\"2\">\n"
                                "  <project Name=\"Drv\">\n"
                                "    <file file_name=\"drv.c\" />\n"
                                "    <folder Name=\"Src\" />\n"
                                "  </project>\n"
                                "</solution>\n";
    QVERIFY(writeFile(path("ro/shared/Shared.qvProject"), shared));
    QVERIFY(writeFile(path("ro/shared/drv.c"), "int drv;\n"));
    QVERIFY(writeFile(path("ro/extra.c"), "int extra;\n"));
    const QString file = path("ro/main.qvProject");
    QVERIFY(writeFile(file,
                      projectDoctype + "<solution Name=\"Main\"" + targetAttribute()
                              + " version=\"2\">\n"
                                "  <project Name=\"App\">\n"
                                "    <file file_name=\"main.c\" />\n"
                                "  </project>\n"
                                "  <import file_name=\"shared/Shared.qvProject\" "
                                "can_modify_solution=\"No\" />\n"
                                "</solution>\n"));
    QVERIFY(open(file));
    ProjectElement *imported = m_system->solution()->children().last();
    QVERIFY(imported->isImported() && !imported->canModify());
    // The children follow the order in the file, so index 0 is drv.c and index 1 is the folder
    // Src.
    ProjectElement *driver = imported->children().at(0);
    ProjectElement *source = driver->children().at(1);
    ProjectItem *driverRow = ProjectWindow::itemOf(driver);
    ProjectItem *sourceRow = ProjectWindow::itemOf(source);
    QVERIFY(driverRow && sourceRow);
    ProjectElement *app = m_system->solution()->nameIndex().value("App");
    QVERIFY(app);

    // The menu states: with a row of the import current, no folder may be made and nothing
    // pasted.
    m_window->listView->setCurrentItem(ProjectWindow::itemOf(app->children().at(0)));
    // Puts a file of the modifiable project on the clipboard first. canPaste() then has something
    // to paste, and its refusal below can only come from the current row.
    m_window->copy();
    m_window->listView->setCurrentItem(sourceRow);
    m_window->refresh(false);
    QVERIFY(!m_window->newFolderEnabled());
    QVERIFY(!m_window->canPaste());
    QVERIFY(!m_window->canCopy() && !m_window->canDelete() && !m_window->canRename());
    // The default of true makes the check fail when the command was not touched at all, so it has
    // to have been disabled explicitly.
    QCOMPARE(m_mainWindow->enabled.value(189, true), false);
    // The active project is now the read-only one while the current row belongs to App. New
    // folders follow the current row, so they are allowed here.
    m_window->setActiveProjectItem(driverRow);
    m_window->listView->setCurrentItem(ProjectWindow::itemOf(app));
    m_window->refresh(false);
    // Adding files to the active project is the main window's to enable; the explorer's
    // commands refuse an unmodifiable project below.
    QVERIFY(!m_mainWindow->enabled.contains(180));
    QVERIFY(!m_mainWindow->enabled.contains(185));
    QVERIFY(m_window->newFolderEnabled());

    // The commands themselves refuse, and say why.
    QSignalSpy messages(m_window.get(), &ProjectWindow::message);
    // Tried on the project row and on the folder row, since both belong to the read-only solution
    // and either could take a file.
    QVERIFY(!m_window->addFile(driverRow, path("ro/extra.c"), false));
    QVERIFY(!m_window->addFile(sourceRow, path("ro/extra.c"), true));
    m_window->addFolder(driverRow, "Docs", QString(), QString(), false, QString());
    m_window->listView->setCurrentItem(sourceRow);
    m_window->paste();
    QMimeData data;
    // A drop brings its files as URLs and takes another way in than addFile(), so it is tried
    // separately.
    data.setUrls({QUrl::fromLocalFile(path("ro/extra.c"))});
    const QMimeDataSource dropped(&data);
    m_window->itemDropped(driverRow, &dropped);
    // The next three commands act on a file, so the row of drv.c is made current before they are
    // called.
    m_window->listView->setCurrentItem(ProjectWindow::itemOf(driver->children().at(0)));
    m_window->excludeFromBuild(true);
    m_window->useForLinkerScript();
    m_window->copyFileLocally();
    m_window->listView->setCurrentItem(sourceRow);
    m_window->removeDynamicFolder();
    // The counts are those of the file as loaded, so none of the commands has added or removed
    // anything.
    QCOMPARE(driver->children().size(), 2);
    QCOMPARE(source->children().size(), 0);
    QVERIFY(!ProjectSystem::isModified(imported, false));
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.last().at(0).toString(),
             path("ro/shared/Shared.qvProject") + " is read-only: it cannot be changed");

    // The solution that links it is saved; the import's file stays as it was, even when
    // something changed the import in memory.
    m_system->addFolder(driver, "Docs", QString());
    // Changes the main solution as well, because saving has something to write only when a
    // document is modified.
    m_system->setPropertyText(m_system->solution(), "note", "Common", "changed");
    m_system->solution()->setModified(true);
    QVERIFY(m_window->saveSolution());
    QVERIFY(readBytes(file).contains("note=\"changed\""));
    QCOMPARE(readBytes(path("ro/shared/Shared.qvProject")), shared);
    // Saving the row of the import reports success although nothing is written, so a caller that
    // saves first and then reads is not stopped by a read-only link.
    QVERIFY(m_window->saveItemDocument(ProjectWindow::itemOf(imported)));
    QCOMPARE(readBytes(path("ro/shared/Shared.qvProject")), shared);
}

void tst_SolutionCommands::savingWithNothingChangedWritesNothing()
{
    const QString file = writeDemo("save");
    QVERIFY(open(file));
    // Puts the file far into the past, so that any write would move its time visibly, without
    // waiting for the clock to advance.
    setModificationTime(file, 1600000000);
    QSignalSpy messages(m_window.get(), &ProjectWindow::message);
    QVERIFY(m_window->saveSolution());
    QCOMPARE(QFileInfo(file).lastModified().toSecsSinceEpoch(), 1600000000);
    // The user gets the message even if there was nothing to write, as the file on disk is up to
    // date either way.
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QString("demo.qvProject saved"));

    // A change is written, and only then.
    m_system->setPropertyText(m_system->solution(), "note", "Common", "changed");
    m_system->solution()->setModified(true);
    QVERIFY(m_window->saveSolution());
    QVERIFY(readBytes(file).contains("note=\"changed\""));
}

// Ignore counts as success, so the calling command goes on without the file. Overwrite tries once
// more and fails again here, which ends like Cancel.
void tst_SolutionCommands::saveFailureAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("result");
    QTest::newRow("Ignore") << "&Ignore" << true;
    QTest::newRow("Overwrite, still failing") << "&Overwrite" << false;
    QTest::newRow("Cancel") << "Cancel" << false;
}

void tst_SolutionCommands::saveFailureAnswers()
{
    QFETCH(QString, button);
    QFETCH(bool, result);
    const QString file = writeDemo("fail");
    QVERIFY(open(file));
    // An unmodified solution would not be written at all, and the failure would not come up.
    m_system->solution()->setModified(true);
    // A folder in the file's place cannot be replaced by the written file.
    QVERIFY(QFile::remove(file));
    // The inner folder makes the one in the file's place non-empty. Unlike a missing write
    // permission, this also stops a run with administrator rights.
    QVERIFY(QDir().mkpath(file + "/inside"));
    QSignalSpy messages(m_window.get(), &ProjectWindow::message);
    BoxAnswerer boxes({button});
    QCOMPARE(m_window->saveSolution(), result);
    QCOMPARE(boxes.headings, QStringList("Cannot save solution"));
    // A single text, also for the Overwrite row: the second failure does not open another box.
    QCOMPARE(boxes.messages, QStringList("Cannot open " + file + " for writing."));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), "Can't open " + file + " for writing");
}

void tst_SolutionCommands::saveAsReopensUnderTheNewName()
{
    const QString file = writeDemo("saveas");
    QVERIFY(open(file));
    // Lib is not the default, so finding it active at the end shows that the choice was carried
    // over to the reopened file.
    m_window->setActiveProject("Lib");
    HistoryManager history;
    HistoryManager *previous = projectHistory;
    // The history is a global pointer, so a local object takes its place while the command runs.
    projectHistory = &history;
    m_window->listView->setCurrentItem(m_window->listView->firstChild());
    // Given without an extension; the file is expected at renamed.qvProject.
    m_dialogs->saveNames << path("saveas/renamed");
    m_window->saveProjectFileAs();
    // Put back before the checks, because a failing QCOMPARE leaves the function at once and would
    // leave the global pointer on a destroyed object.
    projectHistory = previous;

    QCOMPARE(m_dialogs->asked.value(0),
             "Save Solution As | " + path("saveas") + " | Solution Files (*.qvProject)");
    const QString renamed = path("saveas/renamed.qvProject");
    QVERIFY(QFileInfo::exists(renamed));
    m_system->solution()->resolvePath("Common");
    QCOMPARE(m_system->solution()->resolvedPath().absFilePath(), renamed);
    QCOMPARE(m_window->getActiveProject()->displayName(), QString("Lib"));
    // Saving under another file name does not change the solution's own name, so the row still
    // reads Demo.
    QCOMPARE(rowTexts(m_window->listView).value(0), solutionText("Demo"));
    const QList<Bookmark> visits = history.entries().values();
    QCOMPARE(visits.size(), 1);
    QCOMPARE(Path(visits.first().location), Path(renamed));
    QCOMPARE(visits.first().title, QString("Demo"));
}

void tst_SolutionCommands::failedSaveAsKeepsTheSolution()
{
    const QString file = writeDemo("keep");
    QVERIFY(open(file));
    m_system->setPropertyText(m_system->solution(), "note", "Common", "unsaved");
    m_system->solution()->setModified(true);
    m_window->listView->setCurrentItem(m_window->listView->firstChild());
    m_dialogs->saveNames << path("no/such/folder/x.qvProject");
    // A plain file named "no" blocks the path, so the folders below it cannot be created even if
    // the save were to try.
    QVERIFY(writeFile(path("no"), "a file where the folder should be"));
    QSignalSpy messages(m_window.get(), &ProjectWindow::message);
    m_window->saveProjectFileAs();
    // The failure is reported once, through the window's message signal.
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(),
             "Can't open " + path("no/such/folder/x.qvProject") + " for writing");
    // Still the same solution, with its unsaved change, under its old name.
    QVERIFY(m_system->solution());
    QCOMPARE(m_system->solution()->configuration("Common")->property("note"), QString("unsaved"));
    QVERIFY(ProjectSystem::isModified(m_system->solution(), false));
    m_system->solution()->resolvePath("Common");
    QCOMPARE(m_system->solution()->resolvedPath().absFilePath(), file);
    QCOMPARE(rowTexts(m_window->listView).value(0), solutionText("Demo"));
}

void tst_SolutionCommands::packageHasRelativeMemberNames()
{
    const QString file = writeDemo("pkg");
    QVERIFY(open(file));
    // A project row is current, yet the package has to hold the whole solution, including the
    // files of Lib.
    m_window->listView->setCurrentItem(m_window->listView->firstChild()->firstChild());
    m_dialogs->saveNames << path("demo-package.qvArchive");
    m_window->packageSolution();
    // The proposed name is that of the solution file with the extension of a package.
    QCOMPARE(m_dialogs->asked.value(0),
             "Save Package Solution As | " + path("pkg/demo.qvArchive")
                     + " | Packaged Solution Files (*.qvArchive)");
    PackageArchive reader(path("demo-package.qvArchive"));
    QStringList names;
    for (PackageArchiveFile *member : reader.files())
        names << member->name();
    // Sorted, so that the test does not fix the order in which the members are written.
    names.sort();
    QCOMPARE(names, QStringList({"app/main.c", "demo.qvProject", "lib/lib.c"}));
    QCOMPARE(reader.readFile(reader.findFile("app/main.c")), readBytes(path("pkg/app/main.c")));

    // A name the archive cannot hold is a message, not an exception out of the slot.
    m_system->addFile(m_system->findProject(m_system->solution(), "Lib"),
                      QString::fromUtf8("\xe6\xbc\xa2.c"));
    // The file really exists, so the failure comes from its name and not from a missing source.
    QVERIFY(writeFile(path(QString::fromUtf8("pkg/lib/\xe6\xbc\xa2.c")), "x"));
    m_dialogs->saveNames << path("second.qvArchive");
    BoxAnswerer boxes({"OK"});
    m_window->packageSolution();
    QCOMPARE(boxes.headings, QStringList("Can't package solution"));
    // The failed attempt must not leave a part of an archive behind.
    QVERIFY(!QFileInfo::exists(path("second.qvArchive")));
}

void tst_SolutionCommands::rowDocumentsAreSavedBeforeTheyAreRead()
{
    const QString file = writeDemo("rowdocs");
    QVERIFY(open(file));
    ProjectElement *app = m_system->findProject(m_system->solution(), "App");
    ProjectItem *mainRow = ProjectWindow::itemOf(app->children().last());
    QVERIFY(mainRow && mainRow->kind() == ProjectItem::FileRow);
    // No editor, or an unchanged one: nothing to save.
    QVERIFY(m_window->saveItemDocument(mainRow));
    // Opened through the main window, so that findEditor() can match it to the row by its file
    // name.
    CodeEdit *editor = m_mainWindow->openCodeEditor(Path(path("rowdocs/app/main.c")));
    QVERIFY(editor);
    QVERIFY(m_window->saveItemDocument(mainRow));
    QCOMPARE(readBytes(path("rowdocs/app/main.c")), QByteArray("int main(void) { return 0; }\n"));
    // Inserted at the very start, so the saved file has to begin with the comment directly
    // followed by the old text.
    editor->model().insertText(CodeBufferPosition(0, 0), QStringLiteral("/* edited */ "));
    QVERIFY(editor->isModified());
    QVERIFY(m_window->saveItemDocument(mainRow));
    QVERIFY(readBytes(path("rowdocs/app/main.c")).startsWith("/* edited */ int main"));

    // The solution row writes its file only when something in it changed.
    setModificationTime(file, 1600000000);
    QVERIFY(m_window->saveItemDocument(solutionRow()));
    QCOMPARE(QFileInfo(file).lastModified().toSecsSinceEpoch(), 1600000000);
    // The change is made in a project and not in the solution itself, so the solution row has to
    // look at everything that is stored in its file.
    m_system->setPropertyText(app, "note", "Common", "changed");
    app->setModified(true);
    QVERIFY(m_window->saveItemDocument(solutionRow()));
    QVERIFY(readBytes(file).contains("note=\"changed\""));
}

void tst_SolutionCommands::reloadQuestion_data()
{
    QTest::addColumn<bool>("modifiedHere");
    QTest::addColumn<QString>("answer");
    QTest::newRow("changed outside, Yes") << false << "&Yes";
    QTest::newRow("changed outside, No") << false << "&No";
    QTest::newRow("changed on both sides, Yes") << true << "&Yes";
}

void tst_SolutionCommands::reloadQuestion()
{
    QFETCH(bool, modifiedHere);
    QFETCH(QString, answer);
    const QString file = writeDemo("reload");
    QVERIFY(open(file));
    m_window->setActiveProject("Lib");
    if (modifiedHere)
        m_system->findProject(m_system->solution(), "App")->setModified(true);
    {
        // Nothing changed on disk: no question.
        BoxAnswerer none({"&No"});
        // Checks the starting point: directly after loading, the files count as unchanged, so the
        // question further down is caused by the outside change alone.
        m_window->checkProjectChanged();
        QVERIFY(none.headings.isEmpty());
    }
    // A row the user closed stays closed across the reload.
    ProjectWindow::itemOf(m_system->findProject(m_system->solution(), "App"))->setOpen(false);
    // The replacement heeds upper and lower case, so the project name Lib becomes Core while the
    // folder "lib" and the file "lib.c" stay. The renamed project still finds its source.
    QVERIFY(writeFile(file, demoSolution().replace("Lib", "Core")));
    // Five seconds ahead, so the time differs from the loaded one even if the whole test runs
    // within a single second.
    setModificationTime(file, QDateTime::currentSecsSinceEpoch() + 5);
    BoxAnswerer boxes({answer});
    m_window->checkProjectChanged();
    QCOMPARE(boxes.captions.value(0).endsWith("Project System"), true);
    QCOMPARE(boxes.headings, QStringList("Project modified externally"));
    // The two texts differ in whether unsaved changes in the program would be lost. They are
    // compared literally, so a change of wording has to be made in both places.
    const QString expected
            = modifiedHere ? QString("The project file been modified within %1 and has also been "
                                     "modified externally.<br><br>Do you want to re-load the "
                                     "project?")
                                     .arg(QString::fromUtf8(productShortName()))
                           : QString("The project file been modified externally.<br><br>Do you "
                                     "want to re-load the project?");
    QCOMPARE(boxes.messages, QStringList(expected));
    if (answer == "&Yes") {
        QVERIFY(!ProjectWindow::itemOf(m_system->findProject(m_system->solution(), "App"))
                         ->isOpen());
        // The reload knows of no earlier state for Core, so its row comes up open, while the
        // closed state of App is kept even though App becomes active.
        QVERIFY(ProjectWindow::itemOf(m_system->findProject(m_system->solution(), "Core"))
                        ->isOpen());
        QCOMPARE(rowTexts(m_window->listView),
                 QStringList({solutionText("Demo"),
                              "  " + projectText("App"),
                              "    main.c",
                              "  " + projectText("Core"),
                              "    lib.c"}));
        // "Lib" is gone: the first project becomes the active one.
        QCOMPARE(m_window->getActiveProject()->displayName(), QString("App"));
        // The reload takes over the new file times, so the same change is not asked about again.
        QVERIFY(!m_system->projectFilesChanged());
    } else {
        // Row 3 after the solution, App and main.c. It still shows the old name, as the tree was
        // not reloaded.
        QCOMPARE(rowTexts(m_window->listView).value(3), "  " + projectText("Lib"));
        // Answering No settles this change as well; only a further change on disk may bring the
        // question back.
        QVERIFY(!m_system->projectFilesChanged());
        BoxAnswerer again({"&No"});
        m_window->checkProjectChanged();
        QVERIFY(again.headings.isEmpty());
    }
    // Not while debugging.
    setModificationTime(file, QDateTime::currentSecsSinceEpoch() + 50);
    // The time was moved once more, to 50 seconds ahead, so there is a new change to ask about.
    // That no box comes up is therefore due to the state alone.
    m_mainWindow->state = 3;
    BoxAnswerer debugging({"&No"});
    m_window->checkProjectChanged();
    QVERIFY(debugging.headings.isEmpty());
}

void tst_SolutionCommands::realisticSolutionRoundTrip()
{
    // The fixture: two projects with configurations and a linked solution, as the program
    // writes them.
    const QString fixture = QStringLiteral(PROJECT_SOURCE_DIR "/tests/explorer/solutions/blinky");
    // The test works on a copy, since saving would otherwise write into the source tree.
    const QString work = path("work");
    QVERIFY(QDir().mkpath(work));
    QProcess copy;
    // The "/." at the end copies the contents of the fixture into the existing folder instead of
    // placing the fixture folder inside it.
    copy.start("cp", {"-R", fixture + "/.", work});
    QVERIFY(copy.waitForFinished(childDeadlineMs) && copy.exitCode() == 0);
    const QString file = work + "/blinky.qvProject";
    const QByteArray original = readBytes(file);
    const QByteArray linked = readBytes(work + "/shared/shared.qvProject");

    QVERIFY(open(file));
    const QStringList rows = rowTexts(m_window->listView);
    // Guards the later comparison: a tree that failed to load in full could otherwise match an
    // equally incomplete one after unpacking.
    QVERIFY2(rows.size() > 8, qPrintable(rows.join('|')));
    // The main solution and the one it links each have a file of their own.
    QVERIFY(m_system->solutionFiles().size() == 2);

    // Unchanged: saving writes nothing, and writing anyway gives the same bytes.
    QVERIFY(m_window->saveSolution());
    // saveSolution() passes over unmodified files, so each file is also written directly. Equal
    // bytes then show that the writer reproduces what the reader took in.
    for (ProjectElement *projectFile : m_system->solutionFiles())
        QVERIFY(m_system->saveProjectFile(projectFile));
    QCOMPARE(readBytes(file), original);
    QCOMPARE(readBytes(work + "/shared/shared.qvProject"), linked);

    m_window->listView->setCurrentItem(m_window->listView->firstChild());
    m_dialogs->saveNames << path("blinky.qvArchive");
    m_window->packageSolution();
    QVERIFY(isPackageArchiveFile(path("blinky.qvArchive")));

    // Empties the window, so that the rows compared below can only come from the unpacked copy.
    m_window->clearExplorer();
    QDir().mkpath(path("unpacked"));
    m_dialogs->directories << path("unpacked");
    QString packaged = path("blinky.qvArchive");
    QVERIFY(m_window->openSolution(packaged));
    // The package holds two solution files here too, but no file dialog was scripted: the main
    // solution has to be found without asking.
    QCOMPARE(packaged, path("unpacked/blinky.qvProject"));
    QCOMPARE(rowTexts(m_window->listView), rows);
    QCOMPARE(readBytes(packaged), original);
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// generated meta-object code, necessary because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(tst_SolutionCommands)
#include "tst_solutioncommands.moc"
