#include "widgets/titleitemwithbuttons.h"

#include "compat/q3header.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"

#include <QToolButton>

TitleItemWithButtons::TitleItemWithButtons(AmbrelListView *view)
    : AmbrelListViewItem(view, view ? view->lastItem() : nullptr)
{
    setRenderStyle(Title);
    setOpen(true);
}

TitleItemWithButtons::~TitleItemWithButtons()
{
    qDeleteAll(buttons);
}

QToolButton *TitleItemWithButtons::button(int index)
{
    if (index < 0 || index > 4)
        return nullptr;
    if (buttonSlots[index])
        return buttonSlots[index];
    Q3ListView *view = listView();
    if (!view)
        return nullptr;
    QPixmap *(*const pictures[5])()
            = {plusPixmap, minusPixmap, cancelCirclePixmap, pinGreenPixmap, pinGreyPixmap};
    auto *made = new QToolButton(view->viewport());
    made->setFixedSize(22, 22);
    made->setAutoRaise(true);
    if (const QPixmap *picture = pictures[index]())
        made->setIcon(QIcon(*picture));
    made->hide();
    buttonSlots[index] = made;
    buttons << made;
    return made;
}

void TitleItemWithButtons::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    AmbrelListViewItem::paintCell(p, cg, column, width, alignment);
    Q3ListView *view = listView();
    if (!view)
        return;
    const int last = view->columns() - 1;
    if (column == last) {
        placeButtons(width);
    } else if (view->header()->headerWidth() > view->visibleWidth()) {
        // Columns wider than the view (a narrow pane) leave the last one out of sight and
        // unpainted: the buttons follow whichever cell of the row is painted, at the view's
        // right edge.
        placeButtons(view->header()->sectionSize(last));
    }
}

void TitleItemWithButtons::placeButtons(int width)
{
    Q3ListView *view = listView();
    if (view->itemRect(this).isEmpty())
        view->ensureItemVisible(this);
    const QRect r = view->itemRect(this);

    int tallest = 0;
    for (QToolButton *button : qAsConst(buttons))
        tallest = qMax(tallest, button->height());
    int right = width;
    for (int c = 0; c < view->columns() - 1; ++c)
        right += view->header()->sectionSize(c);
    // The buttons stand at the end of the last column, or at the view's right edge when the
    // columns reach past it: always where the user can click them.
    right = qMin(right, view->visibleWidth());

    // The buttons' bottom edge stays three pixels above the row's last pixel row.
    const QPoint start = view->viewportToContents(QPoint(right - 3, r.bottom() - tallest - 2));
    int left = start.x();
    for (QToolButton *button : qAsConst(buttons)) {
        left -= button->width() + 3;
        view->moveChild(button, left, start.y());
    }
    for (QToolButton *button : qAsConst(buttons))
        button->show();
}
