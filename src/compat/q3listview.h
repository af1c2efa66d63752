/*
 * Shows a tree of rows as a scrolling list with columns, and acts as the hub that rows report to.
 * Rows link themselves into the tree, then tell the view through private hooks such as
 * itemInserted, itemTaken and scheduleLayout, which friendship opens to them. In the other
 * direction rows read the view's font, item margin, sort column and sort order whenever they
 * measure, sort or paint themselves. A rename runs from the row's startRename into startRenameOf,
 * and ends when the row fetches the text with takeRenameText and emits itemRenamed on the view.
 */
#pragma once

#include "compat/q3listviewitem.h"
#include "compat/q3scrollview.h"

#include <QFontMetrics>
#include <QString>

#include <memory>

// Forward declarations are enough because this header uses these types only through pointers,
// references and a friend declaration.
class Q3DragObject;
class Q3Header;
class Q3ListViewItemIterator;
class QIcon;

// A multi-column tree of self-painting rows with a clickable header. Rows are
// Q3ListViewItem objects owned by the view; the view lays them out top to bottom in
// contents coordinates, paints each visible cell through the row's paintCell, sorts rows
// lazily by the chosen column, and reports presses, clicks, hovering, renames and opening
// or closing of rows through its signals (positions in those signals are global).
class Q3ListView : public Q3ScrollView
{
    Q_OBJECT

public:
    enum WidthMode { Manual, Maximum };
    enum SelectionMode { Single, Multi, Extended, NoSelection };
    enum ResizeMode { NoColumn, AllColumns, LastColumn };
    enum RenameAction { Accept, Reject };

    explicit Q3ListView(QWidget *parent = nullptr,
                        const char *name = nullptr,
                        Qt::WindowFlags f = Qt::WindowFlags());
    // Defined out of line because Private is incomplete here, and the unique_ptr needs the
    // complete type to delete it.
    ~Q3ListView() override;

    int treeStepSize() const;
    virtual void setTreeStepSize(int size);

    // Row constructors call this while the row is still being built. An override therefore gets a
    // row without its labels, and virtual calls on it do not yet reach the row's subclass.
    virtual void insertItem(Q3ListViewItem *item);
    virtual void takeItem(Q3ListViewItem *item);
    // Goes through the virtual takeItem, so an override of takeItem also sees removals made under
    // this name.
    virtual void removeItem(Q3ListViewItem *item) { takeItem(item); }

    Q3Header *header() const;

    virtual int addColumn(const QString &label, int width = -1);
    virtual int addColumn(const QIcon &icon, const QString &label, int width = -1);
    virtual void removeColumn(int index);
    virtual void setColumnText(int column, const QString &label);
    virtual void setColumnText(int column, const QIcon &icon, const QString &label);
    QString columnText(int column) const;
    virtual void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    virtual void setColumnWidthMode(int column, WidthMode mode);
    WidthMode columnWidthMode(int column) const;
    int columns() const;
    virtual void setColumnAlignment(int column, int alignment);
    int columnAlignment(int column) const;
    void hideColumn(int column);

    // The row at a viewport position, or null.
    Q3ListViewItem *itemAt(const QPoint &viewPos) const;
    // The row's rectangle in viewport coordinates; empty when the row is not shown.
    QRect itemRect(const Q3ListViewItem *item) const;
    // The row's top in contents coordinates.
    int itemPos(const Q3ListViewItem *item) const;
    void ensureItemVisible(const Q3ListViewItem *item);
    // Const because rows call it from their own const repaint, after changes to text, pixmap, open
    // state, expandability or enabled state.
    void repaintItem(const Q3ListViewItem *item) const;

    virtual void setMultiSelection(bool enable);
    bool isMultiSelection() const;
    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const;

    virtual void clearSelection();
    virtual void setSelected(Q3ListViewItem *item, bool selected);
    void setSelectionAnchor(Q3ListViewItem *item);
    bool isSelected(const Q3ListViewItem *item) const;
    Q3ListViewItem *selectedItem() const;
    virtual void setOpen(Q3ListViewItem *item, bool open);
    bool isOpen(const Q3ListViewItem *item) const;

    virtual void setCurrentItem(Q3ListViewItem *item);
    Q3ListViewItem *currentItem() const;
    Q3ListViewItem *firstChild() const;
    // The last top-level row, without walking the rows.
    Q3ListViewItem *lastChild() const;
    Q3ListViewItem *lastItem() const;
    int childCount() const;

    virtual void setAllColumnsShowFocus(bool enable);
    bool allColumnsShowFocus() const;
    virtual void setItemMargin(int margin);
    // Counts at both edges of a cell, in height as well as width, and once more after a pixmap.
    // With a margin of 1, a font 15 pixels high gives 15 + 2 = 17, which the row rounds up to 18.
    int itemMargin() const;
    virtual void setRootIsDecorated(bool enable);
    bool rootIsDecorated() const;

    // Sorts by 'column'; -1 keeps rows in insertion order.
    virtual void setSorting(int column, bool ascending = true);
    // Rows compare this and sortOrder() with the values their children were last sorted by, and
    // sort again on a mismatch. A negative column makes them leave the children in their linked
    // order.
    int sortColumn() const;
    void setSortColumn(int column);
    Qt::SortOrder sortOrder() const;
    void setSortOrder(Qt::SortOrder order);
    virtual void sort();
    virtual void setShowSortIndicator(bool show);
    bool showSortIndicator() const;
    virtual void setShowToolTips(bool show);
    bool showToolTips() const;
    virtual void setResizeMode(ResizeMode mode);
    ResizeMode resizeMode() const;

    Q3ListViewItem *findItem(const QString &text,
                             int column,
                             Qt::MatchFlags flags
                             = Qt::MatchExactly | Qt::MatchCaseSensitive) const;

    virtual void setDefaultRenameAction(RenameAction action);
    RenameAction defaultRenameAction() const;
    bool isRenaming() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *o, QEvent *e) override;

public slots:
    virtual void clear();
    virtual void invertSelection();
    virtual void selectAll(bool select);
    void triggerUpdate();
    void adjustColumn(int column);

signals:
    void selectionChanged();
    // Several signals here are overloaded, so a connect that uses a member pointer must name the
    // overload, for example with QOverload.
    void selectionChanged(Q3ListViewItem *item);
    void currentChanged(Q3ListViewItem *item);
    void clicked(Q3ListViewItem *item);
    void clicked(Q3ListViewItem *item, const QPoint &pos, int column);
    void pressed(Q3ListViewItem *item);
    void pressed(Q3ListViewItem *item, const QPoint &pos, int column);
    void doubleClicked(Q3ListViewItem *item);
    void doubleClicked(Q3ListViewItem *item, const QPoint &pos, int column);
    void returnPressed(Q3ListViewItem *item);
    void spacePressed(Q3ListViewItem *item);
    void rightButtonClicked(Q3ListViewItem *item, const QPoint &pos, int column);
    void rightButtonPressed(Q3ListViewItem *item, const QPoint &pos, int column);
    void mouseButtonPressed(int button, Q3ListViewItem *item, const QPoint &pos, int column);
    void mouseButtonClicked(int button, Q3ListViewItem *item, const QPoint &pos, int column);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &pos, int column);
    void onItem(Q3ListViewItem *item);
    void onViewport();
    void expanded(Q3ListViewItem *item);
    void collapsed(Q3ListViewItem *item);
    void dropped(QDropEvent *e);
    // okRename emits the form without text first and this one second. The text is read back from
    // the row after setText, so it is what the row now holds, which may differ from what was typed
    // if a subclass changes it.
    void itemRenamed(Q3ListViewItem *item, int column, const QString &text);
    void itemRenamed(Q3ListViewItem *item, int column);

protected:
    void drawContentsOffset(QPainter *p, int ox, int oy, int cx, int cy, int cw, int ch) override;
    virtual void paintEmptyArea(QPainter *p, const QRect &rect);
    void viewportResizeEvent(QResizeEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void contentsMousePressEvent(QMouseEvent *e) override;
    void contentsMouseReleaseEvent(QMouseEvent *e) override;
    void contentsMouseDoubleClickEvent(QMouseEvent *e) override;
    void contentsMouseMoveEvent(QMouseEvent *e) override;
    void contentsContextMenuEvent(QContextMenuEvent *e) override;
    void contentsDragEnterEvent(QDragEnterEvent *e) override;
    void contentsDragMoveEvent(QDragMoveEvent *e) override;
    void contentsDragLeaveEvent(QDragLeaveEvent *e) override;
    void contentsDropEvent(QDropEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

    virtual Q3DragObject *dragObject();
    virtual void startDrag();

private slots:
    void headerSectionResized(int section, int oldSize, int newSize);
    void headerSectionClicked(int section);

private:
    // Rows need the private hooks below, and those hooks rely on being called at the right moment,
    // so they stay out of the public interface.
    friend class Q3ListViewItem;
    friend class Q3ListViewItemIterator;
    struct Private;

    void ensureLayout() const;
    void relayout();
    // Rows reach this through markLayoutDirty, often several times for one change. Even a const
    // height() can lead here, since the first height of a row runs its setup.
    void scheduleLayout();
    void updateHeaderGeometry();
    int rowIndexAt(int contentsY) const;
    int indentOf(const Q3ListViewItem *item) const;
    bool inBranch(const Q3ListViewItem *item, int contentsX) const;
    QColorGroup colorGroupFor(const Q3ListViewItem *item) const;
    // Called once per insertion, for the top of the inserted subtree, when the row is linked,
    // counted and knows its view. Its height is not measured yet.
    void itemInserted(Q3ListViewItem *item);
    // Called twice per removal: first with the row still linked in, then with a null item once it
    // is gone. The neighbour is the next sibling, else the previous one, else the parent row; it
    // is null when the only top-level row leaves.
    void itemTaken(Q3ListViewItem *parent, Q3ListViewItem *item, Q3ListViewItem *neighbour);
    void selectRange(Q3ListViewItem *from, Q3ListViewItem *to, bool clearOthers);
    bool setSelectedQuietly(Q3ListViewItem *item, bool selected);
    void moveCurrent(Q3ListViewItem *item, Qt::KeyboardModifiers modifiers);
    void finishRename(bool accept);
    void emitPressSignals(QMouseEvent *e, Q3ListViewItem *item, int column);
    // A row's startRename calls this after checking that the column allows renaming.
    void startRenameOf(Q3ListViewItem *item, int column);
    bool isRenamingItem(const Q3ListViewItem *item) const;
    // okRename stores the returned text, while cancelRename makes the same call and drops it.
    QString takeRenameText();
    Q3ListViewItem *itemAbove(const Q3ListViewItem *item) const;
    Q3ListViewItem *itemBelow(const Q3ListViewItem *item) const;
    bool inLayout(const Q3ListViewItem *item) const;
    // The advance of a one-line text in fm; during a layout pass, texts measured in the
    // view's own font are measured once, and kept for later passes (bounded).
    int textAdvance(const QFontMetrics &fm, const QString &text) const;
    void registerIterator(Q3ListViewItemIterator *it);
    void unregisterIterator(Q3ListViewItemIterator *it);

    std::unique_ptr<Private> d;
};
