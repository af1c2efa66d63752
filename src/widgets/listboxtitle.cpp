/*
 * Paints a list box entry as a heading, with a gradient bar first and bold, centred text on top of
 * it.
 */
#include "widgets/listboxtitle.h"

#include "compat/q3listbox.h"
#include "widgets/ambrellineargradient.h"

#include <QPainter>

int ListBoxTitle::width(const Q3ListBox *listBox) const
{
    return Q3ListBoxText::width(listBox) + 20;
}

void ListBoxTitle::paint(QPainter *painter)
{
    Q3ListBox *box = listBox();
    if (!box)
        return;
    // Corner points are inclusive, hence the -1: a visible width of 200 and a height of 18 cover 0
    // to 199 and 0 to 17.
    const QRect area(QPoint(0, 0), QPoint(box->visibleWidth() - 1, height(box) - 1));
    const AmbrelLinearGradient look(AmbrelLinearGradient::ListBoxTitle
                                    | AmbrelLinearGradient::TopEdge
                                    | AmbrelLinearGradient::BottomEdge);
    look.paintGradient(painter, area, true, 0);
    // Keeps the bold font and the pen from staying on the caller's painter.
    painter->save();
    QFont font = painter->font();
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->setPen(box->palette().color(QPalette::Text));
    painter->drawText(area, Qt::AlignCenter, text());
    painter->restore();
}
