// The main window's remaining numbered commands on the assembled environment, offscreen: each
// in the table, reachable from a menu or tool bar with its key; Undo All and Redo All follow
// the focused editor; the code navigation commands follow the code model; the function
// commands move between the document's functions; the active configuration's and project's
// menus open with the tip that names their key.
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/boxanswerer.h"
#include "../support/modaldialogs.h"
#include "../support/testfiles.h"
#include "codemodel/codemodel.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "explorer/projectdependencyeditor.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/texticonlabel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace WindowCommandsTesting {

// A code model that answers at once: the document's functions at the lines given (counted
// from 1), and busy while the test says so.
class FunctionsModel : public CodeModel
{
public:
    // Handed out whole on every request, whichever file is asked about, so a test fills it before
    // it opens its editor.
    CodeModelNamedLines functions;
    // Nothing is signalled when this changes: a test that sets it calls updateGUI before it looks
    // at the commands again.
    bool busy = false;

    bool isBusy() const override { return busy; }
    // Answers before it returns, by writing into the last of the three shared results. The skipped
    // ranges and the other list of named lines stay as the caller made them.
    void requestSkippedRanges(const CodeModelUnsavedFiles &,
                              const QStringList &,
                              const QString &,
                              int,
                              const std::shared_ptr<CodeModelLineRanges> &,
                              const std::shared_ptr<CodeModelNamedLines> &,
                              const std::shared_ptr<CodeModelNamedLines> &found) override
    {
        // The result is a shared pointer that may be empty, so it is tested before the list is
        // copied into it.
        if (found)
            *found = functions;
    }
    // The answer is already written when requestSkippedRanges returns, so there is never anything
    // to wait for.
    bool skippedRangesArrived() override { return true; }
};

// A number that is not in the table reads the same as a disabled command. A check that a command
// is off therefore says little alone; the navigation and project tests pair it with a check that
// the same numbers come on later.
bool enabled(int number)
{
    AmbrelAction *action = actionTable().action(number);
    return action && action->isEnabled();
}

} // namespace WindowCommandsTesting

using namespace WindowCommandsTesting;

// Each test function and each data row gets a new window from init, and cleanup takes it down
// again. The folder belongs to the test object instead and is shared by all of them, so a new test
// needs file and folder names that no other test uses.
class tst_WindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theCommandsAreInTheTable_data();
    void theCommandsAreInTheTable();
    void undoAllAndRedoAllFollowTheFocusedEditor();
    void editorHelpLooksUpTheWordAtTheCaret();
    void codeNavigationFollowsTheCodeModel();
    void functionCommandsMoveBetweenFunctions();
    void projectCommandsAddToTheActiveProject();
    void projectDependenciesKeepTheirOrder();
    void compactModeFollowsItsOption();
    void closingTheSolutionNamesWhy();
    void anUnsavedSolutionIsAskedAboutOnClosing_data();
    void anUnsavedSolutionIsAskedAboutOnClosing();
    void theChooserMenusOpenWithTheirTip_data();
    void theChooserMenusOpenWithTheirTip();

private:
    // Writes the file into the shared folder, opens it and gives it the focus. Returns null when
    // the file cannot be written or opened, so callers check the result before using it.
    CodeEdit *openFile(const QString &name, const QByteArray &text)
    {
        const QString path = m_folder.filePath(name);
        if (!writeBytes(path, text))
            return nullptr;
        CodeEdit *editor = m_window->openTextFile(Path(path));
        if (editor) {
            // The commands under test follow the focused editor, so the window is told of it and
            // the widget itself takes the keyboard focus as well.
            m_window->focusWindow(editor);
            editor->setFocus();
        }
        return editor;
    }

    // Lives as long as the test object: what one test writes is still there for the next one.
    QTemporaryDir m_folder;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_WindowCommands::init()
{
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

// Tests leave editors with unsaved text, so these are marked unmodified before the window goes. A
// modified solution is not handled here; the tests that mark one clear it themselves. The window
// is destroyed before the environment it was started in is stopped.
void tst_WindowCommands::cleanup()
{
    // The pointer is empty when init failed before it had a window.
    if (m_window) {
        for (Edit *editor : m_window->editorList())
            editor->resetModified();
    }
    m_window.reset();
    EnvironmentStartup::stop();
}

void tst_WindowCommands::theCommandsAreInTheTable_data()
{
    QTest::addColumn<int>("number");
    // Compared with the action's object name. The row's tag only labels the test output and may
    // differ, as "Find Method" does from "Go To Function".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("Close Solution") << 12 << "Close Solution"
                                    << "";
    QTest::newRow("Undo All") << 39 << "Undo All"
                              << "";
    QTest::newRow("Redo All") << 40 << "Redo All"
                              << "";
    QTest::newRow("second Delete") << 67 << "Delete Selected"
                                   << "";
    QTest::newRow("Find Method") << 123 << "Go To Function"
                                 << "Alt+M";
    QTest::newRow("Find References") << 139 << "Find References"
                                     << "Shift+F12";
    QTest::newRow("Next Function") << 143 << "Next Function"
                                   << "Ctrl+Shift+Down";
    QTest::newRow("Previous Function") << 144 << "Previous Function"
                                       << "Ctrl+Shift+Up";
    QTest::newRow("active configuration") << 152 << "Open Active Configuration Menu"
                                          << "Ctrl+Shift+F7";
    QTest::newRow("active project") << 153 << "Open Active Project Menu"
                                    << "Ctrl+Shift+F8";
}

void tst_WindowCommands::theCommandsAreInTheTable()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(QString, key);
    AmbrelAction *action = actionTable().action(number);
    QVERIFY(action);
    QCOMPARE(action->objectName(), name);
    // Reachable from a menu or a tool bar, not only by its number.
    QVERIFY(!action->qAction()->associatedWidgets().isEmpty());
    // The portable form does not depend on how the platform spells its keys. An action without a
    // shortcut gives an empty string, so the rows with an empty key check that the command has
    // none.
    QCOMPARE(action->qAction()->shortcut().toString(QKeySequence::PortableText), key);
}

// Works on two pastes, since one edit could not tell Undo All from a plain Undo. The states are
// read after updateGUI is called with the widget in question, which brings the actions in step
// with it.
void tst_WindowCommands::undoAllAndRedoAllFollowTheFocusedEditor()
{
    CodeEdit *editor = openFile(QStringLiteral("steps.c"), "int a;\n");
    QVERIFY(editor);
    m_window->updateGUI(editor);
    QVERIFY(!enabled(39));
    QVERIFY(!enabled(40));
    editor->paste(QStringLiteral("int b;\n"));
    editor->paste(QStringLiteral("int c;\n"));
    // Kept as the editor has it, so that the test does not depend on where the pastes put their
    // lines.
    const QString edited = editor->text();
    m_window->updateGUI(editor);
    QVERIFY(enabled(39));
    QVERIFY(!enabled(40));

    // One activation has to take back both pastes; undoing a single step would leave "int b;" in
    // the text.
    actionTable().action(39)->activate();
    QCOMPARE(editor->text(), QStringLiteral("int a;\n"));
    m_window->updateGUI(editor);
    QVERIFY(!enabled(39));
    QVERIFY(enabled(40));
    actionTable().action(40)->activate();
    QCOMPARE(editor->text(), edited);

    // A widget that keeps no undo steps leaves both off, so that they cannot reach an editor
    // the user is not looking at.
    QComboBox elsewhere(m_window.get());
    // The box is on the stack and has the window as its parent. It is destroyed when the test
    // returns, which takes it out of the parent's children before cleanup deletes the window.
    elsewhere.show();
    elsewhere.setFocus();
    m_window->updateGUI(&elsewhere);
    QVERIFY(!enabled(39));
    QVERIFY(!enabled(40));
}

void tst_WindowCommands::editorHelpLooksUpTheWordAtTheCaret()
{
    QVERIFY(helpSystem && helpSystem->contentsWindow());
    CodeEdit *editor = openFile(QStringLiteral("words.c"), "int snprintf_wrapper;\n");
    QVERIFY(editor);
    // The word starts at column 4, after "int ", so column 6 is inside it and the lookup has to
    // reach to both sides of the caret.
    editor->setCaretPosition({0, 6});
    // What F1 runs in a code editor.
    QVERIFY(QMetaObject::invokeMethod(editor, "help"));
    // The whole identifier is expected, with its underscore, and not just the part before or after
    // the caret.
    QCOMPARE(helpSystem->contentsWindow()->searchEdit()->text(),
             QStringLiteral("snprintf_wrapper"));
}

// Goes through three states with the same editor: no code model, an idle one and a busy one. Only
// the idle one may leave the commands on.
void tst_WindowCommands::codeNavigationFollowsTheCodeModel()
{
    CodeEdit *editor = openFile(QStringLiteral("navigate.c"), "int main(void) { return 0; }\n");
    QVERIFY(editor);
    // Go To Function, Find References, Next Function and Previous Function, as the table test
    // names them.
    const int navigation[] = {123, 139, 143, 144};
    {
        // Registers a null model for this block only, so that the registration below starts after
        // this one has ended.
        Service<CodeModel>::Registration none(nullptr);
        m_window->updateGUI(editor);
        for (int number : navigation)
            QVERIFY2(!enabled(number), qPrintable(QString::number(number)));
    }
    // Declared before its registration and so destroyed after it: the service does not keep a
    // pointer to a model that is gone.
    FunctionsModel model;
    Service<CodeModel>::Registration registration(&model);
    m_window->updateGUI(editor);
    for (int number : navigation)
        QVERIFY2(enabled(number), qPrintable(QString::number(number)));
    model.busy = true;
    m_window->updateGUI(editor);
    for (int number : navigation)
        QVERIFY2(!enabled(number), qPrintable(QString::number(number)));
}

// The caret's line is compared with its earlier positions and not with fixed numbers, because the
// model counts lines from 1 and the test need not know how the caret counts them.
void tst_WindowCommands::functionCommandsMoveBetweenFunctions()
{
    FunctionsModel model;
    // Both lines lie within the twelve lines of text written below, with room before the first and
    // after the second.
    model.functions = {{4, QStringLiteral("first")}, {9, QStringLiteral("second")}};
    Service<CodeModel>::Registration registration(&model);
    QByteArray text;
    for (int line = 1; line <= 12; ++line)
        text += "/* line " + QByteArray::number(line) + " */\n";
    CodeEdit *editor = openFile(QStringLiteral("functions.c"), text);
    QVERIFY(editor);
    // The first refresh asks, the second takes the answer in.
    QMetaObject::invokeMethod(editor, "skippedRangesRefreshTimeout");
    QMetaObject::invokeMethod(editor, "skippedRangesRefreshTimeout");
    // Checks that the editor took the list in; without it a caret that stays put would not show
    // whether the model or the command was at fault.
    QCOMPARE(editor->functionList().size(), 2);
    editor->documentStart();
    const int start = editor->caret().line;

    m_window->focusCommand(143);
    const int first = editor->caret().line;
    QVERIFY(first > start);
    m_window->focusCommand(143);
    const int second = editor->caret().line;
    QVERIFY(second > first);
    QCOMPARE(second - first, 5);
    // Going back from the second function has to end on the very line that the first step down
    // reached.
    m_window->focusCommand(144);
    QCOMPARE(editor->caret().line, first);
}

// Checks the same numbers without and then with a solution, and then runs command 180 twice, with
// its dialog accepted and cancelled.
void tst_WindowCommands::projectCommandsAddToTheActiveProject()
{
    // Close Solution (12) too needs a solution.
    const int projectCommands[] = {12, 180, 183, 185, 186, 229};
    m_window->updateGUI();
    for (int number : projectCommands)
        QVERIFY2(!enabled(number), qPrintable(QString::number(number)));
    // Nothing to rename without a solution.
    QVERIFY(!enabled(182));
    // New File makes a file of its own without a solution.
    QVERIFY(enabled(181));

    const QString work = m_folder.filePath(QStringLiteral("blinky"));
    // The solution is copied because the test adds a file to its project; the original stays as it
    // was for other tests.
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(m_window->openSolution(work + QStringLiteral("/blinky.qvProject")));
    ProjectWindow *explorer = ProjectWindow::instance();
    QVERIFY(explorer && explorer->getActiveProject());
    m_window->updateGUI();
    for (int number : projectCommands)
        QVERIFY2(enabled(number), qPrintable(QString::number(number)));
    QVERIFY(enabled(181));

    // Add Existing Files to Active Project puts the chosen file into the active project.
    const QString extra = m_folder.filePath(QStringLiteral("extra.c"));
    QVERIFY(writeBytes(extra, "int extra;\n"));
    // Makes sure that the file is not known beforehand, so that finding it later proves that the
    // command added it.
    QVERIFY(!explorer->findFileElement(Path(extra)));
    // Set up before the command is activated, because the dialog is answered while activate runs
    // and the result is checked right after it. accept is protected in QFileDialog, so it is
    // called by name through the meta-object.
    whenDialogShown<QFileDialog>([extra](QFileDialog *dialog) {
        dialog->selectFile(extra);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    actionTable().action(180)->activate();
    ProjectElement *added = explorer->findFileElement(Path(extra));
    QVERIFY(added);
    QCOMPARE(added->nearestProject(), explorer->getActiveProject());

    // A dialog cancelled adds nothing.
    const QString other = m_folder.filePath(QStringLiteral("other.c"));
    QVERIFY(writeBytes(other, "int other;\n"));
    whenDialogShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    actionTable().action(180)->activate();
    QVERIFY(!explorer->findFileElement(Path(other)));
}

// Opens the dependency dialog twice: the first time to store an order, the second to see that
// order shown again and left alone by Cancel.
void tst_WindowCommands::projectDependenciesKeepTheirOrder()
{
    const QString solution = m_folder.filePath(QStringLiteral("three.qvProject"));
    // Three projects without files are enough, as nothing is built here.
    QVERIFY(writeBytes(solution,
                       "<!DOCTYPE Pelvane_Project_File>\n"
                       "<solution Name=\"Three\" target=\"8\" version=\"2\">\n"
                       "  <project Name=\"app\" />\n"
                       "  <project Name=\"base\" />\n"
                       "  <project Name=\"util\" />\n"
                       "</solution>\n"));
    QVERIFY(m_window->openSolution(solution));
    ProjectWindow *explorer = ProjectWindow::instance();
    ProjectSystem *system = ProjectSystem::instance();
    // With app active, the dialog offers the other two projects, base and util, in the order of
    // the solution file.
    explorer->setActiveProject(QStringLiteral("app"));
    ProjectElement *app = explorer->getActiveProject();
    QVERIFY(app && app->displayName() == QLatin1String("app"));
    m_window->updateGUI();
    QVERIFY(enabled(187));

    // Both ticked, util moved before base: util builds first.
    whenDialogShown<QDialog>([](QDialog *dialog) {
        auto *editor = dialog->findChild<ProjectDependencyEditor *>();
        QVERIFY(editor);
        QCOMPARE(editor->orderedNames(), QStringList({"base", "util"}));
        for (Q3ListViewItem *row = editor->listView()->firstChild(); row; row = row->nextSibling())
            static_cast<AmbrelListViewItem *>(row)->checked = true;
        // The last row is util. Moving the current row one place earlier turns base, util into
        // util, base, so the row has to be made current before buildEarlier is called.
        editor->listView()->setCurrentItem(editor->listView()->lastItem());
        editor->buildEarlier();
        dialog->accept();
    });
    actionTable().action(187)->activate();
    QCOMPARE(system->projectDependencies(app, QStringLiteral("Common"), true),
             QStringList({"util", "base"}));

    // The next time they stand first, in that order; Cancel changes nothing.
    whenDialogShown<QDialog>([](QDialog *dialog) {
        auto *editor = dialog->findChild<ProjectDependencyEditor *>();
        QVERIFY(editor);
        QCOMPARE(editor->tickedNames(), QStringList({"util", "base"}));
        // Everything is unticked before the dialog is rejected. If Cancel stored the dialog's
        // state, the list read below would be empty instead of util, base.
        for (Q3ListViewItem *row = editor->listView()->firstChild(); row; row = row->nextSibling())
            static_cast<AmbrelListViewItem *>(row)->checked = false;
        dialog->reject();
    });
    actionTable().action(187)->activate();
    QCOMPARE(system->projectDependencies(app, QStringLiteral("Common"), true),
             QStringList({"util", "base"}));

    // The project's macros list its name with the value the build uses.
    QVERIFY(enabled(188));
    // Stays empty when the table has no such row, so the comparison after the dialog fails in that
    // case too.
    QString projectName;
    whenDialogShown<QDialog>([&projectName](QDialog *dialog) {
        auto *table = dialog->findChild<QTreeWidget *>();
        QVERIFY(table);
        // Column 0 holds the macro's name and column 1 its value.
        const QList<QTreeWidgetItem *> rows
                = table->findItems(QStringLiteral("ProjectName"), Qt::MatchExactly, 0);
        if (!rows.isEmpty())
            projectName = rows.first()->text(1);
        dialog->reject();
    });
    actionTable().action(188)->activate();
    QCOMPARE(projectName, QStringLiteral("app"));
    // The stored dependencies belong to a solution that this test does not save, so its modified
    // mark is cleared before cleanup, which looks after editors only.
    system->solution()->setModified(false);
}

// The option is read back right after it is set, with no updateGUI between, both from the window
// and through the service that the editors use.
void tst_WindowCommands::compactModeFollowsItsOption()
{
    QVERIFY(!m_window->compactMode());
    setOption(EnvironmentOption::CompactCommands, QStringLiteral("Yes"));
    QVERIFY(m_window->compactMode());
    // The editors ask the window: Find then opens the find bar.
    QVERIFY(Service<EditorMainWindow>::get().compactMode());
    // Switching back shows that the answer follows the option both ways and does not stick after
    // the first change.
    setOption(EnvironmentOption::CompactCommands, QStringLiteral("No"));
    QVERIFY(!m_window->compactMode());
    QVERIFY(!Service<EditorMainWindow>::get().compactMode());
}

void tst_WindowCommands::closingTheSolutionNamesWhy()
{
    const QString work = m_folder.filePath(QStringLiteral("closing"));
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(m_window->openSolution(work + QStringLiteral("/blinky.qvProject")));
    ProjectSystem *system = ProjectSystem::instance();
    QVERIFY(system && system->solution());
    // Set by hand: the question depends on the mark, so no real change to the solution is needed.
    system->solution()->setModified(true);
    // Cancel keeps the solution; the box's caption names why it was to go.
    BoxAnswerer boxes({QStringLiteral("Cancel")});
    QVERIFY(!m_window->closeSolution(QStringLiteral("Restarting")));
    // value(0) gives an empty string when no box was shown, so the check then fails instead of
    // reading past the end of the list.
    QVERIFY2(boxes.captions.value(0).endsWith(QStringLiteral(" - Restarting")),
             qPrintable(boxes.captions.value(0)));
    QVERIFY(system->solution());
    system->solution()->setModified(false);
}

void tst_WindowCommands::anUnsavedSolutionIsAskedAboutOnClosing_data()
{
    // What closes: the window or the solution alone.
    QTest::addColumn<bool>("window");
    // The button's text with its mnemonic ampersand; Cancel has none.
    QTest::addColumn<QString>("answer");
    // What the close call is expected to return, which is false only when the user cancels.
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("the window, Save: saved and closed") << true << "&Save" << true << true;
    QTest::newRow("the window, Discard: closed unsaved") << true << "&Discard" << true << false;
    QTest::newRow("the window, Cancel: kept") << true << "Cancel" << false << false;
    QTest::newRow("the solution, Save: saved and closed") << false << "&Save" << true << true;
    // Cancel for the solution alone is not a row here, as closingTheSolutionNamesWhy covers it.
    QTest::newRow("the solution, Discard: closed unsaved") << false << "&Discard" << true << false;
}

void tst_WindowCommands::anUnsavedSolutionIsAskedAboutOnClosing()
{
    QFETCH(bool, window);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    // The row's tag is part of the folder name, so each row starts from its own fresh copy and not
    // from one that an earlier row saved.
    const QString work = m_folder.filePath(QStringLiteral("asked-") + QTest::currentDataTag());
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    const QString file = work + QStringLiteral("/blinky.qvProject");
    QVERIFY(m_window->openSolution(file));
    ProjectSystem *system = ProjectSystem::instance();
    QVERIFY(system && system->solution());
    ProjectElement *solution = system->solution();
    solution->setModified(true);
    BoxAnswerer boxes({answer});
    const bool done = window ? m_window->close() : m_window->closeSolution(QStringLiteral("Close"));
    // Comparing the whole list also checks that the question is asked exactly once.
    QCOMPARE(boxes.headings, QStringList{QStringLiteral("Solution blinky.qvProject is modified")});
    QCOMPARE(done, closed);
    // The window is hidden only when it was the thing closed and the close went through. Closing
    // the solution alone leaves it visible, and so does Cancel.
    QCOMPARE(m_window->isVisible(), !(window && closed));
    // The path is emptied only when the solution alone is closed. After the window has closed it
    // is still set, which is why the modified mark can be read below.
    QCOMPARE(m_window->solutionPath().isEmpty(), !window && closed);
    // Left out when the solution alone was closed, since its element is not to be used after that.
    // In the other rows the mark shows whether it was saved: Save clears it, while Discard and
    // Cancel leave it set.
    if (!closed || window)
        QCOMPARE(ProjectSystem::isModified(solution, true), !saved);
    // Rows that leave the solution loaded and modified clear the marks before cleanup destroys the
    // window.
    if (!m_window->solutionPath().isEmpty() && system->solution())
        ProjectSystem::clearModified(system->solution(), true);
}

void tst_WindowCommands::theChooserMenusOpenWithTheirTip_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("menuName");
    QTest::newRow("configurations") << 152 << "ActiveConfigurationMenu";
    QTest::newRow("projects") << 153 << "ActiveProjectMenu";
}

// Opens the same menu twice, with the command's key and then without it, to see that the tip is
// made to fit at each opening.
void tst_WindowCommands::theChooserMenusOpenWithTheirTip()
{
    QFETCH(int, number);
    QFETCH(QString, menuName);
    AmbrelAction *opener = actionTable().action(number);
    QVERIFY(opener);
    auto *menu = m_window->findChild<QMenu *>(menuName);
    QVERIFY(menu);
    opener->activate();
    QTRY_VERIFY(menu->isVisible());
    auto *tip = menu->findChild<TextIconLabel *>(QStringLiteral("menu-tip"));
    QVERIFY(tip);
    // The tip spells the key in the platform's native form, unlike the portable form in the table
    // test, and takes it from the action itself. Where the two forms agree, row 152 ends in
    // "Ctrl+Shift+F7".
    QCOMPARE(tip->texts[0],
             QStringLiteral(" You can access this quickly using ")
                     + opener->accel().toString(QKeySequence::NativeText));
    QVERIFY(!tip->pixmaps[0].isNull());
    // Hidden first, so that the visible menu checked for below can only come from the second
    // activation.
    menu->hide();

    // Without a key the menu shows its chooser alone.
    opener->setAccel(QKeySequence());
    opener->activate();
    QTRY_VERIFY(menu->isVisible());
    // The label has to be gone from the menu's children, not just hidden or empty, as findChild
    // would still find it then.
    QVERIFY(!menu->findChild<TextIconLabel *>(QStringLiteral("menu-tip")));
    menu->hide();
}

// The test class is declared in this source file, so its moc output is included after it; without
// that the class has no meta-object to link and Qt Test could not find its slots.
QTEST_MAIN(tst_WindowCommands)
#include "tst_windowcommands.moc"
