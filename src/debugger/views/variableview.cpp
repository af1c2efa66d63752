/*
 * Shows expressions and their members as a tree and lets the user change how they are displayed
 * and what the target holds. evaluate() passes the view to the back end's expression walk, whose
 * reports come in through the display-mode, value, structure and array methods. findOrCreateItem()
 * matches each report by key to a row below m_currentParent, so a row survives a refresh and can
 * be marked as changed. Rows marked stale beforehand and not reported again are deleted
 * afterwards. m_currentParent is the walk's place in the tree and has to be null again before
 * top-level expressions are reported.
 */
#include "debugger/views/variableview.h"

#include "compat/q3action.h"
#include "compat/q3header.h"
#include "debugger/debuggerbackend.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/variableformat.h"
#include "debugger/views/variableviewdynamictip.h"
#include "debugger/views/variableviewitem.h"
#include "foundation/service.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/pagedialog.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/embeddedimages.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QResizeEvent>

#include <array>
#include <climits>
#include <memory>
#include <vector>

namespace {

// Column widths in average characters of the view's font, until the user sizes them.
constexpr int initialColumnCharacters[] = {24, 24, 14, 7, 22};

} // namespace

// Sets up the columns, the commands and the connections. m_charWidth, the wider of a space and a
// digit plus one pixel, is the unit in which the later column widths are counted. The list does
// not size its columns itself (NoColumn), because updateColumnWidths() shares out the space.
// Sorting is off, so rows stay in the order in which they were added.
VariableView::VariableView(QWidget *parent, int flags)
    : AmbrelListView(parent)
    , m_flags(flags)
{
    setResizeMode(Q3ListView::NoColumn);
    const QFont rowFont = AmbrelListViewItem::itemFont(this, 1, false, false, true);
    // A space of a monospace font is as wide as a digit; where the system gives the rows a
    // proportional font, its narrow space would cut addresses and numbers short.
    const QFontMetrics rowMetrics(rowFont);
    m_charWidth = qMax(rowMetrics.horizontalAdvance(QLatin1Char(' ')),
                       rowMetrics.horizontalAdvance(QLatin1Char('0')))
                  + 1;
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

    makeActions();
    m_tip = new VariableViewDynamicTip(viewport());

    connect(this, &Q3ListView::expanded, this, &VariableView::itemExpanded);
    connect(this,
            QOverload<Q3ListViewItem *>::of(&Q3ListView::selectionChanged),
            this,
            &VariableView::selectedRowChanged);
    connect(this, &Q3ListView::contextMenuRequested, this, &VariableView::requestContextMenu);
    connect(this,
            QOverload<Q3ListViewItem *, int, const QString &>::of(&Q3ListView::itemRenamed),
            this,
            &VariableView::renamedItem);
    connect(this,
            QOverload<Q3ListViewItem *, const QPoint &, int>::of(&Q3ListView::clicked),
            this,
            &VariableView::clickedItem);
    // Without environment settings there is nothing to follow, and the rows keep using the
    // fallback format.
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
    delete m_tip;
}

// Replaces the setting that showMemberFunctions() reads. The old one is disconnected first, so
// that only the current setting triggers a refresh. Null is allowed and means that member
// functions are not shown.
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

// Files the row under its parent, null at the top level, and then under its key. Parent and key
// have to be set before this call and stay the same until unindexRow(), which looks for the entry
// by the same two values. Siblings may share a key.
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
    // A parent whose last indexed child is gone loses its entry, so the outer index holds no empty
    // tables.
    if (rows->isEmpty())
        m_keyIndex.erase(rows);
}

// Drops the view's references to a row that is going away. Besides the index these are the walk's
// current parent and the row held for reuse; either would otherwise point at deleted memory when
// the next report arrives.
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

// Searches only the current parent and its direct children, so equal keys in other branches do not
// get in the way. The parent itself comes first: setDisplayMode() makes a row the current parent
// and then evaluates that row's own key, and the report has to land on the row and not on a new
// child.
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
    // A look at the next entry tells whether the key is unique, which the index answers without
    // walking the rows. The index does not keep equal keys in row order, so duplicates need the
    // walk below.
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

// Unlike findItem(), takes the parent as an argument and returns all matches, in no particular row
// order. An unknown parent or key gives an empty list.
QList<VariableViewItem *> VariableView::rowsWithKey(const VariableViewItem *parent,
                                                    const QString &key) const
{
    const auto rows = m_keyIndex.constFind(parent);
    return rows == m_keyIndex.constEnd() ? QList<VariableViewItem *>() : rows->values(key);
}

// Brings one report into the tree. A known row is confirmed, gets a new value, or is refilled when
// its name, type, address or size differs; an unknown key makes a new row under the current parent
// or at the top level. Display settings left pending by the display-mode methods are then applied
// to the row.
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
        // Despite its name this compares everything but the value. Only if these four agree is the
        // row still the same object, so that a different value counts as a plain change.
        const bool sameValue = row->text(0) == name && row->typeText == type
                               && row->text(2) == address && row->byteSize == byteSize;
        if (sameValue && (row->state == VariableViewItem::Failed || value == row->value)) {
            // A row that showed an error shows the value again, unmarked.
            if (row->state == VariableViewItem::Failed) {
                row->value = value;
                row->updateValueText();
            }
            row->state = VariableViewItem::Current;
            // An invalid colour takes the change mark off again: a value that stayed the same
            // since the last report is shown plain.
            row->setTextColor(1, QColor());
            row->repaint();
        } else if (sameValue) {
            // The old value has to be saved before it is overwritten; propertyValues() shows it as
            // the previous value.
            row->previousValue = row->value;
            row->value = value;
            row->updateValueText();
            row->markChanged();
        } else {
            // Has to be worked out here, because typeText is overwritten further down.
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
            // The row may have shown a string or an array before, for which editing was turned
            // off.
            row->setRenameEnabled(1, true);
            row->updateValueText();
            row->markChanged();
            // Members of the old type mean nothing under the new one. They are deleted at once,
            // before the walk reports the new members below this row.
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
        // A new member goes after the last child, which keeps the order of the reports, and takes
        // over the format chosen for its parent. Top-level rows start with the view's default
        // format instead.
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
        // A row held for reuse is filled in place of a new one and so keeps its position in the
        // list. It is taken once: the pointer is cleared, and the next top-level report gets a row
        // of its own.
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
    // pointerDisplayMode() is asked before the value is reported, when the row may not exist yet,
    // so it leaves its answer in these flags. The flag is cleared so that it does not reach the
    // next row, and the text is made again because the display mode was set after the first time.
    if (m_pendingPointer) {
        row->displayMode
                = m_pendingString ? VariableDisplayMode::String : VariableDisplayMode::Default;
        row->isPointer = true;
        m_pendingPointer = false;
        row->updateValueText();
    }
    // The same for arrays, with the element count that arrayDisplayMode() noted. itemExpanded()
    // uses the count later to open the array.
    if (m_pendingArray) {
        row->displayMode = VariableDisplayMode::Default;
        row->elementCount = m_pendingCount;
        row->isArray = true;
        m_pendingArray = false;
        row->updateValueText();
    }
    return row;
}

// Starts one walk. The caller sets m_currentParent first: null for a top-level expression, or the
// row that is to be evaluated again. Without a back end it throws a ParserException with no
// message, so callers need only one way of handling failure.
void VariableView::evaluate(const DebugContext &context, const QString &name, const QString &key)
{
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    if (!backEnd)
        throw ParserException(QString());
    // A walk that ended in an exception may have left these set, and the first row of this walk
    // would then be taken for a pointer or an array.
    m_pendingPointer = false;
    m_pendingArray = false;
    DebugContext debugContext = context;
    if (!debugContext.file.isEmpty())
        debugContext.file = Service<DebuggerMainWindow>::get().debugFileName(debugContext.file);
    backEnd->walkExpression(debugContext, name, key, this);
}

// Changes how a row is displayed by storing the choice in the row and evaluating its expression
// again. The walk asks for the display mode of the key, finds this row and gets the stored choice.
// The row is marked stale first, so that its state shows afterwards whether the walk reported it.
void VariableView::setDisplayMode(VariableViewItem *row,
                                  VariableDisplayMode mode,
                                  int count,
                                  const QString &next)
{
    row->markStale();
    // Only a pointer takes the mode as given. A count other than 0 overrides it with Array for any
    // row, while 0 leaves the stored count alone: a count of 8 sets elementCount to 8 and the mode
    // to Array.
    if (row->isPointer)
        row->displayMode = mode;
    if (count != 0) {
        row->elementCount = count;
        row->displayMode = VariableDisplayMode::Array;
    }
    row->setListTemplate(next);
    // From here on the display-mode methods answer from this row instead of from the defaults, so
    // this has to be set before evaluate().
    row->hasCustomDisplay = true;
    // Makes findItem() meet this very row first, at any depth and even if a sibling has the same
    // key.
    m_currentParent = row;
    DebugContext context;
    context.frame = Service<DebuggerMainWindow>::get().selectedFrame();
    context.file = row->file;
    context.line = row->line;
    // A failure puts its message in the value column and returns without deleting anything. The
    // current parent is reset on that path too, since the walk may have stopped inside a
    // structure.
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
    // If the walk did not report the row, it is still stale, and the purge would delete the very
    // row the user is working on.
    if (row->state != VariableViewItem::Stale) {
        purgeStaleItems();
        row->setOpen(true);
    }
    // Reports after this one start at the top level again.
    m_currentParent = nullptr;
}

// Deletes the stale rows among the given siblings and, below the rows that stay, among their
// descendants. A deleted row takes its children with it, so those need no visit. The next sibling
// is read first, because the link is gone once the row is deleted.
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

// Also resets the current parent, so this is for the time after a walk. Code that runs during one,
// such as endArray(), calls deleteStaleItems() directly and keeps its place in the tree.
void VariableView::purgeStaleItems()
{
    deleteStaleItems(firstChild());
    m_currentParent = nullptr;
}

// Rows filled from now on take their file and line from this context. A row that is only updated
// keeps its own, and later edits of it are evaluated there.
void VariableView::setContext(const DebugContext &context)
{
    m_context = context;
}

// Tells the walk how to show the pointer it has reached. A row with a display chosen by the user
// answers with its own mode and count; for other pointers the answer is worked out here and left
// pending for findOrCreateItem().
VariableDisplayMode VariableView::pointerDisplayMode(const QString &key,
                                                     const QString &pointeeType,
                                                     quint32 pointer,
                                                     int &count)
{
    if (VariableViewItem *row = findItem(key); row && row->hasCustomDisplay) {
        count = row->elementCount;
        row->isPointer = true;
        DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
        // A pointer that cannot be followed now is shown plainly, but the row keeps its chosen
        // mode, so the choice applies again once the pointer can be dereferenced.
        return backEnd && backEnd->canDereference(pointer) ? row->displayMode
                                                           : VariableDisplayMode::Default;
    }
    m_pendingPointer = true;
    // The type text has to match exactly, so an unsigned char or signed char pointer is shown as
    // an ordinary pointer.
    if ((pointeeType == QLatin1String("const char") || pointeeType == QLatin1String("char"))
        && DebuggerOptions::charPointersAsStrings()) {
        m_pendingString = true;
        return VariableDisplayMode::String;
    }
    // The flag may still be set from an earlier pointer and is read together with
    // m_pendingPointer.
    m_pendingString = false;
    return VariableDisplayMode::Default;
}

// The counterpart of pointerDisplayMode() for arrays. On entry count is the array's own number of
// elements; a row with a chosen display replaces it by the number the user asked for.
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
    // Rows store the count as an int, so a larger one is capped: 3000000000 becomes 2147483647.
    m_pendingCount = int(qMin(count, unsigned(INT_MAX)));
    return VariableDisplayMode::Default;
}

// Takes the report of a single value. A pointer gets an expander only if it is not shown as a
// string and its address can be read; its target is fetched when the user opens it, in
// itemExpanded().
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

// Makes the structure's row the parent of the reports that follow and returns the previous parent.
// The walk hands that back to endStructure(), so the nesting is kept by the caller and calls have
// to be paired from the inside out.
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

// Works like beginStructure(), with endArray() as its partner. The array's value cell cannot be
// edited as a whole. A size of 0 stands for a list, whose number of nodes may differ from one walk
// to the next.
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
    // Nodes still stale were not reported this time and are no longer in the list. New nodes were
    // appended after the old ones, so the children are sorted by their first column to get them
    // back in order.
    if (m_currentParent && m_currentParent->byteSize == 0) {
        deleteStaleItems(m_currentParent->firstChild());
        m_currentParent->sortChildItems(0, true);
    }
    m_currentParent = static_cast<VariableViewItem *>(cookie);
}

// Drops the pointers to rows before the rows themselves go. The index is emptied last, because
// rows still take themselves out of it while they are being deleted.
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

// Choosing a format in an exclusive group also turns another action off, and that action reports
// here with on false. Only the action that went on may set the format.
void VariableView::setSelectedFormat(bool on, int format)
{
    VariableViewItem *row = selectedRow();
    // updateActions checks the row's own format; that is no choice of the user's.
    if (on && row && !m_updatingActions)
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

// The count of 0 leaves the row's element count as it is. setDisplayMode() applies the mode only
// if the row is a pointer.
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

// The dialog accepts 1 and up, so an initial count of 0, the value of a row without one, is raised
// to 1. On cancel, count is left untouched, which lets a caller pass the same variable for both
// arguments.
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
    // An accepted count is at least 1, so setDisplayMode() takes its array branch even for a row
    // that is no pointer.
    if (row && askElementCount(row->elementCount, count))
        setDisplayMode(row, VariableDisplayMode::Array, count, QString());
}

// The name of the link field becomes the row's list template, which displayTemplate() later hands
// out by key. The mode stays Default, since the template is what makes the row a list.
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

// Fetches the children of a pointer or a closed array when it is first opened. A row that already
// has children needs nothing, and that test also stops the setOpen() in setDisplayMode() from
// starting another walk once the children are there.
void VariableView::itemExpanded(Q3ListViewItem *item)
{
    auto *row = dynamic_cast<VariableViewItem *>(item);
    if (!row || row->firstChild())
        return;
    if (!row->isPointer && row->elementCount == 0)
        return;
    // Default is the closed display, so opening such a row asks for the value behind it. A mode
    // chosen earlier is kept.
    const VariableDisplayMode mode = row->displayMode == VariableDisplayMode::Default
                                             ? VariableDisplayMode::Value
                                             : row->displayMode;
    int count = row->elementCount;
    // Large arrays are confirmed first: with a limit of 1000, an array of 5000 elements asks how
    // many to show, and one of exactly 1000 opens at once. Cancelling closes the row again, so it
    // does not stay open with nothing below it.
    if (unsigned(count) > DebuggerOptions::arrayExpansionLimit()
        && !askElementCount(count, count)) {
        row->setOpen(false);
        return;
    }
    setDisplayMode(row, mode, count, QString());
}

// Rows that follow the environment are given the Default format again, so that they pick up the
// new setting. Top-level rows with a format of their own are passed over.
void VariableView::displayModeChanged(EnvironmentPropertyValue *)
{
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (row && row->format == DisplayFormat::Default)
            row->setFormat(DisplayFormat::Default);
    }
}

// Marks the rows so that the refresh evaluates them afresh with or without member functions. The
// empty edit row has no expression, and a row that shows an error has no members to replace, so
// both are left alone.
void VariableView::showMemberFunctionsChanged(EnvironmentPropertyValue *)
{
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (row && !row->text(0).isEmpty() && row->state != VariableViewItem::Failed)
            row->markStale();
    }
    refresh(Service<DebuggerMainWindow>::get().selectedFrame());
}

// Writes an edited value to the target. Only column 1 is handled; an edit of the expression in
// column 0 returns at once. The row's own file and line are used, so the key means the same as
// when the row was made, but in the frame that is selected now.
void VariableView::renamedItem(Q3ListViewItem *item, int column, const QString &text)
{
    auto *row = dynamic_cast<VariableViewItem *>(item);
    if (!row || column != 1)
        return;
    const int format = row->format == DisplayFormat::Default ? getDisplayRadix() : row->format;
    MainWindowInterface &window = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debuggerWindow = Service<DebuggerMainWindow>::get();
    try {
        DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
        if (!backEnd)
            throw ParserException(QString());
        ExpressionValue value;
        // In the character format the first character typed is the value: "A" writes 65, and an
        // empty text or a character outside Latin-1 writes 0. The value gets the byte size of the
        // row's present one.
        if (format == DisplayFormat::Character) {
            const int code = text.isEmpty() ? 0 : int(text.at(0).toLatin1());
            value = ExpressionValue::fromSigned(code, row->value.byteSize(), 0);
        } else {
            value = ExpressionValue::fromText(row->value, text);
        }
        DebugContext context;
        context.frame = debuggerWindow.selectedFrame();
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
        debuggerWindow.selectFrame(debuggerWindow.selectedFrameIndex());
    else
        refresh(debuggerWindow.selectedFrame());
}

// One click on an editable cell starts the editor. A click on empty space has no item, and cells
// for which editing was turned off, such as the value of an array, are left alone.
void VariableView::clickedItem(Q3ListViewItem *item, const QPoint &, int column)
{
    if (item && item->renameEnabled(column))
        item->startRename(column);
}

// Commands, context menu, properties and columns.

namespace {

struct ViewActionText
{
    const char *text;
    const char *menuText;
    const char *statusTip;
};

// Indexed by action id in makeActions(), so the order has to follow the ActionId enumeration. An
// entry without a status tip holds null there.
const ViewActionText viewActionTexts[VariableView::ActionCount] = {
        {"Binary", "&Binary", "Show the selected item as binary."},
        {"Octal", "&Octal", "Show the selected item as octal."},
        {"Decimal", "&Decimal", "Show the selected item as decimal."},
        {"Unsigned", "&Unsigned", "Show as the selected item as unsigned decimal."},
        {"Hexadecimal", "&Hexadecimal", "Show the selected item as hexadecimal."},
        {"Character", "&Character", "Show the selected item as a character."},
        {"String", "&String", "Show the selected pointer item as a null terminated string."},
        {"Array", "A&rray", "Show the selected pointer item as an array."},
        {"Value", "Va&lue", "Show the value of the selected pointer item."},
        {"List", "L&ist", "Show the selected pointer item as a list."},
        {"Delete All Watches", "Delete &All Watches", nullptr},
};

// The data commands of the main window's action table, by entry, in menu order, with the
// texts of the view's own stand-in when the main window offers none.
struct SharedDataCommand
{
    int entry;
    const char *menuText;
    void (VariableView::*slot)();
};

const SharedDataCommand sharedDataCommands[] = {
        {388, "&Increment", &VariableView::dataIncrement},
        {389, "&Decrement", &VariableView::dataDecrement},
        {390, "Set To &Zero", &VariableView::dataSetToZero},
        {391, "Set To &One", &VariableView::dataSetToOne},
        {393, "&Negate", &VariableView::dataNegate},
        {392, "In&vert", &VariableView::dataInvert},
};

struct VariablePropertyText
{
    const char *name;
    const char *shortName;
    const char *group;
    const char *description;
    int type;
};

// propertyValues() fills these by position, so its list of texts needs the same entries in the
// same order.
const VariablePropertyText variablePropertyTexts[] = {
        {"name", "(Name)", "Expression Properties", "The name of the expression.", 4},
        {"expression", "Expression", "Expression Properties", "The expression.", 4},
        {"type", "Type", "Expression Properties", "The type of the expression.", 4},
        {"address", "Address", "Expression Properties", "The address of the expression.", 4},
        {"byteSize",
         "Size In Bytes",
         "Expression Properties",
         "The size of the expression in bytes.",
         4},
        {"value", "Value", "Expression Properties", "The value of the expression.", 4},
        {"previousValue",
         "Previous Value",
         "Expression Properties",
         "The previously displayed value of the expression.",
         4},
        {"filename",
         "Filename",
         "Context Properties",
         "The filename context in which to evaluate the expression.",
         4},
        {"linenumber",
         "Line number",
         "Context Properties",
         "The line number context in which to evaluate the expression.",
         1},
};

// Follows the same rule as formatVariableValue(), so that the checked menu entry agrees with the
// text on show: a double in the default format counts as decimal, anything else takes the
// environment's format.
int effectiveFormat(const VariableViewItem *row)
{
    if (row->format != DisplayFormat::Default)
        return row->format;
    return row->value.kind() == ExpressionValue::Double ? int(DisplayFormat::Decimal)
                                                        : getDisplayRadix();
}

} // namespace

// Creates the view's actions and its context menu. The code relies on the order of the ids: the
// formats come first, up to CharacterAction, then the pointer displays from StringAction on, and
// DeleteAllAction last. An id inserted elsewhere would get the wrong group or picture.
void VariableView::makeActions()
{
    // Exclusive groups: turning one action on turns the others in its group off. Formats and
    // displays are separate, because a row has one of each.
    auto *formats = new Q3ActionGroup(this, nullptr, true);
    auto *displays = new Q3ActionGroup(this, nullptr, true);
    const QIcon formatIcons[] = {EmbeddedImages::deferredIcon(&binaryIcon),
                                 EmbeddedImages::deferredIcon(&octalIcon),
                                 EmbeddedImages::deferredIcon(&signedDecimalIcon),
                                 EmbeddedImages::deferredIcon(&decimalIcon),
                                 EmbeddedImages::deferredIcon(&hexadecimalIcon),
                                 EmbeddedImages::deferredIcon(&charVariablePixmap)};
    QPixmap *(*const displayPictures[])() = {&stringVariablePixmap,
                                             &arrayVariablePixmap,
                                             &plainVariablePixmap,
                                             &plainVariablePixmap,
                                             &crossedOutPixmap};
    for (int id = 0; id < ActionCount; ++id) {
        const ViewActionText &texts = viewActionTexts[id];
        const bool isFormat = id <= CharacterAction;
        QObject *parent = isFormat ? static_cast<QObject *>(formats)
                                   : (id == DeleteAllAction ? static_cast<QObject *>(this)
                                                            : static_cast<QObject *>(displays));
        const bool toggle = id != DeleteAllAction;
        AmbrelAction *action
                = isFormat ? new AmbrelAction(QString::fromLatin1(texts.text),
                                              formatIcons[id],
                                              QString::fromLatin1(texts.menuText),
                                              QKeySequence(),
                                              parent,
                                              nullptr,
                                              true)
                           : new AmbrelAction(
                                   QString::fromLatin1(texts.text),
                                   EmbeddedImages::deferredIcon(displayPictures[id - StringAction],
                                                                &iconFromPixmap),
                                   QString::fromLatin1(texts.menuText),
                                   QKeySequence(),
                                   parent,
                                   nullptr,
                                   toggle);
        if (texts.statusTip)
            action->setStatusTip(QString::fromLatin1(texts.statusTip));
        // There is no selected row yet; updateActions() enables the formats once there is one.
        if (isFormat)
            action->setEnabled(false);
        m_actions[id] = action;
    }
    connect(m_actions[BinaryAction], &Q3Action::toggled, this, &VariableView::showAsBinary);
    connect(m_actions[OctalAction], &Q3Action::toggled, this, &VariableView::showAsOctal);
    connect(m_actions[DecimalAction], &Q3Action::toggled, this, &VariableView::showAsDecimal);
    connect(m_actions[UnsignedAction], &Q3Action::toggled, this, &VariableView::showAsUnsigned);
    connect(m_actions[HexadecimalAction],
            &Q3Action::toggled,
            this,
            &VariableView::showAsHexadecimal);
    connect(m_actions[CharacterAction], &Q3Action::toggled, this, &VariableView::showAsAscii);
    // The displays use activated, which setOn() does not emit, so updateActions() can check them
    // without starting a walk. The formats use toggled, which it does emit, and therefore need the
    // m_updatingActions flag.
    connect(m_actions[StringAction], &Q3Action::activated, this, &VariableView::showAsString);
    connect(m_actions[ArrayAction], &Q3Action::activated, this, &VariableView::showAsArray);
    connect(m_actions[ValueAction], &Q3Action::activated, this, &VariableView::showAsValue);
    connect(m_actions[ListAction], &Q3Action::activated, this, &VariableView::showAsList);
    connect(m_actions[DeleteAllAction],
            &Q3Action::activated,
            this,
            &VariableView::deleteAllWatches);

    m_menu = new AmbrelPopupMenu(this, "variable-view-menu");
    for (ActionId id : {BinaryAction,
                        OctalAction,
                        DecimalAction,
                        HexadecimalAction,
                        UnsignedAction,
                        CharacterAction})
        m_actions[id]->addTo(m_menu);
    m_menu->insertSeparator();
    for (ActionId id : {StringAction, ArrayAction, ValueAction, ListAction})
        m_actions[id]->addTo(m_menu);
    m_menu->insertSeparator();
    DebuggerMainWindow &window = Service<DebuggerMainWindow>::get();
    // The main window's shared commands when it has them; else the view's own, so that the
    // data commands are there in any window that shows a variable view.
    const auto addShared = [&](int entry, const char *menuText, void (VariableView::*slot)()) {
        if (Q3Action *shared = window.tableAction(entry)) {
            shared->addTo(m_menu);
            return;
        }
        auto *own = new Q3Action(QString::fromLatin1(menuText), QKeySequence(), this);
        connect(own, &Q3Action::activated, this, slot);
        own->addTo(m_menu);
    };
    for (const SharedDataCommand &command : sharedDataCommands)
        addShared(command.entry, command.menuText, command.slot);
    m_menu->insertSeparator();
    addShared(387, "Locate &Memory", &VariableView::locateMemory);
    // Deleting makes sense only where the user enters the expressions. deleteWatch() and
    // deleteAllWatches() test the same flag again, since they can be called without this menu.
    if (m_flags & UserWatches) {
        m_menu->insertSeparator();
        m_actions[DeleteAllAction]->addTo(m_menu);
        addShared(383, "&Delete Watch", &VariableView::deleteWatch);
    }
    m_menu->insertSeparator();
    m_menu->insertItem(EmbeddedImages::deferredIcon(&editPropertiesPixmap),
                       QStringLiteral("Pr&operties"),
                       this,
                       SLOT(properties()));
}

// Brings the actions in line with the given row, or turns the formats off when there is none. A
// row with children gets the formats even if it is no number itself, so that a format can be
// chosen for a whole structure.
void VariableView::updateActions(VariableViewItem *row)
{
    const bool formats = row
                         && (row->value.kind() == ExpressionValue::Signed
                             || row->value.kind() == ExpressionValue::Unsigned
                             || row->value.kind() == ExpressionValue::Double || row->firstChild());
    for (int id = BinaryAction; id <= CharacterAction; ++id)
        m_actions[id]->setEnabled(formats);
    if (!row)
        return;
    // Checking an action below emits toggled, which leads to setSelectedFormat(). Without the
    // flag, merely selecting a row in the Default format would fix it to, say, Decimal, and it
    // would no longer follow the environment.
    m_updatingActions = true;
    const int format = effectiveFormat(row);
    const struct
    {
        int format;
        ActionId action;
    } formatActions[] = {{DisplayFormat::Character, CharacterAction},
                         {DisplayFormat::Binary, BinaryAction},
                         {DisplayFormat::Octal, OctalAction},
                         {DisplayFormat::Decimal, DecimalAction},
                         {DisplayFormat::Unsigned, UnsignedAction},
                         {DisplayFormat::Hex, HexadecimalAction}};
    for (const auto &entry : formatActions) {
        if (entry.format == format)
            m_actions[entry.action]->setOn(true);
    }
    // A row shown as a list counts as a pointer here even if isPointer is not set, so that the
    // user can switch it back to another display.
    const bool pointerLike = row->isPointer || row->listTemplate();
    DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
    m_actions[StringAction]->setEnabled(pointerLike);
    m_actions[ValueAction]->setEnabled(pointerLike);
    m_actions[ArrayAction]->setEnabled(pointerLike || row->isArray);
    m_actions[ListAction]->setEnabled(pointerLike && backEnd && backEnd->canDisplayLists());
    // The pointer displays are one exclusive group: the mode that holds is the one on.
    m_actions[StringAction]->setOn(row->displayMode == VariableDisplayMode::String);
    m_actions[ArrayAction]->setOn(row->displayMode == VariableDisplayMode::Array || row->isArray);
    m_actions[ValueAction]->setOn(row->displayMode == VariableDisplayMode::Value);
    m_actions[ListAction]->setOn(row->listTemplate() != nullptr);
    m_updatingActions = false;
}

void VariableView::selectedRowChanged(Q3ListViewItem *item)
{
    updateActions(dynamic_cast<VariableViewItem *>(item));
}

void VariableView::requestContextMenu(Q3ListViewItem *item, const QPoint &point, int)
{
    if (!dynamic_cast<VariableViewItem *>(item))
        return;
    clearMenuShortcuts(m_menu);
    m_menu->exec(point);
}

// Changes the selected value by evaluating an expression in the target's language, made of the
// row's key and the operator text. When the operation needs the old value, the key is repeated at
// the end. The result itself is dropped, and the new value is read by the refresh afterwards.
void VariableView::applyDataOperation(const QString &operatorText, bool repeatKey)
{
    VariableViewItem *row = selectedRow();
    if (!row)
        return;
    // A key that is more than a name with members and indexes ("*(unsigned *)0x2000", the
    // registers window's) is parenthesised: "++" or "=" would otherwise bind to its last part.
    static const QRegularExpression postfixKey(
            QStringLiteral(R"(^[A-Za-z_]\w*(\s*(\.|->)\s*[A-Za-z_]\w*|\s*\[[^\[\]]*\])*$)"));
    const QString key = postfixKey.match(row->key()).hasMatch()
                                ? row->key()
                                : QLatin1Char('(') + row->key() + QLatin1Char(')');
    // For the key "x" the text "++" gives x++, and "=-" with the key repeated gives x=-x. For the
    // key "*(unsigned *)0x2000" the text "=0" gives (*(unsigned *)0x2000)=0.
    QString expression = key + operatorText;
    if (repeatKey)
        expression += key;
    MainWindowInterface &window = Service<MainWindowInterface>::get();
    DebuggerMainWindow &debuggerWindow = Service<DebuggerMainWindow>::get();
    try {
        DebuggerBackEnd *backEnd = Service<DebuggerBackEnd>::registered();
        if (!backEnd)
            throw ParserException(QString());
        DebugContext context;
        context.frame = debuggerWindow.selectedFrame();
        context.file = row->file;
        context.line = row->line;
        ExpressionValue result;
        backEnd->evaluate(context, expression, result);
    } catch (const ParserException &e) {
        // A refused change must not look done: the reason goes to the status bar.
        if (!e.message().isEmpty())
            window.showStatusMessage(e.message());
    } catch (const MemoryAccessException &e) {
        window.showStatusMessage(e.message());
    }
    // Done after a refusal too. With a main window registered, selecting the current frame again
    // brings the update; without one, the view refreshes itself.
    if (Service<MainWindowInterface>::registered())
        debuggerWindow.selectFrame(debuggerWindow.selectedFrameIndex());
    else
        refresh(debuggerWindow.selectedFrame());
    window.focusWindow(this);
}

void VariableView::dataIncrement()
{
    applyDataOperation(QStringLiteral("++"), false);
}

void VariableView::dataDecrement()
{
    applyDataOperation(QStringLiteral("--"), false);
}

void VariableView::dataSetToZero()
{
    applyDataOperation(QStringLiteral("=0"), false);
}

void VariableView::dataSetToOne()
{
    applyDataOperation(QStringLiteral("=1"), false);
}

void VariableView::dataInvert()
{
    applyDataOperation(QStringLiteral("=~"), true);
}

void VariableView::dataNegate()
{
    applyDataOperation(QStringLiteral("=-"), true);
}

// Builds the descriptions once, on first use, and shares them between all views. Property values
// refer to them by plain pointer, so they have to outlive every dialog.
const QList<PropertyClass *> &VariableView::propertyClasses()
{
    // Owned here, for the life of the process.
    static std::vector<std::unique_ptr<PropertyClass>> owned;
    static const QList<PropertyClass *> classes = [] {
        QList<PropertyClass *> made;
        for (const VariablePropertyText &text : variablePropertyTexts) {
            owned.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(text.name),
                                                            QString::fromLatin1(text.group),
                                                            QString::fromLatin1(text.shortName),
                                                            QString::fromLatin1(text.description),
                                                            QString(),
                                                            QString(),
                                                            text.type));
            made << owned.back().get();
        }
        return made;
    }();
    return classes;
}

std::vector<std::unique_ptr<PropertyValue>> VariableView::propertyValues(VariableViewItem *row)
{
    std::vector<std::unique_ptr<PropertyValue>> values;
    const QList<PropertyClass *> &classes = propertyClasses();
    // In the order of variablePropertyTexts, one text for each class; the loop below indexes both
    // with the same number. The present value is taken as displayed, while the previous one is
    // formatted now in the row's format.
    const QString texts[] = {row->text(0),
                             row->key(),
                             row->typeText,
                             row->text(2),
                             QString::number(row->byteSize),
                             row->text(1),
                             formatVariableValue(row->previousValue, row->format),
                             row->file.toString(),
                             QString::number(row->line)};
    for (int i = 0; i < classes.size(); ++i)
        values.push_back(std::make_unique<SimplePropertyValue>(classes[i], texts[i]));
    return values;
}

void VariableView::properties()
{
    VariableViewItem *row = selectedRow();
    if (!row)
        return;
    // The list for the dialog holds plain pointers, so this vector has to stay alive until exec()
    // returns.
    const std::vector<std::unique_ptr<PropertyValue>> values = propertyValues(row);
    PropertyValueList list;
    for (const std::unique_ptr<PropertyValue> &value : values)
        list.append(value.get());
    SimplePropertiesDialog dialog(QStringLiteral("Set variable properties"),
                                  Service<MainWindowInterface>::get().window(),
                                  &list);
    dialog.setWindowTitle(QStringLiteral("Variable Properties"));
    dialog.exec();
}

void VariableView::locateMemory()
{
    VariableViewItem *row = selectedRow();
    if (!row)
        return;
    Service<MainWindowInterface>::get().showMemory(row->text(2), QString::number(row->byteSize));
}

// Deletes the whole watch that the selection belongs to: from a selected member it climbs to the
// top-level row first. The empty edit row is no watch and stays.
void VariableView::deleteWatch()
{
    if (!(m_flags & UserWatches))
        return;
    Q3ListViewItem *item = selectedItem();
    while (item && item->parent())
        item = item->parent();
    auto *row = dynamic_cast<VariableViewItem *>(item);
    if (row && !row->text(0).isEmpty()) {
        Q3ListViewItem *next = row->itemAbove();
        // The row to select next is found before the deletion. The first watch has nothing above
        // it, so it is closed first; otherwise the row below could be one of its own children,
        // which go with it.
        if (!next) {
            row->setOpen(false);
            next = row->itemBelow();
        }
        row->markStale();
        purgeStaleItems();
        // The edit row is ensured before the selection moves, so there is a place to enter a new
        // expression even after the last watch is gone.
        ensureEditRow();
        if (next)
            setSelected(next, true);
        emit watchesEdited();
    }
    updateActions(selectedRow());
}

void VariableView::del()
{
    deleteWatch();
}

void VariableView::deleteAllWatches()
{
    if (!(m_flags & UserWatches))
        return;
    // This removes the edit row as well, so a new one is made right after it.
    clear();
    ensureEditRow();
    updateActions(selectedRow());
    emit watchesEdited();
}

// Finds the row with an empty name, in which the user types a new expression, or adds one after
// the last row. Calling it again does not add a second one.
VariableViewItem *VariableView::ensureEditRow()
{
    Q3ListViewItem *last = nullptr;
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<VariableViewItem *>(item);
        if (row && row->text(0).isEmpty()) {
            row->setRenameEnabled(0, true);
            return row;
        }
        last = item;
    }
    auto *row = new VariableViewItem(this, last);
    row->setRenameEnabled(0, true);
    return row;
}

// Stores the settings that show or hide the last three columns and follows their changes. The
// present widths are not touched; initialiseColumnWidths() applies the settings. A null setting
// leaves its column shown.
void VariableView::setColumnSettings(EnvironmentPropertyValue *address,
                                     EnvironmentPropertyValue *size,
                                     EnvironmentPropertyValue *type)
{
    m_addressColumnSetting = address;
    m_sizeColumnSetting = size;
    m_typeColumnSetting = type;
    if (address)
        connect(address,
                &EnvironmentPropertyValue::changed,
                this,
                &VariableView::updateAddressColumn);
    if (size)
        connect(size, &EnvironmentPropertyValue::changed, this, &VariableView::updateSizeColumn);
    if (type)
        connect(type, &EnvironmentPropertyValue::changed, this, &VariableView::updateTypeColumn);
}

static bool columnShown(EnvironmentPropertyValue *setting)
{
    return !setting || setting->toBool();
}

// Changes one of columns 2 to 4 and asks for the other two as before. Entry i of the widths stands
// for column i + 2, and a negative entry means that no width was asked yet, so the present one is
// used. Hiding the size column, for instance, sets entry 1 to 0.
void VariableView::updateColumn(int column, int characters, EnvironmentPropertyValue *setting)
{
    std::array<int, 3> widths = m_askedWidths;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] < 0)
            widths[i] = columnWidth(int(i) + 2);
    }
    widths[std::size_t(column - 2)] = columnShown(setting) ? characters * m_charWidth : 0;
    updateColumnWidths(widths[0], widths[1], widths[2]);
}

void VariableView::updateAddressColumn()
{
    updateColumn(2, 10, m_addressColumnSetting);
}

void VariableView::updateSizeColumn()
{
    updateColumn(3, 7, m_sizeColumnSetting);
}

void VariableView::updateTypeColumn()
{
    updateColumn(4, 15, m_typeColumnSetting);
}

// Asks for all three columns at once. The character counts are the same as in the three
// single-column updates above and have to be changed together with them.
void VariableView::initialiseColumnWidths()
{
    updateColumnWidths(columnShown(m_addressColumnSetting) ? 10 * m_charWidth : 0,
                       columnShown(m_sizeColumnSetting) ? 7 * m_charWidth : 0,
                       columnShown(m_typeColumnSetting) ? 15 * m_charWidth : 0);
}

// Takes the widths wanted for the address, size and type columns, shrinks them if the pane is
// narrow, and gives the rest to the expression and the value. Both sets are remembered: the widths
// asked for and the widths actually given.
void VariableView::updateColumnWidths(int address, int size, int type)
{
    // Setting column widths can resize the viewport, for example when a scroll bar comes or goes,
    // and that would lead straight back here.
    if (m_inColumnUpdate)
        return;
    m_inColumnUpdate = true;
    m_askedWidths = {address, size, type};
    const int width = viewport()->width();
    int free = width - address - size - type;
    // In a narrow pane the address, size and type columns give way in proportion, so that
    // every column stays in view with room for the expression and the value.
    const int least = 16 * m_charWidth;
    const int fixed = address + size + type;
    // With m_charWidth 8, a viewport of 320 and 80, 56 and 120 asked, 64 are left where 128 are
    // needed. The three columns share 192 of their 256 and become 60, 42 and 90, which leaves
    // exactly 128.
    if (free < least && fixed > 0) {
        const int room = qMax(0, width - least);
        address = address * room / fixed;
        size = size * room / fixed;
        type = type * room / fixed;
        free = width - address - size - type;
    }
    // The value gets half of what is free and the expression the rest, each at least eight
    // characters. In a pane narrower than that the columns run past its edge.
    const int valueWidth = qMax(free / 2, 8 * m_charWidth);
    const int expressionWidth = qMax(free - valueWidth, 8 * m_charWidth);
    setColumnWidth(0, expressionWidth);
    setColumnWidth(1, valueWidth);
    setColumnWidth(2, address);
    setColumnWidth(3, size);
    setColumnWidth(4, type);
    // Read back from the list, so that the next call can tell a width set here from one the user
    // has dragged.
    m_givenWidths = {columnWidth(2), columnWidth(3), columnWidth(4)};
    // A hidden column has width 0 and must not be dragged open, or it would contradict its
    // setting.
    header()->setResizeEnabled(address > 0, 2);
    header()->setResizeEnabled(size > 0, 3);
    header()->setResizeEnabled(type > 0, 4);
    header()->setStretchEnabled(type > 0, 4);
    m_inColumnUpdate = false;
}

void VariableView::updateColumnWidths()
{
    // A column still as narrow as a narrow pane made it gets its width back as the view
    // grows; one the user sized keeps the user's width.
    // The type column, the last, stretches: it always asks its own width again.
    std::array<int, 3> widths = {columnWidth(2), columnWidth(3), columnWidth(4)};
    // A column asked at 80 and given 60 asks for 80 again as long as it still measures 60. Dragged
    // to 100, it asks for 100 from then on.
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (m_askedWidths[i] >= 0 && (widths[i] == m_givenWidths[i] || i == 2))
            widths[i] = m_askedWidths[i];
    }
    updateColumnWidths(widths[0], widths[1], widths[2]);
}

void VariableView::viewportResizeEvent(QResizeEvent *event)
{
    AmbrelListView::viewportResizeEvent(event);
    updateColumnWidths();
}

// A click on the header sorts only while the rows still stand in the order they were added; with a
// sort column set it returns at once. The section is translated first, because its position on
// screen need not be its column number.
void VariableView::changeSortColumn(int section)
{
    if (AmbrelListView::sortColumn != -1)
        return;
    setSorting(header()->mapToLogical(section), true);
}
