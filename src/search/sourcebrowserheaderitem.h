#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QString>

// A group header ("Functions"): its badge counts the rows below it ("1,204 functions"), or
// the rows a filter kept ("3 matches").
class SourceBrowserHeaderItem : public AmbrelListViewItem
{
public:
    SourceBrowserHeaderItem(Q3ListView *view, const QString &text);

    QString badgeText(int column, int index) const override;

    int matchCount = 0;
};
