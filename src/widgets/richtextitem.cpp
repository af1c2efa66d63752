/*
 * Lays out a block of rich text for a given viewport width and paints it as a list row.
 * layoutForWidth() has to run before the row has any height; setup() and paintCell() then work
 * from that result. The width last used is remembered, so repeated calls with the same width cost
 * nothing.
 */
#include "widgets/richtextitem.h"

#include "compat/q3simplerichtext.h"
#include "compat/qcolorgroup.h"

#include <QApplication>
#include <QPainter>

namespace {
QFont viewFont(const Q3ListView *view)
{
    return view ? view->font() : QApplication::font();
}
} // namespace

RichTextItem::RichTextItem(Q3ListView *parent, Q3ListViewItem *after, const QString &text)
    : AmbrelListViewItem(parent, after)
    , richText(std::make_unique<Q3SimpleRichText>(text, viewFont(parent)))
{}

// The base class is constructed first, so listView() can already be asked for the view here.
RichTextItem::RichTextItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &text)
    : AmbrelListViewItem(parent, after)
    , richText(std::make_unique<Q3SimpleRichText>(text, viewFont(listView())))
{}

RichTextItem::~RichTextItem() = default;

bool RichTextItem::layoutForWidth(int viewportWidth)
{
    if (cachedWidth == viewportWidth)
        return false;
    cachedWidth = viewportWidth;
    // The block keeps the left offset free and a margin of 8 on the right.
    richText->setWidth(viewportWidth - textLeft - 8);
    // The 10 extra pixels are the 4 above the text (textTop) and 6 below it, the last of which
    // holds the separator line.
    rowHeight = richText->height() + 10;
    setHeight(rowHeight);
    return true;
}

void RichTextItem::setup()
{
    AmbrelListViewItem::setup();
    // Set after the base setup so that the laid-out height is the one that stays.
    setHeight(rowHeight);
}

void RichTextItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    Q_UNUSED(column)
    Q_UNUSED(alignment)
    const int h = height();
    p->fillRect(0, 0, width, h, cg.base());
    // The text takes its colours from the view's own palette, while the background comes from the
    // group passed in.
    const QColorGroup viewGroup = listView() ? QColorGroup(listView()->palette()) : cg;
    richText->draw(p, textLeft, textTop, QRect(0, 0, width, richText->height() + 2), viewGroup);
    p->setPen(QColor(204, 204, 204));
    p->drawLine(0, h - 1, width, h - 1);
}
