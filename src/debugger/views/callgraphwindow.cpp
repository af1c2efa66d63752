/*
 * Shows which functions of the built executable call which, and how much stack the calls need, as
 * a tree of list rows. update() empties the list, makes a row for each function the executable
 * reports and lets buildCallTree() add the callees below it. One address map serves that whole
 * pass, so a function met again can take its numbers from an earlier row and merely note where its
 * children are to be copied from. itemExpanded() makes those copies, one level for each opened
 * row. Copies point at the symbols of the rows they came from, so the rows are cleared together.
 */
#include "debugger/views/callgraphwindow.h"

#include "debugger/executablefile.h"
#include "debugger/views/debuggermainwindow.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/textformatting.h"

#include <QAction>
#include <QIcon>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// markCycle() takes the number of characters to colour from the size of this array, so it has to
// stay an array; the size of a pointer would say nothing about the text.
const char cycleSuffix[] = " (cycle detected)";

// The trailing blank keeps the digits off the edge of the right-aligned number columns.
QString callGraphNumber(qint64 value)
{
    return formatThousands(value, false) + QLatin1Char(' ');
}

} // namespace

CallGraphListViewItem::CallGraphListViewItem(Q3ListView *parent,
                                             Q3ListViewItem *after,
                                             ExecutableSymbol *symbol,
                                             bool ownsSymbol)
    : AmbrelListViewItem(parent, after)
    , ownsSymbol(ownsSymbol)
    , symbol(symbol)
{}

CallGraphListViewItem::CallGraphListViewItem(Q3ListViewItem *parent,
                                             Q3ListViewItem *after,
                                             ExecutableSymbol *symbol,
                                             bool ownsSymbol)
    : AmbrelListViewItem(parent, after)
    , ownsSymbol(ownsSymbol)
    , symbol(symbol)
{}

// Rows made by update() and buildCallTree() own their symbol. Copies made by copyCallTree() share
// one and are created with ownsSymbol false, since otherwise the same symbol would be deleted
// twice.
CallGraphListViewItem::~CallGraphListViewItem()
{
    if (ownsSymbol)
        delete symbol;
}

// The two number columns are compared by value, because as text 1024 would come before 512. An
// unknown frame size is -1 and so sorts below a frame of 0. Other columns, and rows of another
// type, are left to the base class.
int CallGraphListViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    auto *row = dynamic_cast<CallGraphListViewItem *>(other);
    if (!row || (column != 1 && column != 2))
        return AmbrelListViewItem::compare(other, column, ascending);
    if (column == 1) {
        const int mine = symbol->frameSize();
        const int theirs = row->symbol->frameSize();
        return mine < theirs ? -1 : mine > theirs ? 1 : 0;
    }
    return stackTotal < row->stackTotal ? -1 : stackTotal > row->stackTotal ? 1 : 0;
}

const QPixmap *CallGraphListViewItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    // Rows without a parent are the top-level functions, so the distinction between local and
    // other symbols shows up only on callees.
    if (!parent())
        return symbolBlueSquareSmallPixmap();
    return symbol->isLocal() ? symbolPrivateMagentaPixmap() : symbolMagentaPixmap();
}

// For a name of 4 characters the highlight starts at position 4 and covers the 17 characters of
// the suffix, without the terminating null. Columns 1 and 2 are not written.
void CallGraphListViewItem::markCycle(const QString &name)
{
    cycle = true;
    setText(0, name + QLatin1String(cycleSuffix));
    highlightStart = name.length();
    highlightLength = int(sizeof(cycleSuffix)) - 1;
    highlightColor = Qt::red;
}

void CallGraphListViewItem::showNumbers()
{
    const int frame = symbol->frameSize();
    setText(1, frame != -1 ? callGraphNumber(frame) : QString());
    setText(2, callGraphNumber(stackTotal));
}

CallGraphWindow::CallGraphWindow(QWidget *parent)
    : QWidget(parent)
    , m_list(new AmbrelListView(
              this, "call-graph-list", Qt::WindowFlags(), AmbrelListView::StoreColumnWidths))
    , m_content(this, [this] { update(); })
{
    setObjectName(QStringLiteral("Call Graph"));
    setWindowTitle(tr("Call Graph"));
    m_list->addColumn(tr("Function"));
    m_list->addColumn(tr("Frame Size"));
    m_list->addColumn(tr("Stack Needed"));
    m_list->setColumnAlignment(1, Qt::AlignRight);
    m_list->setColumnAlignment(2, Qt::AlignRight);
    m_list->setAllColumnsShowFocus(true);
    m_list->setRootIsDecorated(true);
    m_list->setSorting(0, true);

    auto *toolBar = new QToolBar(this);
    m_goToDefinition = toolBar->addAction(QIcon(*gotoDocumentPixmap()),
                                          tr("Go To Definition"),
                                          this,
                                          &CallGraphWindow::goToDefinition);
    toolBar->addSeparator();
    m_collapse = toolBar->addAction(tr("Collapse"), this, &CallGraphWindow::collapse);
    m_expand = toolBar->addAction(tr("Expand"), this, &CallGraphWindow::expand);
    m_showLargest = toolBar->addAction(tr("Show Largest"));
    m_showLargest->setCheckable(true);
    connect(m_showLargest, &QAction::toggled, this, &CallGraphWindow::showLargest);
    m_collapse->setEnabled(false);
    m_expand->setEnabled(false);
    m_showLargest->setEnabled(false);

    // This connection is what fills in deferred rows. The setOpen() calls in this class depend on
    // it as much as a click by the user does.
    connect(m_list, &Q3ListView::expanded, this, &CallGraphWindow::itemExpanded);
    connect(m_list,
            qOverload<Q3ListViewItem *>(&Q3ListView::currentChanged),
            this,
            &CallGraphWindow::selectionChanged);
    connect(m_list,
            &Q3ListView::contextMenuRequested,
            this,
            &CallGraphWindow::contextMenuRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_list, 1);
}

CallGraphWindow::~CallGraphWindow()
{
    // The rows share symbols with the rows they were copied from; clearing the list here,
    // while every row still exists, deletes them in one known order.
    m_list->clear();
}

void CallGraphWindow::update()
{
    m_list->clear();
    selectionChanged(nullptr);
    if (m_showLargest->isChecked()) {
        // Clearing the check mark emits toggled, which would run showLargest(). The rows it would
        // act on are already gone, so only the mark itself is reset.
        const QSignalBlocker blocker(m_showLargest);
        m_showLargest->setChecked(false);
    }
    ExecutableFile *executable = Service<DebuggerMainWindow>::get().getExecutableFile(false);
    if (!executable)
        return;
    m_executable = executable;
    // With sorting off, each new row stays behind the one passed as last, and the list is sorted
    // once when the tree is complete.
    m_list->setSorting(-1);
    executable->restartFunctions();
    AddressMap map;
    CallGraphListViewItem *last = nullptr;
    while (std::unique_ptr<ExecutableSymbol> function = executable->nextFunction()) {
        // The name is read before release() hands the symbol to the row and leaves the pointer
        // null.
        const QString name = symbolName(function.get());
        auto *row = new CallGraphListViewItem(m_list, last, function.release(), true);
        row->setText(0, name);
        buildCallTree(row, 0, map);
        last = row;
    }
    m_list->setSorting(0, true);
    m_list->sort();
    m_executable = nullptr;
    selectionChanged(m_list->currentItem());
}

// Adds the callees of row depth first and returns the stack it needs. Callees run one after
// another, so only the largest counts: a frame of 16 with callees needing 40 and 100 gives 116. An
// unknown frame adds nothing, and neither does a call that closes a cycle. m_executable must be
// set.
quint32 CallGraphWindow::buildCallTree(CallGraphListViewItem *row, int depth, AddressMap &map)
{
    if (depth > MaximumDepth)
        return 0;
    ExecutableSymbolList callees;
    m_executable->callees(quint32(row->symbol->value()), callees);
    quint32 result = 0;
    CallGraphListViewItem *lastChild = nullptr;
    for (std::unique_ptr<ExecutableSymbol> &callee : callees) {
        const qint32 value = callee->value();
        const QString name = symbolName(callee.get());
        auto *child = new CallGraphListViewItem(row, lastChild, callee.release(), true);
        child->setText(0, name);
        lastChild = child;
        bool closesCycle = false;
        // The search begins at row itself, so a function that calls itself directly is recognised
        // too.
        for (Q3ListViewItem *above = row; above && !closesCycle; above = above->parent()) {
            auto *ancestor = dynamic_cast<CallGraphListViewItem *>(above);
            closesCycle = ancestor && ancestor->symbol->value() == value;
        }
        // The row recorded for the function, unless that row only closed a cycle: a function
        // reached again outside its cycle is followed once more, and its finished row then
        // stands for it, so that every later caller sees what a call of it needs.
        const auto found = map.find(value);
        CallGraphListViewItem *earlier = found != map.end() ? found->second : nullptr;
        if (earlier && earlier->cycle)
            earlier = nullptr;
        if (closesCycle) {
            child->markCycle(name);
            // emplace() leaves an existing entry alone, so a finished row is not displaced by one
            // that has neither numbers nor children.
            map.emplace(value, child);
        } else if (earlier) {
            child->stackTotal = earlier->stackTotal;
            child->showNumbers();
            // The subtree is not built a second time. The child is marked expandable although it
            // has no children yet, so that it can be opened and itemExpanded() can copy them from
            // the earlier row.
            if (earlier->firstChild()) {
                child->setExpandable(true);
                child->deferredSource = earlier;
            }
            result = qMax(result, earlier->stackTotal);
        } else {
            result = qMax(result, buildCallTree(child, depth + 1, map));
            // Recorded after the recursion, when the total is final. Plain assignment is needed
            // here because it has to replace a row that only closed a cycle.
            map[value] = child;
        }
    }
    const int frame = row->symbol->frameSize();
    if (frame != -1)
        result += quint32(frame);
    setStackTotal(row, result);
    // The symbols have been released to the child rows, but their null pointers are still in the
    // list, so it is empty only when there were no callees.
    row->setExpandable(!callees.empty());
    return result;
}

void CallGraphWindow::setStackTotal(CallGraphListViewItem *row, quint32 total)
{
    row->stackTotal = total;
    row->showNumbers();
}

void CallGraphWindow::itemExpanded(Q3ListViewItem *item)
{
    auto *row = dynamic_cast<CallGraphListViewItem *>(item);
    if (!row || !row->deferredSource)
        return;
    CallGraphListViewItem *source = row->deferredSource;
    // Cleared before copying, so that closing and reopening the row does not add the same children
    // again.
    row->deferredSource = nullptr;
    copyCallTree(row, source);
    row->setExpandable(true);
}

void CallGraphWindow::copyCallTree(CallGraphListViewItem *target, CallGraphListViewItem *source)
{
    // One level at a time: each copied row takes its own children when it is expanded, so a
    // function reached along many paths never makes the whole tree at once.
    Q3ListViewItem *last = target->lastChild();
    for (Q3ListViewItem *item = source->firstChild(); item; item = item->nextSibling()) {
        auto *child = dynamic_cast<CallGraphListViewItem *>(item);
        if (!child)
            break;
        auto *copy = new CallGraphListViewItem(target, last, child->symbol, false);
        last = copy;
        copy->stackTotal = child->stackTotal;
        if (child->cycle) {
            copy->markCycle(symbolName(child->symbol));
            continue;
        }
        copy->setText(0, symbolName(child->symbol));
        copy->showNumbers();
        // A child that was never opened has no children of its own to copy. The new row is then
        // pointed at the row that child would have copied from, which does have them.
        CallGraphListViewItem *from = child->deferredSource ? child->deferredSource : child;
        if (from->firstChild()) {
            copy->deferredSource = from;
            copy->setExpandable(true);
        }
    }
}

// The budget is passed by reference and shared by the whole recursion. Each row opened takes one
// from it, rows without children included, and the walk goes down the first child before it
// reaches the second. Closing ignores the budget.
void CallGraphWindow::setOpenRecursive(CallGraphListViewItem *row, bool open, int &budget)
{
    if (open) {
        if (budget <= 0)
            return;
        --budget;
    }
    // Opening has to come before the loop: it makes itemExpanded() create the children of a
    // deferred row, which the loop then visits.
    m_list->setOpen(row, open);
    for (Q3ListViewItem *item = row->firstChild(); item; item = item->nextSibling()) {
        if (auto *child = dynamic_cast<CallGraphListViewItem *>(item))
            setOpenRecursive(child, open, budget);
    }
}

CallGraphListViewItem *CallGraphWindow::currentRow() const
{
    return dynamic_cast<CallGraphListViewItem *>(m_list->currentItem());
}

void CallGraphWindow::collapse()
{
    CallGraphListViewItem *row = currentRow();
    if (!row)
        return;
    int budget = 0;
    setOpenRecursive(row, false, budget);
    selectionChanged(row);
}

void CallGraphWindow::expand()
{
    CallGraphListViewItem *row = currentRow();
    if (!row)
        return;
    int budget = MaximumRowsOpened;
    setOpenRecursive(row, true, budget);
    if (budget <= 0)
        Service<MainWindowInterface>::get().showStatusMessage(
                tr("The call graph below %1 was opened up to %2 rows.")
                        .arg(symbolName(row->symbol))
                        .arg(MaximumRowsOpened));
    selectionChanged(row);
}

void CallGraphWindow::selectionChanged(Q3ListViewItem *item)
{
    Q3ListViewItem *first = item ? item->firstChild() : nullptr;
    m_collapse->setEnabled(first && first->isOpen());
    m_expand->setEnabled(first && !first->isOpen());
    // Only a top-level row qualifies, because showLargest() hides the other top-level rows and
    // follows the path down from this one.
    m_showLargest->setEnabled(item && !item->parent());
}

void CallGraphWindow::showLargest(bool on)
{
    CallGraphListViewItem *row = currentRow();
    if (!row)
        return;
    for (Q3ListViewItem *top = m_list->firstChild(); top; top = top->nextSibling())
        top->setVisible(!on || top == row);
    if (on) {
        showLargestPath(row);
        m_list->setOpen(row, true);
    } else {
        // The path hid siblings at every level it passed, so the whole subtree has to be made
        // visible again, not just the direct children.
        showSubtree(row);
        m_list->setOpen(row, false);
    }
    m_list->triggerUpdate();
}

// Hides the children of each row on the way down, except the one with the largest total. The
// comparison is strict, so of the totals 40, 100 and 100 the first 100 is followed. The walk ends
// at a row without children.
void CallGraphWindow::showLargestPath(CallGraphListViewItem *row)
{
    while (row) {
        CallGraphListViewItem *largest = nullptr;
        for (Q3ListViewItem *item = row->firstChild(); item; item = item->nextSibling()) {
            auto *child = dynamic_cast<CallGraphListViewItem *>(item);
            if (!child)
                continue;
            child->setVisible(false);
            if (!largest || child->stackTotal > largest->stackTotal)
                largest = child;
        }
        if (!largest)
            break;
        largest->setVisible(true);
        // Opening also creates the children of a deferred row, which the next round of the loop
        // needs in order to go further down.
        m_list->setOpen(largest, true);
        row = largest;
    }
}

void CallGraphWindow::showSubtree(Q3ListViewItem *row)
{
    row->setVisible(true);
    for (Q3ListViewItem *item = row->firstChild(); item; item = item->nextSibling())
        showSubtree(item);
}

void CallGraphWindow::contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column)
{
    Q_UNUSED(column)
    if (!dynamic_cast<CallGraphListViewItem *>(item))
        return;
    AmbrelPopupMenu menu(this, "call-graph-menu");
    QMenu &plain = menu;
    // These are the tool bar's own actions, so the menu shows them enabled or disabled just as
    // selectionChanged() left them.
    plain.addAction(m_goToDefinition);
    plain.addAction(m_collapse);
    plain.addAction(m_expand);
    connect(plain.addAction(tr("Go To Disassembly")),
            &QAction::triggered,
            this,
            &CallGraphWindow::locateDisassembly);
    plain.exec(point);
}

void CallGraphWindow::goToDefinition()
{
    CallGraphListViewItem *row = currentRow();
    if (!row)
        return;
    QString file;
    row->symbol->sourceFile(file);
    if (file.isEmpty())
        return;
    MainWindowInterface &main = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debuggerWindow = Service<DebuggerMainWindow>::get();
    main.locateBookmark(
            Bookmark(debuggerWindow.localFileName(Path(file)), row->symbol->line() - 1));
}

void CallGraphWindow::locateDisassembly()
{
    // The address is passed as unsigned, so one at or above 0x80000000 does not turn negative.
    if (CallGraphListViewItem *row = currentRow())
        Service<EditorMainWindow>::get().locateDisassembly(quint32(row->symbol->value()));
}

void CallGraphWindow::invalidate()
{
    m_content.invalidate();
}

void CallGraphWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_content.refreshIfStale();
}
