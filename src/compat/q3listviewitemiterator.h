#pragma once

class Q3ListView;
class Q3ListViewItem;

// Walks every row of a list view in tree order (a row, then its children), closed rows
// included, optionally only the rows matching a set of flags. An iterator whose current
// row is deleted moves on to the next row, so rows can be deleted while walking.
class Q3ListViewItemIterator
{
public:
    enum IteratorFlag {
        Visible = 0x1,
        Invisible = 0x2,
        Selected = 0x4,
        Unselected = 0x8,
        Selectable = 0x10,
        NotSelectable = 0x20,
        DragEnabled = 0x40,
        DragDisabled = 0x80,
        DropEnabled = 0x100,
        DropDisabled = 0x200,
        Expandable = 0x400,
        NotExpandable = 0x800
    };

    Q3ListViewItemIterator();
    explicit Q3ListViewItemIterator(Q3ListViewItem *item);
    Q3ListViewItemIterator(Q3ListViewItem *item, int flags);
    explicit Q3ListViewItemIterator(Q3ListView *view);
    Q3ListViewItemIterator(Q3ListView *view, int flags);
    Q3ListViewItemIterator(const Q3ListViewItemIterator &other);
    Q3ListViewItemIterator &operator=(const Q3ListViewItemIterator &other);
    ~Q3ListViewItemIterator();

    Q3ListViewItemIterator &operator++();
    const Q3ListViewItemIterator operator++(int);
    Q3ListViewItemIterator &operator+=(int j);
    Q3ListViewItemIterator &operator--();
    const Q3ListViewItemIterator operator--(int);
    Q3ListViewItemIterator &operator-=(int j);

    Q3ListViewItem *operator*() { return m_current; }
    Q3ListViewItem *current() const { return m_current; }

private:
    friend class Q3ListView;
    void attach(Q3ListView *view);
    bool matches(const Q3ListViewItem *item) const;
    void skipToMatch();
    // Called by the view before 'item' and its children leave it.
    void itemRemoved(Q3ListViewItem *item);

    Q3ListViewItem *m_current = nullptr;
    Q3ListView *m_view = nullptr;
    int m_flags = 0;
};
