// The primitives every editing command changes the document through: insert, delete, their
// block forms and the replacements. Each asks okToEdit first, runs in its own edit batch,
// counts the change, records undo as asked and reports a changed line count.

#include "editcore/codeeditmodel.h"

#include "editcore/codeedittransaction.h"

#include "editcore/codeeditdeleteaction.h"
#include "editcore/codeeditinsertaction.h"
#include "editcore/codeeditreplaceaction.h"
#include <QChar>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Narrower than QChar::isSpace(), which the trailing-blank and indentation removals below use: a
// non-breaking space, for example, ends a run here but counts as space there.
bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

// Limits a position to where the caret may stand, which reaches beyond the text: a line up to
// lastVirtualLine() and a column up to MaxVirtualColumns past the end of its line. The result may
// therefore name a line or column that does not exist yet, so the editing methods follow this call
// with fillToPosition().
CodeBufferPosition CodeEditModel::boundedPosition(const CodeBufferPosition &position) const
{
    CodeBufferPosition bounded(std::clamp(position.line, 0, lastVirtualLine()),
                               std::max(position.column, 0));
    // The line has to be clamped first, because the column limit depends on the length of the line
    // finally chosen.
    bounded.column = std::min(bounded.column, m_lines.lineLength(bounded.line) + MaxVirtualColumns);
    return bounded;
}

int CodeEditModel::lastVirtualLine() const
{
    return m_lines.count() + std::max(m_visibleLines, int(MinVirtualLines));
}

// Counts calls, not user commands: a command built from several primitives, or one that has to
// fill up to its position first, raises the count more than once.
void CodeEditModel::countChange()
{
    ++m_modificationCount;
    documentChanged();
}

// The caller reads the line count before its edit and passes it as before. The signal carries the
// net difference, positive for added lines and negative for removed ones, and is not sent when the
// count stayed the same.
void CodeEditModel::emitLineCountChange(int firstLine, int before)
{
    const int delta = m_lines.count() - before;
    if (delta != 0)
        emit numberOfLinesChanged(firstLine, delta);
}

CodeBufferPosition CodeEditModel::spanEnd(const CodeBufferPosition &at, const QString &shape) const
{
    const int breaks = int(shape.count(QLatin1Char('\n')));
    if (breaks == 0)
        return {at.line, at.column + int(shape.size())};
    return {at.line + breaks, int(shape.size() - shape.lastIndexOf(QLatin1Char('\n')) - 1)};
}

// Turns a virtual position into a real one, first by adding the missing lines and then by padding
// the line with blanks. A position already inside the text changes nothing. Edits call it before
// they touch the text at the position.
void CodeEditModel::fillToPosition(const CodeBufferPosition &requested)
{
    // The check precedes beginEdit(), so that the early return leaves no edit batch open. The
    // early returns of the other methods here keep the same order.
    if (!okToEdit())
        return;
    const CodeBufferPosition position = boundedPosition(requested);
    beginEdit(0);
    const int count = m_lines.count();
    // Enough line feeds for the position's line to exist: appended to the last line, or
    // making the lines of an empty document.
    const int feeds = count == 0 ? position.line : position.line - count + 1;
    if (position.line >= count && feeds > 0) {
        const CodeBufferPosition at
                = count == 0 ? CodeBufferPosition(0, 0)
                             : CodeBufferPosition(count - 1, m_lines.lineLength(count - 1));
        const QString text(feeds, QLatin1Char('\n'));
        countChange();
        const CodeBufferPosition end = m_lines.insertText(at, text);
        addAction(std::make_unique<CodeEditInsertAction>(text, at, end));
        // The closing endEdit(0) passes no flags, so the repaint is requested here, where lines
        // were really added. A fill that finds nothing missing requests none.
        m_editFlags |= RepaintAll | Changed;
        emitLineCountChange(at.line + 1, count);
    }
    const int length = m_lines.lineLength(position.line);
    // insertText() calls back into fillToPosition(), but with a position exactly at the end of an
    // existing line, so the inner call finds nothing to fill and the recursion stops there.
    if (position.column > length)
        insertText({position.line, length}, repeatChar(QLatin1Char(' '), position.column - length));
    endEdit(0);
}

// Puts the text in at the position, filling up to it first, and leaves the caret behind the
// inserted text.
void CodeEditModel::insertText(const CodeBufferPosition &requested,
                               const QString &text,
                               bool record)
{
    if (!okToEdit())
        return;
    // The bounded copy is also needed because callers pass m_caret itself by reference, and both
    // the fill and the end of this method can move the caret. From here on requested must not be
    // read.
    const CodeBufferPosition position = boundedPosition(requested);
    beginEdit();
    fillToPosition(position);
    // Taken after the fill, which reports the lines it adds itself; an earlier count would report
    // those lines twice.
    const int before = m_lines.count();
    countChange();
    const CodeBufferPosition end = m_lines.insertText(position, text, m_verbatimInsert);
    emitLineCountChange(position.line + 1, before);
    setCaretPosition(end);
    // An empty text changes nothing: it counts as a change but makes no undo step. The record
    // keeps the text as it went into the document (less the dropped carriage returns).
    if (record && !text.isEmpty())
        addAction(
                std::make_unique<CodeEditInsertAction>(m_lines.text(position, end), position, end));
    endEdit(PrimitiveChange);
}

// Puts text back without recording an undo step and with verbatim insertion switched on. The
// previous setting is saved and restored rather than cleared, so a call made while it is already
// on leaves it on.
void CodeEditModel::restoreText(const CodeBufferPosition &position, const QString &text)
{
    const bool verbatim = std::exchange(m_verbatimInsert, true);
    insertText(position, text, false);
    m_verbatimInsert = verbatim;
}

// The counterpart of restoreText() for a replacement. oldText serves to measure how much is
// removed at the position, and newText goes in verbatim.
void CodeEditModel::restoreSpan(const CodeBufferPosition &at,
                                const QString &oldText,
                                const QString &newText)
{
    const bool verbatim = std::exchange(m_verbatimInsert, true);
    replaceText(at, oldText, newText, false);
    m_verbatimInsert = verbatim;
}

// Removes the text between two positions, which may come in either order. Equal positions count as
// a change but make no undo step. Unlike insertText(), this does not place the caret at the edit,
// so a caller such as deleteSelection() does that itself.
void CodeEditModel::deleteText(const CodeBufferPosition &startRequested,
                               const CodeBufferPosition &endRequested,
                               bool record)
{
    if (!okToEdit())
        return;
    CodeBufferPosition start = boundedPosition(startRequested);
    CodeBufferPosition end(std::max(endRequested.line, 0), std::max(endRequested.column, 0));
    if (end < start)
        std::swap(start, end);
    beginEdit();
    fillToPosition(start);
    const int before = m_lines.count();
    countChange();
    // The action needs the removed text, so it has to be made before the deletion.
    if (record && start != end)
        addAction(std::make_unique<CodeEditDeleteAction>(m_lines.text(start, end), start, end));
    m_lines.deleteText(start, end);
    emitLineCountChange(start.line + 2, before);
    endEdit(PrimitiveChange);
}

void CodeEditModel::insertAtCaret(const QString &text)
{
    if (!okToEdit())
        return;
    beginEdit();
    if (isMultiLineBlock()) {
        const CodeBufferPosition topLeft(
                std::min(m_anchorVisual.line, m_selectionEndVisual.line),
                std::min(m_anchorVisual.column, m_selectionEndVisual.column));
        const int lines = std::abs(m_anchorVisual.line - m_selectionEndVisual.line) + 1;
        insertBlockText(topLeft, lines, text, true);
    } else {
        insertText(m_caret, text, true);
    }
    endEdit(RepaintAll);
}

// Inserts at one visual column over several lines, in one of two ways. Text from a block clipboard
// is spread out, one piece per line; other text goes in whole, count times. A negative count
// stands for the number of pieces in the text.
void CodeEditModel::insertBlockText(const CodeBufferPosition &visual,
                                    int count,
                                    const QString &text,
                                    bool record)
{
    if (!okToEdit())
        return;
    beginEdit();
    countChange();
    const QStringList parts = text.split(QLatin1Char('\n'));
    // A width above zero selects the spreading branch below. It stays zero for a single piece, for
    // a clipboard that holds no block, and when all pieces are empty.
    int width = 0;
    if (parts.size() >= 2 && clipboardHoldsBlock()) {
        for (const QString &part : parts)
            width = std::max(width, int(part.size()));
    }
    if (count < 0)
        count = parts.size();
    count = std::min(count, lastVirtualLine() + 1);
    const CodeBufferPosition caretBefore = m_caret;
    const bool caretOnFirstLine = caretBefore.line == visual.line;

    // One insertion: the position made real, the text in, the record and the line count.
    auto insertAt = [&](int line, const QString &piece) {
        const CodeBufferPosition position
                = boundedPosition(characterPosition({line, visual.column}));
        fillToPosition(position);
        const int before = m_lines.count();
        const CodeBufferPosition end = m_lines.insertText(position, piece);
        if (record)
            addAction(std::make_unique<CodeEditInsertAction>(
                    m_lines.text(position, end), position, end));
        emitLineCountChange(position.line + 1, before);
        return end;
    };

    CodeBufferPosition caret = caretBefore;
    int step = 1;
    if (width == 0) {
        // Each copy adds one line fewer than it has pieces, which pushes the next original line
        // down. With "a\nb" the line after the first target moves from +1 to +2, so stepping by
        // the two pieces reaches it.
        step = parts.size();
        int line = visual.line;
        for (int k = 0; k < count; ++k) {
            const CodeBufferPosition end = insertAt(line, text);
            // A caret that began on the first line stays with the first copy; otherwise it follows
            // each copy and ends at the last one.
            if (k == 0 || !caretOnFirstLine)
                caret = end;
            line += step;
        }
    } else {
        for (int k = 0; k < count; ++k) {
            // value() gives an empty string past the last piece, so a count larger than the number
            // of pieces leaves the remaining lines untouched.
            const QString piece = parts.value(k);
            if (!piece.isEmpty())
                insertAt(visual.line + k, piece);
        }
        caret.column += width;
    }
    setCaretPosition(caret);
    // Several lines were served, so a zero-width block is set up over them at the caret's new
    // visual column. With a step of 2 and a count of 3 the span is 4 lines, counted down from a
    // caret on the first line and up from one elsewhere. The anchor gets the upper end in both
    // cases.
    if (count > 1) {
        const int span = step * (count - 1);
        const int column = visualPosition(m_caret).column;
        const CodeBufferPosition caretVisual(m_caret.line, column);
        const CodeBufferPosition other(caretOnFirstLine ? m_caret.line + span : m_caret.line - span,
                                       column);
        m_anchorVisual = caretOnFirstLine ? caretVisual : other;
        m_selectionEndVisual = caretOnFirstLine ? other : caretVisual;
        m_anchor = characterPosition(m_anchorVisual);
        m_selectionEnd = characterPosition(m_selectionEndVisual);
        updateSelectionMarks();
    }
    endEdit(PrimitiveChange);
}

// Builds white space that covers width visual columns from startColumn on. The start matters with
// tabs, as the first tab reaches just to the next stop. With a tab size of 4, start 2 and width 7,
// the first tab takes 2 columns, a second takes 4 and one blank takes the last.
QString CodeEditModel::makeIndentation(bool useTabs, int startColumn, int width) const
{
    if (width <= 0)
        return QString();
    if (!useTabs)
        return repeatChar(QLatin1Char(' '), width);
    QString result;
    const int toNextStop = m_tabSize - startColumn % m_tabSize;
    // If the width does not reach the next stop, it is smaller than a tab, so the division below
    // yields no tabs and the result is blanks alone.
    if (width >= toNextStop) {
        result += QLatin1Char('\t');
        width -= toNextStop;
    }
    result += repeatChar(QLatin1Char('\t'), width / m_tabSize);
    result += repeatChar(QLatin1Char(' '), width % m_tabSize);
    return result;
}

// Widens the white space at a position by width columns. A run of blanks and tabs touching the
// position is replaced as a whole by a new run of the combined width, so that old and new
// indentation follow the same tab setting.
void CodeEditModel::insertIndentation(bool useTabs,
                                      const CodeBufferPosition &position,
                                      int width,
                                      bool record)
{
    if (width <= 0 || !okToEdit())
        return;
    const QString text = m_lines.lineText(position.line);
    const int column = std::min(std::max(position.column, 0), int(text.size()));
    int start = column;
    int end = column;
    while (start > 0 && isBlankOrTab(text.at(start - 1)))
        --start;
    while (end < text.size() && isBlankOrTab(text.at(end)))
        ++end;
    beginEdit();
    if (start == end) {
        insertText(
                position, makeIndentation(useTabs, visualPosition(position).column, width), record);
    } else {
        // Both columns have to be measured before the run is deleted. A tab's width depends on
        // where it starts, so the run's width is the difference of two visual columns and not its
        // character count. A run 4 columns wide with a width of 2 is rebuilt as 6 columns.
        const int runStart = visualPosition({position.line, start}).column;
        const int runWidth = visualPosition({position.line, end}).column - runStart;
        deleteText({position.line, start}, {position.line, end}, record);
        insertText({position.line, start},
                   makeIndentation(useTabs, runStart, width + runWidth),
                   record);
    }
    endEdit();
}

// Removes the selected text and puts the caret where it began. A stream selection is cleared
// afterwards, while a block selection shrinks to zero width on the same lines.
void CodeEditModel::deleteSelection()
{
    if (!okToEdit())
        return;
    beginEdit(0, CodeEditTransaction::Delete);
    if (hasSelection()) {
        if (m_selectionMode == BlockSelection) {
            deleteBlock(m_anchorVisual, m_selectionEndVisual, true);
            const int top = std::min(m_anchorVisual.line, m_selectionEndVisual.line);
            const int bottom = std::max(m_anchorVisual.line, m_selectionEndVisual.line);
            const int left = std::min(m_anchorVisual.column, m_selectionEndVisual.column);
            // Both corners move to the left edge but keep the full line range. This has to follow
            // deleteBlock(), which takes the old corners, and the character positions are then
            // derived from the shortened lines.
            m_anchorVisual = {top, left};
            m_selectionEndVisual = {bottom, left};
            m_anchor = characterPosition(m_anchorVisual);
            m_selectionEnd = characterPosition(m_selectionEndVisual);
            setCaretPosition(characterPosition({m_caret.line, left}));
            updateSelectionMarks();
        } else {
            const CodeEditSelection selection(m_anchor, m_selectionEnd);
            const CodeBufferPosition begin = selection.begin();
            deleteText(begin, selection.end(), true);
            setCaretPosition(begin);
            deselect();
        }
    }
    endEdit();
}

// Removes a rectangle given by two opposite corners in visual columns, in any order. Each deletion
// stays within one line, so the line count does not change and none is reported. Caret and
// selection are left to the caller.
void CodeEditModel::deleteBlock(const CodeBufferPosition &visualFrom,
                                const CodeBufferPosition &visualTo,
                                bool record)
{
    if (!okToEdit())
        return;
    beginEdit();
    countChange();
    const int top = std::max(std::min(visualFrom.line, visualTo.line), 0);
    const int bottom = std::min(std::max(visualFrom.line, visualTo.line), m_lines.count() - 1);
    const int left = std::min(visualFrom.column, visualTo.column);
    const int right = std::max(visualFrom.column, visualTo.column);
    for (int line = bottom; line >= top; --line) {
        const int length = m_lines.lineLength(line);
        const CodeBufferPosition from = characterPosition({line, left});
        CodeBufferPosition to = characterPosition({line, right});
        // The rectangle may reach past the end of a line, where there is nothing to delete. In a
        // 6-character line without tabs, columns 4 to 8 shrink to 4 to 6; a line that ends before
        // the left edge is skipped by the test below.
        to.column = std::min(to.column, length);
        if (from.column >= to.column)
            continue;
        if (record)
            addAction(std::make_unique<CodeEditDeleteAction>(m_lines.text(from, to), from, to));
        m_lines.deleteText(from, to);
    }
    endEdit(PrimitiveChange);
}

// Removes up to width visual columns to the left of a column on count lines, as a backspace over a
// block does, then leaves a zero-width block at the new column. The column stops at 0: from column
// 3 a width of 8 removes three columns.
void CodeEditModel::deleteColumnsBefore(const CodeBufferPosition &visual,
                                        int count,
                                        int width,
                                        bool record)
{
    if (!okToEdit())
        return;
    beginEdit();
    countChange();
    const bool caretOnFirstLine = m_caret.line == visual.line;
    const int newColumn = std::max(visual.column - width, 0);
    const int last = std::min(visual.line + count, m_lines.count()) - 1;
    for (int line = visual.line; line <= last; ++line) {
        const CodeBufferPosition from = characterPosition({line, newColumn});
        CodeBufferPosition to = characterPosition({line, visual.column});
        to.column = std::min(to.column, m_lines.lineLength(line));
        if (from.column >= to.column)
            continue;
        if (record)
            addAction(std::make_unique<CodeEditDeleteAction>(m_lines.text(from, to), from, to));
        m_lines.deleteText(from, to);
    }
    // Computed from the requested count and not from last, which is cut off at the end of the
    // document. The selection can thus keep covering virtual lines that had nothing to delete.
    const int lastLine = visual.line + std::max(count, 1) - 1;
    const int caretLine = caretOnFirstLine ? visual.line : lastLine;
    setCaretPosition(characterPosition({caretLine, newColumn}), true);
    m_anchorVisual = {visual.line, newColumn};
    m_selectionEndVisual = {lastLine, newColumn};
    m_anchor = characterPosition(m_anchorVisual);
    m_selectionEnd = characterPosition(m_selectionEndVisual);
    updateSelectionMarks();
    endEdit(PrimitiveChange);
}

// The text must be the current content of the line, because the columns to delete are computed
// from it. A line of white space alone becomes empty, and a line without trailing white space
// opens no edit batch.
void CodeEditModel::deleteTrailingBlanks(int line, const QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    if (end == text.size() || !okToEdit())
        return;
    beginEdit();
    deleteText({line, end}, {line, int(text.size())}, true);
    endEdit();
}

// Works on the lines touched by the selection, or on the whole document if there is none. Removals
// stay within their line, so the line range worked out beforehand remains valid throughout the
// loop.
void CodeEditModel::deleteTrailingWhitespace()
{
    if (!okToEdit())
        return;
    // Kept as a visual position and converted back after the edit, so that the caret returns to
    // its screen column even if the white space it stood in is gone.
    const CodeBufferPosition caretVisual = visualPosition(m_caret);
    beginEdit(0, CodeEditTransaction::Delete);
    int first = 0;
    int last = m_lines.count() - 1;
    const bool selected = hasSelection();
    if (selected) {
        const CodeEditSelection selection(m_anchor, m_selectionEnd);
        first = selection.begin().line;
        last = std::min(selection.end().line, m_lines.count() - 1);
    }
    for (int line = std::max(first, 0); line <= last; ++line)
        deleteTrailingBlanks(line, m_lines.lineText(line));
    if (selected) {
        const CodeEditSelection selection(m_anchor, m_selectionEnd);
        m_anchor = selection.begin();
        m_selectionEnd = selection.end();
        selectWholeLines();
    }
    endEdit(DropMultiLineBlock | Deselect);
    setCaretPosition(characterPosition(caretVisual));
}

// Closes up columns that are blank on all the given lines and returns how many visual columns
// went, or 0 if nothing was done. The range extends from the column by delta, to the left if that
// is negative. Text on any of the lines protects the columns up to its end on all of them, which
// keeps the lines aligned.
int CodeEditModel::deleteWhitespaceColumns(const CodeBufferPosition &visual,
                                           int delta,
                                           int count,
                                           bool record)
{
    const int low = std::max(std::min(visual.column, visual.column + delta), 0);
    const int high = std::max(std::max(visual.column, visual.column + delta), 0);
    const int last = std::min(visual.line + count, m_lines.count()) - 1;
    if (high <= low || last < visual.line)
        return 0;
    int widest = 0;
    for (int line = std::max(visual.line, 0); line <= last; ++line) {
        const CodeBufferPosition from = characterPosition({line, low});
        const CodeBufferPosition to = characterPosition({line, high});
        QString inside = m_lines.text(from, {line, std::min(to.column, m_lines.lineLength(line))});
        // Trailing white space alone is dropped: blanks in front of text inside the range still
        // count towards the width to be kept.
        while (!inside.isEmpty() && inside.at(inside.size() - 1).isSpace())
            inside.chop(1);
        const int fromVisual = visualPosition(from).column;
        widest = std::max(widest, fromVisual + visualWidth(inside, fromVisual) - low);
    }
    // For a range from column 4 to 10 whose longest content covers 2 columns, blankStart is 6:
    // columns 6 to 10 are removed and 4 is returned. If the content fills the range, no edit is
    // begun.
    const int blankStart = low + widest;
    if (blankStart >= high || !okToEdit())
        return 0;
    beginEdit();
    countChange();
    for (int line = std::max(visual.line, 0); line <= last; ++line) {
        const CodeBufferPosition from = characterPosition({line, blankStart});
        CodeBufferPosition to = characterPosition({line, high});
        to.column = std::min(to.column, m_lines.lineLength(line));
        if (from.column >= to.column)
            continue;
        if (record)
            addAction(std::make_unique<CodeEditDeleteAction>(m_lines.text(from, to), from, to));
        m_lines.deleteText(from, to);
    }
    endEdit(PrimitiveChange);
    return high - blankStart;
}

// Selects the leading white space as a stream and lets deleteSelection() remove it, which also
// takes the caret to the start of the line. A selection that existed before is replaced and not
// restored.
void CodeEditModel::deleteIndentation(int line)
{
    const CodeEditLine *record = m_lines.record(line);
    if (!record)
        return;
    int first = 0;
    while (first < record->text.size() && record->text.at(first).isSpace())
        ++first;
    if (first == 0)
        return;
    beginEdit();
    m_selectionMode = StreamSelection;
    m_anchor = {line, first};
    m_selectionEnd = {line, 0};
    deleteSelection();
    endEdit();
}

// Replacements ----------------------------------------------------------------------------

void CodeEditModel::replaceSelection(const QString &text)
{
    if (!okToEdit())
        return;
    beginEdit(0);
    if (m_anchor.isSet() && m_selectionEnd.isSet() && !isZeroWidthBlock()) {
        if (m_selectionMode == BlockSelection) {
            const CodeBufferPosition topLeft(
                    std::min(m_anchorVisual.line, m_selectionEndVisual.line),
                    std::min(m_anchorVisual.column, m_selectionEndVisual.column));
            const int lines = std::abs(m_anchorVisual.line - m_selectionEndVisual.line) + 1;
            overwriteBlock(topLeft, lines, text, true);
        } else {
            deleteSelection();
            insertAtCaret(text);
        }
    }
    endEdit(0);
}

// The shape determines the extent alone; the returned string is what the document really held
// there. Undo, change count and line count report are left to replaceText().
QString CodeEditModel::removeSpan(const CodeBufferPosition &at, const QString &shape)
{
    const CodeBufferPosition end = spanEnd(at, shape);
    const QString removed = m_lines.text(at, end);
    m_lines.deleteText(at, end);
    return removed;
}

void CodeEditModel::replaceText(const CodeBufferPosition &requested,
                                const QString &oldText,
                                const QString &newText,
                                bool record)
{
    if (!okToEdit())
        return;
    // A copy for the same reason as in insertText(): overwriteText() passes m_caret by reference,
    // and the caret moves during the replacement.
    const CodeBufferPosition at = boundedPosition(requested);
    beginEdit(0);
    fillToPosition(at);
    const int before = m_lines.count();
    countChange();
    // The undo record keeps what was really there, so that undoing gives back the document
    // whatever the caller believed the old text to be.
    const QString removed = removeSpan(at, oldText);
    const CodeBufferPosition end = m_lines.insertText(at, newText, m_verbatimInsert);
    // One report covers removal and insertion together, so replacing one line break by another
    // sends no signal.
    emitLineCountChange(at.line + 1, before);
    setCaretPosition(end);
    if (record)
        addAction(std::make_unique<CodeEditReplaceAction>(removed, m_lines.text(at, end), at));
    endEdit(PrimitiveChange);
}

// Types text over what stands at one visual column on several lines. Text of several pieces is
// spread one piece per line, here without asking the clipboard as insertBlockText() does; a single
// piece is repeated on each line. How much is replaced follows from the length of the piece, not
// from the width of a selection.
void CodeEditModel::overwriteBlock(const CodeBufferPosition &topLeft,
                                   int lineCount,
                                   const QString &text,
                                   bool record)
{
    if (!okToEdit())
        return;
    const CodeBufferPosition caretBefore = m_caret;
    beginEdit(0);
    countChange();
    const QStringList pieces = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    int width = 0;
    if (pieces.size() >= 2) {
        for (const QString &piece : pieces)
            width = std::max(width, int(piece.size()));
    }
    if (lineCount < 0)
        lineCount = pieces.size();
    lineCount = std::min(lineCount, lastVirtualLine() + 1);
    const bool caretOnFirstLine = caretBefore.line == topLeft.line;

    // Types one piece over the text at the block's column of a line.
    auto typeOver = [&](int line, const QString &piece) {
        const CodeBufferPosition position
                = boundedPosition(characterPosition({line, topLeft.column}));
        fillToPosition(position);
        const CodeBufferPosition spanEnd(position.line, position.column + int(piece.size()));
        const QString old = m_lines.text(position, spanEnd);
        m_lines.deleteText(position, spanEnd);
        const CodeBufferPosition end = m_lines.insertText(position, piece);
        if (record)
            addAction(std::make_unique<CodeEditReplaceAction>(
                    old, m_lines.text(position, end), position));
        return end;
    };

    CodeBufferPosition candidate = caretBefore;
    const int step = width < 1 ? std::max(int(pieces.size()), 1) : 1;
    int line = topLeft.line;
    for (int i = 0; i < lineCount; ++i) {
        if (width < 1) {
            if (!text.isEmpty()) {
                const CodeBufferPosition end = typeOver(line, text);
                if (!caretOnFirstLine || i == 0)
                    candidate = end;
            }
        } else {
            const QString piece = pieces.value(i);
            if (!piece.isEmpty())
                typeOver(line, piece);
        }
        line += step;
    }
    // When pieces are spread, the caret keeps its line and moves right by the longest piece,
    // whatever the length of the piece on its own line.
    if (width >= 1)
        candidate.column = caretBefore.column + width;
    setCaretPosition(candidate);
    if (lineCount > 1) {
        const int span = step * (lineCount - 1);
        const int column = visualPosition(m_caret).column;
        const CodeBufferPosition caretVisual(m_caret.line, column);
        const CodeBufferPosition other(caretOnFirstLine ? m_caret.line + span : m_caret.line - span,
                                       column);
        const CodeBufferPosition anchorVisual = caretOnFirstLine ? caretVisual : other;
        const CodeBufferPosition endVisual = caretOnFirstLine ? other : caretVisual;
        m_anchor = characterPosition(anchorVisual);
        m_selectionEnd = characterPosition(endVisual);
        // The visual corners are updated for a block selection alone; in the other modes the
        // character positions set above describe the selection.
        if (m_selectionMode == BlockSelection) {
            m_anchorVisual = anchorVisual;
            m_selectionEndVisual = endVisual;
        }
        updateSelectionMarks();
    }
    endEdit(PrimitiveChange);
}

void CodeEditModel::overwriteText(const QString &text)
{
    if (!okToEdit())
        return;
    beginEdit(0);
    if (isMultiLineBlock()) {
        const CodeBufferPosition topLeft(
                std::min(m_anchorVisual.line, m_selectionEndVisual.line),
                std::min(m_anchorVisual.column, m_selectionEndVisual.column));
        const int lines = std::abs(m_anchorVisual.line - m_selectionEndVisual.line) + 1;
        overwriteBlock(topLeft, lines, text, true);
    } else {
        // Only what the caret line holds from the caret on goes, never a line break.
        const QString old = m_lines.lineText(m_caret.line).mid(m_caret.column, text.size());
        // In a line of 10 characters with the caret at column 8, typing 5 characters replaces the
        // last 2 and extends the line by 3. With the caret beyond the end, old is empty and
        // replaceText() fills the gap first.
        replaceText(m_caret, old, text, true);
    }
    endEdit(RepaintAll);
}

// Deletion and insertion are two undo records inside one edit batch. Both use the caret's
// position, and the insertion leaves the caret behind the new character.
void CodeEditModel::replaceCurrentChar(QChar c)
{
    if (!okToEdit())
        return;
    beginEdit(0);
    deleteText(m_caret, {m_caret.line, m_caret.column + 1}, true);
    insertText(m_caret, QString(c), true);
    endEdit(0);
}

void CodeEditModel::replaceContents(const QString &text, bool record)
{
    if (!okToEdit())
        return;
    const int before = m_lines.count();
    beginEdit(0);
    const CodeBufferPosition start(0, 0);
    // An empty document has no last line to take an end from, so the start serves as the end. The
    // end and the old text must both be read before the deletion, as the undo record needs them.
    const CodeBufferPosition oldEnd = m_lines.isEmpty() ? start : documentEndPosition();
    const QString oldText = m_lines.toPlainText();
    countChange();
    m_lines.deleteText(start, oldEnd);
    const CodeBufferPosition newEnd = m_lines.insertText(start, text);
    emitLineCountChange(1, before);
    // Recorded as a deletion followed by an insertion, each left out when its text is empty;
    // filling an empty document thus records just the insertion.
    if (record) {
        if (!oldText.isEmpty())
            addAction(std::make_unique<CodeEditDeleteAction>(oldText, start, oldEnd));
        if (!text.isEmpty())
            addAction(std::make_unique<CodeEditInsertAction>(
                    m_lines.text(start, newEnd), start, newEnd));
    }
    endEdit(PrimitiveChange);
}
