/*
 * Writes one part per line into a block selection of the model, top down, within one edit batch.
 * The block is held in visual columns, and each line turns them into its own character columns
 * before its cell is compared and replaced. Selection and caret are read before the first edit and
 * set again after the last.
 */
#include "editcore/textcommands/textcommandsupport.h"

#include <QString>

#include <cstdlib>

namespace TextCommands::Support {

void replaceBlockCells(CodeEditModel &model, const QStringList &parts)
{
    const CodeBufferPosition anchorVisual = model.anchorVisual();
    const CodeBufferPosition endVisual = model.selectionEndVisual();
    const CodeBufferPosition caret = model.caret();
    const int top = std::min(anchorVisual.line, endVisual.line);
    const int left = std::min(anchorVisual.column, endVisual.column);
    const int right = std::max(anchorVisual.column, endVisual.column);
    const int count = std::min(int(parts.size()), model.lineCount() - top);
    model.beginEdit(0);
    for (int i = 0; i < count; ++i) {
        const int line = top + i;
        const QString text = model.lines().lineText(line);
        const int length = int(text.size());
        const int from = model.characterPosition({line, left}).column;
        const int to = model.characterPosition({line, right}).column;
        const QString cell
                = from < length ? text.mid(from, std::min(to, length) - from) : QString();
        QString part = parts.at(i);
        if (to < length) {
            // With left 4, right 10 and a part two columns wide, width is 4 and four blanks are
            // added; a part wider than the block gets none.
            const int width = right - left - model.visualWidth(part, left);
            if (width > 0)
                part += QString(width, QLatin1Char(' '));
        } else {
            while (!part.isEmpty() && isBlankOrTab(part.at(part.size() - 1)))
                part.chop(1);
        }
        // This also skips a line that ends before the block when its part was blank: both are
        // empty by now.
        if (part == cell)
            continue;
        if (from >= length) {
            // The line ends before the block: the part goes at the block's column.
            model.insertText({line, from}, part);
        } else {
            model.replaceText({line, from}, cell, part);
        }
    }
    model.setSelectionEndpoint(0, model.characterPosition(anchorVisual));
    model.setSelectionEndpoint(1, model.characterPosition(endVisual));
    model.setCaretPosition(caret, true);
    model.requestFullRepaint();
    model.endEdit(0);
}

} // namespace TextCommands::Support
