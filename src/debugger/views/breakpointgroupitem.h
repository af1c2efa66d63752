#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QString>

class Q3ListViewItem;

// A top-level row of breakpoints; exception groups come from the back end's categories and
// sort after the user's groups.
class BreakpointGroupItem : public AmbrelListViewItem
{
public:
    BreakpointGroupItem(Q3ListView *list, const QString &name);

    int rtti() const override { return 0x4001; }
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    const QPixmap *pixmap(int column) const override;
    void setGroupPixmap(const QPixmap *pixmap) { m_picture = pixmap; }

    bool exceptionGroup = false;

private:
    const QPixmap *m_picture = nullptr;
};
