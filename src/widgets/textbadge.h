#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class AmbrelLinearGradient;
class QPainter;

// A text drawn on a rounded pill of a look, placed in an area by an alignment; used for menu
// title badges and badge-style tool buttons.
namespace TextBadge {

struct Style
{
    Qt::Alignment alignment = Qt::AlignCenter;
    int horizontalMargin = 6;
    int verticalMargin = 2;
    int radius = 8;
    // Part of the pill painted in the look, from the left; negative paints the whole pill.
    double fraction = -1.0;
    int minimumWidth = 0;
};

// The pill rectangle the text would take in the area.
QRect badgeRect(const QRect &area, const QString &text, const QFont &font, const Style &style);

void paint(QPainter *painter, const QRect &area, const QString &text, const QFont &font,
           const AmbrelLinearGradient &look, const Style &style);

} // namespace TextBadge
