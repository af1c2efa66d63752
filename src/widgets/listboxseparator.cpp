/*
 * Draws a horizontal line through the middle of an empty-text list box entry that is made
 * unselectable on construction.
 */
#include "widgets/listboxseparator.h"

#include "compat/q3listbox.h"

#include <QPainter>

ListBoxSeparator::ListBoxSeparator(Q3ListBox *listBox)
    : Q3ListBoxText(listBox, QString())
{
    setSelectable(false);
}

int ListBoxSeparator::width(const Q3ListBox *listBox) const
{
    return Q3ListBoxText::width(listBox);
}

void ListBoxSeparator::paint(QPainter *painter)
{
    Q3ListBox *box = listBox();
    if (!box)
        return;
    const int h = height(box);
    const int w = width(box);
    painter->fillRect(0, 0, w, h, box->palette().color(QPalette::Base));
    painter->setPen(box->palette().color(QPalette::Mid));
    // The line takes its length from the box, since the width of an item with empty text says
    // nothing about it.
    painter->drawLine(0, h / 2, box->width() - 1, h / 2);
}
