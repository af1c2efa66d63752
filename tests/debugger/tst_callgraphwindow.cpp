/*
 * Checks a tree of functions and their callees in which a row shows its own stack frame and the
 * most stack a call of it needs. Most tests describe a small program in a FakeExecutableFile, as
 * symbols with frame sizes plus a map of calls; fill() hands it to the window through the
 * registered CallGraphMainWindow, and topNamed() and childNamed() find the rows to compare.
 * directTotal() works out the totals from the plain graph as an independent answer. The last test
 * repeats the comparison on a program built with gcc, with expected values read from gcc's own
 * stack usage and call graph files.
 */
#include "debugger/views/debuggermainwindow.h"
#include "testprogram.h"
#include "testregistry.h"

#include "debugger/elfexecutablefile.h"
#include "debugger/stackusagefiles.h"
#include "debugger/views/callgraphwindow.h"
#include "fakeexecutablefile.h"
#include "foundation/service.h"
#include "widgets/ambrellistview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <set>

// The main window that the call graph asks for its executable. It doesn't own the executable: a
// test sets the pointer, and null means that there is none. The flag of each request is recorded,
// so a test can check how often and with what argument it was asked.
class CallGraphMainWindow : public NullDebuggerMainWindow
{
public:
    ExecutableFile *getExecutableFile(bool flag) override
    {
        flags.append(flag);
        return executable;
    }
    ExecutableFile *executable = nullptr;
    QVector<bool> flags;
};

namespace {

FakeSymbolRecord functionRecord(const QString &name, quint32 address, int frame)
{
    // A frame of -1 means that the size is unknown.
    FakeSymbolRecord record(name, FunctionSymbol, false, address, 16);
    record.frameSize = frame;
    return record;
}

CallGraphListViewItem *childNamed(Q3ListViewItem *parent, const QString &text)
{
    // Only direct children are searched, and the whole text must match, so "fact" doesn't find a
    // row named "fact (cycle detected)". The result is null when no row matches.
    for (Q3ListViewItem *item = parent->firstChild(); item; item = item->nextSibling())
        if (item->text(0) == text)
            return dynamic_cast<CallGraphListViewItem *>(item);
    return nullptr;
}

CallGraphListViewItem *topNamed(AmbrelListView *list, const QString &text)
{
    for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling())
        if (item->text(0) == text)
            return dynamic_cast<CallGraphListViewItem *>(item);
    return nullptr;
}

// The stack a call of each function needs, computed straight from the graph: its own frame
// plus the largest need among its callees, skipping a callee already on the call path.
quint32 directTotal(const QMap<quint32, QVector<quint32>> &calls,
                    const QMap<quint32, int> &frames,
                    quint32 function,
                    std::set<quint32> &path)
{
    // path holds the functions between the starting one and this one. Callers pass an empty set,
    // and it is empty again when the outermost call returns.
    path.insert(function);
    quint32 largest = 0;
    for (quint32 callee : calls.value(function)) {
        // Without this skip a recursive function would recurse here without end. A function of 48
        // bytes that calls itself needs 48.
        if (path.count(callee))
            continue;
        largest = qMax(largest, directTotal(calls, frames, callee, path));
    }
    // Taken off again so that a function with two callers counts under both; only a repetition on
    // one call path is skipped.
    path.erase(function);
    // An unknown frame adds nothing itself but passes on the need of its callees: 1200, unknown
    // and 64 in a row give 64 + 0 + 1200 = 1264.
    const int frame = frames.value(function, -1);
    return largest + (frame > 0 ? quint32(frame) : 0);
}

} // namespace

// The tests share m_main. Each one registers it before building its window, so the window is
// destroyed while the registration still stands.
class tst_CallGraphWindow : public QObject
{
    Q_OBJECT

private slots:
    void totalsEqualADirectComputation_data();
    void totalsEqualADirectComputation();
    void numberColumnsAndUnknownFrames();
    void recursionIsMarkedAndNotFollowed();
    void recursiveFunctionFromASecondCallerShowsItsNeed();
    void mutualRecursionMarksTheInnermostRepetition();
    void sharedFunctionIsCopiedWhenExpanded();
    void deepChainsStopAtTheDepthLimit();
    void showLargestNarrowsToTheLargestPath();
    void collapseAndExpandEnabling();
    void contextMenuOffersTheRowCommands();
    void noExecutableGivesAnEmptyTree();
    void symbolsAreDeletedWithTheRows();
    void gccStackUsageGivesFramesAndCallees();

private:
    void fill(CallGraphWindow &window, FakeExecutableFile &file);
    CallGraphMainWindow m_main;
};

void tst_CallGraphWindow::fill(CallGraphWindow &window, FakeExecutableFile &file)
{
    // The executable has to be set first, because update() builds the rows from what m_main
    // returns. Only the address of file is kept, so file has to outlive the window; the tests
    // declare it earlier for that.
    m_main.executable = &file;
    window.update();
}

void tst_CallGraphWindow::totalsEqualADirectComputation_data()
{
    QTest::addColumn<int>("seed");
    // Fixed seeds give the same graphs on every run, so a failing row can be repeated.
    for (int seed : {1, 7, 42, 1234})
        QTest::newRow(qPrintable(QStringLiteral("graph %1").arg(seed))) << seed;
}

void tst_CallGraphWindow::totalsEqualADirectComputation()
{
    // A layered graph with shared callees (no recursion): every function's row, wherever it
    // stands, shows the need computed straight from the graph.
    QFETCH(int, seed);
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    QMap<quint32, int> frames;
    quint32 state = quint32(seed);
    // A linear congruential generator whose unsigned product wraps at 2^32. The shift drops the
    // low bits, which repeat after short periods. Seed 1 gives the state 1103527590, shifted
    // 4310654, so the first next(5) returns 4 and f00 gets a known frame.
    const auto next = [&state](quint32 range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    const int count = 40;
    for (int i = 0; i < count; ++i) {
        const quint32 address = 0x1000 + quint32(i) * 0x10;
        // About one function in five has an unknown frame; the others get 0 to 399 bytes.
        const int frame = next(5) == 0 ? -1 : int(next(400));
        file.symbols.append(functionRecord(
                QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')), address, frame));
        frames.insert(address, frame);
        // Zero to three callees. The same one can be drawn twice, which doesn't change the largest
        // need.
        const int callees = int(next(4));
        for (int c = 0; c < callees && i + 1 < count; ++c) {
            // A target always comes after its caller, which rules out recursion. For i = 37 the
            // range is min(8, 2) = 2, so the target is f38 or f39. The loop condition leaves the
            // last function without callees, as its range would be 0 and next() would divide by
            // it.
            const int target = i + 1 + int(next(quint32(qMin(8, count - i - 1))));
            file.calls[address].append(0x1000 + quint32(target) * 0x10);
        }
    }
    CallGraphWindow window;
    fill(window, file);
    int checked = 0;
    // Held in a std::function so that the lambda can call itself.
    std::function<void(Q3ListViewItem *)> check = [&](Q3ListViewItem *item) {
        for (; item; item = item->nextSibling()) {
            auto *row = dynamic_cast<CallGraphListViewItem *>(item);
            QVERIFY(row);
            std::set<quint32> path;
            const quint32 address = quint32(row->symbol->value());
            QCOMPARE(row->stackTotal, directTotal(file.calls, frames, address, path));
            ++checked;
            // A row that reuses another one gets its children only when it is opened, so without
            // this the descent would miss them.
            window.listView()->setOpen(row, true);
            check(row->firstChild());
        }
    };
    check(window.listView()->firstChild());
    // The top level alone accounts for 40 rows; a higher count shows that rows below it were
    // compared too.
    QVERIFY(checked > count);
}

void tst_CallGraphWindow::numberColumnsAndUnknownFrames()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("main"), 0x100, 1200),
                    functionRecord(QStringLiteral("unknown"), 0x200, -1),
                    functionRecord(QStringLiteral("leaf"), 0x300, 64)};
    file.calls[0x100] = {0x200};
    file.calls[0x200] = {0x300};
    CallGraphWindow window;
    fill(window, file);
    CallGraphListViewItem *main = topNamed(window.listView(), QStringLiteral("main"));
    QVERIFY(main);
    // The number columns group thousands and end in a space.
    QCOMPARE(main->text(1), QStringLiteral("1,200 "));
    QCOMPARE(main->text(2), QStringLiteral("1,264 "));
    CallGraphListViewItem *unknown = childNamed(main, QStringLiteral("unknown"));
    QVERIFY(unknown);
    // The row's own column stays empty, while its total still carries the 64 bytes of leaf.
    QCOMPARE(unknown->text(1), QString());
    QCOMPARE(unknown->text(2), QStringLiteral("64 "));
    QVERIFY(main->isExpandable());
    QVERIFY(!topNamed(window.listView(), QStringLiteral("leaf"))->isExpandable());
    // Top-level rows are sorted by name, with their own pictures.
    QCOMPARE(window.listView()->firstChild()->text(0), QStringLiteral("leaf"));
    QVERIFY(main->pixmap(0) && unknown->pixmap(0));
    // Unequal cache keys mean that the two rows don't share one picture.
    QVERIFY(main->pixmap(0)->cacheKey() != unknown->pixmap(0)->cacheKey());
    // Sorting by the number columns compares numbers, unknown frames first.
    CallGraphListViewItem *leaf = topNamed(window.listView(), QStringLiteral("leaf"));
    CallGraphListViewItem *unknownTop = topNamed(window.listView(), QStringLiteral("unknown"));
    // The unknown frame compares as less than 64.
    QCOMPARE(unknownTop->compare(leaf, 1, true), -1);
    // 1264 is the larger number, although as text "1,264 " would come before "64 ".
    QCOMPARE(main->compare(leaf, 2, true), 1);
    // Both totals are 64, so neither row goes first.
    QCOMPARE(leaf->compare(unknownTop, 2, true), 0);
}

void tst_CallGraphWindow::recursionIsMarkedAndNotFollowed()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("fact"), 0x100, 48),
                    functionRecord(QStringLiteral("main"), 0x200, 16)};
    file.calls[0x100] = {0x100};
    file.calls[0x200] = {0x100};
    CallGraphWindow window;
    fill(window, file);
    CallGraphListViewItem *fact = topNamed(window.listView(), QStringLiteral("fact"));
    QVERIFY(fact);
    // The call to itself adds nothing: one frame of 48, not two.
    QCOMPARE(fact->stackTotal, 48u);
    CallGraphListViewItem *cycle = childNamed(fact, QStringLiteral("fact (cycle detected)"));
    QVERIFY(cycle);
    QCOMPARE(cycle->text(1), QString());
    QCOMPARE(cycle->text(2), QString());
    // The highlight starts right after the name, which is 4 characters long.
    QCOMPARE(cycle->highlightStart, 4);
    QCOMPARE(cycle->highlightColor, QColor(Qt::red));
    // The marked row ends its branch; with children of its own the tree would repeat without end.
    QVERIFY(!cycle->firstChild());
    QVERIFY(!cycle->isExpandable());
}

void tst_CallGraphWindow::recursiveFunctionFromASecondCallerShowsItsNeed()
{
    // The recursive function's first row is its own top-level row; every later caller still
    // sees the stack a call of it needs, not the 0 of its inner cycle row.
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("a_caller"), 0x100, 8),
                    functionRecord(QStringLiteral("b_caller"), 0x200, 24),
                    functionRecord(QStringLiteral("fact"), 0x300, 48)};
    file.calls[0x100] = {0x300};
    file.calls[0x200] = {0x300};
    file.calls[0x300] = {0x300};
    CallGraphWindow window;
    fill(window, file);
    CallGraphListViewItem *a = topNamed(window.listView(), QStringLiteral("a_caller"));
    CallGraphListViewItem *b = topNamed(window.listView(), QStringLiteral("b_caller"));
    // 8 + 48 = 56 for the first caller and 24 + 48 = 72 for the second.
    QCOMPARE(a->stackTotal, 56u);
    QCOMPARE(b->stackTotal, 72u);
    CallGraphListViewItem *later = childNamed(b, QStringLiteral("fact"));
    QVERIFY(later);
    QCOMPARE(later->text(2), QStringLiteral("48 "));
    QVERIFY(later->isExpandable());
    // The row could be opened although fact was laid out elsewhere before, and its cycle row must
    // appear here as well.
    window.listView()->setOpen(later, true);
    QVERIFY(childNamed(later, QStringLiteral("fact (cycle detected)")));
}

void tst_CallGraphWindow::mutualRecursionMarksTheInnermostRepetition()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("main"), 0x100, 100),
                    functionRecord(QStringLiteral("even"), 0x200, 10),
                    functionRecord(QStringLiteral("odd"), 0x300, 20)};
    file.calls[0x100] = {0x200, 0x300};
    file.calls[0x200] = {0x300};
    file.calls[0x300] = {0x200};
    CallGraphWindow window;
    fill(window, file);
    CallGraphListViewItem *main = topNamed(window.listView(), QStringLiteral("main"));
    // 100 + 10 + 20: the path main, even, odd stops where odd calls even again.
    QCOMPARE(main->stackTotal, 130u);
    CallGraphListViewItem *even = childNamed(main, QStringLiteral("even"));
    CallGraphListViewItem *odd = childNamed(even, QStringLiteral("odd"));
    QVERIFY(odd);
    QVERIFY(childNamed(odd, QStringLiteral("even (cycle detected)")));
    // even is already on the path above this row, so odd shows only its own 20 bytes.
    QCOMPARE(odd->stackTotal, 20u);
    // main's own call of odd reuses odd's row.
    CallGraphListViewItem *laterOdd = childNamed(main, QStringLiteral("odd"));
    QVERIFY(laterOdd);
    QVERIFY(!laterOdd->firstChild());
    // The later row points to the finished one and takes over its total. Worked out afresh from
    // main, odd would need 20 + 10 = 30, so totals within a mutual recursion depend on which row
    // was finished first.
    QCOMPARE(laterOdd->deferredSource, odd);
    QCOMPARE(laterOdd->stackTotal, 20u);
}

void tst_CallGraphWindow::sharedFunctionIsCopiedWhenExpanded()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("main"), 0x100, 10),
                    functionRecord(QStringLiteral("one"), 0x200, 20),
                    functionRecord(QStringLiteral("two"), 0x300, 30),
                    functionRecord(QStringLiteral("shared"), 0x400, 40),
                    functionRecord(QStringLiteral("leaf"), 0x500, 50)};
    file.calls[0x100] = {0x200, 0x300};
    file.calls[0x200] = {0x400};
    file.calls[0x300] = {0x400};
    file.calls[0x400] = {0x500};
    int asked = 0;
    // Counts the requests for callees and otherwise answers like the fake file. The pointer must
    // be set before the window is filled, because callees() writes through it.
    struct CountingFile : FakeExecutableFile
    {
        int *asked = nullptr;
        void callees(quint32 address, ExecutableSymbolList &out) override
        {
            ++*asked;
            FakeExecutableFile::callees(address, out);
        }
    } counting;
    // Assigns only the base part, which brings over the symbols and calls and leaves the counter
    // pointer alone.
    static_cast<FakeExecutableFile &>(counting) = file;
    counting.asked = &asked;
    CallGraphWindow window;
    fill(window, counting);
    // Each top-level row asks once, and each function below a top-level row once more at most.
    QVERIFY2(asked <= 5 + 4, qPrintable(QString::number(asked)));
    CallGraphListViewItem *main = topNamed(window.listView(), QStringLiteral("main"));
    CallGraphListViewItem *two = childNamed(main, QStringLiteral("two"));
    CallGraphListViewItem *copy = childNamed(two, QStringLiteral("shared"));
    QVERIFY(copy);
    // Until it is opened, the second row for shared holds only a pointer to the first one, yet it
    // already shows the full 40 + 50 = 90.
    QVERIFY(copy->deferredSource);
    QVERIFY(!copy->firstChild());
    QCOMPARE(copy->text(2), QStringLiteral("90 "));
    // Opening gives the row children of its own, after which it no longer points to the source.
    window.listView()->setOpen(copy, true);
    QVERIFY(!copy->deferredSource);
    CallGraphListViewItem *leaf = childNamed(copy, QStringLiteral("leaf"));
    QVERIFY(leaf);
    // The copied row borrows the symbol of the row it was copied from. If both owned it, it would
    // be deleted twice.
    QVERIFY(!leaf->ownsSymbol);
    QCOMPARE(leaf->text(2), QStringLiteral("50 "));
    // The limit of 5 + 4 = 9 requests has to hold after the opening as well.
    QCOMPARE(asked <= 9, true);
}

void tst_CallGraphWindow::deepChainsStopAtTheDepthLimit()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    // Longer than the depth limit, so it is the limit and not the end of the chain that stops the
    // rows.
    const int length = 150;
    for (int i = 0; i < length; ++i) {
        file.symbols.append(
                functionRecord(QStringLiteral("chain%1").arg(i, 3, 10, QLatin1Char('0')),
                               0x1000 + quint32(i) * 4,
                               1));
        if (i + 1 < length)
            file.calls[0x1000 + quint32(i) * 4] = {0x1000 + quint32(i + 1) * 4};
    }
    CallGraphWindow window;
    fill(window, file);
    CallGraphListViewItem *row = topNamed(window.listView(), QStringLiteral("chain000"));
    int depth = 0;
    // Each row has at most one child here. No row is opened on the way, so this counts rows that
    // exist from the start.
    while (row->firstChild()) {
        row = static_cast<CallGraphListViewItem *>(row->firstChild());
        ++depth;
    }
    // chain000 is at depth 0, so chain101 is at 101, and the checks together fix MaximumDepth at
    // 100. The row just past the limit still exists, but without a total or children.
    QCOMPARE(depth, CallGraphWindow::MaximumDepth + 1);
    QCOMPARE(row->text(2), QString());
    QCOMPARE(row->text(0), QStringLiteral("chain101"));
}

void tst_CallGraphWindow::showLargestNarrowsToTheLargestPath()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("main"), 0x100, 10),
                    functionRecord(QStringLiteral("small"), 0x200, 5),
                    functionRecord(QStringLiteral("big"), 0x300, 50),
                    functionRecord(QStringLiteral("tie1"), 0x400, 7),
                    functionRecord(QStringLiteral("tie2"), 0x500, 7)};
    file.calls[0x100] = {0x200, 0x300};
    file.calls[0x300] = {0x400, 0x500};
    CallGraphWindow window;
    fill(window, file);
    AmbrelListView *list = window.listView();
    CallGraphListViewItem *main = topNamed(list, QStringLiteral("main"));
    // The action works on the current row, so the row is chosen before the action is checked.
    list->setCurrentItem(main);
    QVERIFY(window.showLargestAction()->isEnabled());
    // big needs 50 + 7 = 57 against 5 for small, so the path leads from main to big. tie1 and tie2
    // need the same, and only the first of them stays visible.
    window.showLargestAction()->setChecked(true);
    for (Q3ListViewItem *top = list->firstChild(); top; top = top->nextSibling())
        QCOMPARE(top->isVisible(), top == main);
    QVERIFY(main->isOpen());
    CallGraphListViewItem *big = childNamed(main, QStringLiteral("big"));
    QVERIFY(big->isVisible() && big->isOpen());
    QVERIFY(!childNamed(main, QStringLiteral("small"))->isVisible());
    QVERIFY(childNamed(big, QStringLiteral("tie1"))->isVisible());
    QVERIFY(!childNamed(big, QStringLiteral("tie2"))->isVisible());

    window.showLargestAction()->setChecked(false);
    for (Q3ListViewItem *top = list->firstChild(); top; top = top->nextSibling())
        QVERIFY(top->isVisible());
    // Turning the action off undoes the opening as well as the hiding.
    QVERIFY(!main->isOpen());
    QVERIFY(childNamed(main, QStringLiteral("small"))->isVisible());
    QVERIFY(childNamed(big, QStringLiteral("tie2"))->isVisible());

    // Only top-level rows offer it.
    list->setCurrentItem(big);
    QVERIFY(!window.showLargestAction()->isEnabled());
}

void tst_CallGraphWindow::collapseAndExpandEnabling()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("main"), 0x100, 10),
                    functionRecord(QStringLiteral("mid"), 0x200, 5),
                    functionRecord(QStringLiteral("leaf"), 0x300, 1)};
    file.calls[0x100] = {0x200};
    file.calls[0x200] = {0x300};
    CallGraphWindow window;
    fill(window, file);
    AmbrelListView *list = window.listView();
    CallGraphListViewItem *main = topNamed(list, QStringLiteral("main"));
    list->setCurrentItem(main);
    // A closed row with callees can be expanded but has nothing to collapse.
    QVERIFY(window.expandAction()->isEnabled());
    QVERIFY(!window.collapseAction()->isEnabled());
    // Expanding takes in the whole subtree, mid as well as main. Nothing closed is left after
    // that, so only collapsing is offered.
    window.expandAction()->trigger();
    QVERIFY(main->isOpen() && main->firstChild()->isOpen());
    QVERIFY(window.collapseAction()->isEnabled());
    QVERIFY(!window.expandAction()->isEnabled());
    // Collapsing reaches the rows below too; mid must not stay open inside a closed main.
    window.collapseAction()->trigger();
    QVERIFY(!main->isOpen() && !main->firstChild()->isOpen());
    QVERIFY(window.expandAction()->isEnabled());
    // leaf calls nothing, so neither command applies to it.
    list->setCurrentItem(topNamed(list, QStringLiteral("leaf")));
    QVERIFY(!window.expandAction()->isEnabled() && !window.collapseAction()->isEnabled());
}

void tst_CallGraphWindow::contextMenuOffersTheRowCommands()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("main"), 0x100, 10)};
    CallGraphWindow window;
    // fill() isn't used here; the test relies on show() to build the rows.
    m_main.executable = &file;
    window.show();
    QStringList entries;
    // Queued before the menu opens, because the request below is expected to return only once the
    // menu has closed. The timer fires while the menu is up, reads its entries and closes it. If
    // no menu is up, entries stays empty and the comparison fails.
    QTimer::singleShot(0, [&entries]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            entries << action->text();
        menu->close();
    });
    window.contextMenuRequested(window.listView()->firstChild(), QPoint(10, 10), 0);
    QCOMPARE(entries,
             QStringList({QStringLiteral("Go To Definition"),
                          QStringLiteral("Collapse"),
                          QStringLiteral("Expand"),
                          QStringLiteral("Go To Disassembly")}));
}

void tst_CallGraphWindow::noExecutableGivesAnEmptyTree()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("main"), 0x100, 10)};
    CallGraphWindow window;
    fill(window, file);
    QCOMPARE(window.listView()->childCount(), 1);
    m_main.executable = nullptr;
    // Forgets the request made by fill(), so that only later ones are counted.
    m_main.flags.clear();
    window.invalidate();
    // While the window is hidden, invalidate() only marks the tree as out of date; the refresh
    // comes with show().
    QVERIFY(!window.isUpToDate());
    window.show();
    QVERIFY(window.isUpToDate());
    QCOMPARE(window.listView()->childCount(), 0);
    // Exactly one request for the executable, made with the flag false.
    QCOMPARE(m_main.flags, QVector<bool>{false});
}

void tst_CallGraphWindow::symbolsAreDeletedWithTheRows()
{
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    FakeExecutableFile file;
    file.symbols = {functionRecord(QStringLiteral("main"), 0x100, 10),
                    functionRecord(QStringLiteral("a"), 0x200, 1),
                    functionRecord(QStringLiteral("b"), 0x300, 1)};
    // main calls itself, and b is called by both main and a, so the tree has a cycle and a shared
    // function besides its plain rows.
    file.calls[0x100] = {0x200, 0x300, 0x100};
    file.calls[0x200] = {0x300};
    {
        // The window lives in an inner scope, so it is gone while file, which counts the living
        // symbols, can still be read.
        CallGraphWindow window;
        fill(window, file);
        QVERIFY(file.alive > 0);
        window.listView()->expandAll();
        // A second update replaces the expanded tree, so the symbols of the old rows have to go as
        // well.
        window.update();
        QVERIFY(file.alive > 0);
    }
    // A symbol that was never deleted would leave the count above zero.
    QCOMPARE(file.alive, 0);
}

void tst_CallGraphWindow::gccStackUsageGivesFramesAndCallees()
{
    // A program built in two steps with gcc's stack usage and call graph files beside its
    // objects, in a folder below the executable's, as build folders keep them.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // All functions but leaf write to a volatile buffer of their own size, which gives them
    // different frames. fact calls itself, even and odd call each other, and helper is static.
    const QByteArray source = R"(
static volatile int sink;
int fact(int n) { volatile char b[40]; b[0] = (char)n; return n <= 1 ? 1 : n * fact(n - 1); }
static int helper(int x) { volatile char b[100]; b[0] = (char)x; return b[0] + fact(x); }
int odd(int n);
int even(int n) { volatile char b[8]; b[0] = (char)n; return n == 0 ? 1 : odd(n - 1); }
int odd(int n) { volatile char b[24]; b[0] = (char)n; return n == 0 ? 0 : even(n - 1); }
int leaf(void) { return sink; }
int main(void) { volatile char m[200]; m[0] = 0; return helper(3) + even(4) + fact(2) + leaf(); }
)";
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("obj")));
    QFile file(dir.filePath(QStringLiteral("calls.c")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(source);
    file.close();
    // True only if gcc finished within two minutes and returned 0. The relative paths in the
    // arguments start from the temporary folder.
    const auto run = [&](const QStringList &arguments) {
        QProcess gcc;
        gcc.setWorkingDirectory(dir.path());
        gcc.start(QStringLiteral("gcc"), arguments);
        return gcc.waitForFinished(120000) && gcc.exitCode() == 0;
    };
    // -O0 keeps the small functions from being inlined, so each one keeps its frame and its calls.
    // Compiling apart from linking puts calls.su and calls.ci beside obj/calls.o.
    QVERIFY(run({QStringLiteral("-g"),
                 QStringLiteral("-O0"),
                 QStringLiteral("-fstack-usage"),
                 QStringLiteral("-fcallgraph-info=su"),
                 QStringLiteral("-c"),
                 QStringLiteral("calls.c"),
                 QStringLiteral("-o"),
                 QStringLiteral("obj/calls.o")}));
    QVERIFY(run({QStringLiteral("obj/calls.o"), QStringLiteral("-o"), QStringLiteral("calls")}));

    // The oracle: frame sizes from the .su file and calls from the .ci file's edges, read here
    // with plain patterns.
    QFile su(dir.filePath(QStringLiteral("obj/calls.su")));
    QVERIFY(su.open(QIODevice::ReadOnly));
    QMap<QString, int> frames;
    for (const QByteArray &line : su.readAll().split('\n')) {
        // The fields are separated by tabs: a position and name such as calls.c:3:5:fact, then the
        // size in bytes. The name follows the last colon. The empty piece after the final newline
        // has only one field and is skipped.
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 2)
            frames.insert(QString::fromLatin1(fields[0].mid(fields[0].lastIndexOf(':') + 1)),
                          fields[1].toInt());
    }
    // fact, helper, even, odd, leaf and main.
    QCOMPARE(frames.size(), 6);
    QFile ci(dir.filePath(QStringLiteral("obj/calls.ci")));
    QVERIFY(ci.open(QIODevice::ReadOnly));
    const QString graphText = QString::fromLatin1(ci.readAll());
    QMap<QString, QStringList> edges;
    // The name of a static function can carry its source file in front, as in calls.c:helper; the
    // optional group leaves that off.
    const QRegularExpression edge(QStringLiteral(
            R"re(sourcename: "(?:calls\.c:)?(\w+)" targetname: "(?:calls\.c:)?(\w+)")re"));
    for (auto m = edge.globalMatch(graphText); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        // The graph can have one edge for each call, while the expected list names a callee once.
        if (!edges[match.captured(1)].contains(match.captured(2)))
            edges[match.captured(1)].append(match.captured(2));
    }
    // Checks the pattern itself before its results serve as the expected answer. The names stand
    // in the order of the calls in main().
    QCOMPARE(edges.value(QStringLiteral("main")),
             QStringList({QStringLiteral("helper"),
                          QStringLiteral("even"),
                          QStringLiteral("fact"),
                          QStringLiteral("leaf")}));

    QString error;
    // Declared before the window, so the file outlives the rows built from it.
    std::unique_ptr<ElfExecutableFile> elf
            = ElfExecutableFile::open(dir.filePath(QStringLiteral("calls")), error);
    QVERIFY2(elf, qPrintable(error));
    const Service<DebuggerMainWindow>::Registration registration(&m_main);
    m_main.executable = elf.get();
    CallGraphWindow window;
    window.update();
    AmbrelListView *list = window.listView();

    // gcc's files know functions by name, while directTotal() works on addresses; the top-level
    // rows supply the address for each name.
    QMap<quint32, QVector<quint32>> calls;
    QMap<quint32, int> frameByAddress;
    QMap<QString, quint32> addresses;
    for (Q3ListViewItem *item = list->firstChild(); item; item = item->nextSibling()) {
        auto *row = static_cast<CallGraphListViewItem *>(item);
        addresses.insert(row->text(0), quint32(row->symbol->value()));
    }
    for (auto it = frames.constBegin(); it != frames.constEnd(); ++it) {
        // A name without a row would get address 0 from value() and spoil the expected graph, so
        // this is checked first.
        QVERIFY2(addresses.contains(it.key()), qPrintable(it.key()));
        frameByAddress.insert(addresses.value(it.key()), it.value());
        for (const QString &callee : edges.value(it.key()))
            calls[addresses.value(it.key())].append(addresses.value(callee));
    }
    for (const QString &name : frames.keys()) {
        CallGraphListViewItem *row = topNamed(list, name);
        QVERIFY2(row, qPrintable(name));
        QCOMPARE(row->symbol->frameSize(), frames.value(name));
        // Plain digits match only for frames below 1000 bytes, because the column groups
        // thousands.
        QCOMPARE(row->text(1), QString::number(frames.value(name)) + QLatin1Char(' '));
        // Mutual recursion has no one answer: the rows reuse whichever row of even or odd was
        // finished first. Every other function's need is the direct one.
        std::set<quint32> path;
        if (name != QLatin1String("even") && name != QLatin1String("odd"))
            QCOMPARE(row->stackTotal,
                     directTotal(calls, frameByAddress, addresses.value(name), path));
        QStringList callees;
        // A recursive call is a callee too, so the mark is cut off: "fact (cycle detected)" counts
        // as "fact". Nothing is opened here, so top-level rows must already have their children.
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
            callees << child->text(0).remove(QStringLiteral(" (cycle detected)"));
        QStringList expected = edges.value(name);
        expected.sort();
        QCOMPARE(callees, expected); // the rows are sorted by name
    }
    CallGraphListViewItem *fact = topNamed(list, QStringLiteral("fact"));
    QVERIFY(childNamed(fact, QStringLiteral("fact (cycle detected)")));
    QVERIFY(childNamed(topNamed(list, QStringLiteral("helper")), QStringLiteral("fact")));
    // helper is static in the source, so its symbol has to be a local one.
    QVERIFY(topNamed(list, QStringLiteral("helper"))->symbol->isLocal());

    // On screen: main opened along its largest path, the recursion's mark in red.
    window.resize(520, 360);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CallGraphListViewItem *main = topNamed(list, QStringLiteral("main"));
    list->setCurrentItem(main);
    // Going by the buffers alone, helper and fact take 100 + 40 bytes against 8 + 24 for even and
    // odd. The largest path therefore runs through helper to fact, where the red mark is.
    window.showLargestAction()->setChecked(true);
    list->ensureItemVisible(main);
    // Lets the opening and scrolling take effect before the grab.
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    // When set, this names a folder in which the picture is kept.
    const QString shot = qEnvironmentVariable("AMBREL_SCREENSHOT_DIR");
    if (!shot.isEmpty())
        image.save(shot + QStringLiteral("/callgraph.png"));
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pure red is (255, 0, 0); the margins also admit slightly blended pixels at the edges
            // of letters. The condition adds 1 when it holds and 0 otherwise.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    QVERIFY2(red > 20, qPrintable(QString::number(red)));
}

QTEST_MAIN(tst_CallGraphWindow)
#include "tst_callgraphwindow.moc"
