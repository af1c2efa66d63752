#pragma once

#include "debugger/debuggerbackend.h"
#include "debugger/registerenumerator.h"
#include "debugger/views/bitfieldlistviewitem.h"
#include "debugger/views/bitfieldlistviewitembase.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QVector>
#include <QtGlobal>

class BitFieldListViewItem;

// A value of a given number of bytes in a display format.
QString formatRegisterValue(quint64 value, int bytes, int radix);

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
