#pragma once

class CodeEditModel;

// The code editor's line sorting as functions on its model: one "Sort Ascending" or "Sort
// Descending" undo step each, comparing texts by their UTF-16 code units (case-sensitive, a
// text before a longer one that starts with it). Nothing without a selection or when the
// document may not change.
namespace TextCommands {

// A stream selection sorts its whole lines (a last line touched only at its column 0 is not
// one of them); the line breaks around them stay, and the lines are selected afterwards. A
// block selection sorts its cells: each line's cell is replaced whole by the cell that sorts
// into its place, the block keeps its columns, and no line is lost or doubled.
void sortAscending(CodeEditModel &model);
void sortDescending(CodeEditModel &model);

} // namespace TextCommands
