#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QString>

// A vendor group row of the package list: the group name in column 0, a sort key that puts
// "Generic" and the maker's own groups first, and a mark on the first visible group that
// leaves out its separating line.
class PackageManagerGroupItem : public AmbrelListViewItem
{
public:
    PackageManagerGroupItem(Q3ListView *parent, const QString &name);

    bool firstGroup() const { return m_firstGroup; }
    // Repaints the row when the mark changes.
    void setFirstGroup(bool first);

    void setup() override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

private:
    bool m_firstGroup = false;
};
