#pragma once

#include "widgets/ambrellistviewitem.h"

#include <memory>

class Q3SimpleRichText;

// A row that paints one block of rich text (a formatted history or feed entry) at a fixed
// offset. The row keeps the viewport width it was laid out for and lays itself out again
// only when that width changes. The history layer derives its entry rows from it and keeps
// the entry's bookmark there.
class RichTextItem : public AmbrelListViewItem
{
public:
    // Where the block is drawn inside the row.
    static constexpr int textLeft = 32;
    static constexpr int textTop = 4;

    // The block shows the rich text in the view's font; the row has no height until it is
    // first laid out.
    RichTextItem(Q3ListView *parent, Q3ListViewItem *after, const QString &richText);
    RichTextItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &richText);
    ~RichTextItem() override;

    // Lays the block out for a viewport width and takes its height as the row height.
    // Nothing happens, and false is returned, when the row is already laid out for it.
    bool layoutForWidth(int viewportWidth);

    void setup() override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

    std::unique_ptr<Q3SimpleRichText> richText;
    // The viewport width the block was laid out for; -1 before the first layout.
    int cachedWidth = -1;
    int rowHeight = 0;
};
