#include "widgets/meterpainting.h"

#include "widgets/ambrellineargradient.h"

#include <QPainter>
#include <QRect>

#include <cmath>

namespace {

int lookOfColor(const QColor &color)
{
    if (color == QColor(Qt::red))
        return AmbrelLinearGradient::RedProgress;
    if (color == QColor(Qt::green))
        return AmbrelLinearGradient::GreenProgress;
    if (color == QColor(Qt::blue))
        return AmbrelLinearGradient::BlueProgress;
    return AmbrelLinearGradient::GreyProgress;
}

// Corners are inclusive pixel positions.
QRect pixels(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void paintMeterOutline(QPainter *painter, int x, int y, int width, int height)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QColor(163, 163, 163));
    painter->drawLine(x + 1, y, x + width - 2, y);
    painter->drawLine(x + 1, y + height - 1, x + width - 2, y + height - 1);
    painter->drawLine(x, y + 1, x, y + height - 2);
    painter->drawLine(x + width - 1, y + 1, x + width - 1, y + height - 2);
    painter->restore();
}

void paintMeterBar(QPainter *painter, const QRect &rect, const QColor &color)
{
    if (rect.width() < 1)
        return;
    const AmbrelLinearGradient look(lookOfColor(color));
    look.paintGradient(painter, QRectF(rect), true, 0);
}

void paintProgressBar(
        QPainter *painter, int x, int y, int width, int height, int total, int progress)
{
    paintMeterOutline(painter, x, y, width, height);
    if (total <= 0 || progress <= 0) {
        paintMeterBar(painter, pixels(x + 1, y + 1, x + width - 2, y + height - 2), Qt::gray);
        return;
    }
    const int done = int(std::ceil(double(progress) / total * (width - 2)));
    paintMeterBar(painter, pixels(x + done + 1, y + 1, x + width - 2, y + height - 2), Qt::gray);
    paintMeterBar(painter, pixels(x + 1, y + 1, x + done, y + height - 2), Qt::blue);
}

void paintMeterSegments(QPainter *painter,
                        int x,
                        int y,
                        int width,
                        int height,
                        int total,
                        const QList<MeterSegment> &segments)
{
    paintMeterOutline(painter, x, y, width, height);
    paintMeterBar(painter, pixels(x + 1, y + 1, x + width - 2, y + height - 2), Qt::gray);
    // Without a total there is nothing to place the segments against.
    if (total <= 0)
        return;
    const int inner = width - 2;
    for (const MeterSegment &segment : segments) {
        const int left = int(std::floor(double(segment.start) / total * inner));
        const int length = int(std::ceil(double(segment.length) / total * inner));
        const int right = x + left + length - (left + length > inner ? 1 : 0);
        paintMeterBar(painter, pixels(x + left + 1, y + 1, right, y + height - 2), segment.color);
    }
}
