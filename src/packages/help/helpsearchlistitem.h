#pragma once

#include "widgets/ambrellistviewitem.h"

// One search result: title, link, and the total weight in hexadecimal.
class HelpSearchListItem : public AmbrelListViewItem
{
public:
    HelpSearchListItem(Q3ListView *list, Q3ListViewItem *after);
    const QPixmap *pixmap(int column) const override;

    // Every entry that gave the result came with the environment's own help (see
    // ContentsListViewItem::isOwnHelp); only then may its link run a command.
    bool ownHelp = false;
};
