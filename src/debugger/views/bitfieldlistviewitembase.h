#pragma once

#include "debugger/registerenumerator.h"
#include "debugger/views/radix.h"
#include "widgets/ambrellistviewitem.h"

#include <QVector>
#include <QtGlobal>

// A bit field of a register: its bits, an optional second piece above them, and named values.
class BitFieldListViewItemBase : public AmbrelListViewItem
{
public:
    BitFieldListViewItemBase(
            Q3ListViewItem *registerRow, int position, int width, const QString &name, int access);

    QString name() const { return text(0); }
    // Shows the field's value: its enumerator's name when one matches.
    void setValue(quint32 value);
    quint32 value() const { return m_value; }
    void setRadix(int code);
    int radix() const { return m_radix; }
    int rtti() const override { return 0x5102; }

    int position = 0;
    int width = 1;
    int secondPosition = 0;
    int secondWidth = 0;
    int access = 0;
    QString description;
    QVector<RegisterEnumerator> enumerators;

private:
    void showValue();
    quint32 m_value = 0;
    bool m_known = false;
    int m_radix = HexadecimalRadix;
};
