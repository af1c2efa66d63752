/*
 * Checks how a marked section of a CMakeLists.txt is parsed, written back and changed through the
 * project window. The first tests feed byte strings straight to the section's parser and writer.
 * Most later ones go through useCMakeLists, which writes a file, names it and its markers in the
 * solution's properties and shows the solution; then a row is selected, a command is run and the
 * bytes in the file are compared. A fresh solution, window and set of registered services is built
 * before each test and taken down in a fixed order after it. Answers to dialogs and message boxes
 * are prepared before the command that opens them.
 */
#include "../support/boxanswerer.h"
#include "explorerfixture.h"
#include "modaldialogs.h"
#include "testregistry.h"

#include "explorer/cmakelists.h"
#include "explorer/cmakelistsdialog.h"
#include "explorer/filedialogs.h"
#include "explorer/newfiledialog.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "projects/newfiletemplate.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace ExplorerFixture;

namespace {

// Neither marker holds a line end, so the tests add one where they need it. This also lets a file
// end directly behind the end marker.
const char listsStart[] = "# explorer section start";
const char listsEnd[] = "# explorer section end";

// A file that cannot be opened reads as empty, the same as a file without content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The main window's reloads, counted.
class CMakeReloadingMainWindow : public FakeMainWindow
{
public:
    void reloadProject() override { ++projectReloads; }
    // Keeps paths in call order and with repeats, so two reloads of the same file count as two
    // entries.
    void reloadEditor(const Path &file) override { reloadedEditors << file.filePath(); }
    int projectReloads = 0;
    QStringList reloadedEditors;
};

// The file chosen in "Add File", with the folder and filter it was asked for.
class CMakeChosenFile : public ExplorerServices::FileDialogs
{
public:
    QString openFileName(QWidget *,
                         const QString &caption,
                         const QString &directory,
                         const QString &filter) override
    {
        // Joins the three arguments with '|' so that one string comparison checks them all, for
        // example "Add File|<folder>|*.c".
        asked << caption + QLatin1Char('|') + directory + QLatin1Char('|') + filter;
        return answer;
    }
    // Left empty, it stands for a choice the user cancelled.
    QString answer;
    QStringList asked;
};

// The CMake lists section the explorer owns: reading it between the markers, writing it back
// byte for byte around the generated blocks, the commands that change it, the new file dialog
// that adds to it, and a real cmake configuring the result.
class tst_CMakeLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readerSplitsAtTheMarkers_data();
    void readerSplitsAtTheMarkers();
    void writerKeepsHeadAndTailAndMovesOtherLinesBehind();
    void writerOmitsEmptyBlocksButAlwaysWritesSources();
    void eightBitTextSurvivesTheRoundTrip();
    void solutionOpenReadsTheSectionAndTheListsRow();
    void addingAnExistingFileTwiceAppendsItTwice();
    void removingAFileComparesTheLineAsWritten();
    void optionsDialogDropsBlankLines();
    void sectionWithoutBothMarkersIsNeverWritten();
    void realCMakeConfiguresTheWrittenFile();
    void newFileDialogStartsInTheProjectDirectory();
    void newFileNameGetsTheTemplateExtension_data();
    void newFileNameGetsTheTemplateExtension();
    void newFileGoesIntoTheCMakeLists();
    void cancelledNewFileChangesNothing();

private:
    // The solution names app/CMakeLists.txt with the markers, the App project as its row.
    void useCMakeLists(const QByteArray &content);
    // The commands work on the current row. The row is looked up from the element, so the solution
    // must have been shown before, which useCMakeLists does.
    void select(ProjectElement *element)
    {
        m_window->listView->setCurrentItem(ProjectWindow::itemOf(element));
    }
    QString listsPath() const { return m_solution->dir.filePath("app/CMakeLists.txt"); }

    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<Solution> m_solution;
    std::unique_ptr<CMakeReloadingMainWindow> m_mainWindow;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    // A plain member that lives through all the tests, unlike the pointers around it, which is why
    // init has to clear what the last test left in it.
    CMakeChosenFile m_fileDialog;
    std::unique_ptr<Service<ExplorerServices::FileDialogs>::Registration> m_dialogRegistration;
    std::unique_ptr<ProjectWindow> m_window;
};

void tst_CMakeLists::init()
{
    // Made before the options are replaced with defaults, and released last in cleanup, so that it
    // spans all use of the options.
    m_options = std::make_unique<OptionsGuard>();
    ExplorerOptions::current() = ExplorerOptions();
    m_mainWindow = std::make_unique<CMakeReloadingMainWindow>();
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(m_mainWindow.get());
    // The same fake window answers under both interfaces, so a reload or an opened file is
    // recorded in one place whichever interface the code asked for.
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(m_mainWindow.get());
    m_dialogRegistration
            = std::make_unique<Service<ExplorerServices::FileDialogs>::Registration>(&m_fileDialog);
    m_fileDialog.answer.clear();
    m_fileDialog.asked.clear();
    m_solution = std::make_unique<Solution>();
    // Comes last, when the services and the solution are already in place.
    m_window = std::make_unique<ProjectWindow>();
}

void tst_CMakeLists::cleanup()
{
    // The window goes first, while the solution and the services still exist. The registrations
    // were given raw pointers to the main window, so they have to end before it does.
    m_window.reset();
    m_solution.reset();
    m_dialogRegistration.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_mainWindow.reset();
    m_options.reset();
}

void tst_CMakeLists::useCMakeLists(const QByteArray &content)
{
    // A failed check returns from this helper but not from the test that called it, so the test
    // goes on and reports follow-up failures.
    QVERIFY(writeFile(listsPath(), content));
    ProjectElement *solution = m_solution->solution;
    solution->setProperty("cmakelists_file_name", listsPath());
    solution->setProperty("cmakelists_start_section", listsStart);
    solution->setProperty("cmakelists_end_section", listsEnd);
    // Names the App project inside the Demo solution. That project's row then carries the path of
    // the lists file.
    solution->setProperty("cmakelists_project", "Demo;App");
    // Must follow the properties, since showing the solution is what reads the section into the
    // window's lists.
    m_window->showSolution();
}

void tst_CMakeLists::readerSplitsAtTheMarkers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<bool>("writable");

    // Holds one source with leading blanks, which the parser must keep, and one line outside the
    // block, which must end up among the other lines.
    const QByteArray section = "target_sources(app PRIVATE\n  main.c\n)\nmessage(hi)\n";
    // The head runs up to and including the start marker but without its line end, and the tail
    // begins with the end marker itself.
    QTest::newRow("both markers") << QByteArray("project(x)\n#S\n" + section + "#E\nrest\n")
                                  << QByteArray("project(x)\n#S") << QByteArray("#E\nrest\n")
                                  << QStringList{"  main.c"} << QStringList{"message(hi)"} << true;
    // With no end marker the rest of the text still counts as the section, so the lists are
    // filled, but the result is not writable.
    QTest::newRow("start only") << QByteArray("head\n#S\n" + section) << QByteArray("head\n#S")
                                << QByteArray() << QStringList{"  main.c"}
                                << QStringList{"message(hi)"} << false;
    // With no start marker the section begins at the top of the text, so project(x) becomes one of
    // the other lines and the head is empty.
    QTest::newRow("end only") << QByteArray("project(x)\n" + section + "#E\n") << QByteArray()
                              << QByteArray("#E\n") << QStringList{"  main.c"}
                              << QStringList{"project(x)", "message(hi)"} << false;
    QTest::newRow("none") << QByteArray("project(x)\n" + section) << QByteArray() << QByteArray()
                          << QStringList{"  main.c"} << QStringList{"project(x)", "message(hi)"}
                          << false;
    // The end marker's text before the start marker (here in an older comment) is not the
    // section's end: the end is looked for after the start.
    QTest::newRow("end text before the start")
            << QByteArray("#E of the old list\n#S\n" + section + "#E\nrest\n")
            << QByteArray("#E of the old list\n#S") << QByteArray("#E\nrest\n")
            << QStringList{"  main.c"} << QStringList{"message(hi)"} << true;
    // Markers out of order: no section lies between them, and nothing may be written.
    QTest::newRow("end only before the start")
            << QByteArray("project(x)\n#E\n" + section + "#S\nrest\n")
            << QByteArray("project(x)\n#E\n" + section + "#S") << QByteArray() << QStringList()
            << QStringList{"rest"} << false;
    // The carriage return belongs to the line end, so the source is "a.c" and the head is "#S". An
    // end marker without a line end behind it counts as well.
    QTest::newRow("CRLF lines") << QByteArray("#S\r\ntarget_sources(app PRIVATE\r\na.c\r\n)\r\n#E")
                                << QByteArray("#S") << QByteArray("#E") << QStringList{"a.c"}
                                << QStringList() << true;
}

void tst_CMakeLists::readerSplitsAtTheMarkers()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);
    QFETCH(QStringList, sources);
    QFETCH(QStringList, other);
    QFETCH(bool, writable);
    const CMakeListsSection section = CMakeListsSection::parse(text, "#S", "#E");
    QCOMPARE(section.head, head);
    QCOMPARE(section.tail, tail);
    QCOMPARE(section.sources, sources);
    QCOMPARE(section.otherLines, other);
    QCOMPARE(section.isWritable(), writable);
}

void tst_CMakeLists::writerKeepsHeadAndTailAndMovesOtherLinesBehind()
{
    // The comment stands before the block and the word "anything" follows PRIVATE on the opening
    // line. Writing generates the opening line anew, so that word is lost, while the comment is
    // kept and moved behind the block.
    const QByteArray text = "head line\n#S\n# a comment\ntarget_sources(app PRIVATE anything\n"
                            "main.c\n)\n#E\ntail line\n";
    const CMakeListsSection section = CMakeListsSection::parse(text, "#S", "#E");
    QCOMPARE(section.text(),
             QByteArray("head line\n#S\ntarget_sources(app PRIVATE\nmain.c\n)\n# a comment\n"
                        "#E\ntail line\n"));
    // What was written reads back to the same lists and writes the same bytes again.
    const CMakeListsSection again = CMakeListsSection::parse(section.text(), "#S", "#E");
    QCOMPARE(again.text(), section.text());
}

void tst_CMakeLists::writerOmitsEmptyBlocksButAlwaysWritesSources()
{
    CMakeListsSection section;
    section.head = "#S";
    section.tail = "#E\n";
    // The sources block is written even when it is empty. The blank line before the end marker is
    // where the other lines go: with none it stays empty, while in the test above "# a comment"
    // fills it.
    QCOMPARE(section.text(), QByteArray("#S\ntarget_sources(app PRIVATE\n)\n\n#E\n"));
    section.sources = QStringList{"a.c"};
    section.includeDirectories = QStringList{"inc"};
    section.options = QStringList{"-Wall", "-O2"};
    QCOMPARE(section.text(),
             QByteArray("#S\ntarget_sources(app PRIVATE\na.c\n)\n"
                        "target_include_directories(app PRIVATE\ninc\n)\n"
                        "target_compile_options(app PRIVATE\n-Wall\n-O2\n)\n\n#E\n"));
    // Set last but written second. The order of the blocks is fixed as sources, definitions,
    // include directories, options, whatever the order of assignment.
    section.definitions = QStringList{"X=1"};
    QVERIFY(section.text().contains("target_sources(app PRIVATE\na.c\n)\n"
                                    "target_compile_definitions(app PRIVATE\nX=1\n)\n"
                                    "target_include_directories"));
}

void tst_CMakeLists::eightBitTextSurvivesTheRoundTrip()
{
    // UTF-8 and bytes that are no valid UTF-8 at all, before, inside and after the section.
    const QByteArray text = "# caf\xc3\xa9 \xff\n#S\ntarget_sources(app PRIVATE\n"
                            "\xc3\xbc"
                            "ber.c\n)\n#E\n\xfe end\n";
    const CMakeListsSection section = CMakeListsSection::parse(text, "#S", "#E");
    // Every byte comes back unchanged, including ff and fe, which no UTF-8 text can contain. The
    // one addition is the blank line written when the section has no other lines.
    QCOMPARE(section.text(),
             QByteArray("# caf\xc3\xa9 \xff\n#S\ntarget_sources(app PRIVATE\n\xc3\xbc"
                        "ber.c\n)\n\n#E\n\xfe end\n"));
    // For display the two bytes c3 bc have to become a single letter, whereas writing has to give
    // back the two bytes.
    QCOMPARE(cmakeDisplayLines(section.sources),
             QStringList{QString::fromUtf8("\xc3\xbc"
                                           "ber.c")});
}

void tst_CMakeLists::solutionOpenReadsTheSectionAndTheListsRow()
{
    useCMakeLists(QByteArray("project(x)\n") + listsStart
                  + "\ntarget_sources(app PRIVATE\nmain.c\n)\n"
                    "target_compile_definitions(app PRIVATE\nA=1\n)\n"
                  + listsEnd + "\n");
    QCOMPARE(m_window->cmakeSources, QStringList{"main.c"});
    QCOMPARE(m_window->cmakeDefinitions, QStringList{"A=1"});
    QVERIFY(m_window->cmakeSectionFound);
    // The row shows the lists file as its path because the solution's properties name App as the
    // project the file belongs to.
    QCOMPARE(ProjectWindow::itemOf(m_solution->app)->filePath(), Path(listsPath()));
}

void tst_CMakeLists::addingAnExistingFileTwiceAppendsItTwice()
{
    useCMakeLists(QByteArray(listsStart) + "\n" + listsEnd + "\n");
    select(m_solution->app);
    m_fileDialog.answer = m_solution->dir.filePath("app/src/extra.c");
    // Called twice with the same answer: the list is not searched for an existing entry, so the
    // second call adds a second line.
    m_window->addExistingFileToCMakeLists();
    m_window->addExistingFileToCMakeLists();
    QCOMPARE(m_fileDialog.asked.value(0),
             QStringLiteral("Add File|") + m_solution->dir.filePath("app") + "|*.c");
    QCOMPARE(readAll(listsPath()),
             QByteArray(listsStart)
                     + "\ntarget_sources(app PRIVATE\nsrc/extra.c\nsrc/extra.c\n)\n\n" + listsEnd
                     + "\n");
    QCOMPARE(m_mainWindow->reloadedEditors, (QStringList{listsPath(), listsPath()}));
    // The editor is reloaded during the command, but the project reload is put off until events
    // are processed. It is therefore still zero here and reaches two in the retried check that
    // follows.
    QCOMPARE(m_mainWindow->projectReloads, 0);
    QTRY_COMPARE(m_mainWindow->projectReloads, 2);

    // A cancelled choice writes nothing.
    m_fileDialog.answer.clear();
    const QByteArray before = readAll(listsPath());
    m_window->addExistingFileToCMakeLists();
    QCOMPARE(readAll(listsPath()), before);
}

void tst_CMakeLists::removingAFileComparesTheLineAsWritten()
{
    // Names the three files in three ways: with leading blanks, plain, and as an absolute path.
    useCMakeLists(QByteArray(listsStart) + "\ntarget_sources(app PRIVATE\n  util.c\nmain.c\n"
                  + m_solution->dir.filePath("app/util.h").toUtf8() + "\n)\n" + listsEnd + "\n");
    select(m_solution->utilFile);
    const QByteArray before = readAll(listsPath());
    // The selected file would be written as "util.c", which does not equal the stored "  util.c",
    // so nothing is removed and the file keeps its bytes.
    m_window->removeFileFromCMakeLists();
    QCOMPARE(readAll(listsPath()), before);

    select(m_solution->mainFile);
    m_window->removeFileFromCMakeLists();
    QCOMPARE(m_window->cmakeSources,
             (QStringList{"  util.c", m_solution->dir.filePath("app/util.h")}));
    // An absolute line names the file too.
    select(m_solution->headerFile);
    m_window->removeFileFromCMakeLists();
    QCOMPARE(readAll(listsPath()),
             QByteArray(listsStart) + "\ntarget_sources(app PRIVATE\n  util.c\n)\n\n" + listsEnd
                     + "\n");
}

void tst_CMakeLists::optionsDialogDropsBlankLines()
{
    useCMakeLists(QByteArray(listsStart) + "\ntarget_compile_options(app PRIVATE\n-g\n)\n"
                  + listsEnd);
    select(m_solution->app);
    QString shownOptions;
    // The handler is set up before the command, because the command does not return until the
    // dialog has been closed. It fills a local by reference, which is read once the command is
    // done.
    whenDialogShown<CMakeListsDialog>([&shownOptions](CMakeListsDialog *dialog) {
        shownOptions = dialog->optionsEdit->toPlainText();
        dialog->definitionsEdit->setPlainText("\nA=1\n\n\nB\n");
        dialog->optionsEdit->setPlainText("-Wall\n\n-O2");
        // Button 0 accepts the dialog; button 1, clicked further down, cancels it.
        dialog->button(0)->click();
    });
    m_window->editCMakeListsOptions();
    QCOMPARE(shownOptions, QStringLiteral("-g"));
    QCOMPARE(m_window->cmakeDefinitions, (QStringList{"A=1", "B"}));
    // Blank lines typed between the entries are gone. The file had no line end behind the end
    // marker and does not gain one, since the tail is written as it was read.
    QCOMPARE(readAll(listsPath()),
             QByteArray(listsStart)
                     + "\ntarget_sources(app PRIVATE\n)\n"
                       "target_compile_definitions(app PRIVATE\nA=1\nB\n)\n"
                       "target_compile_options(app PRIVATE\n-Wall\n-O2\n)\n\n"
                     + listsEnd);

    // Cancel keeps the lists and the file.
    const QByteArray before = readAll(listsPath());
    whenDialogShown<CMakeListsDialog>([](CMakeListsDialog *dialog) {
        dialog->optionsEdit->setPlainText("-O0");
        dialog->button(1)->click();
    });
    m_window->editCMakeListsOptions();
    QCOMPARE(readAll(listsPath()), before);
}

void tst_CMakeLists::sectionWithoutBothMarkersIsNeverWritten()
{
    // Has the start marker but no end marker, so the section can be parsed but must not be
    // written.
    const QByteArray content = QByteArray("project(x)\nadd_executable(app main.c)\n") + listsStart
                               + "\ntarget_sources(app PRIVATE main.c)\nmessage(done)\n";
    useCMakeLists(content);
    QVERIFY(!m_window->cmakeSectionFound);
    select(m_solution->app);
    m_fileDialog.answer = m_solution->dir.filePath("app/util.c");
    // Has to exist before the command runs, as the command reports the refusal in a message box
    // that needs an answer.
    BoxAnswerer answerer({"OK"});
    m_window->addExistingFileToCMakeLists();
    QCOMPARE(answerer.headings, QStringList{"CMake Lists Not Changed"});
    QCOMPARE(readAll(listsPath()), content);
    QCOMPARE(m_mainWindow->reloadedEditors, QStringList());
    // A project reload would come late, so the event loop runs for a moment before the count is
    // checked; checking at once would miss it.
    QTest::qWait(20);
    QCOMPARE(m_mainWindow->projectReloads, 0);
}

void tst_CMakeLists::realCMakeConfiguresTheWrittenFile()
{
    // Looks along the PATH. A machine without cmake skips the test instead of failing it.
    const QString cmake = QStandardPaths::findExecutable("cmake");
    if (cmake.isEmpty())
        QSKIP("cmake is not installed");
    // The message behind the end marker is printed while configuring, so finding it in the output
    // shows that the tail was kept and is still valid CMake.
    useCMakeLists(QByteArray("cmake_minimum_required(VERSION 3.13)\nproject(demo C)\n"
                             "add_executable(app main.c)\n")
                  + listsStart + "\n" + listsEnd + "\nmessage(STATUS \"tail kept\")\n");
    QVERIFY(writeFile(m_solution->dir.filePath("app/inc/extra.h"), "#define EXTRA 1\n"));
    select(m_solution->app);
    // Fills the window's lists directly, one entry for each kind of block, and then writes them
    // without going through a dialog. The source util.c has to exist in the app folder, because
    // cmake stops when it cannot find a listed source.
    m_window->cmakeSources = QStringList{"util.c"};
    m_window->cmakeDefinitions = QStringList{"FEATURE=1"};
    m_window->cmakeIncludeDirectories = QStringList{"inc"};
    m_window->cmakeOptions = QStringList{"-Wall"};
    QVERIFY(m_window->writeCMakeLists(Path(listsPath())));

    QProcess process;
    // Puts error output into the same stream, so a failed run shows cmake's own message in the
    // test result.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString build = m_solution->dir.filePath("build");
    process.start(cmake,
                  {"-S",
                   m_solution->dir.filePath("app"),
                   "-B",
                   build,
                   "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitCode() == 0, output.constData());
    QVERIFY(output.contains("tail kept"));
    // This file lists the compiler call for each source, so the definition, the include folder and
    // the option are checked where they take effect, without building anything.
    const QByteArray commands = readAll(build + "/compile_commands.json");
    QVERIFY(commands.contains("util.c"));
    QVERIFY(commands.contains("-DFEATURE=1"));
    QVERIFY(commands.contains("app/inc"));
    QVERIFY(commands.contains("-Wall"));
}

void tst_CMakeLists::newFileDialogStartsInTheProjectDirectory()
{
    m_window->showSolution();
    // Starts from a file's row: the heading names that file, while the location is the folder of
    // its project.
    NewFileDialog dialog(nullptr, ProjectWindow::itemOf(m_solution->utilFile));
    // The three templates cover the listing rules. An empty extension leaves the label as it is,
    // an empty first argument keeps the template out of the list, and "c" turns "C File" into "C
    // File (.c)".
    MyNewFileTemplate other("Text", "Text File", "Creates a text file.", QString(), QPixmap());
    MyNewFileTemplate hidden(QString(), "Hidden", "Never listed.", "h", QPixmap());
    MyNewFileTemplate cFile("C", "C File", "Creates a C source file.", "c", QPixmap());
    dialog.addTemplate(&other);
    dialog.addTemplate(&hidden);
    dialog.addTemplate(&cFile);
    dialog.fillTemplates();
    QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("New File in util.c"));
    QCOMPARE(dialog.locationField->text(), m_solution->dir.filePath("app"));
    QStringList rows;
    for (Q3ListViewItem *row = dialog.templateList->firstChild(); row; row = row->nextSibling())
        rows << row->text(0);
    QCOMPARE(rows, (QStringList{"Text File", "C File (.c)"}));
    // The C template is chosen at the start although it is the second row, and the description
    // follows that choice.
    QCOMPARE(dialog.templateList->currentItem()->text(0), QStringLiteral("C File (.c)"));
    QCOMPARE(dialog.descriptionLabel->text(), QStringLiteral("Creates a C source file."));

    // OK follows the name: empty or blank keeps it off, a character outside the set cannot be
    // typed.
    QVERIFY(!dialog.button(0)->isEnabled());
    dialog.nameEdit->setText("   ");
    QVERIFY(!dialog.button(0)->isEnabled());
    dialog.nameEdit->clear();
    // Typed key by key, so that each character is accepted or refused by itself: '/' and '*' are
    // dropped and "abc.c" remains.
    QTest::keyClicks(dialog.nameEdit, "a/b*c.c");
    QCOMPARE(dialog.nameEdit->text(), QStringLiteral("abc.c"));
    QVERIFY(dialog.button(0)->isEnabled());

    // Without a row the dialog starts at the default folder of solutions.
    NewFileDialog plain(nullptr, nullptr);
    QCOMPARE(plain.headerLabel()->text(), QStringLiteral("New File"));
}

void tst_CMakeLists::newFileNameGetsTheTemplateExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("made");
    // The template's extension is added when the typed name has none. A name with its own
    // extension keeps it, so "driver.h" does not become "driver.h.c" under the C template.
    QTest::newRow("no extension") << "driver"
                                  << "driver.c";
    QTest::newRow("own extension") << "driver.h"
                                   << "driver.h";
    QTest::newRow("blanks and dashes") << "my driver-2"
                                       << "my driver-2.c";
}

void tst_CMakeLists::newFileNameGetsTheTemplateExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, made);
    m_window->showSolution();
    NewFileDialog dialog(nullptr, ProjectWindow::itemOf(m_solution->app));
    MyNewFileTemplate cFile("C", "C File", "Creates a C source file.", "c", QPixmap());
    dialog.addTemplate(&cFile);
    dialog.fillTemplates();
    dialog.nameEdit->setText(typed);
    // Accepting directly avoids running the dialog modally, so the result, the template's last
    // file and the created file can be checked in the next lines.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QString path = m_solution->dir.filePath("app/") + made;
    QCOMPARE(cFile.lastFile(), path);
    QVERIFY(QFileInfo::exists(path));
    // Comparing the whole list also shows that the new file was opened exactly once.
    QCOMPARE(m_mainWindow->opened, QStringList{path});
}

void tst_CMakeLists::newFileGoesIntoTheCMakeLists()
{
    useCMakeLists(QByteArray(listsStart) + "\ntarget_sources(app PRIVATE\nmain.c\n)\n" + listsEnd
                  + "\n");
    select(m_solution->app);
    QString heading;
    QString current;
    // Copies the texts out while the dialog is open, because the command creates the dialog and it
    // cannot be reached from here afterwards.
    whenDialogShown<NewFileDialog>([&heading, &current](NewFileDialog *dialog) {
        heading = dialog->headerLabel()->text();
        current = dialog->templateList->currentItem()->text(0) + QLatin1Char('|')
                  + dialog->descriptionLabel->text();
        dialog->nameEdit->setText("driver");
        dialog->button(0)->click();
    });
    m_window->addNewFileToCMakeLists();
    QCOMPARE(heading, QStringLiteral("New File in App"));
    QCOMPARE(current, QStringLiteral("C File (.c)|Creates a C source file."));
    QVERIFY(QFileInfo::exists(m_solution->dir.filePath("app/driver.c")));
    // The created file is added behind main.c under its name relative to the lists file, with the
    // extension that the template supplied.
    QCOMPARE(readAll(listsPath()),
             QByteArray(listsStart) + "\ntarget_sources(app PRIVATE\nmain.c\ndriver.c\n)\n\n"
                     + listsEnd + "\n");
}

void tst_CMakeLists::cancelledNewFileChangesNothing()
{
    const QByteArray content = QByteArray(listsStart) + "\n" + listsEnd + "\n";
    useCMakeLists(content);
    select(m_solution->app);
    whenDialogShown<NewFileDialog>([](NewFileDialog *dialog) {
        dialog->nameEdit->setText("never");
        dialog->button(1)->click();
    });
    // Cancelling after a name was typed must leave neither a file on disk nor a line in the
    // section.
    m_window->addNewFileToCMakeLists();
    QVERIFY(!QFileInfo::exists(m_solution->dir.filePath("app/never.c")));
    QCOMPARE(readAll(listsPath()), content);
}

QTEST_MAIN(tst_CMakeLists)
#include "tst_cmakelists.moc"
