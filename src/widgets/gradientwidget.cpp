/*
 * Paints a stored gradient over the whole widget; setGradient schedules the repaint, which
 * assigning look directly does not.
 */
#include "widgets/gradientwidget.h"

#include <QPainter>

GradientWidget::GradientWidget(QWidget *parent)
    : QWidget(parent)
{}

void GradientWidget::setGradient(const AmbrelLinearGradient &newLook)
{
    look = newLook;
    update();
}

void GradientWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look.paintGradient(&painter, QRectF(rect()), true, 0);
}
