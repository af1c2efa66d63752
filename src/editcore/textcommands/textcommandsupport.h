#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/codeeditmodel.h"

#include <QChar>
#include <QLatin1Char>
#include <QStringList>

#include <algorithm>

// Small pieces the text commands share. Not for callers of the commands.
namespace TextCommands::Support {

constexpr int RepaintAll = CodeEditModel::RepaintAll;
constexpr int Deselect = CodeEditModel::Deselect;
constexpr int DropBlock = CodeEditModel::DropMultiLineBlock;
// Undo kind 23: a step of its own that the undo menu names "Macro", as kind 0 is named.
constexpr int MacroStep = 23;

inline bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The position that ends a range of whole lines: the start of the line after it, or the
// document's end when there is no line after it.
inline CodeBufferPosition lineRangeEnd(const CodeEditModel &model, int line)
{
    if (line < model.lineCount())
        return {line, 0};
    const CodeBufferPosition end = model.documentEndPosition();
    return end.isSet() ? end : CodeBufferPosition(0, 0);
}

// The last line of a range of whole lines that the document holds.
inline int lastLineOfRange(const CodeEditModel &model, const CodeEditSelection &range)
{
    return std::min(range.second.line, model.lineCount()) - 1;
}

// Replaces the cells of a block selection, one part per block line from the top, each cell
// whole: a part is padded with blanks to the block's width where the line goes on past the
// block, and loses its trailing blanks where the line ends inside it, so that no character of
// the old cell stays behind and the text after the block keeps its column where it can.
// Caret, selection and block corners are kept. Inside an open edit batch.
void replaceBlockCells(CodeEditModel &model, const QStringList &parts);

} // namespace TextCommands::Support
