#pragma once

#include "debugger/debuggerbackend.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QVector>
#include <QtGlobal>

class BitFieldListViewItem;

// A value's display format: 1 character, 2 binary, 8 octal, 10 decimal, 11 unsigned,
// 16 hexadecimal.
enum Radix {
    CharacterRadix = 1,
    BinaryRadix = 2,
    OctalRadix = 8,
    DecimalRadix = 10,
    UnsignedRadix = 11,
    HexadecimalRadix = 16
};

// A value of a given number of bytes in a display format.
QString formatRegisterValue(quint64 value, int bytes, int radix);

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

// The tree of registers and their bit fields. A value is edited in place in column 1 and
// written to the target.
class BitFieldListView : public AmbrelListView
{
    Q_OBJECT

public:
    explicit BitFieldListView(QWidget *parent = nullptr, const char *name = nullptr);

    virtual BitFieldListViewItem *createRegisterItem(
            Q3ListViewItem *parentRow, quint32 address, int size, const QString &name, int access);
    virtual BitFieldListViewItemBase *
    createEnumFieldItem(Q3ListViewItem *registerRow,
                        int position,
                        int width,
                        const QString &name,
                        int access,
                        int enumCount,
                        const QVector<RegisterEnumerator> &enumerators,
                        int extra1,
                        int extra2);
    virtual BitFieldListViewItemBase *createFieldItem(
            Q3ListViewItem *registerRow, int position, int width, const QString &name, int access);
    // A register row with its field rows.
    BitFieldListViewItem *addRegister(Q3ListViewItem *groupRow,
                                      const RegisterDescription &description);

    // Writes an edited text to the register or field of the row and reads the register back;
    // false when the text is no number or the back end refused it.
    bool writeValue(Q3ListViewItem *row, const QString &text);
    // Reads the register of the row again, with its fields.
    static void showRegisterValue(BitFieldListViewItem *row, quint64 value);

signals:
    void pinToggled(BitFieldListViewItem *row);

public slots:
    void onItemRenamed(Q3ListViewItem *row, int column, const QString &text);
    void itemPressed(Q3ListViewItem *row, const QPoint &point, int column);
};

class RegistersWindowListViewItem : public BitFieldListViewItem
{
public:
    using BitFieldListViewItem::BitFieldListViewItem;
};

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
