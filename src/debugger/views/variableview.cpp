#include "debugger/views/variableview.h"

#include "compat/q3header.h"
#include "debugger/debuggerbackend.h"
#include "debugger/views/variableformat.h"
#include "debugger/views/variableviewitem.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"
#include "widgets/mainwindowinterface.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>

#include <climits>

namespace {

// Column widths in average characters of the view's font, until the user sizes them.
constexpr int initialColumnCharacters[] = {24, 24, 14, 7, 22};

} // namespace

VariableView::VariableView(QWidget *parent, int flags)
    : AmbrelListView(parent)
    , m_flags(flags)
{
    setResizeMode(Q3ListView::NoColumn);
    const QFont rowFont = AmbrelListViewItem::itemFont(this, 1, false, false, true);
    m_charWidth = QFontMetrics(rowFont).horizontalAdvance(QLatin1Char(' ')) + 1;
    for (const char *label : {"Expression", "Value", "Address", "Size", "Type"})
        addColumn(QString::fromLatin1(label), 1);
    const int average = qMax(fontMetrics().averageCharWidth(), m_charWidth);
    for (int column = 0; column < 5; ++column)
        setColumnWidth(column, initialColumnCharacters[column] * average);
    setItemMargin(1);
    setRootIsDecorated(true);
    listFlags |= HorizontalGrid | VerticalGrid;
    setAllColumnsShowFocus(true);
    header()->setStretchEnabled(true, 0);
    setSorting(-1);

    connect(this, &Q3ListView::expanded, this, &VariableView::itemExpanded);
    connect(this,
            QOverload<Q3ListViewItem *, int, const QString &>::of(&Q3ListView::itemRenamed),
            this,
            &VariableView::renamedItem);
    connect(this,
            QOverload<Q3ListViewItem *, const QPoint &, int>::of(&Q3ListView::clicked),
            this,
            &VariableView::clickedItem);
    if (environmentSettings) {
        if (EnvironmentPropertyValue *format
            = environmentSettings->option(EnvironmentOption::VariableDisplayFormat))
            connect(format,
                    &EnvironmentPropertyValue::changed,
                    this,
                    &VariableView::displayModeChanged);
    }
}

VariableView::~VariableView()
{
    // The rows leave the index while the view is still a VariableView.
    VariableView::clear();
}

void VariableView::setMemberFunctionsSetting(EnvironmentPropertyValue *setting)
{
    if (m_memberFunctionsSetting)
        disconnect(m_memberFunctionsSetting, nullptr, this, nullptr);
    m_memberFunctionsSetting = setting;
    if (setting)
        connect(setting,
                &EnvironmentPropertyValue::changed,
                this,
                &VariableView::showMemberFunctionsChanged);
}

void VariableView::indexRow(VariableViewItem *row)
{
    m_keyIndex[row->parentRow].insert(row->key(), row);
}

void VariableView::unindexRow(VariableViewItem *row)
{
    auto rows = m_keyIndex.find(row->parentRow);
    if (rows == m_keyIndex.end())
        return;
    rows->remove(row->key(), row);
    if (rows->isEmpty())
        m_keyIndex.erase(rows);
}

void VariableView::rowDestroyed(VariableViewItem *row)
{
    unindexRow(row);
    // Its children go right after it; their index goes with it.
    m_keyIndex.remove(row);
    if (m_currentParent == row)
        m_currentParent = nullptr;
    if (m_reuseRow == row)
        m_reuseRow = nullptr;
}

VariableViewItem *VariableView::findItem(const QString &key) const
{
    if (m_currentParent && m_currentParent->key() == key)
        return m_currentParent;
    const auto rows = m_keyIndex.constFind(m_currentParent);
    if (rows == m_keyIndex.constEnd())
        return nullptr;
    auto found = rows->constFind(key);
    if (found == rows->constEnd())
        return nullptr;
    auto second = found;
    ++second;
    if (second == rows->constEnd() || second.key() != key)
        return found.value();
    // Several siblings share the key: the first in row order.
    Q3ListViewItem *child = m_currentParent ? m_currentParent->firstChild() : firstChild();
    for (; child; child = child->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(child);
        if (row && row->key() == key)
            return row;
    }
    return found.value();
}

VariableViewItem *VariableView::findOrCreateItem(const QString &name,
                                                 const QString &key,
                                                 const ExpressionValue &value,
                                                 const QString &type,
                                                 const QString &address,
                                                 int byteSize,
                                                 int bitSize)
{
    VariableViewItem *row = findItem(key);
    if (row) {
        const bool sameValue = row->text(0) == name && row->typeText == type
                               && row->text(2) == address && row->byteSize == byteSize;
        if (sameValue && (row->state == VariableViewItem::Failed || value == row->value)) {
            // A row that showed an error shows the value again, unmarked.
            if (row->state == VariableViewItem::Failed) {
                row->value = value;
                row->updateValueText();
            }
            row->state = VariableViewItem::Current;
            row->setTextColor(1, QColor());
            row->repaint();
        } else if (sameValue) {
            row->previousValue = row->value;
            row->value = value;
            row->updateValueText();
            row->markChanged();
        } else {
            const bool typeChanged = type != row->typeText;
            row->setText(0, name);
            row->setKey(key);
            row->previousValue = row->value;
            row->value = value;
            row->typeText = type;
            row->setText(4, type);
            row->setText(2, address);
            row->byteSize = byteSize;
            row->setText(3, QString::number(byteSize));
            row->bitSize = bitSize;
            row->setRenameEnabled(1, true);
            row->updateValueText();
            row->markChanged();
            if (typeChanged) {
                for (Q3ListViewItem *child = row->firstChild(); child;
                     child = child->nextSibling()) {
                    if (auto *member = dynamic_cast<VariableViewItem *>(child))
                        member->markStale();
                }
                deleteStaleItems(row->firstChild());
            }
        }
    } else if (m_currentParent) {
        row = new VariableViewItem(m_currentParent, m_currentParent->lastChild());
        row->initialise(m_context.file,
                        m_context.line,
                        name,
                        key,
                        value,
                        type,
                        m_currentParent->format,
                        address,
                        byteSize,
                        bitSize);
    } else {
        if (m_reuseRow) {
            row = m_reuseRow;
            m_reuseRow = nullptr;
            row->reset();
        } else {
            row = new VariableViewItem(this, lastChild());
        }
        row->initialise(m_context.file,
                        m_context.line,
                        name,
                        key,
                        value,
                        type,
                        m_defaultFormat,
                        address,
                        byteSize,
                        bitSize);
    }
    if (m_pendingPointer) {
        row->displayMode
                = m_pendingString ? VariableDisplayMode::String : VariableDisplayMode::Default;
        row->isPointer = true;
        m_pendingPointer = false;
    }
    if (m_pendingArray) {
        row->displayMode = VariableDisplayMode::Default;
        row->elementCount = m_pendingCount;
        row->isArray = true;
        m_pendingArray = false;
    }
    return row;
}

void VariableView::evaluate(const DebugContext &context, const QString &name, const QString &key)
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd)
        throw ParserException(QString());
    m_pendingPointer = false;
    m_pendingArray = false;
    DebugContext debugContext = context;
    if (!debugContext.file.isEmpty())
        debugContext.file = Service<MainWindowInterface>::get().debugFileName(debugContext.file);
    backEnd->walkExpression(debugContext, name, key, this);
}

void VariableView::setDisplayMode(VariableViewItem *row,
                                  VariableDisplayMode mode,
                                  int count,
                                  const QString &next)
{
    row->markStale();
    if (row->isPointer)
        row->displayMode = mode;
    if (count != 0) {
        row->elementCount = count;
        row->displayMode = VariableDisplayMode::Array;
    }
    row->setListTemplate(next);
    row->hasCustomDisplay = true;
    m_currentParent = row;
    DebugContext context;
    context.frame = Service<MainWindowInterface>::get().selectedFrame();
    context.file = row->file;
    context.line = row->line;
    try {
        evaluate(context, row->text(0), row->key());
    } catch (const ParserException &e) {
        row->setText(1, e.message());
        m_currentParent = nullptr;
        return;
    } catch (const MemoryAccessException &e) {
        row->setText(1, e.message());
        m_currentParent = nullptr;
        return;
    }
    if (row->state != VariableViewItem::Stale) {
        purgeStaleItems();
        row->setOpen(true);
    }
    // Reports after this one start at the top level again.
    m_currentParent = nullptr;
}

void VariableView::deleteStaleItems(Q3ListViewItem *first)
{
    Q3ListViewItem *item = first;
    while (item) {
        Q3ListViewItem *next = item->nextSibling();
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (row && row->state == VariableViewItem::Stale) {
            delete row;
        } else {
            deleteStaleItems(item->firstChild());
        }
        item = next;
    }
}

void VariableView::purgeStaleItems()
{
    deleteStaleItems(firstChild());
    m_currentParent = nullptr;
}

void VariableView::setContext(const DebugContext &context)
{
    m_context = context;
}

VariableDisplayMode VariableView::pointerDisplayMode(const QString &key,
                                                     const QString &pointeeType,
                                                     quint32 pointer,
                                                     int &count)
{
    if (VariableViewItem *row = findItem(key); row && row->hasCustomDisplay) {
        count = row->elementCount;
        row->isPointer = true;
        DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
        return backEnd && backEnd->canDereference(pointer) ? row->displayMode
                                                           : VariableDisplayMode::Default;
    }
    m_pendingPointer = true;
    if ((pointeeType == QLatin1String("const char") || pointeeType == QLatin1String("char"))
        && DebuggerOptions::charPointersAsStrings()) {
        m_pendingString = true;
        return VariableDisplayMode::String;
    }
    m_pendingString = false;
    return VariableDisplayMode::Default;
}

VariableDisplayMode
VariableView::arrayDisplayMode(const QString &key, const QString &, unsigned &count)
{
    if (VariableViewItem *row = findItem(key); row && row->hasCustomDisplay) {
        count = unsigned(row->elementCount);
        m_pendingCount = row->elementCount;
        row->isArray = true;
        return row->displayMode;
    }
    m_pendingArray = true;
    m_pendingCount = int(qMin(count, unsigned(INT_MAX)));
    return VariableDisplayMode::Default;
}

void VariableView::addValue(const QString &name,
                            const QString &key,
                            const ExpressionValue &value,
                            const QString &type,
                            const QString &address)
{
    VariableViewItem *row
            = findOrCreateItem(name, key, value, type, address, value.byteSize(), value.bitSize());
    if (row->isPointer) {
        const bool asString = row->displayMode == VariableDisplayMode::String;
        DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
        row->setExpandable(!asString && backEnd
                           && backEnd->canDereference(quint32(value.toUnsigned())));
        if (asString)
            row->setRenameEnabled(1, false);
    } else if (row->isArray) {
        row->setExpandable(true);
    }
}

void *VariableView::beginStructure(const QString &name,
                                   const QString &key,
                                   const ExpressionValue &value,
                                   const QString &type,
                                   const QString &address,
                                   int size)
{
    VariableViewItem *row = findOrCreateItem(name, key, value, type, address, size, 0);
    VariableViewItem *cookie = m_currentParent;
    m_currentParent = row;
    return cookie;
}

void VariableView::endStructure(void *cookie)
{
    m_currentParent = static_cast<VariableViewItem *>(cookie);
}

void *VariableView::beginArray(const QString &name,
                               const QString &key,
                               const ExpressionValue &value,
                               const QString &type,
                               const QString &address,
                               int size)
{
    VariableViewItem *row = findOrCreateItem(name, key, value, type, address, size, 0);
    row->setRenameEnabled(1, false);
    if (size == 0) {
        // A list: its nodes are reported again or deleted at the end.
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling()) {
            if (auto *node = dynamic_cast<VariableViewItem *>(child))
                node->markStale();
        }
    }
    VariableViewItem *cookie = m_currentParent;
    m_currentParent = row;
    return cookie;
}

void VariableView::endArray(void *cookie)
{
    // An array reported closed opens on request.
    if (m_currentParent && m_currentParent->isArray && m_currentParent->elementCount > 0
        && !m_currentParent->firstChild())
        m_currentParent->setExpandable(true);
    if (m_currentParent && m_currentParent->byteSize == 0) {
        deleteStaleItems(m_currentParent->firstChild());
        m_currentParent->sortChildItems(0, true);
    }
    m_currentParent = static_cast<VariableViewItem *>(cookie);
}

void VariableView::clear()
{
    m_sequenceCounter = 0;
    m_currentParent = nullptr;
    m_reuseRow = nullptr;
    AmbrelListView::clear();
    m_keyIndex.clear();
}

XMLElement *VariableView::displayTemplate(const QString &key)
{
    VariableViewItem *row = findItem(key);
    return row && row->key() == key ? row->listTemplate() : nullptr;
}

bool VariableView::showMemberFunctions()
{
    return m_memberFunctionsSetting && m_memberFunctionsSetting->toBool();
}

VariableViewItem *VariableView::selectedRow() const
{
    return dynamic_cast<VariableViewItem *>(selectedItem());
}

void VariableView::setSelectedFormat(bool on, int format)
{
    VariableViewItem *row = selectedRow();
    if (on && row)
        row->setFormat(format);
}

void VariableView::showAsBinary(bool on)
{
    setSelectedFormat(on, DisplayFormat::Binary);
}

void VariableView::showAsOctal(bool on)
{
    setSelectedFormat(on, DisplayFormat::Octal);
}

void VariableView::showAsDecimal(bool on)
{
    setSelectedFormat(on, DisplayFormat::Decimal);
}

void VariableView::showAsUnsigned(bool on)
{
    setSelectedFormat(on, DisplayFormat::Unsigned);
}

void VariableView::showAsHexadecimal(bool on)
{
    setSelectedFormat(on, DisplayFormat::Hex);
}

void VariableView::showAsAscii(bool on)
{
    setSelectedFormat(on, DisplayFormat::Character);
}

void VariableView::showAsString()
{
    if (VariableViewItem *row = selectedRow())
        setDisplayMode(row, VariableDisplayMode::String, 0, QString());
}

void VariableView::showAsValue()
{
    if (VariableViewItem *row = selectedRow())
        setDisplayMode(row, VariableDisplayMode::Value, 0, QString());
}

bool VariableView::askElementCount(int initial, int &count)
{
    bool ok = false;
    const int chosen = QInputDialog::getInt(this,
                                            QStringLiteral("Array display"),
                                            QStringLiteral("Number of elements"),
                                            qMax(initial, 1),
                                            1,
                                            2147483647,
                                            1,
                                            &ok);
    if (ok)
        count = chosen;
    return ok;
}

void VariableView::showAsArray()
{
    VariableViewItem *row = selectedRow();
    int count = 0;
    if (row && askElementCount(row->elementCount, count))
        setDisplayMode(row, VariableDisplayMode::Array, count, QString());
}

void VariableView::showAsList()
{
    VariableViewItem *row = selectedRow();
    if (!row)
        return;
    bool ok = false;
    const QString next = QInputDialog::getText(this,
                                               QStringLiteral("List display"),
                                               QStringLiteral("Name of next field"),
                                               QLineEdit::Normal,
                                               QStringLiteral("next"),
                                               &ok);
    if (ok)
        setDisplayMode(row, VariableDisplayMode::Default, 0, next);
}

void VariableView::itemExpanded(Q3ListViewItem *item)
{
    auto *row = dynamic_cast<VariableViewItem *>(item);
    if (!row || row->firstChild())
        return;
    if (!row->isPointer && row->elementCount == 0)
        return;
    const VariableDisplayMode mode = row->displayMode == VariableDisplayMode::Default
                                             ? VariableDisplayMode::Value
                                             : row->displayMode;
    int count = row->elementCount;
    if (unsigned(count) > DebuggerOptions::arrayExpansionLimit()
        && !askElementCount(count, count)) {
        row->setOpen(false);
        return;
    }
    setDisplayMode(row, mode, count, QString());
}

void VariableView::displayModeChanged(EnvironmentPropertyValue *)
{
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (row && row->format == DisplayFormat::Default)
            row->setFormat(DisplayFormat::Default);
    }
}

void VariableView::showMemberFunctionsChanged(EnvironmentPropertyValue *)
{
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (row && !row->text(0).isEmpty() && row->state != VariableViewItem::Failed)
            row->markStale();
    }
    refresh(Service<MainWindowInterface>::get().selectedFrame());
}

void VariableView::renamedItem(Q3ListViewItem *item, int column, const QString &text)
{
    auto *row = dynamic_cast<VariableViewItem *>(item);
    if (!row || column != 1)
        return;
    const int format = row->format == DisplayFormat::Default ? getDisplayRadix() : row->format;
    MainWindowInterface &window = Service<MainWindowInterface>::get();
    try {
        DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
        if (!backEnd)
            throw ParserException(QString());
        ExpressionValue value;
        if (format == DisplayFormat::Character) {
            const int code = text.isEmpty() ? 0 : int(text.at(0).toLatin1());
            value = ExpressionValue::fromSigned(code, row->value.byteSize(), 0);
        } else {
            value = ExpressionValue::fromText(row->value, text);
        }
        DebugContext context;
        context.frame = window.selectedFrame();
        context.file = row->file;
        context.line = row->line;
        backEnd->assign(context, row->key(), value);
    } catch (const ParserException &e) {
        // The refresh below shows the value the target kept; the reason goes to the status
        // bar, so that a refused write does not look done.
        if (!e.message().isEmpty())
            window.showStatusMessage(e.message());
    } catch (const MemoryAccessException &e) {
        window.showStatusMessage(e.message());
    }
    if (Service<MainWindowInterface>::registered())
        window.selectFrame(window.selectedFrameIndex());
    else
        refresh(window.selectedFrame());
}

void VariableView::clickedItem(Q3ListViewItem *item, const QPoint &, int column)
{
    if (item && item->renameEnabled(column))
        item->startRename(column);
}
