#pragma once

#include <QList>
#include <QString>

// The keystroke macro every code editor shares: while recording is on, editor commands append
// a step each (their command number, and the text for typed text), and playing the macro runs
// the recorded commands again on the editor that plays it. The numbers are also the command
// numbers that Edit::isActionEnabled answers for.
namespace KeystrokeMacro {

// The command numbers of the steps; each names the editor slot that a step replays.
enum Command : int {
    None = 0,
    DeleteBack = 7,
    DeleteForward = 8,
    DeleteWordLeft = 9,
    DeleteWordRight = 10,
    Cut = 11,
    CutAppend = 12,
    CutLines = 13,
    CutLinesAppend = 14,
    CutMarked = 15,
    CutMarkedAppend = 16,
    Copy = 17,
    CopyAppend = 18,
    CopyLines = 19,
    CopyLinesAppend = 20,
    CopyMarked = 21,
    CopyMarkedAppend = 22,
    Paste = 30,
    PasteAsString = 31,
    PasteAsComment = 32,
    PasteAsHtml = 33,
    PasteAll = 34,
    ConvertToString = 35,
    ConvertToHtml = 36,
    TopOfWindow = 37,
    TopOfWindowExtend = 38,
    BottomOfWindow = 39,
    BottomOfWindowExtend = 40,
    Undo = 41,
    Redo = 42,
    UndoAll = 43,
    RedoAll = 44,
    Enter = 45,
    BreakLine = 46,
    DownLine = 47,
    CharLeft = 48,
    CharLeftExtend = 49,
    CharLeftBlockExtend = 50,
    CharRight = 51,
    CharRightExtend = 52,
    CharRightBlockExtend = 53,
    WordLeft = 54,
    WordLeftExtend = 55,
    WordRight = 56,
    WordRightExtend = 57,
    LineUp = 58,
    LineUpExtend = 59,
    LineUpBlockExtend = 60,
    LineUpChunk = 61,
    LineDown = 62,
    LineDownExtend = 63,
    LineDownBlockExtend = 64,
    LineDownChunk = 65,
    LineStartToggle = 66,
    LineStartToggleExtend = 67,
    LineEnd = 68,
    LineEndExtend = 69,
    LineIndent = 70,
    LineOutdent = 71,
    LineNextEnd = 72,
    CommentSelection = 73,
    UncommentSelection = 74,
    SortAscending = 75,
    SortDescending = 76,
    PageUp = 77,
    PageUpExtend = 78,
    PageDown = 79,
    PageDownExtend = 80,
    DocumentStart = 81,
    DocumentStartExtend = 82,
    DocumentEndExtend = 83,
    DocumentEnd = 84,
    SelectAll = 85,
    SelectLine = 86,
    SelectWord = 87,
    Tab = 88,
    Backtab = 89,
    Tabify = 90,
    Untabify = 91,
    Uppercase = 92,
    Lowercase = 93,
    UppercaseHex = 94,
    Switchcase = 95,
    AlignLeft = 96,
    AlignRight = 97,
    Center = 98,
    InsertLineAbove = 99,
    InsertLineBelow = 100,
    BookmarkToggle = 101,
    BookmarkNext = 102,
    BookmarkPrev = 103,
    BookmarkFirst = 104,
    BookmarkLast = 105,
    BookmarkClearAll = 106,
    OverwriteToggle = 107,
    MatchDelimiter = 108,
    MatchDelimiterExtend = 109,
    DeleteLine = 110,
    DeleteWord = 111,
    DeleteStartOfLine = 112,
    DeleteEndOfLine = 113,
    DeleteSentence = 114,
    TransposeLines = 116,
    TransposeWords = 117,
    // The moves that do not wrap and the word-end moves have no numbers of their own: they
    // record their neighbours' (charLeftNoWrap as CharLeft, wordLeftEnd and wordLeftEndExtend
    // as WordLeft, wordRightEnd and wordRightEndExtend as WordRight), so a macro holds only
    // the numbers of this table and replays on every player of it.
    // Typed text, with the step's text: inserted at the caret, or typed over in overwrite mode.
    InsertText = 131,
    OverwriteText = 132
};

// The recording state: 0 off, 1 recording, 2 paused.
enum State : int { Off = 0, Recording = 1, Paused = 2 };

struct Step
{
    int command = None;
    QString text;
};

int state();
void setState(int state);
// The recorded steps, oldest first.
const QList<Step> &steps();
// Appends a step while the state is Recording; nothing otherwise.
void record(int command, const QString &text = QString());
// Forgets every step.
void clear();

} // namespace KeystrokeMacro
