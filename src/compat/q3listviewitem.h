/*
 * Keeps the links, texts and state flags of one tree row, and declares the hooks through which a
 * row is measured, painted, sorted and renamed. Siblings form a doubly linked chain through m_next
 * and m_prev, while m_parent, m_first and m_last tie that chain to the levels around it. Child
 * order is brought up to date on demand by enforceSortOrder, so code that follows the raw links
 * downwards has to call it first, as the iterator does on each step forward. The view and the
 * iterator are friends, so they can work on the links directly.
 */
#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <memory>

class Q3ListView;
class QColorGroup;
class QDropEvent;
class QFontMetrics;
class QMimeSource;
class QPainter;
class QPoint;
class QRect;

// One row of a Q3ListView. Rows form a tree owned from the top: a row owns its children,
// deleting a row deletes them, and a row removes itself from its parent and view when it
// is deleted. Rows paint themselves cell by cell through paintCell, set their own height
// in setup and sort through compare and key; subclasses override those to change the look.
class Q3ListViewItem
{
public:
    // A bare nullptr as the only argument does not compile, since it fits the view and the row
    // overload equally well.
    explicit Q3ListViewItem(Q3ListView *parent);
    explicit Q3ListViewItem(Q3ListViewItem *parent);
    // A nullptr second argument selects this overload and not the one taking labels, because a
    // pointer conversion ranks above building a QString.
    Q3ListViewItem(Q3ListView *parent, Q3ListViewItem *after);
    Q3ListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);
    Q3ListViewItem(Q3ListView *parent,
                   const QString &label1,
                   const QString &label2 = QString(),
                   const QString &label3 = QString(),
                   const QString &label4 = QString(),
                   const QString &label5 = QString(),
                   const QString &label6 = QString(),
                   const QString &label7 = QString(),
                   const QString &label8 = QString());
    Q3ListViewItem(Q3ListViewItem *parent,
                   const QString &label1,
                   const QString &label2 = QString(),
                   const QString &label3 = QString(),
                   const QString &label4 = QString(),
                   const QString &label5 = QString(),
                   const QString &label6 = QString(),
                   const QString &label7 = QString(),
                   const QString &label8 = QString());
    Q3ListViewItem(Q3ListView *parent,
                   Q3ListViewItem *after,
                   const QString &label1,
                   const QString &label2 = QString(),
                   const QString &label3 = QString(),
                   const QString &label4 = QString(),
                   const QString &label5 = QString(),
                   const QString &label6 = QString(),
                   const QString &label7 = QString(),
                   const QString &label8 = QString());
    Q3ListViewItem(Q3ListViewItem *parent,
                   Q3ListViewItem *after,
                   const QString &label1,
                   const QString &label2 = QString(),
                   const QString &label3 = QString(),
                   const QString &label4 = QString(),
                   const QString &label5 = QString(),
                   const QString &label6 = QString(),
                   const QString &label7 = QString(),
                   const QString &label8 = QString());
    // Virtual because rows are deleted through base pointers, for example when a parent deletes
    // children of a subclass type.
    virtual ~Q3ListViewItem();

    // A copied row would hold the same child pointers as the original, so two rows would own and
    // delete the same children.
    Q3ListViewItem(const Q3ListViewItem &) = delete;
    Q3ListViewItem &operator=(const Q3ListViewItem &) = delete;

    // Makes newChild the first child of this row (sorting may move it later).
    virtual void insertItem(Q3ListViewItem *newChild);
    // Unlinks a child; the caller owns it afterwards.
    virtual void takeItem(Q3ListViewItem *item);
    // Deletes nothing. The call goes through the virtual takeItem, so a subclass that overrides
    // takeItem is reached from here too.
    virtual void removeItem(Q3ListViewItem *item) { takeItem(item); }

    int height() const;
    virtual void invalidateHeight();
    int totalHeight() const;
    virtual int width(const QFontMetrics &fm, const Q3ListView *lv, int column) const;
    void widthChanged(int column = -1) const;
    int depth() const;

    virtual void setText(int column, const QString &text);
    virtual QString text(int column) const;
    virtual void setPixmap(int column, const QPixmap &pm);
    virtual const QPixmap *pixmap(int column) const;

    virtual QString key(int column, bool ascending) const;
    virtual int compare(Q3ListViewItem *i, int column, bool ascending) const;
    virtual void sortChildItems(int column, bool ascending);

    // Reads the stored count, so it costs the same however many children there are.
    int childCount() const { return m_childCount; }
    bool isOpen() const { return m_open; }
    virtual void setOpen(bool open);
    virtual void setup();
    virtual void setSelected(bool s);
    bool isSelected() const { return m_selected; }

    virtual void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment);
    virtual void paintBranches(QPainter *p, const QColorGroup &cg, int w, int y, int h);
    virtual void paintFocus(QPainter *p, const QColorGroup &cg, const QRect &r);

    Q3ListViewItem *firstChild() const;
    // The last child (after sorting), without walking the children.
    Q3ListViewItem *lastChild() const;
    // Returns the raw link and sorts nothing. A loop that deletes rows must fetch this pointer
    // before the delete, as the link goes with the row.
    Q3ListViewItem *nextSibling() const { return m_next; }
    Q3ListViewItem *parent() const;
    Q3ListViewItem *itemAbove() const;
    Q3ListViewItem *itemBelow() const;
    int itemPos() const;
    Q3ListView *listView() const { return m_view; }

    virtual void setSelectable(bool enable);
    bool isSelectable() const { return m_selectable; }
    virtual void setExpandable(bool enable);
    bool isExpandable() const { return m_expandable; }

    void repaint() const;
    virtual void sort();
    // Moves the row to just after 'after', which must be a sibling.
    void moveItem(Q3ListViewItem *after);

    // The base version only stores the flag and requests no repaint. The iterator's drag and drop
    // filters read the same flags.
    virtual void setDragEnabled(bool allow) { m_dragEnabled = allow; }
    virtual void setDropEnabled(bool allow) { m_dropEnabled = allow; }
    bool dragEnabled() const { return m_dragEnabled; }
    bool dropEnabled() const { return m_dropEnabled; }
    virtual bool acceptDrop(const QMimeSource *mime) const;

    void setVisible(bool visible);
    // The row's own flag, read without consulting its ancestors, so true does not prove that the
    // row is on screen. The iterator's Visible and Invisible filters go by this value.
    bool isVisible() const { return m_visible; }

    virtual void setRenameEnabled(int column, bool enable);
    bool renameEnabled(int column) const;
    virtual void startRename(int column);

    virtual void setEnabled(bool enable);
    bool isEnabled() const { return m_enabled; }

    virtual int rtti() const;
    void setMultiLinesEnabled(bool enable);
    bool multiLinesEnabled() const { return m_multiLines; }

protected:
    // Sorts this row's children if the view's sort order changed since they were sorted.
    virtual void enforceSortOrder() const;
    virtual void setHeight(int height);
    virtual void activate();
    virtual void dropped(QDropEvent *e);
    virtual void dragEntered();
    virtual void dragLeft();
    virtual void okRename(int column);
    virtual void cancelRename(int column);

private:
    friend class Q3ListView;
    // The iterator needs m_prev, m_next, m_parent and m_root as well as the protected
    // enforceSortOrder, none of which are public.
    friend class Q3ListViewItemIterator;
    // An empty type whose only use is to tell the private constructor apart from the public one
    // that also takes just a view.
    struct RootTag
    {
    };
    Q3ListViewItem(Q3ListView *view, RootTag);

    void init();
    // The pointer carries no length, so the array passed in must have as many entries as the
    // definition reads.
    void setLabels(const QString *labels);
    void insertAfter(Q3ListViewItem *newChild, Q3ListViewItem *after);
    void unlink(Q3ListViewItem *item);
    void setView(Q3ListView *view);
    void markLayoutDirty() const;
    // Lets the iterator find out whether its current row lies somewhere below a row that is being
    // removed.
    bool isAncestorOf(const Q3ListViewItem *item) const;
    // Gives the step forward in tree order, and null ends the iterator's walk. It follows the
    // links as they stand, so sort the children before calling it.
    Q3ListViewItem *nextInTree(const Q3ListViewItem *stop = nullptr) const;
    // Used for stepping backwards: the row before a given one is the deepest last row under its
    // previous sibling.
    Q3ListViewItem *lastDescendant();

    // The initial values below apply to every constructor that does not set the member itself, so
    // a new field needs its default only here.
    Q3ListView *m_view = nullptr;
    Q3ListViewItem *m_parent = nullptr;
    Q3ListViewItem *m_first = nullptr;
    Q3ListViewItem *m_last = nullptr;
    // Null on the last sibling, which is the iterator's cue to climb to the parent when a subtree
    // goes away.
    Q3ListViewItem *m_next = nullptr;
    Q3ListViewItem *m_prev = nullptr;
    int m_childCount = 0;
    int m_height = 0;
    // Has meaning only together with m_layoutStamp, since an index from an earlier pass may now
    // belong to another row.
    int m_row = -1;             // index in the view's row layout
    unsigned m_layoutStamp = 0; // layout pass that set m_row
    int m_sortColumn = -2;      // column the children were last sorted by; -2 unsorted
    bool m_sortAscending = true;
    // Starts empty, so a valid column number does not prove that an entry exists for it.
    QVector<QString> m_texts;
    // Starts null, so a row without pixmaps carries one pointer and no vector. Check it before
    // use.
    std::unique_ptr<QVector<QPixmap>> m_pixmaps;
    quint32 m_renameColumns = 0;
    // Marks the top of the parent chain. Code that climbs through m_parent must stop here, as the
    // iterator does.
    bool m_root = false;
    bool m_open = false;
    bool m_selected = false;
    bool m_selectable = true;
    bool m_expandable = false;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_configured = false;
    bool m_widthDirty = true;
    bool m_dragEnabled = false;
    bool m_dropEnabled = false;
    bool m_multiLines = false;
};
// Lets a row pointer travel in a QVariant. Only the pointer is stored, so the variant does not
// keep the row alive.
Q_DECLARE_METATYPE(Q3ListViewItem *)
