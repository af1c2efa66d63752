#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QString>

// A list row with one badge in its first column, as owners of the kit's rows give them.
class BadgedItem : public AmbrelListViewItem
{
public:
    using AmbrelListViewItem::AmbrelListViewItem;
    QString badgeText(int column, int index) const override
    {
        return column == 0 && index == 0 ? badge : QString();
    }
    QString badge;
};
