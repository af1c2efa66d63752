#pragma once

#include "editcore/codebufferposition.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <utility>

class CodeEditModel;

// Commands that rearrange lines and words, rewrite the selection or the word at the caret, and
// the text queries around the caret, as functions on the code editor's model. Each command
// that changes text is one undo step; none changes anything when the document may not change.
namespace TextCommands {

// Moves the caret line, or the lines a selection touches, one line down (up). A last selected
// line touched only at column 0 by both ends does not move. Down stops when the line below the
// block is the document's last line; up stops on line 0. Caret and selection move with the
// lines; one undo puts the text, the caret and the selection back.
void moveSelectedLines(CodeEditModel &model, bool down);
// Exchanges the caret line with the line above it (on line 0 with the line below); the caret
// stands at column 0 of its line number afterwards (on line 0: at the start of line 1).
void transposeLines(CodeEditModel &model);
// Exchanges the word at (or just before) the caret with the word before it; the caret ends at
// the start of the earlier word's new place.
void transposeWords(CodeEditModel &model);
// Underscore-separated words in camel case: "max_line_count" gives "maxLineCount"; a run of
// underscores keeps all but one, a trailing underscore stays.
QString camelCased(const QString &text);
// camelCased over the selection, or over the word at the caret, which is selected first.
void camelcase(CodeEditModel &model);
// Without a selection inserts type and a blank at the caret; with one wraps it as
// "(type)(" ... ")". Nothing while a keystroke macro is being recorded.
void cast(CodeEditModel &model, const QString &type);
// Joins the caret line (or the first line of the selection) with the next count times (with
// a selection: once per line break inside it), dropping the next line's indentation and,
// unless withoutSpace, putting one blank between the two where the first does not end in
// white space. The caret stays where it was; the last line of the document has nothing to
// join.
void joinLines(CodeEditModel &model, int count, bool withoutSpace);
// Inserts a copy of the caret line above it; the caret ends on the lower copy at its column.
void duplicateLine(CodeEditModel &model);
// The selection escaped as HTML; nothing without a selection.
void convertToHtml(CodeEditModel &model);
// The selection replaced by its string literal (makeString, textcommands/clipboardtext.h); nothing
// without a selection.
void convertToString(CodeEditModel &model);
// The caret to the first character of its line that is not white space (column 0 when the
// line is blank).
void textStart(CodeEditModel &model);
// The document re-indented as XML, two blanks an indentation level, a start tag whose
// attributes would pass column 75 with one attribute a line; or a null text when it is not
// well-formed XML. A declaration stays when the document has one and then names encoding
// (the encoding the document is saved in; empty: UTF-8); a document without one gets none.
QString tidiedXml(const QString &text, const QString &encoding = QString());
// Replaces the document by tidiedXml as one "Macro" step; false (and nothing changed) when the
// document is not well-formed XML or may not change.
bool tidyDocument(CodeEditModel &model, const QString &encoding = QString());

// Queries; none changes anything.
// The word at the caret, the single character there when it is no word character, an empty
// text on white space and a null text at or past the end of the line.
QString wordOrCharAtCaret(const CodeEditModel &model);
// The word (letters, digits, '_') around a position as a pair of character columns on its
// line, or (-1, -1) when the position is on no word character.
std::pair<int, int> wordSpanAt(const CodeEditModel &model, const CodeBufferPosition &position);
// The character under the caret, or the null character at or past the end of its line.
QChar charAtCaret(const CodeEditModel &model);
// The rectangle between two positions as text, one line per document line, the columns taken
// visually; empty when the first position's line is after the second's.
QString
blockText(const CodeEditModel &model, const CodeBufferPosition &from, const CodeBufferPosition &to);
// Every line of the document in order.
QStringList contents(const CodeEditModel &model);

} // namespace TextCommands
