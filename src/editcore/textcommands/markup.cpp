/*
 * Edits text around the caret or selection: it puts a pair of texts around it, inserts a rule, and
 * adds or removes line comment marks. Each edit runs inside a CodeEditBatch opened once editing is
 * known to be allowed and closed with end. The comment commands work on whole lines taken from
 * selectedLineRange and then select those lines again; the toggle only looks at one line and hands
 * over to one of them.
 */
#include "editcore/textcommands/markup.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeeditmovement.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/textcommandsupport.h"

#include <QLatin1String>

#include <algorithm>

namespace TextCommands {

namespace {

const QLatin1String commentMark("//");

// Selects the whole lines of a range as a stream selection.
void selectLineRange(CodeEditModel &model, const CodeEditSelection &range)
{
    // The end is worked out from the line number, not from range.second's column, because the
    // callers have just changed the lengths of these lines.
    model.setSelection(range.first, Support::lineRangeEnd(model, range.second.line), true);
}

} // namespace

void surround(CodeEditModel &model, const QString &left, const QString &right)
{
    if (KeystrokeMacro::state() == KeystrokeMacro::Recording || !model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, Support::MacroStep);
    // Read before selectWord, so the caret put back at the end is based on where the user left it
    // and not on the word's selection.
    CodeBufferPosition keep = model.caret();
    if (!model.hasSelection())
        CodeEditMovement::selectWord(model, false);
    if (!model.hasSelection()) {
        model.insertAtCaret(left);
        // Read again between the two inserts, so that the caret finally stands after left and
        // before right.
        keep = model.caret();
        model.insertAtCaret(right);
    } else {
        const CodeEditSelection selection(model.anchor(), model.selectionEnd());
        const CodeBufferPosition start = selection.begin();
        CodeBufferPosition end = selection.end();
        model.insertText(start, left);
        // Inserting left shifts the end only when it is on the same line: with "<b>" around
        // columns 4 to 7, right goes in at column 10. On a later line the end keeps its column.
        if (start.line == end.line)
            end.column += left.size();
        model.insertText(end, right);
        keep.column += right.size();
    }
    model.setCaretPosition(keep);
    batch.end(Support::DropBlock | Support::Deselect | Support::RepaintAll);
}

void tagSelection(CodeEditModel &model, const QString &tag)
{
    surround(model,
             QLatin1Char('<') + tag + QLatin1Char('>'),
             QLatin1String("</") + tag + QLatin1Char('>'));
}

void horizontalLine(CodeEditModel &model)
{
    model.deselect();
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Paste);
    model.insertAtCaret(QStringLiteral("<hr/>"));
    batch.end(0);
}

void commentSelection(CodeEditModel &model)
{
    KeystrokeMacro::record(KeystrokeMacro::CommentSelection);
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Comment);
    if (!model.hasSelection()) {
        const CodeBufferPosition caret = model.caret();
        model.insertText({caret.line, 0}, commentMark);
        model.setCaretPosition({caret.line, caret.column + 2}, true);
    } else {
        const CodeEditSelection range = model.selectedLineRange();
        const int last = Support::lastLineOfRange(model, range);
        // Inserting at column 0 adds no lines, so last stays valid through the loop.
        for (int line = range.first.line; line <= last; ++line)
            model.insertText({line, 0}, commentMark);
        selectLineRange(model, range);
    }
    batch.end(0);
}

void uncommentSelection(CodeEditModel &model)
{
    KeystrokeMacro::record(KeystrokeMacro::UncommentSelection);
    if (!model.okToEdit())
        return;
    if (!model.hasSelection()) {
        const CodeBufferPosition caret = model.caret();
        // Returning before the batch is opened means an uncommented line causes no undo step.
        if (!model.lines().lineText(caret.line).startsWith(commentMark))
            return;
        CodeEditBatch batch(model, 0, CodeEditTransaction::Uncomment);
        model.deleteText({caret.line, 0}, {caret.line, 2});
        // A caret at column 1 stood inside the removed mark and would land at -1, so it stops at
        // 0.
        model.setCaretPosition({caret.line, std::max(caret.column - 2, 0)});
        batch.end(0);
        return;
    }
    const CodeEditSelection range = model.selectedLineRange();
    CodeEditBatch batch(model, 0, CodeEditTransaction::Uncomment);
    const int last = Support::lastLineOfRange(model, range);
    for (int line = range.first.line; line <= last; ++line) {
        if (model.lines().lineText(line).startsWith(commentMark))
            model.deleteText({line, 0}, {line, 2});
    }
    selectLineRange(model, range);
    batch.end(0);
}

void swapCommentSelection(CodeEditModel &model)
{
    // The first line alone decides for the whole selection: with "a" above "//b", both get a mark
    // and the second becomes "////b". The command called records itself, so a macro holds the
    // direction chosen here.
    const int line
            = model.hasSelection() ? model.selectedLineRange().first.line : model.caret().line;
    if (model.lines().lineText(line).trimmed().startsWith(commentMark))
        uncommentSelection(model);
    else
        commentSelection(model);
}

} // namespace TextCommands
