// Keystroke macros: the recording state's switches and the playback that runs the recorded
// commands again on the editor that plays them (editcore/keystrokemacro.h holds the steps).

#include "editors/codeedit.h"

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "editcore/keystrokemacro.h"

#include <QPointer>

#include <cstddef>

// Moves the recording state between off, recording and paused, and replays the recorded steps.
// State and steps belong to KeystrokeMacro and not to an editor, so a macro recorded in one editor
// can be stopped or played from another. Playback needs the state to be off; it copies the steps
// and gives each to runMacroStep, which inserts typed text itself and looks up other commands in
// four tables of member pointers. A command that is recorded but has no row in these tables is
// skipped on replay, so a new recordable command needs a row too.
void CodeEdit::startRecording()
{
    // Starting again while recording or paused changes nothing, so the steps gathered so far are
    // kept.
    if (KeystrokeMacro::state() != KeystrokeMacro::Off)
        return;
    // The previous macro stays playable until this point, because stopping a recording leaves its
    // steps in place.
    KeystrokeMacro::clear();
    KeystrokeMacro::setState(KeystrokeMacro::Recording);
}

// Ends a running or a paused recording alike and keeps the steps for playKeystrokeMacro.
void CodeEdit::stopRecording()
{
    KeystrokeMacro::setState(KeystrokeMacro::Off);
}

// Also throws away the steps when nothing is being recorded, so a call after stopRecording
// discards the finished macro.
void CodeEdit::cancelRecording()
{
    KeystrokeMacro::setState(KeystrokeMacro::Off);
    KeystrokeMacro::clear();
}

// Only a running recording can be paused. The result is the state after the call, so a caller that
// asks while recording is off gets Off and can tell that nothing was paused.
int CodeEdit::pauseRecording()
{
    if (KeystrokeMacro::state() == KeystrokeMacro::Recording)
        KeystrokeMacro::setState(KeystrokeMacro::Paused);
    return KeystrokeMacro::state();
}

// Only Paused turns into Recording, so resuming cannot start a recording from Off, which would add
// steps to the old macro without clearing it.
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
    // One command serves both directions. With recording off it ends up in pauseRecording, which
    // then changes nothing.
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
    // A replayed command may lead to this editor being destroyed. The pointer then turns null and
    // the loop ends before it calls a member again; the loop's own list is a local copy and does
    // not depend on the editor.
    const QPointer<CodeEdit> self(this);
    for (const KeystrokeMacro::Step &step : steps) {
        if (!self)
            return;
        // The result is not used: a step whose code is in no table is passed over and the
        // following steps still run.
        runMacroStep(step.command, step.text);
    }
}

namespace {

// The member of the editor that runs a recorded command again.
using MacroStepMember = void (CodeEdit::*)();

// The recorded code of a command and the member that runs it again.
struct MacroStepRow
{
    // Compared with Step::command, so it must be the same KeystrokeMacro code that the command
    // records.
    int command;
    MacroStepMember run;
};

// The array is taken by reference, so its length is deduced and rows can be added without keeping
// a count. The first matching row wins; a second row with the same code would never be reached.
template<std::size_t Count>
MacroStepMember memberOf(const MacroStepRow (&rows)[Count], int command)
{
    for (const MacroStepRow &row : rows) {
        if (row.command == command)
            return row.run;
    }
    // Null tells runMacroStep to try the next table.
    return nullptr;
}

// Deleting, and the clipboard with its conversions.
MacroStepMember deleteOrClipboardStep(int command)
{
    using namespace KeystrokeMacro;
    // Built once, on the first call, and shared by all editors, since member pointers are not tied
    // to an object. Codes and members may be spelled differently: PasteAsHtml runs pasteAsHTML.
    static const MacroStepRow rows[] = {
            {DeleteBack, &CodeEdit::deleteBack},
            {DeleteForward, &CodeEdit::deleteForward},
            {DeleteWordLeft, &CodeEdit::deleteWordLeft},
            {DeleteWordRight, &CodeEdit::deleteWordRight},
            {DeleteLine, &CodeEdit::deleteLine},
            {DeleteWord, &CodeEdit::deleteWord},
            {DeleteStartOfLine, &CodeEdit::deleteStartOfLine},
            {DeleteEndOfLine, &CodeEdit::deleteEndOfLine},
            {DeleteSentence, &CodeEdit::deleteSentence},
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
    };
    return memberOf(rows, command);
}

// Moving the caret and extending the selection.
MacroStepMember caretStep(int command)
{
    using namespace KeystrokeMacro;
    // No modifier keys are stored with a step, so each extending form has a code and a row of its
    // own: CharLeft, CharLeftExtend and CharLeftBlockExtend are three separate commands.
    static const MacroStepRow rows[] = {
            {TopOfWindow, &CodeEdit::topOfWindow},
            {TopOfWindowExtend, &CodeEdit::topOfWindowExtend},
            {BottomOfWindow, &CodeEdit::bottomOfWindow},
            {BottomOfWindowExtend, &CodeEdit::bottomOfWindowExtend},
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
            {LineNextEnd, &CodeEdit::lineNextEnd},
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
            {MatchDelimiter, &CodeEdit::matchDelimiter},
            {MatchDelimiterExtend, &CodeEdit::matchDelimiterExtend},
    };
    return memberOf(rows, command);
}

// Changing the text of the lines and the selection.
MacroStepMember textStep(int command)
{
    using namespace KeystrokeMacro;
    // tabify and untabify are overloaded; the member type of the row selects the forms without
    // arguments, so the forms taking a line range cannot be replayed from here.
    static const MacroStepRow rows[] = {
            {Enter, &CodeEdit::enter},
            {BreakLine, &CodeEdit::breakLine},
            {LineIndent, &CodeEdit::lineIndent},
            {LineOutdent, &CodeEdit::lineOutdent},
            {CommentSelection, &CodeEdit::commentSelection},
            {UncommentSelection, &CodeEdit::uncommentSelection},
            {SortAscending, &CodeEdit::sortAscending},
            {SortDescending, &CodeEdit::sortDescending},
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
            {TransposeLines, &CodeEdit::transposeLines},
            {TransposeWords, &CodeEdit::transposeWords},
    };
    return memberOf(rows, command);
}

// Undo and redo, bookmarks and the overwrite mode.
MacroStepMember historyOrMarkStep(int command)
{
    using namespace KeystrokeMacro;
    // Undo and redo act on the history of the playing editor, so what they take back depends on
    // that document and not on the one used for recording.
    static const MacroStepRow rows[] = {
            {Undo, &CodeEdit::undo},
            {Redo, &CodeEdit::redo},
            {UndoAll, &CodeEdit::undoAll},
            {RedoAll, &CodeEdit::redoAll},
            {BookmarkToggle, &CodeEdit::bookmarkToggle},
            {BookmarkNext, &CodeEdit::bookmarkNext},
            {BookmarkPrev, &CodeEdit::bookmarkPrev},
            {BookmarkFirst, &CodeEdit::bookmarkFirst},
            {BookmarkLast, &CodeEdit::bookmarkLast},
            {BookmarkClearAll, &CodeEdit::bookmarkClearAll},
            {OverwriteToggle, &CodeEdit::overwriteToggle},
    };
    return memberOf(rows, command);
}

// Typed text: one undo step of its own, at the caret of the playing editor.
void replayTypedText(CodeEditModel &model, bool overwrite, const QString &text)
{
    // Leaves before beginEdit, so a refused edit does not leave an open transaction behind.
    if (!model.okToEdit())
        return;
    model.beginEdit(0, CodeEditTransaction::Typing);
    // The mode comes from the recorded code, not from the overwrite mode of the playing editor, so
    // the text goes in the way it was first typed.
    if (overwrite)
        model.overwriteText(text);
    else
        model.insertAtCaret(text);
    model.endEdit(0);
}

} // namespace

// Returns whether the code was known, not whether the text changed: typed text gives true even
// when the document refuses the edit. Only a code found in no table gives false.
bool CodeEdit::runMacroStep(int command, const QString &text)
{
    // Handled apart from the tables because these two commands need the recorded text, and the
    // table members take no arguments.
    if (command == KeystrokeMacro::InsertText || command == KeystrokeMacro::OverwriteText) {
        replayTypedText(model(), command == KeystrokeMacro::OverwriteText, text);
        return true;
    }
    // The tables are asked in turn until one knows the code. For Enter the first two give null,
    // textStep gives CodeEdit::enter, and historyOrMarkStep is not asked.
    for (const auto step : {deleteOrClipboardStep, caretStep, textStep, historyOrMarkStep}) {
        if (const MacroStepMember run = step(command)) {
            (this->*run)();
            // Nothing of the editor is used after the command has run, because the command may
            // have destroyed it.
            return true;
        }
    }
    return false;
}
