// Which numbered actions are enabled for what has the focus: the rules against a made-up
// focus, then the window's own fields, texts and recording actions on the assembled window.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/modaldialogs.h"

#include "compat/q3action.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "editors/codeedit.h"
#include "explorer/projectitem.h"
#include "explorer/projectlistview.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/commandstate.h"
#include "mainwindow/statusfields.h"
#include "mainwindow/windows/windowgroup.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/pagedialog.h"
#include "script/bindings/javascriptambrelhost.h"
#include "startup/environmentstartup.h"
#include "widgets/qmylistbox.h"
#include "widgets/qundowidget.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <QToolButton>

namespace {

// A focus described by its answers.
class MadeUpFocus : public CommandStateContext
{
public:
    bool editor = false;
    bool code = false;
    bool writable = true;
    QSet<int> commands;
    QSet<QByteArray> slotNames;
    QMap<QByteArray, bool> properties;
    bool explorer = false;
    bool canCopy = false;
    bool canPaste = false;
    bool canRename = false;

    bool hasEditor() const override { return editor; }
    bool editorCommand(int command) const override { return commands.contains(command); }
    bool hasCodeEditor() const override { return code; }
    bool codeEditorWritable() const override { return writable; }
    bool slotFound(const char *slot) const override { return slotNames.contains(slot); }
    bool slotAndProperty(const char *slot, const char *property) const override
    {
        return slotNames.contains(slot) && properties.value(property, true);
    }
    bool focusProperty(const char *property) const override
    {
        return properties.value(property, false);
    }
    bool explorerFocused() const override { return explorer; }
    bool explorerCanCopy() const override { return canCopy; }
    bool explorerCanPaste() const override { return canPaste; }
    bool explorerCanRename() const override { return canRename; }
    bool explorerCanDelete() const override { return false; }
    bool focusedGroupHasWindow() const override { return false; }
    bool sourceIndexReady() const override { return false; }
};

// The first row of the kind below the row, depth first, opening rows on the way.
ProjectItem *findRow(Q3ListViewItem *row, int kind)
{
    for (; row; row = row->nextSibling()) {
        auto *item = static_cast<ProjectItem *>(row);
        if (item->kind() == kind)
            return item;
        row->setOpen(true);
        if (ProjectItem *found = findRow(row->firstChild(), kind))
            return found;
    }
    return nullptr;
}

// The entries of the popup menu the request opens, as "text=on" or "text=off" without the
// keyboard marks; a submenu as "text>". Empty when no menu opened.
QStringList contextMenuEntries(ProjectListView *list, ProjectItem *row)
{
    QStringList entries;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 2000);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened = true;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QString text = action->text().remove(QLatin1Char('&'));
            entries.append(action->menu() ? text + QStringLiteral(">")
                                          : text + QString(action->isEnabled() ? "=on" : "=off"));
        }
        menu->close();
    });
    emit list->contextMenuRequested(row, list->viewport()->mapToGlobal(QPoint(5, 5)), 0);
    if (!opened)
        QTest::qWait(100);
    return entries;
}

// Opens the row's popup menu and clicks its entry of that text (without the keyboard marks), as
// the user does. Whether there was such an enabled entry.
bool chooseContextMenuEntry(ProjectListView *list, ProjectItem *row, const QString &text)
{
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 2000);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text().remove(QLatin1Char('&')) == text && action->isEnabled()) {
                chosen = true;
                QTest::mouseClick(menu,
                                  Qt::LeftButton,
                                  Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    emit list->contextMenuRequested(row, list->viewport()->mapToGlobal(QPoint(5, 5)), 0);
    return chosen;
}

QString stateOf(const QMap<int, bool> &states, int action)
{
    return states.contains(action) ? (states.value(action) ? "on" : "off") : "kept";
}

} // namespace

class tst_CommandState : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void theWindowsFieldsAndUndoTexts();
    void theFieldsDescribeTheEditorInUse_data();
    void theFieldsDescribeTheEditorInUse();
    void recordingMovesTheStartKeyToStop();
    void statusBarAndFullScreen();
    void statusBarFieldsFollowTheirOptions_data();
    void statusBarFieldsFollowTheirOptions();
    void theTargetDeviceIsTheActiveProjects_data();
    void theTargetDeviceIsTheActiveProjects();
    void theOptionsDialogHostsThePages();
    void theViewMenusListToolBarsAndLogs();
    void commandsThatNeedASolution_data();
    void commandsThatNeedASolution();
    void projectCommandsFollowTheSolution_data();
    void projectCommandsFollowTheSolution();
    void explorerContextMenus_data();
    void explorerContextMenus();
    void theRowMenuActsOnItsRow();
    void renameFollowsTheExplorerRowAtOnce();
    void theCaretLinesBreakpointIsSelected();

private:
    std::unique_ptr<AmbrelWindow> startWindow(QTemporaryDir &folder);
};

void tst_CommandState::rules_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("expected");
    // An editor answers for itself: Find Next follows command 24, Save command 2.
    QTest::newRow("find next by the editor") << "editor 24" << 129 << "on";
    QTest::newRow("find next refused by the editor") << "editor find()" << 129 << "off";
    // Without an editor the focus chain's slot decides.
    QTest::newRow("save by a slot") << "save()" << 13 << "on";
    QTest::newRow("save without a slot") << "" << 13 << "off";
    QTest::newRow("cut variant without an editor") << "cut()" << 42 << "off";
    // The explorer's answers for cut, copy and paste; the variants keep their state.
    QTest::newRow("explorer copy") << "explorer copy" << 48 << "on";
    QTest::newRow("explorer cut refused") << "explorer paste" << 41 << "off";
    QTest::newRow("explorer paste") << "explorer paste" << 55 << "on";
    QTest::newRow("explorer keeps the variants") << "explorer copy" << 42 << "kept";
    // Rename and Delete ask the explorer about its row, whatever the slots say.
    QTest::newRow("explorer rename") << "explorer rename rename()" << 72 << "on";
    QTest::newRow("explorer rename refused") << "explorer rename() canRename" << 72 << "off";
    QTest::newRow("explorer delete refused") << "explorer del()" << 63 << "off";
    // Undo without an editor: the nearest declared property.
    QTest::newRow("undo by a property") << "canUndo" << 37 << "on";
    QTest::newRow("undo without a property") << "" << 37 << "off";
    // Delete: the slot, and its property when declared.
    QTest::newRow("delete allowed") << "del()" << 63 << "on";
    QTest::newRow("delete refused by its property") << "del() !canDelete" << 63 << "off";
    // Comment selection wants a writable code editor.
    QTest::newRow("comment in a read-only editor") << "code readonly" << 73 << "off";
    QTest::newRow("comment in a code editor") << "code" << 73 << "on";
    // Select all: any code editor, else the slot.
    QTest::newRow("select all in a code editor") << "code" << 75 << "on";
}

void tst_CommandState::rules()
{
    QFETCH(QString, focus);
    QFETCH(int, action);
    QFETCH(QString, expected);
    MadeUpFocus context;
    for (const QString &word : focus.split(' ', Qt::SkipEmptyParts)) {
        bool number = false;
        const int command = word.toInt(&number);
        if (number) {
            context.commands.insert(command);
        } else if (word == "editor") {
            context.editor = true;
        } else if (word == "code") {
            context.editor = context.code = true;
        } else if (word == "readonly") {
            context.writable = false;
        } else if (word == "explorer") {
            context.explorer = true;
        } else if (word == "copy") {
            context.canCopy = true;
        } else if (word == "paste") {
            context.canPaste = true;
        } else if (word == "rename") {
            context.canRename = true;
        } else if (word.endsWith("()")) {
            context.slotNames.insert(word.toLatin1());
        } else if (word.startsWith('!')) {
            context.properties.insert(word.mid(1).toLatin1(), false);
        } else {
            context.properties.insert(word.toLatin1(), true);
        }
    }
    QCOMPARE(stateOf(CommandState::evaluate(context), action), expected);
}

void tst_CommandState::commandsThatNeedASolution_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("withoutSolution");
    QTest::addColumn<bool>("withSolution");
    // The build commands want a solution, the project ones its active project.
    QTest::newRow("build the project") << "Build Active Project" << false << true;
    QTest::newRow("build the solution") << "Build Solution" << false << true;
    QTest::newRow("export a makefile") << "Export Makefile" << false << true;
    QTest::newRow("cancel without a build") << "Cancel Build" << false << false;
    // Debugging starts with an active project; the others want a stopped program.
    QTest::newRow("go") << "Go" << false << true;
    QTest::newRow("start debugging") << "Start Debugging" << false << true;
    QTest::newRow("continue") << "Continue" << false << false;
    QTest::newRow("break") << "Break" << false << false;
    QTest::newRow("stop") << "Stop Debugging" << false << false;
    QTest::newRow("restart") << "Restart Debugging" << false << false;
    QTest::newRow("step out") << "Step Out" << false << false;
    QTest::newRow("frame up") << "Frame Up" << false << false;
    // Source control follows a connection, which blinky has none of.
    QTest::newRow("commit") << "Source Control Commit" << false << false;
    // What works without a solution stays on.
    QTest::newRow("new project") << "New Project" << true << true;
    QTest::newRow("open a solution") << "Open Solution" << true << true;
    QTest::newRow("package manager") << "Manage Packages" << true << true;
}

void tst_CommandState::commandsThatNeedASolution()
{
    QFETCH(QString, command);
    QFETCH(bool, withoutSolution);
    QFETCH(bool, withSolution);
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    auto *action = qobject_cast<Q3Action *>(actionDictionary().find(command));
    QVERIFY2(action, qPrintable(command));
    window->updateGUI();
    QCOMPARE(action->isEnabled(), withoutSolution);
    const QString work = folder.path() + QStringLiteral("/blinky");
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(window->openSolution(work + QStringLiteral("/blinky.qvProject")));
    window->updateGUI();
    QCOMPARE(action->isEnabled(), withSolution);
    window.reset();
    EnvironmentStartup::stop();
}

void tst_CommandState::projectCommandsFollowTheSolution_data()
{
    // The facts: l a solution is loaded, b the selection lies in a buildable solution, s an
    // element is selected, f a folder may be made there, a the solution has an active project.
    QTest::addColumn<QString>("facts");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("expected");
    QTest::newRow("solution command without one") << "" << 12 << false;
    QTest::newRow("solution command") << "l" << 12 << true;
    QTest::newRow("new project into an unbuildable solution") << "l s a" << 183 << false;
    QTest::newRow("new project") << "l b" << 183 << true;
    QTest::newRow("configurations") << "l b" << 186 << true;
    QTest::newRow("properties") << "l b" << 229 << true;
    QTest::newRow("new file into the active project") << "l b" << 185 << true;
    QTest::newRow("files to a selection, none selected") << "l b a" << 179 << false;
    QTest::newRow("files to the selection") << "l b s" << 179 << true;
    QTest::newRow("new file to the selection") << "l b s" << 184 << true;
    QTest::newRow("new folder where none may be made") << "l b s" << 189 << false;
    QTest::newRow("new folder") << "l b f" << 189 << true;
    QTest::newRow("files to no active project") << "l b s" << 180 << false;
    QTest::newRow("files to the active project") << "l b a" << 180 << true;
    QTest::newRow("unbuildable solution's files") << "l s a" << 180 << false;
    // New File makes a loose file without a solution, else one of the active project.
    QTest::newRow("new file without a solution") << "" << 181 << true;
    QTest::newRow("new file without an active project") << "l b" << 181 << false;
    QTest::newRow("new file with an active project") << "l b a" << 181 << true;
}

void tst_CommandState::projectCommandsFollowTheSolution()
{
    QFETCH(QString, facts);
    QFETCH(int, action);
    QFETCH(bool, expected);
    CommandState::SolutionFacts given;
    const QStringList words = facts.split(' ', Qt::SkipEmptyParts);
    given.loaded = words.contains("l");
    given.buildable = words.contains("b");
    given.elementSelected = words.contains("s");
    given.newFolderAllowed = words.contains("f");
    given.activeProject = words.contains("a");
    const QMap<int, bool> states = CommandState::solutionStates(given);
    QVERIFY(states.contains(action));
    QCOMPARE(states.value(action), expected);
}

void tst_CommandState::explorerContextMenus_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The solution file is no row of its own to rename; projects come into it.
    QTest::newRow("solution") << int(ProjectItem::SolutionRow)
                              << QStringList{"Add New Project...=on",
                                             "Rename=off",
                                             "Add New File to Active Project...=on",
                                             "Build Blinky=on",
                                             "Rebuild Blinky=on",
                                             "Edit Configurations...=on",
                                             "Properties...=on"}
                              << QStringList{"Delete=on", "Delete=off"};
    QTest::newRow("project") << int(ProjectItem::ProjectRow)
                             << QStringList{"Add New File...=on",
                                            "New Folder...=on",
                                            "Build Blinky=on",
                                            "Project Dependencies...=on",
                                            "Rename=on",
                                            "Delete=on",
                                            "Properties...=on"}
                             << QStringList{"Add New Project...=on", "Add New Project...=off"};
    QTest::newRow("folder") << int(ProjectItem::FolderRow)
                            << QStringList{"Add New File...=on",
                                           "Compile=on",
                                           "Rename=on",
                                           "Delete=on"}
                            << QStringList{"Build=on", "Build=off"};
    // The first file is a header, which the project does not compile.
    QTest::newRow("file")
            << int(ProjectItem::FileRow)
            << QStringList{"Compile=off", "Rename=on", "Delete=on", "Properties...=on"}
            << QStringList{"Add New File...=on", "New Folder...=on", "New Folder...=off"};
}

// A right-click on a row shows the commands that apply to it, enabled as they are for that
// row, whatever row was current before.
void tst_CommandState::explorerContextMenus()
{
    QFETCH(int, kind);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    const QString work = folder.path() + QStringLiteral("/blinky");
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(window->openSolution(work + QStringLiteral("/blinky.qvProject")));
    ProjectListView *list = ProjectWindow::instance()->listView;
    ProjectItem *row = findRow(list->firstChild(), kind);
    QVERIFY(row);
    // Another row is current when the menu is asked for.
    list->setCurrentItem(kind == ProjectItem::SolutionRow ? findRow(list->firstChild(), 3)
                                                          : list->firstChild());
    const QStringList entries = contextMenuEntries(list, row);
    for (const QString &entry : present)
        QVERIFY2(entries.contains(entry), qPrintable(entry + " in " + entries.join(", ")));
    for (const QString &entry : absent)
        QVERIFY2(!entries.contains(entry), qPrintable(entry + " in " + entries.join(", ")));
    // The commands now act on that row.
    QCOMPARE(list->currentItem(), static_cast<Q3ListViewItem *>(row));
    window.reset();
    EnvironmentStartup::stop();
}

// A right-click on a project that is not the active one: its Build builds that project and its
// Project Dependencies edits that project's; a file's Compile compiles that file.
void tst_CommandState::theRowMenuActsOnItsRow()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc is not installed");
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    const QString work = folder.path() + QStringLiteral("/blinky");
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(window->openSolution(work + QStringLiteral("/blinky.qvProject")));
    ProjectWindow *explorer = ProjectWindow::instance();
    ProjectListView *list = explorer->listView;
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *drivers = system->findProject(system->solution(), QStringLiteral("Drivers"));
    QVERIFY(drivers);
    QCOMPARE(explorer->getActiveProject()->displayName(), QStringLiteral("Blinky"));
    ProjectItem *driversRow = ProjectWindow::itemOf(drivers);
    QVERIFY(driversRow);
    const auto logTexts = [&window]() {
        QStringList texts;
        for (Q3ListViewItem *row = window->mainBuildLog()->listView()->firstChild(); row;
             row = row->nextSibling())
            texts << row->text(0);
        return texts.join(QLatin1Char('\n'));
    };

    QVERIFY(chooseContextMenuEntry(list, driversRow, QStringLiteral("Build Drivers")));
    QTRY_VERIFY(!window->isBuilding());
    QVERIFY2(logTexts().contains(QString::fromUtf8("Building \u2018Drivers\u2019")),
             qPrintable(logTexts()));
    QVERIFY2(!logTexts().contains(QString::fromUtf8("Building \u2018Blinky\u2019")),
             qPrintable(logTexts()));
    // The active project stays as it was.
    QCOMPARE(explorer->getActiveProject()->displayName(), QStringLiteral("Blinky"));

    QString title;
    whenDialogShown<QDialog>([&title](QDialog *dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    QVERIFY(chooseContextMenuEntry(
            list, ProjectWindow::itemOf(drivers), QStringLiteral("Project Dependencies...")));
    QCOMPARE(title, QStringLiteral("Project Dependencies - Drivers"));

    ProjectItem *gpio = nullptr;
    for (Q3ListViewItem *child = ProjectWindow::itemOf(drivers)->firstChild(); child;
         child = child->nextSibling()) {
        if (child->text(0) == QLatin1String("gpio.c"))
            gpio = static_cast<ProjectItem *>(child);
    }
    QVERIFY(gpio);
    QVERIFY(chooseContextMenuEntry(list, gpio, QStringLiteral("Compile gpio.c")));
    QTRY_VERIFY(!window->isBuilding());
    QVERIFY2(logTexts().contains(QString::fromUtf8("Building \u2018gpio.c\u2019 from project "
                                                   "\u2018Drivers\u2019")),
             qPrintable(logTexts()));
    window.reset();
    EnvironmentStartup::stop();
}

// Moving from a file row to a project row, inside the explorer, turns Rename on before any
// event is handled: a key pressed right after the click finds it on.
void tst_CommandState::renameFollowsTheExplorerRowAtOnce()
{
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    const QString work = folder.path() + QStringLiteral("/blinky");
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(window->openSolution(work + QStringLiteral("/blinky.qvProject")));
    ProjectListView *list = ProjectWindow::instance()->listView;
    ProjectItem *file = findRow(list->firstChild(), ProjectItem::FileRow);
    ProjectItem *project = findRow(list->firstChild(), ProjectItem::ProjectRow);
    QVERIFY(file && project);
    list->setFocus();
    list->setCurrentItem(file);
    QCoreApplication::processEvents();
    Q3Action *rename = actionTable().action(72);
    Q3Action *renameRow = actionTable().action(182);
    QVERIFY(rename && renameRow);
    QVERIFY(!rename->isEnabled());
    list->setCurrentItem(project);
    QVERIFY(rename->isEnabled());
    QVERIFY(renameRow->isEnabled());
    list->setCurrentItem(file);
    QVERIFY(!rename->isEnabled());
    window.reset();
    EnvironmentStartup::stop();
}

// The editor's information update selects the breakpoint of the caret line in the breakpoint
// window; a line without one leaves the selection alone.
void tst_CommandState::theCaretLinesBreakpointIsSelected()
{
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    const QString path = folder.filePath(QStringLiteral("marked.c"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("int one;\nint two;\nint three;\nint four;\n");
    file.close();
    CodeEdit *editor = window->openTextFile(Path(path));
    QVERIFY(editor);
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    QVERIFY(breakpoints);
    BreakpointListItem *second = breakpoints->addBreakpoint(Path(path), 2, QString());
    BreakpointListItem *fourth = breakpoints->addBreakpoint(Path(path), 4, QString());
    QVERIFY(second && fourth);
    editor->invalidateBreakpoints();
    window->focusEdit(editor);
    editor->gotoLine(4);
    window->updateEditInfo(editor);
    QCOMPARE(breakpoints->listView()->currentItem(), static_cast<Q3ListViewItem *>(fourth));
    editor->gotoLine(2);
    window->updateEditInfo(editor);
    QCOMPARE(breakpoints->listView()->currentItem(), static_cast<Q3ListViewItem *>(second));
    editor->gotoLine(3);
    window->updateEditInfo(editor);
    QCOMPARE(breakpoints->listView()->currentItem(), static_cast<Q3ListViewItem *>(second));
    editor->resetModified();
    window.reset();
    EnvironmentStartup::stop();
}

std::unique_ptr<AmbrelWindow> tst_CommandState::startWindow(QTemporaryDir &folder)
{
    return startAssembledWindow(folder.path());
}

// A read-only code editor: its caret text and "R/O"; an edit names itself in Undo's texts;
// with no editor "(No editor)" and an empty read-only field.
void tst_CommandState::theWindowsFieldsAndUndoTexts()
{
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    auto *caret = window->findChild<QLabel *>(QStringLiteral("caret-position"));
    auto *readOnly = window->findChild<QLabel *>(QStringLiteral("read-only"));
    auto *insertMode = window->findChild<QLabel *>(QStringLiteral("insert-mode"));
    QVERIFY(caret && readOnly && insertMode);
    // Before any editor the editor area says how to open one.
    QLabel *hint = nullptr;
    for (QLabel *label :
         window->findChildren<QLabel *>(QStringLiteral("window-group-empty-hint"))) {
        if (!label->text().isEmpty())
            hint = label;
    }
    QVERIFY(hint && !hint->isHidden());
    QVERIFY2(hint->text().startsWith(QStringLiteral("No file is open")), qPrintable(hint->text()));
    // And is called what it is, not an empty dock.
    QCOMPARE(window->editorGroup()->titleButton()->text(), QStringLiteral("Editors"));
    CodeEdit *editor = window->createNewTextEdit(QStringLiteral("Text%1.txt"));
    QVERIFY(editor);
    editor->setFocus();
    QCOMPARE(actionTable().action(37)->menuText(), QStringLiteral("Can't &Undo"));
    QVERIFY(editor->paste(QStringLiteral("int x;\n")));
    window->updateEditInfo(editor);
    QVERIFY2(actionTable().action(37)->menuText().startsWith(QStringLiteral("&Undo ")),
             qPrintable(actionTable().action(37)->menuText()));
    QVERIFY(actionTable().action(37)->isEnabled());
    QCOMPARE(actionTable().action(38)->toolTip(), QStringLiteral("Can't redo"));
    // The Undo button's menu lists the step, and a pick undoes it.
    auto *undoButton = window->findChild<QToolButton *>(QStringLiteral("Undo_action_button"));
    QVERIFY(undoButton && undoButton->menu());
    QMetaObject::invokeMethod(undoButton->menu(), "aboutToShow");
    auto *steps = undoButton->menu()->findChild<QUndoWidget *>();
    QVERIFY(steps);
    QCOMPARE(steps->listBox->count(), 1);
    window->undoMultiple(-1);
    QVERIFY(editor->isModified());
    // A pick undoes the steps and closes the menu, whose list would be out of date.
    undoButton->menu()->popup(window->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(undoButton->menu()->isVisible());
    // Showing the menu made its list anew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    steps = undoButton->menu()->findChild<QUndoWidget *>();
    QVERIFY(steps);
    QMouseEvent release(QEvent::MouseButtonRelease,
                        QPointF(4, 4),
                        Qt::LeftButton,
                        Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(steps->listBox->viewport(), &release);
    QVERIFY(!editor->text().contains(QStringLiteral("int x;")));
    QTRY_VERIFY(!undoButton->menu()->isVisible());

    editor->setModState(Edit::ReadOnly, true);
    window->updateGUI(editor);
    QCOMPARE(readOnly->text(), QStringLiteral("R/O"));
    QCOMPARE(caret->text(), editor->statusText());
    QCOMPARE(insertMode->text(), QStringLiteral("INS"));
    QVERIFY(hint->isHidden());
    // With the focus in another window the fields still describe the editor in use.
    window->updateGUI(window->menuBar()->parentWidget());
    QCOMPARE(caret->text(), editor->statusText());
    QCOMPARE(readOnly->text(), QStringLiteral("R/O"));

    editor->resetModified();
    delete editor;
    window->updateGUI(window->menuBar()->parentWidget());
    QCOMPARE(caret->text(), QStringLiteral("(No editor)"));
    QCOMPARE(readOnly->text(), QString());
    // Nothing to type into: no insert mode either.
    QCOMPARE(insertMode->text(), QString());
    QTRY_VERIFY(!hint->isHidden());
    window.reset();
    EnvironmentStartup::stop();
}

void tst_CommandState::theFieldsDescribeTheEditorInUse_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("editorShown");
    QTest::addColumn<QString>("insertMode");
    QTest::addColumn<QString>("readOnly");
    QTest::newRow("typing in an editor") << "editor" << true << "INS"
                                         << "R+W";
    QTest::newRow("typing over") << "overwrite" << true << "OVR"
                                 << "R+W";
    QTest::newRow("a read-only editor") << "read-only" << true << "INS"
                                        << "R/O";
    // The explorer beside the editor has the focus: the editor is still the one in use.
    QTest::newRow("a dock has the focus") << "dock" << true << "INS"
                                          << "R+W";
    QTest::newRow("no editor, by the focus") << "none" << false << ""
                                             << "";
    QTest::newRow("no editor, by the editor's news") << "none, edit info" << false << ""
                                                     << "";
}

// Each word of the caret, insert-mode and read-only fields is true of the editor in use, and
// with none the caret field says so and the other two are empty.
void tst_CommandState::theFieldsDescribeTheEditorInUse()
{
    QFETCH(QString, state);
    QFETCH(bool, editorShown);
    QFETCH(QString, insertMode);
    QFETCH(QString, readOnly);
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    window->setPerspective(QStringLiteral("Standard"));
    auto *caretField = window->findChild<QLabel *>(QStringLiteral("caret-position"));
    auto *insertField = window->findChild<QLabel *>(QStringLiteral("insert-mode"));
    auto *readOnlyField = window->findChild<QLabel *>(QStringLiteral("read-only"));
    QVERIFY(caretField && insertField && readOnlyField);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    CodeEdit *editor = window->createNewTextEdit(QStringLiteral("Text%1.txt"));
    QVERIFY(editor);
    QVERIFY(editor->paste(QStringLiteral("int x;\nint y;\n")));
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
    CodeEdit::setOverwriteMode(state == QLatin1String("overwrite"));
    if (state == QLatin1String("read-only"))
        editor->setModState(Edit::ReadOnly, true);
    QWidget *focus = editor;
    if (state == QLatin1String("dock")) {
        ProjectWindow *explorer = ProjectWindow::instance();
        QVERIFY(explorer);
        window->showWindow(explorer);
        QVERIFY(WindowGroup::groupOf(explorer) != WindowGroup::groupOf(editor));
        explorer->listView->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(explorer->listView));
        focus = explorer->listView;
    }
    const QString caretText = editor->statusText();
    if (!editorShown) {
        editor->resetModified();
        delete editor;
        editor = nullptr;
        focus = nullptr;
    }
    window->updateGUI(focus);
    if (state == QLatin1String("none, edit info")) {
        // As the fields were before, then the editor's news alone.
        caretField->clear();
        readOnlyField->setText(QStringLiteral("R+W"));
        window->updateEditInfo(nullptr);
    }
    QCOMPARE(caretField->text(), editorShown ? caretText : QStringLiteral("(No editor)"));
    QCOMPARE(insertField->text(), insertMode);
    QCOMPARE(readOnlyField->text(), readOnly);
    CodeEdit::setOverwriteMode(false);
    if (editor)
        editor->resetModified();
    window.reset();
    EnvironmentStartup::stop();
}

// Start moves its key to Stop while recording, and Stop moves it back; outside a code
// editor Start changes nothing.
void tst_CommandState::recordingMovesTheStartKeyToStop()
{
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    AmbrelAction *start = actionTable().action(169);
    AmbrelAction *stop = actionTable().action(171);
    QVERIFY(start && stop);
    const QKeySequence key = start->accel();
    QVERIFY(!key.isEmpty());
    QVERIFY(!stop->isEnabled());

    window->setFocus();
    window->startRecording();
    QCOMPARE(start->accel(), key);
    QVERIFY(start->isEnabled());

    CodeEdit *editor = window->createNewTextEdit(QStringLiteral("Text%1.txt"));
    window->focusWindow(editor);
    QTRY_VERIFY(QApplication::focusWidget() == editor);
    window->startRecording();
    QVERIFY(!start->isEnabled());
    QVERIFY(stop->isEnabled());
    QCOMPARE(stop->accel(), key);
    QVERIFY(start->accel().isEmpty());
    window->stopRecording();
    QCOMPARE(start->accel(), key);
    QVERIFY(stop->accel().isEmpty());
    QVERIFY(start->isEnabled());
    QVERIFY(actionTable().action(173)->isEnabled());
    window.reset();
    EnvironmentStartup::stop();
}

// Toggling the status bar twice restores its option; full screen twice leaves one exit item.
void tst_CommandState::statusBarAndFullScreen()
{
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    EnvironmentPropertyValue *shown = environmentSettings->option(EnvironmentOption::ShowStatusBar);
    QVERIFY(shown);
    const bool before = shown->toBool();
    // The View menu's entry carries a check mark that follows the option; choosing it runs
    // the command.
    auto *entry = window->findChild<Q3Action *>(QStringLiteral("Status Bar"));
    QVERIFY(entry);
    QVERIFY(entry->isToggleAction());
    QCOMPARE(entry->isOn(), before);
    entry->activate();
    QCOMPARE(shown->toBool(), !before);
    QCOMPARE(entry->isOn(), !before);
    QCOMPARE(window->statusBar()->isVisible(), !before);
    window->toggleStatusBar();
    QCOMPARE(shown->toBool(), before);
    QCOMPARE(entry->isOn(), before);

    const int items = window->menuBar()->actions().size();
    window->viewFullScreenToggled(true);
    window->viewFullScreenToggled(true);
    QCOMPARE(window->menuBar()->actions().size(), items + 1);
    window->exitFullScreenMode();
    QCOMPARE(window->menuBar()->actions().size(), items);
    QCOMPARE(window->statusBar()->isVisible(), before);
    window.reset();
    EnvironmentStartup::stop();
}

void tst_CommandState::statusBarFieldsFollowTheirOptions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("toggle");
    QTest::newRow("target device") << "target-device" << 329 << "toggleTargetDeviceStatusDisplay";
    QTest::newRow("build status") << "build-status" << 330 << "toggleBuildStatusDisplay";
    QTest::newRow("insert mode") << "insert-mode" << 331 << "toggleInsertOverwriteStatusDisplay";
    QTest::newRow("caret position")
            << "caret-position" << 332 << "toggleCaretPositionStatusDisplay";
    QTest::newRow("read-only") << "read-only" << 333 << "toggleReadOnlyStatusDisplay";
    QTest::newRow("time") << "time" << 334 << "toggleTimeDisplay";
}

// Each field of the status bar is shown exactly while its option is on; its command turns the
// option over, and twice gives it back. The time field, while shown, tells the time.
void tst_CommandState::statusBarFieldsFollowTheirOptions()
{
    QFETCH(QString, field);
    QFETCH(int, option);
    QFETCH(QString, toggle);
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    window->show();
    auto *widget = window->statusBar()->findChild<QWidget *>(field);
    QVERIFY(widget);
    EnvironmentPropertyValue *value = environmentSettings->option(option);
    QVERIFY(value);
    const bool before = value->toBool();
    for (const bool shown : {before, !before, before}) {
        QCOMPARE(value->toBool(), shown);
        QCOMPARE(widget->isVisible(), shown);
        if (field == QLatin1String("time") && shown) {
            const QTime earlier = QTime::currentTime();
            const QString text = static_cast<QLabel *>(widget)->text();
            const QTime later = QTime::currentTime();
            QVERIFY2(text == StatusFields::timeText(earlier, QLocale())
                             || text == StatusFields::timeText(later, QLocale()),
                     qPrintable(text));
        }
        QVERIFY(QMetaObject::invokeMethod(window.get(), qPrintable(toggle)));
    }
    QCOMPARE(value->toBool(), !before);
    value->setBool(before);
    window.reset();
    EnvironmentStartup::stop();
}

void tst_CommandState::theTargetDeviceIsTheActiveProjects_data()
{
    QTest::addColumn<QString>("common");
    QTest::addColumn<QString>("debug");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << ""
                          << ""
                          << "Debug"
                          << "";
    QTest::newRow("the configuration's") << ""
                                         << "STM32F407VG"
                                         << "Debug"
                                         << "STM32F407VG";
    QTest::newRow("another configuration's") << ""
                                             << "STM32F407VG"
                                             << "Release"
                                             << "";
    QTest::newRow("the common one") << "nRF52840"
                                    << ""
                                    << "Release"
                                    << "nRF52840";
    QTest::newRow("the configuration's over the common one") << "nRF52840"
                                                             << "STM32F407VG"
                                                             << "Debug"
                                                             << "STM32F407VG";
}

// The target device field names the active project's device in the active configuration, as
// the project's properties say now: after a change and after another configuration is chosen.
void tst_CommandState::theTargetDeviceIsTheActiveProjects()
{
    QFETCH(QString, common);
    QFETCH(QString, debug);
    QFETCH(QString, configuration);
    QFETCH(QString, shown);
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    auto *field = window->statusBar()->findChild<QLabel *>(QStringLiteral("target-device"));
    QVERIFY(field);
    QCOMPARE(field->text(), QString());
    const QString work = folder.path() + QStringLiteral("/blinky");
    QVERIFY(AmbrelRun::copyTree(AmbrelRun::blinkySolution, work));
    QVERIFY(window->openSolution(work + QStringLiteral("/blinky.qvProject")));
    ProjectElement *project = window->activeProjectElement();
    QVERIFY(project);
    ProjectSystem *system = ProjectSystem::instance();
    const QString name = QStringLiteral("arm_target_device_name");
    if (!common.isEmpty())
        system->setPropertyText(project, name, QStringLiteral("Common"), common);
    if (!debug.isEmpty())
        system->setPropertyText(project, name, QStringLiteral("Debug"), debug);
    window->refreshProperties(ProjectWindow::itemOf(project), nullptr);
    window->setBuildConfiguration(configuration);
    QCOMPARE(window->buildConfiguration(), configuration);
    QCOMPARE(field->text(), shown);
    QCOMPARE(window->currentDeviceName(), shown);
    // Web pages' scripts ask for the same device.
    QCOMPARE(Service<JavaScriptAmbrelHost>::get().currentDeviceName(), shown);
    project->setModified(false);
    for (ProjectElement *element : project->configurations())
        element->setModified(false);
    window.reset();
    EnvironmentStartup::stop();
}

// The options command opens the dialog on "Environment", with a page for every options page
// of the table and the colour scheme's page.
void tst_CommandState::theOptionsDialogHostsThePages()
{
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    QStringList pages;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<PageDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        pages = dialog->pageNames();
        shown = dialog->currentPageName();
        dialog->reject();
    });
    window->toolOptionsClicked();
    QCOMPARE(shown, QStringLiteral("Environment"));
    for (const char *page : {"Environment", "Text Editor", "Debug", "Projects", "Colour Scheme"})
        QVERIFY2(pages.contains(QLatin1String(page)), qPrintable(pages.join(", ")));
    QVERIFY(!pages.contains(QStringLiteral("(Internal)")));
    window.reset();
    EnvironmentStartup::stop();
}

// The tool-bar menu lists every captioned tool bar, then Show and Hide; the log menu one
// entry per output pane, the shown one checked, and choosing one shows that pane; the build
// status field follows its option.
void tst_CommandState::theViewMenusListToolBarsAndLogs()
{
    QTemporaryDir folder;
    std::unique_ptr<AmbrelWindow> window = startWindow(folder);
    QVERIFY(window);
    auto *toolBars = window->findChild<QMenu *>(QStringLiteral("ToolbarMenu"));
    auto *logs = window->findChild<QMenu *>(QStringLiteral("LogMenu"));
    QVERIFY(toolBars && logs);
    window->toolbarMenuAboutToShow();
    QStringList texts;
    for (QAction *item : toolBars->actions())
        texts << item->text();
    QVERIFY2(texts.contains(QStringLiteral("Standard")), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("H&ide Tool Bars")));
    window->logMenuAboutToShow();
    const QList<QAction *> panes = logs->actions();
    QVERIFY(panes.size() >= 2);
    int checked = 0;
    for (QAction *item : panes)
        checked += item->isChecked();
    QCOMPARE(checked, 1);
    window->logWindowSelected(int(panes.size()) - 1);
    window->logMenuAboutToShow();
    QVERIFY(logs->actions().last()->isChecked());

    QWidget *build = window->statusBar()->findChild<QWidget *>(QStringLiteral("build-status"));
    QVERIFY(build);
    const bool shown = build->isVisible();
    window->toggleBuildStatusDisplay();
    QCOMPARE(build->isVisible(), !shown);
    window->toggleBuildStatusDisplay();
    QCOMPARE(build->isVisible(), shown);
    window.reset();
    EnvironmentStartup::stop();
}

QTEST_MAIN(tst_CommandState)
#include "tst_commandstate.moc"
