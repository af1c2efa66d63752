/*
 * Tests the trace window and the execution count window against a back end that holds its data in
 * plain vectors and logs each trace or count request as text. A test fills those vectors, creates
 * a window, calls update(), then works the filters, slider, step buttons or menu and checks the
 * selected row, the addresses sent to the main window and the exact requests in the log. The back
 * end and main window are registered as services in init(), before a test creates its window.
 * Windows are local to the tests, so they are gone before cleanup() releases those services.
 */
#include "fakedebuggerbackend.h"
#include "testregistry.h"
#include "widgetimage.h"

#include "debugger/views/executioncountwindow.h"
#include "debugger/views/tracefocusbutton.h"
#include "debugger/views/tracewindow.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// A recording target: the trace is a list of records, each kind k answering to the mask bit
// 1 << (k - 1); source lines are address ranges.
class TraceTarget : public FakeDebuggerBackEnd
{
public:
    // Filters by kind first and cuts the page afterwards, so position and count refer to the
    // records left by the mask. With records of kinds 1, 4 and 1 and mask 0x1, position 1 is the
    // third record.
    void traceRecords(quint32 kindsMask,
                      quint32 position,
                      quint32 count,
                      QVector<TraceRecord> &out,
                      quint32 &recordCount) override
    {
        callLog << QStringLiteral("traceRecords 0x%1 %2 %3")
                           .arg(kindsMask, 0, 16)
                           .arg(position)
                           .arg(count);
        out.clear();
        QVector<TraceRecord> kept;
        for (const TraceRecord &record : qAsConst(records)) {
            // Kinds start at 1: kind 1 is tested against 0x1 and kind 12 against 0x800. A kind of
            // 0 would give a negative shift, so records must not use it.
            if (kindsMask & (1u << (record.kind - 1)))
                kept << record;
        }
        // A non-zero bufferSize lets a target claim a huge buffer without holding it. The page
        // still comes from the real records, so a position past them gives an empty page while the
        // count remains the claimed one.
        recordCount = bufferSize ? bufferSize : quint32(kept.size());
        out = kept.mid(int(position), int(count));
    }
    // Ranges include their start and exclude their end: with {0x100, 0x110} and {0x110, 0x120},
    // address 0x110 belongs to the second line. For an address in no range the result is false and
    // start and end are left as they were.
    bool sourceLineRange(quint32 pc, quint32 &start, quint32 &end) override
    {
        for (const auto &line : qAsConst(lines)) {
            if (pc >= line.first && pc < line.second) {
                start = line.first;
                end = line.second;
                return true;
            }
        }
        return false;
    }
    bool isTraceEnabled() override { return tracing; }
    void setTraceEnabled(bool on) override
    {
        // The flag is logged as a number, so switching on reads "setTraceEnabled 1".
        callLog << QStringLiteral("setTraceEnabled %1").arg(on);
        tracing = on;
    }
    void clearTrace() override { callLog << QStringLiteral("clearTrace"); }
    void executionCounts(QVector<ExecutionCount> &out) override
    {
        callLog << QStringLiteral("executionCounts");
        out = counts;
    }
    void clearExecutionCounts() override { callLog << QStringLiteral("clearExecutionCounts"); }

    QVector<TraceRecord> records;
    QVector<QPair<quint32, quint32>> lines;
    QVector<ExecutionCount> counts;
    // 0 means that the true number of records passing the mask is reported.
    quint32 bufferSize = 0;
    bool tracing = false;
};

// The text is made from the address, as "r100" for 0x100, so records with the same address look
// alike and the tests identify rows by position. An address of 0xFFFFFFFF marks a record without a
// program counter.
TraceRecord record(int kind, quint32 pc)
{
    TraceRecord r;
    r.kind = kind;
    r.pc = pc;
    r.texts << QStringLiteral("r%1").arg(pc, 0, 16);
    return r;
}

// Serves as both editor and general main window. It keeps the addresses it is told to show, in
// order, so a step that goes nowhere can be seen by the list not growing. The state starts at 2, a
// running target, which the refresh of the execution counts needs.
class LocatingMainWindow : public NullEditorMainWindow, public NullMainWindowInterface
{
public:
    void locateToPC(quint32 address) override { located << address; }
    int debugState() const override { return state; }
    QList<quint32> located;
    int state = 2;
};

// Gives -1 for a row that is not in the list, and also for null, so a lost selection fails a
// comparison instead of crashing.
int rowIndex(AmbrelListView *list, Q3ListViewItem *row)
{
    int index = 0;
    for (Q3ListViewItem *at = list->firstChild(); at; at = at->nextSibling(), ++index)
        if (at == row)
            return index;
    return -1;
}

// Returns null for an index past the end. The null test comes first, so the walk stops there.
Q3ListViewItem *rowAt(AmbrelListView *list, int index)
{
    Q3ListViewItem *at = list->firstChild();
    while (at && index-- > 0)
        at = at->nextSibling();
    return at;
}

class tst_TraceWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filtersFlipTheirKindBits_data();
    void filtersFlipTheirKindBits();
    void sliderPositions_data();
    void sliderPositions();
    void instructionSteps();
    void sourceLineSteps();
    void menuEntries();
    void focusButtonAndFilterBox();
    void executionCounts();

private:
    std::unique_ptr<TraceTarget> m_target;
    std::unique_ptr<DebuggerBackEndRegistration> m_registration;
    std::unique_ptr<LocatingMainWindow> m_main;
    std::unique_ptr<Service<EditorMainWindow>::Registration> m_editorRegistration;
    std::unique_ptr<Service<MainWindowInterface>::Registration> m_mainRegistration;
};

} // namespace

// The registrations take plain pointers, so the object behind each is made first. The main window
// is registered twice, once for each interface it implements.
void tst_TraceWindow::init()
{
    m_target = std::make_unique<TraceTarget>();
    m_registration = std::make_unique<DebuggerBackEndRegistration>(m_target.get());
    m_main = std::make_unique<LocatingMainWindow>();
    m_editorRegistration = std::make_unique<Service<EditorMainWindow>::Registration>(m_main.get());
    m_mainRegistration = std::make_unique<Service<MainWindowInterface>::Registration>(m_main.get());
}

void tst_TraceWindow::cleanup()
{
    m_mainRegistration.reset();
    m_editorRegistration.reset();
    m_main.reset();
    m_registration.reset();
    m_target.reset();
}

// Bit k - 1 stands for kind k, so one filter can cover several kinds: 0x118 is kinds 4, 5 and 9,
// 0x60 is kinds 6 and 7, and 0x1800 is kinds 12 and 13. The masks don't overlap and together make
// 0x1BFB, the initial mask; kinds 3 and 11 belong to no filter.
void tst_TraceWindow::filtersFlipTheirKindBits_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<quint32>("bits");

    QTest::newRow("instructions") << 0 << 0x1u;
    QTest::newRow("errors") << 1 << 0x2u;
    QTest::newRow("exceptions") << 2 << 0x118u;
    QTest::newRow("calls") << 3 << 0x60u;
    QTest::newRow("sleep") << 4 << 0x80u;
    QTest::newRow("instrumentation") << 5 << 0x200u;
    QTest::newRow("data") << 6 << 0x1800u;
}

void tst_TraceWindow::filtersFlipTheirKindBits()
{
    QFETCH(int, filter);
    QFETCH(quint32, bits);

    // One record each for the instruction, exception, call and data filters, so with the whole
    // mask restored the list must hold four rows.
    m_target->records = {record(1, 0x100), record(4, 0x200), record(6, 0x300), record(12, 0x400)};
    TraceWindow window;
    const quint32 all = window.traceKinds();
    QCOMPARE(all, 0x1BFBu);
    window.filterBox(filter)->flipFilter();
    QCOMPARE(window.traceKinds(), all & ~bits);
    // The flip itself must cause a new request, since the test calls no update(). For the
    // exceptions filter the mask sent is 0x1BFB without 0x118, which is 0x1AE3, from position 0
    // with a page of 100.
    QCOMPARE(m_target->callLog.last(),
             QStringLiteral("traceRecords 0x%1 0 100").arg(all & ~bits, 0, 16));
    QVERIFY(!window.filterBox(filter)->isOn());
    window.filterBox(filter)->flipFilter();
    QCOMPARE(window.traceKinds(), all);
    QCOMPARE(window.listView()->childCount(), 4);
}

// The slider value is a percentage of the whole buffer: 50 of 1000 records is position 500, not
// half of the 900 possible starts. The result is limited so that a full page still fits, which
// turns 100 percent into 900, and it does not go below 0 when the page is larger than the buffer.
void tst_TraceWindow::sliderPositions_data()
{
    QTest::addColumn<quint32>("records");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("position");

    QTest::newRow("start") << 1000u << "100" << 0 << "0";
    QTest::newRow("last page") << 1000u << "100" << 100 << "900";
    QTest::newRow("middle") << 1000u << "100" << 50 << "500";
    QTest::newRow("page larger than the buffer") << 50u << "100" << 100 << "0";
    // 100000000 times 99 does not fit into 32 bits, so this row fails if the product is formed in
    // that width.
    QTest::newRow("huge buffer") << 100000000u << "100" << 99 << "99000000";
    // Both the count and the resulting position are beyond the range of a signed 32-bit integer.
    QTest::newRow("huge buffer, last page") << 4000000000u << "100" << 100 << "3999999900";
}

void tst_TraceWindow::sliderPositions()
{
    QFETCH(quint32, records);
    QFETCH(QString, count);
    QFETCH(int, value);
    QFETCH(QString, position);

    m_target->records = {record(1, 0x100)};
    m_target->bufferSize = records;
    TraceWindow window;
    // The window has to learn the record count from the target before a slider value can be turned
    // into a position.
    window.update();
    QCOMPARE(window.recordCount(), records);
    // The page size is read from this field when the slider moves, so it is set first.
    window.countEdit()->setText(count);
    window.sliderValueChanged(value);
    QCOMPARE(window.positionEdit()->text(), position);
    QCOMPARE(m_target->callLog.last(),
             QStringLiteral("traceRecords 0x1bfb %1 %2").arg(position, count));
}

void tst_TraceWindow::instructionSteps()
{
    // Instructions (kind 1) stand in rows 0, 2 and 4, with other kinds between them, so a step has
    // to pass over a row each time.
    m_target->records = {record(1, 0x100),
                         record(6, 0xFFFFFFFF),
                         record(1, 0x104),
                         record(12, 0x2000),
                         record(1, 0x108),
                         record(13, 0x2004)};
    TraceWindow window;
    window.update();
    AmbrelListView *list = window.listView();
    QCOMPARE(list->childCount(), 6);
    list->setSelected(rowAt(list, 0), true);
    window.nextIPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 2);
    QCOMPARE(m_main->located, QList<quint32>({0x104}));
    window.nextIPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 4);
    // From the last instruction nothing follows.
    window.nextIPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 4);
    window.prevIPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 2);
    window.prevIPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 0);
    window.prevIPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 0);
    // A record without a program counter is not shown.
    window.gotoSource(rowAt(list, 1));
    // The four are the two forward steps and the two backward steps that moved. Neither the steps
    // at the ends nor the record without an address added one.
    QCOMPARE(m_main->located.size(), 4);

    // An instruction without a program counter ends a backward walk without a move.
    m_target->records[0].pc = 0xFFFFFFFF;
    // The rows show the last fetch, so the changed record counts only after a new one.
    window.update();
    list->setSelected(rowAt(list, 2), true);
    window.prevIPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 2);
}

void tst_TraceWindow::sourceLineSteps()
{
    // A loop whose body lies in one line, then the next line.
    m_target->lines = {{0x100, 0x110}, {0x110, 0x120}};
    // Rows 0 to 6 belong to the first line, including the jump back to 0x100 in row 4 and a data
    // record in row 3. Rows 7 and 8 are the second line, and the address in row 9 is in no range.
    m_target->records = {record(1, 0x100),
                         record(1, 0x104),
                         record(1, 0x108),
                         record(12, 0x2000),
                         record(1, 0x100),
                         record(1, 0x104),
                         record(1, 0x108),
                         record(1, 0x110),
                         record(1, 0x114),
                         record(1, 0x500)};
    TraceWindow window;
    window.update();
    AmbrelListView *list = window.listView();
    list->setSelected(rowAt(list, 0), true);
    window.nextPressed();
    // The jump back in row 4 stays inside the range and does not count as a new line. The data
    // record in row 3 lies outside the range but is no instruction, so it does not end the walk
    // either.
    QCOMPARE(rowIndex(list, list->selectedItem()), 7);
    // Back to the last instruction of the earlier line.
    window.prevPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 6);
    // A line the back end does not know: the next row.
    list->setSelected(rowAt(list, 9), true);
    window.prevPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 8);
    list->setSelected(rowAt(list, 9), true);
    window.nextPressed();
    // Row 9 is the last, so there is nothing to step to and the selection stays.
    QCOMPARE(rowIndex(list, list->selectedItem()), 9);
    // The last line has no later one.
    list->setSelected(rowAt(list, 8), true);
    window.nextPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 9);
    list->setSelected(rowAt(list, 7), true);
    window.nextPressed();
    // Row 8 is on the same line as row 7 and is passed over; 0x500 is the first address outside
    // the range.
    QCOMPARE(rowIndex(list, list->selectedItem()), 9);
    list->setSelected(rowAt(list, 8), true);
    // Without the record at 0x500 the trace ends inside the second line, so a step from row 7
    // finds no other line and must leave the selection alone, not stop at row 8.
    m_target->records.removeLast();
    window.update();
    list->setSelected(rowAt(list, 7), true);
    window.nextPressed();
    QCOMPARE(rowIndex(list, list->selectedItem()), 7);
}

void tst_TraceWindow::menuEntries()
{
    TraceWindow window;
    // Drops whatever was logged while the window was created, since the log is compared as a whole
    // below.
    m_target->callLog.clear();
    window.activated(window.traceOnEntry());
    QVERIFY(window.traceOn());
    QCOMPARE(m_target->callLog, QStringList("setTraceEnabled 1"));
    window.activated(window.traceOnEntry());
    QVERIFY(!window.traceOn());
    m_target->callLog.clear();
    window.activated(window.clearEntry());
    // The order matters: the target is cleared first and read afterwards, so that the list shows
    // the emptied trace.
    QCOMPARE(m_target->callLog, QStringList({"clearTrace", "traceRecords 0x1bfb 0 100"}));
}

void tst_TraceWindow::focusButtonAndFilterBox()
{
    m_target->records = {record(1, 0x100), record(1, 0x104)};
    TraceWindow window;
    window.update();
    Q3ListViewItem *second = rowAt(window.listView(), 1);
    TraceFocusButton button(second, &window);
    button.click();
    QCOMPARE(window.listView()->currentItem(), second);

    TraceFilterBox box(QStringLiteral("Calls"), true);
    QSignalSpy flipped(&box, &TraceFilterBox::filterFlipped);
    // QIcon has no comparison, so both icons are rendered at the same size and their pixels
    // compared.
    QCOMPARE(box.button()->icon().pixmap(16).toImage(),
             QIcon(*goCirclePixmap()).pixmap(16).toImage());
    box.button()->click();
    QVERIFY(!box.isOn());
    // One click must give one signal; a second would make a listening window fetch twice.
    QCOMPARE(flipped.count(), 1);
    QCOMPARE(box.button()->icon().pixmap(16).toImage(),
             QIcon(*cancelCirclePixmap()).pixmap(16).toImage());
}

void tst_TraceWindow::executionCounts()
{
    m_target->counts = {ExecutionCount{0x100, 12, {"main"}}, ExecutionCount{0x140, 3, {"helper"}}};
    ExecutionCountWindow window;
    window.update();
    QCOMPARE(window.listView()->childCount(), 2);
    // Addresses are padded to eight hexadecimal digits.
    QCOMPARE(window.listView()->firstChild()->text(0), QStringLiteral("0x00000100"));
    QCOMPARE(window.listView()->firstChild()->text(1), QStringLiteral("12"));
    window.gotoSource(window.listView()->firstChild()->nextSibling());
    QCOMPARE(m_main->located, QList<quint32>({0x140}));

    QVERIFY(!window.autoRefreshOn());
    window.autoRefresh();
    QVERIFY(window.autoRefreshOn());
    QVERIFY(window.timer()->isActive());
    QCOMPARE(window.timer()->interval(), 1000);

    // Only a visible window of a running target refreshes.
    m_target->callLog.clear();
    // Called directly, so the test need not wait for the one second interval. The target is
    // running here, but the window has not been shown yet, so nothing is read.
    window.timerUpdate();
    QVERIFY(m_target->callLog.isEmpty());
    // Shown for the first time, the window reads the counts as every display window does.
    window.show();
    QCOMPARE(m_target->callLog, QStringList("executionCounts"));
    m_target->callLog.clear();
    // Now the window is visible but the target is stopped, the other condition that holds a
    // refresh back.
    m_main->state = 3;
    window.timerUpdate();
    QVERIFY(m_target->callLog.isEmpty());
    m_main->state = 2;
    window.timerUpdate();
    QCOMPARE(m_target->callLog, QStringList("executionCounts"));

    window.autoRefresh();
    QVERIFY(!window.timer()->isActive());
    window.clear();
    QCOMPARE(window.listView()->childCount(), 0);
    // The clear request is the last one logged: unlike the trace window, this window empties its
    // list without reading from the target again.
    QCOMPARE(m_target->callLog.last(), QStringLiteral("clearExecutionCounts"));
}

QTEST_MAIN(tst_TraceWindow)
#include "tst_tracewindow.moc"
