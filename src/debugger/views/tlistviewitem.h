#pragma once

#include "widgets/ambrellistviewitem.h"

#include <QtGlobal>

// One record of the trace: its kind (1 an executed instruction), its program counter
// (0xFFFFFFFF for none) and the record before it.
class TListViewItem : public AmbrelListViewItem
{
public:
    TListViewItem(Q3ListView *list, TListViewItem *after, int kind, quint32 pc);

    int kind;
    quint32 pc;
    TListViewItem *previous;
};
