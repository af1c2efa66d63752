/*
 * Drives a real ProjectWindow by making a row current, calling an edit command and comparing the
 * element tree, the list rows, the clipboard and the undo and redo lists with what is expected.
 * The fixture starts with the solution "Demo", whose projects "App" and "Lib" lie in neighbouring
 * directories, and a test adds further elements where it needs them. Elements added straight to
 * the tree have no row until the indexes are rebuilt and showSolution() runs. Questions are met by
 * a BoxAnswerer, which is given the button texts beforehand and records the headings and messages
 * that came up.
 */
#include "../support/boxanswerer.h"
#include "explorerfixture.h"
#include "testregistry.h"

#include "compat/q3listviewitemiterator.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "projects/projectsystem.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace ExplorerFixture;

// The explorer's edit commands over a real project system: what each applies to, copy, cut,
// paste with fresh names, delete with its questions, rename in place, and undo and redo.
class tst_ExplorerEditCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandsApplyByRowAndSolution_data();
    void commandsApplyByRowAndSolution();
    void pasteNamesCopiesAndPastingBackKeepsTheName();
    void pastingAFileTheProjectHasAsks();
    void pastedFileNamesTheSameFile_data();
    void pastedFileNamesTheSameFile();
    void cutAndPasteMovesAFile();
    void undoAndRedoOfPasteRemoveAndRename();
    void removalQuestions_data();
    void removalQuestions();
    void removingAConfigurationsPropertiesRemovesItsRows();
    void renameRefusesANameInUse_data();
    void renameRefusesANameInUse();
    void renameInPlaceEditsTheBareName();
    void renameStartsFromTheCommandOrF2Only();
    void removingTheActiveProjectActivatesTheFirst();
    void removingAFileCleansItsProjectOutput();

private:
    // The result can be null, or a row that is no longer in the list, once the element has been
    // removed. Callers that look after a removal must allow for both.
    ProjectItem *row(ProjectElement *element) { return ProjectWindow::itemOf(element); }
    // The edit commands take no argument and act on the current row, so a selection has to come
    // before them.
    void select(ProjectElement *element) { m_window->listView->setCurrentItem(row(element)); }
    QStringList childNames(ProjectElement *element) const;
    ProjectItem *rowNamed(const QString &name) const;
    // A linked solution "Shared" below the root, with the project "Net" and its file net.c.
    ProjectElement *addLinkedSolution(bool modifiable);

    // Taken first in init() and released last in cleanup(), so that it spans the changes a test
    // makes to the options.
    std::unique_ptr<OptionsGuard> m_options;
    std::unique_ptr<Solution> m_solution;
    std::unique_ptr<FakeMainWindow> m_mainWindow;
    // Both registrations hold a plain pointer to m_mainWindow and have to go before it does. Being
    // declared after it, they would also be destroyed before it without cleanup().
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_windowRegistration;
    std::unique_ptr<Service<ExplorerMainWindow>::Registration> m_windowRegistrationExplorer;
    std::unique_ptr<ProjectWindow> m_window;
};

// Qt Test calls this before each test function and again before each data row, so clipboard, undo
// records and files never carry over from one case to the next.
void tst_ExplorerEditCommands::init()
{
    m_options = std::make_unique<OptionsGuard>();
    // A test may change the options, as the one that sets optionRows does; the next one still
    // begins with the defaults.
    ExplorerOptions::current() = ExplorerOptions();
    m_mainWindow = std::make_unique<FakeMainWindow>();
    // One fake window serves under two interfaces. Both are registered before the ProjectWindow is
    // created, so that it can find them from its constructor on.
    m_windowRegistration
            = std::make_unique<Service<MainWindowInterface>::Registration>(m_mainWindow.get());
    m_windowRegistrationExplorer
            = std::make_unique<Service<ExplorerMainWindow>::Registration>(m_mainWindow.get());
    m_solution = std::make_unique<Solution>();
    m_window = std::make_unique<ProjectWindow>();
    // Tests that add elements later call this again before they look for the new rows.
    m_window->showSolution();
}

void tst_ExplorerEditCommands::cleanup()
{
    // The window goes first because it works on the solution and the registered main window. The
    // registrations follow the solution, and the main window they point to comes after them.
    m_window.reset();
    m_solution.reset();
    m_windowRegistration.reset();
    m_windowRegistrationExplorer.reset();
    m_mainWindow.reset();
    m_options.reset();
}

// Keeps the order of the children and any duplicates, so a comparison also checks where an element
// was inserted. A folder that has main.c twice yields "main.c", "util.c", "main.c".
QStringList tst_ExplorerEditCommands::childNames(ProjectElement *element) const
{
    QStringList names;
    // Configurations are children of an element too, and would otherwise mix with the files,
    // folders and projects.
    for (ProjectElement *child : element->children()) {
        if (!child->isConfiguration())
            names << child->displayName();
    }
    return names;
}

// Walks the list and returns the first match, or null. It compares the element's name and not the
// row text, because a project's row reads "Project ‘Lib’" while its name is "Lib".
ProjectItem *tst_ExplorerEditCommands::rowNamed(const QString &name) const
{
    for (Q3ListViewItemIterator it(m_window->listView); it.current(); ++it) {
        auto *candidate = static_cast<ProjectItem *>(it.current());
        // Rows without an element are passed over.
        if (candidate->element() && candidate->element()->displayName() == name)
            return candidate;
    }
    return nullptr;
}

// With modifiable false this gives the locked solution of the tests, whose rows refuse copy,
// delete and rename.
ProjectElement *tst_ExplorerEditCommands::addLinkedSolution(bool modifiable)
{
    ProjectElement *linked = add(m_solution->solution, "solution", "Shared");
    linked->setImported(true);
    linked->setCanModify(modifiable);
    ProjectElement *project = add(linked, "project", "Net");
    add(project, "file", QString(), "net.c");
    // The elements were added behind the window's back. The indexes have to know them before the
    // rows are shown, and callers look up their rows only after this call.
    m_solution->system->rebuildIndexes();
    m_window->showSolution();
    return linked;
}

// The "copy" column stands for deletion as well. The root solution can only be renamed, a file can
// be copied but not renamed, and a locked solution refuses all three for itself and for what is
// below it.
void tst_ExplorerEditCommands::commandsApplyByRowAndSolution_data()
{
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<int>("linked"); // 0 none, 1 modifiable, 2 locked
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("renameable");

    QTest::newRow("root solution") << "Demo" << 0 << false << true;
    QTest::newRow("project") << "App" << 0 << true << true;
    QTest::newRow("folder") << "Source Files" << 0 << true << true;
    QTest::newRow("file") << "main.c" << 0 << true << false;
    QTest::newRow("linked solution") << "Shared" << 1 << true << true;
    QTest::newRow("project of a linked solution") << "Net" << 1 << true << true;
    QTest::newRow("locked linked solution") << "Shared" << 2 << false << false;
    QTest::newRow("project of a locked solution") << "Net" << 2 << false << false;
    QTest::newRow("file of a locked solution") << "net.c" << 2 << false << false;
}

void tst_ExplorerEditCommands::commandsApplyByRowAndSolution()
{
    QFETCH(QString, rowName);
    QFETCH(int, linked);
    QFETCH(bool, copy);
    QFETCH(bool, renameable);

    // 1 links a modifiable solution and 2 a locked one; with 0 the fixture stays as it is.
    if (linked)
        addLinkedSolution(linked == 1);
    ProjectItem *target = rowNamed(rowName);
    QVERIFY(target);
    m_window->listView->setCurrentItem(target);
    QCOMPARE(m_window->canCopy(), copy);
    QCOMPARE(m_window->canDelete(), copy);
    QCOMPARE(m_window->canRename(), renameable);
    // Nothing has been copied or edited yet, so these three are false whatever the row.
    QVERIFY(!m_window->canPaste());
    QVERIFY(!m_window->canUndo());
    QVERIFY(!m_window->canRedo());
    // However the edit started, a row that may not be renamed keeps its name.
    if (target->kind() != ProjectItem::FileRow) {
        const QString before = target->element()->displayName();
        // itemRenamed() is told only the row and the column, so the new name has to be in the
        // row's text before the call, as it would be after typing.
        target->setText(0, "Other");
        m_window->itemRenamed(target, 0);
        QCOMPARE(target->element()->displayName(), renameable ? QString("Other") : before);
    }
}

// The name of a copy depends on what the target already has. With "Lib" present the first paste
// gives "Copy of Lib" and the second "Copy (2) Lib"; once "Lib" is gone, the same clipboard gives
// plain "Lib".
void tst_ExplorerEditCommands::pasteNamesCopiesAndPastingBackKeepsTheName()
{
    ProjectElement *solution = m_solution->solution;
    select(m_solution->lib);
    m_window->copy();
    QVERIFY(m_window->clipboardElement);
    // A project goes on a solution row only; folders and files go on the other element rows.
    QVERIFY(!m_window->canPaste());
    select(solution);
    QVERIFY(m_window->canPaste());

    m_window->paste();
    // Pasting does not use up the clipboard, so a second paste needs no second copy().
    m_window->paste();
    QCOMPARE(childNames(solution), (QStringList{"App", "Lib", "Copy of Lib", "Copy (2) Lib"}));
    ProjectElement *copy = m_solution->system->findProject(solution, "Copy of Lib");
    QVERIFY(copy);
    QVERIFY(row(copy));
    QCOMPARE(row(copy)->parentItem(), row(solution));
    // The copy is deep: the project's file came along, and below it is checked to have a row.
    QCOMPARE(childNames(copy), QStringList{"lib.c"});
    QVERIFY(row(copy)->firstChild());
    // The tree must not hold the clipboard's own element, or a later paste would insert the same
    // object again and edits would reach the clipboard.
    QVERIFY(copy != m_window->clipboardElement.get());

    // Copied, removed and pasted back, the project has its old name.
    BoxAnswerer answers({"&Yes"});
    select(m_solution->lib);
    m_window->del();
    QCOMPARE(answers.headings, QStringList{"Confirm removal"});
    QVERIFY(!childNames(solution).contains("Lib"));
    select(solution);
    // del() left the clipboard alone, so it still holds the "Lib" copied at the start.
    m_window->paste();
    QVERIFY(childNames(solution).contains("Lib"));
    QVERIFY(m_solution->system->findProject(solution, "Lib"));
}

// The clipboard and the current row stay the same throughout, so the three pastes differ only in
// the answer given.
void tst_ExplorerEditCommands::pastingAFileTheProjectHasAsks()
{
    select(m_solution->mainFile);
    m_window->copy();
    select(m_solution->utilFile);
    QVERIFY(m_window->canPaste());
    {
        // Each answerer lives in its own block, so it is gone before the next one is made and its
        // records cover a single paste.
        BoxAnswerer answers({"&No"});
        m_window->paste();
        QCOMPARE(answers.headings, QStringList{"File exists in project"});
        QCOMPARE(answers.messages,
                 QStringList{"The file 'main.c' exists in the project.\n\nContinue and add the "
                             "file to the project?"});
    }
    QCOMPARE(childNames(m_solution->sources), (QStringList{"main.c", "util.c"}));
    // A refused paste must leave no undo record, or the next undo would have nothing to take back.
    QVERIFY(!m_window->canUndo());
    {
        // Escape takes the default, No.
        BoxAnswerer answers({"none"});
        m_window->paste();
        QCOMPARE(answers.headings.size(), 1);
    }
    QCOMPARE(childNames(m_solution->sources).size(), 2);
    {
        BoxAnswerer answers({"&Yes"});
        m_window->paste();
    }
    // Pasted on a file row, the file goes into the file's folder.
    QCOMPARE(childNames(m_solution->sources), (QStringList{"main.c", "util.c", "main.c"}));
    // The file stays within its project, so its relative name needs no change.
    QCOMPARE(m_solution->sources->children().last()->fileName(), "main.c");
    QVERIFY(m_window->canUndo());
}

// File names are kept relative to the project's directory. Moving from app to lib turns "main.c"
// into "../app/main.c", and an absolute path below the common directory becomes relative too.
void tst_ExplorerEditCommands::pastedFileNamesTheSameFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expectedFileName");

    QTest::newRow("relative") << "main.c"
                              << "../app/main.c";
    QTest::newRow("absolute") << "<dir>/outside/extra.c"
                              << "../outside/extra.c";
    QTest::newRow("absolute with no relative way") << "/proc/self/status"
                                                   << "/proc/self/status";
}

// Compares the resolved path before and after the paste: the written name may change, the file it
// leads to may not.
void tst_ExplorerEditCommands::pastedFileNamesTheSameFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expectedFileName);
    const QString dir = m_solution->dir.path();
    // The solution's directory is known only at run time, so the data rows carry a placeholder for
    // it.
    fileName.replace("<dir>", dir);
    ProjectElement *file = add(m_solution->sources, "file", QString(), fileName);
    m_solution->system->rebuildIndexes();
    m_window->showSolution();
    // resolvedPath() is read only after resolvePath() has worked it out for a configuration; the
    // pasted file gets the same treatment with the same configuration.
    file->resolvePath("Debug");
    const Path original = file->resolvedPath();

    select(file);
    m_window->copy();
    select(m_solution->lib);
    m_window->paste();
    ProjectElement *pasted = m_solution->lib->children().last();
    // If nothing had been pasted, the last child would be the project's own file, and the checks
    // below would look at the wrong element.
    QVERIFY(pasted != m_solution->libFile);
    QCOMPARE(pasted->fileName(), expectedFileName);
    pasted->resolvePath("Debug");
    QCOMPARE(pasted->resolvedPath(), original);
    QVERIFY(row(pasted));
}

void tst_ExplorerEditCommands::cutAndPasteMovesAFile()
{
    select(m_solution->utilFile);
    m_window->cut();
    QCOMPARE(childNames(m_solution->sources), QStringList{"main.c"});
    // The element outlives the cut, but its row is either gone or outside the list.
    QVERIFY(!row(m_solution->utilFile) || !row(m_solution->utilFile)->listView());
    select(m_solution->headers);
    m_window->paste();
    QCOMPARE(childNames(m_solution->headers), (QStringList{"util.h", "util.c"}));
    ProjectElement *moved = m_solution->headers->children().last();
    moved->resolvePath("Debug");
    // Both folders belong to the same project, so the move changes the place in the tree and not
    // the file on disk.
    QCOMPARE(moved->resolvedPath().filePath(), m_solution->dir.filePath("app/util.c"));

    // Two records: the removal and the insertion.
    m_window->undo();
    // The first undo takes the pasted file out of the headers, the second puts the cut one back
    // into the sources. Stopping after one would leave util.c in neither folder.
    m_window->undo();
    QCOMPARE(childNames(m_solution->sources), (QStringList{"main.c", "util.c"}));
    QCOMPARE(childNames(m_solution->headers), QStringList{"util.h"});
    // The original element came back and not a copy, since the fixture's pointer still leads to
    // its row.
    QCOMPARE(row(m_solution->utilFile)->parentItem(), row(m_solution->sources));
}

// One window runs through paste, removal and rename in turn, so each part starts from the tree and
// the lists the part before it left.
void tst_ExplorerEditCommands::undoAndRedoOfPasteRemoveAndRename()
{
    ProjectSystem *system = m_solution->system.get();
    // Paste.
    select(m_solution->headers);
    m_window->copy();
    select(m_solution->app);
    m_window->paste();
    ProjectElement *pasted = system->findFolder(m_solution->app, "Copy of Header Files");
    QVERIFY(pasted);
    ProjectItem *pastedRow = row(pasted);
    QVERIFY(pastedRow);
    m_window->undo();
    QVERIFY(!system->findFolder(m_solution->app, "Copy of Header Files"));
    QVERIFY(!pastedRow->listView());
    // An undone paste does not delete the row. The window keeps it among its detached items, which
    // is why the pointer can still be read here and why redo can put the same row back.
    QVERIFY(m_window->detachedItems.contains(pastedRow));
    QVERIFY(m_window->canRedo());
    m_window->redo();
    // Redo brings back the same element, not a fresh copy, so pointers held elsewhere stay right.
    QCOMPARE(system->findFolder(m_solution->app, "Copy of Header Files"), pasted);
    QCOMPARE(pastedRow->parentItem(), row(m_solution->app));
    QVERIFY(!m_window->detachedItems.contains(pastedRow));

    // Remove: a file goes without a question.
    select(m_solution->libFile);
    m_window->del();
    // lib.c was the project's only file, so the list of names is empty.
    QCOMPARE(childNames(m_solution->lib), QStringList());
    m_window->undo();
    QCOMPARE(childNames(m_solution->lib), QStringList{"lib.c"});
    QCOMPARE(row(m_solution->libFile)->parentItem(), row(m_solution->lib));
    m_window->redo();
    QCOMPARE(childNames(m_solution->lib), QStringList());
    // Puts lib.c back and leaves its removal undone.
    m_window->undo();

    // Rename.
    ProjectItem *folder = row(m_solution->sources);
    folder->setText(0, "Sources");
    m_window->itemRenamed(folder, 0);
    QCOMPARE(m_solution->sources->displayName(), "Sources");
    QVERIFY(m_solution->sources->isModified());
    m_window->undo();
    QCOMPARE(m_solution->sources->displayName(), "Source Files");
    // The rename is undone in the element and in the row; checking only the name would miss a
    // stale text on screen.
    QCOMPARE(folder->text(0), "Source Files");
    m_window->redo();
    QCOMPARE(m_solution->sources->displayName(), "Sources");

    // A new edit after an undo leaves the redo list as it was.
    m_window->undo();
    const int redoable = m_window->redoList.size();
    // Without an entry here, the comparison at the end would hold even if the new edit had cleared
    // the list.
    QVERIFY(redoable > 0);
    select(m_solution->headers);
    m_window->copy();
    select(m_solution->lib);
    m_window->paste();
    QCOMPARE(m_window->redoList.size(), redoable);
}

// An empty message means that the row goes without a question. The wording depends on the
// contents: "App" is removed with "all its contents", the empty "Bare" without that phrase, and a
// linked solution is described as a link although it holds a project.
void tst_ExplorerEditCommands::removalQuestions_data()
{
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<QString>("message");

    QTest::newRow("file") << "main.c" << QString();
    QTest::newRow("empty folder") << "Empty" << QString();
    QTest::newRow("folder with files")
            << "Source Files"
            << "Are you sure you want to remove the folder 'Source Files' and all its contents?";
    QTest::newRow("project with files")
            << "App"
            << "Are you sure you want to remove the project 'App' and all its "
               "contents?";
    QTest::newRow("empty project") << "Bare"
                                   << "Are you sure you want to remove the project 'Bare'?";
    QTest::newRow("linked solution")
            << "Shared"
            << "Are you sure you want to remove the link to solution 'Shared'?";
}

// For rows with a question, No must change nothing and Yes must remove the row; for the others a
// single del() is enough.
void tst_ExplorerEditCommands::removalQuestions()
{
    QFETCH(QString, rowName);
    QFETCH(QString, message);
    // These two are added before addLinkedSolution(), whose rebuild and refresh give them their
    // rows as well.
    add(m_solution->app, "folder", "Empty");
    add(m_solution->solution, "project", "Bare");
    addLinkedSolution(true);
    ProjectItem *target = rowNamed(rowName);
    QVERIFY(target);
    ProjectElement *element = target->element();
    // Read while the element is still in the tree, as the checks after the removal need the
    // parent.
    ProjectElement *parent = element->parentElement();

    m_window->listView->setCurrentItem(target);
    {
        // The answer is prepared even for rows that should not ask. No recorded heading together
        // with a missing child shows that the removal went through unasked.
        BoxAnswerer answers({"&No"});
        m_window->del();
        if (message.isEmpty()) {
            QVERIFY(answers.headings.isEmpty());
            QVERIFY(!childNames(parent).contains(rowName));
            return;
        }
        QCOMPARE(answers.headings, QStringList{"Confirm removal"});
        QCOMPARE(answers.messages, QStringList{message});
    }
    QVERIFY(childNames(parent).contains(rowName));
    // The refusal keeps the selection, so the second del() acts on the same row without another
    // select.
    QCOMPARE(m_window->listView->currentItem(), target);
    BoxAnswerer answers({"&Yes"});
    m_window->del();
    QVERIFY(!childNames(parent).contains(rowName));
    // The removed row is read after it left the list, so this relies on the window keeping it
    // alive for undo.
    QVERIFY(!target->listView());
}

// The rows form a chain: the file, its options group, the configuration "Debug", then one row per
// property. Deleting the configuration row clears its properties and has to take the empty levels
// above with it.
void tst_ExplorerEditCommands::removingAConfigurationsPropertiesRemovesItsRows()
{
    // Set before the rows are shown, so that they are built under this option.
    ExplorerOptions::current().optionRows = 2;
    set(m_solution->mainFile, "Debug", "c_preprocessor_definitions", "TRACE");
    set(m_solution->mainFile, "Debug", "c_additional_options", "-Wall");
    m_window->showSolution();
    ProjectItem *file = row(m_solution->mainFile);
    m_window->refreshOptionRows(file);
    ProjectItem *group = nullptr;
    ProjectItem *debug = nullptr;
    // The group is told by its kind, while the configuration below it is told by its text.
    for (Q3ListViewItem *item = file->firstChild(); item; item = item->nextSibling()) {
        auto *candidate = static_cast<ProjectItem *>(item);
        if (candidate->kind() == ProjectItem::OptionsGroupRow)
            group = candidate;
    }
    QVERIFY(group);
    for (Q3ListViewItem *item = group->firstChild(); item; item = item->nextSibling()) {
        if (item->text(0) == "Debug")
            debug = static_cast<ProjectItem *>(item);
    }
    QVERIFY(debug);
    // One row for each of the two properties set above.
    QCOMPARE(debug->childCount(), 2);

    m_window->listView->setCurrentItem(debug);
    {
        BoxAnswerer answers({"&No"});
        m_window->del();
        QCOMPARE(answers.headings, QStringList{"Confirm multiple property removal"});
        QCOMPARE(answers.messages,
                 QStringList{"Are you sure you wish to remove all properties set in "
                             "configuration 'Debug'?"});
    }
    QCOMPARE(debug->childCount(), 2);
    // A single Yes covers both properties, as the question is put once for the whole
    // configuration.
    BoxAnswerer answers({"&Yes"});
    m_window->del();
    // The configuration may have been dropped along with its last property or may remain without
    // them; either result is accepted.
    ProjectElement *holder = m_solution->mainFile->configuration("Debug");
    QVERIFY(!holder || !holder->hasProperty("c_preprocessor_definitions"));
    QVERIFY(!holder || !holder->hasProperty("c_additional_options"));
    // The configuration row and the emptied group went with the last property row.
    for (Q3ListViewItem *item = file->firstChild(); item; item = item->nextSibling())
        QVERIFY(static_cast<ProjectItem *>(item)->kind() != ProjectItem::OptionsGroupRow);
}

// Names are compared with regard to letter case, so "header files" is free beside "Header Files".
// The folder's own unchanged name counts as in use, while an empty or blank name is dropped
// without a message.
void tst_ExplorerEditCommands::renameRefusesANameInUse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");

    QTest::newRow("the other folder's name") << "Header Files" << true;
    QTest::newRow("its own name") << "Source Files" << true;
    QTest::newRow("another letter case") << "header files" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
}

void tst_ExplorerEditCommands::renameRefusesANameInUse()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    ProjectItem *folder = row(m_solution->sources);
    folder->setText(0, name);
    BoxAnswerer answers({"OK"});
    m_window->itemRenamed(folder, 0);
    if (refused) {
        QCOMPARE(answers.headings, QStringList{"Rename error"});
        QCOMPARE(answers.messages, QStringList{name + " is already in use"});
    } else {
        QVERIFY(answers.headings.isEmpty());
    }
    // Only a free name with something in it takes effect. "header files" passes; "   " is not
    // refused but trims to nothing, so the old name stays.
    const bool changed = !refused && !name.trimmed().isEmpty();
    QCOMPARE(m_solution->sources->displayName(), changed ? name : QStringLiteral("Source Files"));
    // Whatever was typed, the row ends up showing the element's real name, also after a refusal.
    QCOMPARE(folder->text(0), m_solution->sources->displayName());
    // A rename that changed nothing leaves no undo record.
    QCOMPARE(m_window->canUndo(), changed);
}

// The row shows "Project ‘Lib’" but the editor must offer "Lib" alone, or the decoration would be
// typed into the name.
void tst_ExplorerEditCommands::renameInPlaceEditsTheBareName()
{
    m_window->resize(400, 400);
    // The editor is checked for being visible, which needs a window on screen.
    m_window->show();
    ProjectItem *project = row(m_solution->lib);
    QCOMPARE(project->text(0), "Project ‘Lib’");
    select(m_solution->lib);
    QVERIFY(m_window->canRename());
    m_window->rename();
    // The list places its editor in the viewport, so that is where it is looked for.
    auto *editor = m_window->listView->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(editor->text(), "Lib");
    editor->selectAll();
    QTest::keyClicks(editor, "Drivers");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(m_solution->lib->displayName(), "Drivers");
    QCOMPARE(project->text(0), "Project ‘Drivers’");
    // The name index follows the rename.
    QCOMPARE(m_solution->system->findProject(m_solution->solution, "Drivers"), m_solution->lib);

    // A cancelled edit shows the decorated text again.
    m_window->rename();
    // Looked up again, as the editor of the first rename need not be the one in use now.
    editor = m_window->listView->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(project->text(0), "Project ‘Drivers’");
}

// A click on the selected row selects it again and starts no rename, so that the keys of the
// next command never go into the row's name; F2 renames while the explorer has the focus, even
// where the window gives F2 a meaning of its own.
void tst_ExplorerEditCommands::renameStartsFromTheCommandOrF2Only()
{
    // Declared before giveBack, so it is destroyed after it. By then the explorer has no parent;
    // otherwise the window would delete it as a child and m_window would delete it a second time.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    m_window->setParent(&window);
    // The explorer is the test's own: the window gives it back however the test ends.
    const std::unique_ptr<QObject, std::function<void(QObject *)>> giveBack(
            m_window.get(),
            [](QObject *explorer) { static_cast<QWidget *>(explorer)->setParent(nullptr); });
    layout->addWidget(m_window.get());
    int otherMeaning = 0;
    auto *elsewhere = new QAction(&window);
    elsewhere->setShortcut(Qt::Key_F2);
    // This context makes the shortcut count in the whole window, the explorer included, so both
    // meanings compete for the same key.
    elsewhere->setShortcutContext(Qt::WindowShortcut);
    window.addAction(elsewhere);
    connect(elsewhere, &QAction::triggered, [&otherMeaning]() { ++otherMeaning; });
    window.resize(400, 400);
    window.show();
    // Focus and shortcuts work only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ProjectListView *list = m_window->listView;
    ProjectItem *project = row(m_solution->lib);
    // Where the row shows when the click comes: the explorer may still be filling rows in.
    const auto onTheName = [list, project]() {
        list->ensureItemVisible(project);
        return list->itemRect(project).center();
    };
    // Yields the editor only while it is visible, since a hidden one may remain in the viewport
    // after an edit.
    const auto renameBox = [list]() {
        auto *editor = list->viewport()->findChild<QLineEdit *>();
        return editor && editor->isVisible() ? editor : nullptr;
    };
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onTheName());
    QCOMPARE(list->currentItem(), static_cast<Q3ListViewItem *>(project));
    // Longer than the double-click interval, so that the next click counts as a second single
    // click. With an interval of 400 ms this waits 450 ms.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onTheName());
    QCOMPARE(list->currentItem(), static_cast<Q3ListViewItem *>(project));
    // A rename started by a click could come with a delay, so its absence is checked only after
    // ample time: 900 ms for an interval of 400 ms.
    QTest::qWait(2 * QApplication::doubleClickInterval() + 100);
    QVERIFY(!renameBox());
    QCOMPARE(m_solution->lib->displayName(), "Lib");

    // F2 in the explorer: the rename, at the first press, and not the window's other command.
    QTest::keyClick(list, Qt::Key_F2);
    QTRY_VERIFY(renameBox());
    QCOMPARE(renameBox()->text(), "Lib");
    // The counter shows that the key was not also taken by the window's action.
    QCOMPARE(otherMeaning, 0);
    QTest::keyClick(renameBox(), Qt::Key_Escape);
    QVERIFY(!renameBox());
    // Outside the explorer F2 keeps its meaning.
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    other->show();
    other->setFocus();
    // The explorer must have lost the focus before the key is sent, or F2 could still mean the
    // rename.
    QTRY_VERIFY(other->hasFocus());
    QTest::keyClick(other, Qt::Key_F2);
    QCOMPARE(otherMeaning, 1);
}

// Follows the active project through two removals: first the remaining project takes over, then
// there is none. The window and the main window must agree at both steps.
void tst_ExplorerEditCommands::removingTheActiveProjectActivatesTheFirst()
{
    m_window->setActiveProjectItem(row(m_solution->lib));
    // Both projects have contents, so each removal asks once and takes one of the two answers.
    BoxAnswerer answers({"&Yes", "&Yes"});
    select(m_solution->lib);
    m_window->del();
    QCOMPARE(m_window->getActiveProjectItem(), row(m_solution->app));
    QCOMPARE(m_mainWindow->activeProject, m_solution->app);
    QVERIFY(m_mainWindow->stateRefreshes > 0);

    select(m_solution->app);
    m_window->del();
    // With no project left the active one is null, not a pointer to the removed row.
    QCOMPARE(m_window->getActiveProjectItem(), nullptr);
    QCOMPARE(m_mainWindow->activeProject, nullptr);
    // Undone, the project comes back and can be made active again.
    m_window->undo();
    QCOMPARE(row(m_solution->app)->parentItem(), row(m_solution->solution));
    // The test activates the project itself after the undo and does not expect the undo to have
    // done so.
    m_window->setActiveProjectItem(row(m_solution->app));
    QCOMPARE(m_window->getActiveProject(), m_solution->app);
}

void tst_ExplorerEditCommands::removingAFileCleansItsProjectOutput()
{
    const QString target = m_solution->system->targetPath(m_solution->lib, "Debug", true);
    QVERIFY(!target.isEmpty());
    // The output has to exist beforehand, or its absence after the removal would prove nothing.
    QVERIFY(writeFile(target, "old library"));
    select(m_solution->libFile);
    m_window->del();
    // Taking a source out makes the built library outdated, so del() deletes it from disk.
    QVERIFY(!QFileInfo::exists(target));
    // The source file itself stays on disk.
    QVERIFY(QFileInfo::exists(m_solution->dir.filePath("lib/lib.c")));
}

// Supplies main() with a QApplication. The class is declared in a source file, so the generated
// moc code has to be included below it.
QTEST_MAIN(tst_ExplorerEditCommands)
#include "tst_explorereditcommands.moc"
