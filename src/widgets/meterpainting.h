#pragma once

#include <QColor>
#include <QList>

class QPainter;
class QRect;

// One coloured piece of a meter, in steps of the meter's total.
struct MeterSegment
{
    int start = 0;
    int length = 0;
    QColor color;
};

// The kit's meters, painted into any rectangle: list items and progress widgets share them.
// Red, green and blue pieces have looks of their own; every other colour paints grey.

// The grey outline, its four corner pixels left open.
void paintMeterOutline(QPainter *painter, int x, int y, int width, int height);
// One piece in the look of the colour; nothing for a rectangle narrower than a pixel.
void paintMeterBar(QPainter *painter, const QRect &rect, const QColor &color);
// A whole bar: blue for the steps done (rounded up to whole pixels), grey for the rest.
void paintProgressBar(
        QPainter *painter, int x, int y, int width, int height, int total, int progress);
// A grey bar with the segments painted over it in order.
void paintMeterSegments(QPainter *painter,
                        int x,
                        int y,
                        int width,
                        int height,
                        int total,
                        const QList<MeterSegment> &segments);
