/*
 * Holds the text, caret, selection, scroll position and undo history of one editor, and turns each
 * change of them into repaints and signals. Work runs inside nested batches opened by beginEdit()
 * and closed by endEdit(); the outermost close scrolls to the caret, repaints, files the recorded
 * actions as one undo step and emits finished(). Positions exist in two measures, character
 * columns and screen cells, which differ once a line contains a tab; visualPosition() and
 * characterPosition() convert between them. Stream selections live in character positions, while
 * block selections also keep both ends in cells. The undo and redo lists own their transactions
 * and hold the newest first.
 */
#include "editcore/codeeditmodel.h"

#include "editcore/codeeditcaretrestorepointaction.h"
#include "editcore/codeeditselectionrestorepointaction.h"
#include "editcore/codeedittransaction.h"
#include "foundation/contract.h"
#include "foundation/findparameters.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <utility>

// The margins are one function-local static handed out by reference, so a change made through it
// applies to all models at once.
CodeEditModel::ScrollMargins &CodeEditModel::scrollMargins()
{
    static ScrollMargins margins;
    return margins;
}

CodeEditModel::CodeEditModel(QObject *parent)
    : QObject(parent)
{}

// The transactions are raw pointers owned here: the one still being recorded and those in both
// lists. A transaction sits in just one of these places at a time.
CodeEditModel::~CodeEditModel()
{
    delete m_currentTransaction;
    qDeleteAll(m_undoList);
    qDeleteAll(m_redoList);
}

void CodeEditModel::setText(const QString &text)
{
    // Splitting an empty string would give one empty line, so empty text is turned into a list
    // with no lines instead. A trailing newline does give a last empty line: "a\n" becomes "a" and
    // "".
    setLines(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

void CodeEditModel::setLines(QStringList lines)
{
    m_lines.setLines(std::move(lines));
    // beginEdit() stamps every transaction with this number, so steps recorded before the text was
    // replaced can be told from later ones.
    ++m_textGeneration;
    linesReplaced();
    requestFullRepaint();
}

void CodeEditModel::setSourceLines(std::shared_ptr<const TextLineSource> source,
                                   std::vector<TextLineRun> runs)
{
    m_lines.setSourceLines(std::move(source), std::move(runs));
    ++m_textGeneration;
    linesReplaced();
    requestFullRepaint();
}

void CodeEditModel::setIndentSize(int size)
{
    m_indentSize = std::max(size, 1);
}

void CodeEditModel::setTabSize(int tabSize)
{
    // The tab size is a divisor in the column measures, so it must not drop below 1.
    m_tabSize = std::max(tabSize, 1);
    requestFullRepaint();
}

void CodeEditModel::setModState(int state, bool force)
{
    // Locked is sticky: without force no other state replaces it.
    if (force || m_modState != Locked)
        m_modState = state;
}

// Asks whether an edit may go ahead and announces an attempt on a read-only text. Outside a batch
// each call emits the signal; inside one only the first does, until the outermost endEdit() clears
// the flag.
bool CodeEditModel::okToEdit()
{
    if (m_modState == Modifiable)
        return true;
    if (m_modState == Locked)
        return false;
    // The primitives of one command each ask; the user hears of the attempt once.
    if (m_editDepth == 0 || !m_readOnlyEditAnnounced) {
        m_readOnlyEditAnnounced = true;
        emit readOnlyFileEdit();
    }
    // The state is read again because a slot connected to readOnlyFileEdit() may have made the
    // text modifiable in the meantime.
    return m_editReadOnlyFiles || m_modState == Modifiable;
}

// Gives the answer of okToEdit() without emitting anything, so it suits queries that are not an
// attempt to edit.
bool CodeEditModel::canModify() const
{
    if (m_modState == Locked)
        return false;
    return m_modState != ReadOnly || m_editReadOnlyFiles;
}

// Column measures ------------------------------------------------------------------------

CodeBufferPosition CodeEditModel::visualPosition(const CodeBufferPosition &position) const
{
    if (position.column < 0)
        return {};
    const CodeEditLine *line = m_lines.record(position.line);
    if (!line)
        return position;
    const QString &text = line->text;
    const int walked = std::min(position.column, int(text.size()));
    // Up to the first tab every character is one cell; the library's search finds it fast,
    // which matters on a line of millions of characters, measured on every paint.
    const int firstTab = int(QStringView(text).left(walked).indexOf(QLatin1Char('\t')));
    if (firstTab < 0)
        return {position.line, position.column};
    // From the first tab on, each tab jumps to the next multiple of the tab size. With "ab\tc", a
    // tab size of 4 and column 3, the walk starts at 2 and the tab moves it to (2 / 4 + 1) * 4 =
    // 4.
    int visual = firstTab;
    for (int i = firstTab; i < walked; ++i)
        visual = text.at(i) == QLatin1Char('\t') ? (visual / m_tabSize + 1) * m_tabSize
                                                 : visual + 1;
    // Columns past the end of the line count one cell each. In the same line of four characters,
    // column 6 is 5 + 6 - 4 = cell 7.
    return {position.line, visual + position.column - walked};
}

// The inverse of visualPosition(). A cell in the middle of a tab resolves to the column after that
// tab: for "ab\tc" with a tab size of 4, cell 3 gives column 3, the same as cell 4. Without tabs
// both measures agree and the position is returned as it is.
CodeBufferPosition CodeEditModel::characterPosition(const CodeBufferPosition &visual) const
{
    const CodeEditLine *line = m_lines.record(visual.line);
    if (!line || visual.column <= 0 || !line->text.contains(QLatin1Char('\t')))
        return visual;
    const QString &text = line->text;
    int column = 0;
    int cells = 0;
    while (column < text.size() && cells < visual.column) {
        cells = text.at(column) == QLatin1Char('\t') ? (cells / m_tabSize + 1) * m_tabSize
                                                     : cells + 1;
        ++column;
    }
    // What is left of the cells after the text ran out becomes virtual columns. When a tab
    // overshot the wanted cell the difference is negative and counts as 0.
    return {visual.line, column + std::max(visual.column - cells, 0)};
}

// Measures the leading white space of a text that begins at startColumn, since a tab's width
// depends on where it stands. With a tab size of 4 and startColumn 2, a tab adds 2 cells, not 4.
int CodeEditModel::indentWidth(const QString &text, int startColumn) const
{
    int width = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            width += m_tabSize - (startColumn + width) % m_tabSize;
        else if (c.isSpace())
            ++width;
        else
            break;
    }
    return width;
}

int CodeEditModel::indentation(int line) const
{
    const CodeEditLine *record = m_lines.record(line);
    if (!record)
        return 0;
    int width = 0;
    for (const QChar c : record->text) {
        if (c == QLatin1Char(' '))
            ++width;
        else if (c == QLatin1Char('\t'))
            width = (width / m_tabSize + 1) * m_tabSize;
        else
            break;
    }
    return width;
}

// Works in absolute cells and subtracts the start at the end. With a tab size of 4 and startColumn
// 3, "\ta" runs from 3 to 4 to 5 and is 2 cells wide.
int CodeEditModel::visualWidth(const QString &text, int startColumn) const
{
    int visual = startColumn;
    for (const QChar c : text)
        visual = c == QLatin1Char('\t') ? (visual / m_tabSize + 1) * m_tabSize : visual + 1;
    return visual - startColumn;
}

// A text without lines has no last line, so the end is reported on line -1; callers must allow for
// that.
CodeBufferPosition CodeEditModel::documentEndPosition() const
{
    if (m_lines.isEmpty())
        return {-1, 0};
    const int last = m_lines.count() - 1;
    return {last, m_lines.lineLength(last)};
}

// Caret and selection -------------------------------------------------------------------

void CodeEditModel::clampToVirtualSpace(CodeBufferPosition &position) const
{
    position.column
            = std::min(position.column, m_lines.lineLength(position.line) + MaxVirtualColumns);
}

// Brings the request into range in stages, then moves, repaints and scrolls. noClamp lets the
// caret stay beyond the text even when virtual space is off, but the limits on virtual lines and
// columns still hold. A caret that does not move leaves early, after the goal column has been
// updated.
void CodeEditModel::setCaretPosition(const CodeBufferPosition &requested, bool noClamp)
{
    CodeBufferPosition position = requested;
    // A window's worth of virtual lines past the last one; a view with no size yet (made
    // before its window shows) still reaches the last line.
    const int lastVirtualLine = std::max(std::max(m_visibleLines, 1) + m_lines.count() - 2, 0);
    if (position.line < 0) {
        // When the line is forced into range, here and below, the requested column is read as a
        // cell of the line the caret lands on, so the caret keeps its horizontal place if that
        // line has tabs.
        position = characterPosition({0, position.column});
        position.line = 0;
    } else if (position.line > lastVirtualLine) {
        position.line = lastVirtualLine;
        position = characterPosition(position);
    }
    if (position.column < 0)
        position.column = 0;
    clampToVirtualSpace(position);
    // Taken before the column is cut to the line's length. A request for column 40 on a line of 10
    // characters without virtual space can leave the caret at 10 and the goal at 40.
    m_goalColumn = position.column;
    if (!m_virtualSpace && !noClamp) {
        const int lastLine = std::max(m_lines.count() - 1, 0);
        if (position.line > lastLine) {
            position.line = lastLine;
            position = characterPosition(position);
            m_goalColumn = position.column;
        }
        // A block selection may have corners to the right of a short line's text, so its column is
        // not cut.
        if (m_selectionMode != BlockSelection)
            position.column = std::min(position.column, m_lines.lineLength(position.line));
    }
    if (position == m_caret)
        return;

    const bool lineChanges = position.line != m_caret.line;
    if ((m_caretEnabled && m_caretShown) || (m_currentLineHighlight && lineChanges)) {
        // The caret is hidden and its old place repainted while m_caret still holds it; after the
        // assignment the same is done for the new place with the caret shown.
        m_caretShown = false;
        repaintCaretLines();
    }
    m_caret = position;
    if (m_caretEnabled || (m_currentLineHighlight && lineChanges)) {
        m_caretShown = true;
        repaintCaretLines();
    }

    scrollToCaretLine(m_caret.line, m_editDepth > 0 && (m_editFlags & CentreFarJumps));
    // An empty batch records no undo step. Outside other batches its close runs the shared end
    // work: sideways scrolling, delimiter matching and finished(). Inside another batch it only
    // moves the depth up and down, and that work waits for the outer close.
    beginEdit(0, 0);
    endEdit(0);
}

bool CodeEditModel::isFarJump(int line) const
{
    const int top = m_topLine;
    if (line < top)
        return line < top - 5;
    return line >= top + m_visibleLines + 5;
}

void CodeEditModel::scrollToCaretLine(int line, bool centreAllowed)
{
    const ScrollMargins &margins = scrollMargins();
    const int top = m_topLine;
    const int visible = m_visibleLines;
    if (visible <= 0) {
        setTopLine(margins.enabled ? line - margins.top : line);
        return;
    }
    const int upperBound = margins.enabled ? top + margins.top : top;
    const int lowerBound = margins.enabled ? top + visible - margins.bottom : top + visible;
    if (line < upperBound) {
        // scrollMiddle() centres m_caret and ignores the line passed here, so a caller that allows
        // centring must have moved the caret first, as setCaretPosition() does.
        if (centreAllowed && isFarJump(line))
            scrollMiddle();
        else
            setTopLine(margins.enabled ? line - margins.top : line);
    } else if (line >= lowerBound) {
        if (centreAllowed && isFarJump(line))
            scrollMiddle();
        else
            setTopLine(line - visible + 1 + (margins.enabled ? margins.bottom : 0));
    }
}

// Returns true when the position lies outside the rows between the margins, whether or not it then
// scrolled; testOnly suppresses the scrolling. A view with no rows yet returns false, even after
// its top line was set.
bool CodeEditModel::testCaretVisible(const CodeBufferPosition &position, bool centre, bool testOnly)
{
    const ScrollMargins &margins = scrollMargins();
    const int line = position.line;
    if (m_visibleLines <= 0) {
        if (!testOnly)
            setTopLine(margins.enabled ? line - margins.top : line);
        return false;
    }
    const int top = m_topLine;
    const bool inside = margins.enabled ? top + margins.top <= line
                                                  && line < top + m_visibleLines - margins.bottom
                                        : top <= line && line < top + m_visibleLines;
    if (inside)
        return false;
    if (!testOnly) {
        if (centre || (m_editDepth > 0 && (m_editFlags & CentreFarJumps) && isFarJump(line)))
            scrollMiddle();
        else
            scrollToCaretLine(line, false);
    }
    return true;
}

void CodeEditModel::scrollMiddle()
{
    setTopLine(m_caret.line - m_visibleLines / 2);
}

void CodeEditModel::setTopLine(int line)
{
    // The upper limit is applied first, so a text without lines, where it is -1, still ends at 0.
    line = std::max(std::min(line, m_lines.count() - 1), 0);
    if (line == m_topLine)
        return;
    // The batch merges the repaint requests into one. NoScroll keeps endEdit() from moving the
    // view back towards the caret, and NoFinished keeps a plain scroll from emitting finished().
    // Inside an open batch beginEdit() ignores the flags passed here.
    beginEdit(m_editDepth > 0 ? NoScroll : NoScroll | NoFinished);
    m_topLine = line;
    topLineChanged();
    requestFullRepaint();
    endEdit(0);
}

void CodeEditModel::setLeftColumn(int column)
{
    column = std::max(column, 0);
    if (column == m_leftColumn)
        return;
    m_leftColumn = column;
    leftColumnChanged();
    requestFullRepaint();
}

int CodeEditModel::caretX() const
{
    // Pixels from the left edge of the view; negative when the caret is scrolled out to the left,
    // which endEdit() relies on to decide the direction.
    return (visualPosition(m_caret).column - m_leftColumn) * charWidth();
}

void CodeEditModel::setCaretColumn(int column, bool noClamp)
{
    setCaretPosition({m_caret.line, column}, noClamp);
}

void CodeEditModel::setSelection(const CodeBufferPosition &anchor,
                                 const CodeBufferPosition &end,
                                 bool leaveBlockMode)
{
    beginEdit(0);
    m_anchor = anchor;
    m_selectionEnd = end;
    if (m_selectionMode == BlockSelection) {
        m_anchorVisual = visualPosition(anchor);
        m_selectionEndVisual = visualPosition(end);
    }
    // The caret goes to the later of the two ends, whichever argument that is. The stored ends are
    // kept as given and do not pass through the caret's clamping.
    setCaretPosition(std::max(anchor, end));
    // The mode changes before the marks are updated, because hasSelection() and getSelectedText()
    // read it.
    if (leaveBlockMode)
        m_selectionMode = StreamSelection;
    updateSelectionMarks();
    endEdit(RepaintAll);
}

void CodeEditModel::setSelectionMode(int mode)
{
    if (mode == m_selectionMode)
        return;
    m_selectionMode = mode;
    // The cell positions are maintained only in block mode and go stale otherwise, so entering
    // block mode has to compute them afresh.
    if (mode == BlockSelection) {
        m_anchorVisual = visualPosition(m_anchor);
        m_selectionEndVisual = visualPosition(m_selectionEnd);
    }
}

void CodeEditModel::setSelectionEndpoint(int which, const CodeBufferPosition &position)
{
    CodeBufferPosition &end = which == 0 ? m_anchor : m_selectionEnd;
    end = position;
    if (m_selectionMode == BlockSelection)
        (which == 0 ? m_anchorVisual : m_selectionEndVisual) = visualPosition(position);
}

// Compares cells, not columns: two ends with equal columns may stand in different cells when a
// line has tabs. Such a block does not count for hasSelection(), but over several lines it still
// counts for isMultiLineBlock().
bool CodeEditModel::isZeroWidthBlock() const
{
    return m_selectionMode == BlockSelection && m_anchor.isSet() && m_selectionEnd.isSet()
           && m_anchorVisual.column == m_selectionEndVisual.column;
}

bool CodeEditModel::hasSelection() const
{
    return m_anchor.isSet() && m_selectionEnd.isSet() && !isZeroWidthBlock();
}

bool CodeEditModel::isMultiLineBlock() const
{
    return m_selectionMode == BlockSelection && m_anchor.isSet() && m_selectionEnd.isSet()
           && m_anchor.line != m_selectionEnd.line;
}

void CodeEditModel::deselect()
{
    if (!hasSelection())
        return;
    m_anchor = m_selectionEnd = CodeBufferPosition();
    m_selectionMode = StreamSelection;
    updateSelectionMarks();
    requestFullRepaint();
}

// Unlike deselect(), this also drops a block of zero width, as long as it spans several lines.
void CodeEditModel::deselectMultiLineBlock()
{
    if (!isMultiLineBlock())
        return;
    m_anchor = m_selectionEnd = CodeBufferPosition();
    m_selectionMode = StreamSelection;
    updateSelectionMarks();
    requestFullRepaint();
}

CodeEditSelection CodeEditModel::selectedLineRange() const
{
    const CodeEditSelection selection(m_anchor, m_selectionEnd);
    const CodeBufferPosition first(selection.begin().line, 0);
    const CodeBufferPosition &later = selection.end();
    return {first, {later.column == 0 ? later.line : later.line + 1, 0}};
}

// Expects the anchor to be the earlier end, because the anchor is moved back and the other end
// forward.
void CodeEditModel::selectWholeLines()
{
    m_anchor = {m_anchor.line, 0};
    if (m_selectionEnd.column != 0)
        m_selectionEnd = {m_selectionEnd.line + 1, 0};
    if (m_selectionMode == BlockSelection) {
        // Column 0 is cell 0 whatever the line contains, so no conversion is needed.
        m_anchorVisual = m_anchor;
        m_selectionEndVisual = m_selectionEnd;
    }
    requestFullRepaint();
}

void CodeEditModel::swapAnchors()
{
    if (!hasSelection())
        return;
    const CodeBufferPosition oldAnchor = m_anchor;
    beginEdit(Extend);
    // The other end follows in endEdit(), where Extend copies the caret into it. With the anchor
    // at 2:0 and the caret at 5:3, the anchor becomes 5:3 and both caret and selection end become
    // 2:0.
    m_anchor = m_caret;
    if (m_selectionMode == BlockSelection)
        m_anchorVisual = visualPosition(m_caret);
    setCaretPosition(oldAnchor);
    endEdit(Extend | RepaintAll);
}

void CodeEditModel::limitCursor()
{
    beginEdit();
    if (m_caret.column > m_lines.lineLength(m_caret.line))
        setCaretPosition({m_caret.line, m_lines.lineLength(m_caret.line)});
    endEdit();
}

QString CodeEditModel::getSelectedText() const
{
    if (!hasSelection())
        return QString();
    if (m_selectionMode == BlockSelection) {
        const int firstLine = std::min(m_anchorVisual.line, m_selectionEndVisual.line);
        // A block can reach into the virtual lines below the text; those are left out.
        const int lastLine = std::min(std::max(m_anchorVisual.line, m_selectionEndVisual.line),
                                      m_lines.count() - 1);
        const int left = std::min(m_anchorVisual.column, m_selectionEndVisual.column);
        const int right = std::max(m_anchorVisual.column, m_selectionEndVisual.column);
        QStringList parts;
        for (int line = firstLine; line <= lastLine; ++line) {
            // The block's edges are fixed cells, so they are converted to characters for each line
            // on its own; tabs make the columns differ from line to line.
            const CodeBufferPosition from = characterPosition({line, left});
            const CodeBufferPosition to = characterPosition({line, right});
            parts.append(m_lines.text(from, to));
        }
        return parts.join(QLatin1Char('\n'));
    }
    const CodeEditSelection selection(m_anchor, m_selectionEnd);
    return m_lines.text(selection.begin(), selection.end());
}

static bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString CodeEditModel::wordAtCaret() const
{
    const QString text = m_lines.lineText(m_caret.line);
    // A caret in virtual space is treated as standing at the end of the line. Looking both ways
    // from there also finds a word that ends right at the caret.
    int start = std::min(m_caret.column, int(text.size()));
    int end = start;
    while (start > 0 && isWordCharacter(text.at(start - 1)))
        --start;
    while (end < text.size() && isWordCharacter(text.at(end)))
        ++end;
    return text.mid(start, end - start);
}

// Prefers a non-empty selection within one line and sets wasWord to false for it; otherwise it
// takes the word around the caret, which may be empty, and sets wasWord to true. wasWord may be
// null.
QString CodeEditModel::getCurrentWord(bool *wasWord) const
{
    if (hasSelection() && m_anchor.line == m_selectionEnd.line) {
        const QString selected = getSelectedText();
        if (!selected.isEmpty()) {
            if (wasWord)
                *wasWord = false;
            return selected;
        }
    }
    if (wasWord)
        *wasWord = true;
    return wordAtCaret();
}

bool CodeEditModel::isInSelection(const CodeBufferPosition &position) const
{
    if (!hasSelection())
        return false;
    const CodeEditSelection selection(m_anchor, m_selectionEnd);
    return selection.begin() <= position && position < selection.end();
}

// Searches from line and column, and writes the two back only on a hit. The budget counts the
// lines looked at, the starting one included, so a budget of 1 stays on that line.
bool CodeEditModel::findInLines(
        const QRegExp &pattern, bool forward, int &column, int &line, int lineBudget) const
{
    // QRegExp keeps the state of its last match, so the search runs on a copy and leaves the
    // caller's pattern as it was.
    QRegExp expression(pattern);
    int at = column;
    int current = line;
    for (int searched = 0; searched < lineBudget; ++searched) {
        if (current < 0 || current >= m_lines.count())
            return false;
        const QString text = m_lines.lineText(current);
        // lastIndexIn() counts a negative offset from the end of the text, so a backward search
        // from before column 0 is turned into a miss here and goes on with the line above.
        const int found = forward ? expression.indexIn(text, std::max(at, 0))
                                  : (at < 0 ? -1 : expression.lastIndexIn(text, at));
        if (found >= 0) {
            column = found;
            line = current;
            return true;
        }
        if (forward) {
            ++current;
            at = 0;
        } else {
            --current;
            at = m_lines.lineLength(current);
        }
    }
    return false;
}

void CodeEditModel::setFindMarks(const QString &text, bool wholeWordsOnly, bool greedy)
{
    // A literal, case-sensitive pattern; greediness means nothing for a literal text.
    Q_UNUSED(greedy)
    m_findMarks = FindPattern(
            text, FindParameters::MatchCase | (wholeWordsOnly ? FindParameters::WholeWords : 0));
}

void CodeEditModel::updateSelectionMarks()
{
    if (!m_occurrenceHighlight || findDialogOpen())
        return;
    // Only a selection within one line is marked; any other state passes empty text, which
    // replaces the marks of the previous selection. While the find dialog is open the marks are
    // left alone.
    const bool oneLine = hasSelection() && m_anchor.line == m_selectionEnd.line;
    setFindMarks(oneLine ? getSelectedText() : QString(), false);
}

void CodeEditModel::putCursorOn(const QString &text)
{
    // Looks on the caret's line first and then only on the line above; without a match nothing
    // changes.
    int line = m_caret.line;
    int column = m_lines.lineText(line).indexOf(text);
    if (column < 0) {
        if (line <= 0)
            return;
        --line;
        column = m_lines.lineText(line).indexOf(text);
        if (column < 0)
            return;
    }
    m_caretShown = false;
    repaintCaretLines();
    // CentreFarJumps takes effect inside setCaretPosition(), which reads it from the batch's flags
    // when it scrolls.
    beginEdit(DropMultiLineBlock | CentreFarJumps | Deselect);
    setCaretPosition({line, column});
    // Needed although Deselect was passed, because beginEdit() ignores its flags within an outer
    // batch. It must come before setFindMarks(), since deselecting updates the marks from the
    // selection and would overwrite them.
    deselect();
    if (!text.isEmpty() && text.at(0).isLetterOrNumber())
        setFindMarks(text, false, false);
    endEdit(0);
    restartCaretBlink();
}

void CodeEditModel::putCursorOn(int column, int length)
{
    const QString part = m_lines.lineText(m_caret.line).mid(column, std::max(length, 0));
    m_caretShown = false;
    repaintCaretLines();
    beginEdit(DropMultiLineBlock | CentreFarJumps | Deselect);
    setCaretPosition({m_caret.line, column});
    deselect();
    setFindMarks(part, false);
    endEdit(0);
    restartCaretBlink();
}

// Batches ---------------------------------------------------------------------------------

void CodeEditModel::requestFullRepaint()
{
    // Inside a batch the request is only noted, so any number of them end in one repaint at the
    // outermost close.
    if (m_editDepth > 0)
        m_fullRepaintRequested = true;
    else
        repaintAll();
}

// Only the outermost call does anything beyond counting; the flags and kind of nested calls are
// dropped. Each call needs its own endEdit().
void CodeEditModel::beginEdit(int flags, int kind)
{
    if (m_editDepth++ > 0)
        return;
    m_currentTransaction = new CodeEditTransaction(kind, m_caret);
    m_currentTransaction->setTextGeneration(m_textGeneration);
    m_recorded = false;
    // Cleared before the deselecting below, which may request a repaint that has to survive until
    // the batch closes.
    m_fullRepaintRequested = false;
    const ScrollMargins &margins = scrollMargins();
    const int row = m_caret.line - m_topLine;
    // Remembered before anything moves: endEdit() pushes the caret out of the margins only if it
    // was in neither when the batch began.
    m_caretInTopMargin = row <= margins.top;
    m_caretInBottomMargin = row >= m_visibleLines - margins.bottom;
    if (flags & Deselect)
        deselect();
    if (flags & DropMultiLineBlock)
        deselectMultiLineBlock();
    // Extending without a selection starts one at the caret. A zero-width block over several lines
    // is already in progress and keeps its anchor.
    if ((flags & Extend) && !hasSelection() && !isMultiLineBlock()) {
        m_anchor = m_caret;
        if (m_selectionMode == BlockSelection)
            m_anchorVisual = visualPosition(m_caret);
    }
    m_editFlags = flags;
    m_caretAtBatchStart = m_caret;
}

// Flags from every close, nested ones included, add up in m_editFlags and steer the work of the
// outermost close. The steps after that block look at this call's own flags, so Extend, Deselect
// and HideSuggestions act at once even when an outer batch stays open.
void CodeEditModel::endEdit(int flags)
{
    if (!AMBREL_EXPECT(m_editDepth > 0, "an edit batch closed that was not open"))
        return;
    m_editFlags |= flags;
    if (--m_editDepth == 0) {
        if (m_fullRepaintRequested)
            m_editFlags |= RepaintAll;
        if (!(m_editFlags & NoScroll)) {
            const int x = caretX();
            const int width = editorWidth();
            const int cell = std::max(charWidth(), 1);
            int left = m_leftColumn;
            // Both directions leave the caret 10 cells inside the edge, where there is room. With
            // 8-pixel cells, a width of 800 and no scrolling yet, a caret at x 824 gives 24 / 8 +
            // 10 = 13, which puts it at x 720.
            if (x < 0)
                left = std::max(0, x / cell + m_leftColumn - 10);
            else if (x > width)
                left += (x - width) / cell + 10;
            if (left != m_leftColumn) {
                m_leftColumn = left;
                leftColumnChanged();
                m_editFlags |= PrimitiveChange;
            }
            const ScrollMargins &margins = scrollMargins();
            if (margins.enabled && m_visibleLines > 12 && !m_caretInTopMargin
                && !m_caretInBottomMargin) {
                const int row = m_caret.line - m_topLine;
                int top = m_topLine;
                if (row > margins.top && row >= m_visibleLines - margins.bottom)
                    top = std::clamp(margins.bottom + m_caret.line - m_visibleLines + 1,
                                     0,
                                     std::max(m_lines.count() - 1, 0));
                else if (row <= margins.top)
                    top = std::max(m_caret.line - margins.top - 1, 0);
                if (top != m_topLine) {
                    m_topLine = top;
                    topLineChanged();
                    m_editFlags |= PrimitiveChange;
                }
            }
        }
        hideDelimiterHighlight();
        if (m_delimiterHighlightMode == 2)
            matchDelimiterAtCaret();
        if (m_editFlags & (RepaintAll | Extend | Deselect | DropMultiLineBlock)) {
            repaintAll();
        } else if (m_caret != m_caretAtBatchStart) {
            restartCaretBlink();
            if (m_caret.line != m_caretAtBatchStart.line)
                repaintLines(m_caretAtBatchStart.line, m_caret.line);
        }
        CodeEditTransaction *transaction = std::exchange(m_currentTransaction, nullptr);
        // A step with content makes the undone steps unreachable, so the redo list is emptied. A
        // batch that recorded nothing leaves both lists as they were.
        if (transaction && !transaction->isEmpty()) {
            transaction->setCaretAfter(m_caret);
            qDeleteAll(m_redoList);
            m_redoList.clear();
            m_undoList.prepend(transaction);
        } else {
            delete transaction;
        }
        m_readOnlyEditAnnounced = false;
        updateAutoRecovery();
        if (flags & DropMultiLineBlock)
            deselectMultiLineBlock();
    }
    if (flags & Extend) {
        m_selectionEnd = m_caret;
        if (m_selectionMode == BlockSelection)
            m_selectionEndVisual = visualPosition(m_caret);
        updateSelectionMarks();
    }
    if (flags & Deselect)
        deselect();
    if (flags & HideSuggestions)
        hideSuggestionPopup();
    // Emitted last, so that listeners find the selection already updated. NoFinished from the
    // outermost beginEdit() or from any close of the batch suppresses it.
    if (m_editDepth == 0 && !(m_editFlags & NoFinished))
        emit finished();
}

// Takes ownership of the action; one that is not recorded is destroyed on return. The check for an
// open batch comes first, so it holds during undo and redo as well.
void CodeEditModel::addAction(std::unique_ptr<CodeEditAction> action)
{
    if (!AMBREL_EXPECT(m_currentTransaction, "an undo record made outside an edit batch"))
        return;
    // Undoing and redoing run the records with recording off; anything a primitive records on
    // the way (a position made real) must not become a step that empties the redo list.
    if (m_replayingHistory)
        return;
    m_currentTransaction->append(std::move(action));
    m_recorded = true;
}

void CodeEditModel::addCaretRestorePoint()
{
    addAction(std::make_unique<CodeEditCaretRestorePointAction>(m_caret));
}

void CodeEditModel::addSelectionRestorePoint()
{
    addAction(std::make_unique<CodeEditSelectionRestorePointAction>(
            m_anchor, m_selectionEnd, m_selectionMode));
}

// Only moves the step between the lists and does not apply it. The returned pointer stays owned by
// the redo list. Undoing C and then B leaves B in front of C there, so redoing brings B back
// first.
CodeEditTransaction *CodeEditModel::moveNewestUndoToRedo()
{
    if (m_undoList.isEmpty())
        return nullptr;
    CodeEditTransaction *transaction = m_undoList.takeFirst();
    m_redoList.prepend(transaction);
    return transaction;
}

CodeEditTransaction *CodeEditModel::moveNewestRedoToUndo()
{
    if (m_redoList.isEmpty())
        return nullptr;
    CodeEditTransaction *transaction = m_redoList.takeFirst();
    m_undoList.prepend(transaction);
    return transaction;
}

// m_savedSerial is not touched, so isModified() compares it with 0 from here on until a new step
// is recorded or resetModified() runs.
void CodeEditModel::clearUndoHistory()
{
    qDeleteAll(m_undoList);
    m_undoList.clear();
    qDeleteAll(m_redoList);
    m_redoList.clear();
}

// The text counts as unmodified when the newest undo step is the one that was newest at the last
// resetModified(), 0 standing for none. Saved at step 8, undoing to step 7 reports a change and
// redoing step 8 clears it. m_forcedModified overrides the comparison.
bool CodeEditModel::isModified() const
{
    const quint64 newest = m_undoList.isEmpty() ? 0 : m_undoList.first()->serial();
    return m_forcedModified || newest != m_savedSerial;
}

void CodeEditModel::resetModified()
{
    m_savedSerial = m_undoList.isEmpty() ? 0 : m_undoList.first()->serial();
    m_forcedModified = false;
    updateAutoRecovery();
}

// Text helpers ----------------------------------------------------------------------------

QString CodeEditModel::repeatChar(QChar c, int n)
{
    if (n <= 0)
        return QString();
    return QString(n, c);
}

bool CodeEditModel::onlyOneNonSpace(const QString &text)
{
    int count = 0;
    for (const QChar c : text) {
        if (!c.isSpace() && ++count > 1)
            return false;
    }
    return count == 1;
}

void CodeEditModel::stripComments(QString &line, bool &inBlockComment)
{
    // One walk from the left, so that "//" inside a block comment and "/*" after a line
    // comment's start are read as what they are.
    QString result;
    result.reserve(line.size());
    int i = 0;
    const int size = line.size();
    while (i < size) {
        if (inBlockComment) {
            const int close = line.indexOf(QLatin1String("*/"), i);
            if (close < 0) {
                // The comment goes on past this line: the rest is dropped and the flag stays set
                // for the next one.
                i = size;
                break;
            }
            inBlockComment = false;
            i = close + 2;
            continue;
        }
        const QChar c = line.at(i);
        if (c == QLatin1Char('/') && i + 1 < size) {
            const QChar next = line.at(i + 1);
            if (next == QLatin1Char('/'))
                break;
            if (next == QLatin1Char('*')) {
                inBlockComment = true;
                i += 2;
                continue;
            }
        }
        result += c;
        ++i;
    }
    line = result;
}

// Builds the text as shown, with one character per cell, so the result agrees with
// visualPosition(). The same rule is written out in makeDisplayText() of the line list, and the
// two must change together.
QString CodeEditModel::visualizeWhitespace(const QString &text, int tabSize, bool show)
{
    if (!show && !text.contains(QLatin1Char('\t')))
        return text;
    tabSize = std::max(tabSize, 1);
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            result += show ? QChar(0x00BB) : QChar(QLatin1Char(' '));
            // The length so far is the current cell. With a tab size of 4, "ab\tc" puts the tab's
            // mark in cell 2, pads cell 3 and places "c" in cell 4. The mark comes first, so a tab
            // that starts on a tab stop still fills a whole stop.
            while (result.size() % tabSize != 0)
                result += QLatin1Char(' ');
        } else if (show && c == QLatin1Char(' ')) {
            result += QChar(0x00B7);
        } else {
            result += c;
        }
    }
    return result;
}
