/*
 * Declares a scrolling list that owns its entries and tracks one current entry separately from the
 * selected flags, which live in the entries. Index overloads look up the entry and forward to the
 * pointer versions, which hold the logic. Row positions are cached and rebuilt on demand, so even
 * const queries may trigger a layout. A combo box can be attached through m_combo and is then
 * notified of changes.
 */
#pragma once

#include "compat/q3listboxitem.h"
#include "compat/q3scrollview.h"

#include <QStringList>
#include <QTimer>
#include <QVector>

class Q3ComboBox;

// A one-column list of self-painting entries with Qt 3's index-based interface and
// signals: highlighted when the current entry changes, selected when an entry is chosen
// (double click or Return), clicked, pressed, onItem and selectionChanged.
class Q3ListBox : public Q3ScrollView
{
    Q_OBJECT

public:
    // Single ties the selection to the current entry. Multi toggles entries one by one with a left
    // click or Space. Extended adds ranges measured from an anchor row. NoSelection moves the
    // current entry only.
    enum SelectionMode { Single, Multi, Extended, NoSelection };
    // FitToHeight has the same value as FitToWidth, so the two can't be told apart or both appear
    // as cases of one switch.
    enum LayoutMode { FixedNumber, FitToWidth, FitToHeight = FitToWidth, Variable };

    explicit Q3ListBox(QWidget *parent = nullptr, const char *name = nullptr,
                       Qt::WindowFlags f = Qt::WindowFlags());
    ~Q3ListBox() override;

    uint count() const { return uint(m_items.size()); }

    void insertStringList(const QStringList &list, int index = -1);
    // The box takes ownership and will modify and delete the item, in spite of the const
    // parameter.
    void insertItem(const Q3ListBoxItem *item, int index = -1);
    void insertItem(const Q3ListBoxItem *item, const Q3ListBoxItem *after);
    void insertItem(const QString &text, int index = -1);
    void insertItem(const QPixmap &pixmap, int index = -1);
    void insertItem(const QPixmap &pixmap, const QString &text, int index = -1);
    void removeItem(int index);
    // Hands the item back to the caller undeleted, whereas removeItem destroys it.
    void takeItem(const Q3ListBoxItem *item);
    void changeItem(const Q3ListBoxItem *item, int index);
    void changeItem(const QString &text, int index);
    void changeItem(const QPixmap &pixmap, int index);
    void changeItem(const QPixmap &pixmap, const QString &text, int index);

    QString text(int index) const;
    const QPixmap *pixmap(int index) const;
    Q3ListBoxItem *item(int index) const;
    // Returns -1 for null or for an item of another box.
    int index(const Q3ListBoxItem *item) const;
    Q3ListBoxItem *firstItem() const { return item(0); }
    Q3ListBoxItem *findItem(const QString &text,
                            Qt::MatchFlags flags = Qt::MatchStartsWith) const;

    int currentItem() const;
    QString currentText() const { return text(currentItem()); }
    virtual void setCurrentItem(int index);
    // The index overload ends up here, so an override of this one sees both kinds of call.
    virtual void setCurrentItem(Q3ListBoxItem *item);
    // Returns null outside Single mode, even if entries are selected.
    Q3ListBoxItem *selectedItem() const;
    void centerCurrentItem();
    int topItem() const;
    virtual void setTopItem(int index);
    virtual void setBottomItem(int index);
    // Counts rows that are only partly in view as well.
    int numItemsVisible() const;
    long maxItemWidth() const;

    virtual void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const { return m_selectionMode; }
    void setMultiSelection(bool multi) { setSelectionMode(multi ? Multi : Single); }
    bool isMultiSelection() const { return m_selectionMode == Multi; }
    virtual void setSelected(Q3ListBoxItem *item, bool select);
    void setSelected(int index, bool select) { setSelected(item(index), select); }
    bool isSelected(int index) const;
    bool isSelected(const Q3ListBoxItem *item) const;

    // Only one column is laid out; the modes are kept for callers that set them.
    virtual void setColumnMode(LayoutMode mode) { m_columnMode = mode; }
    virtual void setColumnMode(int columns) { m_columns = qMax(1, columns); }
    LayoutMode columnMode() const { return m_columnMode; }
    int numColumns() const { return 1; }
    int numRows() const { return int(count()); }
    virtual void setVariableWidth(bool enable) { m_variableWidth = enable; }
    bool variableWidth() const { return m_variableWidth; }
    virtual void setVariableHeight(bool enable);
    bool variableHeight() const { return m_variableHeight; }

    // Returns 0 for a row that doesn't exist, which includes the default row of an empty list.
    int itemHeight(int index = 0) const;
    Q3ListBoxItem *itemAt(const QPoint &viewPos) const;
    QRect itemRect(Q3ListBoxItem *item) const;
    bool itemVisible(int index) const;
    bool itemVisible(const Q3ListBoxItem *item) const;
    // Pass true when entry sizes may have changed; false only repaints with the cached positions.
    void triggerUpdate(bool doLayout);
    void updateItem(int index);
    void updateItem(Q3ListBoxItem *item);
    void sort(bool ascending = true);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    virtual void clear();
    virtual void ensureCurrentVisible();
    virtual void clearSelection();
    virtual void selectAll(bool select);
    virtual void invertSelection();

signals:
    void highlighted(int index);
    void selected(int index);
    void highlighted(const QString &text);
    void selected(const QString &text);
    void highlighted(Q3ListBoxItem *item);
    void selected(Q3ListBoxItem *item);
    // Sent once per operation, however many entries changed.
    void selectionChanged();
    // Sent in Single mode only, after the form without arguments.
    void selectionChanged(Q3ListBoxItem *item);
    void currentChanged(Q3ListBoxItem *item);
    void clicked(Q3ListBoxItem *item);
    void clicked(Q3ListBoxItem *item, const QPoint &pos);
    // The item is null when the empty area was pressed; the clicked and mouse button signals
    // follow the same rule.
    void pressed(Q3ListBoxItem *item);
    void pressed(Q3ListBoxItem *item, const QPoint &pos);
    void doubleClicked(Q3ListBoxItem *item);
    void returnPressed(Q3ListBoxItem *item);
    void rightButtonClicked(Q3ListBoxItem *item, const QPoint &pos);
    void rightButtonPressed(Q3ListBoxItem *item, const QPoint &pos);
    void mouseButtonPressed(int button, Q3ListBoxItem *item, const QPoint &pos);
    void mouseButtonClicked(int button, Q3ListBoxItem *item, const QPoint &pos);
    // The position is global. The item can be null for a mouse request, but not for one made by
    // key.
    void contextMenuRequested(Q3ListBoxItem *item, const QPoint &pos);
    void onItem(Q3ListBoxItem *item);
    void onViewport();

protected:
    void drawContentsOffset(QPainter *p, int ox, int oy, int cx, int cy, int cw,
                            int ch) override;
    void viewportResizeEvent(QResizeEvent *e) override;
    // Mouse handling works in viewport coordinates, as Qt 3's list box did.
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    friend class Q3ListBoxItem;
    friend class Q3ComboBox;

    void attach(Q3ListBoxItem *item, int index);
    void detach(Q3ListBoxItem *item);
    void renumber(int from);
    void ensureLayout() const;
    void relayout();
    int rowAt(int contentsY) const;
    // Returns whether the flag changed and leaves the signal to the caller.
    bool setSelectedQuietly(Q3ListBoxItem *item, bool select);
    void selectRange(int from, int to, bool clearOthers);
    void moveCurrent(int index, Qt::KeyboardModifiers modifiers);
    void emitHighlighted(Q3ListBoxItem *item);
    void emitButtonSignals(QMouseEvent *e, Q3ListBoxItem *item, bool press);
    void contentsChanged();

    // Owned by the box. Each item's m_index equals its position here, which renumber restores
    // after a change.
    QVector<Q3ListBoxItem *> m_items;
    // Valid only while m_layoutDirty is false. The values never decrease as long as entry heights
    // aren't negative, which the binary search in rowAt depends on.
    QVector<int> m_tops; // one more than items: the total height last
    // Set whenever the list has entries: attach picks the first one and detach moves on to a
    // neighbour.
    Q3ListBoxItem *m_current = nullptr;
    // Remembers the entry from press to release, to decide whether the release counts as a click.
    Q3ListBoxItem *m_pressed = nullptr;
    Q3ListBoxItem *m_hover = nullptr;
    // Row where Extended ranges start, or -1 for none; a range then starts at its target row.
    int m_anchor = -1;
    int m_widest = 0;
    SelectionMode m_selectionMode = Single;
    LayoutMode m_columnMode = FixedNumber;
    int m_columns = 1;
    bool m_variableWidth = false;
    // When false, each row gets the height of the tallest entry.
    bool m_variableHeight = true;
    bool m_layoutDirty = true;
    // While set, attach picks no current entry and detach emits no selectionChanged.
    bool m_clearing = false;
    // Optional; checked for null before each notification.
    Q3ComboBox *m_combo = nullptr;
};
