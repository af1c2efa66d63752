#pragma once

#include <QString>
#include <QStringList>

class CodeEditModel;

// The code editor's commands that line text up, as functions on its model: each is one edit
// batch (one undo step) and does nothing when the document may not change, without a
// selection, or on a block selection of zero width.
//
// Stream selections work on the selected lines (a last line touched only at column 0 is not
// one of them); block selections on the block's cells, W characters wide, W being the
// distance of the two ends' character columns.
namespace TextCommands {

// Left: the lines lose their indentation down to the smallest one in the range (an empty
// line counts 0); in a block each cell is simplified and padded on the right to W.
void alignLeft(CodeEditModel &model);
// Right: the lines' ends meet the longest line's end (tabs become blanks first); in a block
// each cell is simplified and padded on the left to W.
void alignRight(CodeEditModel &model);
// Centre: each line in the middle between the smallest indentation and the longest end; in
// a block each simplified cell in the middle of W (a cell of W or wider stays as it was).
void alignCenter(CodeEditModel &model);
// Columns of blank-separated words, each as wide as its longest word and one blank.
void columnize(CodeEditModel &model);
// Columns of source fields (words, operators, quoted strings, a trailing "//" comment) over
// the smallest indentation, written as blanks; the caret goes to the start of its line.
void columnTidy(CodeEditModel &model);

// The fields of one source line for columnTidy: the simplified line split at blanks, except
// inside double or single quotes (a backslash takes the next character along) and after
// "//", which takes the rest of the line into the current field. A blank line has none.
QStringList splitColumnFields(const QString &line);

} // namespace TextCommands
