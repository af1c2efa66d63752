/*
 * Builds, measures and paints the title rows of a link list. For each record addFeedRows makes a
 * title row with an open rich row beneath it. layoutItems then hands the viewport's width to both
 * kinds of row, and layoutForWidth derives from it the title width and row height that paintCell
 * draws with. Those sizes start at zero, so a layout pass has to run before painting gives a
 * useful result, and again when the viewport's width changes.
 */
#include "output/rsslistviewitem.h"

#include "compat/q3listview.h"
#include "compat/qcolorgroup.h"
#include "widgets/imagecatalogue.h"
#include "widgets/listitempainter.h"
#include "widgets/richtextitem.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

namespace {

QFont listFont(const Q3ListView *view)
{
    return view ? view->font() : QApplication::font();
}

QFont boldFont(const Q3ListView *view)
{
    QFont font = listFont(view);
    font.setWeight(75);
    return font;
}

} // namespace

RSSListViewItem::RSSListViewItem(Q3ListView *view, Q3ListViewItem *after, const Bookmark &entry)
    : AmbrelListViewItem(view, after)
    , link(entry)
{
    extraWidth = QFontMetrics(listFont(view)).horizontalAdvance(extra);
    setDragEnabled(!entry.location.isEmpty());
}

RSSListViewItem::~RSSListViewItem() = default;

int RSSListViewItem::width(const QFontMetrics &fm, const Q3ListView *lv, int column) const
{
    Q_UNUSED(fm)
    Q_UNUSED(lv)
    Q_UNUSED(column)
    return rowWidth;
}

QString RSSListViewItem::text(int column) const
{
    Q_UNUSED(column)
    return link.title;
}

const QPixmap *RSSListViewItem::pixmap(int column) const
{
    Q_UNUSED(column)
    return rssPixmap();
}

void RSSListViewItem::setup()
{
    AmbrelListViewItem::setup();
    // The base class runs first, so the height kept from the last layout pass is the one that
    // stays.
    setHeight(rowHeight);
    invalidateHeight();
}

bool RSSListViewItem::layoutForWidth(int viewportWidth)
{
    // Only the width is compared: a change of title or font alone does not lead to a new
    // measurement.
    if (viewportWidth == rowWidth)
        return false;
    rowWidth = viewportWidth;
    const QPixmap icon = link.choosePixmap(Bookmark::TitleColumn);
    // With a viewport of 400, a 16 pixel icon and no extra text this gives 400 - 0 - 16 - 32 =
    // 352. paintCell then draws the title from x 32 to 383, which leaves 16 pixels free at the
    // right.
    titleWidth = rowWidth - extraWidth - icon.width() - 32;
    const QFontMetrics metrics(boldFont(listView()));
    // The bold font must be the one paintCell uses, or the wrapping would differ. qMax keeps the
    // rectangle valid in a viewport narrower than the icon and margins.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, qMax(1, titleWidth), 99999),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                              link.title);
    // paintCell's text area is 16 pixels lower than the row, so a 20 pixel title gives a row of 39
    // and an area of 23.
    rowHeight = bounds.height() + 19;
    setHeight(rowHeight);
    return true;
}

void RSSListViewItem::layoutItems(Q3ListView *view)
{
    if (!view)
        return;
    const int viewportWidth = view->viewport()->width();
    for (Q3ListViewItem *row = view->firstChild(); row; row = row->nextSibling()) {
        if (auto *title = dynamic_cast<RSSListViewItem *>(row))
            title->layoutForWidth(viewportWidth);
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling()) {
            if (auto *rich = dynamic_cast<RichTextItem *>(child))
                rich->layoutForWidth(viewportWidth);
        }
    }
}

void RSSListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    const int h = height();
    const QRect cell(QPoint(0, 0), QPoint(width - 1, h - 1));
    if (isSelected())
        paintSelection(this, p, cg, cell);
    else
        p->fillRect(cell, cg.base());
    if (column != 0) {
        AmbrelListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    p->save();
    const QPixmap icon = link.choosePixmap(Bookmark::TitleColumn);
    if (!icon.isNull())
        p->drawPixmap(8, (rowHeight - icon.height() - 16) / 2 + 8, icon);
    p->setPen(cg.link());
    p->setFont(boldFont(listView()));
    p->drawText(QRect(QPoint(icon.width() + 16, 8),
                      QPoint(icon.width() + titleWidth + 15, rowHeight - 9)),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                link.title);
    // The line separates two title rows that touch; a title with its open rich row below gets
    // none.
    if (dynamic_cast<RSSListViewItem *>(itemBelow())) {
        p->setPen(QColor(204, 204, 204));
        p->drawLine(0, h - 1, width, h - 1);
    }
    p->restore();
}

QString RSSListViewItem::extraText(Bookmark &entry)
{
    QDateTime time = entry.published;
    if (time.isNull()) {
        if (!entry.hasCreateDate) {
            entry.createDate = QDateTime::currentDateTime();
            entry.hasCreateDate = true;
        }
        time = entry.createDate;
    }
    QString text = QStringLiteral("<p><font color=\"#808080\">Published: <b>")
                   + time.toString(Qt::TextDate) + QStringLiteral("</b>");
    // The channel's name comes from the feed, from the network: text, never markup.
    if (!entry.channel.isEmpty()) {
        text += QStringLiteral("&nbsp;&nbsp; Feed: <b><u><a href=\"\">")
                + entry.channel.toHtmlEscaped() + QStringLiteral("</a></u></b>");
    }
    return text + QStringLiteral("</font></p>");
}

Q3ListViewItem *addFeedRows(Q3ListView *view, Q3ListViewItem *after, const QList<Bookmark> &links)
{
    Q3ListViewItem *last = after;
    // Each record is copied because extraText may stamp a time on it; the caller's list stays as
    // it was.
    for (Bookmark entry : links) {
        // Placing each row after the one before keeps the order of the links.
        auto *row = new RSSListViewItem(view, last, entry);
        auto *details
                = new RichTextItem(row, nullptr, entry.content + RSSListViewItem::extraText(entry));
        details->setSelectable(false);
        row->setOpen(true);
        last = row;
    }
    return last;
}
