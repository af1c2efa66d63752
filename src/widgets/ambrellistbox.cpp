/*
 * Gives the list box popup behaviour, hiding on a press outside, and a width that follows its
 * entries, together with paging helpers for any Q3ListBox.
 */
#include "widgets/ambrellistbox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

QSize AmbrelListBox::minimumSizeHint() const
{
    if (fitsContents)
        return QSize(1, 1);
    return Q3ListBox::minimumSizeHint();
}

void AmbrelListBox::mousePressEvent(QMouseEvent *event)
{
    QWidget *under = QApplication::widgetAt(event->globalPos());
    // The viewport and scroll bars are part of the box.
    const bool inside = under && (under == this || isAncestorOf(under));
    // Only a box without a parent can hide here; one with a parent passes each press on.
    if (parent() || inside)
        Q3ListBox::mousePressEvent(event);
    else
        hide();
}

void AmbrelListBox::showEvent(QShowEvent *event)
{
    if (fitsContents) {
        const QScrollBar *bar = verticalScrollBar();
        const int sb = bar && bar->isVisibleTo(this) ? bar->width() + 20 : 20;
        int iw = 0;
        for (uint i = 0; i < count(); ++i)
            iw = qMax(iw, item(int(i))->width(this));
        const QWidget *owner = parentWidget();
        const int pw = owner ? owner->width() : 0;
        // With entries up to 150 wide and a visible bar of 16, iw + sb is 150 + 36 = 186; an owner
        // 300 wide raises the minimum to 300.
        setMinimumWidth(qMax(pw, iw + sb));
    }
    Q3ListBox::showEvent(event);
}

void listBoxPageDown(Q3ListBox *box)
{
    const int last = int(box->count()) - 1;
    const int page = box->numItemsVisible();
    // Stops at the last entry: from entry 7 of 10 with a page of 4, min(11, 9) gives 9.
    box->setCurrentItem(qMin(box->currentItem() + page, last));
    box->setTopItem(qMin(box->topItem() + page, last));
}

void listBoxPageUp(Q3ListBox *box)
{
    const int page = box->numItemsVisible();
    box->setCurrentItem(qMax(box->currentItem() - page, 0));
    box->setTopItem(qMax(box->topItem() - page, 0));
}
