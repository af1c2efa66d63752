/*
 * Declares a scrolling view with two coordinate systems, the contents plane and the visible
 * viewport. The overrides of Qt's event handlers are the entry points, and both the viewport and
 * the contents handlers are virtual, so a subclass can step in at either level. Contents size and
 * child positions are stored here, while the scroll position has no field of its own and is read
 * through contentsX and contentsY. The conversion functions link the two systems.
 */
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPoint>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QWheelEvent;

// A scroll area that works in contents coordinates: the widget shows a window of a larger
// contents plane, paints it through drawContents and hands mouse and drop events over with
// positions on that plane. List views and list boxes build on it.
class Q3ScrollView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Both enums are unscoped and share the class's scope, so a new value must not reuse a name
    // the other one has, such as Auto or Default.
    enum ResizePolicy { Default, Manual, AutoOne, AutoOneFit };
    enum ScrollBarMode { Auto, AlwaysOff, AlwaysOn };

    explicit Q3ScrollView(QWidget *parent = nullptr, const char *name = nullptr,
                          Qt::WindowFlags f = Qt::WindowFlags());
    ~Q3ScrollView() override;

    void setResizePolicy(ResizePolicy policy);
    ResizePolicy resizePolicy() const { return m_resizePolicy; }

    void addChild(QWidget *child, int x = 0, int y = 0);
    void moveChild(QWidget *child, int x, int y);
    void removeChild(QWidget *child);
    int childX(QWidget *child) const;
    int childY(QWidget *child) const;

    // The getters return the stored mode. Changing the policy through QAbstractScrollArea's own
    // setters leaves that mode as it was, so mode changes belong here.
    void setVScrollBarMode(ScrollBarMode mode);
    ScrollBarMode vScrollBarMode() const { return m_vMode; }
    void setHScrollBarMode(ScrollBarMode mode);
    ScrollBarMode hScrollBarMode() const { return m_hMode; }

    int contentsX() const;
    int contentsY() const;
    int contentsWidth() const { return m_contentsWidth; }
    int contentsHeight() const { return m_contentsHeight; }
    int visibleWidth() const;
    int visibleHeight() const;

    // Virtual, while contentsWidth and contentsHeight are not: a subclass can step in when the
    // size changes, but those getters go on returning the two stored fields.
    virtual void resizeContents(int w, int h);
    void setContentsPos(int x, int y);
    void scrollBy(int dx, int dy);
    void ensureVisible(int x, int y);
    void ensureVisible(int x, int y, int xmargin, int ymargin);
    void center(int x, int y);

    QPoint contentsToViewport(const QPoint &p) const;
    QPoint viewportToContents(const QPoint &p) const;
    void contentsToViewport(int x, int y, int &vx, int &vy) const;
    void viewportToContents(int vx, int vy, int &x, int &y) const;

    void updateContents(const QRect &r);
    void updateContents(int x, int y, int w, int h);
    void updateContents();
    void repaintContents(const QRect &r);
    void repaintContents(int x, int y, int w, int h);
    void repaintContents();

    void setDragAutoScroll(bool on) { m_dragAutoScroll = on; }
    bool dragAutoScroll() const { return m_dragAutoScroll; }

signals:
    void contentsMoving(int x, int y);

protected:
    virtual void drawContents(QPainter *p, int cx, int cy, int cw, int ch);
    virtual void drawContentsOffset(QPainter *p, int ox, int oy, int cx, int cy, int cw, int ch);

    virtual void viewportPaintEvent(QPaintEvent *e);
    virtual void viewportResizeEvent(QResizeEvent *e);
    virtual void viewportMousePressEvent(QMouseEvent *e);
    virtual void viewportMouseReleaseEvent(QMouseEvent *e);
    virtual void viewportMouseDoubleClickEvent(QMouseEvent *e);
    virtual void viewportMouseMoveEvent(QMouseEvent *e);
    virtual void viewportContextMenuEvent(QContextMenuEvent *e);

    virtual void contentsMousePressEvent(QMouseEvent *e);
    virtual void contentsMouseReleaseEvent(QMouseEvent *e);
    virtual void contentsMouseDoubleClickEvent(QMouseEvent *e);
    virtual void contentsMouseMoveEvent(QMouseEvent *e);
    virtual void contentsContextMenuEvent(QContextMenuEvent *e);
    virtual void contentsDragEnterEvent(QDragEnterEvent *e);
    virtual void contentsDragMoveEvent(QDragMoveEvent *e);
    virtual void contentsDragLeaveEvent(QDragLeaveEvent *e);
    virtual void contentsDropEvent(QDropEvent *e);

    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    // Qt calls this when a scroll bar's value changes, passing the old value minus the new one: a
    // vertical bar going from 10 to 30 gives dy = -20.
    void scrollContentsBy(int dx, int dy) override;

    // Brings the scroll bars in line with the contents and viewport sizes.
    void updateScrollBars();

private:
    // Taking the handler as a member pointer keeps the call virtual: calling through
    // &Q3ScrollView::contentsMousePressEvent reaches a subclass's override.
    void dispatchMouse(QMouseEvent *e, void (Q3ScrollView::*handler)(QMouseEvent *));
    bool dispatchDrag(QEvent *e);
    void placeChildren();
    void fitSoleChild();

    // The keys are plain pointers and carry no ownership. A hash has no set iteration order, so
    // nothing may depend on the order in which children were added.
    QHash<QWidget *, QPoint> m_children;
    ResizePolicy m_resizePolicy = Default;
    ScrollBarMode m_vMode = Auto;
    ScrollBarMode m_hMode = Auto;
    // Starts at 0 by 0 and is kept apart from the widget's own size.
    int m_contentsWidth = 0;
    int m_contentsHeight = 0;
    bool m_dragAutoScroll = true;
};
