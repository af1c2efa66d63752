#pragma once

#include "debugger/views/radix.h"
#include "widgets/ambrellistviewitem.h"

#include <QtGlobal>

class BitFieldListViewItem;

// A register row: its place, the value last read, and its field rows as children.
class BitFieldListViewItem : public AmbrelListViewItem
{
public:
    BitFieldListViewItem(
            Q3ListViewItem *groupRow, quint32 address, int size, const QString &name, int access);

    QString name() const { return text(0); }
    // Reads the register from the back end; false when it cannot be read.
    bool readValue(quint32 address, int size, quint64 &value) const;
    // Shows the value; one that differs from the last one shown is marked red.
    void setValue(quint64 value);
    void setRadix(int code);
    int radix() const { return m_radix; }
    bool changed() const { return m_changed; }
    bool hasValue() const { return m_known; }
    int rtti() const override { return 0x5101; }

    quint32 address = 0;
    int size = 4;
    quint64 value = 0;
    int access = 0;
    QString description;
    bool noAddress = false;
    bool auxiliaryFlag = false;

private:
    int m_radix = HexadecimalRadix;
    bool m_known = false;
    bool m_changed = false;
};
