#pragma once

#include "explorer/projecttemplateentry.h"
#include "widgets/ambrellistviewitem.h"

// One template row: title, vendor and detail under its group row.
class NewProjectItem : public AmbrelListViewItem
{
public:
    NewProjectItem(Q3ListViewItem *group, const ProjectTemplateEntry &entry, int index);

    int compare(Q3ListViewItem *other, int column, bool ascending) const override;

    // The entry's position in the dialog's list.
    int entryIndex() const { return m_index; }
    int sortKey = 0;

private:
    int m_index;
};
