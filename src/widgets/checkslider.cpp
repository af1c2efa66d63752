/*
 * Paints the whole button itself: text on the left, and on the right the switch picture that state
 * selects.
 */
#include "widgets/checkslider.h"

#include "widgets/imagecatalogue.h"

#include <QPainter>

CheckSlider::CheckSlider(const QString &text, QWidget *parent)
    : QToolButton(parent)
{
    setText(text);
    setAutoRaise(true);
}

QSize CheckSlider::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The 30 is the 14 pixels before the text plus the 16 after the picture, so the second picture
    // width is the gap between them.
    return QSize(metrics.horizontalAdvance(text()) + 2 * switchOnPixmap()->width() + 30,
                 metrics.height() + 8);
}

void CheckSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = state == 1   ? *switchOnPixmap()
                             : state == 2 ? *switchAmberPixmap()
                                          : *switchOffPixmap();
    const int w = width();
    const int h = height();
    painter.drawPixmap(w - picture.width() - 16, (h - picture.height()) / 2, picture);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(
            QRect(QPoint(14, 0), QPoint(w + 11, h - 1)), Qt::AlignLeft | Qt::AlignVCenter, text());
}
