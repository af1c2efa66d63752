/*
 * Draws one menu line, across or down the widget as the orientation says.
 */
#include "widgets/ambrelmenuseparator.h"

#include "widgets/widgetseparator.h"

#include <QPalette>

AmbrelMenuSeparator::AmbrelMenuSeparator(QWidget *parent, int orientation_)
    : QWidget(parent)
    , orientation(orientation_)
{}

QSize AmbrelMenuSeparator::sizeHint() const
{
    // The zero side leaves the line's length to the layout.
    return orientation == 1 ? QSize(0, 3) : QSize(3, 0);
}

void AmbrelMenuSeparator::paintEvent(QPaintEvent *)
{
    SeparatorPainting::paintLine(this, palette().color(QPalette::Mid), orientation == 1);
}
