#pragma once

#include <QString>

class CodeEditModel;

// Wrapping the selection in texts and tags, and inserting markup, as functions on the code
// editor's model. Each is one undo step.
namespace TextCommands {

// Puts left before and right after the selection, or the word at the caret; with neither,
// inserts both at the caret and leaves the caret between them. The step's undo name is
// "Macro". Nothing at all while a keystroke macro is being recorded.
void surround(CodeEditModel &model, const QString &left, const QString &right);
// surround with "<" + tag + ">" and "</" + tag + ">".
void tagSelection(CodeEditModel &model, const QString &tag);
// Drops the selection and inserts "<hr/>" at the caret as a "Paste" step.
void horizontalLine(CodeEditModel &model);

// Line comments with "//" at column 0 of the caret line or of the selected lines (a last
// line touched only at its column 0 is not one of them); the lines are selected afterwards.
// Without a selection the caret stays on its character.
void commentSelection(CodeEditModel &model);
// Removes "//" standing at column 0 of the caret line or of the selected lines; indented
// comments stay.
void uncommentSelection(CodeEditModel &model);
// Uncomments when the first line of the selection (or the caret line) starts with "//" after
// its white space, else comments.
void swapCommentSelection(CodeEditModel &model);

} // namespace TextCommands
