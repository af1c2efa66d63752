/*
 * Tests how files and folders enter a project through the explorer window, by command, dialog,
 * drop, package import or local copy. Qt Test calls init and cleanup around each test function and
 * each data row, so every case gets a fresh temporary solution, fake main window, settings and
 * ProjectWindow. Tests act on rows of the tree, often by making one current first, and then check
 * the project elements, the rows, the undo list and the files on disk. Questions and dialogs are
 * modal, so the object that answers them must be in place before the command runs.
 */
#include "../support/boxanswerer.h"
#include "explorerfixture.h"
#include "modaldialogs.h"
#include "testregistry.h"

#include "compat/qmimesource.h"
#include "explorer/dynamicfoldereditor.h"
#include "explorer/newfolderdialog.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "projects/macroexpander.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "propertyeditors/propertylistdialog.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrellineedit.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace ExplorerFixture;

namespace {

// A missing file reads as empty, so the copying tests compare with content that is not empty.
QByteArray readAllOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The main window's solution openings, recorded.
class AddingMainWindow : public FakeMainWindow
{
public:
    // The path is only noted and nothing is loaded, so a test can name a file that is no real
    // solution.
    void openSolution(const QString &filePath) override { solutions << filePath; }
    QStringList solutions;
};

// Files and folders entering a project through the explorer: stored names, the duplicate and
// special-file questions, folders plain and dynamic with their dialogs, drops, package imports
// and local copies. Every addition can be undone.
class tst_ExplorerAdding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedFileNames_data();
    void storedFileNames();
    void duplicateFileAsksAndQuietAddsNothing();
    void specialFileQuestion_data();
    void specialFileQuestion();
    void foldersAreAddedOnceAndUndone();
    void dynamicFolderSourceIsStoredPortably_data();
    void dynamicFolderSourceIsStoredPortably();
    void newFolderDialogMakesADynamicFolder();
    void dynamicFolderEditorStoresAndReportsRejection();
    void aFolderSettingEditedInAListTakesEffectInTheTree();
    void aFolderSettingCancelledInTheDialogIsTakenBack_data();
    void aFolderSettingCancelledInTheDialogIsTakenBack();
    void anExcludedSubfolderStaysOutThroughANewFill();
    void aFillStoppedAtItsLimitSaysSoInTheStatusBar();
    void droppedFilesAreAddedSortedAndDirectoriesBecomeDynamic();
    void droppedFileOnAFileRowGoesToItsFolder();
    void rowMovedInsideTheTreeLeavesTwoUndoRecords();
    void rowDroppedOnItsOwnDescendantStays();
    void droppedSolutionFileIsOpened();
    void packageImportCopiesConfinedDirectories();
    void copyLocallyCopiesOutsideFilesAndKeepsLocalOnes();
    void excludeFromBuildSetsTheProperty();

private:
    // Gives the tree row of an element, or null while the element has none. Elements added
    // directly to the project need showSolution() before they have a row.
    ProjectItem *row(ProjectElement *element) { return ProjectWindow::itemOf(element); }
    // Makes the element's row the current one. Commands such as newFolderClicked() or
    // copyFileLocally() take no target and work on that row.
    void select(ProjectElement *element) { m_window->listView->setCurrentItem(row(element)); }
    // The texts of the rows below the element's row, sorted.
    QStringList rowsBelow(ProjectElement *element);
    // Full path of a name below the solution's temporary directory, so it can be used only while
    // m_solution exists. The application project lies in app and the library in lib.
    QString path(const QString &relative) const { return m_solution->dir.filePath(relative); }
    QStringList childNames(ProjectElement *element) const;
    void drop(ProjectItem *target, const QList<QUrl> &urls);

    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<Solution> m_solution;
    std::unique_ptr<AddingMainWindow> m_mainWindow;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    // Owned here, while the global environmentSettings merely points to it for the length of one
    // test.
    std::unique_ptr<EnvironmentSettings> m_settings;
    // The global pointer as it was before init(). It is not owned and is put back by cleanup().
    EnvironmentSettings *m_previousSettings = nullptr;
    std::unique_ptr<ProjectWindow> m_window;
};

// The order matters: the main window is registered, the solution's directory exists and the
// settings and macros are in force before the ProjectWindow is made. The options and the settings
// must not carry over anything from the user or from a previous test.
void tst_ExplorerAdding::init()
{
    m_options = std::make_unique<OptionsGuard>();
    ExplorerOptions::current() = ExplorerOptions();
    m_mainWindow = std::make_unique<AddingMainWindow>();
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(m_mainWindow.get());
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(m_mainWindow.get());
    m_solution = std::make_unique<Solution>();
    // The settings files are placed below the temporary directory, which keeps the user's own
    // settings out of the test.
    m_settings = std::make_unique<EnvironmentSettings>(Path(path("settings/a.xml")),
                                                       Path(path("settings/b.xml")));
    // The table has to be made before option() can look anything up in it.
    m_settings->makeOptionTable();
    // Names the macros that may stand for the start of a stored path. Of the two, only PackagesDir
    // is given a directory here.
    m_settings->option(EnvironmentOption::StoredPathMacroNames)
            ->setStringList({"PackagesDir", "AmbrelDir"});
    m_previousSettings = environmentSettings;
    environmentSettings = m_settings.get();
    // The macro is set as a global and as a system macro, and cleanup() has to clear both, since
    // the expander is shared and outlives the test.
    MacroExpander::instance()->setGlobalMacro("PackagesDir", path("packages"));
    MacroExpander::instance()->setSystemMacro("PackagesDir", path("packages"));
    m_window = std::make_unique<ProjectWindow>();
    // Builds the rows. Without them row() would find nothing for the elements of the solution.
    m_window->showSolution();
}

// Takes things down roughly in reverse: the window goes first, while the settings, solution and
// registrations it was made with still exist.
void tst_ExplorerAdding::cleanup()
{
    m_window.reset();
    MacroExpander::instance()->setGlobalMacro("PackagesDir", QString());
    MacroExpander::instance()->setSystemMacro("PackagesDir", QString());
    // The global pointer is put back before the settings are deleted, so it never points to a
    // destroyed object.
    environmentSettings = m_previousSettings;
    m_settings.reset();
    m_solution.reset();
    // Both registrations were made with a pointer to the fake window, so they are withdrawn before
    // it is deleted.
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_mainWindow.reset();
    m_options.reset();
}

// Names of the direct children in project order, duplicates included. Configurations are children
// too and are left out, so the lists hold just files and folders.
QStringList tst_ExplorerAdding::childNames(ProjectElement *element) const
{
    QStringList names;
    for (ProjectElement *child : element->children()) {
        if (!child->isConfiguration())
            names << child->displayName();
    }
    return names;
}

// Calls the window's drop handler directly, without a drag or an event. The wrapper refers to
// data, so both live until the call returns.
void tst_ExplorerAdding::drop(ProjectItem *target, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QMimeDataSource source(&data);
    m_window->itemDropped(target, &source);
}

void tst_ExplorerAdding::storedFileNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("stored");
    const QString root = QDir::tempPath();
    // The macro is used for a file at least one directory below the macro's own. A file directly
    // in that directory, in the next row, is stored relative to the project instead.
    QTest::newRow("below a macro's directory") << "packages/cmsis/core/core.h"
                                               << "$(PackagesDir)/cmsis/core/core.h";
    QTest::newRow("directly in the macro's directory") << "packages/top.c"
                                                       << "../packages/top.c";
    QTest::newRow("in the project") << "app/src/new.c"
                                    << "src/new.c";
    QTest::newRow("beside the project") << "lib/extra.c"
                                        << "../lib/extra.c";
    // The two paths have nothing but the root in common, so the name stays absolute rather than
    // climbing all the way up with "..".
    QTest::newRow("sharing only the root") << "/usr/include/stdio.h"
                                           << "/usr/include/stdio.h";
}

void tst_ExplorerAdding::storedFileNames()
{
    QFETCH(QString, file);
    QFETCH(QString, stored);
    const QString absolute = QDir::isAbsolutePath(file) ? file : path(file);
    // The last argument asks for a quiet addition: no question is put, and the result is the new
    // row, or null if nothing was added.
    ProjectItem *added = m_window->addFile(row(m_solution->app), absolute, true);
    QVERIFY(added);
    QCOMPARE(added->element()->fileName(), stored);
    QCOMPARE(m_window->listView->currentItem(), added);
    // One addition leaves exactly one record, holding the new row, so a single undo() takes it
    // back.
    QCOMPARE(m_window->undoList.size(), 1);
    QCOMPARE(m_window->undoList.last().item, added);
    QCOMPARE(m_window->undoList.last().action, int(ProjectUndoRecord::Inserted));
    // The stored name leads back to the file.
    added->element()->resolvePath(ProjectWindow::activeConfiguration());
    QCOMPARE(added->element()->resolvedPath(), Path(absolute));

    m_window->undo();
    QVERIFY(!m_solution->system->containsFile(
            m_solution->app, ProjectWindow::activeConfiguration(), Path(absolute)));
}

void tst_ExplorerAdding::duplicateFileAsksAndQuietAddsNothing()
{
    ProjectItem *sources = row(m_solution->sources);
    const QString main = path("app/main.c");
    QVERIFY(!m_window->addFile(sources, main, true));
    // A file held by a folder counts, whatever the case of its name.
    QVERIFY(!m_window->addFile(row(m_solution->app), path("app/MAIN.C"), true));

    {
        // The answerer presses the named button and keeps what the box said. In its own block, it
        // is gone before the one that answers Yes is made.
        BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::No)});
        QVERIFY(!m_window->addFile(sources, main, false));
        QCOMPARE(answerer.headings, QStringList{"File already in project"});
        QCOMPARE(answerer.captions.value(0).endsWith("Project System"), true);
        // Either wording is accepted, with or without the sentence before the question.
        QVERIFY(answerer.messages.value(0).contains(
                        "is already in the project.<br><br>Do you wish to duplicate")
                || answerer.messages.value(0).contains("Do you wish to duplicate this file"));
    }
    QCOMPARE(childNames(m_solution->sources), (QStringList{"main.c", "util.c"}));
    BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::Yes)});
    QVERIFY(m_window->addFile(sources, main, false));
    // After Yes the project holds two elements for one path. The second is appended and does not
    // replace the first.
    QCOMPARE(childNames(m_solution->sources), (QStringList{"main.c", "util.c", "main.c"}));
}

void tst_ExplorerAdding::specialFileQuestion_data()
{
    // An empty heading means that no question is expected. An empty switchValue means that
    // linker_use_linker_script_file must stay unset: a linker script turns it on, a placement file
    // turns it off, and the other kinds leave it alone.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("library");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("switchValue");
    QTest::newRow("memory map") << "app/board_MemoryMap.xml" << false << "Memory Map File Detected"
                                << "linker_memory_map_file" << QString();
    QTest::newRow("linker script") << "app/flash.ld" << false << "Linker Script File Detected"
                                   << "linker_script_file"
                                   << "Yes";
    QTest::newRow("section placement")
            << "app/flash_placement.xml" << false << "Section Placement File Detected"
            << "linker_section_placement_file"
            << "No";
    QTest::newRow("register definitions")
            << "app/chip.svd" << false << "Register Definitions File Detected"
            << "debug_register_definition_file" << QString();
    // The same kind of name as in the first row, but in a library project, where the file is added
    // without a question.
    QTest::newRow("in a library") << "lib/board_MemoryMap.xml" << true << QString() << QString()
                                  << QString();
    QTest::newRow("ordinary file")
            << "app/notes.txt" << false << QString() << QString() << QString();
}

void tst_ExplorerAdding::specialFileQuestion()
{
    QFETCH(QString, file);
    QFETCH(bool, library);
    QFETCH(QString, heading);
    QFETCH(QString, property);
    QFETCH(QString, switchValue);
    ProjectElement *project = library ? m_solution->lib : m_solution->app;
    BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::Yes)});
    ProjectItem *added = m_window->addFile(row(project), path(file), false);
    QVERIFY(added);
    QCOMPARE(answerer.headings, heading.isEmpty() ? QStringList() : QStringList{heading});
    if (heading.isEmpty())
        return;
    // The kind is cut from the heading: "Memory Map File Detected" gives "Memory Map", and the
    // message must contain "memory map file."
    QVERIFY(answerer.messages.value(0).contains(heading.section(" File", 0, 0).toLower()
                                                + " file."));
    ProjectElement *debug = project->configuration("Debug");
    QVERIFY(debug);
    // The property receives the stored name of the file, not its full path, and it is set on the
    // project's Debug configuration.
    QCOMPARE(debug->property(property), added->element()->fileName());
    QCOMPARE(debug->property("linker_use_linker_script_file"), switchValue);
    // One check follows for each property set: one for the file alone, two when the linker script
    // switch is changed as well.
    QCOMPARE(m_mainWindow->packageChecks, switchValue.isEmpty() ? 1 : 2);
}

void tst_ExplorerAdding::foldersAreAddedOnceAndUndone()
{
    m_window->addFolder(row(m_solution->app), "Docs", QString(), QString(), false, QString());
    ProjectElement *docs = m_solution->system->findFolder(m_solution->app, "Docs");
    QVERIFY(docs && row(docs));
    QCOMPARE(m_window->undoList.size(), 1);
    {
        BoxAnswerer answerer({"OK"});
        // The same name again: a box reports it, and the undo list must not grow, or a later
        // undo() would appear to do nothing.
        m_window->addFolder(row(m_solution->app), "Docs", QString(), QString(), false, QString());
        QCOMPARE(answerer.headings, QStringList{"Folder Name in use"});
        QCOMPARE(answerer.messages,
                 QStringList{"The selected folder name is already in the project."});
    }
    QCOMPARE(m_window->undoList.size(), 1);
    m_window->undo();
    QVERIFY(!m_solution->system->findFolder(m_solution->app, "Docs"));
    m_window->redo();
    // The folder is looked up again by name, so the test does not rely on redo() bringing back the
    // same element.
    QVERIFY(m_solution->system->findFolder(m_solution->app, "Docs"));
}

void tst_ExplorerAdding::dynamicFolderSourceIsStoredPortably_data()
{
    // Sources starting with "@/" lie below the test's folder.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("stored");
    QTest::newRow("below a macro") << "@/packages/cmsis"
                                   << "$(PackagesDir)/cmsis";
    // The macro's directory itself becomes the bare macro, unlike a file lying directly in it,
    // which is stored relative to the project.
    QTest::newRow("the macro's directory") << "@/packages"
                                           << "$(PackagesDir)";
    QTest::newRow("the project directory") << "@/app"
                                           << ".";
    QTest::newRow("below the project") << "@/app/gen"
                                       << "gen";
    QTest::newRow("beside the project") << "@/lib"
                                        << "../lib";
    QTest::newRow("sharing only the root") << "/usr/share"
                                           << "/usr/share";
    // A source that is already relative is kept letter for letter; not even the "/./" is tidied.
    QTest::newRow("relative as entered") << "../x/./y"
                                         << "../x/./y";
}

void tst_ExplorerAdding::dynamicFolderSourceIsStoredPortably()
{
    QFETCH(QString, source);
    QFETCH(QString, stored);
    // mid(2) removes the marker: "@/app/gen" becomes the path of app/gen in the temporary
    // directory, which is not known when the data rows are made.
    if (source.startsWith("@/"))
        source = path(source.mid(2));
    QVERIFY(writeFile(path("app/gen/gen.c"), "int g;\n"));
    m_window->setDynamicFolder(row(m_solution->sources), source, "*.c", false, QString());
    QString written;
    QString filter;
    QString exclude;
    // Starts as true while false is expected, so the check fails if the call leaves the variable
    // alone.
    bool recurse = true;
    QVERIFY(m_solution->system->dynamicFolderSettings(
            m_solution->sources, written, filter, recurse, exclude));
    QCOMPARE(written, stored);
    QCOMPARE(filter, QStringLiteral("*.c"));
    QVERIFY(!recurse);
}

void tst_ExplorerAdding::newFolderDialogMakesADynamicFolder()
{
    {
        NewFolderDialog dialog;
        QCOMPARE(dialog.windowTitle().endsWith("New Folder"), true);
        QCOMPARE(dialog.headerLabel()->text(), QStringLiteral("Create new project folder"));
        QCOMPARE(dialog.folderName->text(), QStringLiteral("New Folder"));
        // The suggested name is selected, so typing replaces it at once.
        QCOMPARE(dialog.folderName->selectedText(), QStringLiteral("New Folder"));
        QCOMPARE(dialog.filter->description, QStringLiteral("Example: *.c;*.cpp"));
        QCOMPARE(dialog.exclude->description, QStringLiteral("Example: subdirectory;file*.c"));
    }
    // Three files for three cases: one that matches, one that matches in a subdirectory and needs
    // recursion, and one the filter must leave out.
    QVERIFY(writeFile(path("app/drivers/uart.c"), "int u;\n"));
    QVERIFY(writeFile(path("app/drivers/deep/spi.c"), "int s;\n"));
    QVERIFY(writeFile(path("app/drivers/uart.o"), "obj"));
    select(m_solution->app);
    whenDialogShown<NewFolderDialog>([this](NewFolderDialog *dialog) {
        dialog->folderName->setText("Drivers");
        dialog->sourceFolder->setText(path("app/drivers"));
        dialog->filter->setText("*.c");
        dialog->recurse->setChecked(true);
        dialog->button(0)->click();
    });
    m_window->newFolderClicked();
    ProjectElement *drivers = m_solution->system->findFolder(m_solution->app, "Drivers");
    QVERIFY(drivers);
    QVERIFY(m_solution->system->isDynamicFolder(drivers));
    QCOMPARE(drivers->property("path"), QStringLiteral("drivers"));
    QCOMPARE(drivers->property("recurse"), QStringLiteral("Yes"));
    QStringList files;
    // fileElements() also reaches the files in subfolders, which is how spi.c from drivers/deep
    // gets into the list.
    for (ProjectElement *file : ProjectSystem::fileElements(drivers))
        files << file->displayName();
    files.sort();
    QCOMPARE(files, (QStringList{"spi.c", "uart.c"}));
    QVERIFY(row(drivers)->firstChild());

    // A dynamic folder takes no folders of its own.
    select(drivers);
    // The folder's content comes from the disk, so the command is disabled while its row is
    // current.
    QVERIFY(!m_window->newFolderEnabled());
}

void tst_ExplorerAdding::dynamicFolderEditorStoresAndReportsRejection()
{
    QVERIFY(writeFile(path("app/extra/a.c"), "int a;\n"));
    QVERIFY(writeFile(path("app/extra/b.h"), "int b;\n"));
    ProjectSystem *system = m_solution->system.get();
    m_window->setDynamicFolder(row(m_solution->headers), path("app"), "*.h", false, "*.o");
    {
        DynamicFolderPropertyValue value(system->dynamicFolderSourceClass, m_solution->headers);
        DynamicFolderEditor editor(&value);
        // The folder was set with the full path of the project directory, which the editor shows
        // in its stored form, a single dot.
        QCOMPARE(editor.sourceFolder->text(), QStringLiteral("."));
        QCOMPARE(editor.filter->text(), QStringLiteral("*.h"));
        QCOMPARE(editor.exclude->text(), QStringLiteral("*.o"));
        QVERIFY(!editor.recurse->isChecked());

        editor.sourceFolder->setText(path("app/extra"));
        editor.filter->setText("*.c;*.h");
        editor.recurse->setChecked(true);
        editor.accept();
        // accept() stores the settings itself and still ends with Rejected, so the result must not
        // be read as a sign that nothing changed.
        QCOMPARE(editor.result(), int(QDialog::Rejected));
    }
    QString source;
    QString filter;
    QString exclude;
    bool recurse = false;
    QVERIFY(system->dynamicFolderSettings(m_solution->headers, source, filter, recurse, exclude));
    // The full path typed into the editor is shortened on the way in, by the same rule as one
    // passed to setDynamicFolder().
    QCOMPARE(source, QStringLiteral("extra"));
    QCOMPARE(filter, QStringLiteral("*.c;*.h"));
    QVERIFY(recurse);
    QStringList rows;
    // The rows are read as well as the settings, to show that storing also filled the folder again
    // and updated the tree.
    for (Q3ListViewItem *child = row(m_solution->headers)->firstChild(); child;
         child = child->nextSibling())
        rows << child->text(0);
    rows.sort();
    QCOMPARE(rows, (QStringList{"a.c", "b.h"}));

    // A value of no folder clears the fields.
    DynamicFolderEditor empty(nullptr);
    QVERIFY(empty.sourceFolder->text().isEmpty());
    QVERIFY(!empty.recurse->isChecked());
}

// Only direct rows are listed, so a subfolder appears by its name and its files do not. The
// element must have a row, as the result of row() is used unchecked.
QStringList tst_ExplorerAdding::rowsBelow(ProjectElement *element)
{
    QStringList texts;
    for (Q3ListViewItem *child = row(element)->firstChild(); child; child = child->nextSibling())
        texts << child->text(0);
    texts.sort();
    return texts;
}

// The Exclude row of a folder's property list, edited: the folder is filled again and its
// rows follow, without the files it now leaves out.
void tst_ExplorerAdding::aFolderSettingEditedInAListTakesEffectInTheTree()
{
    for (const char *name : {"app/extra/a.c", "app/extra/two.c", "app/extra/tests/t.c"})
        QVERIFY(writeFile(path(name), "int a;\n"));
    ProjectSystem *system = m_solution->system.get();
    m_window->setDynamicFolder(row(m_solution->headers), path("app/extra"), "*.c", true, "");
    // t.c lies inside the tests folder and is therefore not listed here; the folder's own row
    // stands for it.
    QCOMPARE(rowsBelow(m_solution->headers), (QStringList{"a.c", "tests", "two.c"}));
    DynamicFolderPropertyValue value(system->dynamicFolderExcludeClass, m_solution->headers);
    // The entries are separated by semicolons and may name a file or a directory. Leaving out
    // tests removes the whole subfolder.
    value.setValue("two.c;tests");
    QCOMPARE(rowsBelow(m_solution->headers), QStringList{"a.c"});
    QVERIFY(ProjectSystem::isModified(system->solution(), true));
}

void tst_ExplorerAdding::aFolderSettingCancelledInTheDialogIsTakenBack_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QStringList>("editedRows");

    QTest::newRow("exclude") << "exclude"
                             << "two.c;tests" << QStringList{"a.c"};
    // No file in tests matches two.*, yet the subfolder keeps its row. Only turning recursion off,
    // leaving the folder out or moving the source makes it go.
    QTest::newRow("filter") << "filter"
                            << "two.*" << QStringList({"tests", "two.c"});
    QTest::newRow("recurse") << "recurse"
                             << "No" << QStringList({"a.c", "two.c"});
    // The path is relative to the project directory, not to the former source, so extra/tests
    // makes t.c a direct child.
    QTest::newRow("source") << "path"
                            << "extra/tests" << QStringList{"t.c"};
}

// A folder's setting edited in the properties dialog, which is then cancelled: once the user
// agrees to forget the changes, the setting and the folder's rows are as before, its files'
// own settings too, and a solution saved before the dialog is not modified.
void tst_ExplorerAdding::aFolderSettingCancelledInTheDialogIsTakenBack()
{
    QFETCH(QString, setting);
    QFETCH(QString, edited);
    QFETCH(QStringList, editedRows);
    for (const char *name : {"app/extra/a.c", "app/extra/two.c", "app/extra/tests/t.c"})
        QVERIFY(writeFile(path(name), "int a;\n"));
    ProjectSystem *system = m_solution->system.get();
    m_window->setDynamicFolder(row(m_solution->headers), path("app/extra"), "*.c", true, "");
    const QStringList before{"a.c", "tests", "two.c"};
    QCOMPARE(rowsBelow(m_solution->headers), before);
    // Looks the file up by name at each use instead of keeping a pointer, so the later checks do
    // not depend on the same element surviving the fills in between.
    const auto fileNamed = [&](const QString &name) -> ProjectElement * {
        for (ProjectElement *file : ProjectSystem::fileElements(m_solution->headers)) {
            if (file->displayName() == name)
                return file;
        }
        return nullptr;
    };
    // a.c gets a setting of its own. Some of the edits, such as the new source, drop a.c from the
    // folder, and cancelling has to bring back the file together with this setting.
    system->setProperty(fileNamed("a.c"), system->excludeFromBuildClass, "Common", "Yes");
    // A copy of the folder's properties, compared as a whole afterwards, so a leftover property is
    // noticed as well as a changed one.
    const QMap<QString, QString> settings = m_solution->headers->properties();
    // Saved before the dialog: what the user takes back leaves nothing for Close to ask about.
    QVERIFY(system->saveProjectFile(m_solution->solution));
    QVERIFY(!ProjectSystem::isModified(m_solution->solution, true));
    QTest::qWait(5);

    select(m_solution->headers);
    whenDialogShown<PropertyListDialog>([&](PropertyListDialog *dialog) {
        // What the dialog's row of the setting stores when the text is typed into it.
        PropertyValue *value = nullptr;
        for (uint i = 0; i < dialog->values()->count(); ++i) {
            PropertyValue *candidate = dialog->values()->at(i);
            // The row is found by the name of its property class. Entries of the list can be null
            // and are passed over.
            if (candidate && candidate->propertyClass()->name() == setting)
                value = candidate;
        }
        QVERIFY(value);
        value->setValue(edited);
        // The edit takes effect in the tree while the dialog is still open, so cancelling has real
        // changes to take back and not just typed text.
        QCOMPARE(rowsBelow(m_solution->headers), editedRows);
        dialog->reject();
    });
    // Answers the question that rejecting the dialog raises. It has to exist before
    // focusProperties(), which returns only after both are closed.
    BoxAnswerer answers({"&Yes"});
    m_window->focusProperties();
    QCOMPARE(answers.headings, QStringList{"Confirm forget changes"});
    QCOMPARE(m_solution->headers->properties(), settings);
    QCOMPARE(rowsBelow(m_solution->headers), before);
    QVERIFY(fileNamed("a.c"));
    QCOMPARE(system->elementPropertyText(fileNamed("a.c"), system->excludeFromBuildClass, "Common"),
             QStringLiteral("Yes"));
    // Restoring the values is not enough: the modified marks set by the edit must be cleared too.
    QVERIFY(!m_solution->headers->isModified());
    QVERIFY(!ProjectSystem::isModified(m_solution->solution, true));
}

// A subfolder of a dynamic folder left out of the build: its rows and those of its files show
// it, and still do once the folder is filled again from disk.
void tst_ExplorerAdding::anExcludedSubfolderStaysOutThroughANewFill()
{
    for (const char *name : {"app/extra/a.c", "app/extra/tests/t.c"})
        QVERIFY(writeFile(path(name), "int a;\n"));
    ProjectSystem *system = m_solution->system.get();
    m_window->setDynamicFolder(row(m_solution->headers), path("app/extra"), "*.c", true, "");
    // A row left out of the build is written in grey.
    const auto greyed = [](ProjectItem *item) {
        return item->textColor(0) == QColor(128, 128, 128);
    };
    // Collects the texts of the grey rows. fileElements() returns files only, so the tests
    // subfolder is looked up separately, and each lookup is made afresh because a fill may have
    // changed the elements.
    const auto excludedRows = [&] {
        QStringList texts;
        for (ProjectElement *below : ProjectSystem::fileElements(m_solution->headers)) {
            if (row(below) && greyed(row(below)))
                texts << row(below)->text(0);
        }
        ProjectElement *tests = system->findFolder(m_solution->headers, "tests");
        if (tests && row(tests) && greyed(row(tests)))
            texts << row(tests)->text(0);
        texts.sort();
        return texts;
    };
    QVERIFY(excludedRows().isEmpty());
    // Set on the subfolder alone. t.c turns grey because it lies inside it, while a.c next to it
    // does not.
    system->setProperty(system->findFolder(m_solution->headers, "tests"),
                        system->excludeFromBuildClass,
                        "Common",
                        "Yes");
    QCOMPARE(excludedRows(), QStringList({"t.c", "tests"}));
    DynamicFolderPropertyValue value(system->dynamicFolderFilterClass, m_solution->headers);
    // Changing the filter fills the folder again. The new filter still matches t.c, so its row
    // must return, and return in grey.
    value.setValue("*.c;*.h");
    QCOMPARE(excludedRows(), QStringList({"t.c", "tests"}));
}

// A folder filled from the explorer (its dialog, Reload) that stops at the fill's limit names
// itself in the status bar; a fill within the limit says nothing.
void tst_ExplorerAdding::aFillStoppedAtItsLimitSaysSoInTheStatusBar()
{
    for (const char *name : {"big/a.c", "big/b.c", "big/c.c", "big/d.c", "big/e.c"})
        QVERIFY(writeFile(path(name), "int a;\n"));
    ProjectSystem *system = m_solution->system.get();
    const int limit = ProjectSystem::dynamicFolderEntryLimit;
    // The limit is a static member shared by all tests. The guard puts it back even when a failed
    // check leaves the function early.
    const auto restore = qScopeGuard([limit] { ProjectSystem::dynamicFolderEntryLimit = limit; });
    m_window->setDynamicFolder(row(m_solution->headers), path("big"), "*.c", false, "");
    QVERIFY(m_mainWindow->statusMessages.isEmpty());
    // Three is fewer than the five files on disk, so the reload has to stop early. The first fill
    // ran under the normal limit and said nothing.
    ProjectSystem::dynamicFolderEntryLimit = 3;
    select(m_solution->headers);
    m_window->reloadDynamicFolder();
    QCOMPARE(m_mainWindow->statusMessages.size(), 1);
    QCOMPARE(m_mainWindow->statusMessages.last(),
             system->dynamicFolderLimitMessage(m_solution->headers));
    QVERIFY(m_mainWindow->statusMessages.last().contains("was filled only in part"));
}

void tst_ExplorerAdding::droppedFilesAreAddedSortedAndDirectoriesBecomeDynamic()
{
    QVERIFY(writeFile(path("in/b.c"), "int b;\n"));
    QVERIFY(writeFile(path("in/a.c"), "int a;\n"));
    QVERIFY(writeFile(path("in/Zeta/z.c"), "int z;\n"));
    QVERIFY(writeFile(path("in/Zeta/deeper/y.c"), "int y;\n"));
    // Dropped out of order on purpose, with a directory and a file the project already holds among
    // them.
    drop(row(m_solution->app),
         {QUrl::fromLocalFile(path("in/b.c")),
          QUrl::fromLocalFile(path("in/Zeta")),
          QUrl::fromLocalFile(path("app/main.c")),
          QUrl::fromLocalFile(path("in/a.c"))});
    QStringList names = childNames(m_solution->app);
    // In code-unit order of the paths: capitals first.
    QCOMPARE(names, (QStringList{"Source Files", "Header Files", "Zeta", "a.c", "b.c"}));
    ProjectElement *zeta = m_solution->system->findFolder(m_solution->app, "Zeta");
    QString source;
    QString filter;
    QString exclude;
    bool recurse = true;
    QVERIFY(m_solution->system->dynamicFolderSettings(zeta, source, filter, recurse, exclude));
    // A dropped directory becomes a dynamic folder named after it, with its source stored relative
    // to the project, the filter *.* and no recursion.
    QCOMPARE(source, QStringLiteral("../in/Zeta"));
    QCOMPARE(filter, QStringLiteral("*.*"));
    QVERIFY(!recurse);
    // Only z.c is found. y.c lies one directory deeper and would need recursion.
    QCOMPARE(ProjectSystem::fileElements(zeta).size(), 1);
    QCOMPARE(static_cast<Q3ListView *>(m_window->listView)->sortColumn(), 0);
}

void tst_ExplorerAdding::droppedFileOnAFileRowGoesToItsFolder()
{
    QVERIFY(writeFile(path("app/extra.c"), "int e;\n"));
    drop(row(m_solution->utilFile), {QUrl::fromLocalFile(path("app/extra.c"))});
    // A file cannot hold children, so the folder around the target row receives the new file,
    // after those already there.
    QCOMPARE(childNames(m_solution->sources), (QStringList{"main.c", "util.c", "extra.c"}));
    // A configuration or solution-less row takes nothing; a remote address is no file.
    drop(row(m_solution->solution), {QUrl::fromLocalFile(path("app/extra2.c"))});
    drop(row(m_solution->app), {QUrl("https://example.org/x.c")});
    QCOMPARE(childNames(m_solution->app), (QStringList{"Source Files", "Header Files"}));
}

void tst_ExplorerAdding::rowMovedInsideTheTreeLeavesTwoUndoRecords()
{
    // The row to move is the current one. The dragged data only marks the drop as a move inside
    // the tree and does not say which row is meant.
    select(m_solution->utilFile);
    QMimeData data;
    data.setData(ProjectWindow::rowDragFormat(), "row");
    const QMimeDataSource source(&data);
    m_window->itemDropped(row(m_solution->headerFile), &source);
    QCOMPARE(childNames(m_solution->sources), QStringList{"main.c"});
    QCOMPARE(childNames(m_solution->headers), (QStringList{"util.h", "util.c"}));
    QCOMPARE(m_window->undoList.size(), 2);
    QCOMPARE(m_window->undoList.at(0).action, int(ProjectUndoRecord::Removed));
    QCOMPARE(m_window->undoList.at(1).action, int(ProjectUndoRecord::Inserted));
    // A move is recorded as a removal followed by an insertion, so it takes two steps back: the
    // first takes the file out of its new folder, the second returns it to the old one.
    m_window->undo();
    m_window->undo();
    QCOMPARE(childNames(m_solution->sources), (QStringList{"main.c", "util.c"}));
    QCOMPARE(childNames(m_solution->headers), QStringList{"util.h"});
}

void tst_ExplorerAdding::rowDroppedOnItsOwnDescendantStays()
{
    QMimeData data;
    data.setData(ProjectWindow::rowDragFormat(), "row");
    const QMimeDataSource source(&data);
    select(m_solution->sources);
    // Moving a folder below one of its own children would cut the whole branch off from the
    // project, so the drop has to be ignored, as does the drop on the row itself.
    m_window->itemDropped(row(m_solution->mainFile), &source);
    m_window->itemDropped(row(m_solution->sources), &source);
    QCOMPARE(childNames(m_solution->app), (QStringList{"Source Files", "Header Files"}));
    QCOMPARE(childNames(m_solution->sources), (QStringList{"main.c", "util.c"}));
    // A refused move leaves no record either, not even the removal half.
    QVERIFY(m_window->undoList.isEmpty());
}

void tst_ExplorerAdding::droppedSolutionFileIsOpened()
{
    QVERIFY(writeFile(path("drop/there.vez"), "x"));
    // Sends a real drop event to the view, since solution files are dealt with there, before any
    // target row comes into play.
    auto dropOnView = [this](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        m_window->listView->listViewDropEvent(&event);
    };
    // None of the three counts: a .vez file that does not exist, an address that is not a local
    // file, and a name that is no solution.
    dropOnView({QUrl::fromLocalFile(path("drop/missing.vez")),
                QUrl("https://example.org/remote.qvProject"),
                QUrl::fromLocalFile(path("drop/notes.txt"))});
    QCOMPARE(m_mainWindow->solutions, QStringList());
    dropOnView({QUrl::fromLocalFile(path("drop/missing.vez")),
                QUrl::fromLocalFile(path("drop/not-there.qvProject")),
                QUrl::fromLocalFile(path("drop/there.vez"))});
    // The first usable entry wins and the rest are ignored, so there.vez is not opened although it
    // exists. A .qvProject name is passed on without the file having to exist, unlike a .vez one.
    QCOMPARE(m_mainWindow->solutions, QStringList{path("drop/not-there.qvProject")});
    dropOnView({QUrl::fromLocalFile(path("drop/there.vez"))});
    // value(1) gives an empty string if the second opening is missing, so the comparison fails
    // instead of reading past the end of the list.
    QCOMPARE(m_mainWindow->solutions.value(1), path("drop/there.vez"));
}

void tst_ExplorerAdding::packageImportCopiesConfinedDirectories()
{
    QVERIFY(writeFile(path("packages/cmsis/inc/core.h"), "#define CORE 1\n"));
    QVERIFY(writeFile(path("packages/cmsis/inc/sub/more.h"), "#define MORE 1\n"));
    QVERIFY(writeFile(path("secret/key.txt"), "secret\n"));
    // Four kinds of entry: one inside the packages directory, one without a macro, one that climbs
    // out of it with "..", and one with a macro that has no value. Only the first may be copied.
    const QString list = "$(PackagesDir)/cmsis/inc;local/inc;$(PackagesDir)/../secret;"
                         "$(PackagesDir)/$(Other)/x";
    set(m_solution->app, "Debug", "c_user_include_directories", list);
    select(m_solution->app);
    {
        BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::No)});
        m_window->importPackageFiles();
        QCOMPARE(answerer.headings, QStringList{"Import Files"});
    }
    QVERIFY(!QFileInfo::exists(path("app/cmsis/inc/core.h")));

    BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::Yes)});
    // Created after the refused import, so it counts the warnings of the second run only.
    QSignalSpy warnings(m_window.get(), &ProjectWindow::warning);
    m_window->importPackageFiles();
    // The path below the packages directory is kept, so cmsis/inc ends up in the project as
    // app/cmsis/inc, along with its subdirectories.
    QCOMPARE(readAllOf(path("app/cmsis/inc/core.h")), QByteArray("#define CORE 1\n"));
    QVERIFY(QFileInfo::exists(path("app/cmsis/inc/sub/more.h")));
    QVERIFY(!QFileInfo::exists(path("app/secret")));
    QVERIFY(!QFileInfo::exists(path("secret/../app/key.txt")));
    // Only the entry that was copied is rewritten to the project directory. The others keep their
    // text and their place in the list.
    QCOMPARE(m_solution->app->configuration("Debug")->property("c_user_include_directories"),
             QStringLiteral("$(ProjectDir)/cmsis/inc;local/inc;$(PackagesDir)/../secret;"
                            "$(PackagesDir)/$(Other)/x"));
    // Two warnings for the two PackagesDir entries that were not imported. The plain local entry
    // is passed over without one.
    QCOMPARE(warnings.size(), 2);
    QVERIFY(m_mainWindow->packageChecks >= 1);
}

void tst_ExplorerAdding::copyLocallyCopiesOutsideFilesAndKeepsLocalOnes()
{
    QVERIFY(writeFile(path("outside/ext.c"), "int ext;\n"));
    ProjectElement *external = add(m_solution->sources, "file", QString(), path("outside/ext.c"));
    // The element was added directly to the project, so the rows are built again to include it.
    m_window->showSolution();
    // With a folder current, the command works through the files below it, not just a single file.
    select(m_solution->sources);
    m_window->copyFileLocally();
    // The element now names the copy, relative to the project directory, while the file outside
    // stays where it was.
    QCOMPARE(external->fileName(), QStringLiteral("ext.c"));
    QCOMPARE(readAllOf(path("app/ext.c")), QByteArray("int ext;\n"));
    QCOMPARE(readAllOf(path("outside/ext.c")), QByteArray("int ext;\n"));

    // A file already in the project directory is its own destination: it keeps its content.
    QVERIFY(writeFile(path("app/main.c"), "int main(void) { return 0; }\n"));
    select(m_solution->mainFile);
    QSignalSpy messages(m_window.get(), &ProjectWindow::message);
    m_window->copyFileLocally();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(readAllOf(path("app/main.c")), QByteArray("int main(void) { return 0; }\n"));
    QCOMPARE(m_solution->mainFile->fileName(), QStringLiteral("main.c"));

    // A source that cannot be read is reported and nothing changes.
    ProjectElement *gone = add(m_solution->headers, "file", QString(), path("outside/gone.h"));
    m_window->showSolution();
    select(gone);
    BoxAnswerer failure({"OK"});
    m_window->copyFileLocally();
    QCOMPARE(failure.headings, QStringList{"Open Failed"});
    // The element keeps its old name, since pointing it to a copy that was never made would break
    // the project.
    QCOMPARE(gone->fileName(), path("outside/gone.h"));
}

void tst_ExplorerAdding::excludeFromBuildSetsTheProperty()
{
    select(m_solution->utilFile);
    m_window->excludeFromBuild(true);
    QCOMPARE(m_solution->utilFile->configuration("Debug")->property("build_exclude_from_build"),
             QStringLiteral("Yes"));
    // Taking the exclusion back stores an explicit No instead of removing the property.
    m_window->excludeFromBuild(false);
    QCOMPARE(m_solution->utilFile->configuration("Debug")->property("build_exclude_from_build"),
             QStringLiteral("No"));
}

QTEST_MAIN(tst_ExplorerAdding)
#include "tst_exploreradding.moc"
