/*
 * Sorts the selected lines, or the cells of a block selection, in either direction. Both public
 * commands go through sortSelection, which reads the texts into a list, sorts a copy and writes it
 * back only when the order differs. The number of lines stays the same, so line numbers taken
 * before the edit still hold when the lines are selected again.
 */
#include "editcore/textcommands/sortlines.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/textcommandsupport.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace TextCommands {

namespace {

void sortSelection(CodeEditModel &model, bool descending)
{
    KeystrokeMacro::record(descending ? KeystrokeMacro::SortDescending
                                      : KeystrokeMacro::SortAscending);
    if (!model.okToEdit() || !model.hasSelection())
        return;
    CodeEditBatch batch(model,
                        0,
                        descending ? CodeEditTransaction::SortDescending
                                   : CodeEditTransaction::SortAscending);
    // Takes the list by value, so the caller's list keeps the old order for the comparison. Upper
    // case sorts before lower case: ascending gives "B", "C", "a".
    auto sorted = [descending](QStringList parts) {
        if (descending)
            std::stable_sort(parts.begin(), parts.end(), std::greater<QString>());
        else
            std::stable_sort(parts.begin(), parts.end());
        return parts;
    };
    if (model.selectionMode() == CodeEditModel::BlockSelection) {
        const QStringList cells = model.getSelectedText().split(QLatin1Char('\n'));
        const QStringList order = sorted(cells);
        if (order != cells)
            Support::replaceBlockCells(model, order);
        batch.end(0);
        return;
    }
    const CodeEditSelection range = model.selectedLineRange();
    const int first = range.first.line;
    const int last = Support::lastLineOfRange(model, range);
    QStringList lines;
    for (int line = first; line <= last; ++line)
        lines.append(model.lines().lineText(line));
    const QStringList order = sorted(lines);
    if (order != lines) {
        const CodeBufferPosition lastEnd(last, model.lines().lineLength(last));
        model.deleteText({first, 0}, lastEnd);
        model.insertText({first, 0}, order.join(QLatin1Char('\n')));
    }
    model.setSelection(range.first, Support::lineRangeEnd(model, range.second.line), true);
    batch.end(0);
}

} // namespace

void sortAscending(CodeEditModel &model)
{
    sortSelection(model, false);
}

void sortDescending(CodeEditModel &model)
{
    sortSelection(model, true);
}

} // namespace TextCommands
