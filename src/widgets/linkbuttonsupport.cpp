/*
 * Gives link buttons their common look and turns a long enough mouse move into a bookmark drag.
 * The functions keep no state: the caller passes its button, texts and pictures each time, and the
 * press position it recorded itself. Dragging goes through the registered BookmarkDrag service, so
 * this code does not depend on the bookmark layer.
 */
#include "widgets/linkbuttonsupport.h"

#include "foundation/service.h"
#include "widgets/kitservices.h"
#include "widgets/linkbookmark.h"
#include "widgets/textformatting.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace LinkButtonSupport {

QColor linkColor()
{
    return QColor(0, 51, 128);
}

void setUp(QToolButton *button, double fontScale)
{
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    if (fontScale != 1.0) {
        QFont font = button->font();
        // pointSizeF() is -1 for a font sized in pixels, so the product fails the test below and
        // such a font stays unscaled. The accepted size is cut to whole points: 9 * 1.2 = 10.8
        // gives 10.
        const double scaled = font.pointSizeF() * fontScale;
        // A NaN or non-positive scale would give an undefined or invalid point size.
        if (std::isfinite(scaled) && scaled >= 1.0) {
            font.setPointSize(int(scaled));
            button->setFont(font);
        }
    }
}

int minimumHeight(const QToolButton *button)
{
    return qMax(button->fontMetrics().lineSpacing() + 2, 18);
}

void paint(QToolButton *button,
           const QString &text,
           const QPixmap *pixmap,
           const QPixmap *trailingPixmap,
           bool noUnderline)
{
    QPainter painter(button);
    const int h = button->height();
    if (!button->testAttribute(Qt::WA_NoSystemBackground))
        painter.fillRect(button->rect(), button->palette().color(QPalette::Base));
    if (pixmap)
        painter.drawPixmap(5, (h - pixmap->height()) / 2, *pixmap);
    QFont font = button->font();
    // Only this local copy of the font is underlined, so the button's own font, which is used for
    // measuring, does not change.
    if (button->testAttribute(Qt::WA_UnderMouse))
        font.setUnderline(!noUnderline);
    painter.setFont(font);
    painter.setPen(linkColor());

    QRect area = button->rect();
    // Keeps the text clear of the front picture: in a button 120 wide with a 16-pixel picture, the
    // area runs from 26 to 114, 89 pixels. Without a front picture the text gets the whole width
    // and a trailing picture is not drawn.
    if (pixmap) {
        area.setLeft(area.left() + pixmap->width() + 10);
        area.setRight(area.right() - 5);
        if (trailingPixmap && !trailingPixmap->isNull())
            area.setRight(area.right() - trailingPixmap->width() - 5);
    }
    const QFontMetrics metrics = button->fontMetrics();
    const QString shown = elideText(text, metrics, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (pixmap && trailingPixmap && !trailingPixmap->isNull()) {
        painter.drawPixmap(area.left() + metrics.horizontalAdvance(shown) + 20,
                           (h + 1 - trailingPixmap->height()) / 2,
                           *trailingPixmap);
    }
}

bool dragOnMove(QToolButton *button,
                QMouseEvent *event,
                const QPoint &pressPosition,
                const LinkBookmark &bookmark)
{
    // The distance is the sum of both axes: with a start distance of 10, a move by (6, -3) counts
    // 9 and still belongs to the click, while (6, 5) counts 11 and drags.
    if ((event->pos() - pressPosition).manhattanLength() < QApplication::startDragDistance())
        return false;
    event->accept();
    Service<KitServices::BookmarkDrag>::get().start(button, bookmark);
    return true;
}

} // namespace LinkButtonSupport
