/*
 * Keeps the selection a run from the first row to the one under the pointer. Where itemAt() finds
 * no row, moves and releases change nothing.
 */
#include "widgets/qmylistbox.h"

#include "widgets/qundowidget.h"

#include <QLabel>
#include <QMouseEvent>

void QMyListBox::mousePressEvent(QMouseEvent *e)
{
    Q_UNUSED(e)
}

void QMyListBox::mouseMoveEvent(QMouseEvent *e)
{
    Q3ListBoxItem *under = itemAt(e->pos());
    if (!under)
        return;
    int row = index(under);
    for (int i = 0; i < int(count()); ++i)
        setSelected(i, i <= row);
    // The label counts no further than the last visible row: with row 10 on top and 8 rows
    // visible, it stops at 18.
    row = qMin(row, topItem() + numItemsVisible() - 1);
    if (auto *undoWidget = dynamic_cast<QUndoWidget *>(parentWidget()))
        undoWidget->countLabel->setText(QUndoWidget::countText(undoWidget->actionWord, row + 1));
}

void QMyListBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    Q3ListBoxItem *under = itemAt(e->pos());
    if (!under)
        return;
    emit selected(index(under));
    // A receiver of selected() may already have hidden the list; the menu is then left alone.
    if (!isVisible())
        return;
    QWidget *undoWidget = parentWidget();
    QWidget *menu = undoWidget ? undoWidget->parentWidget() : nullptr;
    if (menu && menu->inherits("Q3PopupMenu"))
        menu->close();
}
