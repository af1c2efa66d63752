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
    switch (command) {
    case DeleteBack:
        deleteBack();
        break;
    case DeleteForward:
        deleteForward();
        break;
    case DeleteWordLeft:
        deleteWordLeft();
        break;
    case DeleteWordRight:
        deleteWordRight();
        break;
    case Cut:
        cut();
        break;
    case CutAppend:
        cutAppend();
        break;
    case CutLines:
        cutLines();
        break;
    case CutLinesAppend:
        cutLinesAppend();
        break;
    case CutMarked:
        cutMarked();
        break;
    case CutMarkedAppend:
        cutMarkedAppend();
        break;
    case Copy:
        copy();
        break;
    case CopyAppend:
        copyAppend();
        break;
    case CopyLines:
        copyLines();
        break;
    case CopyLinesAppend:
        copyLinesAppend();
        break;
    case CopyMarked:
        copyMarked();
        break;
    case CopyMarkedAppend:
        copyMarkedAppend();
        break;
    case Paste:
        paste();
        break;
    case PasteAsString:
        pasteAsString();
        break;
    case PasteAsComment:
        pasteAsComment();
        break;
    case PasteAsHtml:
        pasteAsHTML();
        break;
    case PasteAll:
        pasteAll();
        break;
    case ConvertToString:
        convertToString();
        break;
    case ConvertToHtml:
        convertToHTML();
        break;
    case TopOfWindow:
        topOfWindow();
        break;
    case TopOfWindowExtend:
        topOfWindowExtend();
        break;
    case BottomOfWindow:
        bottomOfWindow();
        break;
    case BottomOfWindowExtend:
        bottomOfWindowExtend();
        break;
    case Undo:
        undo();
        break;
    case Redo:
        redo();
        break;
    case UndoAll:
        undoAll();
        break;
    case RedoAll:
        redoAll();
        break;
    case Enter:
        enter();
        break;
    case BreakLine:
        breakLine();
        break;
    case DownLine:
        downLine();
        break;
    case CharLeft:
        charLeft();
        break;
    case CharLeftExtend:
        charLeftExtend();
        break;
    case CharLeftBlockExtend:
        charLeftBlockExtend();
        break;
    case CharRight:
        charRight();
        break;
    case CharRightExtend:
        charRightExtend();
        break;
    case CharRightBlockExtend:
        charRightBlockExtend();
        break;
    case WordLeft:
        wordLeft();
        break;
    case WordLeftExtend:
        wordLeftExtend();
        break;
    case WordRight:
        wordRight();
        break;
    case WordRightExtend:
        wordRightExtend();
        break;
    case LineUp:
        lineUp();
        break;
    case LineUpExtend:
        lineUpExtend();
        break;
    case LineUpBlockExtend:
        lineUpBlockExtend();
        break;
    case LineUpChunk:
        lineUpChunk();
        break;
    case LineDown:
        lineDown();
        break;
    case LineDownExtend:
        lineDownExtend();
        break;
    case LineDownBlockExtend:
        lineDownBlockExtend();
        break;
    case LineDownChunk:
        lineDownChunk();
        break;
    case LineStartToggle:
        lineStartToggle();
        break;
    case LineStartToggleExtend:
        lineStartToggleExtend();
        break;
    case LineEnd:
        lineEnd();
        break;
    case LineEndExtend:
        lineEndExtend();
        break;
    case LineIndent:
        lineIndent();
        break;
    case LineOutdent:
        lineOutdent();
        break;
    case LineNextEnd:
        lineNextEnd();
        break;
    case CommentSelection:
        commentSelection();
        break;
    case UncommentSelection:
        uncommentSelection();
        break;
    case SortAscending:
        sortAscending();
        break;
    case SortDescending:
        sortDescending();
        break;
    case PageUp:
        pageUp();
        break;
    case PageUpExtend:
        pageUpExtend();
        break;
    case PageDown:
        pageDown();
        break;
    case PageDownExtend:
        pageDownExtend();
        break;
    case DocumentStart:
        documentStart();
        break;
    case DocumentStartExtend:
        documentStartExtend();
        break;
    case DocumentEndExtend:
        documentEndExtend();
        break;
    case DocumentEnd:
        documentEnd();
        break;
    case SelectAll:
        selectAll();
        break;
    case SelectLine:
        selectLine();
        break;
    case SelectWord:
        selectWord();
        break;
    case Tab:
        tab();
        break;
    case Backtab:
        backtab();
        break;
    case Tabify:
        tabify();
        break;
    case Untabify:
        untabify();
        break;
    case Uppercase:
        uppercase();
        break;
    case Lowercase:
        lowercase();
        break;
    case UppercaseHex:
        uppercaseHex();
        break;
    case Switchcase:
        switchcase();
        break;
    case AlignLeft:
        alignLeft();
        break;
    case AlignRight:
        alignRight();
        break;
    case Center:
        center();
        break;
    case InsertLineAbove:
        insertLineAbove();
        break;
    case InsertLineBelow:
        insertLineBelow();
        break;
    case BookmarkToggle:
        bookmarkToggle();
        break;
    case BookmarkNext:
        bookmarkNext();
        break;
    case BookmarkPrev:
        bookmarkPrev();
        break;
    case BookmarkFirst:
        bookmarkFirst();
        break;
    case BookmarkLast:
        bookmarkLast();
        break;
    case BookmarkClearAll:
        bookmarkClearAll();
        break;
    case OverwriteToggle:
        overwriteToggle();
        break;
    case MatchDelimiter:
        matchDelimiter();
        break;
    case MatchDelimiterExtend:
        matchDelimiterExtend();
        break;
    case DeleteLine:
        deleteLine();
        break;
    case DeleteWord:
        deleteWord();
        break;
    case DeleteStartOfLine:
        deleteStartOfLine();
        break;
    case DeleteEndOfLine:
        deleteEndOfLine();
        break;
    case DeleteSentence:
        deleteSentence();
        break;
    case TransposeLines:
        transposeLines();
        break;
    case TransposeWords:
        transposeWords();
        break;
    case InsertText:
    case OverwriteText:
        // Typed text: one undo step of its own, at the caret of the playing editor.
        if (!m_model->okToEdit())
            break;
        m_model->beginEdit(0, CodeEditTransaction::Typing);
        if (command == InsertText)
            m_model->insertAtCaret(text);
        else
            m_model->overwriteText(text);
        m_model->endEdit(0);
        break;
    default:
        return false;
    }
    return true;
}
