/*
 * Carries out the keys that break lines and delete text. The commands that open lines place the
 * caret and then call enter(), whose batch runs inside theirs. Word deletions anchor a selection
 * at the caret, stretch it with a movement and delete what it covers; deletions to a line's start
 * or end or past a paragraph work out a target and hand it to deleteFromCaretTo. The caret may
 * stand beyond the end of its line, so single-character deletions first fill that gap.
 */
#include "editcore/textcommands/editingkeys.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeeditmovement.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/indentation.h"
#include "editcore/textcommands/textcommandsupport.h"

#include <QChar>
#include <QLatin1Char>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace TextCommands {

namespace {

using namespace Support;
using Macro = KeystrokeMacro::Command;

// The number of UTF-16 units of the character that ends (or starts) at a column, so that a
// deletion never splits a surrogate pair.
int unitsBefore(const QString &text, int column)
{
    // Both halves must be present: a lone surrogate, or a column past the end of the text, counts
    // as one unit.
    if (column >= 2 && column <= text.size() && text.at(column - 1).isLowSurrogate()
        && text.at(column - 2).isHighSurrogate())
        return 2;
    return 1;
}

int unitsAfter(const QString &text, int column)
{
    if (column + 1 < text.size() && text.at(column).isHighSurrogate()
        && text.at(column + 1).isLowSurrogate())
        return 2;
    return 1;
}

// Removes any selection or multi-line caret, so that an extending move starts at the caret.
void dropSelection(CodeEditModel &model)
{
    model.deselectMultiLineBlock();
    model.deselect();
    model.setSelectionMode(CodeEditModel::StreamSelection);
}

// Deletes a selection the command starts with and anchors a new one at the caret, which an
// extending move inside the command's batch then stretches.
void anchorAtCaret(CodeEditModel &model)
{
    // A command that starts with a selection thus deletes the selection and then the word beside
    // it as well.
    if (model.hasSelection())
        model.deleteSelection();
    dropSelection(model);
    model.setSelectionEndpoint(0, model.caret());
}

// Selects from the caret to another position on a plain stream selection and deletes it.
void deleteFromCaretTo(CodeEditModel &model, const CodeBufferPosition &other)
{
    // The target may lie on either side of the caret. When the two are equal no edit is opened.
    const CodeBufferPosition caret = model.caret();
    if (caret == other || !model.okToEdit())
        return;
    model.beginEdit(0, CodeEditTransaction::Delete);
    // Block mode has to go first, or the two positions would be taken as the corners of a column
    // block.
    dropSelection(model);
    model.setSelection(caret, other, true);
    model.deleteSelection();
    model.endEdit(0);
}

// A blank line: nothing but white space.
bool isBlankText(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

void enter(CodeEditModel &model, bool overwrite, const IndentRules &rules)
{
    KeystrokeMacro::record(Macro::Enter);
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::LineTyping);
    if (model.hasSelection())
        model.deleteSelection();
    // Read after the deletion above, which may have moved the caret to another line.
    const CodeBufferPosition caret = model.caret();
    int indentation = model.indentation(caret.line);
    const int visual = model.visualPosition(caret).column;
    const bool autoIndent = rules.indentMode == IndentRules::AutoIndent;
    // Overwriting breaks no line: the caret moves to the next one, under this line's indentation
    // or to column 0. The indentation is a visual column and has to be converted for the line it
    // lands on.
    if (overwrite) {
        const int column
                = autoIndent ? model.characterPosition({caret.line + 1, indentation}).column : 0;
        model.setCaretPosition({caret.line + 1, column}, true);
    } else {
        const int length = model.lines().lineLength(caret.line);
        // An empty line has no indentation of its own, so the caret's column stands in for it.
        // After Enter on a line indented by 4 the caret waits at column 4 of an empty line, and a
        // second Enter keeps it at 4.
        if (length == 0)
            indentation = caret.column;
        // A caret beyond the line's end is pulled back first, so the break adds no filler blanks
        // to the line.
        if (caret.column > length)
            model.setCaretPosition({caret.line, length});
        model.insertText(model.caret(), QStringLiteral("\n"));
        if (autoIndent) {
            const CodeBufferPosition at = model.caret();
            // Text moved down with the break, so real indentation is needed. The smaller value
            // counts for a caret inside the indentation: with 8 blanks and the caret at 3, the
            // other 5 come down with the text and 3 more make 8 again.
            if (at.column < model.lines().lineLength(at.line))
                model.insertIndentation(model.useTabs(), at, std::min(indentation, visual));
            else
                model.setCaretPosition({at.line, indentation}, true);
        }
    }
    smartIndent(model, rules, true);
    batch.end(0);
}

void breakLine(CodeEditModel &model, bool overwrite, const IndentRules &rules)
{
    KeystrokeMacro::record(Macro::BreakLine);
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::LineTyping);
    if (model.hasSelection())
        model.deleteSelection();
    // Saved before enter() moves the caret and restored after it, so the caret stays in front of
    // the break.
    const CodeBufferPosition visual = model.visualPosition(model.caret());
    enter(model, overwrite, rules);
    model.setCaretPosition(model.characterPosition(visual), true);
    batch.end(0);
}

void insertLineAbove(CodeEditModel &model, bool overwrite, const IndentRules &rules)
{
    KeystrokeMacro::record(Macro::InsertLineAbove);
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::LineTyping);
    if (model.hasSelection())
        model.deleteSelection();
    // From the line's start, the break pushes the whole line down; lineUp then returns to the line
    // opened above it.
    CodeEditMovement::lineStart(model);
    enter(model, overwrite, rules);
    CodeEditMovement::lineUp(model);
    batch.end(0);
}

void insertLineBelow(CodeEditModel &model, bool overwrite, const IndentRules &rules)
{
    KeystrokeMacro::record(Macro::InsertLineBelow);
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::LineTyping);
    if (model.hasSelection())
        model.deleteSelection();
    // From the line's end, no text is carried into the new line.
    CodeEditMovement::lineEnd(model);
    enter(model, overwrite, rules);
    batch.end(0);
}

void insertHardTab(CodeEditModel &model)
{
    // A tab character goes in whatever useTabs() says.
    if (model.okToEdit())
        model.insertAtCaret(QStringLiteral("\t"));
}

void deleteBack(CodeEditModel &model)
{
    if (!model.okToEdit())
        return;
    KeystrokeMacro::record(Macro::DeleteBack);
    CodeEditBatch batch(model, 0, CodeEditTransaction::Delete);
    if (model.hasSelection()) {
        model.deleteSelection();
    } else if (model.isMultiLineBlock()) {
        const CodeBufferPosition a = model.anchorVisual();
        const CodeBufferPosition e = model.selectionEndVisual();
        const CodeBufferPosition top(std::min(a.line, e.line), a.column);
        if (top.column > 0)
            model.deleteColumnsBefore(top, std::abs(a.line - e.line) + 1, 1);
    } else {
        // The gap between the line's end and the caret is filled first, so the key takes away the
        // last of that filling and not a character of the text. The caret is read again
        // afterwards.
        if (model.caret().column > model.lines().lineLength(model.caret().line))
            fillWithIndentation(model, model.caret());
        const CodeBufferPosition caret = model.caret();
        if (caret.column > 0) {
            const QString text = model.lines().lineText(caret.line);
            const CodeBufferPosition start(caret.line,
                                           caret.column - unitsBefore(text, caret.column));
            model.deleteText(start, caret);
            model.setCaretPosition(start);
        } else if (caret.line > 0) {
            // From the end of the line above to column 0 there is just the line break, so the two
            // lines are joined. At the very start of the document neither branch applies.
            const CodeBufferPosition start(caret.line - 1,
                                           model.lines().lineLength(caret.line - 1));
            model.deleteText(start, caret);
            model.setCaretPosition(start);
        }
    }
    batch.end(0);
}

void deleteForward(CodeEditModel &model, int repeat)
{
    if (!model.okToEdit())
        return;
    // A count below 1 works as 1. A selection uses up one round, and any further rounds delete
    // characters.
    for (int n = std::max(repeat, 1); n > 0; --n) {
        if (model.hasSelection()) {
            model.deleteSelection();
            continue;
        }
        if (model.isMultiLineBlock()) {
            const CodeBufferPosition a = model.anchorVisual();
            const CodeBufferPosition e = model.selectionEndVisual();
            const int lines = model.lineCount();
            // Nothing is left to delete when every line of the block ends at its column.
            bool anything = false;
            for (int line = std::min(a.line, e.line); line <= std::max(a.line, e.line); ++line) {
                // Lines of the block below the end of the document are passed over. The visual
                // column is converted for each line, because tabs put it at different characters.
                if (line < lines
                    && model.characterPosition({line, a.column}).column
                               < model.lines().lineLength(line))
                    anything = true;
            }
            // This ends the remaining rounds too, as they would find the same lines.
            if (!anything)
                return;
            model.deleteBlock({std::min(a.line, e.line), a.column},
                              {std::max(a.line, e.line), a.column + 1});
            continue;
        }
        const CodeBufferPosition caret = model.caret();
        const CodeBufferPosition end = model.documentEndPosition();
        // Nothing lies after the end of the document, and a caret beyond it counts as being there.
        if (!end.isSet() || caret >= end)
            return;
        KeystrokeMacro::record(Macro::DeleteForward);
        CodeEditBatch batch(model, 0, CodeEditTransaction::Delete);
        // The gap is filled so that the next line, once joined, begins at the caret and not at the
        // old end of the text.
        if (caret.column > model.lines().lineLength(caret.line))
            fillWithIndentation(model, caret);
        const CodeBufferPosition at = model.caret();
        const QString text = model.lines().lineText(at.line);
        // At the line's end the range runs to the start of the next line and so covers the break.
        // The test against the document's end above makes sure there is such a line.
        const CodeBufferPosition next
                = at.column < text.size()
                          ? CodeBufferPosition(at.line, at.column + unitsAfter(text, at.column))
                          : CodeBufferPosition(at.line + 1, 0);
        model.deleteText(at, next);
        model.setCaretPosition(at);
        batch.end(0);
    }
}

void deleteWordLeft(CodeEditModel &model)
{
    // Nothing lies to the left of the document's start, so neither a macro step nor an undo step
    // is made there.
    if (!model.okToEdit() || model.caret() == CodeBufferPosition(0, 0))
        return;
    KeystrokeMacro::record(Macro::DeleteWordLeft);
    CodeEditBatch batch(model, 0, CodeEditTransaction::Delete);
    anchorAtCaret(model);
    CodeEditMovement::wordLeftExtend(model);
    // The move may have found nowhere to go, which leaves nothing selected.
    if (model.hasSelection())
        model.deleteSelection();
    batch.end(DropBlock | Deselect);
}

void deleteWordRight(CodeEditModel &model)
{
    const CodeBufferPosition end = model.documentEndPosition();
    if (!model.okToEdit() || !end.isSet() || model.caret() >= end)
        return;
    KeystrokeMacro::record(Macro::DeleteWordRight);
    CodeEditBatch batch(model, 0, CodeEditTransaction::Delete);
    anchorAtCaret(model);
    CodeEditMovement::wordRightExtend(model);
    if (model.hasSelection())
        model.deleteSelection();
    // Takes away whatever the anchor and the extending move left behind of a selection.
    batch.end(DropBlock | Deselect);
}

void deleteLine(CodeEditModel &model, int repeat)
{
    for (int n = std::max(repeat, 1); n > 0; --n) {
        KeystrokeMacro::record(Macro::DeleteLine);
        // An empty last line has nothing left to give: a large numeric argument stops there.
        const int line = model.caret().line;
        // The first test covers a caret standing below the last line, whose length must not be
        // asked for.
        if (line >= model.lineCount()
            || (line == model.lineCount() - 1 && model.lines().lineLength(line) == 0)
            || !model.okToEdit())
            return;
        CodeEditMovement::selectLine(model);
        model.deleteSelection();
    }
}

void deleteWord(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::DeleteWord);
    // When no word gets selected, nothing is deleted.
    CodeEditMovement::selectWord(model, true);
    if (model.hasSelection())
        model.deleteSelection();
}

void deleteStartOfLine(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::DeleteStartOfLine);
    // Column 0 of the same line, so the break before the line stays.
    deleteFromCaretTo(model, {model.caret().line, 0});
}

void deleteEndOfLine(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::DeleteEndOfLine);
    const int line = model.caret().line;
    // The line's length leaves the break out, so the next line is not joined.
    deleteFromCaretTo(model, {line, model.lines().lineLength(line)});
}

void deleteSentence(CodeEditModel &model)
{
    KeystrokeMacro::record(Macro::DeleteSentence);
    const CodeEditLineList &lines = model.lines();
    const int count = model.lineCount();
    int line = model.caret().line;
    while (line < count && isBlankText(lines.lineText(line)))
        ++line;
    while (line < count && !isBlankText(lines.lineText(line)))
        ++line;
    // Without a blank line after the text, the deletion runs to the end of the document.
    const CodeBufferPosition target
            = line < count ? CodeBufferPosition(line, 0) : model.documentEndPosition();
    if (target.isSet())
        deleteFromCaretTo(model, target);
}

} // namespace TextCommands
