#pragma once

#include "widgets/ambrellistviewitem.h"

class Edit;

// A row of the windows list: one open editor.
class WindowListViewItem : public AmbrelListViewItem
{
public:
    WindowListViewItem(Q3ListView *parent, Edit *editor);
    WindowListViewItem(Q3ListViewItem *parent, Edit *editor);

    Edit *editor() const { return m_editor; }
    // Fills the picture and the columns from the editor.
    void update(bool details, int sizeUnitStyle);

    // "Lines" and "Size" compare the editors' numbers; other columns as any row.
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;

private:
    Edit *m_editor;
};
