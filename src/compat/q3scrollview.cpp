/*
 * Shows a large drawing surface, the contents, through a viewport whose offset is simply the
 * values of the two scroll bars. Events for the viewport enter at viewportEvent and pass through a
 * viewport handler to a contents handler, with positions shifted by that offset on the way; the
 * handler's accept or ignore answer is copied back. Painting follows the same path down to
 * drawContents. Child widgets are remembered in contents coordinates and moved whenever the offset
 * changes. Size changes of viewport or contents meet in updateScrollBars, which sets the scrolling
 * range.
 */
#include "compat/q3scrollview.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

static Qt::ScrollBarPolicy policyOf(Q3ScrollView::ScrollBarMode mode)
{
    switch (mode) {
    case Q3ScrollView::AlwaysOff:
        return Qt::ScrollBarAlwaysOff;
    case Q3ScrollView::AlwaysOn:
        return Qt::ScrollBarAlwaysOn;
    case Q3ScrollView::Auto:
        // Auto leaves the switch and shares the final return, which also covers a value outside
        // the enum.
        break;
    }
    return Qt::ScrollBarAsNeeded;
}

Q3ScrollView::Q3ScrollView(QWidget *parent, const char *name, Qt::WindowFlags f)
    : QAbstractScrollArea(parent)
{
    if (f)
        setWindowFlags(f);
    if (name)
        setObjectName(QString::fromLatin1(name));
    viewport()->setBackgroundRole(QPalette::Base);
    // The viewport fills itself with the base colour before painting, so drawContents need not
    // erase and areas it leaves out show the plain background.
    viewport()->setAutoFillBackground(true);
}

Q3ScrollView::~Q3ScrollView()
{
    // The children outlive this part of the object; their goodbyes must not reach it.
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

void Q3ScrollView::setResizePolicy(ResizePolicy policy)
{
    m_resizePolicy = policy;
    // Applied at once, so a child added before the policy was chosen is fitted too.
    fitSoleChild();
}

void Q3ScrollView::addChild(QWidget *child, int x, int y)
{
    if (!child)
        return;
    // Child positions are relative to the viewport and clipped by it, so the widget must live
    // there. setParent hides a widget, which is why show follows below.
    if (child->parentWidget() != viewport())
        child->setParent(viewport());
    // The stored point is in contents coordinates and does not change with scrolling. Adding the
    // same child again replaces its point.
    m_children.insert(child, QPoint(x, y));
    connect(child, &QObject::destroyed, this, [this](QObject *o) {
        // The widget part is already gone when destroyed is emitted; the pointer serves only as a
        // key. Without this, placeChildren would move a deleted widget.
        m_children.remove(static_cast<QWidget *>(o));
    });
    // Contents position minus scroll offset: a child at x 300 with the view scrolled by 100 sits
    // at 200 in the viewport.
    child->move(x - contentsX(), y - contentsY());
    child->show();
    fitSoleChild();
}

void Q3ScrollView::moveChild(QWidget *child, int x, int y)
{
    // A widget not yet known is added instead, which also moves it into the viewport and shows it.
    if (!m_children.contains(child)) {
        addChild(child, x, y);
        return;
    }
    m_children[child] = QPoint(x, y);
    child->move(x - contentsX(), y - contentsY());
}

void Q3ScrollView::removeChild(QWidget *child)
{
    // Only the record goes. The widget remains a child of the viewport and is neither hidden nor
    // deleted.
    m_children.remove(child);
}

int Q3ScrollView::childX(QWidget *child) const
{
    // An unknown child yields 0, the same as one at the left edge.
    return m_children.value(child).x();
}

int Q3ScrollView::childY(QWidget *child) const
{
    return m_children.value(child).y();
}

void Q3ScrollView::setVScrollBarMode(ScrollBarMode mode)
{
    m_vMode = mode;
    setVerticalScrollBarPolicy(policyOf(mode));
}

void Q3ScrollView::setHScrollBarMode(ScrollBarMode mode)
{
    m_hMode = mode;
    setHorizontalScrollBarPolicy(policyOf(mode));
}

int Q3ScrollView::contentsX() const
{
    // The scroll bar value is the only record of the offset, so the position cannot disagree with
    // the bar.
    return horizontalScrollBar()->value();
}

int Q3ScrollView::contentsY() const
{
    return verticalScrollBar()->value();
}

int Q3ScrollView::visibleWidth() const
{
    return viewport()->width();
}

int Q3ScrollView::visibleHeight() const
{
    return viewport()->height();
}

void Q3ScrollView::resizeContents(int w, int h)
{
    w = qMax(0, w);
    h = qMax(0, h);
    // Besides sparing a repaint, this ends a loop: new ranges can show or hide a scroll bar, which
    // resizes the viewport, which runs fitSoleChild and comes back here.
    if (w == m_contentsWidth && h == m_contentsHeight)
        return;
    m_contentsWidth = w;
    m_contentsHeight = h;
    updateScrollBars();
    viewport()->update();
}

void Q3ScrollView::setContentsPos(int x, int y)
{
    // The bars limit the values to their range, so callers may pass positions beyond the contents.
    // Each bar scrolls on its own, so a diagonal move can emit contentsMoving twice, the first
    // time with the old y.
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

void Q3ScrollView::scrollBy(int dx, int dy)
{
    setContentsPos(contentsX() + dx, contentsY() + dy);
}

void Q3ScrollView::ensureVisible(int x, int y)
{
    ensureVisible(x, y, 50, 50);
}

void Q3ScrollView::ensureVisible(int x, int y, int xmargin, int ymargin)
{
    const int pw = visibleWidth();
    const int ph = visibleHeight();
    int cx = contentsX();
    int cy = contentsY();
    // A margin larger than half the view would make the point jump to the edge.
    xmargin = qMin(xmargin, pw / 2);
    ymargin = qMin(ymargin, ph / 2);
    // Scrolls only as far as needed. With a view 200 wide at offset 0 and a margin of 50, x 180
    // lies beyond 150, so the offset becomes 180 + 50 - 200 = 30 and the point appears at 150. A
    // point already inside the margins changes nothing.
    if (x < cx + xmargin)
        cx = x - xmargin;
    else if (x >= cx + pw - xmargin)
        cx = x + xmargin - pw;
    if (y < cy + ymargin)
        cy = y - ymargin;
    else if (y >= cy + ph - ymargin)
        cy = y + ymargin - ph;
    setContentsPos(qMax(0, cx), qMax(0, cy));
}

void Q3ScrollView::center(int x, int y)
{
    setContentsPos(x - visibleWidth() / 2, y - visibleHeight() / 2);
}

QPoint Q3ScrollView::contentsToViewport(const QPoint &p) const
{
    return QPoint(p.x() - contentsX(), p.y() - contentsY());
}

QPoint Q3ScrollView::viewportToContents(const QPoint &p) const
{
    return QPoint(p.x() + contentsX(), p.y() + contentsY());
}

void Q3ScrollView::contentsToViewport(int x, int y, int &vx, int &vy) const
{
    vx = x - contentsX();
    vy = y - contentsY();
}

void Q3ScrollView::viewportToContents(int vx, int vy, int &x, int &y) const
{
    x = vx + contentsX();
    y = vy + contentsY();
}

void Q3ScrollView::updateContents(const QRect &r)
{
    // update only schedules a paint, and several calls may be merged; repaintContents paints
    // before it returns.
    viewport()->update(r.translated(-contentsX(), -contentsY()));
}

void Q3ScrollView::updateContents(int x, int y, int w, int h)
{
    updateContents(QRect(x, y, w, h));
}

void Q3ScrollView::updateContents()
{
    viewport()->update();
}

void Q3ScrollView::repaintContents(const QRect &r)
{
    viewport()->repaint(r.translated(-contentsX(), -contentsY()));
}

void Q3ScrollView::repaintContents(int x, int y, int w, int h)
{
    repaintContents(QRect(x, y, w, h));
}

void Q3ScrollView::repaintContents()
{
    viewport()->repaint();
}

void Q3ScrollView::drawContents(QPainter *, int, int, int, int) {}

// Moves the origin so that drawContents can use contents coordinates: at offset 100, something
// drawn at 130 appears at 30. A subclass may override this instead to do its own shifting.
void Q3ScrollView::drawContentsOffset(QPainter *p, int ox, int oy, int cx, int cy, int cw,
                                      int ch)
{
    p->translate(-ox, -oy);
    drawContents(p, cx, cy, cw, ch);
}

void Q3ScrollView::viewportPaintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    const QRect r = e->rect();
    // The clip is set in viewport coordinates, so it has to come before drawContentsOffset
    // translates the painter.
    p.setClipRect(r);
    drawContentsOffset(&p, contentsX(), contentsY(), r.x() + contentsX(), r.y() + contentsY(),
                       r.width(), r.height());
}

void Q3ScrollView::viewportResizeEvent(QResizeEvent *)
{
    // The scrolling range depends on the viewport's size, so it is worked out again before a sole
    // child is fitted to the new size.
    updateScrollBars();
    fitSoleChild();
}

void Q3ScrollView::viewportMousePressEvent(QMouseEvent *e)
{
    dispatchMouse(e, &Q3ScrollView::contentsMousePressEvent);
}

void Q3ScrollView::viewportMouseReleaseEvent(QMouseEvent *e)
{
    dispatchMouse(e, &Q3ScrollView::contentsMouseReleaseEvent);
}

void Q3ScrollView::viewportMouseDoubleClickEvent(QMouseEvent *e)
{
    dispatchMouse(e, &Q3ScrollView::contentsMouseDoubleClickEvent);
}

void Q3ScrollView::viewportMouseMoveEvent(QMouseEvent *e)
{
    dispatchMouse(e, &Q3ScrollView::contentsMouseMoveEvent);
}

void Q3ScrollView::viewportContextMenuEvent(QContextMenuEvent *e)
{
    QContextMenuEvent ce(e->reason(), viewportToContents(e->pos()), e->globalPos(),
                         e->modifiers());
    // The copy starts out ignored, so a handler must accept it explicitly for the original to
    // count as handled.
    ce.ignore();
    contentsContextMenuEvent(&ce);
    e->setAccepted(ce.isAccepted());
}

// The default contents handlers refuse their events. As the answer is copied back to the original,
// an event no subclass wants stays ignored and can go on to a parent widget.
void Q3ScrollView::contentsMousePressEvent(QMouseEvent *e)
{
    e->ignore();
}

void Q3ScrollView::contentsMouseReleaseEvent(QMouseEvent *e)
{
    e->ignore();
}

void Q3ScrollView::contentsMouseDoubleClickEvent(QMouseEvent *e)
{
    e->ignore();
}

void Q3ScrollView::contentsMouseMoveEvent(QMouseEvent *e)
{
    e->ignore();
}

void Q3ScrollView::contentsContextMenuEvent(QContextMenuEvent *e)
{
    e->ignore();
}

// Refusing the drag here is the default, so a subclass that wants drops must accept in its own
// override.
void Q3ScrollView::contentsDragEnterEvent(QDragEnterEvent *e)
{
    e->ignore();
}

void Q3ScrollView::contentsDragMoveEvent(QDragMoveEvent *e)
{
    e->ignore();
}

void Q3ScrollView::contentsDragLeaveEvent(QDragLeaveEvent *) {}

void Q3ScrollView::contentsDropEvent(QDropEvent *e)
{
    e->ignore();
}

bool Q3ScrollView::event(QEvent *e)
{
    // The widget's own resize runs resizeEvent, which lays out the viewport; the viewport's
    // resize then reaches viewportResizeEvent, nested inside it as subclasses expect.
    if (e->type() == QEvent::Resize) {
        resizeEvent(static_cast<QResizeEvent *>(e));
        return true;
    }
    return QAbstractScrollArea::event(e);
}

bool Q3ScrollView::viewportEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Resize:
        // Resize and paint are handled completely here. Passed to the base class, a viewport
        // resize would arrive in resizeEvent, which is meant for the widget's own size.
        viewportResizeEvent(static_cast<QResizeEvent *>(e));
        return true;
    case QEvent::Paint:
        viewportPaintEvent(static_cast<QPaintEvent *>(e));
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return dispatchDrag(e);
    default:
        break;
    }
    // Mouse and context menu events take this way: the base class calls mousePressEvent and its
    // relatives below, which hand them to the viewport handlers with viewport positions.
    return QAbstractScrollArea::viewportEvent(e);
}

void Q3ScrollView::resizeEvent(QResizeEvent *e)
{
    // The base class lays out the scroll bars and viewport here, so an override must call this
    // version. Calling this class's own event would come straight back and never end.
    QAbstractScrollArea::event(e);
}

void Q3ScrollView::paintEvent(QPaintEvent *e)
{
    viewportPaintEvent(e);
}

void Q3ScrollView::mousePressEvent(QMouseEvent *e)
{
    viewportMousePressEvent(e);
}

void Q3ScrollView::mouseReleaseEvent(QMouseEvent *e)
{
    viewportMouseReleaseEvent(e);
}

void Q3ScrollView::mouseDoubleClickEvent(QMouseEvent *e)
{
    viewportMouseDoubleClickEvent(e);
}

void Q3ScrollView::mouseMoveEvent(QMouseEvent *e)
{
    viewportMouseMoveEvent(e);
}

void Q3ScrollView::contextMenuEvent(QContextMenuEvent *e)
{
    viewportContextMenuEvent(e);
}

void Q3ScrollView::scrollContentsBy(int dx, int dy)
{
    // Shifts the pixels already drawn, so only the newly exposed strip needs painting. Tracked
    // children are then set from their stored points, and contentsMoving goes out last, when
    // everything is in place.
    viewport()->scroll(dx, dy);
    placeChildren();
    emit contentsMoving(contentsX(), contentsY());
}

void Q3ScrollView::updateScrollBars()
{
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    // Contents 500 wide in a viewport of 200 give a range of 0 to 300. Contents that fit give 0 to
    // 0, which hides a bar in Auto mode. A smaller range also pulls the current offset back.
    h->setRange(0, qMax(0, m_contentsWidth - viewport()->width()));
    h->setPageStep(qMax(1, viewport()->width()));
    h->setSingleStep(20);
    v->setRange(0, qMax(0, m_contentsHeight - viewport()->height()));
    v->setPageStep(qMax(1, viewport()->height()));
    v->setSingleStep(20);
}

// Sends a copy with the position moved into contents coordinates, while window and screen
// positions stay as they are. The handler is called through a member pointer but still virtually,
// so a subclass override runs.
void Q3ScrollView::dispatchMouse(QMouseEvent *e, void (Q3ScrollView::*handler)(QMouseEvent *))
{
    QMouseEvent ce(e->type(), QPointF(viewportToContents(e->pos())), e->windowPos(),
                   e->screenPos(), e->button(), e->buttons(), e->modifiers());
    ce.setAccepted(e->isAccepted());
    (this->*handler)(&ce);
    e->setAccepted(ce.isAccepted());
}

// Hands a drag or drop event to a contents handler as an event of the same kind placed in
// contents coordinates, then copies the handler's answer back.
template<class E>
static void forwardDrop(Q3ScrollView *view, QDropEvent *de, const QPoint &cp,
                        void (Q3ScrollView::*handler)(E *))
{
    E ce(cp, de->possibleActions(), de->mimeData(), de->mouseButtons(), de->keyboardModifiers());
    ce.setDropAction(de->dropAction());
    // Starts from a refusal: a handler that does nothing rejects the drag.
    ce.ignore();
    (view->*handler)(&ce);
    // The handler may choose another action, such as copy instead of move, and the drag has to
    // learn of it.
    de->setDropAction(ce.dropAction());
    de->setAccepted(ce.isAccepted());
}

bool Q3ScrollView::dispatchDrag(QEvent *e)
{
    // A leave event has no position and is not a QDropEvent, so it must be dealt with before the
    // cast below.
    if (e->type() == QEvent::DragLeave) {
        contentsDragLeaveEvent(static_cast<QDragLeaveEvent *>(e));
        return true;
    }
    auto *de = static_cast<QDropEvent *>(e);
    const QPoint cp = viewportToContents(de->pos());
    if (e->type() == QEvent::Drop)
        forwardDrop<QDropEvent>(this, de, cp, &Q3ScrollView::contentsDropEvent);
    else if (e->type() == QEvent::DragEnter)
        forwardDrop<QDragEnterEvent>(this, de, cp, &Q3ScrollView::contentsDragEnterEvent);
    else
        forwardDrop<QDragMoveEvent>(this, de, cp, &Q3ScrollView::contentsDragMoveEvent);
    return true;
}

void Q3ScrollView::placeChildren()
{
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
        it.key()->move(it.value().x() - contentsX(), it.value().y() - contentsY());
}

// Under the two automatic policies the contents take the size of the only child. With no child or
// several, the size set through resizeContents stands.
void Q3ScrollView::fitSoleChild()
{
    if (m_children.size() != 1 || (m_resizePolicy != AutoOne && m_resizePolicy != AutoOneFit))
        return;
    QWidget *child = m_children.begin().key();
    if (m_resizePolicy == AutoOneFit) {
        const QSize hint = child->sizeHint().expandedTo(child->minimumSize());
        // The child gets at least its hint and minimum size and grows to fill the view: a hint of
        // 300 by 100 in a viewport of 200 by 400 gives 300 by 400, so only horizontal scrolling
        // remains.
        child->resize(hint.expandedTo(viewport()->size()));
    }
    // The child's actual size is read back, since its own limits may have kept resize from
    // granting what was asked.
    resizeContents(child->width(), child->height());
}
