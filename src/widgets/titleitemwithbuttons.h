#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QList>

class QToolButton;

// A title row (render style Title) with small tool buttons at its right end, as the
// register window's group rows show them. Subclasses make the buttons and append them to
// `buttons`; the row owns them and places them whenever it paints its view's last column.
class TitleItemWithButtons : public AmbrelListViewItem
{
public:
    // The row goes after the view's last top-level row when that is a painted row,
    // otherwise first; it starts open.
    explicit TitleItemWithButtons(AmbrelListView *view);
    ~TitleItemWithButtons() override;

    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

    // Places for the buttons a subclass keeps at hand; empty at first.
    QToolButton *buttonSlots[5] = {};
    // The row's buttons; the first one stands rightmost.
    QList<QToolButton *> buttons;

private:
    void placeButtons(int width);
};
