#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QList>

class QToolButton;

// A title row (render style Title) with small tool buttons at its right end, as the
// register window's group rows show them. Subclasses make the buttons and append them to
// `buttons`; the row owns them and places them whenever it paints its view's last column,
// or any of its cells while the columns are wider than the view: they stay in sight.
class TitleItemWithButtons : public AmbrelListViewItem
{
public:
    // The row goes after the view's last top-level row when that is a painted row,
    // otherwise first; it starts open.
    explicit TitleItemWithButtons(AmbrelListView *view);
    ~TitleItemWithButtons() override;

    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

    // The index-th tool button of the row, made on first use: 22 by 22 pixels, hidden until
    // the row shows it, with the picture of its index (0 plus, 1 minus, 2 cancel cross in a
    // circle, 3 green pin, 4 grey pin). Null for an index outside 0 to 4 or a row without a
    // view.
    QToolButton *button(int index);

    // Places for the buttons a subclass keeps at hand; empty at first.
    QToolButton *buttonSlots[5] = {};
    // The row's buttons; the first one stands rightmost.
    QList<QToolButton *> buttons;

private:
    void placeButtons(int width);
};
