/*
 * Stores plain pointers in a QList together with one current index, which navigation, searching
 * and changes to the list all move. Removal goes through take, which unlinks the item, and then
 * dispose, which deletes it only when autoDelete is set. Searches by value and sorting rely on the
 * virtual compareItems, while the Ref variants compare addresses. The separate iterator keeps its
 * own index, so several walks over one list can run at once.
 */
#pragma once

#include <QList>

#include <algorithm>

// The item type the pointer collections hand to compareItems.
class Q3PtrCollection
{
public:
    typedef void *Item;
};

// A list of pointers with Qt 3's interface: an optional ownership flag (autoDelete) that
// deletes items as they are removed, a current position moved by first/next/at, and
// sorting and searching through the overridable compareItems.
template<class T>
class Q3PtrList
{
public:
    Q3PtrList() = default;
    // Copies share the items but never own them.
    Q3PtrList(const Q3PtrList &other) : m_items(other.m_items) {}
    Q3PtrList &operator=(const Q3PtrList &other)
    {
        if (this != &other) {
            clear();
            m_items = other.m_items;
            m_current = -1;
        }
        return *this;
    }
    virtual ~Q3PtrList() { clear(); }

    uint count() const { return uint(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }

    bool insert(uint i, const T *d)
    {
        // An index equal to the count is allowed and appends; anything larger is refused. The new
        // item becomes current.
        if (int(i) > m_items.size())
            return false;
        m_items.insert(int(i), const_cast<T *>(d));
        m_current = int(i);
        return true;
    }
    void inSort(const T *d)
    {
        int i = 0;
        // Stops at the first item that is not smaller, so a new item goes before its equals:
        // adding 3 to 1, 3, 5 puts it at index 1. The list must already be in compareItems order
        // for this to hold.
        while (i < m_items.size() && compareItems(m_items.at(i), const_cast<T *>(d)) < 0)
            ++i;
        insert(uint(i), d);
    }
    void prepend(const T *d) { insert(0, d); }
    void append(const T *d) { insert(count(), d); }
    bool replace(uint i, const T *d)
    {
        if (int(i) >= m_items.size())
            return false;
        dispose(m_items.at(int(i)));
        m_items[int(i)] = const_cast<T *>(d);
        m_current = int(i);
        return true;
    }

    bool remove(uint i)
    {
        if (int(i) >= m_items.size())
            return false;
        // The item is unlinked before it is deleted, so a destructor that looks at the list no
        // longer finds it there.
        dispose(take(i));
        return true;
    }
    bool remove() { return m_current >= 0 && remove(uint(m_current)); }
    // A successful find makes the match current, and the remove without arguments then drops
    // exactly that item.
    bool remove(const T *d) { return find(d) >= 0 && remove(); }
    bool removeRef(const T *d) { return findRef(d) >= 0 && remove(); }
    bool removeFirst() { return !isEmpty() && remove(0); }
    // The empty check must come first, since count() - 1 is unsigned and would wrap round.
    bool removeLast() { return !isEmpty() && remove(count() - 1); }

    // Unlinks an item without deleting it; the item after it becomes current.
    T *take(uint i)
    {
        if (int(i) >= m_items.size())
            return nullptr;
        T *item = m_items.takeAt(int(i));
        // Taking index 1 of three items leaves current at 1, the former third item. Taking the
        // last one, index 2, moves current back to 1, the new last. An emptied list has no current
        // item.
        m_current = m_items.isEmpty() ? -1 : qMin(int(i), m_items.size() - 1);
        return item;
    }
    T *take() { return m_current >= 0 ? take(uint(m_current)) : nullptr; }

    void clear()
    {
        // The list is emptied before any item is deleted, so destructors that call back into it
        // see an empty list and not half-deleted contents.
        const QList<T *> items = m_items;
        m_items.clear();
        m_current = -1;
        for (T *item : items)
            dispose(item);
    }

    void sort()
    {
        // Being stable, the sort keeps items that compare equal in their previous order.
        std::stable_sort(m_items.begin(), m_items.end(),
                         [this](T *a, T *b) { return compareItems(a, b) < 0; });
        // The old index would now point at some other item, so the position is dropped.
        m_current = -1;
    }

    int find(const T *d)
    {
        return findFrom(0, [this, d](T *i) { return compareItems(i, const_cast<T *>(d)) == 0; });
    }
    int findNext(const T *d)
    {
        // Starts just after the current item, or at the beginning when there is none. Because a
        // miss clears the position, a further findNext after -1 starts over from the first item.
        return findFrom(m_current + 1,
                        [this, d](T *i) { return compareItems(i, const_cast<T *>(d)) == 0; });
    }
    int findRef(const T *d)
    {
        return findFrom(0, [d](T *i) { return i == d; });
    }
    int findNextRef(const T *d)
    {
        return findFrom(m_current + 1, [d](T *i) { return i == d; });
    }
    uint contains(const T *d) const
    {
        uint n = 0;
        // compareItems is not const, hence the cast; each match adds 1 through the bool result.
        for (T *i : m_items)
            n += const_cast<Q3PtrList *>(this)->compareItems(i, const_cast<T *>(d)) == 0;
        return n;
    }
    uint containsRef(const T *d) const { return uint(m_items.count(const_cast<T *>(d))); }

    T *at(uint i)
    {
        // A bad index returns null and leaves the current position alone, unlike next and prev,
        // which clear it when they run off an end.
        if (int(i) >= m_items.size())
            return nullptr;
        m_current = int(i);
        return m_items.at(int(i));
    }
    int at() const { return m_current; }
    T *current() const { return m_current >= 0 ? m_items.at(m_current) : nullptr; }
    T *getFirst() const { return isEmpty() ? nullptr : m_items.first(); }
    T *getLast() const { return isEmpty() ? nullptr : m_items.last(); }
    T *first() { return isEmpty() ? nullptr : at(0); }
    T *last() { return isEmpty() ? nullptr : at(count() - 1); }
    T *next() { return step(+1); }
    T *prev() { return step(-1); }

    void setAutoDelete(bool enable) { m_autoDelete = enable; }
    bool autoDelete() const { return m_autoDelete; }
    const QList<T *> &toList() const { return m_items; }

protected:
    // Zero when equal; the sign orders items for sort and inSort. By default the
    // pointers themselves are compared.
    virtual int compareItems(Q3PtrCollection::Item a, Q3PtrCollection::Item b)
    {
        return a == b ? 0 : (a < b ? -1 : 1);
    }

private:
    template<class Pred>
    int findFrom(int from, Pred pred)
    {
        for (int i = qMax(0, from); i < m_items.size(); ++i) {
            if (pred(m_items.at(i))) {
                m_current = i;
                return i;
            }
        }
        m_current = -1;
        return -1;
    }
    T *step(int delta)
    {
        // Once a walk has run off either end the position is -1, and further steps keep returning
        // null instead of wrapping round. first or last has to be called to begin again.
        if (m_current < 0)
            return nullptr;
        m_current += delta;
        if (m_current < 0 || m_current >= m_items.size()) {
            m_current = -1;
            return nullptr;
        }
        return m_items.at(m_current);
    }
    void dispose(T *item)
    {
        if (m_autoDelete)
            delete item;
    }

    QList<T *> m_items;
    // Either -1 for no current item or a valid index into m_items. current() relies on this
    // without a range check, so any method that changes m_items must set it too.
    int m_current = -1;
    bool m_autoDelete = false;
};

// Walks a Q3PtrList without moving the list's own current position.
template<class T>
class Q3PtrListIterator
{
public:
    // Only the list's address is kept, so the list must outlive the iterator. Later changes to the
    // list do not adjust the index: if the item under the iterator is removed, it then stands on
    // the one that followed.
    explicit Q3PtrListIterator(const Q3PtrList<T> &list) : m_list(&list) {}

    uint count() const { return m_list->count(); }
    bool isEmpty() const { return m_list->isEmpty(); }
    bool atFirst() const { return m_index == 0; }
    bool atLast() const { return m_index == int(m_list->count()) - 1; }
    T *toFirst()
    {
        m_index = 0;
        return current();
    }
    T *toLast()
    {
        m_index = int(m_list->count()) - 1;
        return current();
    }
    T *current() const
    {
        const QList<T *> &items = m_list->toList();
        // The index may run past either end, where the result is null. Stepping past the last item
        // and then back with -- returns to the last item.
        return m_index >= 0 && m_index < items.size() ? items.at(m_index) : nullptr;
    }
    operator T *() const { return current(); }
    T *operator*() const { return current(); }
    T *operator++()
    {
        ++m_index;
        return current();
    }
    T *operator--()
    {
        --m_index;
        return current();
    }
    T *operator+=(uint j)
    {
        m_index += int(j);
        return current();
    }

private:
    const Q3PtrList<T> *m_list;
    int m_index = 0;
};
