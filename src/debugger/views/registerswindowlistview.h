/*
 * Lets the register tree decide how its own register rows are made, by overriding the creation
 * hook of BitFieldListView; constructors and all other behaviour are inherited from that base
 * unchanged.
 */
#pragma once

#include "debugger/views/bitfieldlistview.h"
#include "debugger/views/bitfieldlistviewitem.h"

#include <QtGlobal>

class BitFieldListViewItem;

class RegistersWindowListView : public BitFieldListView
{
    Q_OBJECT

public:
    using BitFieldListView::BitFieldListView;
    BitFieldListViewItem *createRegisterItem(Q3ListViewItem *parentRow,
                                             quint32 address,
                                             int size,
                                             const QString &name,
                                             int access) override;
};
