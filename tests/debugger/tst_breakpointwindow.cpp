/*
 * Tests BreakpointWindow without its dialogs: how rows are created, drawn, placed, moved and
 * removed, and what it tells the editors and the debugger. The scripted back end exists for each
 * test but is not registered by init(); a test that needs a session registers it locally and then
 * sets BreakpointsMainWindow::state. Results are read from the rows, from the back end's callLog
 * and from the counters and places kept in the main window. The last test repeats the essentials
 * with gdb on a compiled program.
 */
#include "debugger/views/debuggermainwindow.h"
#include "fakedebuggerbackend.h"
#include "testprogram.h"
#include "testregistry.h"

#include "debugger/gdbbackend.h"
#include "debugger/views/breakpointgroupitem.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/breakpointwindowmarks.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QDomDocument>
#include <QDomElement>
#include <QSignalSpy>
#include <QTest>

namespace {

// The main window as the breakpoints window sees it: a debug state, editor updates counted,
// and the places it was asked to show.
class BreakpointsMainWindow : public NullMainWindowInterface, public NullDebuggerMainWindow
{
public:
    int debugState() const override { return state; }
    // The conditional expression picks the counter itself, not its value, so a single increment
    // serves both kinds of update.
    void updateEditor(bool all) override { ++(all ? allUpdates : currentUpdates); }
    void locateBookmark(const Bookmark &bookmark) override
    {
        located << bookmark.location + QLatin1Char(':') + QString::number(bookmark.line);
    }

    int state = 0;
    int allUpdates = 0;
    int currentUpdates = 0;
    QStringList located;
};

// Marks a group that is in the list but not shown, so "Breakpoints(hidden):" differs both from an
// empty visible group and from no group at all.
QStringList groupTexts(AmbrelListView *list)
{
    QStringList out;
    for (Q3ListViewItem *group = list->firstChild(); group; group = group->nextSibling()) {
        QString text = group->text(0)
                       + (group->isVisible() ? QString() : QStringLiteral("(hidden)"))
                       + QLatin1Char(':');
        for (Q3ListViewItem *row = group->firstChild(); row; row = row->nextSibling())
            text += QLatin1Char(' ') + row->text(0);
        out << text;
    }
    return out;
}

// Keeps only the calls that place or remove a breakpoint or switch an exception, in their order.
// Other calls, such as those that enable a placed breakpoint, do not show up in the comparisons.
QStringList placements(const QStringList &log)
{
    QStringList out;
    for (const QString &entry : log) {
        if (entry.startsWith(QLatin1String("place")) || entry.startsWith(QLatin1String("remove"))
            || entry.startsWith(QLatin1String("setException")))
            out << entry;
    }
    return out;
}

class tst_BreakpointWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toggledLinesWithoutSession();
    void locationTexts_data();
    void locationTexts();
    void addressBreakpointFoundAgainByAddress();
    void placementOutcomes_data();
    void placementOutcomes();
    void toggleWhileDebuggingWithdraws();
    void fullReapplyOrder();
    void defaultGroupHiddenAndShownAgain();
    void rowsFollowEditorLineChanges();
    void groupsAndActiveGroup();
    void exceptionsKeepTheirStateAcrossRefreshes();
    void signalComesBeforeTheState();
    void sessionFloodSignalsEachFileOnce();
    void goToSourceAndNavigation();
    void editorMarksReachTheWindow();
    void recursiveAndConditionalBreakpointsOnGdb();

private:
    // The main window is declared first and the window last, so the window is destroyed before
    // everything it may still call.
    std::unique_ptr<BreakpointsMainWindow> m_main;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_mainRegistration;
    std::unique_ptr<Service<DebuggerMainWindow>::Registration> m_mainRegistrationDebugger;
    std::unique_ptr<FakeDebuggerBackEnd> m_fake;
    std::unique_ptr<BreakpointWindow> m_window;
};

} // namespace

void tst_BreakpointWindow::init()
{
    // The back end is created but left unregistered, so the window starts without a debugger.
    // Tests that register it do so with a local object, which is gone again before cleanup()
    // destroys the back end.
    m_main = std::make_unique<BreakpointsMainWindow>();
    m_mainRegistration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
    m_mainRegistrationDebugger
            = std::make_unique<Service<DebuggerMainWindow>::Registration>(m_main.get());
    m_fake = std::make_unique<FakeDebuggerBackEnd>();
    m_window = std::make_unique<BreakpointWindow>();
}

void tst_BreakpointWindow::cleanup()
{
    // The window goes first, while the main window services are still registered; the main window
    // goes last, after both registrations that point to it.
    m_window.reset();
    m_fake.reset();
    m_mainRegistration.reset();
    m_mainRegistrationDebugger.reset();
    m_main.reset();
}

void tst_BreakpointWindow::toggledLinesWithoutSession()
{
    const Path file("/src/main.c");
    // Starts as true so that the check shows getState() clearing the flag when there is no
    // breakpoint, not leaving it untouched.
    bool trace = true;
    QCOMPARE(m_window->getState(file, 7, &trace), BreakpointRemoved);
    QVERIFY(!trace);
    // A toggle on an empty line creates an enabled breakpoint; the same call at the end of the
    // test removes it again.
    m_window->toggleBreakpoint(file, 7);
    QCOMPARE(m_window->getState(file, 7, &trace), BreakpointEnabled);
    QCOMPARE(groupTexts(m_window->listView()), QStringList("Breakpoints: main.c, line 7"));
    // Disabling and enabling only change the row.
    m_window->listView()->setSelected(m_window->find(file, 7), true);
    // Works on the selected row, which is why the row is selected first. The row stays in the
    // list, and only its state and picture change.
    m_window->toggleBreakpointEnable();
    QCOMPARE(m_window->getState(file, 7, nullptr), BreakpointDisabled);
    // Pixmaps have no comparison of their own, so the pictures are compared as images, pixel by
    // pixel.
    QVERIFY(m_window->find(file, 7)->pixmap(0)->toImage() == disabledBreakpointPixmap()->toImage());
    m_window->toggleBreakpointEnable();
    QCOMPARE(m_window->getState(file, 7, nullptr), BreakpointEnabled);
    m_window->toggleBreakpoint(file, 7);
    QCOMPARE(m_window->getState(file, 7, nullptr), BreakpointRemoved);
    QVERIFY(!m_window->find(file, -1));
    // No back end is registered in this test, so none of the steps above may have reached one.
    QVERIFY(m_fake->callLog.isEmpty());
    QString tip;
    QVERIFY(!m_window->getMarginTip(file, 7, tip));
}

void tst_BreakpointWindow::locationTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("hardware");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("green");

    QTest::newRow("source") << "/work/Main.c" << 42 << "" << false << ""
                            << ""
                            << "Main.c, line 42" << false;
    // The action becomes part of the text only for a hardware breakpoint, as the next row shows:
    // there "Trace" is set without hardware, the text stays short, and the row is green all the
    // same.
    QTest::newRow("hardware trace") << "/work/Main.c" << 42 << "" << true << "Trace"
                                    << ""
                                    << "Main.c, line 42 - Trace" << true;
    QTest::newRow("action without hardware") << "/work/Main.c" << 42 << "" << false << "Trace"
                                             << ""
                                             << "Main.c, line 42" << true;
    // The option follows the action in the text. "Break" is not a trace action, so the colour
    // stays normal although the hardware flag is set.
    QTest::newRow("hardware option") << "/work/a.c" << 3 << "" << true << "Break"
                                     << "slot 1"
                                     << "a.c, line 3 - Break - slot 1" << false;
    QTest::newRow("disassembly") << "" << 0 << "" << false << ""
                                 << ""
                                 << "disassembly" << false;
    // An expression takes the place of the file name and line, even when both are known.
    QTest::newRow("expression") << "/work/a.c" << 3 << "count > 2" << false << ""
                                << ""
                                << "count > 2" << false;
}

void tst_BreakpointWindow::locationTexts()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, expression);
    QFETCH(bool, hardware);
    QFETCH(QString, action);
    QFETCH(QString, option);
    QFETCH(QString, text);
    QFETCH(bool, green);

    BreakpointListItem *row = m_window->addBreakpoint(Path(file), line, expression);
    row->hardware = hardware;
    row->action = action;
    row->hardwareOption = option;
    // The fields above are written directly and do not redraw the row. changeState() comes last so
    // that text, colour and picture are worked out from the final values.
    m_window->changeState(row, BreakpointEnabled);
    QCOMPARE(row->text(0), text);
    QCOMPARE(row->isTrace(), green);
    QCOMPARE(row->textColor(0) == QColor(0, 128, 0), green);
    QVERIFY(row->pixmap(0)->toImage()
            == (green ? greenCirclePixmap() : breakpointPixmap())->toImage());
}

void tst_BreakpointWindow::addressBreakpointFoundAgainByAddress()
{
    m_window->setBreakpoint(0x1A2Bu, BreakpointEnabled);
    // The address is kept as an expression in lower-case hexadecimal, so 0x1A2B is found as
    // "0x1a2b".
    BreakpointListItem *row = m_window->findByText("0x1a2b");
    QVERIFY(row);
    QCOMPARE(row->triggerType, QStringLiteral("Execute"));
    // The same address gives the same text, so the second call finds the first row and changes its
    // state instead of adding another.
    m_window->setBreakpoint(0x1A2Bu, BreakpointDisabled);
    QCOMPARE(m_window->rows().size(), 1);
    QCOMPARE(row->state, BreakpointDisabled);
}

void tst_BreakpointWindow::placementOutcomes_data()
{
    QTest::addColumn<QString>("unresolved");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("tip");

    // A pending breakpoint and a refused one end in the same state and with the same picture; only
    // the tip tells them apart. The states are stored as int to match the column type.
    QTest::newRow("resolved") << ""
                              << "" << int(BreakpointEnabled) << "at /src/m.c:5";
    QTest::newRow("unresolved") << "/src/m.c"
                                << "" << int(BreakpointUnresolved) << "pending";
    QTest::newRow("refused") << ""
                             << "/src/m.c" << int(BreakpointUnresolved) << "refused /src/m.c";
}

void tst_BreakpointWindow::placementOutcomes()
{
    QFETCH(QString, unresolved);
    QFETCH(QString, refused);
    QFETCH(int, state);
    QFETCH(QString, tip);

    m_fake->unresolved << unresolved;
    m_fake->refused << refused;
    // Registered before the breakpoint is set, and the state right after it, so that
    // setBreakpoint() places the row at once and the outcome can be read from the row.
    DebuggerBackEndRegistration debugger(m_fake.get());
    m_main->state = 3;
    const Path file("/src/m.c");
    m_window->setBreakpoint(file, 5, BreakpointEnabled);
    QCOMPARE(int(m_window->getState(file, 5, nullptr)), state);
    QString text;
    // The tip comes from the outcome of the placement; without a session there is none, and
    // getMarginTip() returns false.
    QVERIFY(m_window->getMarginTip(file, 5, text));
    QCOMPARE(text, tip);
    const QPixmap *expected
            = state == BreakpointEnabled ? breakpointPixmap() : unresolvedBreakpointPixmap();
    QVERIFY(m_window->find(file, 5)->pixmap(0)->toImage() == expected->toImage());
    // Ends the session before the local registration goes out of scope, so cleanup() destroys the
    // window outside a session.
    m_main->state = 0;
}

void tst_BreakpointWindow::toggleWhileDebuggingWithdraws()
{
    DebuggerBackEndRegistration debugger(m_fake.get());
    m_main->state = 3;
    const Path file("/src/m.c");
    m_window->toggleBreakpoint(file, 9);
    m_window->toggleBreakpoint(file, 9);
    // The second toggle withdraws the breakpoint from the debugger as well as from the window: one
    // placement, one removal, and nothing left on either side.
    QCOMPARE(placements(m_fake->callLog),
             QStringList(
                     {"placeSourceBreakpoint /src/m.c:9 0 0  ", "removeBreakpoint at /src/m.c:9"}));
    QVERIFY(m_fake->breakpoints.empty());
    QVERIFY(m_window->rows().isEmpty());
    m_main->state = 0;
}

void tst_BreakpointWindow::fullReapplyOrder()
{
    m_fake->exceptionCategoryList << "Faults";
    m_fake->exceptionNameLists.insert("Faults", {"HardFault"});
    m_fake->exceptionsCaughtByDefault << "HardFault";
    const Path file("/src/m.c");
    // Made without a session: nothing is placed yet.
    m_window->setBreakpoint(file, 1, BreakpointEnabled);
    // The rows are made in the order plain, hardware, hardware with option, the reverse of the
    // order in which they have to be placed. Applying them simply in list order would therefore
    // fail.
    BreakpointListItem *hardware = m_window->addBreakpoint(file, 2, QString());
    hardware->hardware = true;
    m_window->applyState(hardware, BreakpointEnabled);
    BreakpointListItem *withOption = m_window->addBreakpoint(file, 3, QString());
    withOption->hardware = true;
    withOption->hardwareOption = "comparator 2";
    m_window->applyState(withOption, BreakpointEnabled);
    m_window->setBreakpoint(file, 4, BreakpointEnabled);
    m_window->setBreakpoint(file, 4, BreakpointRemoved);
    QVERIFY(m_fake->callLog.isEmpty());

    DebuggerBackEndRegistration debugger(m_fake.get());
    // Brings in HardFault, which is on by default, so the re-apply has an exception to set. The
    // log is cleared afterwards to leave only the calls of applyAll().
    m_window->updateExceptions();
    m_main->state = 2;
    m_fake->callLog.clear();
    const int updates = m_main->allUpdates;
    m_window->applyAll();
    // Hardware breakpoints with a named option come first, then the other hardware ones, then the
    // plain ones, and the exceptions last. A change in applyAll() has to keep this sequence.
    QCOMPARE(placements(m_fake->callLog),
             QStringList({"placeSourceBreakpoint /src/m.c:3 0 1  comparator 2",
                          "placeSourceBreakpoint /src/m.c:2 0 1  ",
                          "placeSourceBreakpoint /src/m.c:1 0 0  ",
                          "setExceptionCaught HardFault 1"}));
    // The editors are updated once for the whole run, not once for each row.
    QCOMPARE(m_main->allUpdates, updates + 1);
    // A second re-apply enables what is placed, and places nothing twice.
    m_fake->callLog.clear();
    m_window->applyAll();
    // The three breakpoints keep their placements, while the exception is set again on each run.
    QCOMPARE(placements(m_fake->callLog), QStringList("setExceptionCaught HardFault 1"));
    QCOMPARE(int(m_fake->breakpoints.size()), 3);
    m_main->state = 0;
}

void tst_BreakpointWindow::defaultGroupHiddenAndShownAgain()
{
    const Path file("/src/m.c");
    m_window->toggleBreakpoint(file, 3);
    m_window->toggleBreakpoint(file, 3);
    // Removing its last row hides the default group but leaves it in the list; the next breakpoint
    // brings it back into view.
    QCOMPARE(groupTexts(m_window->listView()), QStringList("Breakpoints(hidden):"));
    m_window->toggleBreakpoint(file, 4);
    QCOMPARE(groupTexts(m_window->listView()), QStringList("Breakpoints: m.c, line 4"));
}

void tst_BreakpointWindow::rowsFollowEditorLineChanges()
{
    const Path file("/src/m.c");
    const Path other("/src/other.c");
    for (int line : {10, 11, 15})
        m_window->setBreakpoint(file, line, BreakpointEnabled);
    // Has the same line number as a row in the first file, so it shows that an edit moves only the
    // breakpoints of the file it happened in.
    m_window->setBreakpoint(other, 11, BreakpointEnabled);
    QSignalSpy changed(m_window.get(), &BreakpointWindow::sourceBreakpointStateChanged);
    m_window->editorLinesChanged(file, 10, -2);
    QCOMPARE(groupTexts(m_window->listView()),
             QStringList("Breakpoints: m.c, line 13 other.c, line 11"));
    QCOMPARE(changed.count(), 2);
    // Three lines are added at 13. The row on that very line moves too, to 16, so the start line
    // counts as part of the change.
    m_window->editorLinesChanged(file, 13, 3);
    QCOMPARE(m_window->getState(file, 16, nullptr), BreakpointEnabled);
    // The change starts below the row at 16, so the row stays where it is.
    m_window->editorLinesChanged(file, 17, 5);
    QCOMPARE(m_window->getState(file, 16, nullptr), BreakpointEnabled);

    // Through the editors' service, as a code editor reports its edits.
    BreakpointWindowMarks marks;
    marks.linesChanged(other, 1, 1);
    QCOMPARE(m_window->getState(other, 12, nullptr), BreakpointEnabled);
}

void tst_BreakpointWindow::groupsAndActiveGroup()
{
    BreakpointGroupItem *first = m_window->createGroup("Motors");
    // Asking for an existing name returns the same group, which lets callers use createGroup() as
    // a lookup. Names are compared with case, so "motors" is a different group.
    QCOMPARE(m_window->createGroup("Motors"), first);
    QVERIFY(m_window->createGroup("motors") != first);
    m_window->setActiveGroup(first);
    QCOMPARE(m_window->activeGroup(), first);
    m_window->setBreakpoint(Path("/src/m.c"), 5, BreakpointEnabled);
    QCOMPARE(m_window->find(Path("/src/m.c"), 5)->parent(), first);
    // The item numbers tell groups from breakpoints when the list hands out a plain
    // Q3ListViewItem, so they have to stay distinct.
    QCOMPARE(first->rtti(), 0x4001);
    QCOMPARE(m_window->find(Path("/src/m.c"), 5)->rtti(), 0x4000);
    QVERIFY(first->pixmap(0)->toImage() == handPixmap()->toImage());
    QVERIFY(!first->pixmap(1));
    // Exception groups sort after the user's groups.
    BreakpointGroupItem *faults = m_window->createGroup("Faults");
    // By name "Faults" would come before "Motors". With the flag set it sorts after, and the
    // comparison is checked both ways round so that the order stays consistent.
    faults->exceptionGroup = true;
    QVERIFY(faults->compare(first, 0, true) > 0);
    QVERIFY(first->compare(faults, 0, true) < 0);
    // Disabling a group reaches only its rows.
    m_window->setActiveGroup(m_window->defaultGroup());
    m_window->setBreakpoint(Path("/src/m.c"), 6, BreakpointEnabled);
    m_window->listView()->clearSelection();
    // The group is made both the selected and the current item before the command that acts on it.
    m_window->listView()->setSelected(first, true);
    m_window->listView()->setCurrentItem(first);
    m_window->disableBreakpointGroup();
    QCOMPARE(m_window->getState(Path("/src/m.c"), 5, nullptr), BreakpointDisabled);
    QCOMPARE(m_window->getState(Path("/src/m.c"), 6, nullptr), BreakpointEnabled);
}

void tst_BreakpointWindow::exceptionsKeepTheirStateAcrossRefreshes()
{
    m_fake->exceptionCategoryList << "Faults";
    m_fake->exceptionNameLists.insert("Faults", {"HardFault", "BusFault"});
    m_fake->exceptionsCaughtByDefault << "HardFault";
    DebuggerBackEndRegistration debugger(m_fake.get());
    m_window->updateExceptions();
    // Asks the window for its rows on each call, so no pointer is carried across a refresh. In the
    // texts 2 stands for enabled and 3 for disabled.
    const auto states = [this] {
        QStringList out;
        for (BreakpointListItem *row : m_window->rows())
            out << row->expression + QLatin1Char('=') + QString::number(row->state);
        return out;
    };
    QCOMPARE(states(), QStringList({"HardFault=2", "BusFault=3"}));
    QVERIFY(m_window->listView()->firstChild()->pixmap(0)->toImage()
            == documentErrorPixmap()->toImage());
    // The user switches the default off: it stays off, although no exception is on any more.
    m_main->state = 3;
    // Taken from the rows after the first refresh and used before the next one.
    BreakpointListItem *hard = m_window->rows().first();
    m_window->listView()->setSelected(hard, true);
    m_window->doubleClicked();
    // The double click reaches the back end at once because a session state is set.
    QCOMPARE(m_fake->caughtExceptions, QStringList());
    // The back end now reports no caught exception at all. Taking that as "nothing chosen yet"
    // would apply the defaults again and bring HardFault back to 2; the user's choice has to win.
    m_window->updateExceptions();
    QCOMPARE(states(), QStringList({"HardFault=3", "BusFault=3"}));
    // Removing an exception entry while debugging does nothing.
    BreakpointListItem *bus = m_window->rows().last();
    m_window->changeState(bus, BreakpointEnabled);
    // Exception rows mirror what the back end offers, so the removal is ignored: both rows remain,
    // and BusFault keeps the enabled state set just before, also across the refresh.
    m_window->changeState(bus, BreakpointRemoved);
    QCOMPARE(m_window->rows().size(), 2);
    m_window->updateExceptions();
    QCOMPARE(states(), QStringList({"HardFault=3", "BusFault=2"}));
    m_main->state = 0;
}

void tst_BreakpointWindow::signalComesBeforeTheState()
{
    const Path file("/src/m.c");
    QStringList seen;
    // The handler asks for the state while the signal is being sent, so each entry shows what an
    // editor would read at that moment.
    connect(m_window.get(),
            &BreakpointWindow::sourceBreakpointStateChanged,
            this,
            [&](const Path &changedFile, int line) {
                seen << QStringLiteral("%1:%2 %3")
                                .arg(changedFile.toString())
                                .arg(line)
                                .arg(m_window->getState(changedFile, line, nullptr));
            });
    m_window->toggleBreakpoint(file, 3);
    m_window->listView()->setSelected(m_window->find(file, 3), true);
    m_window->toggleBreakpointEnable();
    m_window->toggleBreakpoint(file, 3);
    // Creating shows 2, as the new row is already enabled. Disabling still shows the old 2, and
    // removing still shows 3, the state of the row about to go. A receiver that needs the new
    // state has to ask again later.
    QCOMPARE(seen, QStringList({"/src/m.c:3 2", "/src/m.c:3 2", "/src/m.c:3 3"}));
}

// A session of 20,000 breakpoints in two files comes back whole, and the open editors hear of
// each file once instead of once per row (each signal has every editor look at all its lines
// again).
void tst_BreakpointWindow::sessionFloodSignalsEachFileOnce()
{
    QDomDocument document;
    // Written out by hand in the form that load() reads: breakpoints inside a group inside the
    // session element.
    QDomElement session = document.createElement(QStringLiteral("Breakpoints"));
    QDomElement group = document.createElement(QStringLiteral("Group"));
    group.setAttribute(QStringLiteral("name"), QStringLiteral("Default"));
    session.appendChild(group);
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        QDomElement node = document.createElement(QStringLiteral("Breakpoint"));
        node.setAttribute(QStringLiteral("file"), i % 2 ? "/src/a.c" : "/src/b.c");
        node.setAttribute(QStringLiteral("line"), i / 2 + 1);
        // Each third breakpoint, starting with the first, is saved as disabled, so the states have
        // to be restored row by row.
        node.setAttribute(QStringLiteral("enabled"), i % 3 ? 1 : 0);
        group.appendChild(node);
    }
    QStringList seen;
    connect(m_window.get(),
            &BreakpointWindow::sourceBreakpointStateChanged,
            this,
            [&](const Path &changedFile, int line) {
                seen << QStringLiteral("%1:%2").arg(changedFile.toString()).arg(line);
            });
    m_window->load(document, session, QStringLiteral("/src"));
    // The files are signalled in the order in which they first occur, each with the line of its
    // first breakpoint.
    QCOMPARE(seen, QStringList({"/src/b.c:1", "/src/a.c:1"}));
    const QList<BreakpointListItem *> rows = m_window->rows();
    QCOMPARE(rows.size(), count);
    for (int i : {0, 1, 2, 3, count - 1}) {
        QCOMPARE(rows[i]->file, Path(i % 2 ? "/src/a.c" : "/src/b.c"));
        QCOMPARE(rows[i]->line, i / 2 + 1);
        QCOMPARE(rows[i]->state, i % 3 ? BreakpointEnabled : BreakpointDisabled);
    }
}

void tst_BreakpointWindow::goToSourceAndNavigation()
{
    const Path file("/src/m.c");
    m_window->setBreakpoint(file, 8, BreakpointEnabled);
    // Has a file and a line but is known by its expression, so stepping onto it shows no source.
    m_window->setBreakpoint(file, 10, "count > 1", BreakpointEnabled);
    m_window->setBreakpoint(file, 12, BreakpointEnabled);
    AmbrelListView *list = m_window->listView();
    // With nothing selected, the first step lands on the first item of the list, which is the
    // group.
    list->clearSelection();
    m_window->nextBreakpoint(); // the group row: nothing to show
    QVERIFY(m_main->located.isEmpty());
    list->setSelected(m_window->find(file, 8), true);
    m_window->nextBreakpoint(); // the expression row: no source
    QVERIFY(m_main->located.isEmpty());
    m_window->nextBreakpoint();
    QCOMPARE(m_main->located, QStringList("/src/m.c:11"));
    m_window->previousBreakpoint();
    m_window->previousBreakpoint();
    QCOMPARE(m_main->located, QStringList({"/src/m.c:11", "/src/m.c:7"}));
}

void tst_BreakpointWindow::editorMarksReachTheWindow()
{
    BreakpointWindowMarks marks;
    const Path file("/src/m.c");
    bool enabled = true;
    // -1 means that there is no breakpoint on the line. The flag starts as true to show that it is
    // written in this case too.
    QCOMPARE(marks.state(file, 4, &enabled), -1);
    QVERIFY(!enabled);
    // The flag picks the margin's green pictures: the window shows those for trace
    // breakpoints only, so a plain enabled breakpoint is red in both places.
    marks.setBreakpoint(file, 4, BreakpointEnabled);
    QCOMPARE(marks.state(file, 4, &enabled), int(BreakpointEnabled));
    QVERIFY(!enabled);
    QVERIFY(m_window->find(file, 4)->pixmap(0)->toImage() == breakpointPixmap()->toImage());
    int kind = 0;
    // Set to true again so that the next call has to clear it for a plain breakpoint.
    enabled = true;
    QVERIFY(marks.find(file, 4, &kind, &enabled));
    QCOMPARE(kind, int(BreakpointEnabled));
    QVERIFY(!enabled);
    marks.setBreakpoint(file, 4, BreakpointDisabled);
    QVERIFY(marks.find(file, 4, &kind, &enabled));
    QCOMPARE(kind, int(BreakpointDisabled));
    QVERIFY(!enabled);
    BreakpointListItem *trace = m_window->addBreakpoint(file, 8, QString());
    // The hardware flag is not set; the action alone makes the row green and raises the flag for
    // the margin.
    trace->action = QStringLiteral("Trace");
    m_window->changeState(trace, BreakpointEnabled);
    QVERIFY(trace->pixmap(0)->toImage() == greenCirclePixmap()->toImage());
    QCOMPARE(marks.state(file, 8, &enabled), int(BreakpointEnabled));
    QVERIFY(enabled);
    enabled = false;
    QVERIFY(marks.find(file, 8, &kind, &enabled));
    QVERIFY(enabled);
    marks.setExpressionBreakpoint(file, 6, "x == 1");
    QVERIFY(m_window->findByText("x == 1"));
    marks.setBreakpoint(file, 4, BreakpointRemoved);
    // Both output pointers may be null when the caller only wants to know whether a breakpoint is
    // there.
    QVERIFY(!marks.find(file, 4, nullptr, nullptr));
    // The marks object outlives the window here and has to answer as for a line without a
    // breakpoint. cleanup() resets the empty pointer once more, which does nothing.
    m_window.reset();
    QCOMPARE(marks.state(file, 6, nullptr), -1);
}

void tst_BreakpointWindow::recursiveAndConditionalBreakpointsOnGdb()
{
    QTemporaryDir dir;
    QString error;
    const QString program = compileTestProgram(dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    const Path source(dir.filePath("program.c"));
    // The breakpoints are set before gdb exists, so they are only rows until applyAll() places
    // them. The line numbers belong to the test program and have to change with it.
    m_window->setBreakpoint(source, 17, BreakpointEnabled); // calls++ in factorial
    m_window->setBreakpoint(source, 29, "total == 15");
    m_window->setBreakpoint(source, 30, "total == 99");

    GdbBackEnd gdb;
    // gdb has to have the program loaded before the breakpoints are applied, as it resolves files
    // and lines from that program.
    QVERIFY2(gdb.start(program), qPrintable(gdb.lastError()));
    DebuggerBackEndRegistration debugger(&gdb);
    m_main->state = 2;
    m_window->applyAll();
    // Enabled, and not unresolved, means that gdb accepted all three, including both with a
    // condition.
    for (BreakpointListItem *row : m_window->rows())
        QCOMPARE(row->state, BreakpointEnabled);
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    // The condition that holds stops at line 29; the one that does not never stops.
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QCOMPARE(frames[0].line, 29);
    QString tip;
    QVERIFY(m_window->getMarginTip(source, 29, tip));
    QVERIFY2(tip.endsWith("if total == 15"), qPrintable(tip));
    // factorial(4) stops at its first line in each of the first three calls.
    for (int depth = 1; depth <= 3; ++depth) {
        QVERIFY2(gdb.continueRunning(), qPrintable(gdb.lastError()));
        gdb.frames(frames);
        QCOMPARE(frames[0].line, 17);
        int recursion = 0;
        // Adds 1 for each frame inside factorial, so the sum is the depth of the recursion: one
        // frame at the first stop, three at the third.
        for (const FrameRecord &frame : frames)
            recursion += frame.function == QLatin1String("factorial");
        QCOMPARE(recursion, depth);
    }
    // Disabled in the window, the breakpoint no longer stops the program.
    m_window->listView()->setSelected(m_window->find(source, 17), true);
    m_window->toggleBreakpointEnable();
    // False means that the program did not stop again; exited() then confirms that it ran to its
    // end and that the call did not fail for another reason.
    QVERIFY(!gdb.continueRunning());
    QVERIFY(gdb.exited());
    m_main->state = 0;
}

// Provides main() and runs the private slots in turn, with init() before and cleanup() after each
// of them, or each data row. The .moc file is needed here because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(tst_BreakpointWindow)
#include "tst_breakpointwindow.moc"
