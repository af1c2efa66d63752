#pragma once

#include "compat/q3listview.h"
#include "compat/q3listviewitem.h"

namespace QTx {

// A list view whose double clicks open or close only the rows that allow it.
class ListView : public Q3ListView
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr,
                      const char *name = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());

    using Q3ListView::setOpen;
    void setOpen(Q3ListViewItem *item, bool open) override;

    bool inDoubleClick = false;

protected:
    void contentsMouseDoubleClickEvent(QMouseEvent *event) override;
};

// A row that a double click opens or closes unless its owner clears expandOnDoubleClick.
class ListViewItem : public Q3ListViewItem
{
public:
    using Q3ListViewItem::Q3ListViewItem;

    bool expandOnDoubleClick = true;
};

} // namespace QTx
