/*
 * Holds back opening and closing during a double click: a flag is raised around the base handler,
 * and setOpen() reads it. Rows that are not a ListViewItem are refused then too; outside a double
 * click all requests pass.
 */
#include "widgets/qtxlistview.h"

namespace QTx {

ListView::ListView(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3ListView(parent, name, flags)
{}

void ListView::setOpen(Q3ListViewItem *item, bool open)
{
    if (inDoubleClick) {
        auto *row = dynamic_cast<ListViewItem *>(item);
        if (!row || !row->expandOnDoubleClick)
            return;
    }
    Q3ListView::setOpen(item, open);
}

void ListView::contentsMouseDoubleClickEvent(QMouseEvent *event)
{
    inDoubleClick = true;
    Q3ListView::contentsMouseDoubleClickEvent(event);
    inDoubleClick = false;
}

} // namespace QTx
