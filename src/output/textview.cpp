/*
 * Sets the log widget up as a plain text pane once, at construction, and works out its preferred
 * size afresh from the text and the current bars.
 */
#include "output/textview.h"

#include <QPalette>
#include <QStyle>

TextView::TextView(QWidget *parent, const char *name)
    : TextLogWidget(parent, name)
{
    const QColor text = palette().color(QPalette::Text);
    const QColor base = palette().color(QPalette::Base);
    setPaletteColor(0, text);
    setPaletteColor(7, base);
    setPaletteColor(8, text);
    setPaletteColor(15, base);
    setPaletteColor(6, Qt::gray);
    setPaletteColor(5, QColor(240, 240, 240));
    setCursorStyle(NoCursor);
    setAlwaysHorizontalBar(true);
    setCopyKeepsEscapes(false);
    setFollowTail(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

QSize TextView::sizeHint() const
{
    // The bar covers part of the pane, so its height is added while it shows.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return QSize(contentsSize().width(),
                 25 * lineSpacing() + 2 + (isScrollBarShown(Qt::Horizontal) ? extent : 0));
}
