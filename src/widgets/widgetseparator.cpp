/*
 * Fills a widget with its base colour and draws one line on it, through a free function that must
 * run inside the widget's paint event, where WidgetSeparator calls it.
 */
#include "widgets/widgetseparator.h"

#include <QPainter>

void SeparatorPainting::paintLine(QWidget *widget, const QColor &pen, bool horizontal)
{
    QPainter painter(widget);
    const int w = widget->width();
    const int h = widget->height();
    painter.fillRect(widget->rect(), widget->palette().brush(QPalette::Base));
    painter.setPen(pen);
    if (horizontal)
        painter.drawLine(0, h / 2, w, h / 2);
    else
        painter.drawLine(1, 1, 1, h - 1);
}

WidgetSeparator::WidgetSeparator(QWidget *parent, int orientation_, int extent_)
    : QWidget(parent)
    , orientation(orientation_)
    , extent(extent_)
{}

QSize WidgetSeparator::sizeHint() const
{
    // The length is 0, leaving it to the layout; an extent of 3 gives 0x3 or 3x0.
    return orientation == 1 ? QSize(0, extent) : QSize(extent, 0);
}

QSize WidgetSeparator::minimumSizeHint() const
{
    return sizeHint();
}

void WidgetSeparator::paintEvent(QPaintEvent *)
{
    SeparatorPainting::paintLine(this, QColor(204, 204, 204), orientation == 1);
}
