/*
 * Keeps the caret, selection anchor, scroll position, undo list and bookmarks of a hex editor over
 * a replaceable byte store. Caret moves go through moveTo, which may lengthen resizable data, or
 * through goToOffset, which stays inside the data and records nothing. Edits change the store
 * first and are recorded only when it accepts them, so undo and redo replay real changes. In the
 * hex column a byte is typed as two digits, and m_highNibble tells which one comes next.
 */
#include "editcore/binaryeditmodel.h"

#include "editcore/filebinaryedit.h"

#include <algorithm>
#include <utility>

namespace {

// One flag for the whole process, so switching insert mode in one editor switches it in all of
// them.
bool binaryInsertMode = false;

// Answers -1 for a character that is no hex digit; 'c', for example, gives 99 - 97 + 10 = 12.
int hexDigitValue(uint code)
{
    if (code >= '0' && code <= '9')
        return int(code - '0');
    if (code >= 'a' && code <= 'f')
        return int(code - 'a' + 10);
    if (code >= 'A' && code <= 'F')
        return int(code - 'A' + 10);
    return -1;
}

} // namespace

BinaryEditModel::BinaryEditModel(std::unique_ptr<BinaryEditInterface> source)
{
    setSource(std::move(source));
}

BinaryEditModel::~BinaryEditModel() = default;

// A null source is replaced by a file store with an empty path, so the other methods use m_source
// without checking it. The undo list goes too, because its offsets and old bytes belong to the
// previous data.
void BinaryEditModel::setSource(std::unique_ptr<BinaryEditInterface> source)
{
    m_source = source ? std::move(source) : std::make_unique<FileBinaryEdit>(Path());
    m_top = m_caret = m_anchor = 0;
    m_highNibble = true;
    m_textColumn = false;
    clearUndo();
}

bool BinaryEditModel::insertMode()
{
    return binaryInsertMode;
}

void BinaryEditModel::setInsertMode(bool insert)
{
    binaryInsertMode = insert;
}

// The offset is padded to eight hex digits, so caret 255 reads "At 000000FF"; a longer offset
// keeps all its digits.
QString BinaryEditModel::statusText() const
{
    return QStringLiteral("At ")
           + QString::number(m_caret, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

void BinaryEditModel::record(const Action &action)
{
    // Drops the undone actions, since they no longer fit the data after a new change. With five
    // actions and two undone the index is 2, so three stay and the new one lands at index 3.
    m_actions.resize(size_t(m_undoIndex + 1));
    m_actions.push_back(action);
    m_undoIndex = int(m_actions.size()) - 1;
}

void BinaryEditModel::clearUndo()
{
    m_actions.clear();
    m_undoIndex = -1;
}

// Scrolls only as far as needed: a caret above the view makes its row the top one, a caret below
// makes its row the last one shown. With no visible rows set, there is no downward scrolling.
void BinaryEditModel::followCaret()
{
    const qint64 rowStart = m_caret - m_caret % BytesPerRow;
    if (m_caret < m_top)
        m_top = rowStart;
    else if (m_visibleRows > 0 && m_caret >= m_top + pageBytes())
        m_top = std::max<qint64>(rowStart - pageBytes() + BytesPerRow, 0);
}

// A negative offset is ignored, not clamped. An offset at or past the end lengthens resizable
// data: with 10 bytes, offset 13 resizes to 14 and records sizes 10 and 14 for undo. If the data
// can't grow, the caret stops at the last byte, here 9. Callers set m_highNibble themselves.
void BinaryEditModel::moveTo(qint64 offset, bool extend)
{
    if (offset < 0)
        return;
    const qint64 size = m_source->size();
    if (offset >= size) {
        if (!m_source->isFixedSize() && !m_source->isReadOnly() && m_source->resize(offset + 1))
            record({Action::Extend, offset, size, offset + 1});
        else
            offset = std::max<qint64>(size - 1, 0);
    }
    m_caret = offset;
    followCaret();
    if (!extend)
        m_anchor = m_caret;
}

void BinaryEditModel::setCaretOffset(qint64 offset)
{
    moveTo(offset, false);
}

void BinaryEditModel::extendCaretTo(qint64 offset)
{
    moveTo(offset, true);
}

// Unlike moveTo, this never changes the data or the undo list, so undo, redo and searches can use
// it. On empty data size - 1 is -1, which the outer max turns into 0.
void BinaryEditModel::goToOffset(qint64 offset)
{
    if (offset < 0)
        return;
    m_caret = std::max<qint64>(std::min(offset, m_source->size() - 1), 0);
    m_anchor = m_caret;
    followCaret();
}

void BinaryEditModel::selectAll()
{
    // The anchor, not the caret, stands past the last byte, so that nothing is appended.
    const qint64 size = m_source->size();
    if (size == 0)
        return;
    m_caret = 0;
    m_anchor = size;
    m_highNibble = true;
    followCaret();
}

void BinaryEditModel::charLeft()
{
    // From the low digit the caret goes to the high digit of the same byte, and from there to the
    // low digit of the byte before: 3 low, 3 high, 2 low.
    if (m_textColumn || !m_highNibble) {
        // In the text column the caret moves by whole bytes.
        if (m_textColumn && m_caret == 0)
            return;
        moveTo(m_textColumn ? m_caret - 1 : m_caret, false);
        m_highNibble = true;
        return;
    }
    if (m_caret == 0)
        return;
    moveTo(m_caret - 1, false);
    m_highNibble = false;
}

void BinaryEditModel::charRight()
{
    const qint64 last = m_source->size() - 1;
    if (m_textColumn) {
        if (m_caret < last)
            moveTo(m_caret + 1, false);
        return;
    }
    if (m_highNibble) {
        moveTo(m_caret, false);
        m_highNibble = false;
        return;
    }
    if (m_caret >= last)
        return;
    moveTo(m_caret + 1, false);
    m_highNibble = true;
}

void BinaryEditModel::charLeftExtend()
{
    if (m_highNibble && m_caret == 0)
        return;
    moveTo(m_caret - 1, true);
}

void BinaryEditModel::charRightExtend()
{
    moveTo(m_caret + 1, true);
}

// Without a full row above, the caret stays where it is instead of jumping to offset 0.
void BinaryEditModel::lineUp(bool extend)
{
    if (m_caret >= BytesPerRow)
        moveTo(m_caret - BytesPerRow, extend);
}

void BinaryEditModel::lineDown(bool extend)
{
    // Moves only when a byte exists in the same column below, so this never lengthens the data.
    if (m_caret + BytesPerRow < m_source->size())
        moveTo(m_caret + BytesPerRow, extend);
}

void BinaryEditModel::lineStart(bool extend)
{
    moveTo(m_caret - m_caret % BytesPerRow, extend);
    m_highNibble = true;
}

void BinaryEditModel::lineEnd(bool extend)
{
    // In a last row that is not full the target lies past the end, so moveTo fills up the row on
    // resizable data and stops at the last byte otherwise.
    moveTo(m_caret - m_caret % BytesPerRow + BytesPerRow - 1, extend);
    m_highNibble = false;
}

void BinaryEditModel::wordLeft(bool extend)
{
    // From offset 3 the target is -1, which moveTo ignores, so the caret stays.
    moveTo(m_caret - 4, extend);
}

void BinaryEditModel::wordRight(bool extend)
{
    moveTo(m_caret + 4, extend);
}

void BinaryEditModel::pageUp()
{
    moveTo(m_caret - pageBytes(), false);
}

void BinaryEditModel::pageDown()
{
    const qint64 last = m_source->size() - 1;
    if (last < 0)
        return;
    // Capped at the last byte, so paging down never lengthens the data.
    const qint64 target = std::min(m_caret + pageBytes(), last);
    // The caret keeps its place on the screen: the view moves by as many rows as the caret.
    const qint64 rows = target / BytesPerRow - m_caret / BytesPerRow;
    // The view must move before the caret does; otherwise followCaret would see the caret off the
    // page and put its row at the bottom.
    m_top = std::min(m_top + rows * BytesPerRow, lastRow() * BytesPerRow);
    moveTo(target, false);
}

void BinaryEditModel::sectorUp()
{
    moveTo(m_caret - SectorSize, false);
}

void BinaryEditModel::sectorDown()
{
    moveTo(m_caret + SectorSize, false);
}

void BinaryEditModel::documentStart(bool extend)
{
    moveTo(0, extend);
    m_highNibble = true;
}

void BinaryEditModel::documentEnd(bool extend)
{
    moveTo(m_source->size() - 1, extend);
    m_highNibble = false;
}

void BinaryEditModel::scrollRows(qint64 rows)
{
    const qint64 top = m_top + rows * BytesPerRow;
    // A scroll that would pass the first row is dropped whole, while one past the last row is
    // clamped. The caret stays behind in both cases.
    if (top < 0)
        return;
    m_top = std::min(top, lastRow() * BytesPerRow);
}

void BinaryEditModel::setTopRow(qint64 row)
{
    m_top = std::clamp<qint64>(row, 0, lastRow()) * BytesPerRow;
}

// Inserting needs the caller's consent, insert mode and resizable data; anything else overwrites.
// A refused insert does not fall back to overwriting. A byte that could not be read is recorded as
// 0.
void BinaryEditModel::putByte(uchar value, bool allowInsert)
{
    BinaryEditInterface &data = *m_source;
    if (allowInsert && binaryInsertMode && !data.isFixedSize()) {
        if (data.insertByte(m_caret, value))
            record({Action::Insert, m_caret, 0, value});
        return;
    }
    bool valid = false;
    const uchar old = data.byteAt(m_caret, &valid);
    if (data.setByte(m_caret, value))
        record({Action::Overwrite, m_caret, valid ? old : 0, value});
}

bool BinaryEditModel::typeCharacter(uint code)
{
    BinaryEditInterface &data = *m_source;
    if (data.isReadOnly())
        return false;
    const int digit = hexDigitValue(code);
    // The text column takes codes 1 to 255, as each must fit in one byte; the hex column takes
    // only hex digits.
    if (m_textColumn ? (code == 0 || code > 255) : digit < 0)
        return false;
    // On empty data the caret stands where the first byte will be.
    if (m_caret >= data.size())
        moveTo(m_caret, false);
    if (m_caret >= data.size())
        return false;
    if (m_textColumn) {
        putByte(uchar(code), true);
        moveTo(m_caret + 1, false);
        return true;
    }
    if (m_highNibble) {
        const uchar old = data.byteAt(m_caret);
        const bool inserting = binaryInsertMode && !data.isFixedSize();
        // Overwriting keeps the low digit: typing 5 on 3A gives 5A. An inserted byte starts with a
        // low digit of 0, giving 50.
        putByte(uchar(digit << 4 | (inserting ? 0 : old & 0x0f)), true);
        moveTo(m_caret, false);
        m_highNibble = false;
        return true;
    }
    // Inserting is off here, so the second digit completes the byte the first one made: 7 after 50
    // gives 57. The two digits are two undo steps.
    putByte(uchar((data.byteAt(m_caret) & 0xf0) | digit), false);
    if (m_caret < data.size() - 1) {
        moveTo(m_caret + 1, false);
        m_highNibble = true;
    } else {
        // On the last byte the caret stays on its low digit, so hex typing does not append a byte
        // here; only the selection collapses.
        m_anchor = m_caret;
    }
    return true;
}

// moveOn matters only for fixed-size data, where the bytes behind do not close up and forward
// deletion must step on by itself.
void BinaryEditModel::removeAt(qint64 offset, bool moveOn)
{
    BinaryEditInterface &data = *m_source;
    if (data.isReadOnly() || offset < 0 || offset >= data.size())
        return;
    bool valid = false;
    const uchar old = data.byteAt(offset, &valid);
    if (data.isFixedSize()) {
        // Recorded as writing 0, so that undo writes the byte back rather than inserting it.
        if (data.setByte(offset, 0))
            record({Action::Overwrite, offset, valid ? old : 0, 0});
        moveTo(moveOn ? offset + 1 : offset, false);
        return;
    }
    if (!data.removeByte(offset))
        return;
    record({Action::Delete, offset, valid ? old : 0, 0});
    // moveTo would append a byte again when the last one was just removed; goToOffset steps back
    // to the new last byte.
    goToOffset(offset);
}

void BinaryEditModel::deleteForward()
{
    removeAt(m_caret, true);
}

void BinaryEditModel::deleteBack()
{
    if (m_caret == 0 || m_source->isReadOnly())
        return;
    moveTo(m_caret - 1, false);
    removeAt(m_caret, false);
}

// Resizable data gets the bytes inserted whatever the insert mode; fixed-size data is overwritten
// up to the first byte the store refuses. Each byte is an action of its own, so undoing a paste of
// three bytes takes three steps.
void BinaryEditModel::paste(const QByteArray &bytes)
{
    BinaryEditInterface &data = *m_source;
    if (bytes.isEmpty() || data.isReadOnly())
        return;
    qint64 at = m_caret;
    if (!data.isFixedSize()) {
        for (char byte : bytes) {
            if (!data.insertByte(at, uchar(byte)))
                break;
            record({Action::Insert, at, 0, uchar(byte)});
            ++at;
        }
    } else {
        for (char byte : bytes) {
            bool valid = false;
            const uchar old = data.byteAt(at, &valid);
            if (!data.setByte(at, uchar(byte)))
                break;
            record({Action::Overwrite, at, valid ? old : 0, uchar(byte)});
            ++at;
        }
    }
    moveTo(at, false);
}

QByteArray BinaryEditModel::selectedBytes() const
{
    const qint64 start = selectionStart();
    const qint64 count = std::min(selectionEnd(), m_source->size()) - start;
    // Over 256 MiB the answer is empty, which also keeps the count within the int that QByteArray
    // takes.
    if (count <= 0 || count > 256 * 1024 * 1024)
        return QByteArray();
    QByteArray bytes(int(count), '\0');
    // Cuts the result to what was read, in case the store stops at an unreadable byte.
    bytes.resize(int(m_source->read(start, bytes.data(), count)));
    return bytes;
}

// Applies the reverse of the action at m_undoIndex and leaves the entry in the list for redo. The
// caret moves by goToOffset, because a recorded move would cut off the actions still to be redone.
void BinaryEditModel::undo()
{
    if (m_undoIndex < 0)
        return;
    const Action action = m_actions[size_t(m_undoIndex)];
    BinaryEditInterface &data = *m_source;
    switch (action.kind) {
    case Action::Insert:
        data.removeByte(action.offset);
        goToOffset(action.offset);
        break;
    case Action::Overwrite:
        data.setByte(action.offset, uchar(action.oldValue));
        goToOffset(action.offset);
        break;
    case Action::Delete:
        data.insertByte(action.offset, uchar(action.oldValue));
        goToOffset(action.offset);
        break;
    case Action::Extend:
        // For Extend, oldValue and newValue are sizes, not bytes.
        data.resize(action.oldValue);
        goToOffset(action.oldValue - 1);
        break;
    default:
        return;
    }
    --m_undoIndex;
    // Needed when an extension of empty data is undone: the old size 0 makes the target -1, which
    // goToOffset ignores, leaving the caret past the end.
    if (m_caret >= data.size()) {
        m_caret = m_anchor = std::max<qint64>(data.size() - 1, 0);
        followCaret();
    }
}

void BinaryEditModel::redo()
{
    if (!canRedo())
        return;
    // With everything undone the index is -1; as size_t it wraps and adding 1 gives 0, the first
    // action.
    const Action action = m_actions[size_t(m_undoIndex) + 1];
    BinaryEditInterface &data = *m_source;
    switch (action.kind) {
    case Action::Insert:
        data.insertByte(action.offset, uchar(action.newValue));
        break;
    case Action::Overwrite:
        data.setByte(action.offset, uchar(action.newValue));
        break;
    case Action::Delete:
        data.removeByte(action.offset);
        break;
    case Action::Extend:
        data.resize(action.newValue);
        goToOffset(action.newValue - 1);
        ++m_undoIndex;
        return;
    default:
        return;
    }
    ++m_undoIndex;
    goToOffset(action.offset);
}

void BinaryEditModel::toggleReadOnly()
{
    m_source->toggleReadOnly();
    clearUndo();
}

// The list is cleared because its actions depend on the size mode: undoing an insert on fixed-size
// data would write 0 instead of removing the byte.
void BinaryEditModel::toggleExtendFile()
{
    m_source->setFixedSize(!m_source->isFixedSize());
    clearUndo();
}

bool BinaryEditModel::isBookmarked(qint64 offset) const
{
    return std::find(m_bookmarks.begin(), m_bookmarks.end(), offset) != m_bookmarks.end();
}

void BinaryEditModel::bookmarkToggle()
{
    const auto found = std::find(m_bookmarks.begin(), m_bookmarks.end(), m_caret);
    if (found != m_bookmarks.end())
        m_bookmarks.erase(found);
    else
        m_bookmarks.push_back(m_caret);
}

void BinaryEditModel::bookmarkNext()
{
    if (m_bookmarks.empty())
        return;
    // Finds the nearest bookmark after the caret, else wraps to the smallest. With bookmarks 5, 40
    // and 12, caret 12 leads to 40 and caret 40 to 5.
    qint64 best = -1;
    for (qint64 offset : m_bookmarks) {
        if (offset > m_caret && (best < 0 || offset < best))
            best = offset;
    }
    goToOffset(best >= 0 ? best : *std::min_element(m_bookmarks.begin(), m_bookmarks.end()));
}

void BinaryEditModel::bookmarkPrevious()
{
    if (m_bookmarks.empty())
        return;
    qint64 best = -1;
    for (qint64 offset : m_bookmarks) {
        if (offset < m_caret && offset > best)
            best = offset;
    }
    goToOffset(best >= 0 ? best : *std::max_element(m_bookmarks.begin(), m_bookmarks.end()));
}

void BinaryEditModel::bookmarkFirst()
{
    if (!m_bookmarks.empty())
        goToOffset(*std::min_element(m_bookmarks.begin(), m_bookmarks.end()));
}

void BinaryEditModel::bookmarkLast()
{
    if (!m_bookmarks.empty())
        goToOffset(*std::max_element(m_bookmarks.begin(), m_bookmarks.end()));
}

// Needs at least one byte to search for. The store finds the first byte and the rest is compared
// after it. The limit applies to where a match starts, so it may end beyond it.
qint64 BinaryEditModel::findFrom(const QByteArray &bytes, qint64 from, qint64 to) const
{
    const BinaryEditInterface &data = *m_source;
    const uchar first = uchar(bytes.at(0));
    QByteArray rest(bytes.size() - 1, '\0');
    for (qint64 at = data.indexOf(first, from); at >= 0 && at < to;
         at = data.indexOf(first, at + 1)) {
        if (rest.isEmpty())
            return at;
        // A short read near the end of the data means the rest cannot fit, so it counts as no
        // match.
        if (data.read(at + 1, rest.data(), rest.size()) == rest.size()
            && std::equal(rest.begin(), rest.end(), bytes.begin() + 1)) {
            return at;
        }
    }
    return -1;
}

bool BinaryEditModel::findNext(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    // Kept so that the overload without arguments can repeat the search.
    m_searchBytes = bytes;
    return findNext();
}

bool BinaryEditModel::findNext()
{
    if (m_searchBytes.isEmpty() || m_source->size() == 0)
        return false;
    goToOffset(m_caret);
    // Starting one past the caret keeps a repeated search from finding the same match again. The
    // second pass wraps and ends with the caret's own offset, so a lone match at the caret is
    // still found.
    qint64 found = findFrom(m_searchBytes, m_caret + 1, m_source->size());
    if (found < 0)
        found = findFrom(m_searchBytes, 0, m_caret + 1);
    if (found < 0)
        return false;
    goToOffset(found);
    return true;
}
