#pragma once

// Painting shared by every painted row, list box, menu title and tool-button badge: the
// selection background, the rounded text badge and the two group-row backgrounds.

#include <QRect>
#include <QString>

class AmbrelLinearGradient;
class Q3ListViewItem;
class QColor;
class QColorGroup;
class QFont;
class QPainter;

// Off unless set: when on, item painters take the colour group's text colour for values and
// its mid colour for grid lines, instead of black and the light grey of the grid.
extern bool paletteSwitch;

// The selection background of a row: the focused look while the row's view has the focus,
// else the unfocused one.
void paintSelection(const Q3ListViewItem *item,
                    QPainter *painter,
                    const QColorGroup &cg,
                    const QRect &rect);

// Paints text as a rounded badge placed inside rect by the alignment (only the horizontal
// left/centre and vertical top/centre bits count; anything else places it right or bottom).
// A fraction from 0.0 to 1.0 paints only that part of the badge's width (a progress bar);
// any other value paints all of it. Returns the badge's rectangle.
QRect paintBadge(const AmbrelLinearGradient &look,
                 QPainter *painter,
                 const QString &text,
                 const QFont &font,
                 const QRect &rect,
                 int alignment,
                 int hmargin,
                 int vmargin,
                 int radius,
                 double fraction,
                 int minimumWidth);

// The contrast ratio of two colours by their relative luminance, from 1 (equal) to 21.
double contrastRatio(const QColor &a, const QColor &b);
// The preferred text colour when it stands out enough from the background for small text
// (4.5:1), else whichever of a near-black and white stands out more.
QColor readableTextColor(const QColor &background, const QColor &preferred);

void paintGroupRowBackground(QPainter *painter, const QRect &rect);
void paintCurrentGroupRowBackground(QPainter *painter, const QRect &rect);
