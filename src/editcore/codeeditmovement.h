#pragma once

#include <QList>

class CodeEditModel;

// The code editor's caret movement, scrolling and selection commands, as functions on the
// editing model; the editor widget's slots of the same names call them. Each command works in
// edit batches and moves the caret only through CodeEditModel::setCaretPosition, so clamping,
// scrolling and repainting follow the model's rules. A command that can be replayed appends
// its step to the keystroke macro first (KeystrokeMacro::record), so that a command made of
// others records theirs too.
//
// Plain moves drop a multi-line block and the selection; their Extend forms move the
// selection's end with the caret (starting a selection at the caret when there is none);
// their BlockExtend forms do so in block mode, where the rectangle follows the caret's visual
// column.
namespace CodeEditMovement {

// Character moves. The plain moves repeat repeat times (once for 0); with a selection a plain
// move only puts the caret on the selection's earlier (left) or later (right) end. Moves wrap
// to the neighbouring line, except the NoWrap forms and, under virtual space, the right moves
// (the caret then goes on past the line's end). Nothing moves past the document's start or
// end.
void charLeft(CodeEditModel &model, int repeat = 0);
void charLeftNoWrap(CodeEditModel &model, int repeat = 0);
void charLeftExtend(CodeEditModel &model);
// Nothing in column 0.
void charLeftBlockExtend(CodeEditModel &model);
void charRight(CodeEditModel &model, int repeat = 0);
void charRightNoWrap(CodeEditModel &model, int repeat = 0);
void charRightExtend(CodeEditModel &model);
void charRightBlockExtend(CodeEditModel &model);

// Word moves. A word character is a letter, a digit or '_'. Left: from column 0 the previous
// line's end is the start (nothing on line 0); blanks are passed, then a word to its first
// character, else the symbols up to the end of the word before them. LeftEnd goes onto the
// last character of the previous word or symbol run. Right (and RightEnd): passes a word or a
// run of blanks, or symbols up to the next word character, goes on at the next line's start
// at a line's end, then passes blanks; nothing on the last line's end.
void wordLeft(CodeEditModel &model);
void wordLeftExtend(CodeEditModel &model);
void wordLeftEnd(CodeEditModel &model);
void wordLeftEndExtend(CodeEditModel &model);
void wordRight(CodeEditModel &model);
void wordRightExtend(CodeEditModel &model);
void wordRightEnd(CodeEditModel &model);
void wordRightEndExtend(CodeEditModel &model);

// Vertical moves aim at the desired column's visual column on the caret line. With a
// selection lineUp and lineDown start from its earlier or later end and remove it. The chunk
// moves go five lines.
void lineUp(CodeEditModel &model);
void lineUpExtend(CodeEditModel &model);
void lineUpBlockExtend(CodeEditModel &model);
void lineUpChunk(CodeEditModel &model);
void lineDown(CodeEditModel &model);
void lineDownExtend(CodeEditModel &model);
void lineDownBlockExtend(CodeEditModel &model);
void lineDownChunk(CodeEditModel &model);

// Line start and end. The toggles go to the first non-blank character, or to column 0 when
// the caret stands there already or the line is blank. lineNextEnd goes to the next line,
// and to its end when that line is not blank.
void lineStart(CodeEditModel &model);
void lineStartFirstNonSpace(CodeEditModel &model);
void lineStartToggle(CodeEditModel &model);
void lineStartToggleExtend(CodeEditModel &model);
void lineEnd(CodeEditModel &model);
void lineEndExtend(CodeEditModel &model);
void lineNextEnd(CodeEditModel &model);

// Widens or narrows the caret line's indentation by one indentation level as one undo step;
// the caret keeps its place in the text. Nothing when the document may not change.
void lineIndent(CodeEditModel &model);
void lineOutdent(CodeEditModel &model);

// Pages scroll the view by the visible rows and take the caret with them; the window moves
// go to the first non-blank character of the top or bottom visible line.
void pageUp(CodeEditModel &model);
void pageUpExtend(CodeEditModel &model);
void pageDown(CodeEditModel &model);
void pageDownExtend(CodeEditModel &model);
void topOfWindow(CodeEditModel &model);
void topOfWindowExtend(CodeEditModel &model);
void bottomOfWindow(CodeEditModel &model);
void bottomOfWindowExtend(CodeEditModel &model);

void documentStart(CodeEditModel &model);
void documentStartExtend(CodeEditModel &model);
void documentEnd(CodeEditModel &model);
void documentEndExtend(CodeEditModel &model);
// Sets the caret to its own position again: clamped anew and repainted.
void downLine(CodeEditModel &model);

// Scrolling. scrollWindow moves the view by n lines (positive: the text moves up) without
// moving the caret; scrollUp and scrollDown by one. scrollTop, scrollMiddle and scrollBottom
// put the caret line at the top, the middle or the bottom. The line scrolls also bring the
// caret into the view.
void scrollWindow(CodeEditModel &model, int lines);
void scrollUp(CodeEditModel &model);
void scrollDown(CodeEditModel &model);
void scrollTop(CodeEditModel &model);
void scrollMiddle(CodeEditModel &model);
void scrollBottom(CodeEditModel &model);
void lineScrollUp(CodeEditModel &model);
void lineScrollDown(CodeEditModel &model);
// Moves a caret above or below the view to its first or last row, at the desired column.
void moveCaretYToVisibleArea(CodeEditModel &model);
// Scrolls the caret into view, centred when asked, and runs an empty batch.
void ensureCaretVisible(CodeEditModel &model, bool centre = false);

// Moves the caret to the partner of the delimiter at or next to it; the Extend form selects
// from the delimiter to the partner. False (nothing changes) when there is no pair.
bool matchDelimiter(CodeEditModel &model);
bool matchDelimiterExtend(CodeEditModel &model);

// Selections, as stream selections.
void selectAll(CodeEditModel &model);
// From the caret line's start to the next line's start.
void selectLine(CodeEditModel &model);
// The word at the caret; wide takes the nearest non-blank character when the caret is on
// blanks, and a single symbol character. Without such a word, and on a blank line, the
// selection is removed.
void selectWord(CodeEditModel &model, bool wide = true);
// The innermost "{" ... "}" block around the caret (around the selection when there is one,
// so that repeating widens it); without one the previous selection stays, or everything
// collapses to the document's start when there was none.
void selectBlock(CodeEditModel &model);

// The function list's neighbour of a caret line, for the next and previous function
// commands. lines are the functions' 1-based lines (0 for unknown, ignored); the caret line
// and the answer are 0-based. Next: the first function below the caret line, or INT_MAX;
// previous: the last function above it, or -1.
int functionLine(const QList<int> &lines, int caretLine, bool next);

} // namespace CodeEditMovement
