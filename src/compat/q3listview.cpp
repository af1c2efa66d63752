/*
 * Lays out, paints and drives a multi-column tree list inside a scroll view. Items hang below an
 * unseen root item; relayout walks the tree and flattens the shown ones into an array of rows and
 * an array of their tops, which hit testing, painting, scrolling and keyboard moves then index.
 * Changes mark that layout dirty and queue one pass, while code that needs positions sooner runs
 * it at once through ensureLayout. An item's row number is good just for the pass whose stamp it
 * carries. Removal of an item comes in two steps through itemTaken: pointers are dropped before
 * the unlinking, signals go out after it.
 */
#include "compat/q3listview.h"

#include "compat/q3dragobject.h"
#include "compat/q3header.h"
#include "compat/q3listviewitemiterator.h"
#include "compat/qcolorgroup.h"
#include "compat/qmimesource.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFont>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <vector>

// The item pointers below do not own their items, except root, which the destructor deletes. The
// others must be reset when their item goes: itemTaken does it for a removed subtree and clear
// does it for the whole tree.
struct Q3ListView::Private
{
    // Settings of one header section. The vector of these is indexed by section number, so
    // addColumn and removeColumn change it together with the header's labels.
    struct Column
    {
        WidthMode mode = Maximum;
        int alignment = Qt::AlignLeft;
    };

    // Parent of the top-level items. The layout starts at its children, so it gets no row and adds
    // no indent of its own.
    Q3ListViewItem *root = nullptr;
    Q3Header *header = nullptr;
    QVector<Column> columns;

    Q3ListViewItem *current = nullptr;
    Q3ListViewItem *anchor = nullptr;
    Q3ListViewItem *pressed = nullptr;
    Q3ListViewItem *hover = nullptr;
    Q3ListViewItem *dropTarget = nullptr;
    // Column of the last press. The release handler reports this one, not the column under the
    // release point.
    int pressedColumn = -1;
    QPoint pressPos;
    // True when the last press hit a row that was already current and selected (or merely current
    // in NoSelection mode). Such a click can start a rename on release.
    bool pressedOnCurrent = false;
    // Set when a press has toggled a branch, so that a double click following it does not toggle
    // the same item back.
    bool ignoreDoubleClick = false;

    SelectionMode selectionMode = Single;
    // A negative value means no sort column; setSorting stores each of them as -1, and header
    // clicks then do not sort.
    int sortColumn = 0;
    bool ascending = true;
    bool allColumnsShowFocus = false;
    bool rootDecorated = false;
    bool showSortIndicator = false;
    bool showToolTips = true;
    int itemMargin = 1;
    int treeStep = 20;
    ResizeMode resizeMode = NoColumn;
    RenameAction renameAction = Reject;

    // The shown rows top to bottom and their tops; tops has one more entry, the total height.
    std::vector<Q3ListViewItem *> rows;
    // Rows of heights 20, 30 and 30 give 0, 20, 50, 80. The extra last entry lets the height of
    // row r be read as tops[r + 1] - tops[r], for the last row too.
    std::vector<int> tops;
    // Goes up by one with each layout pass, which makes the row numbers of all items outdated at
    // once. Items that are no longer shown keep their old stamp and need no visit to be reset.
    unsigned layoutStamp = 1;
    bool layoutDirty = true;
    // A queued layout call is on its way. This is separate from layoutDirty because ensureLayout
    // may do the work before that call arrives.
    bool layoutScheduled = false;
    // True while relayout walks the tree. It stops ensureLayout from recursing when an item's
    // setup() or width() asks the view for positions, and makes scheduleLayout ignore requests
    // from there.
    bool inLayout = false;
    // True while the whole tree is being deleted: itemTaken then returns at once and itemInserted
    // picks no current row.
    bool clearing = false;
    // While a layout pass measures its rows: the view's font. The advances of the texts
    // measured in that font are kept from pass to pass (rows often repeat a name: "Source
    // Files", "main.c", and a list rebuilt with the same texts measures none of them again);
    // bounded, and forgotten when the font changes.
    const QFontMetrics *layoutMetrics = nullptr;
    QFont advancesFont;
    QHash<QString, int> layoutAdvances;
    // A whole-viewport update is already on its way for the pending layout.
    bool wholeUpdateQueued = false;

    QPointer<QLineEdit> renameBox;
    Q3ListViewItem *renameItem = nullptr;
    int renameColumn = -1;
    QTimer renameTimer;
    Q3ListViewItem *renameCandidate = nullptr;
    int renameCandidateColumn = -1;

    // Registered iterators, not owned. The view moves them off removed items and detaches them
    // when it is destroyed itself.
    QVector<Q3ListViewItemIterator *> iterators;

    // What a removal changed, reported once the row is unlinked.
    bool currentMoved = false;
    bool selectionLost = false;
};

Q3ListView::Q3ListView(QWidget *parent, const char *name, Qt::WindowFlags f)
    : Q3ScrollView(parent, name, f)
    , d(new Private)
{
    d->root = new Q3ListViewItem(this, Q3ListViewItem::RootTag());
    d->header = new Q3Header(this, "list view header");
    // eventFilter watches the header being shown, hidden or resized and fits the viewport's top
    // margin to it.
    d->header->installEventFilter(this);
    connect(d->header, &Q3Header::sizeChange, this, &Q3ListView::headerSectionResized);
    connect(d->header, &Q3Header::sectionClicked, this, &Q3ListView::headerSectionClicked);
    d->renameTimer.setSingleShot(true);
    connect(&d->renameTimer, &QTimer::timeout, this, [this] {
        // The candidate is cleared before startRename runs. It is null here if the click was
        // cancelled or its item removed in the meantime, and then nothing happens.
        Q3ListViewItem *item = d->renameCandidate;
        d->renameCandidate = nullptr;
        if (item)
            item->startRename(d->renameCandidateColumn);
    });
    // Without tracking, move events would arrive just while a button is down, and
    // contentsMouseMoveEvent could not report the row under the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect);
    updateHeaderGeometry();
}

// The clearing flag keeps itemTaken from doing its bookkeeping or emitting signals while the tree
// is deleted. Iterators can outlive the view, so they lose both their item and their view pointer
// first.
Q3ListView::~Q3ListView()
{
    d->clearing = true;
    for (Q3ListViewItemIterator *it : qAsConst(d->iterators)) {
        it->m_current = nullptr;
        it->m_view = nullptr;
    }
    delete d->root;
    d->root = nullptr;
}

int Q3ListView::treeStepSize() const
{
    return d->treeStep;
}

void Q3ListView::setTreeStepSize(int size)
{
    if (size == d->treeStep)
        return;
    d->treeStep = size;
    triggerUpdate();
}

void Q3ListView::insertItem(Q3ListViewItem *item)
{
    d->root->insertItem(item);
}

// The item's own parent takes it out, so this works at each depth and not just for top-level
// items. An item without a parent is left as it is.
void Q3ListView::takeItem(Q3ListViewItem *item)
{
    if (item && item->m_parent)
        item->m_parent->takeItem(item);
}

Q3Header *Q3ListView::header() const
{
    return d->header;
}

int Q3ListView::addColumn(const QString &label, int width)
{
    return addColumn(QIcon(), label, width);
}

// A negative width puts the column in Maximum mode, where the layout widens it to fit its rows;
// other widths are kept as given. Rows measured earlier know nothing of the new column, so their
// widths are marked dirty again.
int Q3ListView::addColumn(const QIcon &icon, const QString &label, int width)
{
    const int column = d->header->addLabel(icon, label, width);
    Private::Column c;
    c.mode = width < 0 ? Maximum : Manual;
    d->columns.append(c);
    if (c.mode == Maximum) {
        for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree())
            i->m_widthDirty = true;
    }
    updateHeaderGeometry();
    triggerUpdate();
    return column;
}

void Q3ListView::removeColumn(int index)
{
    if (index < 0 || index >= d->columns.size())
        return;
    // The open rename holds a column number that may mean another column, or none, once the
    // section is gone, so it is cancelled first.
    if (d->renameItem)
        finishRename(false);
    d->columns.remove(index);
    d->header->removeLabel(index);
    if (d->sortColumn == index)
        d->sortColumn = d->columns.isEmpty() ? -1 : 0;
    resizeContents(d->header->headerWidth(), contentsHeight());
    triggerUpdate();
}

void Q3ListView::setColumnText(int column, const QString &label)
{
    d->header->setLabel(column, label);
}

void Q3ListView::setColumnText(int column, const QIcon &icon, const QString &label)
{
    d->header->setLabel(column, icon, label);
}

QString Q3ListView::columnText(int column) const
{
    return d->header->label(column);
}

void Q3ListView::setColumnWidth(int column, int width)
{
    d->header->resizeSection(column, width);
}

int Q3ListView::columnWidth(int column) const
{
    return d->header->sectionSize(column);
}

// A row is measured once and then skipped until its width is dirty again, so switching to Maximum
// marks the whole tree for measuring. Switching to Manual just stops later growth and leaves the
// present width.
void Q3ListView::setColumnWidthMode(int column, WidthMode mode)
{
    if (column < 0 || column >= d->columns.size())
        return;
    d->columns[column].mode = mode;
    if (mode == Maximum) {
        for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree())
            i->m_widthDirty = true;
        scheduleLayout();
    }
}

Q3ListView::WidthMode Q3ListView::columnWidthMode(int column) const
{
    return column >= 0 && column < d->columns.size() ? d->columns[column].mode : Manual;
}

int Q3ListView::columns() const
{
    return d->columns.size();
}

void Q3ListView::setColumnAlignment(int column, int alignment)
{
    if (column < 0 || column >= d->columns.size())
        return;
    d->columns[column].alignment = alignment;
    viewport()->update();
}

int Q3ListView::columnAlignment(int column) const
{
    return column >= 0 && column < d->columns.size() ? d->columns[column].alignment
                                                     : int(Qt::AlignLeft);
}

// Manual mode comes first: a column in Maximum mode would be widened again by a later layout pass
// as soon as a row with text in it was measured.
void Q3ListView::hideColumn(int column)
{
    setColumnWidthMode(column, Manual);
    setColumnWidth(column, 0);
    d->header->setResizeEnabled(false, column);
}

// Takes viewport coordinates and looks at y alone, so a point to the right of the last column
// still finds its row. Points above or below the visible part, or under the last row, give null.
Q3ListViewItem *Q3ListView::itemAt(const QPoint &viewPos) const
{
    if (viewPos.y() < 0 || viewPos.y() >= visibleHeight())
        return nullptr;
    const int row = rowIndexAt(viewPos.y() + contentsY());
    return row < 0 ? nullptr : d->rows[size_t(row)];
}

// The result is in viewport coordinates and spans the full width. A row that is not laid out, or
// is scrolled out of view vertically, gives a rectangle for which isValid() is false;
// startRenameOf relies on that.
QRect Q3ListView::itemRect(const Q3ListViewItem *item) const
{
    if (!inLayout(item))
        return QRect(0, 0, -1, -1);
    const int y = d->tops[size_t(item->m_row)];
    const int h = item->height();
    if (y + h < contentsY() || y > contentsY() + visibleHeight())
        return QRect(0, 0, -1, -1);
    return QRect(-contentsX(), y - contentsY(), qMax(contentsWidth(), visibleWidth()), h);
}

// Gives the row's top in contents coordinates. An item without a row gives 0, the same value as
// the first row, so the result alone does not tell the two apart.
int Q3ListView::itemPos(const Q3ListViewItem *item) const
{
    return inLayout(item) ? d->tops[size_t(item->m_row)] : 0;
}

void Q3ListView::ensureItemVisible(const Q3ListViewItem *item)
{
    if (!inLayout(item))
        return;
    const int y = d->tops[size_t(item->m_row)];
    const int h = item->height();
    // Passing the row's centre with half its height as margin asks for the whole row: one of
    // height 20 at 300 becomes point 310 with margin 10, which covers 300 to 320.
    ensureVisible(contentsX(), y + h / 2, 0, h / 2);
}

// Asks for the smallest update that is certain to cover the item. With a layout pending its
// position is unknown, so the whole viewport is updated once and further calls are dropped until
// relayout resets the flag.
void Q3ListView::repaintItem(const Q3ListViewItem *item) const
{
    if (!item)
        return;
    if (d->layoutDirty) {
        // Rows changing one after another (a list being filled) ask for one update.
        if (!d->wholeUpdateQueued) {
            d->wholeUpdateQueued = true;
            viewport()->update();
        }
        return;
    }
    // The item has no row in the present layout, and its m_row stems from an older pass. Using
    // that as an index into tops could hit another row or run past the end.
    if (item->m_layoutStamp != d->layoutStamp) {
        viewport()->update();
        return;
    }
    const int y = d->tops[size_t(item->m_row)] - contentsY();
    viewport()->update(QRect(0, y, viewport()->width(), item->m_height));
}

void Q3ListView::setMultiSelection(bool enable)
{
    setSelectionMode(enable ? Multi : Single);
}

bool Q3ListView::isMultiSelection() const
{
    return d->selectionMode == Multi || d->selectionMode == Extended;
}

// Going from Multi or Extended to Single or NoSelection drops the selection, because several rows
// could be selected. A change between Single and NoSelection leaves the selected row as it is.
void Q3ListView::setSelectionMode(SelectionMode mode)
{
    if (d->selectionMode == mode)
        return;
    const bool single = mode == Single || mode == NoSelection;
    if (single && d->selectionMode != Single && d->selectionMode != NoSelection)
        clearSelection();
    d->selectionMode = mode;
}

Q3ListView::SelectionMode Q3ListView::selectionMode() const
{
    return d->selectionMode;
}

void Q3ListView::clearSelection()
{
    bool changed = false;
    // The result is gathered with |= and not with ||, which would skip the call itself once one
    // row had changed. The other loops over setSelectedQuietly do the same, so that one signal
    // covers the whole batch.
    for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree()) {
        if (i->m_selected)
            changed |= setSelectedQuietly(i, false);
    }
    if (changed)
        emit selectionChanged();
}

// Changes one item without emitting a signal; the caller emits when it is done. The state is read
// back after the call, so an item that does not take the new state counts as unchanged and is not
// repainted.
bool Q3ListView::setSelectedQuietly(Q3ListViewItem *item, bool selected)
{
    const bool was = item->isSelected();
    item->setSelected(selected);
    if (item->isSelected() == was)
        return false;
    repaintItem(item);
    return true;
}

// In Single mode the current row follows the item, even when it is being deselected. The signals
// wait until current row and selection are both final, so that slots see a consistent view. A call
// that would not change the item's state does nothing at all, so it does not move the current row
// either.
void Q3ListView::setSelected(Q3ListViewItem *item, bool selected)
{
    if (!item || item->isSelected() == selected || !item->isSelectable()
        || d->selectionMode == NoSelection) {
        return;
    }
    bool currentChangedToo = false;
    if (d->selectionMode == Single && d->current != item) {
        Q3ListViewItem *old = d->current;
        if (old && old->isSelected())
            setSelectedQuietly(old, false);
        d->current = item;
        if (old)
            repaintItem(old);
        currentChangedToo = true;
    }
    if (d->selectionMode == Single && selected) {
        // A single-selection view has at most one selected row.
        for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree()) {
            if (i != item && i->m_selected)
                setSelectedQuietly(i, false);
        }
    }
    setSelectedQuietly(item, selected);
    if (d->selectionMode == Single && selected)
        emit selectionChanged(item);
    emit selectionChanged();
    if (currentChangedToo)
        emit currentChanged(d->current);
}

void Q3ListView::setSelectionAnchor(Q3ListViewItem *item)
{
    d->anchor = item;
}

bool Q3ListView::isSelected(const Q3ListViewItem *item) const
{
    return item && item->isSelected();
}

// Answers in Single mode alone; the other modes give null even with rows selected. The current row
// is tried first because it is usually the selected one, which saves walking the tree.
Q3ListViewItem *Q3ListView::selectedItem() const
{
    if (d->selectionMode != Single)
        return nullptr;
    if (d->current && d->current->isSelected())
        return d->current;
    for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree()) {
        if (i->m_selected)
            return i;
    }
    return nullptr;
}

// An item with no children that is not expandable either cannot be opened. The layout is requested
// after the signal, so children that a slot adds on expanded() are placed by the same pass.
void Q3ListView::setOpen(Q3ListViewItem *item, bool open)
{
    if (!item || item->isOpen() == open || (open && !item->childCount() && !item->isExpandable())) {
        return;
    }
    item->setOpen(open);
    if (open)
        emit expanded(item);
    else
        emit collapsed(item);
    triggerUpdate();
}

bool Q3ListView::isOpen(const Q3ListViewItem *item) const
{
    return item && item->isOpen();
}

// Null and disabled items are ignored, so the current row may be unchanged after this call. In
// Single mode the selection moves along with it. An open rename of another item is ended first, by
// the default rename action, and currentChanged comes last, after the selection signals.
void Q3ListView::setCurrentItem(Q3ListViewItem *item)
{
    if (!item || d->current == item || !item->isEnabled())
        return;
    if (d->renameItem && d->renameItem != item)
        finishRename(d->renameAction == Accept);
    Q3ListViewItem *prev = d->current;
    d->current = item;
    if (d->selectionMode == Single) {
        bool changed = false;
        if (prev && prev->isSelected())
            changed |= setSelectedQuietly(prev, false);
        if (!item->isSelected() && item->isSelectable()) {
            changed |= setSelectedQuietly(item, true);
            emit selectionChanged(item);
        }
        if (changed)
            emit selectionChanged();
    }
    repaintItem(item);
    if (prev)
        repaintItem(prev);
    emit currentChanged(item);
}

Q3ListViewItem *Q3ListView::currentItem() const
{
    return d->current;
}

Q3ListViewItem *Q3ListView::firstChild() const
{
    return d->root->firstChild();
}

Q3ListViewItem *Q3ListView::lastChild() const
{
    return d->root->lastChild();
}

// Finds the last item in tree order, whether it is shown or not, since closed branches are entered
// too. With top-level items A and B, and B1 and B2 below B, the walk goes A, B, B1, B2.
Q3ListViewItem *Q3ListView::lastItem() const
{
    Q3ListViewItem *last = firstChild();
    while (last && (last->nextSibling() || last->firstChild()))
        last = last->nextSibling() ? last->nextSibling() : last->firstChild();
    return last;
}

int Q3ListView::childCount() const
{
    return d->root->childCount();
}

void Q3ListView::setAllColumnsShowFocus(bool enable)
{
    d->allColumnsShowFocus = enable;
    viewport()->update();
}

bool Q3ListView::allColumnsShowFocus() const
{
    return d->allColumnsShowFocus;
}

void Q3ListView::setItemMargin(int margin)
{
    if (margin == d->itemMargin)
        return;
    d->itemMargin = margin;
    // Clearing the flag makes the next layout pass call setup() on each visible item again.
    for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree())
        i->m_configured = false;
    triggerUpdate();
}

int Q3ListView::itemMargin() const
{
    return d->itemMargin;
}

void Q3ListView::setRootIsDecorated(bool enable)
{
    if (enable == d->rootDecorated)
        return;
    d->rootDecorated = enable;
    triggerUpdate();
}

bool Q3ListView::rootIsDecorated() const
{
    return d->rootDecorated;
}

// Stores the order and requests a layout; the sorting itself happens in relayout, through
// enforceSortOrder on the root and on each open item it enters. The header's indicator is set
// before the early return, so it is brought up to date even when the order stays the same.
void Q3ListView::setSorting(int column, bool ascending)
{
    if (column < 0)
        column = -1;
    if (d->showSortIndicator)
        d->header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (d->sortColumn == column && d->ascending == ascending)
        return;
    d->sortColumn = column;
    d->ascending = ascending;
    triggerUpdate();
}

int Q3ListView::sortColumn() const
{
    return d->sortColumn;
}

void Q3ListView::setSortColumn(int column)
{
    setSorting(column, d->ascending);
}

Qt::SortOrder Q3ListView::sortOrder() const
{
    return d->ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void Q3ListView::setSortOrder(Qt::SortOrder order)
{
    setSorting(d->sortColumn, order == Qt::AscendingOrder);
}

void Q3ListView::sort()
{
    d->root->sort();
    triggerUpdate();
}

void Q3ListView::setShowSortIndicator(bool show)
{
    d->showSortIndicator = show;
    d->header->setSortIndicator(show ? d->sortColumn : -1,
                                d->ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool Q3ListView::showSortIndicator() const
{
    return d->showSortIndicator;
}

void Q3ListView::setShowToolTips(bool show)
{
    d->showToolTips = show;
}

bool Q3ListView::showToolTips() const
{
    return d->showToolTips;
}

void Q3ListView::setResizeMode(ResizeMode mode)
{
    d->resizeMode = mode;
    d->header->setStretchEnabled(mode == AllColumns, -1);
    for (int c = 0; c < d->header->count(); ++c)
        d->header->setStretchEnabled(mode == LastColumn && c == d->header->count() - 1, c);
    if (mode != NoColumn)
        d->header->adjustHeaderSize();
}

Q3ListView::ResizeMode Q3ListView::resizeMode() const
{
    return d->resizeMode;
}

// Searches the whole tree in tree order, closed branches included, and returns the first hit or
// null. Case is ignored unless MatchCaseSensitive is given.
Q3ListViewItem *Q3ListView::findItem(const QString &text, int column, Qt::MatchFlags flags) const
{
    const Qt::CaseSensitivity cs
            = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The low four bits hold the kind of match and the case flag lies above them: MatchContains |
    // MatchCaseSensitive is 17, and 17 & 0x0F leaves 1, MatchContains. Kinds without a case below
    // compare the whole text.
    const uint how = uint(flags) & 0x0F;
    for (Q3ListViewItem *i = firstChild(); i; i = i->nextInTree()) {
        const QString t = i->text(column);
        bool hit = false;
        switch (how) {
        case Qt::MatchStartsWith:
            hit = t.startsWith(text, cs);
            break;
        case Qt::MatchEndsWith:
            hit = t.endsWith(text, cs);
            break;
        case Qt::MatchContains:
            hit = t.contains(text, cs);
            break;
        default:
            hit = t.compare(text, cs) == 0;
            break;
        }
        if (hit)
            return i;
    }
    return nullptr;
}

void Q3ListView::setDefaultRenameAction(RenameAction action)
{
    d->renameAction = action;
}

Q3ListView::RenameAction Q3ListView::defaultRenameAction() const
{
    return d->renameAction;
}

bool Q3ListView::isRenaming() const
{
    return d->renameItem && d->renameBox;
}

// Aims at ten rows of the first item's height, or 140 pixels if there is none, and then keeps
// width and height within a ratio of three to one. A header of 600 by 24 with rows of 16 and no
// frame gives 600 by 184; as 600 exceeds 552, the height becomes 200.
QSize Q3ListView::sizeHint() const
{
    QSize s(d->header->sizeHint());
    s.setWidth(qMax(s.width(), 100));
    if (verticalScrollBar()->isVisible())
        s.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    s += QSize(frameWidth() * 2, frameWidth() * 2);
    const Q3ListViewItem *first = d->root->m_first;
    const int rowHeight = first ? first->height() : 0;
    s.rheight() += rowHeight > 0 ? 10 * rowHeight : 140;
    if (s.width() > s.height() * 3)
        s.setHeight(s.width() / 3);
    else if (s.width() * 3 < s.height())
        s.setHeight(s.width() * 3);
    return s;
}

QSize Q3ListView::minimumSizeHint() const
{
    return Q3ScrollView::minimumSizeHint();
}

// Serves two watched widgets: the header, whose changes move the viewport, and the rename editor,
// whose keys and loss of focus end the rename. Return, Enter and Escape are swallowed, because the
// editor has been taken away by the time this returns.
bool Q3ListView::eventFilter(QObject *o, QEvent *e)
{
    if (o == d->header) {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
            updateHeaderGeometry();
            break;
        default:
            break;
        }
    } else if (o == d->renameBox && d->renameItem) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                finishRename(true);
                return true;
            }
            if (key == Qt::Key_Escape) {
                finishRename(false);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the editor (not just opening its context menu) ends the rename.
            if (static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
                finishRename(d->renameAction == Accept);
        }
    }
    return Q3ScrollView::eventFilter(o, e);
}

// With clearing set, itemTaken skips its bookkeeping for the deleted items, so the pointers and
// iterators are reset by hand below and no selection or current signal is emitted here. The rename
// editor goes first, while its item still exists, and its text is dropped.
void Q3ListView::clear()
{
    if (d->renameBox)
        takeRenameText();
    d->clearing = true;
    // Ends because an item unlinks itself from the root when deleted, which brings its next
    // sibling to the front.
    while (Q3ListViewItem *i = d->root->m_first)
        delete i;
    d->clearing = false;
    d->current = d->anchor = d->pressed = d->hover = d->dropTarget = nullptr;
    // The timer may still fire, but without a candidate it does nothing.
    d->renameCandidate = nullptr;
    for (Q3ListViewItemIterator *it : qAsConst(d->iterators))
        it->m_current = nullptr;
    setContentsPos(0, 0);
    triggerUpdate();
}

// Items for which isVisible() is false keep their state. The modes that hold at most one selected
// row have nothing sensible to invert and are left alone.
void Q3ListView::invertSelection()
{
    if (d->selectionMode == Single || d->selectionMode == NoSelection)
        return;
    bool changed = false;
    for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree()) {
        if (i->isVisible())
            changed |= setSelectedQuietly(i, !i->isSelected());
    }
    if (changed)
        emit selectionChanged();
}

void Q3ListView::selectAll(bool select)
{
    // These modes cannot select everything, but a request to select nothing is still carried out.
    if (d->selectionMode == Single || d->selectionMode == NoSelection) {
        if (!select)
            clearSelection();
        return;
    }
    bool changed = false;
    for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree()) {
        if (i->isVisible())
            changed |= setSelectedQuietly(i, select);
    }
    if (changed)
        emit selectionChanged();
}

// The paint event may come before the queued layout call. Painting then lays out the rows itself
// through ensureLayout, and the queued call finds nothing left to do.
void Q3ListView::triggerUpdate()
{
    scheduleLayout();
    viewport()->update();
}

// Fits the column to its label plus 12 pixels and to the rows now laid out. It can make a column
// narrower, which the growth in relayout does not do. In column 0 the indent counts as well: a
// text of 50 with an indent of 40 needs 90.
void Q3ListView::adjustColumn(int column)
{
    if (column < 0 || column >= d->columns.size())
        return;
    ensureLayout();
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(d->header->label(column)) + 12;
    for (Q3ListViewItem *i : d->rows) {
        int iw = i->width(fm, this, column);
        if (column == 0)
            iw += indentOf(i);
        w = qMax(w, iw);
    }
    setColumnWidth(column, w);
}

// The layout is a cache that const queries fill on demand, hence the const_cast. During a pass it
// returns at once, and callers then see the arrays half built.
void Q3ListView::ensureLayout() const
{
    if (d->layoutDirty && !d->inLayout)
        const_cast<Q3ListView *>(this)->relayout();
}

// Walks the tree in display order without recursion, giving each shown item its row number, top
// and stamp, and collects the widths that Maximum columns need. Columns and contents are resized
// at the end, when the arrays are complete.
void Q3ListView::relayout()
{
    d->inLayout = true;
    d->rows.clear();
    d->tops.clear();
    const unsigned stamp = ++d->layoutStamp;
    d->wholeUpdateQueued = false;
    const QFont viewFont = font();
    const QFontMetrics fm(viewFont);
    // The kept advances are looked up by text alone, so they hold for one font and must go when
    // the view's font has changed.
    if (!(d->advancesFont == viewFont)) {
        d->layoutAdvances.clear();
        d->advancesFont = viewFont;
    }
    // Resets layoutMetrics on leaving the function by whatever path. The pointer refers to the
    // local fm, which is declared earlier and therefore still alive when this destructor runs.
    struct Measuring
    {
        Private *d;
        ~Measuring() { d->layoutMetrics = nullptr; }
    } measuring{d.get()};
    d->layoutMetrics = &fm;
    const int columnCount = d->columns.size();
    // The -1 stands for "no row measured in this pass". It is below the size of a section, so such
    // a column is not resized by the growth loop.
    QVector<int> widest(columnCount, -1);
    const int rootSteps = d->rootDecorated ? 1 : 0;
    int y = 0;
    int depth = 0;
    Q3ListViewItem *root = d->root;
    root->enforceSortOrder();
    Q3ListViewItem *i = root->m_first;
    while (i) {
        // A hidden item gets no row, and since the step down to the children is inside this block,
        // its whole branch is left out with it.
        if (i->m_visible) {
            if (!i->m_configured) {
                // Set before the call, so that a setup() which clears the flag again is honoured
                // by the next pass.
                i->m_configured = true;
                i->setup();
            }
            i->m_row = int(d->rows.size());
            i->m_layoutStamp = stamp;
            d->rows.push_back(i);
            d->tops.push_back(y);
            y += i->m_height;
            // Measuring is the costly part, so it is done for changed rows alone. Rows skipped
            // here had their width counted in an earlier pass, when the column grew to fit them.
            if (i->m_widthDirty) {
                i->m_widthDirty = false;
                for (int c = 0; c < columnCount; ++c) {
                    if (d->columns[c].mode != Maximum)
                        continue;
                    int w = i->width(fm, this, c);
                    if (c == 0)
                        w += d->treeStep * (depth + rootSteps);
                    // Texts in column 0 start after the indent: with a step of 20, an item at
                    // depth 1 under a decorated root adds 40 to its own width.
                    widest[c] = qMax(widest[c], w);
                }
            }
            if (i->m_open && i->m_first) {
                i->enforceSortOrder();
                i = i->m_first;
                ++depth;
                continue;
            }
        }
        // With no children to enter, climb until an ancestor has a next sibling; reaching the root
        // ends the walk. For A with an open child A1, followed by B, the rows are A, A1, B, and
        // depth goes 0, 1, 0.
        while (i != root && !i->m_next) {
            i = i->m_parent;
            --depth;
        }
        i = i == root ? nullptr : i->m_next;
    }
    d->tops.push_back(y);
    // Both flags are cleared before the header is touched. Resizing a section can call
    // headerSectionResized, and a layout requested from there would be lost while inLayout was
    // still set.
    d->layoutDirty = false;
    d->inLayout = false;
    // Columns in Maximum mode only ever grow to fit their widest row.
    bool grown = false;
    for (int c = 0; c < columnCount; ++c) {
        if (widest[c] > d->header->sectionSize(c)) {
            d->header->resizeSection(c, widest[c]);
            grown = true;
        }
    }
    // A last column that fills the view gives back what the others grew by, down to its own
    // rows' width: the columns keep ending at the view's right edge.
    const int last = columnCount - 1;
    // Negative when the sections are wider than the header. With a header of 300 and sections
    // adding up to 320 it is -20, so a last column of 100 whose widest measured row needs 60
    // shrinks to 80. Without columns, last is -1, but grown is then false and the index is not
    // used.
    const int spare = d->header->width() - d->header->headerWidth();
    if (grown && d->resizeMode == LastColumn && spare < 0) {
        const int size = qMax(widest[last], d->header->sectionSize(last) + spare);
        if (size < d->header->sectionSize(last))
            d->header->resizeSection(last, size);
    }
    resizeContents(d->header->headerWidth(), y);
}

// Uses the table during a layout pass and for text in the view's own font. Other calls, such as
// those for a row in bold, are measured directly, since an entry stored for one font would be
// wrong for another.
int Q3ListView::textAdvance(const QFontMetrics &fm, const QString &text) const
{
    constexpr int mostKept = 16384;
    if (!d->layoutMetrics || !(fm == *d->layoutMetrics))
        return fm.horizontalAdvance(text);
    const auto known = d->layoutAdvances.constFind(text);
    if (known != d->layoutAdvances.constEnd())
        return known.value();
    const int advance = fm.horizontalAdvance(text);
    // A full table starts again, so that a list whose texts change keeps its recent ones.
    if (d->layoutAdvances.size() >= mostKept)
        d->layoutAdvances.clear();
    d->layoutAdvances.insert(text, advance);
    return advance;
}

// Collects many changes into one pass: adding a thousand items in a row marks the layout dirty a
// thousand times but queues a single call. Requests made during a pass are dropped.
void Q3ListView::scheduleLayout()
{
    if (d->inLayout)
        return;
    d->layoutDirty = true;
    if (d->layoutScheduled)
        return;
    d->layoutScheduled = true;
    // With the view as context object, Qt discards the pending call if the view is destroyed
    // before it runs.
    QMetaObject::invokeMethod(
            this,
            [this] {
                d->layoutScheduled = false;
                if (d->layoutDirty) {
                    relayout();
                    viewport()->update();
                }
            },
            Qt::QueuedConnection);
}

// Places the header in a top margin of the viewport, as high as the header wants to be, or 0 if it
// is hidden. The size of a header with a fixed height is taken from that limit rather than from
// its hint.
void Q3ListView::updateHeaderGeometry()
{
    const bool fixed = d->header->minimumHeight() == d->header->maximumHeight()
                       && d->header->maximumHeight() < QWIDGETSIZE_MAX;
    const int h = d->header->isHidden() ? 0
                  : fixed               ? d->header->maximumHeight()
                                        : d->header->sizeHint().height();
    // Set just on a difference. Changing the margin or the header's geometry sends resize events
    // that lead back to this method, and the comparisons are what ends that loop.
    if (viewportMargins().top() != h)
        setViewportMargins(0, h, 0, 0);
    const QRect vg = viewport()->geometry();
    const QRect hg(vg.x(), vg.y() - h, vg.width(), h);
    if (d->header->geometry() != hg)
        d->header->setGeometry(hg);
}

// Returns the row that covers a contents y, or -1 above the first row and below the last.
int Q3ListView::rowIndexAt(int contentsY) const
{
    ensureLayout();
    if (d->rows.empty() || contentsY < 0 || contentsY >= d->tops.back())
        return -1;
    // Finds the first top beyond y; the row before it holds y. With tops 0, 20, 50, 80, a y of 25
    // stops at index 2 and gives row 1. Among rows sharing a top because of zero height, it picks
    // the last, the one that really covers y.
    const auto it = std::upper_bound(d->tops.begin(), d->tops.end(), contentsY);
    return int(it - d->tops.begin()) - 1;
}

// Gives the distance from the left edge of column 0 to the item's content. With a step of 20, an
// item at depth 2 under a decorated root gets 60.
int Q3ListView::indentOf(const Q3ListViewItem *item) const
{
    return d->treeStep * (item->depth() + (d->rootDecorated ? 1 : 0));
}

// Tells whether x lies on the item's open/close strip, the last tree step before its content: for
// an indent of 60 and a step of 20, from 40 up to but not including 60. Undecorated top-level
// items and items with nothing to open have no such strip.
bool Q3ListView::inBranch(const Q3ListViewItem *item, int contentsX) const
{
    if (!item->childCount() && !item->isExpandable())
        return false;
    if (item->depth() == 0 && !d->rootDecorated)
        return false;
    const int x = contentsX - d->header->sectionPos(0);
    const int indent = indentOf(item);
    return x >= indent - d->treeStep && x < indent;
}

// Brings the layout up to date and then tells whether the item has a row in it. A true result is
// what makes m_row usable as an index into rows and tops. The item is read here, so it must still
// exist.
bool Q3ListView::inLayout(const Q3ListViewItem *item) const
{
    if (!item || item->m_view != this)
        return false;
    ensureLayout();
    return item->m_layoutStamp == d->layoutStamp && item->m_row >= 0
           && size_t(item->m_row) < d->rows.size() && d->rows[size_t(item->m_row)] == item;
}

Q3ListViewItem *Q3ListView::itemAbove(const Q3ListViewItem *item) const
{
    if (!inLayout(item) || item->m_row == 0)
        return nullptr;
    return d->rows[size_t(item->m_row - 1)];
}

Q3ListViewItem *Q3ListView::itemBelow(const Q3ListViewItem *item) const
{
    if (!inLayout(item) || size_t(item->m_row + 1) >= d->rows.size())
        return nullptr;
    return d->rows[size_t(item->m_row + 1)];
}

// Disabled wins over inactive, so a disabled view looks the same whether or not its window is
// active.
QColorGroup Q3ListView::colorGroupFor(const Q3ListViewItem *item) const
{
    QPalette::ColorGroup group = QPalette::Active;
    if (!isEnabled() || (item && !item->isEnabled()))
        group = QPalette::Disabled;
    else if (!isActiveWindow())
        group = QPalette::Inactive;
    return QColorGroup(palette(), group);
}

// Paints the rows and columns that meet the clip rectangle cx, cy, cw, ch, given in contents
// coordinates. Subtracting ox and oy turns contents coordinates into the painter's. It starts at
// the row under the clip's top and stops at the first row below its bottom.
void Q3ListView::drawContentsOffset(QPainter *p, int ox, int oy, int cx, int cy, int cw, int ch)
{
    ensureLayout();
    p->setFont(font());
    const QColorGroup cg = colorGroupFor(nullptr);
    const QColorGroup disabledCg(palette(), QPalette::Disabled);
    const int columnCount = d->header->count();
    const int rootSteps = d->rootDecorated ? 1 : 0;
    int row = rowIndexAt(cy);
    // A clip that begins above the contents starts at the first row. One that begins below the
    // last row keeps -1, which skips the loop and leaves just the empty area to fill.
    if (row < 0 && !d->rows.empty() && cy < 0)
        row = 0;
    for (; row >= 0 && size_t(row) < d->rows.size(); ++row) {
        Q3ListViewItem *item = d->rows[size_t(row)];
        const int y = d->tops[size_t(row)];
        if (y >= cy + ch)
            break;
        // The row may change its own height while painting; use the laid-out one.
        const int h = d->tops[size_t(row) + 1] - y;
        if (h <= 0)
            continue;
        const QColorGroup &itemCg = item->isEnabled() ? cg : disabledCg;
        for (int c = 0; c < columnCount; ++c) {
            const int colX = d->header->sectionPos(c);
            const int colW = d->header->sectionSize(c);
            if (colW <= 0 || colX + colW <= cx || colX >= cx + cw)
                continue;
            p->save();
            // Each cell paints with its own top-left corner as origin. The clip is intersected,
            // not replaced, so a cell can neither spill into its neighbours nor leave the area
            // being updated.
            p->translate(colX - ox, y - oy);
            p->setClipRect(0, 0, colW, h, Qt::IntersectClip);
            int indent = 0;
            if (c == 0) {
                const int depth = item->depth();
                indent = d->treeStep * (depth + rootSteps);
                if (indent > 0) {
                    // The indent is filled here because paintCell starts to the right of it. The
                    // branch symbol goes into the last tree step of that space, the same strip
                    // that inBranch tests for clicks.
                    p->fillRect(0, 0, indent, h, itemCg.base());
                    if (depth + rootSteps > 0 && depth + rootSteps - 1 >= 0
                        && (depth > 0 || d->rootDecorated)) {
                        p->save();
                        p->translate(indent - d->treeStep, 0);
                        item->paintBranches(p, itemCg, d->treeStep, 0, h);
                        p->restore();
                    }
                    p->translate(indent, 0);
                }
            }
            item->paintCell(p, itemCg, c, colW - indent, columnAlignment(c));
            p->restore();
        }
        // Drawn after the row's cells, so that they do not paint over it. It frames column 0 from
        // the indent on, or the whole header width if all columns show focus.
        if (item == d->current && hasFocus() && columnCount > 0) {
            QRect r(-ox, y - oy, d->header->headerWidth(), h);
            if (!d->allColumnsShowFocus) {
                const int indent = indentOf(item);
                r = QRect(d->header->sectionPos(0) + indent - ox,
                          y - oy,
                          d->header->sectionSize(0) - indent,
                          h);
            }
            item->paintFocus(p, itemCg, r);
        }
    }
    // Below the last row the viewport still needs a background, as the loop above filled just the
    // rows.
    const int bottom = d->tops.empty() ? 0 : d->tops.back();
    if (bottom < cy + ch)
        paintEmptyArea(p, QRect(cx - ox, bottom - oy, cw, cy + ch - bottom));
}

void Q3ListView::paintEmptyArea(QPainter *p, const QRect &rect)
{
    p->fillRect(rect, palette().brush(QPalette::Base));
}

void Q3ListView::viewportResizeEvent(QResizeEvent *e)
{
    Q3ScrollView::viewportResizeEvent(e);
    updateHeaderGeometry();
    // The stretching sections must be fitted again to the new width.
    if (d->resizeMode != NoColumn)
        d->header->adjustHeaderSize();
}

void Q3ListView::resizeEvent(QResizeEvent *e)
{
    Q3ScrollView::resizeEvent(e);
    updateHeaderGeometry();
}

void Q3ListView::emitPressSignals(QMouseEvent *e, Q3ListViewItem *item, int column)
{
    const QPoint global = e->globalPos();
    emit pressed(item);
    emit pressed(item, global, column);
    emit mouseButtonPressed(int(e->button()), item, global, column);
    if (e->button() == Qt::RightButton)
        emit rightButtonPressed(item, global, column);
}

// Updates current row, selection and anchor according to the selection mode, then reports the
// press. A press on the open/close strip just toggles the item and leaves all three alone.
void Q3ListView::contentsMousePressEvent(QMouseEvent *e)
{
    // Ended before the row is looked up, because accepting a new text can change the rows or their
    // order.
    if (d->renameItem)
        finishRename(d->renameAction == Accept);
    d->renameTimer.stop();
    d->renameCandidate = nullptr;
    d->ignoreDoubleClick = false;
    const QPoint vp = contentsToViewport(e->pos());
    Q3ListViewItem *item = itemAt(vp);
    const int column = d->header->sectionAt(e->pos().x());
    d->pressed = item;
    d->pressedColumn = column;
    d->pressPos = e->pos();
    // Worked out before the switch below makes the item current; afterwards the test would hold
    // for a first click too, and that click would start a rename.
    d->pressedOnCurrent
            = item && item == d->current && (item->isSelected() || d->selectionMode == NoSelection);
    if (item && item->isEnabled()) {
        if (e->button() == Qt::LeftButton && inBranch(item, e->pos().x())) {
            d->ignoreDoubleClick = true;
            d->pressedOnCurrent = false;
            setOpen(item, !item->isOpen());
            emitPressSignals(e, item, column);
            return;
        }
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        switch (d->selectionMode) {
        case Single:
        case NoSelection:
            setCurrentItem(item);
            break;
        case Multi:
            setCurrentItem(item);
            if (e->button() == Qt::LeftButton)
                setSelected(item, !item->isSelected());
            d->anchor = item;
            break;
        case Extended:
            // The anchor stays put with Shift, so repeated Shift clicks turn around the same row:
            // with the anchor at row 2, a click on 5 selects 2 to 5 and a next one on 1 selects 1
            // to 2. Ctrl in addition keeps what was selected outside the range.
            if (shift) {
                setCurrentItem(item);
                selectRange(d->anchor ? d->anchor : item, item, !ctrl);
            } else if (ctrl) {
                setCurrentItem(item);
                setSelected(item, !item->isSelected());
                d->anchor = item;
            } else {
                // A right press on a selected row keeps the selection for its context menu.
                if (!(e->button() == Qt::RightButton && item->isSelected()))
                    selectRange(item, item, true);
                d->anchor = item;
                setCurrentItem(item);
            }
            break;
        }
    } else if (!item && d->selectionMode == Extended && !(e->modifiers() & Qt::ControlModifier)) {
        // A press on the empty area drops an Extended selection unless Ctrl is held. Pressing a
        // disabled row does not come here and changes nothing.
        clearSelection();
    }
    emitPressSignals(e, item, column);
}

// A click counts when press and release hit the same row, or both hit the empty area, which is
// reported with a null item.
void Q3ListView::contentsMouseReleaseEvent(QMouseEvent *e)
{
    const QPoint vp = contentsToViewport(e->pos());
    Q3ListViewItem *hit = itemAt(vp);
    Q3ListViewItem *pressedItem = d->pressed;
    d->pressed = nullptr;
    if (hit && !hit->isEnabled())
        return;
    const int column = d->pressedColumn;
    if (hit && hit == pressedItem && d->pressedOnCurrent && e->button() == Qt::LeftButton
        && hit->renameEnabled(column)) {
        d->renameCandidate = hit;
        d->renameCandidateColumn = column;
        // The rename waits for the double-click interval, since this may be the first half of a
        // double click; contentsMouseDoubleClickEvent then stops the timer.
        d->renameTimer.start(QApplication::doubleClickInterval());
    }
    if (hit != pressedItem)
        return;
    Q3ListViewItem *item = hit;
    // A click in the indent, left of the item's content, is reported as a click on no item.
    if (item && e->pos().x() < d->header->sectionPos(0) + indentOf(item))
        item = nullptr;
    const QPoint global = e->globalPos();
    emit clicked(item);
    emit clicked(item, global, column);
    emit mouseButtonClicked(int(e->button()), item, global, item ? column : -1);
    if (e->button() == Qt::RightButton)
        emit rightButtonClicked(item, global, item ? column : -1);
}

// Toggles the item and reports the double click, unless the press before it already toggled the
// branch. The release that follows finds d->pressed null, so over a row it does not count as
// another click.
void Q3ListView::contentsMouseDoubleClickEvent(QMouseEvent *e)
{
    d->renameTimer.stop();
    d->renameCandidate = nullptr;
    Q3ListViewItem *item = itemAt(contentsToViewport(e->pos()));
    if (!item || d->ignoreDoubleClick || !item->isEnabled()) {
        d->ignoreDoubleClick = false;
        return;
    }
    if (!item->isOpen()) {
        if (item->isExpandable() || item->childCount())
            setOpen(item, true);
    } else if (item->firstChild()) {
        setOpen(item, false);
    }
    const int column = d->header->sectionAt(e->pos().x());
    emit doubleClicked(item);
    emit doubleClicked(item, e->globalPos(), column);
}

// Reports the row under the pointer when it changes, and with the left button down either starts a
// drag or, in Extended mode, stretches the selection from the anchor.
void Q3ListView::contentsMouseMoveEvent(QMouseEvent *e)
{
    Q3ListViewItem *item = itemAt(contentsToViewport(e->pos()));
    if (item != d->hover) {
        d->hover = item;
        if (item)
            emit onItem(item);
        else
            emit onViewport();
    }
    if (!(e->buttons() & Qt::LeftButton) || !d->pressed)
        return;
    if (d->pressed->dragEnabled()
        && (e->pos() - d->pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag begins, so that further moves do not start a second one and a
        // later release on the row is not taken for a click.
        d->pressed = nullptr;
        d->renameTimer.stop();
        startDrag();
        return;
    }
    if (d->selectionMode == Extended && item && item != d->current && item->isEnabled()) {
        setCurrentItem(item);
        selectRange(d->anchor ? d->anchor : item, item, !(e->modifiers() & Qt::ControlModifier));
    }
}

void Q3ListView::contentsContextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    // From the keyboard the menu opens at the middle of the current row, with column -1. If that
    // row is scrolled out of view, itemRect gives height -1 and top 0; -1 / 2 is 0, so the menu
    // opens at the viewport's top edge.
    if (e->reason() == QContextMenuEvent::Keyboard) {
        Q3ListViewItem *item = d->current;
        if (!item)
            return;
        const QRect r = itemRect(item);
        QPoint p = r.topLeft()
                   + QPoint(d->allColumnsShowFocus ? width() / 2 : columnWidth(0) / 2,
                            r.height() / 2);
        p.setX(qBound(0, p.x(), visibleWidth()));
        emit contextMenuRequested(item, viewport()->mapToGlobal(p), -1);
        return;
    }
    const QPoint vp = contentsToViewport(e->pos());
    Q3ListViewItem *item = itemAt(vp);
    const int column = item ? d->header->sectionAt(e->pos().x()) : -1;
    emit contextMenuRequested(item, viewport()->mapToGlobal(vp), column);
}

// The move handler may ignore the event for the row under the pointer. It is accepted afterwards
// all the same, because Qt sends no further move events to a widget that refused the enter event,
// and a later row may take the drop.
void Q3ListView::contentsDragEnterEvent(QDragEnterEvent *e)
{
    d->dropTarget = nullptr;
    e->acceptProposedAction();
    contentsDragMoveEvent(e);
    e->accept();
}

// Tells the old row that the drag left it before the new one learns that it entered. The drop is
// accepted over a row that allows drops and also takes this data.
void Q3ListView::contentsDragMoveEvent(QDragMoveEvent *e)
{
    Q3ListViewItem *item = itemAt(contentsToViewport(e->pos()));
    if (item != d->dropTarget) {
        if (d->dropTarget)
            d->dropTarget->dragLeft();
        d->dropTarget = item;
        if (item)
            item->dragEntered();
    }
    const QMimeDataSource source(e->mimeData());
    if (item && item->dropEnabled() && item->acceptDrop(&source))
        e->acceptProposedAction();
    else
        e->ignore();
}

void Q3ListView::contentsDragLeaveEvent(QDragLeaveEvent *)
{
    if (d->dropTarget)
        d->dropTarget->dragLeft();
    d->dropTarget = nullptr;
}

void Q3ListView::contentsDropEvent(QDropEvent *e)
{
    Q3ListViewItem *item = itemAt(contentsToViewport(e->pos()));
    if (d->dropTarget)
        d->dropTarget->dragLeft();
    d->dropTarget = nullptr;
    const QMimeDataSource source(e->mimeData());
    // Tested again for the row under the drop itself. The view's own dropped() signal is emitted
    // in each case, also when no row took the data.
    if (item && item->dropEnabled() && item->acceptDrop(&source)) {
        e->acceptProposedAction();
        item->dropped(e);
    }
    emit dropped(e);
}

// Most keys just choose a target row, which moveCurrent then selects according to the mode and
// scrolls to. Keys that are not handled are ignored, so that a parent widget can use them.
void Q3ListView::keyPressEvent(QKeyEvent *e)
{
    ensureLayout();
    if (d->rows.empty()) {
        e->ignore();
        return;
    }
    Q3ListViewItem *item = d->current;
    // Without a current row, or with one hidden in a closed branch, the first row becomes current
    // and the key then acts from there: Down leads on to the second row.
    if (!item || !inLayout(item)) {
        moveCurrent(d->rows.front(), Qt::NoModifier);
        item = d->current;
        if (!item)
            return;
    }
    const size_t row = size_t(item->m_row);
    Q3ListViewItem *target = nullptr;
    switch (e->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        item->activate();
        emit returnPressed(item);
        return;
    case Qt::Key_Space:
        if (d->selectionMode == Multi || d->selectionMode == Extended)
            setSelected(item, !item->isSelected());
        emit spacePressed(item);
        return;
    case Qt::Key_Up:
        target = row > 0 ? d->rows[row - 1] : nullptr;
        break;
    case Qt::Key_Down:
        target = row + 1 < d->rows.size() ? d->rows[row + 1] : nullptr;
        break;
    case Qt::Key_Home:
        target = d->rows.front();
        break;
    case Qt::Key_End:
        target = d->rows.back();
        break;
    case Qt::Key_PageUp: {
        // Picks the row one visible height above this row's top, stopping at the start of the
        // contents: from top 500 with 200 visible, the row at 300.
        const int r = rowIndexAt(qMax(0, d->tops[row] - visibleHeight()));
        target = d->rows[size_t(qMax(0, r))];
        break;
    }
    case Qt::Key_PageDown: {
        // Past the end of the contents the lookup gives -1, which means the last row.
        const int r = rowIndexAt(d->tops[row] + visibleHeight());
        target = r < 0 ? d->rows.back() : d->rows[size_t(r)];
        break;
    }
    case Qt::Key_Right:
        if (item->isOpen() && item->childCount()) {
            // The next row need not be a child, as the children may all be hidden, so its parent
            // is checked before moving into the branch.
            Q3ListViewItem *below = row + 1 < d->rows.size() ? d->rows[row + 1] : nullptr;
            target = below && below->m_parent == item ? below : nullptr;
        } else if (!item->isOpen() && (item->isExpandable() || item->childCount())) {
            setOpen(item, true);
        } else {
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        }
        break;
    case Qt::Key_Left:
        // Closes an open branch first, then goes to the parent, and scrolls sideways when neither
        // is possible.
        if (item->isOpen() && (item->childCount() || item->isExpandable()))
            setOpen(item, false);
        else if (item->parent())
            target = item->parent();
        else
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Plus:
        setOpen(item, true);
        break;
    case Qt::Key_Minus:
        setOpen(item, false);
        break;
    case Qt::Key_Asterisk:
        // Bounded by item, the walk stays inside its branch; opening parents before their
        // children, it opens the whole of it.
        for (Q3ListViewItem *i = item; i; i = i->nextInTree(item))
            setOpen(i, true);
        break;
    default:
        e->ignore();
        return;
    }
    if (target && target != item)
        moveCurrent(target, e->modifiers());
}

// In Extended mode Shift selects from the anchor, Ctrl moves the current row and leaves the
// selection alone, and a plain move selects the new row and sets the anchor there. In the other
// modes setCurrentItem decides about the selection.
void Q3ListView::moveCurrent(Q3ListViewItem *item, Qt::KeyboardModifiers modifiers)
{
    if (d->selectionMode == Extended) {
        if (modifiers & Qt::ShiftModifier) {
            setCurrentItem(item);
            selectRange(d->anchor ? d->anchor : item, item, !(modifiers & Qt::ControlModifier));
        } else if (modifiers & Qt::ControlModifier) {
            setCurrentItem(item);
        } else {
            selectRange(item, item, true);
            d->anchor = item;
            setCurrentItem(item);
        }
    } else {
        setCurrentItem(item);
    }
    ensureItemVisible(item);
}

// Selects the enabled rows between two shown items, in either order, and emits one signal if
// something changed. If one of the two has no row, nothing happens.
void Q3ListView::selectRange(Q3ListViewItem *from, Q3ListViewItem *to, bool clearOthers)
{
    if (!inLayout(from) || !inLayout(to))
        return;
    const int a = qMin(from->m_row, to->m_row);
    const int b = qMax(from->m_row, to->m_row);
    bool changed = false;
    if (clearOthers) {
        for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree()) {
            // Selected items without a row in this layout count as outside the range; their old
            // m_row must not be compared with a and b. Rows inside the range are not deselected
            // first, so a range that stays the same emits nothing.
            if (i->m_selected
                && (i->m_layoutStamp != d->layoutStamp || i->m_row < a || i->m_row > b)) {
                changed |= setSelectedQuietly(i, false);
            }
        }
    }
    for (int r = a; r <= b; ++r) {
        Q3ListViewItem *i = d->rows[size_t(r)];
        if (i->isEnabled())
            changed |= setSelectedQuietly(i, true);
    }
    if (changed)
        emit selectionChanged();
}

void Q3ListView::focusInEvent(QFocusEvent *e)
{
    Q3ScrollView::focusInEvent(e);
    if (d->current)
        repaintItem(d->current);
}

void Q3ListView::focusOutEvent(QFocusEvent *e)
{
    Q3ScrollView::focusOutEvent(e);
    if (d->current)
        repaintItem(d->current);
}

void Q3ListView::leaveEvent(QEvent *e)
{
    // Forgetting the row makes onItem fire again when the pointer comes back to the same one.
    d->hover = nullptr;
    Q3ScrollView::leaveEvent(e);
}

void Q3ListView::changeEvent(QEvent *e)
{
    Q3ScrollView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        // A new font or style can change both the height and the width of a row, so each item is
        // set up and measured again.
        for (Q3ListViewItem *i = d->root->m_first; i; i = i->nextInTree()) {
            i->m_configured = false;
            i->m_widthDirty = true;
        }
        updateHeaderGeometry();
        triggerUpdate();
    }
}

void Q3ListView::scrollContentsBy(int dx, int dy)
{
    Q3ScrollView::scrollContentsBy(dx, dy);
    // The header does not scroll with the contents, so its offset is moved to keep the sections
    // above their columns.
    d->header->setOffset(contentsX());
}

// Null means there is nothing to drag, and startDrag then does nothing.
Q3DragObject *Q3ListView::dragObject()
{
    return nullptr;
}

void Q3ListView::startDrag()
{
    if (Q3DragObject *drag = dragObject())
        drag->drag();
}

void Q3ListView::headerSectionResized(int, int, int)
{
    resizeContents(d->header->headerWidth(), contentsHeight());
    viewport()->update();
    // The editor was placed by the old section sizes and would no longer cover its cell.
    if (d->renameItem)
        finishRename(d->renameAction == Accept);
}

void Q3ListView::headerSectionClicked(int section)
{
    if (d->sortColumn < 0 || section < 0)
        return;
    // A click on the sorted column flips its direction, and one on another column sorts that
    // ascending: sorted by 0 ascending, a click on 0 gives 0 descending and a click on 2 gives 2
    // ascending.
    setSorting(section, d->sortColumn == section ? !d->ascending : true);
}

void Q3ListView::itemInserted(Q3ListViewItem *)
{
    if (!d->current && !d->clearing) {
        // Like Qt 3, a filled view has a current row (without selecting it) from the start.
        d->current = d->root->m_first;
        d->anchor = d->current;
    }
    triggerUpdate();
}

// Runs twice for a removal: with the item before it is unlinked, and with a null item afterwards.
// The first call needs the links intact to find what lies in the subtree and just notes what
// changed; the second emits the signals, when slots see the tree without the item.
void Q3ListView::itemTaken(Q3ListViewItem *, Q3ListViewItem *item, Q3ListViewItem *neighbour)
{
    if (d->clearing)
        return;
    if (item) {
        // Before the row leaves: drop every pointer into its subtree.
        auto inSubtree = [item](const Q3ListViewItem *p) {
            return p && (p == item || item->isAncestorOf(p));
        };
        if (inSubtree(d->renameItem))
            takeRenameText();
        if (inSubtree(d->pressed))
            d->pressed = nullptr;
        if (inSubtree(d->anchor))
            d->anchor = nullptr;
        if (inSubtree(d->hover))
            d->hover = nullptr;
        if (inSubtree(d->dropTarget))
            d->dropTarget = nullptr;
        if (inSubtree(d->renameCandidate)) {
            d->renameCandidate = nullptr;
            d->renameTimer.stop();
        }
        for (Q3ListViewItemIterator *it : qAsConst(d->iterators))
            it->itemRemoved(item);
        for (Q3ListViewItem *i = item; i; i = i->nextInTree(item)) {
            if (i->m_selected) {
                d->selectionLost = true;
                break;
            }
        }
        if (inSubtree(d->current)) {
            // The neighbour, chosen by the caller, becomes the current row; currentChanged waits
            // for the second call.
            d->current = neighbour;
            d->currentMoved = true;
        }
        return;
    }
    triggerUpdate();
    // Copied and reset before emitting, because a slot may remove another item and so enter this
    // method again.
    const bool currentMoved = d->currentMoved;
    const bool selectionLost = d->selectionLost;
    d->currentMoved = d->selectionLost = false;
    if (currentMoved)
        emit currentChanged(d->current);
    if (selectionLost)
        emit selectionChanged();
}

// Opens a line edit over the item's text in the given column, after ending a rename that is still
// open. If the column does not exist or the row cannot be brought into view, no editor appears.
void Q3ListView::startRenameOf(Q3ListViewItem *item, int column)
{
    if (d->renameItem)
        finishRename(d->renameAction == Accept);
    // Must come before itemRect, which gives an invalid rectangle for a row scrolled out of view.
    ensureItemVisible(item);
    const QRect r = itemRect(item);
    if (!r.isValid() || column < 0 || column >= d->header->count())
        return;
    int x = d->header->sectionPos(column) - contentsX();
    int w = d->header->sectionSize(column);
    if (column == 0) {
        const int indent = indentOf(item);
        x += indent;
        w -= indent;
    }
    // The editor covers the text alone: in a section at 0 with width 200, an indent of 20, a
    // picture 16 wide and a margin of 1 give x 37 and width 163.
    if (const QPixmap *pm = item->pixmap(column)) {
        x += pm->width() + d->itemMargin;
        w -= pm->width() + d->itemMargin;
    }
    auto *box = new QLineEdit(viewport());
    box->setObjectName(QStringLiteral("qt_renamebox"));
    box->setFrame(false);
    box->setText(item->text(column));
    box->selectAll();
    box->setGeometry(x, r.y(), qMax(w, 20), r.height());
    box->installEventFilter(this);
    // Recorded before the editor is shown and gets the focus, since eventFilter handles the
    // editor's events just while renameItem is set.
    d->renameBox = box;
    d->renameItem = item;
    d->renameColumn = column;
    box->show();
    box->setFocus();
}

bool Q3ListView::isRenamingItem(const Q3ListViewItem *item) const
{
    return item && d->renameItem == item && d->renameBox;
}

// Closes the editor, forgets the rename and returns the text typed so far, or an empty string if
// no editor is open. What becomes of the text is up to the caller.
QString Q3ListView::takeRenameText()
{
    QString text;
    if (QLineEdit *box = d->renameBox) {
        text = box->text();
        // Removed before hide(), because hiding the focused editor sends it a focus-out event that
        // would lead back into finishRename.
        box->removeEventFilter(this);
        box->hide();
        // Gone from the viewport at once, so "is an editor open" checks see none.
        box->setObjectName(QString());
        box->setParent(nullptr);
        // Not deleted at once, as this can run inside the editor's own key or focus event.
        box->deleteLater();
    }
    d->renameBox = nullptr;
    d->renameItem = nullptr;
    d->renameColumn = -1;
    return text;
}

// Ends the open rename through the item's okRename or cancelRename; without one it does nothing.
// The item and column are copied first because takeRenameText resets both.
void Q3ListView::finishRename(bool accept)
{
    Q3ListViewItem *item = d->renameItem;
    const int column = d->renameColumn;
    if (!item)
        return;
    // Read while the editor still exists. The view takes the focus back just when the editor had
    // it, so a user who has moved on to another widget is not pulled back.
    const bool hadFocus = d->renameBox && d->renameBox->hasFocus();
    if (accept)
        item->okRename(column);
    else
        item->cancelRename(column);
    // A subclass that does not call the base still gets its editor closed.
    if (d->renameItem == item)
        takeRenameText();
    if (hadFocus)
        setFocus();
}

// A registered iterator is written to by clear, itemTaken and the destructor, so it has to be
// unregistered before it is destroyed itself.
void Q3ListView::registerIterator(Q3ListViewItemIterator *it)
{
    d->iterators.append(it);
}

void Q3ListView::unregisterIterator(Q3ListViewItemIterator *it)
{
    d->iterators.removeOne(it);
}
