// Keystroke macros: the recording state's switches and the playback that runs the recorded
// commands again on the editor that plays them (editcore/keystrokemacro.h holds the steps).

#include "editors/codeedit.h"

#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"

#include <QPointer>

void CodeEdit::startRecording()
{
    if (KeystrokeMacro::state() != KeystrokeMacro::Off)
        return;
    KeystrokeMacro::clear();
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
}

void CodeEdit::stopRecording()
{
    KeystrokeMacro::setState(KeystrokeMacro::Off);
}

void CodeEdit::cancelRecording()
{
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    KeystrokeMacro::clear();
}

int CodeEdit::pauseRecording()
{
    if (KeystrokeMacro::state() == KeystrokeMacro::Recording)
        KeystrokeMacro::setState(KeystrokeMacro::Paused);
    return KeystrokeMacro::state();
}

int CodeEdit::resumeRecording()
{
    if (KeystrokeMacro::state() == KeystrokeMacro::Paused)
        KeystrokeMacro::setState(KeystrokeMacro::Recording);
    return KeystrokeMacro::state();
}

void CodeEdit::startKeystrokeRecording()
{
    startRecording();
}

void CodeEdit::stopKeystrokeRecording()
{
    stopRecording();
}

void CodeEdit::cancelKeystrokeRecording()
{
    cancelRecording();
}

void CodeEdit::pauseKeystrokeRecording()
{
    if (KeystrokeMacro::state() == KeystrokeMacro::Paused)
        resumeRecording();
    else
        pauseRecording();
}

void CodeEdit::playKeystrokeMacro()
{
    // A macro cannot be played while it is being recorded or is paused.
    if (KeystrokeMacro::state() != KeystrokeMacro::Off)
        return;
    // A copy: the steps stay as they were whatever the replayed commands do.
    const QList<KeystrokeMacro::Step> steps = KeystrokeMacro::steps();
    const QPointer<CodeEdit> self(this);
    for (const KeystrokeMacro::Step &step : steps) {
        if (!self)
            return;
        runMacroStep(step.command, step.text);
    }
}

bool CodeEdit::runMacroStep(int command, const QString &text)
{
    using namespace KeystrokeMacro;
    // The recorded code of each command and the member that runs it again.
    struct StepRow
    {
        int command;
        void (CodeEdit::*run)();
    };
    static const StepRow rows[] = {
            {DeleteBack, &CodeEdit::deleteBack},
            {DeleteForward, &CodeEdit::deleteForward},
            {DeleteWordLeft, &CodeEdit::deleteWordLeft},
            {DeleteWordRight, &CodeEdit::deleteWordRight},
            {Cut, &CodeEdit::cut},
            {CutAppend, &CodeEdit::cutAppend},
            {CutLines, &CodeEdit::cutLines},
            {CutLinesAppend, &CodeEdit::cutLinesAppend},
            {CutMarked, &CodeEdit::cutMarked},
            {CutMarkedAppend, &CodeEdit::cutMarkedAppend},
            {Copy, &CodeEdit::copy},
            {CopyAppend, &CodeEdit::copyAppend},
            {CopyLines, &CodeEdit::copyLines},
            {CopyLinesAppend, &CodeEdit::copyLinesAppend},
            {CopyMarked, &CodeEdit::copyMarked},
            {CopyMarkedAppend, &CodeEdit::copyMarkedAppend},
            {Paste, &CodeEdit::paste},
            {PasteAsString, &CodeEdit::pasteAsString},
            {PasteAsComment, &CodeEdit::pasteAsComment},
            {PasteAsHtml, &CodeEdit::pasteAsHTML},
            {PasteAll, &CodeEdit::pasteAll},
            {ConvertToString, &CodeEdit::convertToString},
            {ConvertToHtml, &CodeEdit::convertToHTML},
            {TopOfWindow, &CodeEdit::topOfWindow},
            {TopOfWindowExtend, &CodeEdit::topOfWindowExtend},
            {BottomOfWindow, &CodeEdit::bottomOfWindow},
            {BottomOfWindowExtend, &CodeEdit::bottomOfWindowExtend},
            {Undo, &CodeEdit::undo},
            {Redo, &CodeEdit::redo},
            {UndoAll, &CodeEdit::undoAll},
            {RedoAll, &CodeEdit::redoAll},
            {Enter, &CodeEdit::enter},
            {BreakLine, &CodeEdit::breakLine},
            {DownLine, &CodeEdit::downLine},
            {CharLeft, &CodeEdit::charLeft},
            {CharLeftExtend, &CodeEdit::charLeftExtend},
            {CharLeftBlockExtend, &CodeEdit::charLeftBlockExtend},
            {CharRight, &CodeEdit::charRight},
            {CharRightExtend, &CodeEdit::charRightExtend},
            {CharRightBlockExtend, &CodeEdit::charRightBlockExtend},
            {WordLeft, &CodeEdit::wordLeft},
            {WordLeftExtend, &CodeEdit::wordLeftExtend},
            {WordRight, &CodeEdit::wordRight},
            {WordRightExtend, &CodeEdit::wordRightExtend},
            {LineUp, &CodeEdit::lineUp},
            {LineUpExtend, &CodeEdit::lineUpExtend},
            {LineUpBlockExtend, &CodeEdit::lineUpBlockExtend},
            {LineUpChunk, &CodeEdit::lineUpChunk},
            {LineDown, &CodeEdit::lineDown},
            {LineDownExtend, &CodeEdit::lineDownExtend},
            {LineDownBlockExtend, &CodeEdit::lineDownBlockExtend},
            {LineDownChunk, &CodeEdit::lineDownChunk},
            {LineStartToggle, &CodeEdit::lineStartToggle},
            {LineStartToggleExtend, &CodeEdit::lineStartToggleExtend},
            {LineEnd, &CodeEdit::lineEnd},
            {LineEndExtend, &CodeEdit::lineEndExtend},
            {LineIndent, &CodeEdit::lineIndent},
            {LineOutdent, &CodeEdit::lineOutdent},
            {LineNextEnd, &CodeEdit::lineNextEnd},
            {CommentSelection, &CodeEdit::commentSelection},
            {UncommentSelection, &CodeEdit::uncommentSelection},
            {SortAscending, &CodeEdit::sortAscending},
            {SortDescending, &CodeEdit::sortDescending},
            {PageUp, &CodeEdit::pageUp},
            {PageUpExtend, &CodeEdit::pageUpExtend},
            {PageDown, &CodeEdit::pageDown},
            {PageDownExtend, &CodeEdit::pageDownExtend},
            {DocumentStart, &CodeEdit::documentStart},
            {DocumentStartExtend, &CodeEdit::documentStartExtend},
            {DocumentEndExtend, &CodeEdit::documentEndExtend},
            {DocumentEnd, &CodeEdit::documentEnd},
            {SelectAll, &CodeEdit::selectAll},
            {SelectLine, &CodeEdit::selectLine},
            {SelectWord, &CodeEdit::selectWord},
            {Tab, &CodeEdit::tab},
            {Backtab, &CodeEdit::backtab},
            {Tabify, &CodeEdit::tabify},
            {Untabify, &CodeEdit::untabify},
            {Uppercase, &CodeEdit::uppercase},
            {Lowercase, &CodeEdit::lowercase},
            {UppercaseHex, &CodeEdit::uppercaseHex},
            {Switchcase, &CodeEdit::switchcase},
            {AlignLeft, &CodeEdit::alignLeft},
            {AlignRight, &CodeEdit::alignRight},
            {Center, &CodeEdit::center},
            {InsertLineAbove, &CodeEdit::insertLineAbove},
            {InsertLineBelow, &CodeEdit::insertLineBelow},
            {BookmarkToggle, &CodeEdit::bookmarkToggle},
            {BookmarkNext, &CodeEdit::bookmarkNext},
            {BookmarkPrev, &CodeEdit::bookmarkPrev},
            {BookmarkFirst, &CodeEdit::bookmarkFirst},
            {BookmarkLast, &CodeEdit::bookmarkLast},
            {BookmarkClearAll, &CodeEdit::bookmarkClearAll},
            {OverwriteToggle, &CodeEdit::overwriteToggle},
            {MatchDelimiter, &CodeEdit::matchDelimiter},
            {MatchDelimiterExtend, &CodeEdit::matchDelimiterExtend},
            {DeleteLine, &CodeEdit::deleteLine},
            {DeleteWord, &CodeEdit::deleteWord},
            {DeleteStartOfLine, &CodeEdit::deleteStartOfLine},
            {DeleteEndOfLine, &CodeEdit::deleteEndOfLine},
            {DeleteSentence, &CodeEdit::deleteSentence},
            {TransposeLines, &CodeEdit::transposeLines},
            {TransposeWords, &CodeEdit::transposeWords},
    };
    if (command == InsertText || command == OverwriteText) {
        // Typed text: one undo step of its own, at the caret of the playing editor.
        if (!m_model->okToEdit())
            return true;
        m_model->beginEdit(0, CodeEditTransaction::Typing);
        if (command == InsertText)
            m_model->insertAtCaret(text);
        else
            m_model->overwriteText(text);
        m_model->endEdit(0);
        return true;
    }
    for (const StepRow &row : rows) {
        if (row.command == command) {
            (this->*row.run)();
            return true;
        }
    }
    return false;
}
