/*
 * Paints small control pictures with QPainter and hands out references to function-local statics.
 * Each public function paints all its variants on its first call and afterwards only picks one, so
 * the references stay valid until the program ends. The first call needs a running
 * QGuiApplication, as QPixmap does.
 */
#include "widgets/drawnpictures.h"

#include <QPainter>
#include <QPainterPath>

namespace DrawnPictures {

namespace {

QPixmap transparent(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new pixmap has undefined pixels, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap drawBackArrow(const QColor &color)
{
    QPixmap pixmap = transparent(24, 24);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, 22, 22));
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(7, 12), QPointF(17, 12));
    painter.drawLine(QPointF(7, 12), QPointF(11.5, 7.5));
    painter.drawLine(QPointF(7, 12), QPointF(11.5, 16.5));
    return pixmap;
}

QPixmap drawStep(bool plus)
{
    QPixmap pixmap = transparent(16, 16);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(80, 80, 80), 2));
    painter.drawLine(3, 8, 13, 8);
    if (plus)
        painter.drawLine(8, 3, 8, 13);
    return pixmap;
}

QPixmap drawSwitch(const QColor &track, bool knobRight)
{
    QPixmap pixmap = transparent(26, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 25, 15), 7.5, 7.5);
    painter.setBrush(Qt::white);
    // The 13 pixel knob keeps a 1 pixel margin inside the track, which spans 0.5 to 25.5: on the
    // left it covers 1.5 to 14.5, on the right 11.5 to 24.5.
    painter.drawEllipse(QRectF(knobRight ? 11.5 : 1.5, 1.5, 13, 13));
    return pixmap;
}

} // namespace

const QPixmap &backArrow(BackArrowMode mode)
{
    static const QPixmap normal = drawBackArrow(QColor(66, 133, 244));
    static const QPixmap active = drawBackArrow(QColor(25, 90, 200));
    static const QPixmap disabled = drawBackArrow(QColor(170, 170, 170));
    return mode == BackArrowActive ? active : mode == BackArrowDisabled ? disabled : normal;
}

const QPixmap &stepPicture(bool plus)
{
    static const QPixmap minus = drawStep(false);
    static const QPixmap plusPicture = drawStep(true);
    return plus ? plusPicture : minus;
}

const QPixmap &switchPicture(int state)
{
    static const QPixmap on = drawSwitch(QColor(76, 175, 80), true);
    // The knob sits on the right as for on, so only the colour tells the two states apart.
    static const QPixmap between = drawSwitch(QColor(255, 179, 0), true);
    static const QPixmap off = drawSwitch(QColor(189, 189, 189), false);
    return state == 1 ? on : state == 2 ? between : off;
}

} // namespace DrawnPictures
