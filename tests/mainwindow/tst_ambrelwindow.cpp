// The main window as the program assembles it (after the environment's start-up), offscreen:
// editor bookkeeping, window groups, the status bar and the window actions.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/boxanswerer.h"

#include "codemodel/codemodel.h"
#include "compat/q3header.h"
#include "compat/q3listview.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/debugwindowevents.h"
#include "debugger/views/loadedexecutables.h"
#include "debugger/views/variablewindowcommands.h"
#include "editors/binary/binaryedit.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/ambreltoolbar.h"
#include "mainwindow/windows/windowgroup.h"
#include "mainwindow/windows/windowgroupbutton.h"
#include "mainwindow/windows/windowlistviewitem.h"
#include "mainwindow/windows/windowswindow.h"
#include "output/bookmark.h"
#include "output/diff/diffdocument.h"
#include "output/outputwindow.h"
#include "packages/packagesmainwindow.h"
#include "properties/ambrelaction.h"
#include "properties/ambreldockwindow.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/tool.h"
#include "properties/windowstate.h"
#include "search/outlinewindow.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/mainwindowinterface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A dock window of the test's own, with a tool bar of its own.
class ProbeDockWindow : public AmbrelDockWindow
{
public:
    // The caption matters beyond display: the stored state and dock site of a window are looked up
    // by its title, so each probe gets a title of its own. With byOption false the window has no
    // option for its tool bar.
    explicit ProbeDockWindow(const QString &caption, bool byOption = true)
        : AmbrelDockWindow(nullptr, byOption)
    {
        setWindowTitle(caption);
        new QVBoxLayout(this);
        // A child that can take the keyboard focus, so focus may land inside the window and not on
        // the window itself.
        new QLineEdit(this);
    }
};

// The debugger windows' services as the window's port hands commands on to them.
class RecordingDebugServices : public DebugWindowEvents,
                               public VariableWindowCommands,
                               public LoadedExecutables
{
public:
    void targetStopped() override { calls << QStringLiteral("stopped"); }
    void targetExecuting() override { calls << QStringLiteral("executing"); }
    void
    addWatch(const Path &file, int line, const QString &expression, const QString &text) override
    {
        // Path and line are filled in one after the other, but expression and text in one call, so
        // a place marker inside the expression is not replaced by the text. The call in
        // runDebuggerCommands() gives "add /src/a.c 3 n n0".
        calls << QStringLiteral("add %1 %2 %3 %4")
                         .arg(file.filePath())
                         .arg(line)
                         .arg(expression, text);
    }
    void removeWatch(const QString &expression, const Path &file, int line) override
    {
        calls << QStringLiteral("remove %1 %2 %3").arg(expression, file.filePath()).arg(line);
    }
    void quickWatch(CodeEdit *, const Path &file, int line, const QString &expression) override
    {
        // The editor is left out of the record, which lets the test pass a null one.
        calls << QStringLiteral("quick %1 %2 %3").arg(file.filePath()).arg(line).arg(expression);
    }
    void showWatchWindow() override { calls << QStringLiteral("show watches"); }
    ExecutableFile *load(const QString &path, bool reduced) override
    {
        // The flag would be written as 1 or 0. No expected list below holds such an entry, so a
        // call that gets this far makes the test fail.
        calls << QStringLiteral("executable %1 %2").arg(path).arg(reduced);
        return nullptr;
    }

    // One list for all three interfaces, so the order of calls across them is checked as well as
    // their number.
    QStringList calls;
};

// Runs the debugger commands through the main window's roles: the shared core, the debugger
// windows' and the editors'.
void runDebuggerCommands(MainWindowInterface &main,
                         DebuggerMainWindow &debugger,
                         EditorMainWindow &editors)
{
    // The expected list in debuggerCommandsReachTheirServicesThroughTheWindow() follows the order
    // of these calls, so a change here needs the same change there. The first two depend on the
    // run state that was set before.
    debugger.updateDebugState();
    debugger.selectFrame(0);
    main.addWatch(Path(QStringLiteral("/src/a.c")), 3, QStringLiteral("n"), QStringLiteral("n0"));
    editors.removeWatch(QStringLiteral("n"), Path(QStringLiteral("/src/a.c")), 3);
    editors.quickWatch(nullptr, Path(QStringLiteral("/src/b.c")), 7, QStringLiteral("p->x"));
    main.showWatchWindow();
    // Leaves no entry in either run: the null window hands nothing on, and the real one has no
    // active project.
    debugger.getExecutableFile(true);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, so each test works on a
// window of its own. The functions run in the order of their declaration, and one whose name ends
// in _data supplies the rows for its namesake.
class tst_AmbrelWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theFrameHasItsGroupsMenusAndActions();
    void eachMenuGivesALetterToOneItem();
    void newEditorsAreRegisteredAndDocked();
    void destroyedEditorsLeaveEveryList();
    void untitledEditorsAreNumberedFromOne();
    void currentCodeEditPrefersTheFocusedEditor();
    void showIntoAnEmptyGroupMakesTheWindowCurrent();
    void activeFocusedIntoAnEmptyGroupGivesNoFocusAndStoresActive();
    void hidingTheCurrentWindowActivatesTheMostRecent();
    void groupButtonsCannotBeUnchecked();
    void titleButtonElidesLongCaptions_data();
    void titleButtonElidesLongCaptions();
    void stripNames_data();
    void stripNames();
    void documentButtonModeSwitches();
    void windowActionsListTheOpenEditors();
    void windowsListSortsLinesNumerically();
    void dockToolbarIsMadeLazilyAndFollowsItsOption();
    void statusBarKeepsErrorsOverNotes();
    void reportedErrorsGoWhereTheOptionSays();
    void sessionSettingsSignalOnlyChanges();
    void refreshStateRunsTheStateAgain();
    void outputPanesTakeOnlyWidgets();
    void allFilesPopupColumnsByTypeInCharacterOrder();
    void windowMenuHoldsTheTableEntries();
    void applyingAPerspectiveRecordsNothing();
    void toolbarVisibilityIsRecordedPerPerspective();
    void externalToolsMenuOffersTheApplicableTools();
    void outlineFollowsTheCurrentEditor();
    void debuggerCommandsReachTheirServicesThroughTheWindow();

private:
    // The editors come back in the order they were made, so an index into the list is also the
    // order of opening. A pointer in it is dead once a test deletes that editor.
    QList<CodeEdit *> openEditors(int count);

    // Made once with the test object, so all the tests share the folder; files written by one test
    // are still there for the next.
    QTemporaryDir m_folder;
    // Set by init() and emptied by cleanup(), so it is null between two tests.
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_AmbrelWindow::init()
{
    // A failed check in init() makes Qt Test leave out the test function, so the tests use
    // m_window without checking it again.
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_AmbrelWindow::cleanup()
{
    // The window has to go before the environment stops, so that it never outlives the services it
    // was started with.
    m_window.reset();
    EnvironmentStartup::stop();
}

// The letter after a single "&" of a menu text, lower-cased; none without one.
QChar menuLetter(const QString &text)
{
    // The loop ends one short of the last character, so looking at the next one stays in range; an
    // "&" at the very end gives no letter.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        // Steps over the second half of a doubled "&", which stands for a plain ampersand. In
        // "R&&D &Files" the pair at 1 and 2 is passed over, the "&" at 5 counts and the result is
        // "f".
        ++i;
    }
    return QChar();
}

// The menu's items, its submenus' too, whose letters another shown item of their menu has.
void collectLetterClashes(QMenu *menu, const QString &path, QStringList &clashes)
{
    // Emits the signal by name, so a menu that fills itself on opening has its items without being
    // popped up.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    // Belongs to this call alone, so a letter in a submenu does not clash with the same letter in
    // the menu above it.
    QHash<QChar, QString> taken;
    for (QAction *action : menu->actions()) {
        // A hidden item cannot be reached by its letter, so it takes none, and its submenu is not
        // searched either.
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString where = path + QStringLiteral(" > ") + action->text();
        const QChar letter = menuLetter(action->text());
        if (!letter.isNull()) {
            // The first item with a letter keeps it and later ones are reported against it:
            // "&Save" followed by "&Sort" adds an entry for "&Sort" that ends in "(s of &Save)".
            if (taken.contains(letter))
                clashes << where + QStringLiteral(" (") + letter + QStringLiteral(" of ")
                                   + taken.value(letter) + QLatin1Char(')');
            else
                taken.insert(letter, action->text());
        }
        // Done for items without a letter as well, since their submenus have letters of their own.
        if (action->menu())
            collectLetterClashes(action->menu(), where, clashes);
    }
}

QList<CodeEdit *> tst_AmbrelWindow::openEditors(int count)
{
    QList<CodeEdit *> editors;
    // The "%1" is passed on as it stands; the window puts the number in, as in "Notes1.txt" below.
    for (int i = 0; i < count; ++i)
        editors.append(m_window->createNewTextEdit(QStringLiteral("Text%1.txt")));
    return editors;
}

void tst_AmbrelWindow::theFrameHasItsGroupsMenusAndActions()
{
    // The name goes along as the message, since a failure inside a loop would not tell which site
    // was missing.
    for (const char *site : {"Left", "Right", "Bottom", "Edit", "EditRight"})
        QVERIFY2(m_window->dockSite(QLatin1String(site)), site);
    QCOMPARE(m_window->editorGroup()->objectName(), QStringLiteral("Edit"));
    // The numbered actions of the description, the editors' commands among them.
    for (int number : {11, 13, 14, 16, 37, 38, 41, 48, 55, 75, 121, 298, 342, 344, 494, 495})
        QVERIFY2(actionTable().action(number), qPrintable(QString::number(number)));
    QCOMPARE(actionTable().action(37)->objectName(), QStringLiteral("Undo"));
    QStringList menus;
    // Only blanks around the text are removed. The ampersands stay, so the comparison covers the
    // letters of the menus as well as their order.
    for (QAction *action : m_window->menuBar()->actions())
        menus << action->text().trimmed();
    QCOMPARE(menus,
             QStringList({"&File",
                          "&Edit",
                          "&Search",
                          "&View",
                          "Pro&ject",
                          "&Build",
                          "&Debug",
                          "&Packages",
                          "Source &Control",
                          "&Tools",
                          "&Window",
                          "&Help"}));
    // The explorer on the left, the output at the bottom, each current in its group.
    QCOMPARE(m_window->dockSite("Left")->currentWindow()->objectName(),
             QStringLiteral("ProjectWindow"));
    // QCOMPARE wants the same type on both sides, so the output window is cast to the base pointer
    // that currentWindow() gives. The casts further down have the same reason.
    QCOMPARE(m_window->dockSite("Bottom")->currentWindow(),
             static_cast<QWidget *>(m_window->outputWindow()));
    QVERIFY(m_window->mainBuildLog());
}

void tst_AmbrelWindow::newEditorsAreRegisteredAndDocked()
{
    // Connected before the editor exists, so no signal from its creation is missed.
    QSignalSpy lines(m_window.get(), &AmbrelWindow::fileLinesChanged);
    CodeEdit *editor = m_window->createNewTextEdit(QStringLiteral("Notes%1.txt"));
    QVERIFY(editor);
    QCOMPARE(AmbrelWindow::windowGroup(editor), m_window->editorGroup());
    QCOMPARE(m_window->editorGroup()->currentWindow(), static_cast<QWidget *>(editor));
    QCOMPARE(m_window->codeEditList(), QList<CodeEdit *>({editor}));
    // The new editor has no folder yet, so the bare name with the number filled in is enough to
    // find it.
    QCOMPARE(m_window->findEditor(Path(QStringLiteral("Notes1.txt"))), static_cast<Edit *>(editor));
    // The editor's signals reach the window: a line change becomes the file's.
    QTest::keyClicks(editor, QStringLiteral("one"));
    // Return is what adds a line; the three letters before it leave the count at one.
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits with the event loop running, since the signal need not come during the key press
    // itself.
    QTRY_VERIFY(!lines.isEmpty());
    QCOMPARE(lines.last().at(0).value<Path>(), editor->fileName());
    // An error of the editor reaches the status bar.
    emit editor->error(QStringLiteral("broken"));
    QCOMPARE(m_window->ambrelStatusBar()->lastMessage(), QStringLiteral("broken"));
    // Level 4 is the level of an error; statusBarKeepsErrorsOverNotes() shows 3 for a warning.
    QCOMPARE(m_window->ambrelStatusBar()->lastLevel(), 4);
}

void tst_AmbrelWindow::destroyedEditorsLeaveEveryList()
{
    const QList<CodeEdit *> editors = openEditors(2);
    // The second editor is made current on purpose: only then does its end have to change the
    // current code editor and the front window of the group.
    m_window->focusEdit(editors.at(1));
    QSignalSpy current(m_window.get(), &AmbrelWindow::currentCodeEditChanged);
    // Deleted directly and not with deleteLater(), so the lists have to be right as soon as the
    // destructor is done, with no event loop in between.
    delete editors.at(1);
    QCOMPARE(m_window->codeEditList(), QList<CodeEdit *>({editors.at(0)}));
    // An entry that was only set to null would still count as an open window, so both the null and
    // the size are checked.
    QVERIFY(!m_window->editWindows().contains(static_cast<QWidget *>(nullptr)));
    QCOMPARE(m_window->editWindows().size(), 1);
    QVERIFY(!current.isEmpty());
    // The last signal carries null although another editor is still open.
    QCOMPARE(current.last().at(0).value<CodeEdit *>(), nullptr);
    // The group activates the remaining editor.
    QCOMPARE(m_window->editorGroup()->currentWindow(), static_cast<QWidget *>(editors.at(0)));
}

void tst_AmbrelWindow::untitledEditorsAreNumberedFromOne()
{
    CodeEdit *first = m_window->createNewTextEdit(QStringLiteral("Untitled%1.c"));
    QCOMPARE(first->fileName().fileName(), QStringLiteral("Untitled1.c"));
    // Closing the editor does not give its number back: the next one is Untitled2, not Untitled1
    // again.
    delete first;
    CodeEdit *second = m_window->createNewTextEdit(QStringLiteral("Untitled%1.c"));
    QCOMPARE(second->fileName().fileName(), QStringLiteral("Untitled2.c"));
    BinaryEdit *binary = m_window->createNewBinaryEdit();
    // Binary editors are counted apart from text editors, so this is number 1 after two untitled
    // sources.
    QCOMPARE(binary->fileName().fileName(), QStringLiteral("Binary1.bin"));
    // The deleted first editor is gone from the list, which holds living editors of both kinds:
    // the second source and the binary one.
    QCOMPARE(m_window->editorList().size(), 2);
}

void tst_AmbrelWindow::currentCodeEditPrefersTheFocusedEditor()
{
    const QList<CodeEdit *> editors = openEditors(2);
    // The first editor is picked because the second was opened last; otherwise the focused editor
    // could not be told from the newest.
    m_window->focusEdit(editors.at(0));
    // The focus may arrive late and may rest on a child of the editor, so the check waits and
    // accepts either.
    QTRY_VERIFY(editors.at(0)->hasFocus()
                || editors.at(0)->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(m_window->currentCodeEdit(1), editors.at(0));
    // Focus elsewhere: the code editor focused last.
    m_window->outputWindow()->setFocus();
    m_window->focusWindow(m_window->outputWindow());
    QCOMPARE(m_window->currentCodeEdit(1), editors.at(0));
}

void tst_AmbrelWindow::showIntoAnEmptyGroupMakesTheWindowCurrent()
{
    WindowGroup *group = m_window->oppositeEditorGroup();
    // The precondition of the test: with a window already open here, Show would leave that one
    // current.
    QVERIFY(group->state().openWindows().isEmpty());
    auto *window = new ProbeDockWindow(QStringLiteral("Probe Show"));
    // Show by itself does not bring a window to the front; this one becomes current because the
    // group has no other.
    group->dock(window, WindowGroupState::Show);
    QCOMPARE(group->currentWindow(), static_cast<QWidget *>(window));
    QVERIFY(group->isVisible());
    auto *second = new ProbeDockWindow(QStringLiteral("Probe Second"));
    group->dock(second, WindowGroupState::Show);
    // Now the group has a current window, so the second one gets a button and stays behind it.
    QCOMPARE(group->currentWindow(), static_cast<QWidget *>(window));
    QVERIFY(group->buttonOf(second));
}

void tst_AmbrelWindow::activeFocusedIntoAnEmptyGroupGivesNoFocusAndStoresActive()
{
    WindowGroup *group = m_window->oppositeEditorGroup();
    auto *window = new ProbeDockWindow(QStringLiteral("Probe Focus"));
    // Remembered before docking, since the check is that the focus has not moved, whichever widget
    // holds it and even if none does.
    QWidget *focused = QApplication::focusWidget();
    group->dock(window, WindowGroupState::ActiveFocused);
    QCOMPARE(group->currentWindow(), static_cast<QWidget *>(window));
    QCOMPARE(QApplication::focusWidget(), focused);
    const QString perspective = m_window->currentPerspective();
    // The state is filed under perspective and window title. It is stored as plain "Active", with
    // no trace of the focus that was asked for.
    QCOMPARE(perspectiveStateProperty(perspective, window->windowTitle(), QString())->value(),
             QStringLiteral("Active"));
    // The site is stored by the name of the group, the same names that dockSite() takes.
    QCOMPARE(dockSiteHostProperty(perspective, window->windowTitle(), QString())->value(),
             QStringLiteral("EditRight"));
    // Into a group that has an open window, the focus moves.
    auto *second = new ProbeDockWindow(QStringLiteral("Probe Focus 2"));
    group->dock(second, WindowGroupState::ActiveFocused);
    // Either the line edit inside the probe or the probe itself may end up with the focus.
    QTRY_VERIFY(second->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == second);
}

void tst_AmbrelWindow::hidingTheCurrentWindowActivatesTheMostRecent()
{
    WindowGroup *group = m_window->oppositeEditorGroup();
    auto *a = new ProbeDockWindow(QStringLiteral("Probe A"));
    auto *b = new ProbeDockWindow(QStringLiteral("Probe B"));
    auto *c = new ProbeDockWindow(QStringLiteral("Probe C"));
    // The order sets up the case: a and then b were current, while c was docked last but only
    // shown, so the most recently active window differs from the most recently docked one.
    group->dock(a, WindowGroupState::Active);
    group->dock(b, WindowGroupState::Active);
    group->dock(c, WindowGroupState::Show);
    group->hideWidget(b);
    // The choice falls on a, which was current before b, and not on c, which was docked after
    // both.
    QCOMPARE(group->currentWindow(), static_cast<QWidget *>(a));
    QVERIFY(!group->buttonOf(b));
    group->hideWidget(a);
    // With a and b hidden only c is left, so it comes forward although it had never been current.
    QCOMPARE(group->currentWindow(), static_cast<QWidget *>(c));
    group->hideWidget(c);
    QCOMPARE(group->currentWindow(), nullptr);
    // Without a current window there is no caption to show, so the title button has a fixed text.
    QCOMPARE(group->titleButton()->text(), QStringLiteral("Empty Dock"));
    // The opposite editor group hides while empty.
    QVERIFY(!group->isVisible());
    // A hidden window is still docked and comes back with its contents.
    group->showWidget(b);
    QCOMPARE(group->currentWindow(), static_cast<QWidget *>(b));
}

void tst_AmbrelWindow::groupButtonsCannotBeUnchecked()
{
    WindowGroup *group = m_window->oppositeEditorGroup();
    auto *a = new ProbeDockWindow(QStringLiteral("Probe One"));
    auto *b = new ProbeDockWindow(QStringLiteral("Probe Two"));
    group->dock(a, WindowGroupState::Active);
    group->dock(b, WindowGroupState::Show);
    // The cast gives null if there is no button or it is of another kind, which the next check
    // catches before the pointer is used.
    auto *button = qobject_cast<QAbstractButton *>(group->buttonOf(a));
    QVERIFY(button && button->isChecked());
    // The checked button marks the current window, so unchecking it has to be without effect while
    // that window stays current.
    button->setChecked(false);
    QVERIFY(button->isChecked());
    // A press on the other's button makes it current and focused; the click does not toggle.
    auto *other = qobject_cast<QAbstractButton *>(group->buttonOf(b));
    QTest::mouseClick(other, Qt::LeftButton);
    QCOMPARE(group->currentWindow(), static_cast<QWidget *>(b));
    QVERIFY(other->isChecked());
    // Just one of the two buttons stays checked, so the mark moves with the current window.
    QVERIFY(!button->isChecked());
}

void tst_AmbrelWindow::titleButtonElidesLongCaptions_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    // The two rows sit on either side of the limit: 30 characters are shown whole, while 31 are
    // cut to the first 27 plus three dots, which makes 30 again.
    QTest::newRow("30") << 30 << QString(30, 'x');
    QTest::newRow("31") << 31 << QString(27, 'x') + "...";
}

void tst_AmbrelWindow::titleButtonElidesLongCaptions()
{
    QFETCH(int, length);
    QFETCH(QString, shown);
    // elidedCaption() needs no group, only a widget with a title.
    QWidget window;
    window.setWindowTitle(QString(length, 'x'));
    QCOMPARE(WindowGroup::elidedCaption(&window), shown);
}

void tst_AmbrelWindow::stripNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("shown");
    // The numbers are run states as setState() takes them. In the debugger test below 3 leads to
    // the stopped event and 2 to the executing one; the rows here use 1 for building and 0 for
    // neither.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("strip");
    QTest::newRow("html") << "page.html" << true << 0 << "HTMLStrip";
    // The HTML strip wins over the debug strip: state 3 would give a source the DebugStrip.
    QTest::newRow("htm while debugging") << "page.htm" << true << 3 << "HTMLStrip";
    // The ending is compared with its case, so ".HTML" is treated like a source file.
    QTest::newRow("upper-case HTML") << "PAGE.HTML" << true << 0 << "StandardStrip";
    // A name ending in ".min.html" does not count as HTML, so it follows the run state like a
    // source: StandardStrip at 0 and, in the next row, DebugStrip at 2.
    QTest::newRow("min.html") << "page.min.html" << true << 0 << "StandardStrip";
    QTest::newRow("min.html while debugging") << "page.min.html" << true << 2 << "DebugStrip";
    QTest::newRow("source while stopped") << "main.c" << true << 3 << "DebugStrip";
    // State 1 is not debugging, so the strip stays the standard one.
    QTest::newRow("source while building") << "main.c" << true << 1 << "StandardStrip";
    // With the option off an editor has no strip, whatever its name.
    QTest::newRow("option off") << "main.c" << false << 0 << QString();
}

void tst_AmbrelWindow::stripNames()
{
    QFETCH(QString, file);
    QFETCH(bool, shown);
    QFETCH(int, state);
    QFETCH(QString, strip);
    CodeEdit editor;
    // The test does not create the file; the name alone decides.
    editor.setFileName(Path(m_folder.path() + "/" + file), false);
    QCOMPARE(WindowGroup::stripNameFor(&editor, shown, state), strip);
    DiffDocument diff;
    // A diff keeps its strip in every row, including the one with the option off.
    QCOMPARE(WindowGroup::stripNameFor(&diff, shown, state), QStringLiteral("DiffStrip"));
    QWidget other;
    // A widget that is neither an editor nor a diff has no strip in any row.
    QCOMPARE(WindowGroup::stripNameFor(&other, shown, state), QString());
}

void tst_AmbrelWindow::documentButtonModeSwitches()
{
    WindowGroup *group = m_window->editorGroup();
    setOption(EnvironmentOption::DocumentButtons, QStringLiteral("One Button Per Document"));
    // Mode 1 stands for a button per document and mode 0 for the single button.
    QCOMPARE(group->documentButtonMode(), 1);
    const QList<CodeEdit *> one = openEditors(1);
    // One editor: neither the all-files button nor the title button.
    QVERIFY(group->buttonOf(one.at(0)));
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false
    // because of a parent that is not shown.
    QVERIFY(group->allFilesButton()->isHidden());
    QVERIFY(group->titleButton()->isHidden());
    // The second document is what brings the all-files button out, as there is now something to
    // choose from.
    openEditors(1);
    QVERIFY(!group->allFilesButton()->isHidden());
    setOption(EnvironmentOption::DocumentButtons, QStringLiteral("One Button"));
    QCOMPARE(group->documentButtonMode(), 0);
    // Changing the option takes away the buttons of editors that are already open, not just of
    // later ones.
    QVERIFY(!group->buttonOf(one.at(0)));
    QVERIFY(!group->titleButton()->isHidden());
    QCOMPARE(group->titleButton()->text(), m_window->editorGroup()->currentWindow()->windowTitle());
    // The same value again changes nothing.
    setOption(EnvironmentOption::DocumentButtons, QStringLiteral("One Button"));
    QCOMPARE(group->documentButtonMode(), 0);
    setOption(EnvironmentOption::DocumentButtons, QStringLiteral("One Button Per Document"));
    // Switching back gives the editor opened before both changes a button again.
    QVERIFY(group->buttonOf(one.at(0)));
}

void tst_AmbrelWindow::windowActionsListTheOpenEditors()
{
    // Both options are set before the editors are opened, and the test states their values so that
    // it does not rest on defaults.
    setOption(EnvironmentOption::WindowMenuEntryCount, QStringLiteral("9"));
    setOption(EnvironmentOption::NumberWindowMenuEntries, QStringLiteral("Yes"));
    const QList<CodeEdit *> editors = openEditors(15);
    // The editor given here is the one whose entry gets the check mark, which is why index 2 is
    // checked below and index 1 is not.
    m_window->refreshWindowActions(editors.at(2));
    const QList<QAction *> actions = m_window->windowActions();
    // The list holds 20 actions for 15 editors, so its size does not tell how many windows are
    // open; visibility has to be counted.
    QCOMPARE(actions.size(), 20);
    int visible = 0;
    for (QAction *action : actions)
        visible += action->isVisible() ? 1 : 0;
    // A count of 9 leaves ten entries visible. The first starts with "&1 ", while the tenth has no
    // ampersand at its start.
    QCOMPARE(visible, 10);
    QVERIFY(actions.at(0)->text().startsWith(QStringLiteral("&1 ")));
    QVERIFY(!actions.at(9)->text().startsWith(QLatin1Char('&')));
    QVERIFY(actions.at(2)->isChecked());
    QVERIFY(!actions.at(1)->isChecked());
    QVERIFY(actions.at(0)->toolTip().startsWith(
            QStringLiteral("Activates the window containing ")));
    // The entry that stands in for an empty list must not show beside real ones.
    QVERIFY(!m_window->noWindowsAction()->isVisible());
    // Entry k brings forward the k-th editor.
    actions.at(4)->trigger();
    QCOMPARE(m_window->editorGroup()->currentWindow(), static_cast<QWidget *>(editors.at(4)));
}

void tst_AmbrelWindow::windowsListSortsLinesNumerically()
{
    // Without details from the start the list has one column and no header over it.
    WindowsWindow *list = m_window->windowsWindow();
    QCOMPARE(list->listView()->columns(), 1);
    QVERIFY(list->listView()->header()->isHidden());
    setOption(EnvironmentOption::WindowsListDetails, QStringLiteral("Yes"));
    QVERIFY(!list->listView()->header()->isHidden());
    setOption(EnvironmentOption::WindowsListArrangement, QStringLiteral("Sort Alphabetically"));
    const QList<CodeEdit *> editors = openEditors(3);
    // Line breaks separate lines, so ten of them make 11 lines and nine make 10. The third editor
    // stays empty.
    editors.at(0)->setText(QString(10, '\n'));
    editors.at(1)->setText(QString(9, '\n'));
    // Asked for directly, so the rows hold the new line counts before they are compared.
    list->refresh();
    QCOMPARE(list->listView()->columns(), 3);
    QList<WindowListViewItem *> rows;
    // In this arrangement the editors are at the top level, so walking the siblings finds them
    // all. The cast would give null for a row of another kind.
    for (Q3ListViewItem *item = list->listView()->firstChild(); item; item = item->nextSibling())
        rows.append(dynamic_cast<WindowListViewItem *>(item));
    QCOMPARE(rows.size(), 3);
    auto rowOf = [&](CodeEdit *editor) {
        for (WindowListViewItem *row : rows)
            if (row->editor() == editor)
                return row;
        // Spelled out with its type, because a lambda without a declared return type needs the
        // same type from each return.
        return static_cast<WindowListViewItem *>(nullptr);
    };
    // 11 lines sort after 10 (as numbers, not as text).
    QVERIFY(rowOf(editors.at(0))->compare(rowOf(editors.at(1)), 1, true) > 0);
    QVERIFY(rowOf(editors.at(1))->compare(rowOf(editors.at(0)), 1, true) < 0);
    // Grouping by type puts the rows under their file type.
    setOption(EnvironmentOption::WindowsListArrangement, QStringLiteral("Group By Type"));
    QVERIFY(list->groupsByType());
    Q3ListViewItem *folder = list->listView()->firstChild();
    // The top level now starts with a row that is no editor row; the editors have moved down below
    // it.
    QVERIFY(folder && !dynamic_cast<WindowListViewItem *>(folder));
    // All three editors are .txt files, so they share a single type row.
    QCOMPARE(folder->childCount(), 3);
}

void tst_AmbrelWindow::dockToolbarIsMadeLazilyAndFollowsItsOption()
{
    ProbeDockWindow window(QStringLiteral("Probe Toolbar"));
    // existingToolBar() only looks, while toolBar() makes the bar on its first call and returns
    // the same one afterwards.
    QVERIFY(!window.existingToolBar());
    WidgetStrip *strip = window.toolBar();
    QVERIFY(strip);
    QCOMPARE(window.toolBar(), strip);
    // A child counts as visible only when its window is shown, so this comes before the checks of
    // the strip.
    window.show();
    QVERIFY(strip->isVisible());
    window.hideToolbar();
    QVERIFY(!strip->isVisible());
    window.showToolbar();
    QVERIFY(strip->isVisible());
    // A window without the option has a tool bar that no option shows or hides.
    ProbeDockWindow free(QStringLiteral("Probe Free"), false);
    free.show();
    WidgetStrip *freeStrip = free.toolBar();
    // Has no effect here, because this window was made with byOption false and has no option to
    // turn off.
    free.hideToolbar();
    QVERIFY(freeStrip->isVisible());
    QVERIFY(!free.toolbarOption());
}

void tst_AmbrelWindow::statusBarKeepsErrorsOverNotes()
{
    // Long enough that the error is still being held when the note arrives.
    setOption(EnvironmentOption::StatusMessageHoldSeconds, QStringLiteral("30"));
    AmbrelStatusBar *bar = m_window->ambrelStatusBar();
    bar->error(QStringLiteral("the build failed"));
    bar->note(QStringLiteral("saved"));
    // The two getters part here: the note is what the bar shows, the error is what it keeps.
    QCOMPARE(bar->currentMessage(), QStringLiteral("saved"));
    QCOMPARE(bar->lastMessage(), QStringLiteral("the build failed"));
    QCOMPARE(bar->lastLevel(), 4);
    bar->warning(QStringLiteral("careful"));
    // A warning does replace the kept error although its level is lower; only the note was passed
    // over.
    QCOMPARE(bar->lastLevel(), 3);
    bar->removeMessage();
    QVERIFY(bar->lastMessage().isNull());

    // The tip of a menu item under the mouse is shown but not kept: Copy Status Message copies
    // the message the user read before opening the menu, however long ago that was.
    setOption(EnvironmentOption::StatusMessageHoldSeconds, QStringLiteral("0"));
    bar->error(QStringLiteral("the link failed"));
    auto *viewMenu = m_window->menuBar()->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    QVERIFY(viewMenu);
    // popup() returns at once, where exec() would wait for the user, so the test goes on with the
    // menu open.
    viewMenu->popup(m_window->mapToGlobal(QPoint(20, 20)));
    QTRY_VERIFY(viewMenu->isVisible());
    QStatusTipEvent tip(QStringLiteral("Copy the status bar's message to the clipboard"));
    // Sent straight to the window, as happens when the mouse rests on a menu item, and handled
    // before the call returns.
    QApplication::sendEvent(m_window.get(), &tip);
    QCOMPARE(bar->currentMessage(), tip.tip());
    viewMenu->hide();
    // Done after the menu has closed, in the order a real choice of the command would have.
    m_window->copyStatusBarMessage();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("the link failed"));
    // An empty message takes the kept one away.
    m_window->showMessage(QString());
    QVERIFY(bar->lastMessage().isNull());
}

// A component's error goes to the status bar, its paragraphs as blanks; with the option at 0
// or without the status bar, into a box.
void tst_AmbrelWindow::reportedErrorsGoWhereTheOptionSays()
{
    AmbrelStatusBar *bar = m_window->ambrelStatusBar();
    // The first half of the test depends on this, since without a visible bar the error would go
    // into a box.
    QVERIFY(bar->isVisible());
    BoxAnswerer boxes;
    m_window->displayError(QStringLiteral("Cannot open:<p>the script"));
    // The paragraph tag turns into one blank, so the two parts do not run together on the single
    // line of the bar.
    QCOMPARE(bar->currentMessage(), QStringLiteral("Cannot open: the script"));
    // No heading was recorded, so the error did not also open a box.
    QVERIFY(boxes.headings.isEmpty());
    // Takes effect with the next error; the window does not have to be made again.
    setOption(EnvironmentOption::ErrorDisplay, QStringLiteral("0"));
    m_window->displayError(QStringLiteral("Cannot open the script"));
    QCOMPARE(boxes.headings, QStringList{QStringLiteral("Error reported")});
    QCOMPARE(boxes.messages, QStringList{QStringLiteral("Cannot open the script")});
}

void tst_AmbrelWindow::sessionSettingsSignalOnlyChanges()
{
    QSignalSpy changed(m_window.get(), &AmbrelWindow::sessionSettingChanged);
    m_window->setSessionSetting(QStringLiteral("board"), QStringLiteral("one"));
    // Setting the value a second time gives no signal, so the count stays at 1.
    m_window->setSessionSetting(QStringLiteral("board"), QStringLiteral("one"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_window->getSessionSetting(QStringLiteral("board"), QString()),
             QStringLiteral("one"));
    // A name that merely begins like a stored one does not match, so the default comes back.
    QCOMPARE(m_window->getSessionSetting(QStringLiteral("boardx"), QStringLiteral("d")),
             QStringLiteral("d"));
    m_window->removeSessionSetting(QStringLiteral("board"));
    QCOMPARE(m_window->getSessionSetting(QStringLiteral("board"), QStringLiteral("d")),
             QStringLiteral("d"));
    // Removing the setting is not signalled: the count is still the 1 of the first change.
    QCOMPARE(changed.size(), 1);
}

void tst_AmbrelWindow::refreshStateRunsTheStateAgain()
{
    m_window->setState(3);
    // Runs the state again without changing it, which the check after it reads back.
    m_window->refreshState();
    QCOMPARE(m_window->runState(), 3);
    m_window->setState(0);
    m_window->refreshState();
    QCOMPARE(m_window->runState(), 0);
}

void tst_AmbrelWindow::outputPanesTakeOnlyWidgets()
{
    const QStringList before = m_window->outputWindow()->paneNames();
    // Neither a null pointer nor a plain QObject may add a pane, not even an empty one under the
    // given name.
    m_window->addOutputPane(nullptr, QStringLiteral("Nothing"), {});
    QObject notAWidget;
    m_window->addOutputPane(&notAWidget, QStringLiteral("Nothing"), {});
    QCOMPARE(m_window->outputWindow()->paneNames(), before);
    auto *pane = new QWidget;
    m_window->addOutputPane(pane, QStringLiteral("&Probe Log"), {});
    // The new name comes last and keeps its ampersand, so whoever looks up a pane by name has to
    // include it.
    QCOMPARE(m_window->outputWindow()->paneNames(), before + QStringList{"&Probe Log"});
}

void tst_AmbrelWindow::allFilesPopupColumnsByTypeInCharacterOrder()
{
    WindowGroup *group = m_window->editorGroup();
    // These names have no place for a number and are used as they are. Between them they cover
    // both cases of a letter, an ampersand, a second type and an ending of no known type.
    for (const char *name : {"b.c", "B.c", "a.c", "R&D.c", "notes.zz9", "main.h"})
        m_window->createNewTextEdit(QString::fromLatin1(name));
    QMetaObject::invokeMethod(group->allFilesMenu(), "aboutToShow");
    QStringList headings;
    // The popup may hold other labels, so the headings are picked by object name.
    for (QLabel *label : group->allFilesMenu()->findChildren<QLabel *>()) {
        if (label->objectName() == QLatin1String("SwitchHeading"))
            headings << label->text();
    }
    QStringList sorted = headings;
    // QString compares by character code here, not by the rules of a language. The bracket has
    // code 40, so "(Other Files)" stands before any heading that begins with a letter.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(headings, sorted);
    QVERIFY(headings.contains(QStringLiteral("(Other Files)")));
    // Within a column, captions in character order: "B.c" before "R&D.c" before "a.c" before
    // "b.c"; an ampersand shows as it is, not as a mnemonic.
    QStringList captions;
    for (QToolButton *button : group->allFilesMenu()->findChildren<QToolButton *>()) {
        // Leaves one column to look at, since notes.zz9 and main.h belong to others.
        if (button->text().endsWith(QLatin1String(".c")))
            captions << button->text();
    }
    // The codes give the order: B is 66, R is 82, a is 97 and b is 98. The doubled ampersand is
    // how a button text shows a single one.
    QCOMPARE(captions, QStringList({"B.c", "R&&D.c", "a.c", "b.c"}));
}

// A menu's letters take the user to one item each: a letter that two items share only
// moves between them.
void tst_AmbrelWindow::eachMenuGivesALetterToOneItem()
{
    // An editor is open so that the menus are checked in the state in which they are used.
    openEditors(1);
    QStringList clashes;
    for (QAction *top : m_window->menuBar()->actions()) {
        // Each top menu is checked by itself; the letters of the menu bar are not compared with
        // one another.
        if (top->menu())
            collectLetterClashes(top->menu(), top->text(), clashes);
    }
    // Printed before the check, because a failing QVERIFY2 leaves the function at once and the
    // list would be lost.
    for (const QString &clash : qAsConst(clashes))
        qWarning().noquote() << "shared letter:" << clash;
    QVERIFY2(clashes.isEmpty(), "menu items share letters (listed above)");
}

void tst_AmbrelWindow::windowMenuHoldsTheTableEntries()
{
    WindowGroup *group = m_window->editorGroup();
    openEditors(1);
    // The menu is read after this signal, so entries added on opening are included.
    QMetaObject::invokeMethod(group->windowMenu(), "aboutToShow");
    QList<QAction *> entries;
    for (QAction *action : group->windowMenu()->actions()) {
        if (!action->isSeparator())
            entries << action;
    }
    // Texts are taken from the table by number, so rewording an entry does not break the test;
    // only the choice and order of numbers are fixed here.
    const auto tableText = [](int number) {
        return actionTable().action(number)->qAction()->text();
    };
    // A code editor's menu: every numbered entry, in the order the window gives them.
    QStringList texts;
    for (QAction *action : entries)
        texts << action->text();
    QStringList expected;
    for (int number : {342, 344, 347, 13, 14, 15, 16, 493, 492, 19})
        expected << tableText(number);
    // Only the first ten entries are compared, one for each number above; others may follow before
    // the last.
    QCOMPARE(texts.mid(0, expected.size()), expected);
    // The last entry depends on the current mode: number 494 in mode 1, otherwise 495.
    QCOMPARE(entries.last()->text(), tableText(group->documentButtonMode() == 1 ? 494 : 495));
    // Listing an entry does not take its key away.
    QVERIFY(!actionTable().action(13)->qAction()->shortcut().isEmpty());
    // A dock window's menu: 342 and 344 only, then the mode entry.
    WindowGroup *bottom = m_window->dockSite(QStringLiteral("Bottom"));
    QMetaObject::invokeMethod(bottom->windowMenu(), "aboutToShow");
    texts.clear();
    for (QAction *action : bottom->windowMenu()->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    QCOMPARE(texts.first(), tableText(342));
    // Number 13 stands for the entries that only an editor's menu has.
    QVERIFY(!texts.contains(tableText(13)));
}

void tst_AmbrelWindow::applyingAPerspectiveRecordsNothing()
{
    WindowGroup *group = m_window->oppositeEditorGroup();
    auto *window = new ProbeDockWindow(QStringLiteral("Probe Quiet"));
    const QString perspective = m_window->currentPerspective();
    // The flag belongs to no window object, so it outlives the test. It is cleared right after the
    // one call it is meant for; left on, later docking would go unrecorded.
    WindowGroups::applyingPerspective = true;
    group->dock(window, WindowGroupState::Active);
    WindowGroups::applyingPerspective = false;
    // "Hide" is what a window without a record reads as, so the docking left no trace. The empty
    // site below says the same.
    QCOMPARE(perspectiveStateProperty(perspective, window->windowTitle(), QString())->value(),
             QStringLiteral("Hide"));
    QCOMPARE(dockSiteHostProperty(perspective, window->windowTitle(), QString())->value(),
             QString());
    group->hideWidget(window);
    QCOMPARE(perspectiveStateProperty(perspective, window->windowTitle(), QString())->value(),
             QStringLiteral("Hide"));
    // With the flag off the same window is recorded again, which shows that the silence above came
    // from the flag.
    group->showWidget(window);
    QCOMPARE(perspectiveStateProperty(perspective, window->windowTitle(), QString())->value(),
             QStringLiteral("Active"));
}

void tst_AmbrelWindow::toolbarVisibilityIsRecordedPerPerspective()
{
    auto *toolBar = m_window->findChild<AmbrelToolBar *>(QStringLiteral("StandardToolbar"));
    QVERIFY(toolBar);
    const QString perspective = m_window->currentPerspective();
    toolBar->hide();
    // The option is kept for each perspective, so the current one is named when reading it.
    QCOMPARE(toolBar->showOption(perspective, true)->value(), QStringLiteral("No"));
    toolBar->show();
    QCOMPARE(toolBar->showOption(perspective, true)->value(), QStringLiteral("Yes"));
    // Shared by all tool bars and not tied to the window, so it must be off again before the test
    // ends.
    AmbrelToolBar::suppressVisibilityRecording = true;
    toolBar->hide();
    AmbrelToolBar::suppressVisibilityRecording = false;
    // The bar is hidden at this point, yet the value is still the "Yes" of the last recorded show.
    QCOMPARE(toolBar->showOption(perspective, true)->value(), QStringLiteral("Yes"));
    // Leaves the bar in the state its option records.
    toolBar->show();
}

void tst_AmbrelWindow::externalToolsMenuOffersTheApplicableTools()
{
    // A tool that applies to locations only.
    class LocationTool : public Tool
    {
    public:
        using Tool::Tool;
        // The target is what the window sets for the tools, so the answer changes with each
        // setExternalTools call below that names a location or a project element.
        bool isApplicable() const override { return target().isValid(); }
    };
    auto *everywhere = new Tool(m_window.get(), "everywhere");
    everywhere->setMenuText(QStringLiteral("Everywhere"));
    auto *locations = new LocationTool(m_window.get(), "locations");
    locations->setMenuText(QStringLiteral("Locations"));
    // Tools of the first list show up for a location and for a project element alike; the second
    // list drops out when there is no valid location.
    m_window->setExternalTools({everywhere}, {locations});
    // Reads the menu without announcing that it opens, so the window has to keep the menu current
    // by itself.
    const auto offered = [this] {
        QStringList texts;
        for (QAction *action : m_window->externalToolsMenu()->actions())
            texts << action->text();
        return texts;
    };
    m_window->setExternalToolsLocation(Bookmark(QStringLiteral("/src/main.c"), 3));
    QCOMPARE(offered(), QStringList({"Everywhere", "Locations"}));
    // A null element takes the place of the location set before, so the location tool no longer
    // applies.
    m_window->setExternalToolsProjectElement(nullptr);
    QCOMPARE(offered(), QStringList({"Everywhere"}));
    QVERIFY(!m_window->hasWebSearchActions());
    auto *search = new AmbrelAction(m_window.get(), "web-search-probe");
    m_window->setWebSearchActions({search});
    QVERIFY(m_window->hasWebSearchActions());
    // The window must notice that the action is gone; otherwise it would go on offering a deleted
    // one.
    delete search;
    QVERIFY(!m_window->hasWebSearchActions());
}

void tst_AmbrelWindow::outlineFollowsTheCurrentEditor()
{
    // The code model is not registered when libclang cannot be used, and without it the outline
    // would stay empty.
    if (!Service<CodeModel>::registered())
        QSKIP("libclang does not work here");
    const QString file = m_folder.path() + QStringLiteral("/shapes.c");
    QFile source(file);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("int area(int w, int h)\n{\n    return w * h;\n}\n");
    // Closing writes the text out, so the editor and the code model read the whole file.
    source.close();
    const QString second = m_folder.path() + QStringLiteral("/volume.c");
    QFile other(second);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("int volume(int w, int h, int d)\n{\n    return w * h * d;\n}\n");
    other.close();
    auto *outline = m_window->findChild<OutlineWindow *>();
    QVERIFY(outline);
    m_window->showWindow(outline);
    auto *list = outline->findChild<Q3ListView *>();
    QVERIFY(list);
    QVERIFY(m_window->openTextFile(Path(file)));
    // The outline is filled after openTextFile() has returned, so the first row has to be waited
    // for.
    QTRY_VERIFY(list->firstChild());
    QVERIFY(list->firstChild()->text(0).contains(QStringLiteral("area")));
    // A second file opened while the model may still be busy with the first.
    QVERIFY(m_window->openTextFile(Path(second)));
    // Going back and forth leaves several requests under way; a late answer for the first file
    // must not replace the outline of the second.
    QVERIFY(m_window->openTextFile(Path(file)));
    QVERIFY(m_window->openTextFile(Path(second)));
    // The list may be empty while it is refilled, so the row is tested for null on each try before
    // its text is read.
    QTRY_VERIFY(list->firstChild() && list->firstChild()->text(0).contains("volume"));
    // The previous editor, from the Window menu's command, takes the focus and its outline.
    m_window->editorPrevClicked();
    QTRY_VERIFY(list->firstChild() && list->firstChild()->text(0).contains("area"));
}

void tst_AmbrelWindow::debuggerCommandsReachTheirServicesThroughTheWindow()
{
    // Declared before the registrations, so it is destroyed after them and no registration is left
    // pointing at a dead object.
    RecordingDebugServices services;
    const Service<DebugWindowEvents>::Registration events(&services);
    const Service<VariableWindowCommands>::Registration watches(&services);
    const Service<LoadedExecutables>::Registration executables(&services);
    // Without a main window nothing reaches the debugger windows.
    NullMainWindowInterface none;
    NullDebuggerMainWindow noDebugger;
    NullEditorMainWindow noEditors;
    // A temporary is enough: the null object has no state to keep, and state 3 is the one that
    // would report a stop if it reached anything.
    NullPackagesMainWindow().setState(3);
    runDebuggerCommands(none, noDebugger, noEditors);
    // The recording services are registered during this run, so the empty list is due to the null
    // objects and not to a lack of receivers.
    QCOMPARE(services.calls, QStringList());
    // The window's ports hand each command on once; its run state picks the event.
    QVERIFY(Service<MainWindowInterface>::registered());
    QVERIFY(Service<DebuggerMainWindow>::registered());
    QVERIFY(Service<EditorMainWindow>::registered());
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debugger = Service<DebuggerMainWindow>::get();
    m_window->setState(3);
    runDebuggerCommands(main, debugger, Service<EditorMainWindow>::get());
    // "stopped" stands twice, once for updateDebugState() and once for selectFrame(); setState()
    // adds no entry of its own. The list was still empty from the run before, so it holds this run
    // alone.
    QCOMPARE(services.calls,
             QStringList({"stopped",
                          "stopped",
                          "add /src/a.c 3 n n0",
                          "remove n /src/a.c 3",
                          "quick /src/b.c 7 p->x",
                          "show watches"}));
    // Without an active project there is no program to read.
    services.calls.clear();
    // State 2 gives the one "executing" entry. In state 0 neither call reports anything, so
    // selecting a frame counts only while the program is stopped.
    m_window->setState(2);
    debugger.updateDebugState();
    m_window->setState(0);
    debugger.updateDebugState();
    debugger.selectFrame(1);
    QCOMPARE(services.calls, QStringList("executing"));
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, as the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_AmbrelWindow)
#include "tst_ambrelwindow.moc"
