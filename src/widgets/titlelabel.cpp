/*
 * Paints a heading from its own fields instead of QLabel's content, so QLabel's own text and
 * pixmap play no part. sizeHint() adds up the widths of picture, title and secondary text. With
 * the picture on the left, paintEvent() moves an x position rightwards through the same parts and
 * gives what remains to the rule.
 */
#include "widgets/titlelabel.h"

#include <QPainter>

TitleLabel::TitleLabel(const QString &title, QWidget *parent, double fontScale)
    : QLabel(parent)
{
    if (title != text) {
        text = title;
        update();
    }
    if (!(fontScale == 1.0)) {
        QFont f = font();
        // The scaled size is cut to whole points: 9 points at 1.5 give 13.
        f.setPointSize(int(f.pointSizeF() * fontScale));
        setFont(f);
    }
}

void TitleLabel::setLineColor(const QColor &color)
{
    lineColor = color;
    update();
}

QSize TitleLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    int width = 6;
    int height = -1;
    if (!pixmap.isNull()) {
        width += pixmap.width() + spacing;
        height = qMax(height, pixmap.height());
    }
    if (!text.isEmpty()) {
        width += fm.horizontalAdvance(text) + 2;
        height = qMax(height, fm.height());
    }
    if (!secondaryText.isEmpty()) {
        width += fm.horizontalAdvance(secondaryText) + 2;
        height = qMax(height, fm.height());
    }
    return QSize(width, height);
}

void TitleLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const QFontMetrics fm(font());
    if (paintLook)
        look.paintGradient(&painter, QRectF(rect()), true, 0);
    int x = indent();
    if (pixmapPosition == 1) {
        if (!pixmap.isNull()) {
            painter.drawPixmap(x, (h - pixmap.height()) / 2, pixmap);
            x += pixmap.width();
        }
        x += spacing;
    }
    if (!text.isEmpty()) {
        // Without a valid textColor the palette's colour for the foreground role is used, so the
        // title follows the theme.
        painter.setPen(textColor.isValid() ? textColor : palette().color(foregroundRole()));
        painter.drawText(QRect(x, 0, w, contentsRect().height()),
                         Qt::AlignVCenter | Qt::TextShowMnemonic,
                         text);
        x += fm.horizontalAdvance(text);
    }
    if (pixmapPosition == 2) {
        const int left = w - pixmap.width() - 5;
        painter.drawPixmap(left, (h - pixmap.height()) / 2, pixmap);
        x = left - 5;
    } else {
        x += fm.horizontalAdvance(QLatin1Char(' '));
    }
    if (showSecondaryText && !secondaryText.isEmpty()) {
        const int w2 = fm.horizontalAdvance(secondaryText);
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawText(QRect(x, 0, w2 + 2, h), Qt::AlignLeft | Qt::AlignVCenter, secondaryText);
        x += w2 + fm.horizontalAdvance(QStringLiteral("  "));
    }
    // The rule starts after the texts and ends 5 pixels before the right edge; an invalid
    // lineColor, the default, leaves it out.
    if (pixmapPosition == 1 && lineColor.isValid()) {
        painter.setPen(lineColor);
        painter.drawLine(x, h / 2, w - 5, h / 2);
    }
}
