/*
 * Drives the watch, quick watch, locals, globals and autos windows against a scripted debugger
 * target and a stub main window. Before each test, init clears the stored watches, registers the
 * stub under two service interfaces and then registers the target; cleanup undoes this with
 * registrations going before the objects they point to. Tests call the windows' slots directly and
 * compare the rows as short strings from watchRows. The stub's state and frame decide whether and
 * where expressions are evaluated, and the target's call log shows whether an evaluation really
 * took place.
 */
#include "debugger/views/debuggermainwindow.h"
#include "testregistry.h"
#include "variabletarget.h"

#include "debugger/views/autoswindow.h"
#include "debugger/views/globalswindow.h"
#include "debugger/views/localswindow.h"
#include "debugger/views/quickwatchdialog.h"
#include "debugger/views/watchwindow.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrellineedit.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Answers the windows' questions from plain public fields, so a test changes the debugger's
// situation by assigning to them, and records status messages for later checks. With state 3 an
// update evaluates the watches; with state 2 only the timed refresh does.
class WatchingMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    int debugState() const override { return state; }
    const void *selectedFrame() const override { return frame; }
    // Agrees with selectedFrame(): index 0 while a frame is set and -1 when there is none.
    int selectedFrameIndex() const override { return frame ? 0 : -1; }
    void selectFrame(int index) override { selected << index; }
    void showStatusMessage(const QString &text) override { status << text; }
    bool isTargetAccessHeld() const override { return accessHeld; }

    int state = 3;
    const void *frame = nullptr;
    bool accessHeld = false;
    QList<int> selected;
    QStringList status;
};

// The top-level rows as "expression=value" ("expression!" for a failed row), edit row last.
QStringList watchRows(const Q3ListView *view)
{
    QStringList rows;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        const bool failed = row && row->state == VariableViewItem::Failed;
        // A failed row gets "!" in place of its value, so comparisons do not depend on the wording
        // of the error message. The empty edit row comes out as "=".
        rows << item->text(0) + (failed ? QStringLiteral("!") : QLatin1Char('=') + item->text(1));
    }
    return rows;
}

// Looks at top-level rows only, so a member inside an opened structure is not found. Gives nullptr
// when nothing matches, and most callers dereference the result at once.
VariableViewItem *topRow(const Q3ListView *view, const QString &name)
{
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling()) {
        if (item->text(0) == name)
            return dynamic_cast<VariableViewItem *>(item);
    }
    return nullptr;
}

// Counts logged calls that begin with "walkExpression", which is how the tests tell a real
// evaluation from a refresh that was skipped.
int walksIn(const QStringList &log)
{
    int walks = 0;
    for (const QString &call : log)
        walks += call.startsWith(QLatin1String("walkExpression")) ? 1 : 0;
    return walks;
}

class tst_WatchWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addingTheSameKeySelectsTheWatch();
    void failingWatchStaysAndIsRetried();
    void retypingAndClearingWatches();
    void watchesFollowLineEdits();
    void timedRefreshOnlyWhileRunning();
    void watchesAreKeptInTheSettings();
    void sessionReadBackWhileDebugging();
    void registerWatchKeepsItsAddressKey();
    void quickWatchEvaluatesInTheSelectedFrame();
    void localsFollowTheSelectedFrame();
    void globalsListTheProgramsVariables();
    void autosNameTheCurrentLines_data();
    void autosNameTheCurrentLines();
    void autosEvaluateTheStopsLines();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    // One stub object serves both registrations below, so it is declared before them and destroyed
    // after them; the target and its back-end registration follow the same pattern.
    std::unique_ptr<WatchingMainWindow> m_main;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_registration;
    std::unique_ptr<Service<DebuggerMainWindow>::Registration> m_registrationDebugger;
    std::unique_ptr<VariableTarget> m_target;
    std::unique_ptr<DebuggerBackEndRegistration> m_backEnd;
};

} // namespace

void tst_WatchWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
}

void tst_WatchWindow::init()
{
    setDebuggerOption(EnvironmentOption::VariableDisplayFormat, QStringLiteral("Decimal"));
    // The settings object lives through the whole run and a new WatchWindow loads its watches from
    // it, so leftovers from an earlier test would show up as extra rows. The refresh period goes
    // back to 0 for the same reason.
    environmentSettings->option(EnvironmentOption::WatchExpressions)->setStringList({});
    environmentSettings->option(EnvironmentOption::WatchRefreshPeriod)->setValue("0");
    m_main = std::make_unique<WatchingMainWindow>();
    m_registration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
    m_registrationDebugger
            = std::make_unique<Service<DebuggerMainWindow>::Registration>(m_main.get());
    m_target = std::make_unique<VariableTarget>();
    m_backEnd = std::make_unique<DebuggerBackEndRegistration>(m_target.get());
}

// Each registration is dropped before the object it refers to. A test may already have reset
// m_backEnd itself; resetting an empty pointer again does nothing.
void tst_WatchWindow::cleanup()
{
    m_backEnd.reset();
    m_target.reset();
    m_registration.reset();
    m_registrationDebugger.reset();
    m_main.reset();
}

void tst_WatchWindow::addingTheSameKeySelectsTheWatch()
{
    WatchWindow window;
    QCOMPARE(WatchWindow::instance(), &window);
    window.addWatch(Path(), 0, "n", "n");
    window.addWatch(Path(), 0, "pt", "pt");
    QCOMPARE(watchRows(window.view()), (QStringList{"n=7", "pt=", "="}));
    // The key decides whether a watch is a duplicate, not the label: "again" has the key of the
    // first row, so the list and its label stay as they are and that row is selected.
    window.addWatch(Path(), 0, "again", "n");
    QCOMPARE(watchRows(window.view()), (QStringList{"n=7", "pt=", "="}));
    QCOMPARE(window.view()->selectedItem(), window.view()->firstChild());
    // An empty key adds nothing.
    window.addWatch(Path(), 0, "x", "");
    QCOMPARE(window.view()->childCount(), 3);
}

void tst_WatchWindow::failingWatchStaysAndIsRetried()
{
    WatchWindow window;
    window.addWatch(Path(), 0, "n", "n");
    // There is no such symbol yet. A watch that fails while being added lands ahead of the
    // existing one, and it keeps that place once it evaluates.
    window.addWatch(Path(), 0, "later", "later");
    QCOMPARE(watchRows(window.view()), (QStringList{"later!", "n=7", "="}));
    VariableViewItem *later = topRow(window.view(), "later");
    QVERIFY(!later->text(1).isEmpty());
    // The variable comes into being: the next refresh shows it.
    m_target->addSymbol("later", VariableTarget::nAddress, m_target->intType);
    window.update();
    QCOMPARE(watchRows(window.view()), (QStringList{"later=7", "n=7", "="}));
    // Without a stop nothing is evaluated.
    m_main->state = 2;
    // Emptied first, so that any entry found after the update must come from that update.
    m_target->callLog.clear();
    window.update();
    QVERIFY(m_target->callLog.isEmpty());
}

void tst_WatchWindow::retypingAndClearingWatches()
{
    WatchWindow window;
    VariableView *view = window.view();
    window.addWatch(Path("/src/a.c"), 5, "n", "n");
    window.addWatch(Path(), 0, "pt", "pt");
    window.addWatch(Path(), 0, "d", "d");
    // Retyping keeps the place and the context.
    VariableViewItem *pt = topRow(view, "pt");
    // Imitates an edit in the cell: the click, the new text, then the rename notice. The cell
    // already holds the new text when renamedItem runs. The trailing blank in "pt.x " must be
    // trimmed, as the row is expected to read "pt.x".
    window.clickedItem(pt, QPoint(), 0);
    pt->setText(0, "pt.x ");
    window.renamedItem(pt, 0, "pt.x ");
    QCOMPARE(watchRows(view), (QStringList{"n=7", "pt.x=1", "d=2.5", "="}));
    // Retyping to another watch's expression restores the text and selects that watch.
    VariableViewItem *d = topRow(view, "d");
    window.clickedItem(d, QPoint(), 0);
    d->setText(0, "n");
    window.renamedItem(d, 0, "n");
    QCOMPARE(watchRows(view), (QStringList{"n=7", "pt.x=1", "d=2.5", "="}));
    QCOMPARE(view->selectedItem(), view->firstChild());
    QCOMPARE(m_main->status, QStringList{"'n' already watched"});
    // Confirming a watch's own text unchanged is a duplicate too.
    window.clickedItem(d, QPoint(), 0);
    // The text still equals the watch's own expression, so the row itself counts as the existing
    // watch.
    window.renamedItem(d, 0, "d");
    QCOMPARE(m_main->status.last(), QStringLiteral("'d' already watched"));
    // Typing into the edit row makes a watch and a new edit row.
    Q3ListViewItem *edit = view->firstChild()->nextSibling()->nextSibling()->nextSibling();
    QVERIFY(edit->text(0).isEmpty());
    edit->setText(0, "arr");
    window.renamedItem(edit, 0, "arr");
    QCOMPARE(watchRows(view), (QStringList{"n=7", "pt.x=1", "d=2.5", "arr=0x20000020", "="}));
    // Clearing a watch's text deletes it; the edit row stays.
    VariableViewItem *n = topRow(view, "n");
    // A single blank counts as cleared, because the text is trimmed before it is judged.
    n->setText(0, " ");
    window.renamedItem(n, 0, " ");
    QCOMPARE(watchRows(view), (QStringList{"pt.x=1", "d=2.5", "arr=0x20000020", "="}));
    // A typed value is the view's assignment, not a new expression.
    window.renamedItem(topRow(view, "pt.x"), 1, "");
    QCOMPARE(view->childCount(), 4);
}

void tst_WatchWindow::watchesFollowLineEdits()
{
    WatchWindow window;
    const Path file("/src/main.c");
    window.addWatch(file, 20, "n", "n");
    window.addWatch(file, 11, "pt", "pt");
    window.addWatch(Path("/src/other.c"), 30, "d", "d");
    window.addWatch(file, 5, "arr", "arr");
    // Lines 10 to 12 deleted.
    window.editorLinesChanged(file, 10, -3);
    QCOMPARE(watchRows(window.view()), (QStringList{"n=7", "d=2.5", "arr=0x20000020", "="}));
    QCOMPARE(topRow(window.view(), "n")->line, 17);
    QCOMPARE(topRow(window.view(), "arr")->line, 5);
    QCOMPARE(topRow(window.view(), "d")->line, 30);
    // Two lines inserted before it; the path compares without case.
    window.editorLinesChanged(Path("/SRC/MAIN.C"), 17, 2);
    QCOMPARE(topRow(window.view(), "n")->line, 19);
}

void tst_WatchWindow::timedRefreshOnlyWhileRunning()
{
    WatchWindow window;
    window.addWatch(Path(), 0, "n", "n");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.comboActivated(1);
    QVERIFY(window.refreshTimer()->isActive());
    QCOMPARE(window.refreshTimer()->interval(), 500);
    // The setting stores the index of the combo entry, not milliseconds: entry 1 means 500 ms, and
    // entry 6, checked at the end, means 5000 ms.
    QCOMPARE(environmentSettings->option(EnvironmentOption::WatchRefreshPeriod)->toInt(), 1);
    // Calls the timer slot directly, so the count does not depend on when the real timer fires.
    const auto walksAfterTick = [&] {
        m_target->callLog.clear();
        window.timerUpdate();
        return walksIn(m_target->callLog);
    };
    m_main->state = 2;
    QCOMPARE(walksAfterTick(), 1);
    m_target->poke<qint32>(VariableTarget::nAddress, 8);
    // This wait runs the event loop, so here the real 500 ms timer has to bring the new value in.
    QTRY_COMPARE(topRow(window.view(), "n")->text(1), QStringLiteral("8"));
    // Stopped, idle or building: the stop refreshed the rows, and without a session every
    // watch would turn into an error.
    for (int state : {0, 1, 3}) {
        m_main->state = state;
        QCOMPARE(walksAfterTick(), 0);
    }
    // Back in the state that does refresh, so the held target access alone must account for the
    // count of zero.
    m_main->state = 2;
    m_main->accessHeld = true;
    QCOMPARE(walksAfterTick(), 0);
    m_main->accessHeld = false;
    // Not while the user edits a cell.
    window.view()->firstChild()->startRename(0);
    QVERIFY(window.view()->isRenaming());
    QCOMPARE(walksAfterTick(), 0);
    // The in-place editor is a child widget of the view. Escape leaves without committing, and the
    // wait allows for the editor closing only once events are processed.
    auto *editor = window.view()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!window.view()->isRenaming());
    window.comboActivated(0);
    QVERIFY(!window.refreshTimer()->isActive());
    QCOMPARE(WatchWindow::periodOfIndex(6), 5000);
}

void tst_WatchWindow::watchesAreKeptInTheSettings()
{
    {
        // The inner scope destroys the window before the save, so the file can contain only what
        // the window left in the settings.
        WatchWindow window;
        window.addWatch(Path("/src/main.c"), 12, "n", "n");
        window.addWatch(Path(), 0, "r0", "*(unsigned *)0x20000004");
        window.comboActivated(3);
    }
    // Saving is switched on just for this one call, then off again.
    m_settings->setSavingEnabled(true);
    QVERIFY(m_settings->saveSettings());
    m_settings->setSavingEnabled(false);
    // Read back by settings made afresh from the same files.
    EnvironmentSettings again(Path(m_dir.filePath("a.xml")), Path(m_dir.filePath("b.xml")));
    again.makeOptionTable();
    environmentSettings = &again;
    // A failing check returns from the function early. The guard then still points the global back
    // to m_settings, and as it is declared after "again" it runs before that local object is
    // destroyed.
    const auto restore = qScopeGuard([this] { environmentSettings = m_settings.get(); });
    {
        WatchWindow window;
        QCOMPARE(watchRows(window.view()), (QStringList{"n=7", "r0=2", "="}));
        QCOMPARE(topRow(window.view(), "n")->file, Path("/src/main.c"));
        QCOMPARE(topRow(window.view(), "n")->line, 12);
        QCOMPARE(topRow(window.view(), "r0")->key(), QStringLiteral("*(unsigned *)0x20000004"));
        QCOMPARE(window.periodCombo()->currentIndex(), 3);
        // Puts the refresh period back to entry 0 before this window goes away.
        window.comboActivated(0);
    }
    // m_settings still holds the two watches left by the first window, so the last window loads
    // the same list without reading the files again.
    environmentSettings = m_settings.get();
    // Without a debugger the watches come back in their order, to be evaluated later.
    m_backEnd.reset();
    WatchWindow window;
    QCOMPARE(watchRows(window.view()), (QStringList{"n!", "r0!", "="}));
}

// A session's watches read back while the debugger answers: each expression once (a repeat is
// the watch already there), in the session's order, failing ones in their places, the edit row
// last.
void tst_WatchWindow::sessionReadBackWhileDebugging()
{
    QDomDocument document;
    QDomElement session = document.createElement(QStringLiteral("Watches"));
    QStringList expected;
    const QStringList known{"n", "d", "pt.x"};
    for (int i = 0; i < 3000; ++i) {
        // The first three names evaluate; the rest are unknown to the target. An index ending in 9
        // repeats an earlier name: 9 gives w4 and 19 gives w14.
        const QString name = i < 3 ? known[i] : QStringLiteral("w%1").arg(i % 10 == 9 ? i - 5 : i);
        QDomElement node = document.createElement(QStringLiteral("Watch"));
        node.setAttribute(QStringLiteral("expression"), name);
        node.setAttribute(QStringLiteral("line"), i);
        session.appendChild(node);
        // Repeats are left out of the expected list. Of 3000 entries 300 are repeats, so 2700
        // names are expected, followed by the edit row.
        if (i >= 3 && i % 10 == 9)
            continue;
        expected << name;
    }
    WatchWindow window;
    window.load(document, session, m_dir.path());
    QStringList names;
    for (Q3ListViewItem *item = window.view()->firstChild(); item; item = item->nextSibling())
        names << item->text(0);
    expected << QString();
    QCOMPARE(names, expected);
    const QStringList rows = watchRows(window.view());
    QCOMPARE(rows.mid(0, 3), (QStringList{"n=7", "d=2.5", "pt.x=1"}));
    QCOMPARE(rows.value(3), QStringLiteral("w3!"));
    QCOMPARE(topRow(window.view(), "w4")->line, 4);
}

void tst_WatchWindow::registerWatchKeepsItsAddressKey()
{
    WatchWindow window;
    // The label is the register's name and the key is a dereferenced address, here the address of
    // n, so the row shows 7.
    window.addWatch(Path(), 0, "r0", "*(unsigned *)0x20000084");
    VariableViewItem *row = topRow(window.view(), "r0");
    QVERIFY(row);
    QCOMPARE(row->text(1), QStringLiteral("7"));
    window.view()->setSelected(row, true);
    // Cleared after the row was added and selected, so the first entry logged is the assignment
    // itself.
    m_target->callLog.clear();
    window.view()->dataSetToZero();
    // The key is parenthesised, or the assignment would bind to the address.
    QCOMPARE(m_target->callLog.first(), QStringLiteral("evaluate (*(unsigned *)0x20000084)=0"));
    QVERIFY2(m_main->status.isEmpty(), qPrintable(m_main->status.join(";")));
    // Reads target memory directly, which proves the write arrived and not merely that the row's
    // text changed.
    QCOMPARE(m_target->peek<qint32>(VariableTarget::nAddress), 0);
}

void tst_WatchWindow::quickWatchEvaluatesInTheSelectedFrame()
{
    QuickWatchDialog dialog(nullptr, Path("/src/main.c"), 26);
    QVERIFY(dialog.windowTitle().endsWith(QStringLiteral("Quick Watch")));
    QCOMPARE(dialog.expressionEdit()->objectName(),
             QStringLiteral("quick-watch-expression-edit:flat"));
    QuickWatchVariableView *view = dialog.view();
    QCOMPARE(view->line, 26);
    // The stub has no frame yet, so evaluation fails with the message about missing context.
    view->setExpression("pt");
    QCOMPARE(watchRows(view), QStringList{"pt!"});
    QCOMPARE(view->firstChild()->text(1), QStringLiteral("(no context to evaluate expression)"));
    // Only the address is used, as a distinct non-null frame handle; the value 0 has no meaning.
    int frame = 0;
    m_main->frame = &frame;
    dialog.expressionEdit()->setText("  pt  ");
    // Return must evaluate the trimmed text without accepting the dialog, which is what the check
    // on result() looks for.
    QTest::keyClick(dialog.expressionEdit(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible() || dialog.result() == 0);
    QCOMPARE(dialog.expressionEdit()->text(), QStringLiteral("pt"));
    QCOMPARE(view->expression(), QStringLiteral("pt"));
    // The structure opens at once.
    QVERIFY(view->firstChild()->isOpen());
    QCOMPARE(view->firstChild()->childCount(), 3);
    // With this environment variable unset or empty the block is skipped; set to a file path, it
    // makes the test also save a picture of the dialog there.
    const QString picture = qEnvironmentVariable("AMBREL_QUICK_WATCH_PNG");
    if (!picture.isEmpty()) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(picture);
        dialog.hide();
    }
    // A refresh after a step evaluates it again.
    m_target->poke<qint32>(VariableTarget::ptAddress, 5);
    view->refresh(&frame);
    QCOMPARE(view->firstChild()->firstChild()->text(1), QStringLiteral("5"));
    QCOMPARE(dynamic_cast<VariableViewItem *>(view->firstChild()->firstChild())->state,
             int(VariableViewItem::Changed));
}

void tst_WatchWindow::localsFollowTheSelectedFrame()
{
    int inner = 0;
    int outer = 0;
    // "gone" has no symbol in the target. The locals list leaves such a name out, where a watch
    // window would keep a failed row.
    m_target->locals[&inner] = QStringList{"n", "gone"};
    m_target->locals[&outer] = QStringList{"pt", "d"};
    LocalsWindow window;
    m_main->frame = &inner;
    window.update();
    QCOMPARE(watchRows(window.view()), QStringList{"n=7"});
    m_main->frame = &outer;
    window.update();
    QCOMPARE(watchRows(window.view()), (QStringList{"pt=", "d=2.5"}));
    // Back in the inner frame after a step: the changed value is marked.
    m_main->frame = &inner;
    // Brings the rows of the inner frame back first, with n still 7. The poke and the second
    // update then give a change within the same frame, and that is what gets marked.
    window.update();
    m_target->poke<qint32>(VariableTarget::nAddress, 9);
    window.update();
    QCOMPARE(watchRows(window.view()), QStringList{"n=9"});
    QCOMPARE(topRow(window.view(), "n")->state, int(VariableViewItem::Changed));
    // The registers follow the locals when the option is on.
    m_target->addRegister("r0", 0x20);
    // Changing the option is enough to alter the rows: no update() follows here or after switching
    // it off. The register value 0x20 is shown as 32.
    environmentSettings->option(EnvironmentOption::LocalsDisplayRegisters)->setValue("Yes");
    QCOMPARE(watchRows(window.view()), (QStringList{"n=9", "@r0=32"}));
    environmentSettings->option(EnvironmentOption::LocalsDisplayRegisters)->setValue("No");
    QCOMPARE(watchRows(window.view()), QStringList{"n=9"});
}

void tst_WatchWindow::globalsListTheProgramsVariables()
{
    // The names are given out of order and with one unknown. The window is expected to sort them,
    // leave out the unknown one and show no edit row.
    m_target->dataNames = QStringList{"pt", "n", "missing"};
    GlobalsWindow window;
    window.update();
    QCOMPARE(watchRows(window.view()), (QStringList{"n=7", "pt="}));
}

// Each case pairs a source line with the names expected from it, in order of first appearance. In
// the second, the members x and flags and the called f are left out, while p, origin and q stay.
// The third must yield only i, although it also holds keywords, a suffixed number, a string, a
// character and a comment.
void tst_WatchWindow::autosNameTheCurrentLines_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("assignment") << "total += numbers[i];" << QStringList{"total", "numbers", "i"};
    QTest::newRow("members and calls")
            << "p->x = f(origin.flags, q);" << QStringList{"p", "origin", "q"};
    QTest::newRow("keywords and literals")
            << "for (int i = 0; i < 10u; ++i) printf(\"%d n\", 'c'); // count" << QStringList{"i"};
    QTest::newRow("once each") << "a = a + b * a;" << QStringList{"a", "b"};
    // Neither the x1F part nor the suffix u of the literal may be taken for a name.
    QTest::newRow("hex number") << "x = 0x1Fu + y;" << QStringList{"x", "y"};
}

void tst_WatchWindow::autosNameTheCurrentLines()
{
    QFETCH(QString, source);
    QFETCH(QStringList, names);
    QCOMPARE(AutosVariableView::namesOfSource(source), names);
}

void tst_WatchWindow::autosEvaluateTheStopsLines()
{
    const QString path = m_dir.filePath("stop.c");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("int f(void)\n{\n    n = pt.x + unknown;\n    d = 1.0;\n    return 0;\n}\n");
    // Closed before the window reads it, so that the buffered text is on disk.
    file.close();
    int frame = 0;
    FrameRecord record;
    record.frame = &frame;
    record.file = Path(path);
    record.line = 4;
    m_target->setFrames({record});
    AutosWindow window;
    m_main->frame = &frame;
    window.update();
    QCOMPARE(watchRows(window.view()), (QStringList{"n=7", "pt=", "d=2.5"}));
    // A stop on the first line, or in a file that is not here, shows what it can.
    record.line = 1;
    m_target->setFrames({record});
    window.update();
    QCOMPARE(watchRows(window.view()), QStringList{});
    record.file = Path(m_dir.filePath("missing.c"));
    m_target->setFrames({record});
    window.update();
    QCOMPARE(window.view()->childCount(), 0);
}

QTEST_MAIN(tst_WatchWindow)
#include "tst_watchwindow.moc"
