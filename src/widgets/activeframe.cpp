/*
 * Draws a box whose colour follows the mouse and reports left presses. Entering and leaving only
 * request a repaint; the hover state is read from the widget while painting.
 */
#include "widgets/activeframe.h"

#include <QMouseEvent>
#include <QPainter>

ActiveFrame::ActiveFrame(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AmbrelFrame(parent, name, flags)
{
    setBackgroundMode(Q3Compat::backgroundMode(parent));
}

void ActiveFrame::drawFrame(QPainter *painter)
{
    painter->setPen(testAttribute(Qt::WA_UnderMouse) ? QColor(185, 215, 252)
                                                     : QColor(227, 237, 255));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the
    // adjustment.
    painter->drawRect(frameRect().adjusted(0, 0, -1, -1));
}

void ActiveFrame::enterEvent(QEvent *event)
{
    update();
    QWidget::enterEvent(event);
}

void ActiveFrame::leaveEvent(QEvent *event)
{
    update();
    QWidget::leaveEvent(event);
}

void ActiveFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        // Emitted on the press, without waiting for the release.
        emit clicked();
        return;
    }
    QWidget::mousePressEvent(event);
}
