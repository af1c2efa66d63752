#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QString>

class Q3ListView;

// A row of the outline: the 0-based line it stands for, and a text that finds the row's
// place on that line. Rows are appended as the last child of their list or parent row.
class OutlineListViewItem : public AmbrelListViewItem
{
public:
    // after: the parent's (or the list's) last row, or null when it has none.
    OutlineListViewItem(Q3ListView *view, Q3ListViewItem *after, int line);
    OutlineListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, int line);

    int line() const { return m_line; }
    // By default the column-0 text.
    virtual QString contextText() const;

private:
    int m_line;
};
