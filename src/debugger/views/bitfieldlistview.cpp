/*
 * Shows registers as list rows with their bit fields as child rows, names in column 0 and values
 * in column 1, and writes edited values to the target. addRegister builds the rows from a
 * description. showRegisterValue takes a register's value apart into its fields, and writeValue
 * does the reverse: it merges a typed field into the register's stored value, writes the whole
 * register through the back end and shows what it reads back. Both directions must agree on how a
 * field in two pieces is laid out.
 */
#include "debugger/views/bitfieldlistview.h"

#include "debugger/views/registerswindowlistview.h"
#include "debugger/views/registerswindowlistviewitem.h"
#include "foundation/service.h"

#include <QColor>

namespace {

quint64 bitMask(int width)
{
    // A width of 64 is handled apart because shifting a 64-bit value by 64 is undefined. Width 5
    // gives 0x1F and width 0 gives 0; the width must not be negative.
    return width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
}

bool parseRegisterText(const QString &text, quint64 &value)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Binary is parsed by hand after its prefix. In the other branches base 0 lets the text
    // choose: "0x" is hexadecimal, a leading "0" octal, anything else decimal. A negative number
    // becomes its two's complement, so "-1" sets all 64 bits.
    if (trimmed.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toULongLong(&ok, 2);
    else if (trimmed.startsWith(QLatin1Char('-')))
        value = quint64(trimmed.toLongLong(&ok, 0));
    else
        value = trimmed.toULongLong(&ok, 0);
    return ok;
}

} // namespace

QString formatRegisterValue(quint64 value, int bytes, int radix)
{
    // The bounds keep the shifts below within 64 bits. The mask then drops bits above the
    // register's size, which would otherwise show up as extra digits.
    bytes = qBound(1, bytes, 8);
    value &= bitMask(bytes * 8);
    switch (radix) {
    case CharacterRadix: {
        QString out;
        // The most significant byte comes first: 0x41424344 in four bytes reads 'ABCD'. Bytes
        // outside printable ASCII show as a dot.
        for (int i = bytes - 1; i >= 0; --i) {
            const uchar c = uchar(value >> (i * 8));
            out += c >= 0x20 && c < 0x7F ? QChar(c) : QChar('.');
        }
        return QLatin1Char('\'') + out + QLatin1Char('\'');
    }
    case BinaryRadix:
        // Padded to the full size, so 5 in one byte is 0b00000101.
        return QStringLiteral("0b") + QString::number(value, 2).rightJustified(bytes * 8, '0');
    case OctalRadix:
        return QLatin1Char('0') + QString::number(value, 8);
    case DecimalRadix: {
        // Extends the sign from the register's own top bit. For one byte sign is 0x80: 0xFF ^ 0x80
        // is 0x7F, less 0x80 is -1, while 0x7F comes out as 127 again.
        const quint64 sign = quint64(1) << (bytes * 8 - 1);
        return QString::number(qint64((value ^ sign) - sign));
    }
    case UnsignedRadix:
        return QString::number(value);
    // Any other code falls back to hexadecimal, padded to two digits a byte: 0x1F in two bytes is
    // 0x001f.
    default:
        return QStringLiteral("0x") + QString::number(value, 16).rightJustified(bytes * 2, '0');
    }
}

// The new row goes after the last child, because a Q3ListView item made without a predecessor is
// put in front and the fields would appear in reverse. registerRow has to be an
// AmbrelListViewItem, as the cast is not checked.
BitFieldListViewItemBase::BitFieldListViewItemBase(
        Q3ListViewItem *registerRow, int position, int width, const QString &name, int access)
    : AmbrelListViewItem(registerRow,
                         registerRow->firstChild()
                                 ? static_cast<AmbrelListViewItem *>(registerRow)->lastItem()
                                 : nullptr)
    , position(position)
    , width(width)
    , access(access)
{
    setText(0, name);
    // Access codes 0 and 2 make the value column editable; with any other code it cannot be
    // renamed.
    setRenameEnabled(1, access == 0 || access == 2);
}

void BitFieldListViewItemBase::setValue(quint32 value)
{
    m_value = value;
    m_known = true;
    showValue();
}

void BitFieldListViewItemBase::setRadix(int code)
{
    m_radix = code;
    showValue();
}

void BitFieldListViewItemBase::showValue()
{
    // Until a first value arrives a change of radix is only remembered, and the column stays as it
    // is.
    if (!m_known)
        return;
    // A matching enumerator's name takes precedence over the number in any radix.
    for (const RegisterEnumerator &enumerator : qAsConst(enumerators)) {
        if (enumerator.value == m_value) {
            setText(1, enumerator.name);
            return;
        }
    }
    // The number is padded for both pieces together: 5 and 4 bits make 9, hence (9 + 7) / 8 = 2
    // bytes. Four bytes are the most a 32-bit field value can fill.
    const int bits = width + secondWidth;
    setText(1, formatRegisterValue(m_value, qBound(1, (bits + 7) / 8, 4), m_radix));
}

BitFieldListViewItem::BitFieldListViewItem(
        Q3ListViewItem *groupRow, quint32 address, int size, const QString &name, int access)
    : AmbrelListViewItem(groupRow,
                         groupRow->firstChild()
                                 ? static_cast<AmbrelListViewItem *>(groupRow)->lastItem()
                                 : nullptr)
    , address(address)
    , size(size)
    , access(access)
{
    setText(0, name);
    setRenameEnabled(1, access == 0 || access == 2);
}

bool BitFieldListViewItem::readValue(quint32 at, int bytes, quint64 &out) const
{
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    // Without a back end the result is false and the out parameter is not touched.
    return debugger && debugger->readRegister(at, bytes, out);
}

void BitFieldListViewItem::setValue(quint64 newValue)
{
    // Compared before the old value is overwritten. The first value is not marked as changed,
    // since there is nothing to compare it with.
    m_changed = m_known && newValue != value;
    value = newValue;
    m_known = true;
    setTextColor(1, m_changed ? QColor(Qt::red) : QColor());
    setText(1, formatRegisterValue(value, size, m_radix));
}

void BitFieldListViewItem::setRadix(int code)
{
    // The value is only formatted anew; the mark for a changed value is left alone.
    m_radix = code;
    if (m_known)
        setText(1, formatRegisterValue(value, size, m_radix));
}

BitFieldListView::BitFieldListView(QWidget *parent, const char *name)
    : AmbrelListView(parent, name)
{
    connect(this,
            qOverload<Q3ListViewItem *, int, const QString &>(&Q3ListView::itemRenamed),
            this,
            &BitFieldListView::onItemRenamed);
    connect(this,
            qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::pressed),
            this,
            &BitFieldListView::itemPressed);
}

BitFieldListViewItem *BitFieldListView::createRegisterItem(
        Q3ListViewItem *parentRow, quint32 address, int size, const QString &name, int access)
{
    return new BitFieldListViewItem(parentRow, address, size, name, access);
}

BitFieldListViewItemBase *
BitFieldListView::createEnumFieldItem(Q3ListViewItem *registerRow,
                                      int position,
                                      int width,
                                      const QString &name,
                                      int access,
                                      int enumCount,
                                      const QVector<RegisterEnumerator> &enumerators,
                                      int extra1,
                                      int extra2)
{
    auto *row = new BitFieldListViewItemBase(registerRow, position, width, name, access);
    // enumCount limits how many enumerators are kept; a negative count keeps none, and one beyond
    // the end keeps what there is.
    row->enumerators = enumerators.mid(0, qMax(0, enumCount));
    // The two extra numbers are the position and width of the field's second piece; a width of 0
    // means that the field has one piece.
    row->secondPosition = extra1;
    row->secondWidth = extra2;
    return row;
}

BitFieldListViewItemBase *BitFieldListView::createFieldItem(
        Q3ListViewItem *registerRow, int position, int width, const QString &name, int access)
{
    return new BitFieldListViewItemBase(registerRow, position, width, name, access);
}

BitFieldListViewItem *BitFieldListView::addRegister(Q3ListViewItem *groupRow,
                                                    const RegisterDescription &description)
{
    // The register row comes first because the field rows are created as its children. They also
    // take over the register's access code, so the fields of one register are editable or not
    // together.
    BitFieldListViewItem *row = createRegisterItem(
            groupRow, description.address, description.size, description.name, description.access);
    row->description = description.description;
    for (const RegisterField &field : description.fields) {
        BitFieldListViewItemBase *fieldRow = nullptr;
        // Named values decide first. A single bit without names gets False and True, and any other
        // field shows a number.
        if (!field.enumerators.isEmpty())
            fieldRow = createEnumFieldItem(row,
                                           field.position,
                                           field.width,
                                           field.name,
                                           description.access,
                                           field.enumerators.size(),
                                           field.enumerators,
                                           field.extra1,
                                           field.extra2);
        else if (field.width == 1)
            fieldRow = createEnumFieldItem(
                    row,
                    field.position,
                    1,
                    field.name,
                    description.access,
                    2,
                    {{QStringLiteral("False"), 0}, {QStringLiteral("True"), 1}},
                    0,
                    0);
        else {
            fieldRow = createFieldItem(
                    row, field.position, field.width, field.name, description.access);
            // A plain field may lie in two pieces as well.
            fieldRow->secondPosition = field.extra1;
            fieldRow->secondWidth = field.extra2;
        }
        if (fieldRow && !field.description.isEmpty())
            fieldRow->description = field.description;
    }
    return row;
}

void BitFieldListView::showRegisterValue(BitFieldListViewItem *row, quint64 value)
{
    row->setValue(value);
    for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling()) {
        auto *field = dynamic_cast<BitFieldListViewItemBase *>(child);
        if (!field)
            continue;
        quint32 v = 0;
        if (field->width >= 32)
            v = quint32(value);
        else
            v = quint32((value >> qBound(0, field->position, 63)) & bitMask(qMax(0, field->width)));
        // The second piece supplies the bits above the first. With 3 bits at position 0 and 1 bit
        // at position 15, the value 0x8005 gives 5 and 1, and 5 | (1 << 3) = 13.
        if (field->secondWidth != 0) {
            const quint64 second
                    = (value >> qBound(0, field->secondPosition, 63)) & bitMask(field->secondWidth);
            v |= quint32(second << qBound(0, field->width, 63));
        }
        field->setValue(v);
    }
}

bool BitFieldListView::writeValue(Q3ListViewItem *row, const QString &text)
{
    DebuggerBackEnd *debugger = Service<DebuggerBackEnd>::registered();
    auto *reg = dynamic_cast<BitFieldListViewItem *>(row);
    auto *field = dynamic_cast<BitFieldListViewItemBase *>(row);
    // A field cannot be written by itself; its parent row supplies the address, the size and the
    // remaining bits.
    if (field)
        reg = dynamic_cast<BitFieldListViewItem *>(field->parent());
    if (!debugger || !reg)
        return false;
    quint64 typed = 0;
    bool ok = parseRegisterText(text, typed);
    // Names are tried only when the text is no number, and without regard to case.
    if (!ok && field) {
        for (const RegisterEnumerator &enumerator : qAsConst(field->enumerators)) {
            if (enumerator.name.compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                typed = enumerator.value;
                ok = true;
            }
        }
    }
    if (!ok)
        return false;
    quint64 value = typed;
    if (field) {
        value = reg->value;
        // Clears the field's bits and puts the typed ones in, keeping the rest. For 3 bits at
        // position 4 in 0xA5, typing 6 gives 0xA5 & ~0x70 = 0x85, then 0x85 | 0x60 = 0xE5. Typed
        // bits beyond the width are cut off.
        const quint64 low = bitMask(qMin(field->width, 64));
        value = (value & ~(low << field->position)) | ((typed & low) << field->position);
        // The inverse of the split in showRegisterValue: typing 13 in the field of 3 and 1 bits
        // stores 5 at position 0 and 13 >> 3 = 1 at position 15. The test on the width keeps that
        // shift below 64.
        if (field->secondWidth != 0 && field->width < 64) {
            const quint64 high = bitMask(field->secondWidth);
            value = (value & ~(high << field->secondPosition))
                    | (((typed >> field->width) & high) << field->secondPosition);
        }
    }
    if (!debugger->writeRegister(reg->address, reg->size, value))
        return false;
    // The rows show what the target returns and not what was typed, as a register need not keep
    // each bit written to it. Showing it through the register also updates the sibling fields. A
    // failed read still counts as a successful write.
    quint64 readBack = 0;
    if (reg->readValue(reg->address, reg->size, readBack))
        showRegisterValue(reg, readBack);
    return true;
}

void BitFieldListView::onItemRenamed(Q3ListViewItem *row, int column, const QString &text)
{
    if (column != 1 || !row)
        return;
    // The row already carries the typed text at this point, so a refusal has to put the old one
    // back. A field redraws its stored value by being given the radix it already has.
    if (!writeValue(row, text)) {
        // The text stays what the target holds.
        if (auto *reg = dynamic_cast<BitFieldListViewItem *>(row); reg && reg->hasValue())
            showRegisterValue(reg, reg->value);
        else if (auto *field = dynamic_cast<BitFieldListViewItemBase *>(row))
            field->setRadix(field->radix());
    }
}

void BitFieldListView::itemPressed(Q3ListViewItem *row, const QPoint &, int column)
{
    // One press on a register's value opens the editor; field rows are not opened from here.
    if (column == 1 && dynamic_cast<BitFieldListViewItem *>(row))
        row->startRename(1);
}

BitFieldListViewItem *RegistersWindowListView::createRegisterItem(
        Q3ListViewItem *parentRow, quint32 address, int size, const QString &name, int access)
{
    // addRegister goes on to use this row as a plain BitFieldListViewItem, so the filling, showing
    // and writing above apply to it unchanged.
    return new RegistersWindowListViewItem(parentRow, address, size, name, access);
}
