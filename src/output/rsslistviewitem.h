#pragma once

#include "output/bookmark.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>
#include <QString>

class Q3ListView;
class QFont;

// The title row of a news item or another link record in a rich list: the link's icon and
// its bold, word-wrapped title, with room kept at the right for an extra text. The item's
// description and details line stand in a rich row below it (addFeedRows).
class RSSListViewItem : public AmbrelListViewItem
{
public:
    RSSListViewItem(Q3ListView *view, Q3ListViewItem *after, const Bookmark &link);
    ~RSSListViewItem() override;

    int width(const QFontMetrics &fm, const Q3ListView *lv, int column) const override;
    QString text(int column) const override;
    const QPixmap *pixmap(int column) const override;
    void setup() override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

    // The grey "Published" line of a link, with its feed when it has one. An undated link
    // shows its fallback time, which is set to now (on the record given) the first time.
    static QString extraText(Bookmark &link);
    // The layout pass: every title row of the view whose width differs from the viewport's
    // takes the new width, its title width and height; the rich rows below them are laid out
    // for the same width.
    static void layoutItems(Q3ListView *view);
    // Lays the row out for a viewport width; false when it already was.
    bool layoutForWidth(int viewportWidth);

    mutable Bookmark link;
    QString extra;
    int rowWidth = 0;
    int rowHeight = 0;
    int extraWidth = 0;
    int titleWidth = 0;
};

// Adds a title row for each link after `after`, each with the rich row of its description
// and details line below it; the last row added (or `after` when there were none).
Q3ListViewItem *addFeedRows(Q3ListView *view, Q3ListViewItem *after, const QList<Bookmark> &links);
