/*
 * Replaces the frame drawing of its base: drawFrame looks at the frame style and paints a line, a
 * box or nothing, in the colour from penColor(). addSizeGrip places the grip once, and resizeEvent
 * moves it after that.
 */
#include "widgets/ambrelframe.h"

#include <QPainter>
#include <QSizeGrip>

AmbrelFrame::AmbrelFrame(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3Frame(parent, name, flags)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

QColor AmbrelFrame::penColor() const
{
    return frameColor.isValid() ? frameColor : palette().color(QPalette::Mid);
}

void AmbrelFrame::drawFrame(QPainter *painter)
{
    const int style = frameStyle();
    if (style == (QFrame::HLine | QFrame::Plain)) {
        const QRect r = frameRect();
        const QPen saved = painter->pen();
        painter->setPen(penColor());
        // A frame rectangle 9 pixels high gets its line at y 4.
        const int y = (r.bottom() - r.top() + 1) / 2;
        painter->drawLine(r.left(), y, r.right() + 1, y);
        painter->setPen(saved);
    } else if (style != 0) {
        painter->setPen(penColor());
        painter->setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so
        // without the -1 the right and bottom lines would fall outside the widget.
        painter->drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void AmbrelFrame::resizeEvent(QResizeEvent *)
{
    if (sizeGrip)
        sizeGrip->move(width() - sizeGrip->width(), height() - sizeGrip->height());
}

void AmbrelFrame::addSizeGrip()
{
    if (sizeGrip)
        return;
    sizeGrip = new QSizeGrip(this);
    sizeGrip->resize(sizeGrip->sizeHint());
    sizeGrip->move(width() - sizeGrip->width(), height() - sizeGrip->height());
    sizeGrip->raise();
    sizeGrip->show();
}
