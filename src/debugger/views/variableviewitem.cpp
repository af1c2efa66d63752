/*
 * Holds one row's reported data and derives its column texts, colour and sort position from it. A
 * plain row starts blank and is filled by initialise, while the error constructor makes a complete
 * row in the Failed state. Later walks mark rows stale or changed, and reset empties a row so that
 * initialise can fill it again. Key changes and destruction are passed to the owning view, whose
 * key index must match its rows.
 */
#include "debugger/views/variableviewitem.h"

#include "debugger/views/variableformat.h"
#include "debugger/views/variableview.h"
#include "foundation/xml/xmlelement.h"

#include <QColor>

namespace {

// Accepts only text that starts with a digit and is a whole decimal number within 64 bits: "12"
// passes, while "-1", "+1", "1a" and an overflowing number fail.
bool isUnsignedNumber(const QString &text, quint64 &number)
{
    if (text.isEmpty() || !text.at(0).isDigit())
        return false;
    bool ok = false;
    number = text.toULongLong(&ok, 10);
    return ok;
}

int numericOrder(quint64 a, quint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

VariableViewItem::VariableViewItem(VariableView *view, Q3ListViewItem *after)
    : AmbrelListViewItem(view, after)
{
    // reset leaves the sequence alone, so a reused top-level row keeps its place when sorted by
    // column 5.
    sequence = view->takeSequenceNumber();
    init();
    reset();
}

VariableViewItem::VariableViewItem(VariableViewItem *parent, Q3ListViewItem *after)
    : AmbrelListViewItem(parent, after)
    , parentRow(parent)
{
    init();
    reset();
}

VariableViewItem::VariableViewItem(VariableView *view,
                                   Q3ListViewItem *after,
                                   const Path &file,
                                   int line,
                                   const QString &name,
                                   const QString &key,
                                   const QString &message,
                                   int format)
    : AmbrelListViewItem(view, after)
    , state(Failed)
    , value(ExpressionValue::fromBool(true))
    , previousValue(ExpressionValue::fromBool(true))
    , format(format)
    , file(file)
    , line(line)
{
    // reset is not called here: it would turn the state back to Current and drop the format just
    // stored.
    sequence = view->takeSequenceNumber();
    init();
    setText(0, name);
    setText(1, message);
    setKey(key);
}

VariableViewItem::~VariableViewItem()
{
    // The view is told while the row's key and parent pointer still exist, as its index is
    // arranged by both.
    if (VariableView *view = variableView())
        view->rowDestroyed(this);
}

void VariableViewItem::init()
{
    setMonospace(true);
}

VariableView *VariableViewItem::variableView() const
{
    return qobject_cast<VariableView *>(listView());
}

void VariableViewItem::setKey(const QString &key)
{
    // A new row has an empty key already, so reset in a constructor ends here and the row is not
    // indexed until it gets a real key.
    if (key == m_key)
        return;
    VariableView *view = variableView();
    // The row must leave the index under its old key before m_key changes; afterwards the old
    // entry could no longer be found from the row.
    if (view)
        view->unindexRow(this);
    m_key = key;
    if (view)
        view->indexRow(this);
}

void VariableViewItem::reset()
{
    clearColumns();
    state = Current;
    value = ExpressionValue::fromBool(true);
    previousValue = ExpressionValue::fromBool(true);
    format = -1;
    file = Path();
    line = 0;
    setKey(QString());
    byteSize = 0;
    bitSize = 0;
    hasCustomDisplay = false;
    isPointer = false;
    isArray = false;
    displayMode = VariableDisplayMode::Default;
    elementCount = 0;
    m_listTemplate.reset();
    m_nextField.clear();
    setOpen(false);
    setExpandable(false);
}

void VariableViewItem::initialise(const Path &file,
                                  int line,
                                  const QString &name,
                                  const QString &key,
                                  const ExpressionValue &value,
                                  const QString &type,
                                  int format,
                                  const QString &address,
                                  int byteSize,
                                  int bitSize)
{
    this->file = file;
    this->line = line;
    setText(0, name);
    setKey(key);
    this->value = value;
    typeText = type;
    setText(4, type);
    this->format = format;
    setText(2, address);
    this->byteSize = byteSize;
    setText(3, QString::number(byteSize));
    this->bitSize = bitSize;
    // Comes after the name, value, type and format are set, because the text depends on all four.
    // It also depends on isPointer and isArray, which are not set here: a caller that changes them
    // later must update the text again.
    updateValueText();
    setRenameEnabled(1, true);
}

void VariableViewItem::clearColumns()
{
    for (int column = 1; column <= 4; ++column)
        setText(column, QString());
}

void VariableViewItem::updateValueText()
{
    if (text(0).isEmpty())
        return;
    // Values read as gdb prints them. A pointer and an array's own value are addresses: in the
    // default format they are hexadecimal, whatever the default for numbers; a character shows
    // its code and the character. A format the user chose still holds. A character pointer's
    // or array's text is shown with the address it was read at, in any format.
    const bool number
            = value.kind() == ExpressionValue::Signed || value.kind() == ExpressionValue::Unsigned;
    // The order of the tests matters. Text read from the target comes first, then addresses, so a
    // pointer row never reaches the character test. With the default format a plain character of
    // value 65 gets the character form; with any chosen format it falls through to
    // formatVariableValue.
    if (value.kind() == ExpressionValue::String && value.textAddress() != 0)
        setText(1, formatTargetText(value));
    else if ((isPointer || isArray) && number && format == DisplayFormat::Default)
        setText(1, formatPointerValue(value));
    else if (number && format == DisplayFormat::Default && isCharacterType(typeText))
        setText(1, formatCharacterValue(value));
    else
        setText(1, formatVariableValue(value, format));
}

void VariableViewItem::markChanged()
{
    // Walks up to the top-level row, so a change deep in a closed structure still shows on its
    // visible ancestors. An ancestor without value text gets the default colour, having nothing to
    // show in red.
    for (VariableViewItem *row = this; row; row = row->parentRow) {
        row->state = Changed;
        row->setTextColor(1, row->text(1).isEmpty() ? QColor() : QColor(Qt::red));
        row->repaint();
    }
}

void VariableViewItem::markStale()
{
    // Only marks the rows; a later report can still claim them before the view deletes what stays
    // stale.
    state = Stale;
    for (Q3ListViewItem *child = firstChild(); child; child = child->nextSibling()) {
        if (auto *row = dynamic_cast<VariableViewItem *>(child))
            row->markStale();
    }
}

void VariableViewItem::setFormat(int format)
{
    // Open edits of the name and value are dropped before the value text is rewritten below them.
    cancelRename(0);
    cancelRename(1);
    this->format = format;
    updateValueText();
    // The format overrides whatever the descendants had, including formats chosen for them
    // individually.
    for (Q3ListViewItem *child = firstChild(); child; child = child->nextSibling()) {
        if (auto *row = dynamic_cast<VariableViewItem *>(child))
            row->setFormat(format);
    }
}

void VariableViewItem::setListTemplate(const QString &nextField)
{
    m_nextField = nextField;
    if (nextField.isEmpty()) {
        // Dropping or replacing the template frees the old element, so a pointer obtained earlier
        // from listTemplate must not be kept across this call.
        m_listTemplate.reset();
        return;
    }
    // The field name goes into an expression the back end evaluates; it is kept whole
    // (no fixed buffer), and the back end reads it as a member name.
    auto element = std::make_unique<XMLElement>("List");
    element->setAttribute("Head", "*($(T)*)HEAD");
    element->setAttribute("Data", "*($(T))CURRENT");
    // For the field "next" this gives "(*($(T))CURRENT).next"; the $(T) and CURRENT parts stay as
    // literal text here.
    element->setAttribute("Next", "(*($(T))CURRENT)." + nextField.toUtf8());
    m_listTemplate = std::move(element);
}

int VariableViewItem::compare(Q3ListViewItem *other, int column, bool ascending) const
{
    // The empty (edit) row stays last in either direction.
    if (text(0).isEmpty())
        return ascending ? 1 : -1;
    if (other->text(0).isEmpty())
        return ascending ? -1 : 1;
    quint64 a = 0;
    quint64 b = 0;
    // Numeric names are compared as numbers whichever column is sorted, so element "2" comes
    // before "10", which a text comparison would reverse.
    if (isUnsignedNumber(text(0), a) && isUnsignedNumber(other->text(0), b))
        return numericOrder(a, b);
    if (column == 3 && isUnsignedNumber(text(3), a) && isUnsignedNumber(other->text(3), b))
        return numericOrder(a, b);
    // Column 5 has no text of its own here; it stands for the order in which top-level rows were
    // made. Rows below a parent all keep sequence 0 and so compare as equal.
    if (column == 5) {
        if (auto *row = dynamic_cast<const VariableViewItem *>(other))
            return numericOrder(quint32(sequence), quint32(row->sequence));
    }
    return AmbrelListViewItem::compare(other, column, ascending);
}

// The empty body replaces the base class's sorting of the children, so compare does not reorder
// them through this call.
void VariableViewItem::enforceSortOrder() const {}

int VariableViewItem::rtti() const
{
    return Rtti;
}
