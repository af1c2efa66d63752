#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QPixmap>

// A folder row of the window list: open and closed pictures, or none for a row that is
// always open.
class SimpleFolderItem : public AmbrelListViewItem
{
public:
    using AmbrelListViewItem::AmbrelListViewItem;

    const QPixmap *pixmap(int column) const override;
    void setOpen(bool open) override;

    bool alwaysOpen = false;
};
