/*
 * Moves the caret, scrolls the view and changes the selection of a CodeEditModel for editor
 * commands. The commands hold no state of their own: they read caret, lines, selection and view
 * from the model, work out a target and set it, usually inside a beginEdit/endEdit batch whose
 * flags say whether the selection is dropped or extended. Plain and extending forms of a command
 * mostly share one helper in the unnamed namespace and differ in the flags they pass. Commands
 * that feed the keystroke macro record themselves before they look at the model, so they are
 * recorded even if nothing moves. Indenting and outdenting also change text, and functionLine
 * works on a list of line numbers alone.
 */
#include "editcore/codeeditmovement.h"

#include "editcore/codebufferposition.h"
#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <climits>

namespace CodeEditMovement {

namespace {

using Macro = KeystrokeMacro::Command;

constexpr int RepaintAll = CodeEditModel::RepaintAll;
constexpr int Wrap = CodeEditModel::Wrap;
constexpr int Extend = CodeEditModel::Extend;
constexpr int Deselect = CodeEditModel::Deselect;
constexpr int NoScroll = CodeEditModel::NoScroll;
constexpr int DropBlock = CodeEditModel::DropMultiLineBlock;
// What plain moves pass: drop a multi-line block, remove the selection.
constexpr int PlainMove = DropBlock | Deselect;

// Letters, digits and the underscore make up words here; the word moves and selectWord share this
// test, so a change to it shifts both. The index must lie within the text, which is why callers
// test their bounds first in the same condition.
bool isWordCharacterAt(const QString &text, int index)
{
    const QChar c = text.at(index);
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isBlankAt(const QString &text, int index)
{
    return text.at(index).isSpace();
}

// Returns the text's length when it is empty or holds blanks only, so the result may be one past
// the last character.
int firstNonBlankColumn(const QString &text)
{
    int column = 0;
    while (column < text.size() && isBlankAt(text, column))
        ++column;
    return column;
}

bool isBlankLine(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Moves the caret in a batch that opens and closes with the flags.
void moveCaretTo(CodeEditModel &model, const CodeBufferPosition &target, int flags)
{
    model.beginEdit(flags);
    model.setCaretPosition(target);
    model.endEdit(flags);
}

// One character left: from column 0 to the previous line's end when wrapping; null when there
// is nowhere to go.
bool leftTarget(const CodeEditModel &model, bool wrap, CodeBufferPosition &target)
{
    const CodeBufferPosition caret = model.caret();
    // Without wrapping the line's start is not tested: from column 0 the setter is handed column
    // -1.
    if (!wrap) {
        target = {caret.line, caret.column - 1};
        return true;
    }
    if (caret.column > 0) {
        target = {caret.line, caret.column - 1};
        return true;
    }
    if (caret.line > 0) {
        target = {caret.line - 1, model.lines().lineLength(caret.line - 1)};
        return true;
    }
    return false;
}

// One character right: to the next line's start past a line's end when wrapping, except at the
// end of the last line, where a wrapping move stays (the caret setter would otherwise bring a
// position below the document back to the start of the last line).
bool rightTarget(const CodeEditModel &model, bool wrap, CodeBufferPosition &target)
{
    const CodeBufferPosition caret = model.caret();
    target = {caret.line, caret.column + 1};
    // A step onto the position just behind the last character is still a normal one. On a line of
    // length 5 the caret goes from column 4 to 5, and only from 5 does it wrap to column 0 of the
    // next line.
    if (wrap && model.lines().lineLength(caret.line) < caret.column + 1) {
        if (caret.line >= model.lineCount() - 1)
            return false;
        target = {caret.line + 1, 0};
    }
    return true;
}

// Opens the batch before working out the target, so the flags take effect first and also count
// when there is nowhere to go. The Wrap bit in the flags decides whether the step may change
// lines.
void stepLeft(CodeEditModel &model, int flags)
{
    CodeBufferPosition target;
    model.beginEdit(flags);
    if (leftTarget(model, flags & Wrap, target))
        model.setCaretPosition(target);
    model.endEdit(flags);
}

void stepRight(CodeEditModel &model, int flags)
{
    CodeBufferPosition target;
    model.beginEdit(flags);
    if (rightTarget(model, flags & Wrap, target))
        model.setCaretPosition(target);
    model.endEdit(flags);
}

// A plain left or right move: onto the selection's near end, or one step.
void plainHorizontal(CodeEditModel &model, int command, int repeat, bool left, int stepFlags)
{
    // A repeat below 1 counts as one move. Each round is recorded as a separate command, and the
    // selection is tested anew each time: with a repeat of 3 and a selection, the first round only
    // goes to the selection's end and the other two step on from there.
    for (int n = std::max(repeat, 1); n > 0; --n) {
        KeystrokeMacro::record(command);
        const CodeBufferPosition before = model.caret();
        const bool selected = model.hasSelection();
        if (selected) {
            // Deselecting first leaves block mode, so that a block's end past its line's end
            // is brought back to the line like any other caret position.
            const CodeEditSelection selection(model.anchor(), model.selectionEnd());
            model.beginEdit(Deselect);
            model.setCaretPosition(left ? selection.begin() : selection.end());
            model.endEdit(Deselect);
        } else if (left) {
            stepLeft(model, stepFlags);
        } else {
            stepRight(model, stepFlags);
        }
        // At the document's edge the remaining repetitions would change nothing; a huge
        // numeric argument must not keep the editor busy.
        if (!selected && model.caret() == before)
            break;
    }
}

// One line up or down, aiming at the desired column's visual column.
void moveLines(CodeEditModel &model, int delta, int flags)
{
    model.beginEdit(flags);
    const CodeBufferPosition caret = model.caret();
    // The goal column is a character column of the present line. It is turned into a visual column
    // here and back into a character column on the target line, so the caret keeps its place on
    // screen where the two lines differ in width per character. Only the column of the second
    // conversion is used; the line stays the one asked for.
    const int visual = model.visualPosition({caret.line, model.goalColumn()}).column;
    const int line = caret.line + delta;
    model.setCaretPosition({line, model.characterPosition({line, visual}).column});
    model.endEdit(flags);
}

// lineUp and lineDown with their chunk forms: from the selection's near end when there is one.
void plainVertical(CodeEditModel &model, int delta, int times)
{
    if (!model.hasSelection()) {
        // Each step is a batch of its own here, while the selection case below wraps its steps in
        // one outer batch.
        for (int i = 0; i < times; ++i)
            moveLines(model, delta, DropBlock);
        return;
    }
    const CodeEditSelection selection(model.anchor(), model.selectionEnd());
    model.beginEdit(Deselect);
    model.setCaretPosition(delta > 0 ? selection.end() : selection.begin());
    // The inner moves pass no flags because the outer batch already removes the selection; the
    // first one starts from the end of the selection that lies in the direction of travel.
    for (int i = 0; i < times; ++i)
        moveLines(model, delta, 0);
    model.endEdit(Deselect);
}

// Switches to block mode before the move, so that the extension is made in block mode from the
// first step on, and leaves a mode that is already right alone.
void blockVertical(CodeEditModel &model, int delta)
{
    if (model.selectionMode() != CodeEditModel::BlockSelection)
        model.setSelectionMode(CodeEditModel::BlockSelection);
    moveLines(model, delta, Extend);
}

// The start of a word-left search: the previous line's end from column 0 (false on line 0),
// else the caret column within the line.
bool wordLeftStart(const CodeEditModel &model, int &line, int &column)
{
    const CodeBufferPosition caret = model.caret();
    line = caret.line;
    if (caret.column <= 0) {
        if (line <= 0)
            return false;
        --line;
        column = model.lines().lineLength(line);
        return true;
    }
    // A caret beyond the line's end is pulled back to it, since the searches that follow read the
    // character before this column.
    column = std::min(caret.column, model.lines().lineLength(line));
    return true;
}

// Goes to the start of the word before the caret: blanks are skipped first, then one run. In "foo
// bar" column 7 leads to 4, and from 4 the blank is skipped and the caret lands on 0. From column
// 0 the search runs on the previous line only, so it can stop at that line's start without going
// further up.
void wordLeftMove(CodeEditModel &model, int flags)
{
    int line = 0;
    int p = 0;
    if (!wordLeftStart(model, line, p))
        return;
    const QString text = model.lines().lineText(line);
    while (p > 0 && isBlankAt(text, p - 1))
        --p;
    if (p > 0 && isWordCharacterAt(text, p - 1)) {
        while (p > 0 && isWordCharacterAt(text, p - 1))
            --p;
    } else {
        // The blank before the caret was skipped above, but this run is ended only by a word
        // character, so blanks between punctuation are passed too.
        while (p > 0 && !isWordCharacterAt(text, p - 1))
            --p;
    }
    moveCaretTo(model, {line, p}, flags);
}

// Goes to the last character of the previous word rather than behind it. In "foo bar" from column
// 7, the run "bar" is left at 4, the blank at 3, and one more step back gives 2, the last "o".
void wordLeftEndMove(CodeEditModel &model, int flags)
{
    int line = 0;
    int p = 0;
    if (!wordLeftStart(model, line, p))
        return;
    const QString text = model.lines().lineText(line);
    if (p > 0 && isWordCharacterAt(text, p - 1)) {
        while (p > 0 && isWordCharacterAt(text, p - 1))
            --p;
    } else if (p > 0 && isBlankAt(text, p - 1)) {
        while (p > 0 && isBlankAt(text, p - 1))
            --p;
    } else {
        // Unlike in wordLeftMove, a blank ends a run of punctuation here, so the blanks are left
        // to the loop below.
        while (p > 0 && !isBlankAt(text, p - 1) && !isWordCharacterAt(text, p - 1))
            --p;
    }
    while (p > 0 && isBlankAt(text, p - 1))
        --p;
    // When the loops reached the line's start there is no earlier word on it, and the lower limit
    // keeps the column at 0 instead of -1.
    moveCaretTo(model, {line, std::max(p - 1, 0)}, flags);
}

// Leaves the run the caret stands in, then skips the blanks after it. In "foo  bar" column 1 goes
// to 3 and then to 5. If the run reaches the line's end the caret stops there; the next call then
// goes on to the following line.
void wordRightMove(CodeEditModel &model, int flags)
{
    const CodeBufferPosition caret = model.caret();
    int line = caret.line;
    int column = caret.column;
    QString text = model.lines().lineText(line);
    if (column < text.size()) {
        if (isWordCharacterAt(text, column)) {
            while (column < text.size() && isWordCharacterAt(text, column))
                ++column;
        } else if (isBlankAt(text, column)) {
            while (column < text.size() && isBlankAt(text, column))
                ++column;
        } else {
            while (column < text.size() && !isWordCharacterAt(text, column))
                ++column;
        }
    } else {
        // At or past the line's end the search starts over at column 0 of the next line, so the
        // caret lands on its first non-blank character, or at its end if it is blank. The last
        // line has no next one, and the caret stays.
        if (line >= model.lineCount() - 1)
            return;
        ++line;
        column = 0;
        text = model.lines().lineText(line);
    }
    while (column < text.size() && isBlankAt(text, column))
        ++column;
    moveCaretTo(model, {line, column}, flags);
}

// The caret to the first non-blank character of its line, in the running batch.
void toFirstNonSpace(CodeEditModel &model)
{
    const int line = model.caret().line;
    model.setCaretPosition({line, firstNonBlankColumn(model.lines().lineText(line))});
}

// Toggles between the indentation's end and column 0. With four leading blanks, column 4 leads to
// 0, while 0 or 9 leads to 4. A blank line has no text to stop at, so the target there is 0.
void lineStartToggleMove(CodeEditModel &model, int flags)
{
    const CodeBufferPosition caret = model.caret();
    const QString text = model.lines().lineText(caret.line);
    int column = 0;
    if (!isBlankLine(text)) {
        const int first = firstNonBlankColumn(text);
        column = caret.column == first ? 0 : first;
    }
    moveCaretTo(model, {caret.line, column}, flags);
}

void pageMove(CodeEditModel &model, bool down, int flags)
{
    model.beginEdit(flags);
    // Caret and goal column are read before the view scrolls, so the move is measured from where
    // the caret stood, not from a place the scrolling may have put it.
    const CodeBufferPosition caret = model.caret();
    const int visual = model.visualPosition({caret.line, model.goalColumn()}).column;
    const int rows = model.visibleLines();
    int line = 0;
    if (down) {
        model.setTopLine(model.topLine() + rows);
        line = std::min(rows + model.lineCount() - 2, rows + caret.line);
    } else {
        model.setTopLine(model.topLine() - rows);
        line = std::max(caret.line - rows, 0);
    }
    model.setCaretPosition(model.characterPosition({line, visual}));
    model.endEdit(flags | RepaintAll);
}

// The window moves: the caret to a row of the view, then onto its first non-blank character.
// The Extend forms keep the selection they grow (a nested plain move would remove it).
void windowMove(CodeEditModel &model, int line, bool extend)
{
    model.beginEdit(extend ? Extend : 0);
    model.setCaretPosition({line, model.caret().column});
    // Both branches read the line back from the model rather than using the argument, so the
    // column is found on the line the setter really chose.
    if (extend)
        toFirstNonSpace(model);
    else
        lineStartFirstNonSpace(model);
    model.endEdit(extend ? Extend : PlainMove);
}

CodeBufferPosition documentEndOf(const CodeEditModel &model)
{
    const int last = std::max(model.lineCount() - 1, 0);
    return {last, model.lines().lineLength(last)};
}

} // namespace

// Characters ------------------------------------------------------------------------------

void charLeft(CodeEditModel &model, int repeat)
{
    plainHorizontal(model, Macro::CharLeft, repeat, true, DropBlock | Wrap);
}

void charLeftNoWrap(CodeEditModel &model, int repeat)
{
    plainHorizontal(model, Macro::CharLeft, repeat, true, DropBlock);
}

void charLeftExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::CharLeftExtend);
    CodeBufferPosition target;
    model.beginEdit(Extend);
    // Wraps whatever the virtual space setting, unlike charRightExtend: a line's start is a border
    // in either mode.
    if (leftTarget(model, true, target))
        model.setCaretPosition(target);
    model.endEdit(Extend | RepaintAll);
}

void charLeftBlockExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::CharLeftBlockExtend);
    const CodeBufferPosition caret = model.caret();
    // A block selection does not wrap, so at column 0 the command ends before the selection mode
    // is touched.
    if (caret.column <= 0)
        return;
    model.beginEdit(Extend);
    model.setSelectionMode(CodeEditModel::BlockSelection);
    model.setCaretPosition({caret.line, caret.column - 1});
    model.endEdit(Extend | RepaintAll);
}

// With virtual space the caret may stand beyond a line's end, so the step goes on to the right
// there instead of wrapping to the next line.
void charRight(CodeEditModel &model, int repeat)
{
    plainHorizontal(model,
                    Macro::CharRight,
                    repeat,
                    false,
                    model.virtualSpace() ? DropBlock : DropBlock | Wrap);
}

void charRightNoWrap(CodeEditModel &model, int repeat)
{
    plainHorizontal(model, Macro::CharRight, repeat, false, DropBlock);
}

void charRightExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::CharRightExtend);
    stepRight(model, model.virtualSpace() ? Extend : Extend | Wrap);
}

// Passes no Wrap flag, so the step stays on its line past the end and the block can be wider than
// the line it ends on.
void charRightBlockExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::CharRightBlockExtend);
    model.setSelectionMode(CodeEditModel::BlockSelection);
    stepRight(model, Extend);
}

// Words -----------------------------------------------------------------------------------

void wordLeft(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::WordLeft);
    wordLeftMove(model, PlainMove);
}

void wordLeftExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::WordLeftExtend);
    wordLeftMove(model, Extend);
}

void wordLeftEnd(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::WordLeft);
    wordLeftEndMove(model, PlainMove);
}

void wordLeftEndExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::WordLeft);
    wordLeftEndMove(model, Extend);
}

void wordRight(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::WordRight);
    wordRightMove(model, PlainMove);
}

void wordRightExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::WordRightExtend);
    wordRightMove(model, Extend);
}

void wordRightEnd(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::WordRight);
    wordRightMove(model, PlainMove);
}

void wordRightEndExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::WordRight);
    wordRightMove(model, Extend);
}

// Lines -----------------------------------------------------------------------------------

void lineUp(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineUp);
    plainVertical(model, -1, 1);
}

void lineUpExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineUpExtend);
    moveLines(model, -1, Extend);
}

void lineUpBlockExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineUpBlockExtend);
    blockVertical(model, -1);
}

void lineUpChunk(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineUpChunk);
    plainVertical(model, -1, 5);
}

void lineDown(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineDown);
    plainVertical(model, 1, 1);
}

void lineDownExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineDownExtend);
    moveLines(model, 1, Extend);
}

void lineDownBlockExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineDownBlockExtend);
    blockVertical(model, 1);
}

void lineDownChunk(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineDownChunk);
    plainVertical(model, 1, 5);
}

// Not recorded for the macro, and the same goes for lineStartFirstNonSpace; both also serve as
// steps inside other commands, lineNextEnd and windowMove.
void lineStart(CodeEditModel &model)
{
    model.beginEdit(0);
    model.setCaretPosition({model.caret().line, 0});
    model.endEdit(PlainMove);
}

void lineStartFirstNonSpace(CodeEditModel &model)
{
    model.beginEdit(0);
    toFirstNonSpace(model);
    model.endEdit(PlainMove);
}

void lineStartToggle(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineStartToggle);
    lineStartToggleMove(model, PlainMove);
}

void lineStartToggleExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineStartToggleExtend);
    lineStartToggleMove(model, Extend);
}

void lineEnd(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineEnd);
    const int line = model.caret().line;
    moveCaretTo(model, {line, model.lines().lineLength(line)}, PlainMove);
}

void lineEndExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineEndExtend);
    const int line = model.caret().line;
    moveCaretTo(model, {line, model.lines().lineLength(line)}, Extend);
}

void lineNextEnd(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineNextEnd);
    model.beginEdit(0);
    model.setCaretPosition({model.caret().line, 0});
    lineStart(model);
    lineDown(model);
    // A blank line is left at the place where the move down put the caret, so that its blanks are
    // not jumped over.
    if (!isBlankLine(model.lines().lineText(model.caret().line)))
        lineEnd(model);
    model.endEdit(0);
}

// Indentation -----------------------------------------------------------------------------

void lineIndent(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineIndent);
    if (!model.okToEdit())
        return;
    // Typing that follows does not join this step, because typingMergeTarget() accepts steps of
    // kind Typing only.
    model.beginEdit(PlainMove, CodeEditTransaction::Indent);
    const CodeBufferPosition caret = model.caret();
    const int before = model.lines().lineLength(caret.line);
    // Blank lines get no indentation, so no trailing blanks arise; the growth computed below is
    // then 0 and the caret keeps its column.
    if (!model.lines().lineText(caret.line).simplified().isEmpty())
        model.insertIndentation(model.useTabs(), {caret.line, 0}, model.indentSize());
    // The caret stays on the character it stood on: the line grew by what was inserted,
    // which is one character for a tab, not the indentation's width.
    const int grown = model.lines().lineLength(caret.line) - before;
    model.setCaretPosition({caret.line, caret.column + grown});
    model.endEdit(PlainMove);
}

void lineOutdent(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::LineOutdent);
    if (!model.okToEdit())
        return;
    model.beginEdit(PlainMove, CodeEditTransaction::Outdent);
    const CodeBufferPosition caret = model.caret();
    const QString text = model.lines().lineText(caret.line);
    // The width is taken before the text is changed, because the new indentation is worked out
    // from it after the old blanks are gone.
    const int width = model.indentation(caret.line);
    if (width > 0) {
        int blanks = 0;
        while (blanks < text.size()
               && (text.at(blanks) == QLatin1Char(' ') || text.at(blanks) == QLatin1Char('\t')))
            ++blanks;
        // The leading blanks are removed as a whole and rebuilt, since a tab cannot be shortened
        // in part. With a width of 6 and an indent size of 4 the new indentation is 2 wide; with a
        // width of 3 the smaller value is subtracted and nothing is put back.
        model.deleteText({caret.line, 0}, {caret.line, blanks});
        const QString indentation = model.makeIndentation(
                model.useTabs(), 0, width - std::min(model.indentSize(), width));
        if (!indentation.isEmpty())
            model.insertText({caret.line, 0}, indentation);
    }
    // Counted in characters, not in width, so that a removed tab moves the caret by one. If the
    // line lost 4 characters, column 9 becomes 5, and a caret that stood in the removed part, say
    // at column 2, goes to 0.
    const int shrunk = text.size() - model.lines().lineLength(caret.line);
    model.setCaretPosition({caret.line, std::max(caret.column - shrunk, 0)});
    model.endEdit(PlainMove);
}

// Pages and the window --------------------------------------------------------------------

void pageUp(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::PageUp);
    pageMove(model, false, PlainMove);
}

void pageUpExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::PageUpExtend);
    pageMove(model, false, Extend);
}

void pageDown(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::PageDown);
    pageMove(model, true, PlainMove);
}

void pageDownExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::PageDownExtend);
    pageMove(model, true, Extend);
}

void topOfWindow(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::TopOfWindow);
    windowMove(model, model.topLine(), false);
}

void topOfWindowExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::TopOfWindowExtend);
    windowMove(model, model.topLine(), true);
}

void bottomOfWindow(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::BottomOfWindow);
    windowMove(model, model.topLine() + model.visibleLines() - 1, false);
}

void bottomOfWindowExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::BottomOfWindowExtend);
    windowMove(model, model.topLine() + model.visibleLines() - 1, true);
}

void documentStart(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::DocumentStart);
    moveCaretTo(model, {0, 0}, PlainMove);
}

void documentStartExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::DocumentStartExtend);
    moveCaretTo(model, {0, 0}, Extend);
}

void documentEnd(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::DocumentEnd);
    moveCaretTo(model, documentEndOf(model), PlainMove);
}

void documentEndExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::DocumentEndExtend);
    moveCaretTo(model, documentEndOf(model), Extend);
}

void downLine(CodeEditModel &model)
{
    model.beginEdit(0);
    model.setCaretPosition(model.caret());
    model.requestFullRepaint();
    model.endEdit(0);
}

// Scrolling -------------------------------------------------------------------------------

void scrollWindow(CodeEditModel &model, int lines)
{
    model.beginEdit(NoScroll);
    // The sum is formed in 64 bits because a large line count added to the top line could overflow
    // an int. The result is kept from 0 to INT_MAX, so the document's length sets no limit here.
    model.setTopLine(int(std::clamp<qint64>(qint64(model.topLine()) + lines, 0, INT_MAX)));
    model.endEdit(0);
}

// Up and down name the way the text moves: the top line's number grows here and shrinks in
// scrollDown.
void scrollUp(CodeEditModel &model)
{
    scrollWindow(model, 1);
}

void scrollDown(CodeEditModel &model)
{
    scrollWindow(model, -1);
}

void scrollTop(CodeEditModel &model)
{
    model.setTopLine(model.caret().line);
}

void scrollMiddle(CodeEditModel &model)
{
    model.scrollMiddle();
}

void scrollBottom(CodeEditModel &model)
{
    model.setTopLine(model.caret().line - model.visibleLines() + 1);
}

void lineScrollUp(CodeEditModel &model)
{
    model.beginEdit(0);
    // The scroll has to come first, since moveCaretYToVisibleArea measures the caret against the
    // new top line. The caret moves only if the scroll left it outside the view.
    scrollUp(model);
    moveCaretYToVisibleArea(model);
    model.endEdit(0);
}

void lineScrollDown(CodeEditModel &model)
{
    model.beginEdit(0);
    scrollDown(model);
    moveCaretYToVisibleArea(model);
    model.endEdit(0);
}

void moveCaretYToVisibleArea(CodeEditModel &model)
{
    const CodeBufferPosition caret = model.caret();
    const int top = model.topLine();
    int line = caret.line;
    if (caret.line < top)
        line = top;
    else if (caret.line >= top + model.visibleLines())
        line = top + model.visibleLines() - 1;
    else
        return;
    const int visual = model.visualPosition({caret.line, model.goalColumn()}).column;
    model.setCaretPosition(model.characterPosition({line, visual}));
}

void ensureCaretVisible(CodeEditModel &model, bool centre)
{
    model.testCaretVisible(model.caret(), centre);
    model.beginEdit(0);
    model.endEdit(0);
}

// Delimiters ------------------------------------------------------------------------------

bool matchDelimiter(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::MatchDelimiter);
    CodeBufferPosition delimiter;
    CodeBufferPosition partner;
    // Without a matching pair the command ends here, before the caret or the selection is touched.
    if (!model.findDelimiter(model.caret(), delimiter, partner))
        return false;
    model.beginEdit(0);
    model.setCaretPosition(partner);
    model.endEdit(PlainMove);
    return true;
}

bool matchDelimiterExtend(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::MatchDelimiterExtend);
    CodeBufferPosition delimiter;
    CodeBufferPosition partner;
    if (!model.findDelimiter(model.caret(), delimiter, partner))
        return false;
    // The selection starts at the delimiter that was found, not at the old anchor, so an earlier
    // selection is not grown by this command.
    model.setSelection(delimiter, partner, true);
    model.setCaretPosition(partner);
    return true;
}

// Selections ------------------------------------------------------------------------------

void selectAll(CodeEditModel &model)
{
    model.setSelection({0, 0}, documentEndOf(model), true);
}

void selectLine(CodeEditModel &model)
{
    const int line = model.caret().line;
    // Ends at the start of the next line rather than at this line's end, so the line break is part
    // of the selection.
    model.setSelection({line, 0}, {line + 1, 0}, true);
}

void selectWord(CodeEditModel &model, bool wide)
{
    const CodeBufferPosition caret = model.caret();
    const QString text = model.lines().lineText(caret.line);
    if (isBlankLine(text)) {
        model.beginEdit(Deselect);
        model.endEdit(0);
        return;
    }
    // A caret at or past the line's end takes the last character instead, so behind "foo", at
    // column 3, the word is still found from index 2. The text is not blank at this point, so
    // there is at least one character and the index cannot fall below 0.
    int i = std::min(caret.column, int(text.size()) - 1);
    if (wide) {
        // The wide form looks for a word to the right first: in "a  b" column 1 leads to index 3.
        // If only blanks follow, it turns back: in "foo  " column 4 runs off the end, is set to 4
        // again and goes back to 2, which selects "foo".
        while (i < text.size() && isBlankAt(text, i))
            ++i;
        i = std::min(i, int(text.size()) - 1);
        while (i > 0 && isBlankAt(text, i))
            --i;
    }
    if (isWordCharacterAt(text, i)) {
        int start = i;
        int end = i + 1;
        while (start > 0 && isWordCharacterAt(text, start - 1))
            --start;
        while (end < text.size() && isWordCharacterAt(text, end))
            ++end;
        model.setSelection({caret.line, start}, {caret.line, end}, true);
    } else if (wide) {
        // The wide form selects a single character that belongs to no word, while the other form
        // only drops the selection.
        model.setSelection({caret.line, i}, {caret.line, i + 1}, true);
    } else {
        model.beginEdit(Deselect);
        model.endEdit(0);
    }
}

void selectBlock(CodeEditModel &model)
{
    CodeBufferPosition oldAnchor(0, 0);
    CodeBufferPosition oldEnd(0, 0);
    model.beginEdit(0);
    if (model.hasSelection()) {
        oldAnchor = model.anchor();
        oldEnd = model.selectionEnd();
        model.beginEdit(0);
        // The search starts at the old selection's beginning. When that is an opening brace, the
        // walk begins to its left, so a repeated call finds the next block further out.
        model.setCaretPosition(CodeEditSelection(oldAnchor, oldEnd).begin());
        model.endEdit(PlainMove);
    }
    // Walk left from the caret, one character at a time, counting the braces passed; the
    // character at the document's very start is never looked at.
    CodeBufferPosition at = model.caret();
    // Starts from the old endpoints, so an earlier selection is put back below if no enclosing
    // pair turns up.
    CodeBufferPosition anchor = oldAnchor;
    CodeBufferPosition end = oldEnd;
    int depth = 0;
    const CodeEditLineList &lines = model.lines();
    while (at != CodeBufferPosition(0, 0)) {
        if (at.column > 0)
            at.column = std::min(at.column - 1, lines.lineLength(at.line));
        else if (at.line > 0)
            at = {at.line - 1, lines.lineLength(at.line - 1)};
        if (at == CodeBufferPosition(0, 0))
            break;
        const CodeEditLine *record = lines.record(at.line);
        // A position at a line's end has no character to test, which is the case each time the
        // walk crosses to the previous line.
        if (!record || at.column >= record->text.size())
            continue;
        const QChar c = record->text.at(at.column);
        if (c == QLatin1Char('}')) {
            // A closing brace met on the way left means that a complete block lies before the
            // caret, and its opening brace must not count. After "{ a }" the depth goes to 1 and
            // back to 0; only an opening brace that takes it to -1 encloses the caret.
            ++depth;
        } else if (c == QLatin1Char('{') && --depth < 0) {
            CodeBufferPosition brace;
            CodeBufferPosition partner;
            if (model.findDelimiter(at, brace, partner)) {
                anchor = brace;
                end = partner;
            }
            break;
        }
    }
    model.endEdit(0);
    model.beginEdit(0);
    model.setSelectionEndpoint(0, anchor);
    model.setSelectionEndpoint(1, end);
    // The caret goes to the later of the two endpoints, whichever of them the anchor is.
    model.setCaretPosition(std::max(anchor, end));
    model.setSelectionMode(CodeEditModel::StreamSelection);
    model.updateSelectionMarks();
    model.endEdit(RepaintAll);
}

// Functions -------------------------------------------------------------------------------

int functionLine(const QList<int> &lines, int caretLine, bool next)
{
    // The limits double as the answer when there is no such function: INT_MAX for the next and -1
    // for the previous one, so callers must test for them before using the result as a line.
    int following = INT_MAX;
    int previous = -1;
    for (const int oneBased : lines) {
        if (oneBased <= 0)
            continue;
        const int line = oneBased - 1;
        if (line > caretLine)
            following = std::min(following, line);
        else if (line < caretLine)
            previous = std::max(previous, line);
    }
    return next ? following : previous;
}

} // namespace CodeEditMovement
