/*
 * Keeps an ordered array of entry pointers and turns index calls, mouse and keyboard input into a
 * current entry, per-entry selected flags and Qt signals. Insertions and removals pass through
 * attach and detach, which keep row numbers in step, while clear and the destructor empty the
 * array directly. Geometry is lazy: changes only set m_layoutDirty, and code that needs m_tops
 * calls ensureLayout first. Selection changes go through setSelectedQuietly, so a bulk operation
 * emits one selectionChanged. An attached combo box is told about insertions, removals and content
 * changes.
 */
#include "compat/q3listbox.h"

#include "compat/q3combobox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

Q3ListBox::Q3ListBox(QWidget *parent, const char *name, Qt::WindowFlags f)
    : Q3ScrollView(parent, name, f)
{
    // Without tracking, move events arrive only while a button is held, and onItem and onViewport
    // would not follow plain hovering.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

Q3ListBox::~Q3ListBox()
{
    m_clearing = true;
    // The shared copy keeps the pointers alive for the loop after m_items has been emptied.
    const QVector<Q3ListBoxItem *> items = m_items;
    m_items.clear();
    for (Q3ListBoxItem *i : items) {
        // The item destructor calls takeItem on its list box if it still has one. Cutting the link
        // first keeps it from calling detach on an array that is already empty.
        i->m_listBox = nullptr;
        delete i;
    }
}

void Q3ListBox::insertStringList(const QStringList &list, int index)
{
    for (const QString &s : list) {
        insertItem(new Q3ListBoxText(s), index);
        // A negative index appends each time and must stay negative. Otherwise the index advances
        // to keep the strings in order: with index 2, "a" lands in row 2 and "b" in row 3.
        if (index >= 0)
            ++index;
    }
}

void Q3ListBox::insertItem(const Q3ListBoxItem *item, int index)
{
    // An item that is already in this box is left where it is; inserting it again does not move
    // it.
    if (!item || item->m_listBox == this)
        return;
    auto *i = const_cast<Q3ListBoxItem *>(item);
    // An item belongs to at most one box, so it leaves its old one, with that box's rows
    // renumbered, before it joins this one.
    if (i->m_listBox)
        i->m_listBox->takeItem(i);
    // An index outside the list means append; an index equal to the size does the same without
    // being changed.
    if (index < 0 || index > m_items.size())
        index = m_items.size();
    attach(i, index);
}

void Q3ListBox::insertItem(const Q3ListBoxItem *item, const Q3ListBoxItem *after)
{
    // A null predecessor, or one that lives in another box, puts the item at the top.
    insertItem(item, after && after->m_listBox == this ? after->m_index + 1 : 0);
}

void Q3ListBox::insertItem(const QString &text, int index)
{
    insertItem(new Q3ListBoxText(text), index);
}

void Q3ListBox::insertItem(const QPixmap &pixmap, int index)
{
    insertItem(new Q3ListBoxPixmap(pixmap), index);
}

void Q3ListBox::insertItem(const QPixmap &pixmap, const QString &text, int index)
{
    insertItem(new Q3ListBoxPixmap(pixmap, text), index);
}

void Q3ListBox::attach(Q3ListBoxItem *item, int index)
{
    // This may run from the base constructor of the item, before its derived part exists. The list
    // box therefore doesn't measure the item here; it marks the layout dirty and asks for height
    // and width later.
    item->m_listBox = this;
    m_items.insert(index, item);
    // The new item gets its row number here, and the items behind it move up by one.
    renumber(index);
    if (!m_current && !m_clearing) {
        // The first entry becomes current without being selected.
        m_current = m_items.first();
    }
    if (m_combo)
        m_combo->listBoxItemInserted(index);
    contentsChanged();
}

void Q3ListBox::removeItem(int index)
{
    // Deleting the item does the unlinking, because its destructor calls takeItem, which ends in
    // detach. An index out of range gives a null pointer, and deleting that does nothing.
    delete item(index);
}

void Q3ListBox::takeItem(const Q3ListBoxItem *item)
{
    // After this the box no longer deletes the item, so the caller owns it. Items of other boxes
    // are ignored.
    if (!item || item->m_listBox != this)
        return;
    detach(const_cast<Q3ListBoxItem *>(item));
}

void Q3ListBox::detach(Q3ListBoxItem *item)
{
    // Row and selected flag are read before they are reset, since both are needed further down.
    const int index = item->m_index;
    const bool wasSelected = item->m_selected;
    m_items.remove(index);
    item->m_listBox = nullptr;
    item->m_index = -1;
    item->m_selected = false;
    renumber(index);
    if (m_pressed == item)
        m_pressed = nullptr;
    if (m_hover == item)
        m_hover = nullptr;
    // The anchor is a row number, not a pointer. With five entries and the anchor on row 4, any
    // removal leaves four rows, so the anchor is dropped.
    if (m_anchor >= m_items.size())
        m_anchor = -1;
    Q3ListBoxItem *newCurrent = m_current;
    // The entry that moves up into the gap becomes current, or the new last one if the tail was
    // removed: taking row 2 of three gives min(2, 1) = 1. It is neither selected nor announced
    // through highlighted.
    if (m_current == item)
        newCurrent = m_items.isEmpty() ? nullptr : m_items.at(qMin(index, m_items.size() - 1));
    m_current = newCurrent;
    if (m_combo)
        m_combo->listBoxItemRemoved(index);
    contentsChanged();
    if (m_clearing)
        return;
    if (wasSelected)
        emit selectionChanged();
}

void Q3ListBox::changeItem(const Q3ListBoxItem *item, int index)
{
    if (!item || index < 0 || index >= m_items.size())
        return;
    // This must be read before the removal, because detach hands the current role to a neighbour.
    // The role is then given back to the replacement.
    const bool wasCurrent = m_items.at(index) == m_current;
    removeItem(index);
    insertItem(item, index);
    if (wasCurrent)
        setCurrentItem(index);
}

void Q3ListBox::changeItem(const QString &text, int index)
{
    changeItem(new Q3ListBoxText(text), index);
}

void Q3ListBox::changeItem(const QPixmap &pixmap, int index)
{
    changeItem(new Q3ListBoxPixmap(pixmap), index);
}

void Q3ListBox::changeItem(const QPixmap &pixmap, const QString &text, int index)
{
    changeItem(new Q3ListBoxPixmap(pixmap, text), index);
}

void Q3ListBox::renumber(int from)
{
    // Keeps the rule that m_items[i]->m_index equals i. Rows before the changed position are
    // already right, so the loop starts there.
    for (int i = qMax(0, from); i < m_items.size(); ++i)
        m_items[i]->m_index = i;
    m_layoutDirty = true;
}

void Q3ListBox::contentsChanged()
{
    // The new layout is not computed here, so inserting many entries costs one relayout at the
    // next paint or geometry query instead of one per entry.
    m_layoutDirty = true;
    viewport()->update();
    if (m_combo)
        m_combo->listBoxChanged();
}

QString Q3ListBox::text(int index) const
{
    const Q3ListBoxItem *i = item(index);
    return i ? i->text() : QString();
}

const QPixmap *Q3ListBox::pixmap(int index) const
{
    const Q3ListBoxItem *i = item(index);
    return i ? i->pixmap() : nullptr;
}

Q3ListBoxItem *Q3ListBox::item(int index) const
{
    // Out-of-range indexes give null instead of failing. Many index overloads rely on this and
    // pass the result straight on.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int Q3ListBox::index(const Q3ListBoxItem *item) const
{
    return item && item->m_listBox == this ? item->m_index : -1;
}

Q3ListBoxItem *Q3ListBox::findItem(const QString &text, Qt::MatchFlags flags) const
{
    const Qt::CaseSensitivity cs
            = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The low four bits hold the kind of match and the case flag lies above them. Kinds other than
    // exact, contains and ends-with, such as wildcards, are treated as a prefix match. The first
    // hit in row order wins.
    const uint how = uint(flags) & 0x0F;
    for (Q3ListBoxItem *i : m_items) {
        const QString t = i->text();
        const bool hit = how == Qt::MatchExactly    ? t.compare(text, cs) == 0
                         : how == Qt::MatchContains ? t.contains(text, cs)
                         : how == Qt::MatchEndsWith ? t.endsWith(text, cs)
                                                    : t.startsWith(text, cs);
        if (hit)
            return i;
    }
    return nullptr;
}

int Q3ListBox::currentItem() const
{
    return m_current ? m_current->m_index : -1;
}

void Q3ListBox::setCurrentItem(int index)
{
    setCurrentItem(item(index));
}

void Q3ListBox::setCurrentItem(Q3ListBoxItem *item)
{
    // A null item is ignored, so the current entry can't be cleared with an index such as -1.
    // Setting the same entry again emits nothing.
    if (!item || item->m_listBox != this || item == m_current)
        return;
    Q3ListBoxItem *old = m_current;
    // Set before any signal goes out, so that slots asking for the current or selected entry see
    // the new one.
    m_current = item;
    // In Single mode the selection follows the current entry. If the new entry can't be selected,
    // the old one is still deselected and the change is reported.
    if (m_selectionMode == Single) {
        bool changed = false;
        if (old && old->m_selected)
            changed |= setSelectedQuietly(old, false);
        if (item->isSelectable() && !item->m_selected)
            changed |= setSelectedQuietly(item, true);
        if (changed) {
            emit selectionChanged();
            emit selectionChanged(item);
        }
    }
    updateItem(old);
    updateItem(item);
    emitHighlighted(item);
}

void Q3ListBox::emitHighlighted(Q3ListBoxItem *item)
{
    emit highlighted(item->m_index);
    const QString t = item->text();
    // An entry whose text is a null string, as opposed to an empty one, skips the text form of the
    // signal; the index and pointer forms are still sent.
    if (!t.isNull())
        emit highlighted(t);
    emit highlighted(item);
    emit currentChanged(item);
}

Q3ListBoxItem *Q3ListBox::selectedItem() const
{
    if (m_selectionMode != Single)
        return nullptr;
    // Single mode keeps its selection on the current entry, so no search is needed. The current
    // entry may be unselected, as the first one inserted is, and then the result is null.
    return m_current && m_current->m_selected ? m_current : nullptr;
}

void Q3ListBox::centerCurrentItem()
{
    ensureLayout();
    if (!m_current)
        return;
    const int i = m_current->m_index;
    // Row i reaches from m_tops[i] to m_tops[i + 1], so the mean is its middle: a row from 20 to
    // 40 is centred on 30.
    center(contentsX(), (m_tops[i] + m_tops[i + 1]) / 2);
}

int Q3ListBox::topItem() const
{
    // rowAt gives -1 for an empty list, which is reported as row 0 here.
    return qMax(0, rowAt(contentsY()));
}

void Q3ListBox::setTopItem(int index)
{
    ensureLayout();
    if (index < 0 || index >= m_items.size())
        return;
    setContentsPos(contentsX(), m_tops[index]);
}

void Q3ListBox::setBottomItem(int index)
{
    ensureLayout();
    if (index < 0 || index >= m_items.size())
        return;
    // Lines up the lower edge of the row with the lower edge of the view. A row ending at 300 in a
    // view 200 high scrolls to 100; one ending at 120 would need -80 and stays at 0.
    setContentsPos(contentsX(), qMax(0, m_tops[index + 1] - visibleHeight()));
}

int Q3ListBox::numItemsVisible() const
{
    ensureLayout();
    if (m_items.isEmpty())
        return 0;
    const int first = rowAt(contentsY());
    if (first < 0)
        return 0;
    const int bottom = contentsY() + visibleHeight();
    int n = 0;
    // Partly visible rows count too. With rows of 20 pixels, scrolled to 10 in a view 100 high,
    // bottom is 110 and the tops 0 to 100 qualify, which makes 6.
    for (int i = first; i < m_items.size() && m_tops[i] < bottom; ++i)
        ++n;
    return n;
}

long Q3ListBox::maxItemWidth() const
{
    ensureLayout();
    return m_widest;
}

void Q3ListBox::setSelectionMode(SelectionMode mode)
{
    if (mode == m_selectionMode)
        return;
    // Several entries may be selected when leaving Multi or Extended, which Single can't
    // represent, so all are cleared. The current entry stays. Changing to Multi or Extended keeps
    // the selection.
    if ((mode == Single || mode == NoSelection) && m_selectionMode != Single)
        clearSelection();
    m_selectionMode = mode;
}

bool Q3ListBox::setSelectedQuietly(Q3ListBoxItem *item, bool select)
{
    // A refused request to select turns into a request to deselect, while deselecting is allowed
    // in each mode. The result tells the caller whether the flag changed; emitting the signal is
    // left to the caller.
    select = select && item->isSelectable() && m_selectionMode != NoSelection;
    if (item->m_selected == select)
        return false;
    item->m_selected = select;
    updateItem(item);
    return true;
}

void Q3ListBox::setSelected(Q3ListBoxItem *item, bool select)
{
    if (!item || item->m_listBox != this)
        return;
    if (m_selectionMode == Single && select) {
        // Selecting another entry in Single mode goes through setCurrentItem, which deselects the
        // old one and emits the signals. Setting the flag directly would leave two entries
        // selected. The current entry itself can be selected by the code below.
        if (item != m_current) {
            setCurrentItem(item);
            return;
        }
    }
    if (!setSelectedQuietly(item, select))
        return;
    emit selectionChanged();
    if (m_selectionMode == Single)
        emit selectionChanged(item);
}

bool Q3ListBox::isSelected(int index) const
{
    const Q3ListBoxItem *i = item(index);
    return i && i->m_selected;
}

bool Q3ListBox::isSelected(const Q3ListBoxItem *item) const
{
    return item && item->m_listBox == this && item->m_selected;
}

void Q3ListBox::setVariableHeight(bool enable)
{
    m_variableHeight = enable;
    triggerUpdate(true);
}

int Q3ListBox::itemHeight(int index) const
{
    ensureLayout();
    if (index < 0 || index >= m_items.size())
        return 0;
    return m_tops[index + 1] - m_tops[index];
}

Q3ListBoxItem *Q3ListBox::itemAt(const QPoint &viewPos) const
{
    // Only the vertical position counts, so a point beside a row still hits it. Points above or
    // below the view hit nothing, even if scrolled-out rows lie there.
    if (viewPos.y() < 0 || viewPos.y() >= visibleHeight())
        return nullptr;
    return item(rowAt(viewPos.y() + contentsY()));
}

QRect Q3ListBox::itemRect(Q3ListBoxItem *item) const
{
    ensureLayout();
    // An item of another box gets an invalid rectangle, which itemVisible recognises with isValid.
    if (!item || item->m_listBox != this)
        return QRect(0, 0, -1, -1);
    const int i = item->m_index;
    // The rectangle is in viewport coordinates and covers the whole row, not just the width of the
    // text or picture.
    return QRect(-contentsX(),
                 m_tops[i] - contentsY(),
                 qMax(contentsWidth(), visibleWidth()),
                 m_tops[i + 1] - m_tops[i]);
}

bool Q3ListBox::itemVisible(int index) const
{
    return itemVisible(item(index));
}

bool Q3ListBox::itemVisible(const Q3ListBoxItem *item) const
{
    const QRect r = itemRect(const_cast<Q3ListBoxItem *>(item));
    // Any vertical overlap with the view counts as visible; a row of zero height gives an invalid
    // rectangle and does not.
    return r.isValid() && r.bottom() >= 0 && r.top() < visibleHeight();
}

void Q3ListBox::triggerUpdate(bool doLayout)
{
    if (doLayout)
        m_layoutDirty = true;
    viewport()->update();
}

void Q3ListBox::updateItem(int index)
{
    updateItem(item(index));
}

void Q3ListBox::updateItem(Q3ListBoxItem *item)
{
    if (!item || item->m_listBox != this)
        return;
    // With a dirty layout the row's old position means nothing, so the whole view is repainted.
    // This also avoids a relayout for each change in a loop over many entries.
    if (m_layoutDirty) {
        viewport()->update();
        return;
    }
    viewport()->update(itemRect(item));
}

void Q3ListBox::sort(bool ascending)
{
    // The sort is stable in both directions: entries that compare equal keep their order, since
    // neither c < 0 nor c > 0 holds for them.
    std::stable_sort(
            m_items.begin(), m_items.end(), [ascending](Q3ListBoxItem *a, Q3ListBoxItem *b) {
                const int c = a->text().localeAwareCompare(b->text());
                return ascending ? c < 0 : c > 0;
            });
    // Sorting moves the pointers only, so the stored row numbers must be rebuilt. The current
    // entry is held by pointer and stays the same entry.
    renumber(0);
    contentsChanged();
}

QSize Q3ListBox::sizeHint() const
{
    ensureLayout();
    const int rows = qMin(int(count()), 10);
    // The element after the last counted row holds the height of the rows before it: three rows of
    // 20 give m_tops[3] = 60. An empty list asks for room for ten lines of text.
    const int h = rows > 0 ? m_tops[rows] : 10 * fontMetrics().lineSpacing();
    const int f = 2 * frameWidth();
    return QSize(qMax(m_widest, 100) + f, h + f);
}

QSize Q3ListBox::minimumSizeHint() const
{
    return Q3ScrollView::minimumSizeHint();
}

void Q3ListBox::clear()
{
    // Items are unlinked before deletion, as in the destructor, so none of them calls back into
    // detach. No selectionChanged or highlighted signal is emitted for the lost entries.
    m_clearing = true;
    const QVector<Q3ListBoxItem *> items = m_items;
    m_items.clear();
    for (Q3ListBoxItem *i : items) {
        i->m_listBox = nullptr;
        delete i;
    }
    m_current = m_pressed = m_hover = nullptr;
    m_anchor = -1;
    m_clearing = false;
    // Index -1 stands for the whole list here, where detach passes the single row.
    if (m_combo)
        m_combo->listBoxItemRemoved(-1);
    setContentsPos(0, 0);
    contentsChanged();
}

void Q3ListBox::ensureCurrentVisible()
{
    ensureLayout();
    if (!m_current)
        return;
    const int i = m_current->m_index;
    const int h = m_tops[i + 1] - m_tops[i];
    // Asks for the middle of the row with half its height as margin, which brings the full row
    // into view: for 40 to 60 that is 50 plus or minus 10. Passing contentsX with no margin keeps
    // the horizontal position.
    ensureVisible(contentsX(), m_tops[i] + h / 2, 0, h / 2);
}

void Q3ListBox::clearSelection()
{
    bool changed = false;
    for (Q3ListBoxItem *i : qAsConst(m_items))
        changed |= setSelectedQuietly(i, false);
    if (changed)
        emit selectionChanged();
}

void Q3ListBox::selectAll(bool select)
{
    if (m_selectionMode == Single || m_selectionMode == NoSelection) {
        // With at most one selectable entry, selecting all has no meaning and is ignored, but
        // deselecting all still works.
        if (!select)
            clearSelection();
        return;
    }
    bool changed = false;
    for (Q3ListBoxItem *i : qAsConst(m_items))
        changed |= setSelectedQuietly(i, select);
    if (changed)
        emit selectionChanged();
}

void Q3ListBox::invertSelection()
{
    if (m_selectionMode == Single || m_selectionMode == NoSelection)
        return;
    bool changed = false;
    // Entries that can't be selected stay unselected, because setSelectedQuietly refuses them.
    for (Q3ListBoxItem *i : qAsConst(m_items))
        changed |= setSelectedQuietly(i, !i->m_selected);
    if (changed)
        emit selectionChanged();
}

void Q3ListBox::ensureLayout() const
{
    // Lets const getters bring the geometry up to date on demand. Call this before reading m_tops
    // or m_widest.
    if (m_layoutDirty)
        const_cast<Q3ListBox *>(this)->relayout();
}

void Q3ListBox::relayout()
{
    // Reset first, so that a geometry query made while resizeContents runs finds a clean layout
    // and does not start another relayout.
    m_layoutDirty = false;
    const int n = m_items.size();
    m_tops.resize(n + 1);
    int uniform = 0;
    if (!m_variableHeight) {
        // With fixed heights each row is as tall as the tallest entry. Heights 16, 24 and 16 give
        // tops 0, 24, 48, 72; with variable heights they give 0, 16, 40, 56.
        for (Q3ListBoxItem *i : qAsConst(m_items))
            uniform = qMax(uniform, i->height(this));
    }
    int y = 0;
    m_widest = 0;
    for (int k = 0; k < n; ++k) {
        m_tops[k] = y;
        y += m_variableHeight ? m_items[k]->height(this) : uniform;
        m_widest = qMax(m_widest, m_items[k]->width(this));
    }
    m_tops[n] = y;
    resizeContents(m_widest, y);
}

int Q3ListBox::rowAt(int contentsY) const
{
    ensureLayout();
    if (m_items.isEmpty() || contentsY < 0 || contentsY >= m_tops.last())
        return -1;
    // Finds the first top beyond the position and steps back one. For tops 0, 16, 40, 56 and
    // position 20 that is the 40 at index 2, so row 1. The range check above keeps the result
    // below the item count, and rows of zero height are never returned.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), contentsY);
    return int(it - m_tops.begin()) - 1;
}

void Q3ListBox::drawContentsOffset(QPainter *p, int ox, int oy, int cx, int cy, int cw, int ch)
{
    ensureLayout();
    p->setFont(font());
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const QPalette pal = palette();
    const int w = qMax(contentsWidth(), visibleWidth());
    // Painting starts at the first row touching the clip. Below the last row rowAt returns -1, so
    // the loop is skipped and only the background is filled.
    int row = rowAt(qMax(0, cy));
    for (; row >= 0 && row < m_items.size() && m_tops[row] < cy + ch; ++row) {
        Q3ListBoxItem *item = m_items[row];
        const int h = m_tops[row + 1] - m_tops[row];
        p->save();
        // Each entry paints as if its upper left corner were at 0, 0. The save and restore around
        // it also undo any pen or font change the entry makes.
        p->translate(-ox, m_tops[row] - oy);
        // An entry with custom highlighting gets the plain background and text colour even when
        // selected, and has to show that state itself.
        const bool highlight = item->m_selected && !item->m_customHighlighting;
        p->fillRect(0, 0, w, h, pal.brush(group, highlight ? QPalette::Highlight : QPalette::Base));
        p->setPen(pal.color(group, highlight ? QPalette::HighlightedText : QPalette::Text));
        item->paint(p);
        // Drawn after the entry so that its painting can't cover the focus frame.
        if (item == m_current && hasFocus()) {
            QStyleOptionFocusRect opt;
            opt.initFrom(this);
            opt.rect = QRect(0, 0, w, h);
            opt.backgroundColor
                    = pal.color(group, highlight ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, p, this);
        }
        p->restore();
    }
    const int bottom = m_tops.isEmpty() ? 0 : m_tops.last();
    // The area under the last row belongs to no entry and would otherwise keep old pixels, for
    // example after a removal.
    if (bottom < cy + ch)
        p->fillRect(QRect(cx - ox, bottom - oy, cw, cy + ch - bottom),
                    pal.brush(group, QPalette::Base));
}

void Q3ListBox::viewportResizeEvent(QResizeEvent *e)
{
    Q3ScrollView::viewportResizeEvent(e);
    // Rows are painted to the full view width, so highlights must be redrawn to the new edge.
    viewport()->update();
}

void Q3ListBox::mousePressEvent(QMouseEvent *e)
{
    Q3ListBoxItem *item = itemAt(e->pos());
    m_pressed = item;
    if (item) {
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        switch (m_selectionMode) {
        case Single:
        case NoSelection:
            setCurrentItem(item);
            break;
        case Multi:
            setCurrentItem(item);
            // Only the left button toggles in Multi mode; other buttons just move the current
            // entry and the anchor.
            if (e->button() == Qt::LeftButton)
                setSelected(item, !item->m_selected);
            m_anchor = item->m_index;
            break;
        case Extended:
            if (shift) {
                // The anchor stays put, so repeated Shift clicks grow or shrink the range from the
                // same row. Holding Ctrl as well keeps entries outside the range selected.
                selectRange(m_anchor < 0 ? item->m_index : m_anchor, item->m_index, !ctrl);
            } else if (ctrl) {
                setSelected(item, !item->m_selected);
                m_anchor = item->m_index;
            } else {
                // A right click on a selected entry keeps the whole selection, so that a context
                // menu can act on it.
                if (!(e->button() == Qt::RightButton && item->m_selected))
                    selectRange(item->m_index, item->m_index, true);
                m_anchor = item->m_index;
            }
            // Comes after the selection change, so slots on highlighted already see the final
            // selection.
            setCurrentItem(item);
            break;
        }
    }
    // Also sent for a press on the empty area, with a null item.
    emitButtonSignals(e, item, true);
}

void Q3ListBox::mouseReleaseEvent(QMouseEvent *e)
{
    Q3ListBoxItem *item = itemAt(e->pos());
    Q3ListBoxItem *pressedItem = m_pressed;
    m_pressed = nullptr;
    // A click needs press and release on the same entry. Two nulls match as well, so a click on
    // the empty area is reported with a null item.
    if (item == pressedItem)
        emitButtonSignals(e, item, false);
}

void Q3ListBox::emitButtonSignals(QMouseEvent *e, Q3ListBoxItem *item, bool press)
{
    const QPoint global = e->globalPos();
    const int button = int(e->button());
    const bool right = e->button() == Qt::RightButton;
    if (press) {
        emit pressed(item);
        emit pressed(item, global);
        emit mouseButtonPressed(button, item, global);
        if (right)
            emit rightButtonPressed(item, global);
        return;
    }
    emit clicked(item);
    emit clicked(item, global);
    emit mouseButtonClicked(button, item, global);
    if (right)
        emit rightButtonClicked(item, global);
}

void Q3ListBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    Q3ListBoxItem *item = itemAt(e->pos());
    if (!item)
        return;
    emit doubleClicked(item);
    // The selected signals mean that the entry was chosen; they do not depend on its selected
    // flag.
    emit selected(item->m_index);
    emit selected(item->text());
    emit selected(item);
}

void Q3ListBox::mouseMoveEvent(QMouseEvent *e)
{
    Q3ListBoxItem *item = itemAt(e->pos());
    // Hover signals fire only when the entry under the pointer changes, not on each move, and
    // before any drag handling.
    if (item != m_hover) {
        m_hover = item;
        if (item)
            emit onItem(item);
        else
            emit onViewport();
    }
    if (!(e->buttons() & Qt::LeftButton) || !item || item == m_current)
        return;
    // A drag that began outside the box (on the button that opened it as a popup) moves the
    // current entry as well, but only while it is over the visible entries.
    if (!m_pressed && !viewport()->rect().contains(e->pos()))
        return;
    // The range runs from the anchor to the pointer, so dragging back deselects the rows left
    // behind unless Ctrl is held.
    if (m_selectionMode == Extended)
        selectRange(m_anchor < 0 ? item->m_index : m_anchor,
                    item->m_index,
                    !(e->modifiers() & Qt::ControlModifier));
    // Dragging in Multi mode changes neither the current entry nor the selection.
    if (m_selectionMode != Multi)
        setCurrentItem(item);
}

void Q3ListBox::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    // A menu opened by key has no useful pointer position, so it is placed at the centre of the
    // current row.
    if (e->reason() == QContextMenuEvent::Keyboard) {
        if (m_current) {
            const QRect r = itemRect(m_current);
            emit contextMenuRequested(m_current, viewport()->mapToGlobal(r.center()));
        }
        return;
    }
    emit contextMenuRequested(itemAt(e->pos()), e->globalPos());
}

void Q3ListBox::keyPressEvent(QKeyEvent *e)
{
    ensureLayout();
    if (m_items.isEmpty()) {
        // Ignoring the event lets Qt offer the key to the parent widget; the same goes for keys
        // not handled below.
        e->ignore();
        return;
    }
    const int current = m_current ? m_current->m_index : -1;
    int target = -1;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_current) {
            emit returnPressed(m_current);
            emit selected(current);
            emit selected(m_current->text());
            emit selected(m_current);
        }
        return;
    case Qt::Key_Space:
        if (m_current && (m_selectionMode == Multi || m_selectionMode == Extended))
            setSelected(m_current, !m_current->m_selected);
        return;
    case Qt::Key_Up:
        target = qMax(0, current - 1);
        break;
    case Qt::Key_Down:
        target = qMin(m_items.size() - 1, current + 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = m_items.size() - 1;
        break;
    case Qt::Key_PageUp:
        // A page is one row less than the visible count, so one row stays in sight, but at least
        // one row. With 6 visible rows, current row 8 goes to 3, and row 3 goes to 0 after
        // clamping.
        target = qMax(0, current - qMax(1, numItemsVisible() - 1));
        break;
    case Qt::Key_PageDown:
        target = qMin(m_items.size() - 1, current + qMax(1, numItemsVisible() - 1));
        break;
    default:
        e->ignore();
        return;
    }
    moveCurrent(target, e->modifiers());
}

void Q3ListBox::moveCurrent(int index, Qt::KeyboardModifiers modifiers)
{
    Q3ListBoxItem *item = this->item(index);
    if (!item)
        return;
    if (m_selectionMode == Extended) {
        // Shift extends from the fixed anchor, a plain key selects one row and moves the anchor
        // there, and Ctrl alone moves the current entry without touching the selection.
        if (modifiers & Qt::ShiftModifier) {
            selectRange(m_anchor < 0 ? index : m_anchor, index, true);
        } else if (!(modifiers & Qt::ControlModifier)) {
            selectRange(index, index, true);
            m_anchor = index;
        }
    }
    setCurrentItem(item);
    ensureCurrentVisible();
}

void Q3ListBox::selectRange(int from, int to, bool clearOthers)
{
    // The range may run either way: from 5 to 2 selects rows 2 to 5, both ends included. All
    // changes together cause a single selectionChanged.
    const int a = qMin(from, to);
    const int b = qMax(from, to);
    bool changed = false;
    for (int k = 0; k < m_items.size(); ++k) {
        if (k >= a && k <= b)
            changed |= setSelectedQuietly(m_items[k], true);
        else if (clearOthers)
            changed |= setSelectedQuietly(m_items[k], false);
    }
    if (changed)
        emit selectionChanged();
}

void Q3ListBox::focusInEvent(QFocusEvent *e)
{
    Q3ScrollView::focusInEvent(e);
    // The focus frame is painted only while the box has focus, so the current row must be redrawn
    // here and on focus loss.
    updateItem(m_current);
}

void Q3ListBox::focusOutEvent(QFocusEvent *e)
{
    Q3ScrollView::focusOutEvent(e);
    updateItem(m_current);
}

void Q3ListBox::leaveEvent(QEvent *e)
{
    // Forgetting the entry makes onItem fire again when the pointer returns to the same one. No
    // onViewport is sent for leaving.
    m_hover = nullptr;
    Q3ScrollView::leaveEvent(e);
}

void Q3ListBox::changeEvent(QEvent *e)
{
    Q3ScrollView::changeEvent(e);
    // Entry sizes depend on font metrics, so the cached positions no longer hold.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        triggerUpdate(true);
}
