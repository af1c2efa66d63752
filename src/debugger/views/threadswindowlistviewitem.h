#pragma once

#include "widgets/ambrellistviewitem.h"

#include <vector>

// A thread of the target's operating system as the threads script added it: a register
// handle for getregs, or the saved registers themselves.
class ThreadsWindowListViewItem : public AmbrelListViewItem
{
public:
    ThreadsWindowListViewItem(Q3ListView *list, Q3ListViewItem *after);
    ThreadsWindowListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);

    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    const QPixmap *pixmap(int column) const override;

    int threadId = 0;
    std::vector<qint32> registers;
    bool hasRegisters = false;
    unsigned sequence = 0;
};
