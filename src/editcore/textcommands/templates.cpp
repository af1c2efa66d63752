/*
 * Replaces a typed abbreviation by a template body and puts the caret at the body's mark. The
 * abbreviation is removed first, since the caret position read afterwards sets both the
 * indentation and the mark's place. The first bar is located before the bars are stripped, and the
 * prepared body then goes in once at the caret or into every line of a block.
 */
#include "editcore/textcommands/templates.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"

#include <QLatin1Char>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace TextCommands {

bool expandTemplate(CodeEditModel &model, const TemplateExpansion &expansion)
{
    if (!model.okToEdit())
        return false;
    CodeEditBatch batch(model, 0, CodeEditTransaction::TemplateExpansion);
    const bool block = model.isMultiLineBlock();
    const int before = std::max(expansion.replaceBefore, 0);
    const int after = std::max(expansion.replaceAfter, 0);
    CodeBufferPosition topLeft;
    int blockLines = 0;
    if (!block) {
        const CodeBufferPosition caret = model.caret();
        const int length = model.lines().lineLength(caret.line);
        // Both ends are held to the caret's line. With the caret at column 6 and 3 characters
        // before it, columns 3 to 6 go. A caret beyond the line's end can give an empty range, and
        // the inner max calls keep each clamp's upper bound from falling below its lower one.
        const int from = std::clamp(caret.column - before, 0, std::max(caret.column, 0));
        const int to = std::clamp(caret.column + after, from, std::max(length, from));
        if (to > from)
            model.deleteText({caret.line, from}, {caret.line, to});
        model.setCaretPosition({caret.line, from});
    } else {
        const CodeBufferPosition a = model.anchorVisual();
        const CodeBufferPosition b = model.selectionEndVisual();
        // The anchor may be at any corner of the block, so the smaller line and the smaller column
        // are picked separately.
        topLeft = CodeBufferPosition(std::min(a.line, b.line), std::min(a.column, b.column));
        blockLines = std::abs(a.line - b.line) + 1;
        if (before > 0)
            model.deleteColumnsBefore(topLeft, blockLines, before);
        topLeft.column = std::max(topLeft.column - before, 0);
    }

    const CodeBufferPosition start = model.caret();
    const QStringList bodyLines = expansion.body.split(QLatin1Char('\n'));
    int markLine = 0;
    // Stays -1 when the body has no bar; mark is then computed but not used.
    int markColumn = -1;
    for (int i = 0; i < bodyLines.size(); ++i) {
        const int bar = bodyLines.at(i).indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            markLine = i;
            markColumn = bar;
            break;
        }
    }
    QString body = expansion.body;
    body.remove(QLatin1Char('|'));
    const QString indented = QLatin1Char('\n') + QString(start.column, QLatin1Char(' '));
    // A final line break is set aside during the replacement so that no blanks follow it: at
    // column 4, "a\nb\n" puts four blanks before "b" and none after the last break.
    if (body.endsWith(QLatin1Char('\n'))) {
        body.chop(1);
        body.replace(QLatin1Char('\n'), indented);
        body += QLatin1Char('\n');
    } else {
        body.replace(QLatin1Char('\n'), indented);
    }

    const CodeBufferPosition mark(start.line + markLine, start.column + markColumn);
    if (!block) {
        model.insertText(start, body);
        if (markColumn >= 0)
            model.setCaretPosition(mark);
    } else {
        model.insertBlockText(topLeft, blockLines, body);
        if (markColumn >= 0) {
            const int column = start.column + markColumn;
            model.setSelectionMode(CodeEditModel::BlockSelection);
            model.setSelection(CodeBufferPosition(topLeft.line, column),
                               CodeBufferPosition(topLeft.line + blockLines - 1, column));
            model.setCaretPosition(mark);
        }
    }
    batch.end(CodeEditModel::RepaintAll);
    // "foo(|)" gives true, as the stripped body ends with "()" and the bar was at column 4; "|()"
    // gives false.
    return body.endsWith(QLatin1String("()")) && markColumn > 0;
}

} // namespace TextCommands
