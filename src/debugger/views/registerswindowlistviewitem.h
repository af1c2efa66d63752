/*
 * A distinct row type that keeps BitFieldListViewItem's constructors and behaviour unchanged.
 */
#pragma once

#include "debugger/views/bitfieldlistviewitem.h"

class BitFieldListViewItem;

class RegistersWindowListViewItem : public BitFieldListViewItem
{
public:
    using BitFieldListViewItem::BitFieldListViewItem;
};
