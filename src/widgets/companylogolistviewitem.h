#pragma once

#include "widgets/ambrellistviewitem.h"

class QPixmap;

// A group row under a vendor's logo, as the template and package lists show their vendors:
// the logo (or the name drawn as a badge when the vendor has none), a separating line above
// every group but the first visible one, and no way to collapse it.
class CompanyLogoListViewItem : public AmbrelListViewItem
{
public:
    CompanyLogoListViewItem(Q3ListView *view, Q3ListViewItem *after, const QString &groupName);

    const QPixmap *pixmap(int column) const override;
    void setOpen(bool open) override;
    void setupHeight() override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;

    bool isFirstVisible() const { return m_firstVisible; }
    // Recomputes the height: the first visible group has no line and 30 pixels less.
    void setFirstVisible(bool first);
    // Lower sorts first; rows of equal keys sort by name.
    int sortKey = 0;

private:
    QPixmap *m_logo = nullptr;
    bool m_firstVisible = false;
};
