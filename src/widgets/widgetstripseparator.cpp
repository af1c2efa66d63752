/*
 * Asks the current style for both the size and the look of a tool-bar separator, describing the
 * widget to it through one shared style option so that the two agree.
 */
#include "widgets/widgetstripseparator.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

WidgetStripSeparator::WidgetStripSeparator(QWidget *parent)
    : QWidget(parent)
{}

QStyleOption WidgetStripSeparator::styleOption() const
{
    QStyleOption option;
    option.initFrom(this);
    // Marks the tool bar as horizontal, for which styles draw an upright line.
    option.state |= QStyle::State_Horizontal;
    return option;
}

QSize WidgetStripSeparator::sizeHint() const
{
    const QStyleOption option = styleOption();
    const int extent
            = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &option, parentWidget());
    return QSize(extent, extent);
}

void WidgetStripSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QStyleOption option = styleOption();
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, parentWidget());
}
