// The main window's file and solution commands on the assembled environment, offscreen:
// a file open in one kind of editor is not opened in another, Save All goes on past a file it
// cannot write, a solution that cannot be read changes nothing, and the unsaved-edits question
// before a load.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/boxanswerer.h"
#include "../support/testfiles.h"
#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "explorer/projectitem.h"
#include "explorer/projectwindow.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/historymanager.h"
#include "output/historystores.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "startup/environmentstartup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

class tst_SolutionsAndFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aFileOpensInOneKindOfEditor();
    void theCommandLineEndsOnItsLastFile();
    void aFolderOnTheCommandLineIsCalledAFolder();
    void saveAllGoesOnPastAFailure();
    void aSolutionThatCannotBeReadChangesNothing();
    void unsavedEditsBeforeALoad_data();
    void unsavedEditsBeforeALoad();
    void objectFilesAreKnownByTheirSuffix();
    void theConfigurationChooser();
    void openLastProjectFollowsTheHistory();
    void saveAllAndExitStaysWhenTheSolutionCannotBeSaved();
    void reloadKeepsTheEditorsAndTheSession();
    void theSessionNamesTheActiveProjectAfterARestart();

private:
    // A folder for a copy of the solution that no other test case used.
    QString freshSolution()
    {
        return m_folder.path() + QStringLiteral("/blinky%1").arg(++m_copies);
    }

    QTemporaryDir m_folder;
    int m_copies = 0;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_SolutionsAndFiles::init()
{
    QVERIFY(m_folder.isValid());
    for (const char *folder : {"data", "lost", "kept", "loose"})
        QVERIFY(QDir(m_folder.path()).mkpath(QLatin1String(folder)));
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_SolutionsAndFiles::cleanup()
{
    if (m_window) {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
        if (ProjectSystem *system = ProjectSystem::instance(); system && system->solution())
            ProjectSystem::clearModified(system->solution(), true);
    }
    m_window.reset();
    EnvironmentStartup::stop();
}

// Open as text, the same file asked for as binary is refused with the reason and the text
// editor comes forward; asked for as text again, the same editor answers.
void tst_SolutionsAndFiles::aFileOpensInOneKindOfEditor()
{
    const QString path = m_folder.path() + "/data/table.c";
    QVERIFY(writeBytes(path, "int table[] = {1, 2, 3};\n"));
    CodeEdit *text = m_window->openTextFile(Path(path));
    QVERIFY(text);
    QCOMPARE(m_window->openTextFile(Path(path)), text);
    BoxAnswerer answers({QStringLiteral("OK")});
    QVERIFY(!m_window->openBinaryFile(Path(path)));
    QCOMPARE(answers.headings, QStringList(QStringLiteral("Cannot open table.c")));
    QVERIFY(answers.messages.value(0).contains(QStringLiteral("open in another type of editor")));
    QCOMPARE(m_window->editorList().size(), 1);
    QCOMPARE(m_window->currentEdit(true), static_cast<Edit *>(text));
}

// A solution and three of its files named on the command line: the window ends as if the user
// had opened them one by one. The last file is in front and the editors are used in the order
// named; the commands, the caret field, the outline and the explorer's selection follow the
// last file.
void tst_SolutionsAndFiles::theCommandLineEndsOnItsLastFile()
{
    const QString work = freshSolution();
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    const QStringList files{
            work + "/shared/util.c", work + "/drivers/gpio.c", work + "/app/main.c"};
    QVERIFY(writeBytes(files.last(), "int main(void)\n{\n    return 0;\n}\n"));
    qRegisterMetaType<CodeEdit *>();
    QSignalSpy followed(m_window.get(), &AmbrelWindow::currentCodeEditChanged);
    m_window->openCommandLine(QStringList{work + "/blinky.qvProject"} + files);

    QCOMPARE(m_window->solutionPath(), work + "/blinky.qvProject");
    QCOMPARE(m_window->editorList().size(), 3);
    auto *last = dynamic_cast<CodeEdit *>(m_window->currentEdit(true));
    QVERIFY(last);
    QCOMPARE(last->fileName().toString(), files.last());
    const QList<QWidget *> used = m_window->editorRegistry().mostRecentlyUsed();
    QCOMPARE(used.size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto *editor = dynamic_cast<CodeEdit *>(used.at(i));
        QVERIFY(editor);
        QCOMPARE(editor->fileName().toString(), files.at(2 - i));
    }
    QVERIFY(!followed.isEmpty());
    QCOMPARE(followed.last().first().value<CodeEdit *>(), last);
    auto *caret = m_window->findChild<QLabel *>(QStringLiteral("caret-position"));
    QVERIFY(caret);
    QCOMPARE(caret->text(), last->statusText());
    ProjectWindow *explorer = ProjectWindow::instance();
    QVERIFY(explorer);
    ProjectItem *selected = explorer->selectedItem();
    QVERIFY(selected);
    QVERIFY(selected->element());
    QCOMPARE(selected->element()->resolvedPath(), Path(files.last()));
}

// A folder is no file to open: the status bar says what it is, not that it cannot be read.
void tst_SolutionsAndFiles::aFolderOnTheCommandLineIsCalledAFolder()
{
    const QString folder = m_folder.path() + QStringLiteral("/named folder");
    QVERIFY(QDir().mkpath(folder));
    const int editors = m_window->editorList().size();
    m_window->openCommandLine({folder});
    QCOMPARE(m_window->editorList().size(), editors);
    QCOMPARE(m_window->ambrelStatusBar()->currentMessage(),
             QStringLiteral("%1 is a folder").arg(folder));
}

// The first editor's folder is gone, so its file cannot be written; the second is saved all
// the same, the first stays modified, and Save All and Exit keeps the window open.
void tst_SolutionsAndFiles::saveAllGoesOnPastAFailure()
{
    const QString lost = m_folder.path() + "/lost/first.c";
    const QString kept = m_folder.path() + "/kept/second.c";
    QVERIFY(writeBytes(lost, "int first;\n"));
    QVERIFY(writeBytes(kept, "int second;\n"));
    CodeEdit *first = m_window->openTextFile(Path(lost));
    CodeEdit *second = m_window->openTextFile(Path(kept));
    QVERIFY(first && second);
    for (CodeEdit *editor : {first, second}) {
        editor->gotoLine(1, 1);
        QVERIFY(editor->paste(QStringLiteral("// changed\n")));
        QVERIFY(editor->isModified());
    }
    QVERIFY(QDir(m_folder.path() + "/lost").removeRecursively());

    BoxAnswerer answers({QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK")});
    QVERIFY(!m_window->saveAll());
    QCOMPARE(readBytes(kept), QByteArray("// changed\nint second;\n"));
    QVERIFY(!second->isModified());
    QVERIFY(first->isModified());
    QVERIFY(!QFileInfo::exists(lost));
    QVERIFY2(m_window->ambrelStatusBar()->lastMessage().contains(QStringLiteral("first.c")),
             qPrintable(m_window->ambrelStatusBar()->lastMessage()));

    m_window->fileSaveAllAndExit();
    QVERIFY(m_window->isVisible());
    QVERIFY(first->isModified());
}

// A missing solution file: the reason is shown, its history entry goes, and the solution that
// was loaded stays loaded.
void tst_SolutionsAndFiles::aSolutionThatCannotBeReadChangesNothing()
{
    const QString work = freshSolution();
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(m_window->openSolution(work + "/blinky.qvProject"));
    const QString loaded = m_window->solutionPath();
    QCOMPARE(loaded, work + "/blinky.qvProject");
    QVERIFY(projectHistory);
    Bookmark gone(m_folder.path() + "/gone.qvProject");
    projectHistory->addVisit(gone);

    BoxAnswerer answers({QStringLiteral("OK")});
    QVERIFY(!m_window->openSolution(m_folder.path() + "/gone.qvProject"));
    QCOMPARE(answers.headings, QStringList(QStringLiteral("Can't load project file")));
    QVERIFY(answers.messages.value(0).contains(
            QStringLiteral("The project file '%1/gone.qvProject' cannot be read.")
                    .arg(m_folder.path())));
    QCOMPARE(m_window->solutionPath(), loaded);
    for (const Bookmark &entry : projectHistory->entries())
        QVERIFY(entry.location != gone.location);
    // The solution that was loaded is the one the Open Last Project command names.
    AmbrelAction *openLast = actionTable().action(237);
    QVERIFY(openLast);
    QVERIFY(openLast->isEnabled());
}

void tst_SolutionsAndFiles::unsavedEditsBeforeALoad_data()
{
    QTest::addColumn<int>("modified");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("text");
    QTest::newRow("twenty are named")
            << 20 << "Cancel" << false << "The following files have been edited but not saved:";
    QTest::newRow("twenty-one are counted")
            << 21 << "Cancel" << false << "Their are 21 files that have been edited but not saved";
    QTest::newRow("save none loads")
            << 1 << "Save &None" << true << "The following files have been edited but not saved:";
}

// Loose editors with unsaved edits, then a solution is opened: the question names them (or
// counts them past twenty); Cancel keeps everything, Save None closes them unsaved and loads.
void tst_SolutionsAndFiles::unsavedEditsBeforeALoad()
{
    QFETCH(int, modified);
    QFETCH(QString, answer);
    QFETCH(bool, loads);
    QFETCH(QString, text);
    QStringList names;
    for (int i = 0; i < modified; ++i) {
        const QString path = m_folder.path() + QStringLiteral("/loose/file%1.c").arg(i);
        QVERIFY(writeBytes(path, "int x;\n"));
        CodeEdit *editor = m_window->openTextFile(Path(path));
        QVERIFY(editor);
        QVERIFY(editor->paste(QStringLiteral("// edit\n")));
        names << QFileInfo(path).fileName();
    }
    const QString work = freshSolution();
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));

    BoxAnswerer answers({answer});
    QCOMPARE(m_window->openSolution(work + "/blinky.qvProject"), loads);
    QCOMPARE(answers.headings, QStringList(QStringLiteral("Unsaved edits")));
    QVERIFY2(answers.messages.value(0).contains(text), qPrintable(answers.messages.value(0)));
    if (modified <= 20) {
        for (const QString &name : names)
            QVERIFY(answers.messages.value(0).contains(name));
    }
    QTRY_COMPARE(m_window->editorList().size(), loads ? 0 : modified);
    QCOMPARE(m_window->solutionPath().isEmpty(), !loads);
    // Nothing was written: the files are as they were.
    QCOMPARE(readBytes(m_folder.path() + "/loose/file0.c"), QByteArray("int x;\n"));
}

void tst_SolutionsAndFiles::objectFilesAreKnownByTheirSuffix()
{
    for (const char *name :
         {"main.o", "a.hzo", "b.obj", "app.elf", "c.hzx", "d.exe", "libx.a", "e.hza", "f.lib"})
        QVERIFY2(AmbrelWindow::isObjectFile(QLatin1String(name)), name);
    for (const char *name : {"main.c", "MAIN.O", "app.elf.txt", "archive.ar"})
        QVERIFY2(!AmbrelWindow::isObjectFile(QLatin1String(name)), name);
}

// The chooser lists the solution's configurations in name order, then a separator and the
// editor's entry; a name no configuration has chooses the first.
void tst_SolutionsAndFiles::theConfigurationChooser()
{
    const QString work = freshSolution();
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(m_window->openSolution(work + "/blinky.qvProject"));
    QComboBox *chooser = m_window->configurationChooser;
    QVERIFY(chooser);
    QVERIFY(chooser->count() >= 3);
    QCOMPARE(chooser->itemText(chooser->count() - 1),
             QStringLiteral("<Edit Build Configurations...>"));
    QStringList names;
    for (int i = 0; i < chooser->count() - 2; ++i)
        names << chooser->itemText(i);
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(names, sorted);
    m_window->setBuildConfiguration(QStringLiteral("no such configuration"));
    QCOMPARE(chooser->currentIndex(), 0);
    QCOMPARE(m_window->buildConfiguration(), names.first());
    m_window->setBuildConfiguration(names.last());
    QCOMPARE(m_window->buildConfiguration(), names.last());
    // The chooser is as wide as its configurations need, not as the editor's entry; the
    // opened list shows that entry whole.
    const QFontMetrics metrics(chooser->font());
    int longest = 0;
    for (const QString &name : qAsConst(names))
        longest = qMax(longest, metrics.horizontalAdvance(name));
    const int entry = metrics.horizontalAdvance(chooser->itemText(chooser->count() - 1));
    QVERIFY2(chooser->sizeHint().width() < entry,
             qPrintable(
                     QStringLiteral("%1 against %2").arg(chooser->sizeHint().width()).arg(entry)));
    QVERIFY(chooser->sizeHint().width() > longest);
    QVERIFY(chooser->view()->minimumWidth() > entry);
}

// With an empty history Open Last Project is disabled and names "Project"; a loaded solution
// enables it.
void tst_SolutionsAndFiles::openLastProjectFollowsTheHistory()
{
    QVERIFY(projectHistory);
    projectHistory->clear();
    m_window->projectHistoryChanged();
    AmbrelAction *openLast = actionTable().action(237);
    QVERIFY(openLast);
    QVERIFY(!openLast->isEnabled());
    QCOMPARE(openLast->menuText(), QStringLiteral("Open Las&t Project"));
    const QString work = freshSolution();
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(m_window->openSolution(work + "/blinky.qvProject"));
    QVERIFY(openLast->isEnabled());
}

// Save All and Exit keeps the window when the solution file cannot be written: its changes
// would otherwise go with it.
void tst_SolutionsAndFiles::saveAllAndExitStaysWhenTheSolutionCannotBeSaved()
{
    const QString work = freshSolution();
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    const QString solution = work + "/blinky.qvProject";
    QVERIFY(m_window->openSolution(solution));
    ProjectSystem *system = ProjectSystem::instance();
    QVERIFY(system && system->solution());
    system->solution()->setModified(true);
    // A folder where the file was: nothing can be written in its place.
    QVERIFY(QFile::remove(solution));
    QVERIFY(QDir().mkdir(solution));
    BoxAnswerer boxes;
    m_window->fileSaveAllAndExit();
    QVERIFY(m_window->isVisible());
    QVERIFY(ProjectSystem::isModified(system->solution(), true));
    // The failure is said once; the window does not start to close, so no question about
    // the unsaved solution follows it.
    QCOMPARE(boxes.headings, QStringList{QStringLiteral("Cannot save solution")});
}

// The session names the active project; after a restart that project is active again and its
// row is the open one, whatever the solution's first project is.
void tst_SolutionsAndFiles::theSessionNamesTheActiveProjectAfterARestart()
{
    const QString work = m_folder.path() + QStringLiteral("/restart");
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    const QString solution = work + "/blinky.qvProject";
    const auto projectRow = [](const char *name) {
        ProjectSystem *system = ProjectSystem::instance();
        return ProjectWindow::itemOf(system->findProject(system->solution(), QLatin1String(name)));
    };
    QVERIFY(m_window->openSolution(solution));
    ProjectWindow *explorer = ProjectWindow::instance();
    QVERIFY(explorer);
    // Without a session the first project is the active one, and its row alone is open.
    QCOMPARE(ProjectSystem::instance()->elementName(explorer->getActiveProject()),
             QStringLiteral("Blinky"));
    QVERIFY(projectRow("Blinky")->isOpen());
    QVERIFY(!projectRow("Drivers")->isOpen());
    m_window->setActiveProject(QStringLiteral("Drivers"));
    QVERIFY(m_window->saveSession());
    QVERIFY2(readBytes(work + "/blinky.qvSession").contains("Drivers"),
             readBytes(work + "/blinky.qvSession").constData());

    m_window.reset();
    EnvironmentStartup::stop();
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
    QVERIFY(m_window->openSolution(solution));
    explorer = ProjectWindow::instance();
    QCOMPARE(ProjectSystem::instance()->elementName(explorer->getActiveProject()),
             QStringLiteral("Drivers"));
    QVERIFY(projectRow("Drivers")->isOpen());
    QVERIFY(!projectRow("Blinky")->isOpen());
    QCOMPARE(m_window->activeProjectName(), QStringLiteral("Drivers"));
}

QTEST_MAIN(tst_SolutionsAndFiles)
#include "tst_solutionsandfiles.moc"

// Reload Solution keeps the editors open (an unsaved edit too, without a question), and the
// session written afterwards still names every file the user had open.
void tst_SolutionsAndFiles::reloadKeepsTheEditorsAndTheSession()
{
    const QString work = freshSolution();
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::calcSolution, work));
    QVERIFY(m_window->openSolution(work + "/calc.qvProject"));
    const QString main = work + "/calc/main.c";
    const QString twice = work + "/calc/twice.c";
    QVERIFY(m_window->openTextFile(Path(main)));
    CodeEdit *edited = m_window->openTextFile(Path(twice));
    QVERIFY(edited);
    QVERIFY(edited->paste(QStringLiteral("// edit\n")));
    const auto openFiles = [&] {
        QStringList files;
        for (Edit *editor : m_window->editorList())
            files << editor->fileName().toString();
        files.sort();
        return files;
    };
    const QStringList before = openFiles();
    QCOMPARE(before, QStringList({main, twice}));

    BoxAnswerer answers;
    m_window->reloadProject();
    QCOMPARE(m_window->solutionPath(), work + "/calc.qvProject");
    QTRY_COMPARE(openFiles(), before);
    QVERIFY(answers.headings.isEmpty());
    auto *still = dynamic_cast<CodeEdit *>(m_window->findEditor(Path(twice)));
    QVERIFY(still);
    QVERIFY(still->isModified());

    // A second reload, then the session as the next close writes it.
    m_window->reloadProject();
    QTRY_COMPARE(openFiles(), before);
    QVERIFY(m_window->saveSession());
    const QByteArray session = readBytes(work + "/calc.qvSession");
    QVERIFY2(session.contains("main.c") && session.contains("twice.c"), session.constData());
    still->resetModified();
}
