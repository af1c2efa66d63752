// The code editor's clipboard commands: cut and copy of the selection, the caret line or the
// marked lines (replacing or appending to the clipboard's text), the paste family, and the
// clipboard ring's cycling and pasting.

#include "editors/codeedit.h"

#include "editcore/codeeditlinelist.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"
#include "editcore/textcommands/clipboardtext.h"
#include "editors/ambrelclipboard.h"
#include "editors/clipboardringwindow.h"
#include "editors/codeeditwidgetmodel.h"
#include "foundation/textutils.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"

#include <QList>

#include <algorithm>
#include <cstdlib>

namespace {

// Moves text between the model, the clipboard and the clipboard ring. The copy and cut commands
// without parameters record a macro code and call an overload with an append flag, which does the
// work; the overloads call one another, so a command records one code whichever path it takes.
// Their text goes through setClipboardText, which also feeds the ring. The paste commands that
// read the clipboard meet in insertClip. Edits ask okToEdit first and run inside a CodeEditBatch,
// and status text waits until no edit is open.
bool copyWhitespaceOption()
{
    const EnvironmentPropertyValue *option
            = environmentSettings
                      ? environmentSettings->option(EnvironmentOption::EditorCopyWhitespace)
                      : nullptr;
    // Missing settings or a missing option count as off.
    return option && option->toBool();
}

// Whether the model has a selection that holds text.
bool hasTextSelection(const CodeEditModel &model)
{
    // A selection whose two ends coincide is treated as none, so the commands take their path for
    // no selection.
    return model.hasSelection() && model.anchor() != model.selectionEnd();
}

} // namespace

void CodeEdit::showClipboardStatus(const QString &text)
{
    // Inside an enclosing edit the status is withheld, so a command run as part of a larger one
    // stays quiet.
    if (m_model->editDepth() == 0)
        emit message(text);
}

void CodeEdit::setClipboardText(const QString &text, bool append, bool block)
{
    AmbrelClipboard *clipboard = AmbrelClipboard::instance();
    // When placeText returns false the ring is left untouched.
    if (!clipboard->placeText(text, append, block, copyWhitespaceOption()))
        return;
    if (ClipboardRingWindow *ring = ClipboardRingWindow::current())
        ring->addClipboardItem(AmbrelClipboard::text());
}

bool CodeEditWidgetModel::clipboardHoldsBlock() const
{
    return AmbrelClipboard::instance()->blockCopy();
}

// Copy -----------------------------------------------------------------------------------------

void CodeEdit::copy()
{
    KeystrokeMacro::record(KeystrokeMacro::Copy);
    copy(false);
}

void CodeEdit::copyAppend()
{
    KeystrokeMacro::record(KeystrokeMacro::CopyAppend);
    copy(true);
}

void CodeEdit::copyLines()
{
    KeystrokeMacro::record(KeystrokeMacro::CopyLines);
    copyLines(false);
}

void CodeEdit::copyLinesAppend()
{
    KeystrokeMacro::record(KeystrokeMacro::CopyLinesAppend);
    copyLines(true);
}

void CodeEdit::copyMarked()
{
    KeystrokeMacro::record(KeystrokeMacro::CopyMarked);
    copyMarkedLines(false);
}

void CodeEdit::copyMarkedAppend()
{
    KeystrokeMacro::record(KeystrokeMacro::CopyMarkedAppend);
    copyMarkedLines(true);
}

// Checks the size by textLengthBound before getSelectedText builds the string, so an oversized
// selection is turned down without first being copied into memory. The anchor may lie after the
// end, hence the ordering. A bound equal to the maximum still passes.
bool CodeEdit::selectionFitsClipboard()
{
    const CodeEditModel &model = *m_model;
    const CodeBufferPosition from = std::min(model.anchor(), model.selectionEnd());
    const CodeBufferPosition to = std::max(model.anchor(), model.selectionEnd());
    if (model.lines().textLengthBound(from, to) <= maximumClipboardText)
        return true;
    showClipboardStatus(QStringLiteral("The selection is too large for the clipboard (more "
                                       "than %1 million characters)")
                                .arg(maximumClipboardText / 1000000));
    return false;
}

// Without selected text, cutCopyWithoutSelection() decides: 1 copies the caret line, 2 selects the
// word at the caret and copies that, and other values copy nothing. The calls between this method
// and copyLines cannot loop, because this one goes there only without selected text and copyLines
// comes back only with it.
void CodeEdit::copy(bool append)
{
    CodeEditModel &model = *m_model;
    if (!hasTextSelection(model)) {
        const int behaviour = cutCopyWithoutSelection();
        if (behaviour == 1) {
            copyLines(append);
        } else if (behaviour == 2) {
            selectWord();
            // A caret at no word selects nothing, and then nothing is copied.
            if (hasTextSelection(model))
                copy(append);
        }
        return;
    }
    if (!selectionFitsClipboard())
        return;
    const QString text = model.getSelectedText();
    // The block flag is stored with the text, and pasteText reads it back to choose between a
    // block and a stream insertion.
    setClipboardText(text, append, model.selectionMode() == CodeEditModel::BlockSelection);
    emit textCopied(text);
    showClipboardStatus(append ? QStringLiteral("Selection appended to clipboard")
                               : QStringLiteral("Selection copied to clipboard"));
}

void CodeEdit::copyLines(bool append)
{
    CodeEditModel &model = *m_model;
    if (hasTextSelection(model)) {
        // Widens the selection itself, so the whole lines stay selected after the copy.
        model.selectWholeLines();
        copy(append);
        return;
    }
    // The added line end makes the clipboard hold a complete line, so pasting it at the start of a
    // line pushes the old text down.
    const QString text = model.lines().lineText(model.caret().line) + QLatin1Char('\n');
    setClipboardText(text, append, false);
    emit textCopied(text);
    showClipboardStatus(append ? QStringLiteral("Line appended to clipboard")
                               : QStringLiteral("Line copied to clipboard"));
}

void CodeEdit::copyMarkedLines(bool append)
{
    CodeEditLineList &document = m_model->lines();
    QString text;
    // The walk jumps from mark to mark and ends when nextFlagged returns the line count or more.
    // Lines are gathered in document order.
    for (int line = document.nextFlagged(0, CodeEditLine::Marked); line < document.count();
         line = document.nextFlagged(line + 1, CodeEditLine::Marked))
        text += document.lineText(line) + QLatin1Char('\n');
    setClipboardText(text, append, false);
    emit textCopied(text);
    showClipboardStatus(append ? QStringLiteral("Marked lines appended to clipboard")
                               : QStringLiteral("Marked lines copied to clipboard"));
}

// Cut ------------------------------------------------------------------------------------------

void CodeEdit::cut()
{
    KeystrokeMacro::record(KeystrokeMacro::Cut);
    cut(false);
}

void CodeEdit::cutAppend()
{
    KeystrokeMacro::record(KeystrokeMacro::CutAppend);
    cut(true);
}

void CodeEdit::cutLines()
{
    KeystrokeMacro::record(KeystrokeMacro::CutLines);
    cutLines(false);
}

void CodeEdit::cutLinesAppend()
{
    KeystrokeMacro::record(KeystrokeMacro::CutLinesAppend);
    cutLines(true);
}

void CodeEdit::cutMarked()
{
    KeystrokeMacro::record(KeystrokeMacro::CutMarked);
    cutMarkedLines(false);
}

void CodeEdit::cutMarkedAppend()
{
    KeystrokeMacro::record(KeystrokeMacro::CutMarkedAppend);
    cutMarkedLines(true);
}

void CodeEdit::cut(bool append)
{
    CodeEditModel &model = *m_model;
    // Asked before the selection is looked at, so a refused cut changes neither the selection nor
    // the clipboard.
    if (!model.okToEdit())
        return;
    if (!hasTextSelection(model)) {
        const int behaviour = cutCopyWithoutSelection();
        if (behaviour == 1) {
            cutLines(append);
        } else if (behaviour == 2) {
            selectWord();
            if (hasTextSelection(model))
                cut(append);
        }
        return;
    }
    if (!selectionFitsClipboard())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Cut);
    // Comes before getSelectedText, so that the text taken and the text deleted come from the same
    // state of the lines.
    model.fillToPosition(model.caret());
    const QString text = model.getSelectedText();
    setClipboardText(text, append, model.selectionMode() == CodeEditModel::BlockSelection);
    emit textCut(text);
    model.deleteSelection();
    // The batch is closed before the status is shown, since showClipboardStatus says nothing while
    // an edit is open.
    batch.end(CodeEditModel::Deselect | CodeEditModel::RepaintAll);
    showClipboardStatus(QStringLiteral("Selection cut to clipboard"));
}

void CodeEdit::cutLines(bool append)
{
    CodeEditModel &model = *m_model;
    if (!model.okToEdit())
        return;
    if (hasTextSelection(model)) {
        // With selected text the work passes to cut, which now finds whole lines selected and
        // applies the size check and the transaction.
        model.selectWholeLines();
        cut(append);
        return;
    }
    CodeEditBatch batch(model,
                        CodeEditModel::DropMultiLineBlock | CodeEditModel::Deselect,
                        CodeEditTransaction::Cut);
    const int line = model.caret().line;
    const QString text = model.lines().lineText(line) + QLatin1Char('\n');
    setClipboardText(text, append, false);
    emit textCut(text);
    model.deleteText({line, 0}, {line + 1, 0});
    batch.end(CodeEditModel::RepaintAll);
    showClipboardStatus(append ? QStringLiteral("Line cut and appended to clipboard")
                               : QStringLiteral("Line cut to clipboard"));
}

// Works in two passes. The first collects text and line numbers while the document keeps its
// length, and the second deletes. Deleting during the search would shift the lines that
// nextFlagged has yet to visit.
void CodeEdit::cutMarkedLines(bool append)
{
    CodeEditModel &model = *m_model;
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Cut);
    model.deselect();
    documentStart();
    CodeEditLineList &document = model.lines();
    QList<int> marked;
    QString text;
    for (int line = document.nextFlagged(0, CodeEditLine::Marked); line < document.count();
         line = document.nextFlagged(line + 1, CodeEditLine::Marked)) {
        // The mark is taken off before its line is deleted.
        document.marks(line)->flags &= ~quint32(CodeEditLine::Marked);
        marked.append(line);
        text += document.lineText(line) + QLatin1Char('\n');
    }
    int deleted = 0;
    for (const int line : qAsConst(marked)) {
        // The numbers were collected before any deletion and rise, so each is lowered by the lines
        // already removed: marks on 2, 5 and 9 are deleted at 2, 4 and 7.
        const int at = line - deleted;
        model.deleteText({at, 0}, {at + 1, 0});
        ++deleted;
    }
    batch.end(CodeEditModel::RepaintAll);
    emit textCut(text);
    setClipboardText(text, append, false);
    showClipboardStatus(QStringLiteral("Marked lines cut to clipboard"));
}

// The clipboard ring ---------------------------------------------------------------------------

void CodeEdit::cycleClipboardRing()
{
    // Repeated calls swap one ring entry for the next. With B current and A the entry stepBack
    // moves to, the first call inserts and selects B; the second finds B selected, deletes it,
    // steps to A and inserts that.
    CodeEditModel &model = *m_model;
    ClipboardRingWindow *ring = ClipboardRingWindow::current();
    if (!model.okToEdit() || !ring)
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Paste);
    QString text = ring->currentText();
    // Selected text equal to the current entry is taken as the result of the previous call.
    // Otherwise the current entry is inserted without stepping.
    if (hasTextSelection(model) && model.getSelectedText() == text) {
        model.deleteSelection();
        ring->stepBack();
        text = ring->currentText();
    }
    if (text.isEmpty()) {
        batch.end(0);
        return;
    }
    // Kept from before the insertion, since the caret moves and the new text has to be selected
    // from here.
    const CodeBufferPosition start = model.caret();
    model.insertAtCaret(text);
    // Set directly rather than through setClipboardText, which would add the text to the ring
    // while it is being cycled.
    AmbrelClipboard::instance()->setText(text, false);
    model.setSelectionMode(CodeEditModel::StreamSelection);
    // This selection is what lets the next call recognise the entry and replace it.
    model.setSelection(start, model.caret(), true);
    batch.end(0);
}

void CodeEdit::pasteAll()
{
    KeystrokeMacro::record(KeystrokeMacro::PasteAll);
    CodeEditModel &model = *m_model;
    if (!model.okToEdit())
        return;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Paste);
    if (model.hasSelection())
        model.deleteSelection();
    const ClipboardRingWindow *ring = ClipboardRingWindow::current();
    // Without a ring window the text is empty; nothing is inserted and no message is sent.
    const QString text = ring ? ring->allTexts() : QString();
    if (!text.isEmpty())
        model.insertAtCaret(text);
    batch.end(CodeEditModel::RepaintAll);
    if (!text.isEmpty() && model.editDepth() == 0)
        emit message(QStringLiteral("Inserted from the clipboard ring"));
}

// Paste ----------------------------------------------------------------------------------------

void CodeEdit::paste()
{
    // The repeat count is used up by one paste and cleared before the loop. A count of 3 pastes
    // three times and records three Paste codes; 0 means once.
    const int times = m_repeatCount > 0 ? m_repeatCount : 1;
    m_repeatCount = 0;
    for (int i = 0; i < times; ++i)
        pasteText(KeystrokeMacro::Paste, AmbrelClipboard::text());
}

void CodeEdit::pasteAsString()
{
    // Only the inserted text is converted; the clipboard keeps its own.
    pasteText(KeystrokeMacro::PasteAsString, makeString(AmbrelClipboard::text()));
}

void CodeEdit::pasteAsComment()
{
    pasteText(KeystrokeMacro::PasteAsComment, makeComment(AmbrelClipboard::text()));
}

void CodeEdit::pasteAsHTML()
{
    pasteText(KeystrokeMacro::PasteAsHtml, makeHTML(AmbrelClipboard::text()));
}

QString CodeEdit::makeString(const QString &text)
{
    return TextCommands::makeString(text);
}

QString CodeEdit::makeComment(const QString &text)
{
    return TextCommands::makeComment(text);
}

QString CodeEdit::makeHTML(const QString &text)
{
    return escapeHtml(text);
}

// The block flag is the clipboard's, so text converted to a string, comment or HTML also goes in
// as a block when the clipboard holds one.
void CodeEdit::pasteText(int macroCode, const QString &text)
{
    insertClip(macroCode, text, AmbrelClipboard::instance()->blockCopy());
}

void CodeEdit::pasteRingText(const QString &text)
{
    // Not recorded: a replayed paste would take the clipboard's text instead.
    insertClip(KeystrokeMacro::None, text, false);
}

void CodeEdit::insertClip(int macroCode, const QString &clip, bool asBlock)
{
    // Recorded before the okToEdit test, so a paste that is refused still enters the macro.
    if (macroCode != KeystrokeMacro::None)
        KeystrokeMacro::record(macroCode);
    CodeEditModel &model = *m_model;
    if (!model.okToEdit())
        return;
    const QString text = TextCommands::normalizeLineEnds(clip);
    CodeEditBatch batch(model, 0, CodeEditTransaction::Paste);
    if (model.hasSelection())
        model.deleteSelection();
    // The permission is asked again because the selection may have been deleted since the first
    // test.
    if (!text.isEmpty() && model.okToEdit()) {
        CodeEditBatch insertion(model);
        // A multi-line block can still be in force after the deletion, and then the text goes into
        // its lines. The top left corner and line count do not depend on the direction of
        // selection: anchor {3, 8} and end {6, 2} give corner {3, 2} and 4 lines.
        if (model.isMultiLineBlock()) {
            const CodeBufferPosition anchor = model.anchorVisual();
            const CodeBufferPosition end = model.selectionEndVisual();
            model.insertBlockText(
                    {std::min(anchor.line, end.line), std::min(anchor.column, end.column)},
                    std::abs(anchor.line - end.line) + 1,
                    text);
        } else if (asBlock) {
            // No selection sets the number of lines here, so -1 is passed in place of a count.
            model.insertBlockText(model.visualPosition(model.caret()), -1, text);
        } else {
            model.insertText(model.caret(), text);
        }
        insertion.end(CodeEditModel::RepaintAll);
    }
    batch.end(CodeEditModel::HideSuggestions | CodeEditModel::RepaintAll);
    // Both batches have ended by now, so a depth above 0 means that a caller's edit is still open,
    // and the message is left out.
    if (!text.isEmpty() && model.editDepth() == 0)
        emit message(QStringLiteral("Inserted from the clipboard"));
}

// Inserts text supplied by the caller, without a macro code, a message or a look at the
// clipboard's block flag. Returns false if editing is refused, and true otherwise, even for empty
// text.
bool CodeEdit::paste(const QString &clip)
{
    CodeEditModel &model = *m_model;
    if (!model.okToEdit())
        return false;
    CodeEditBatch batch(model, 0, CodeEditTransaction::Paste);
    model.insertAtCaret(TextCommands::normalizeLineEnds(clip));
    batch.end(0);
    return true;
}
