#pragma once

class CodeEditModel;
struct IndentRules;

// The code editor's line-breaking and deleting commands, the ones its keys reach, as
// functions on its model. Each records its keystroke macro step (where it has one) and works
// in edit batches, so that one undo takes a command back. Nothing changes when the document
// may not change. The commands that repeat take the numeric argument (once for 0) and stop
// early when a repetition has nothing left to do.
namespace TextCommands {

// Enter: breaks the line at the caret (a selection goes first). With auto indentation the new
// line gets the indentation of the broken one (no more than the caret's column), and an empty
// new line keeps the caret at that column without blanks; smart indentation then re-indents
// it. In overwrite mode nothing is inserted: the caret goes to the next line, at the
// indentation's column with auto indentation.
void enter(CodeEditModel &model, bool overwrite, const IndentRules &rules);
// Breaks the line and leaves the caret where it was.
void breakLine(CodeEditModel &model, bool overwrite, const IndentRules &rules);
// Opens a new line above or below the caret line.
void insertLineAbove(CodeEditModel &model, bool overwrite, const IndentRules &rules);
void insertLineBelow(CodeEditModel &model, bool overwrite, const IndentRules &rules);
// Types a tab character at the caret; records nothing.
void insertHardTab(CodeEditModel &model);

// Backspace: deletes the selection, or one column before a multi-line caret, or the character
// before the caret (the line break at a line's start). A caret past its line's end fills the
// gap with white space first.
void deleteBack(CodeEditModel &model);
// Delete: the selection, the column after a multi-line caret, or the character after the
// caret (the line break at a line's end).
void deleteForward(CodeEditModel &model, int repeat = 0);
// Delete the word left or right of the caret, as the word moves find it.
void deleteWordLeft(CodeEditModel &model);
void deleteWordRight(CodeEditModel &model);
// Deletes the caret line with its line break.
void deleteLine(CodeEditModel &model, int repeat = 0);
// Deletes the word at the caret.
void deleteWord(CodeEditModel &model);
// Delete from the caret to the line's start or end.
void deleteStartOfLine(CodeEditModel &model);
void deleteEndOfLine(CodeEditModel &model);
// Deletes from the caret over the blank lines below it and the paragraph after them, up to
// the next blank line or the document's end.
void deleteSentence(CodeEditModel &model);

} // namespace TextCommands
