/*
 * Stores pictures, texts and bold flags by index and paints them from left to right in one pass.
 * The indexed setters write one slot, then ask the layout and the painter to catch up; sizeHint()
 * and paintEvent() read the same arrays and measure bold texts with boldFont. Owners that write
 * the public fields directly have to call updateGeometry() and update() themselves.
 */
#include "widgets/texticonlabel.h"

#include <QPainter>

namespace {
bool validIndex(int index)
{
    return index >= 0 && index < TextIconLabel::EntryCount;
}
} // namespace

TextIconLabel::TextIconLabel(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AmbrelLabel(QString(), parent, name, flags)
    , boldFont(font())
{
    // boldFont is a copy of the font at construction; a later setFont() does not reach it.
    boldFont.setWeight(QFont::Bold);
}

void TextIconLabel::setPixmap(int index, const QPixmap &pixmap)
{
    if (!validIndex(index))
        return;
    pixmaps[index] = pixmap;
    updateGeometry();
    update();
}

void TextIconLabel::setText(int index, const QString &text)
{
    if (!validIndex(index) || texts[index] == text)
        return;
    texts[index] = text;
    // With the width fixed (minimum equal to maximum) a new text cannot change it, so the layout
    // is spared the work.
    if (minimumSize().width() != maximumSize().width())
        updateGeometry();
    update();
}

void TextIconLabel::setBold(int index, bool isBold)
{
    if (!validIndex(index) || bold[index] == isBold)
        return;
    bold[index] = isBold;
    updateGeometry();
    update();
}

QSize TextIconLabel::sizeHint() const
{
    // Starts from the left margin plus 4; each text adds its width plus 2, the gap that
    // paintEvent() also leaves. Without pictures and texts the height stays at -1 plus the
    // margins.
    int width = leftMargin + 4;
    int height = -1;
    bool first = true;
    const QFontMetrics plain(font());
    const QFontMetrics strong(boldFont);
    for (int i = 0; i < EntryCount; ++i) {
        if (!pixmaps[i].isNull()) {
            width += pixmaps[i].width() + (first ? 0 : spacing);
            height = qMax(height, pixmaps[i].height());
            first = false;
        }
        if (!texts[i].isEmpty()) {
            width += (bold[i] ? strong : plain).horizontalAdvance(texts[i]) + 2;
            height = qMax(height, plain.height());
            first = false;
        }
    }
    return QSize(width, height + 2 * verticalMargin);
}

QSize TextIconLabel::minimumSizeHint() const
{
    return sizeHint();
}

void TextIconLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    int x = leftMargin;
    for (int i = 0; i < EntryCount; ++i) {
        if (pixmapPosition == 1) {
            if (!pixmaps[i].isNull()) {
                painter.drawPixmap(x, (h - pixmaps[i].height()) / 2, pixmaps[i]);
                x += pixmaps[i].width();
            }
            x += spacing;
        }
        if (!texts[i].isEmpty()) {
            const QFont &f = bold[i] ? boldFont : font();
            painter.setFont(f);
            painter.drawText(QRect(x, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
            x += QFontMetrics(f).horizontalAdvance(texts[i]) + 2;
        }
        if (pixmapPosition == 2)
            painter.drawPixmap(
                    w - pixmaps[i].width() - 5, (h - pixmaps[i].height()) / 2, pixmaps[i]);
    }
}
