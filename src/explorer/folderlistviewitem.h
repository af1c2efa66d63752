#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QPixmap>

class Q3ListView;

// A folder row that shows its open or closed picture (by default the folder pictures).
class FolderListViewItem : public AmbrelListViewItem
{
public:
    FolderListViewItem(Q3ListView *view, Q3ListViewItem *after = nullptr);
    FolderListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after = nullptr);

    void setOpen(bool open) override;

    QPixmap openPicture;
    QPixmap closedPicture;
};
