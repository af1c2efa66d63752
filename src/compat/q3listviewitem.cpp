/*
 * Keeps rows in a tree of doubly linked siblings, and measures, sorts and paints them for a
 * Q3ListView. Top-level rows hang from a root row that parent() never returns. Changes mostly just
 * mark the layout dirty: a row is measured at its first height() call, and children are sorted
 * when firstChild, lastChild, totalHeight or opening the row needs them. m_sortColumn and
 * m_sortAscending record the order the children were last put in, and Unsorted forces a new sort
 * at the next need. insertAfter and takeItem change links, child count and view pointer together
 * and tell the view.
 */
#include "compat/q3listviewitem.h"

#include "compat/q3listview.h"
#include "compat/qcolorgroup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

// Children are sorted lazily; this column value marks them as not sorted yet.
static const int Unsorted = -2;

// The root is not inserted anywhere. It counts as measured, so setup never runs for it through
// height(), and as open, so totalHeight descends into the top-level rows.
Q3ListViewItem::Q3ListViewItem(Q3ListView *view, RootTag)
    : m_view(view)
{
    m_root = true;
    m_open = true;
    m_configured = true;
}

Q3ListViewItem::Q3ListViewItem(Q3ListView *parent)
{
    if (parent)
        parent->insertItem(this);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem *parent)
{
    if (parent)
        parent->insertItem(this);
}

Q3ListViewItem::Q3ListViewItem(Q3ListView *parent, Q3ListViewItem *after)
    : Q3ListViewItem(parent)
{
    if (after)
        moveItem(after);
}

// Insertion puts the row first among its siblings, then moveItem links it behind 'after'. If
// 'after' is null or has another parent, the row stays in front.
Q3ListViewItem::Q3ListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : Q3ListViewItem(parent)
{
    if (after)
        moveItem(after);
}

Q3ListViewItem::Q3ListViewItem(Q3ListView *parent,
                               const QString &label1,
                               const QString &label2,
                               const QString &label3,
                               const QString &label4,
                               const QString &label5,
                               const QString &label6,
                               const QString &label7,
                               const QString &label8)
    : Q3ListViewItem(parent)
{
    const QString labels[] = {label1, label2, label3, label4, label5, label6, label7, label8};
    setLabels(labels);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem *parent,
                               const QString &label1,
                               const QString &label2,
                               const QString &label3,
                               const QString &label4,
                               const QString &label5,
                               const QString &label6,
                               const QString &label7,
                               const QString &label8)
    : Q3ListViewItem(parent)
{
    const QString labels[] = {label1, label2, label3, label4, label5, label6, label7, label8};
    setLabels(labels);
}

Q3ListViewItem::Q3ListViewItem(Q3ListView *parent,
                               Q3ListViewItem *after,
                               const QString &label1,
                               const QString &label2,
                               const QString &label3,
                               const QString &label4,
                               const QString &label5,
                               const QString &label6,
                               const QString &label7,
                               const QString &label8)
    : Q3ListViewItem(parent, after)
{
    const QString labels[] = {label1, label2, label3, label4, label5, label6, label7, label8};
    setLabels(labels);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem *parent,
                               Q3ListViewItem *after,
                               const QString &label1,
                               const QString &label2,
                               const QString &label3,
                               const QString &label4,
                               const QString &label5,
                               const QString &label6,
                               const QString &label7,
                               const QString &label8)
    : Q3ListViewItem(parent, after)
{
    const QString labels[] = {label1, label2, label3, label4, label5, label6, label7, label8};
    setLabels(labels);
}

Q3ListViewItem::~Q3ListViewItem()
{
    // The top of a deleted subtree leaves its parent (and view) once; its children then go
    // without telling anyone, since nothing outside can still point at them.
    if (m_parent)
        m_parent->takeItem(this);
    while (Q3ListViewItem *child = m_first) {
        // Step past the child before deleting it, as its m_next is gone afterwards.
        m_first = child->m_next;
        // With no parent, the child's destructor does not call takeItem on this half-destroyed
        // row. With no view, nothing its subclass does while being destroyed reaches the view.
        child->m_parent = nullptr;
        child->m_view = nullptr;
        delete child;
    }
}

// Expects exactly eight strings. Null labels at the end are dropped, but a null in the middle
// keeps its place: "a", null, "c" and five nulls give n = 3. An empty label that is not null is
// kept.
void Q3ListViewItem::setLabels(const QString *labels)
{
    int n = 8;
    while (n > 0 && labels[n - 1].isNull())
        --n;
    // Stored directly: the row is still being built, so a subclass's setText must not run.
    m_texts.resize(n);
    for (int i = 0; i < n; ++i)
        m_texts[i] = labels[i];
    // The row was inserted before it had texts, so any sort done since then compared blanks.
    if (m_parent)
        m_parent->m_sortColumn = Unsorted;
}

// Ignores null, the row itself, a row that is already a child, and an ancestor, which would turn
// the parent chain into a loop. A child of another parent is moved here with its whole subtree.
void Q3ListViewItem::insertItem(Q3ListViewItem *newChild)
{
    // An item without children is no one's ancestor: a new item is added without walking up
    // the tree, so that building a deep tree costs no more than its items.
    if (!newChild || newChild == this || newChild->m_parent == this
        || (newChild->m_first && newChild->isAncestorOf(this))) {
        return;
    }
    if (newChild->m_parent)
        newChild->m_parent->takeItem(newChild);
    insertAfter(newChild, nullptr);
}

// Expects newChild to have no parent. It goes behind 'after' when that is a child of this row,
// otherwise to the front, so adding A, B and C without sorting leaves C, B, A.
void Q3ListViewItem::insertAfter(Q3ListViewItem *newChild, Q3ListViewItem *after)
{
    newChild->m_parent = this;
    if (after && after->m_parent == this) {
        newChild->m_prev = after;
        newChild->m_next = after->m_next;
        if (after->m_next)
            after->m_next->m_prev = newChild;
        else
            m_last = newChild;
        after->m_next = newChild;
    } else {
        newChild->m_prev = nullptr;
        newChild->m_next = m_first;
        if (m_first)
            m_first->m_prev = newChild;
        else
            m_last = newChild;
        m_first = newChild;
    }
    ++m_childCount;
    m_sortColumn = Unsorted;
    // The row may have been measured with another view's font and margin, so it must be measured
    // again.
    newChild->m_configured = false;
    // setView walks the whole subtree, so it is skipped when the view stays the same.
    if (newChild->m_view != m_view)
        newChild->setView(m_view);
    // This comes last, so that the view finds the links, the count and the row's view pointer
    // already in place.
    if (m_view)
        m_view->itemInserted(newChild);
}

// Detaches the row without deleting it; its children stay attached to it and lose their view as
// well. A row that is not a direct child is ignored.
void Q3ListViewItem::takeItem(Q3ListViewItem *item)
{
    if (!item || item->m_parent != this)
        return;
    Q3ListView *view = m_view;
    // Must be picked before unlink clears the sibling links. The root is not offered as a
    // neighbour, so this is null when the only top-level row leaves.
    Q3ListViewItem *neighbour = item->m_next ? item->m_next : item->m_prev;
    if (!neighbour && !m_root)
        neighbour = this;
    // The view hears of the removal while the row still has its place in the tree, and again
    // below, with a null item, once the links are joined.
    if (view)
        view->itemTaken(this, item, neighbour);
    unlink(item);
    if (item->m_view)
        item->setView(nullptr);
    if (view)
        view->itemTaken(this, nullptr, neighbour);
}

// Joins the neighbours before clearing the row's own links, which are needed for the joining. The
// remaining children keep their order, so the recorded sort stays valid.
void Q3ListViewItem::unlink(Q3ListViewItem *item)
{
    if (item->m_prev)
        item->m_prev->m_next = item->m_next;
    else
        m_first = item->m_next;
    if (item->m_next)
        item->m_next->m_prev = item->m_prev;
    else
        m_last = item->m_prev;
    item->m_next = item->m_prev = nullptr;
    item->m_parent = nullptr;
    --m_childCount;
    markLayoutDirty();
}

// Passing this row as the stop keeps the walk inside its subtree; without it, the following
// siblings would get the new view too.
void Q3ListViewItem::setView(Q3ListView *view)
{
    for (Q3ListViewItem *i = this; i; i = i->nextInTree(this))
        i->m_view = view;
}

// Const because const methods such as widthChanged report through it. A row without a view has no
// layout to mark.
void Q3ListViewItem::markLayoutDirty() const
{
    if (m_view)
        m_view->scheduleLayout();
}

// A row is not its own ancestor, and a null item gives false. The cost grows with the depth of
// 'item', not with the size of the tree.
bool Q3ListViewItem::isAncestorOf(const Q3ListViewItem *item) const
{
    for (const Q3ListViewItem *p = item ? item->m_parent : nullptr; p; p = p->m_parent) {
        if (p == this)
            return true;
    }
    return false;
}

// Walks parents before children, ignoring open and visible states and without sorting. If A holds
// B and D, and B holds C, then from C it climbs to B and returns D; from D, with A as stop, it
// returns null.
Q3ListViewItem *Q3ListViewItem::nextInTree(const Q3ListViewItem *stop) const
{
    if (m_first)
        return m_first;
    for (const Q3ListViewItem *i = this; i && i != stop; i = i->m_parent) {
        if (i->m_next)
            return i->m_next;
        if (i->m_parent == stop)
            break;
    }
    return nullptr;
}

// Returns the row itself when it has no children. Closed and hidden rows count, and nothing is
// sorted first.
Q3ListViewItem *Q3ListViewItem::lastDescendant()
{
    Q3ListViewItem *i = this;
    while (i->m_last)
        i = i->m_last;
    return i;
}

// Measures the row on first use, which is why a const method may change it. A hidden row reports 0
// but keeps its real height for when it is shown again.
int Q3ListViewItem::height() const
{
    if (!m_configured && m_view && !m_root) {
        auto *self = const_cast<Q3ListViewItem *>(this);
        // Set before setup runs, so that a setup which asks for height() does not start itself
        // again.
        self->m_configured = true;
        self->setup();
    }
    return m_visible ? m_height : 0;
}

void Q3ListViewItem::invalidateHeight()
{
    m_configured = false;
    markLayoutDirty();
}

// Adds the row's own height and those of its shown descendants. An open row of 18 with two closed
// children of 18 gives 54; closed, it gives 18, and hidden, 0.
int Q3ListViewItem::totalHeight() const
{
    int h = m_root ? 0 : height();
    if (!m_visible || !m_open)
        return h;
    enforceSortOrder();
    for (Q3ListViewItem *c = m_first; c; c = c->m_next)
        h += c->totalHeight();
    return h;
}

// Width the cell needs, without any tree indent. With a margin of 1, an advance of 40 and bearings
// of -1 and 0, the text needs 40 + 2 + 1 = 43; a pixmap 16 wide adds 17, making 60.
int Q3ListViewItem::width(const QFontMetrics &fm, const Q3ListView *lv, int column) const
{
    const int margin = lv ? lv->itemMargin() : 1;
    int w = 0;
    const QString t = text(column);
    if (m_multiLines) {
        const QStringList lines = t.split(QLatin1Char('\n'));
        for (const QString &line : lines)
            w = qMax(w, fm.horizontalAdvance(line));
    } else {
        w = lv ? lv->textAdvance(fm, t) : fm.horizontalAdvance(t);
    }
    // Glyphs may reach past their advance; the bearings (negative then) leave room for it.
    w += 2 * margin - qMin(0, fm.minLeftBearing()) - qMin(0, fm.minRightBearing());
    if (const QPixmap *pm = pixmap(column))
        w += pm->width() + margin;
    return qMax(w, QApplication::globalStrut().width());
}

// The flag covers the whole row, so the column is not used.
void Q3ListViewItem::widthChanged(int) const
{
    const_cast<Q3ListViewItem *>(this)->m_widthDirty = true;
    markLayoutDirty();
}

// Top-level rows have depth 0, as the root is not counted.
int Q3ListViewItem::depth() const
{
    int d = 0;
    for (const Q3ListViewItem *p = m_parent; p && !p->m_root; p = p->m_parent)
        ++d;
    return d;
}

void Q3ListViewItem::setText(int column, const QString &text)
{
    if (column < 0)
        return;
    if (column >= m_texts.size()) {
        // A missing column already reads as null, so the vector need not grow for it.
        if (text.isNull())
            return;
        m_texts.resize(column + 1);
    }
    // QString treats null and empty as equal, so the null state is compared separately; otherwise
    // a change between the two would be lost.
    if (m_texts[column] == text && m_texts[column].isNull() == text.isNull())
        return;
    m_texts[column] = text;
    // Only a new text in the column the children are sorted by can spoil their order.
    if (m_parent && m_parent->m_sortColumn == column)
        m_parent->m_sortColumn = Unsorted;
    widthChanged(column);
    repaint();
}

QString Q3ListViewItem::text(int column) const
{
    return column >= 0 && column < m_texts.size() ? m_texts[column] : QString();
}

void Q3ListViewItem::setPixmap(int column, const QPixmap &pm)
{
    if (column < 0)
        return;
    // The vector is created with the first real pixmap, so rows without pictures carry just a null
    // pointer.
    if (!m_pixmaps) {
        if (pm.isNull())
            return;
        m_pixmaps = std::make_unique<QVector<QPixmap>>();
    }
    if (column >= m_pixmaps->size())
        m_pixmaps->resize(column + 1);
    // Read before the assignment replaces it. Only a change in height calls for measuring the row
    // again.
    const int oldHeight = (*m_pixmaps)[column].height();
    (*m_pixmaps)[column] = pm;
    if (pm.height() != oldHeight)
        invalidateHeight();
    widthChanged(column);
    repaint();
}

// The pointer leads into the row's own vector, so a later setPixmap may invalidate it; callers
// should not keep it.
const QPixmap *Q3ListViewItem::pixmap(int column) const
{
    if (!m_pixmaps || column < 0 || column >= m_pixmaps->size())
        return nullptr;
    const QPixmap &pm = m_pixmaps->at(column);
    return pm.isNull() ? nullptr : &pm;
}

// Sorting compares these keys as text, where "10" usually comes before "9". A subclass with
// numbers can return padded keys or replace compare.
QString Q3ListViewItem::key(int column, bool) const
{
    return text(column);
}

// Negative, zero or positive for ascending order, whatever 'ascending' says, because
// sortChildItems reverses the result itself. 'i' must not be null.
int Q3ListViewItem::compare(Q3ListViewItem *i, int column, bool ascending) const
{
    return key(column, ascending).localeAwareCompare(i->key(column, ascending));
}

void Q3ListViewItem::sortChildItems(int column, bool ascending)
{
    if (m_sortColumn == column && m_sortAscending == ascending)
        return;
    // Recorded even when there is nothing to reorder, so the next check can return at once.
    m_sortColumn = column;
    m_sortAscending = ascending;
    if (m_childCount < 2 || column < 0)
        return;
    std::vector<Q3ListViewItem *> children;
    children.reserve(size_t(m_childCount));
    for (Q3ListViewItem *c = m_first; c; c = c->m_next)
        children.push_back(c);
    // A merge sort stays within bounds even when a subclass's compare is not consistent.
    std::stable_sort(children.begin(),
                     children.end(),
                     [column, ascending](Q3ListViewItem *a, Q3ListViewItem *b) {
                         return a->compare(b, column, ascending) < 0;
                     });
    // Reverses equal rows too: keys b1, a, b2, with both b's equal, become a, b1, b2 and then b2,
    // b1, a.
    if (!ascending)
        std::reverse(children.begin(), children.end());
    // Every link is rewritten from the sorted vector, which holds at least two rows here, so
    // front() and back() are valid.
    Q3ListViewItem *prev = nullptr;
    for (Q3ListViewItem *c : children) {
        c->m_prev = prev;
        c->m_next = nullptr;
        if (prev)
            prev->m_next = c;
        prev = c;
    }
    m_first = children.front();
    m_last = children.back();
    markLayoutDirty();
}

// Sorts just this row's direct children, and only if the view's column or direction differs from
// the recorded one. A negative column leaves the present order alone.
void Q3ListViewItem::enforceSortOrder() const
{
    if (!m_view)
        return;
    const int column = m_view->sortColumn();
    const bool ascending = m_view->sortOrder() == Qt::AscendingOrder;
    if (column >= 0 && (m_sortColumn != column || m_sortAscending != ascending))
        const_cast<Q3ListViewItem *>(this)->sortChildItems(column, ascending);
}

void Q3ListViewItem::sort()
{
    if (!m_view)
        return;
    // Forces a sort even when column and direction are unchanged, which matters when a subclass's
    // keys changed without setText.
    m_sortColumn = Unsorted;
    for (Q3ListViewItem *c = m_first; c; c = c->m_next)
        c->sort();
    enforceSortOrder();
}

// The state is kept for a childless row too, so children added later to an open row show at once.
// No signal is emitted from here.
void Q3ListViewItem::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    if (open && m_childCount)
        enforceSortOrder();
    markLayoutDirty();
    repaint();
}

// Fits the tallest pixmap of any column or the text, whichever is higher. Three lines with a
// spacing of 17 and a font height of 15 take 2 * 17 + 15 = 49; a margin of 1 makes 51, rounded up
// to 52.
void Q3ListViewItem::setup()
{
    widthChanged();
    Q3ListView *lv = listView();
    if (!lv)
        return;
    int pictures = 0;
    if (m_pixmaps) {
        for (const QPixmap &pm : *m_pixmaps)
            pictures = qMax(pictures, pm.height());
    }
    const QFontMetrics fm(lv->font());
    int textHeight = fm.height();
    if (m_multiLines) {
        int lines = 1;
        for (const QString &t : m_texts)
            lines = qMax(lines, t.count(QLatin1Char('\n')) + 1);
        textHeight = fm.lineSpacing() * (lines - 1) + fm.height();
    }
    int h = qMax(textHeight, pictures) + 2 * lv->itemMargin();
    h = qMax(h, QApplication::globalStrut().height());
    // Rows of even height keep the dotted branch lines of neighbouring rows aligned.
    if (h % 2 > 0)
        ++h;
    setHeight(h);
}

// Asking to select a row that is not selectable deselects it. Repainting and signals are left to
// the caller.
void Q3ListViewItem::setSelected(bool s)
{
    m_selected = s && isSelectable();
}

// Draws with the cell's top left corner at 0, 0, so the painter must already be moved there.
void Q3ListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    Q3ListView *lv = listView();
    if (!p || !lv)
        return;
    const int margin = lv->itemMargin();
    const int h = height();
    // Unless all columns show focus, a selected row is highlighted in column 0 alone.
    const bool highlighted = isSelected() && (column == 0 || lv->allColumnsShowFocus());
    p->fillRect(0, 0, width, h, highlighted ? cg.highlight() : cg.base());
    int x = margin;
    if (const QPixmap *pm = pixmap(column)) {
        p->drawPixmap(x, (h - pm->height()) / 2, *pm);
        x += pm->width() + margin;
    }
    const QString t = text(column);
    if (t.isEmpty())
        return;
    if (highlighted)
        p->setPen(cg.highlightedText());
    else if (isEnabled() && lv->isEnabled())
        p->setPen(cg.text());
    else
        p->setPen(lv->palette().color(QPalette::Disabled, QPalette::Text));
    // Text is centred vertically unless the caller asked for top or bottom.
    if (!(alignment & (Qt::AlignTop | Qt::AlignBottom)))
        alignment |= Qt::AlignVCenter;
    // Space left after the pixmap and margins: a width of 100, a margin of 1 and a pixmap 16 wide
    // give x = 18 and room = 81.
    const int room = width - margin - x;
    const QString shown = m_multiLines ? t : p->fontMetrics().elidedText(t, Qt::ElideRight, room);
    p->drawText(x, 0, room, h, alignment, shown);
}

// An expandable row gets the marker even without children, so State_Children is set regardless of
// the count.
void Q3ListViewItem::paintBranches(QPainter *p, const QColorGroup &, int w, int y, int h)
{
    Q3ListView *lv = listView();
    if (!lv || (!m_childCount && !m_expandable))
        return;
    QStyleOption opt;
    opt.initFrom(lv);
    opt.rect = QRect(0, y, w, h);
    opt.state = QStyle::State_Item | QStyle::State_Children;
    if (m_open)
        opt.state |= QStyle::State_Open;
    if (lv->isEnabled())
        opt.state |= QStyle::State_Enabled;
    lv->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, p, lv);
}

void Q3ListViewItem::paintFocus(QPainter *p, const QColorGroup &cg, const QRect &r)
{
    Q3ListView *lv = listView();
    if (!lv)
        return;
    QStyleOptionFocusRect opt;
    opt.initFrom(lv);
    opt.rect = r;
    opt.backgroundColor = isSelected() ? cg.highlight() : cg.base();
    lv->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, p, lv);
}

// Sorting may relink the children, so it has to come before the pointer is read.
Q3ListViewItem *Q3ListViewItem::firstChild() const
{
    enforceSortOrder();
    return m_first;
}

Q3ListViewItem *Q3ListViewItem::lastChild() const
{
    enforceSortOrder();
    return m_last;
}

// Top-level rows report null instead of exposing the root.
Q3ListViewItem *Q3ListViewItem::parent() const
{
    return m_parent && !m_parent->m_root ? m_parent : nullptr;
}

Q3ListViewItem *Q3ListViewItem::itemAbove() const
{
    if (!m_view)
        return nullptr;
    return m_view->itemAbove(this);
}

Q3ListViewItem *Q3ListViewItem::itemBelow() const
{
    if (!m_view)
        return nullptr;
    return m_view->itemBelow(this);
}

int Q3ListViewItem::itemPos() const
{
    return m_view ? m_view->itemPos(this) : 0;
}

// Turning selection off also deselects the row, keeping the rule that a row which is not
// selectable is not selected.
void Q3ListViewItem::setSelectable(bool enable)
{
    m_selectable = enable;
    if (!enable)
        m_selected = false;
}

void Q3ListViewItem::setExpandable(bool enable)
{
    if (m_expandable == enable)
        return;
    m_expandable = enable;
    repaint();
}

void Q3ListViewItem::repaint() const
{
    if (m_view)
        m_view->repaintItem(this);
}

// Works only between siblings. Unlinking first also covers a row that already follows 'after',
// which ends up where it was. The recorded sort is not reset, so the new place lasts until the
// children are next sorted.
void Q3ListViewItem::moveItem(Q3ListViewItem *after)
{
    if (!after || after == this || !m_parent || after->m_parent != m_parent)
        return;
    Q3ListViewItem *parent = m_parent;
    if (m_prev)
        m_prev->m_next = m_next;
    else
        parent->m_first = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    else
        parent->m_last = m_prev;
    m_prev = after;
    m_next = after->m_next;
    if (after->m_next)
        after->m_next->m_prev = this;
    else
        parent->m_last = this;
    after->m_next = this;
    markLayoutDirty();
}

bool Q3ListViewItem::acceptDrop(const QMimeSource *) const
{
    return false;
}

// Children need no change of their own: totalHeight stops at a hidden row.
void Q3ListViewItem::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    markLayoutDirty();
}

// One bit per column, so column 3 is the value 8. Columns from 32 up are refused, since the mask
// has no bit for them and such a shift would be undefined.
void Q3ListViewItem::setRenameEnabled(int column, bool enable)
{
    if (column < 0 || column >= 32)
        return;
    if (enable)
        m_renameColumns |= 1u << column;
    else
        m_renameColumns &= ~(1u << column);
}

bool Q3ListViewItem::renameEnabled(int column) const
{
    return column >= 0 && column < 32 && (m_renameColumns & (1u << column));
}

void Q3ListViewItem::startRename(int column)
{
    if (m_view && renameEnabled(column))
        m_view->startRenameOf(this, column);
}

// Does nothing unless this row is the one being renamed. The text is read again for the last
// signal because a subclass's setText may have stored something else.
void Q3ListViewItem::okRename(int column)
{
    Q3ListView *lv = m_view;
    if (!lv || !lv->isRenamingItem(this))
        return;
    const QString t = lv->takeRenameText();
    setText(column, t);
    emit lv->itemRenamed(this, column);
    emit lv->itemRenamed(this, column, text(column));
}

void Q3ListViewItem::cancelRename(int)
{
    if (m_view && m_view->isRenamingItem(this))
        m_view->takeRenameText();
}

void Q3ListViewItem::setEnabled(bool enable)
{
    if (m_enabled == enable)
        return;
    m_enabled = enable;
    repaint();
}

int Q3ListViewItem::rtti() const
{
    return 0;
}

// The width needs no separate report, as the next height() runs setup, which calls widthChanged.
void Q3ListViewItem::setMultiLinesEnabled(bool enable)
{
    if (m_multiLines == enable)
        return;
    m_multiLines = enable;
    invalidateHeight();
}

// Does not mark the row as measured, so a height set before the first height() call in a view is
// replaced when setup runs.
void Q3ListViewItem::setHeight(int height)
{
    if (m_height == height)
        return;
    m_height = height;
    markLayoutDirty();
}

// The empty bodies from here on are defaults for subclasses, matching acceptDrop, which refuses
// every drop.
void Q3ListViewItem::activate() {}

void Q3ListViewItem::dropped(QDropEvent *) {}

void Q3ListViewItem::dragEntered() {}

void Q3ListViewItem::dragLeft() {}
