/*
 * Sizes a rounded pill around a text, places it in an area and paints it in a look, in full or in
 * part. paint takes its geometry from badgeRect, so a caller can ask badgeRect beforehand where
 * the pill will be.
 */
#include "widgets/textbadge.h"

#include "widgets/ambrellineargradient.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace TextBadge {

QRect badgeRect(const QRect &area, const QString &text, const QFont &font, const Style &style)
{
    const QFontMetrics metrics(font);
    // A text 40 wide with margins of 6 makes a pill of 52. The area caps the result last, so
    // minimumWidth cannot push the pill beyond it.
    const int width = qMin(area.width(), qMax(style.minimumWidth,
                                              metrics.horizontalAdvance(text)
                                                      + 2 * style.horizontalMargin));
    const int height = qMin(area.height(), metrics.height() + 2 * style.verticalMargin);
    int left = area.left() + (area.width() - width) / 2;
    // QRect::right() is the last column inside, hence the 1 added below: in an area from 0 to 99,
    // a right-aligned pill of 52 starts at 48.
    if (style.alignment & Qt::AlignLeft)
        left = area.left();
    else if (style.alignment & Qt::AlignRight)
        left = area.right() + 1 - width;
    int top = area.top() + (area.height() - height) / 2;
    if (style.alignment & Qt::AlignTop)
        top = area.top();
    else if (style.alignment & Qt::AlignBottom)
        top = area.bottom() + 1 - height;
    return QRect(left, top, width, height);
}

void paint(QPainter *painter, const QRect &area, const QString &text, const QFont &font,
           const AmbrelLinearGradient &look, const Style &style)
{
    const QRect pill = badgeRect(area, text, font, style);
    if (pill.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(pill), style.radius, style.radius);
    painter->setClipPath(clip);
    QRectF filled(pill);
    // The clip follows the whole pill, so a partial fill keeps the rounded left end. A fraction of
    // 0.25 fills 13 of 52.
    if (style.fraction >= 0.0)
        filled.setWidth(filled.width() * qMin(style.fraction, 1.0));
    look.paintGradient(painter, filled, true, style.radius);
    painter->setClipping(false);
    painter->setFont(font);
    painter->setPen(look.textColor.isValid() ? look.textColor
                                             : painter->pen().color());
    painter->drawText(pill, Qt::AlignCenter, text);
    painter->restore();
}

} // namespace TextBadge
