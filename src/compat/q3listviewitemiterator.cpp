/*
 * Moves a cursor through the rows in tree order, forwards or backwards, stopping only at rows that
 * pass the flag filter; a null current row means the walk is over. While attached, an iterator is
 * registered with its view, which lets itemRemoved move the cursor before a row goes away.
 * Construction from a row or view, forward steps and removals all end in skipToMatch, while
 * backward steps filter in their own loop.
 */
#include "compat/q3listviewitemiterator.h"

#include "compat/q3listview.h"

Q3ListViewItemIterator::Q3ListViewItemIterator() = default;

Q3ListViewItemIterator::Q3ListViewItemIterator(Q3ListViewItem *item)
    : Q3ListViewItemIterator(item, 0)
{
}

Q3ListViewItemIterator::Q3ListViewItemIterator(Q3ListViewItem *item, int flags)
    : m_current(item), m_flags(flags)
{
    // A null row leaves the iterator unregistered and already at its end.
    if (item)
        attach(item->listView());
    skipToMatch();
}

Q3ListViewItemIterator::Q3ListViewItemIterator(Q3ListView *view)
    : Q3ListViewItemIterator(view, 0)
{
}

Q3ListViewItemIterator::Q3ListViewItemIterator(Q3ListView *view, int flags) : m_flags(flags)
{
    if (!view)
        return;
    m_current = view->firstChild();
    attach(view);
    skipToMatch();
}

Q3ListViewItemIterator::Q3ListViewItemIterator(const Q3ListViewItemIterator &other)
    : m_current(other.m_current), m_flags(other.m_flags)
{
    // The view tracks iterators by address, so the copy needs its own registration.
    attach(other.m_view);
}

Q3ListViewItemIterator &Q3ListViewItemIterator::operator=(const Q3ListViewItemIterator &other)
{
    // Without this test, self-assignment would clear m_view and then attach to null, losing the
    // registration.
    if (this == &other)
        return *this;
    // Must come before m_view is overwritten, or the old view would keep a pointer to this
    // iterator.
    if (m_view)
        m_view->unregisterIterator(this);
    m_view = nullptr;
    m_current = other.m_current;
    m_flags = other.m_flags;
    attach(other.m_view);
    return *this;
}

Q3ListViewItemIterator::~Q3ListViewItemIterator()
{
    if (m_view)
        m_view->unregisterIterator(this);
}

void Q3ListViewItemIterator::attach(Q3ListView *view)
{
    m_view = view;
    if (view)
        view->registerIterator(this);
}

Q3ListViewItemIterator &Q3ListViewItemIterator::operator++()
{
    if (!m_current)
        return *this;
    // Children are visited in their sorted order, as the view shows them.
    m_current->enforceSortOrder();
    m_current = m_current->nextInTree();
    skipToMatch();
    return *this;
}

const Q3ListViewItemIterator Q3ListViewItemIterator::operator++(int)
{
    Q3ListViewItemIterator old(*this);
    ++(*this);
    return old;
}

Q3ListViewItemIterator &Q3ListViewItemIterator::operator+=(int j)
{
    // Counts matching rows only: with Selected set, += 3 goes three selected rows on. Zero or a
    // negative j does nothing.
    while (m_current && j-- > 0)
        ++(*this);
    return *this;
}

Q3ListViewItemIterator &Q3ListViewItemIterator::operator--()
{
    while (m_current) {
        Q3ListViewItem *i = m_current;
        // With A holding B and C, followed by its sibling D, steps back from D visit C, B and then
        // A.
        if (i->m_prev)
            m_current = i->m_prev->lastDescendant();
        else
            m_current = i->parent();
        if (!m_current || matches(m_current))
            break;
    }
    return *this;
}

const Q3ListViewItemIterator Q3ListViewItemIterator::operator--(int)
{
    Q3ListViewItemIterator old(*this);
    --(*this);
    return old;
}

Q3ListViewItemIterator &Q3ListViewItemIterator::operator-=(int j)
{
    while (m_current && j-- > 0)
        --(*this);
    return *this;
}

bool Q3ListViewItemIterator::matches(const Q3ListViewItem *i) const
{
    // Flags combine with AND, so 0 accepts every row and a pair such as Visible and Invisible
    // together accepts none.
    const int f = m_flags;
    if ((f & Visible) && !i->isVisible())
        return false;
    if ((f & Invisible) && i->isVisible())
        return false;
    if ((f & Selected) && !i->isSelected())
        return false;
    if ((f & Unselected) && i->isSelected())
        return false;
    if ((f & Selectable) && !i->isSelectable())
        return false;
    if ((f & NotSelectable) && i->isSelectable())
        return false;
    if ((f & DragEnabled) && !i->dragEnabled())
        return false;
    if ((f & DragDisabled) && i->dragEnabled())
        return false;
    if ((f & DropEnabled) && !i->dropEnabled())
        return false;
    if ((f & DropDisabled) && i->dropEnabled())
        return false;
    if ((f & Expandable) && !i->isExpandable())
        return false;
    if ((f & NotExpandable) && i->isExpandable())
        return false;
    return true;
}

void Q3ListViewItemIterator::skipToMatch()
{
    while (m_current && !matches(m_current)) {
        m_current->enforceSortOrder();
        m_current = m_current->nextInTree();
    }
}

void Q3ListViewItemIterator::itemRemoved(Q3ListViewItem *item)
{
    if (!m_current || (m_current != item && !item->isAncestorOf(m_current)))
        return;
    // Continue after the removed subtree.
    Q3ListViewItem *next = nullptr;
    // The climb starts at the removed row, not at m_current, whose own next sibling may be leaving
    // too. If the row is a last child, its parent's next sibling is taken.
    for (Q3ListViewItem *i = item; i && !i->m_root; i = i->m_parent) {
        if (i->m_next) {
            next = i->m_next;
            break;
        }
    }
    m_current = next;
    // The row found may fail the filter, so the search goes on from there.
    skipToMatch();
}
