#pragma once

#include "codemodel/codemodelrecords.h"
#include "editcore/codebufferposition.h"
#include "editcore/codecompletion.h"
#include "editcore/codeeditmodel.h"
#include "editcore/diskstamp.h"
#include "editcore/textcommands/indentation.h"
#include "editcore/textcommands/templates.h"
#include "editors/edit.h"
#include "editors/printinterface.h"
#include "editors/spotlightinterface.h"
#include "editors/urlinterface.h"
#include "foundation/path.h"
#include "widgets/ambrellineargradient.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class AmbrelPopupMenu;
class AmbrelScrollBar;
class AutoRecoveryFile;
class Bookmark;
class CodeEditFindIncrementalDialog;
class CodeEditLine;
class CodeModel;
class QKeyEvent;
// Navigation.
class QMenu;
// Mouse, drag and drop.
class QContextMenuEvent;
class QDialog;
struct FindParameters;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QWheelEvent;
class Q3Action;
class Q3Frame;
class QPainter;
class PropertyValue;
class QPaintEvent;
class QPixmap;
class QScrollBar;
class QTextCodec;
class QVariant;
class SpellChecker;
class SyntaxHighlighter;

// The text and code editor widget. Its document, caret, selection, edit batches, undo lists
// and editing primitives are a CodeEditModel (editcore/codeeditmodel.h), which works without
// a window; the widget owns one, shows it, feeds it the view's geometry and options, and turns
// its hooks into repaints, scroll bars and the caret's blinking.
//
// The class is large; its sources are split by concern, one file each, so that the concerns
// can grow apart:
// - codeedit.cpp: construction, destruction, the Edit interface, state queries, events that
//   belong to no other concern, the program-wide editor state;
// - codeedit_model.cpp: the model subclass that forwards the model's view hooks here;
// - codeedit_settings.cpp: the settings pass (loadSettings) and settingChanged;
// - codeedit_geometry.cpp: visible rows, scroll bars, fonts and metrics, text size, tab size,
//   scroll margins, numbering mode, status text, printing preparation, the debugger names;
// - codeedit_caret.cpp: caret blinking, the caret's rows, pixel positions of columns;
// - codeedit_codemodel.cpp: the code model's requests: the skipped-range refresh, the editor
//   that owns the pending request (cancelled when it goes); later the cursor-reference and
//   completion polls, which poll every 15 ms (m_completionPollTimer), never at zero delay;
// - codeedit_paint.cpp: painting row by row (margin, marks, backgrounds, styled runs in the
//   colour scheme, find marks, selection, matched delimiters, column guides, caret) and the
//   hit test positionAt; the styled text comes from the document's lexer
//   (editcore/syntaxhighlighter.h), the colours from editcore/editorcolorscheme.h;
// - codeedit_marks.cpp: the execution line, bookmark and build marks, the cached breakpoint
//   states, the skipped ranges' bookkeeping, column guides and the highlighter choice (the
//   bookmark commands of the bookmarks window will join them);
// - codeedit_undo.cpp: undo(), redo(), undoAll(), redoAll(), clear() over the model's steps
//   (the typing step and its merge are the model's typeText, for the key handling);
// - codeedit_movement.cpp: caret movement, scrolling and selection commands over
//   editcore/codeeditmovement.h, with the numeric argument, the beep and the function list.
// - codeedit_keys.cpp: the key map, keyPressEvent, typing, overwrite mode, the numeric
//   argument's slots, and the line-breaking, deleting and Tab commands over
//   editcore/textcommands (editingkeys.h, indentation.h);
// - codeedit_language.cpp: the language settings, smart indentation after typing, markup,
//   line comments, and the case, sort and tabify commands over editcore/textcommands.
// Concerns still to come, each in a file of its own next to these (the model keeps the
// editing rules, editcore/textcommands the line and selection commands):
// - macro playback (the shared step list and the command numbers:
//   editcore/keystrokemacro.h);
// - codeedit_mouse.cpp: mouse, wheel, drag and drop, focus, the text size popup;
// - codeedit_clipboard.cpp: cut, copy, paste family, clipboard ring;
// - codeedit_commands.cpp: the slots of the text commands (case, sort, tabify, comment,
//   align, transpose, duplicate ...);
// - templates (codeedit_language.cpp holds the language settings they may need);
// - codeedit_file.cpp: load, save, codecs, backups, auto-recovery, the file name, write
//   protection and the small document operations (editcore: textcodecs.h, textfilecoding.h,
//   documentfile.h and autorecoveryfile.h hold what needs no widget);
// - codeedit_find.cpp: find, replace, mark all, the find bar;
// - codeedit_completion.cpp: suggestions and the completion popup (editors/suggestionpopup.h;
//   the rules without widgets: editcore/codecompletion.h);
// - codeedit_tips.cpp: tips, the code model's cursor answers, the diagnostic popup, the HUD;
// - codeedit_debugcommands.cpp: the debugger, script and preview commands;
// - codeedit_navigation.cpp: go to, code-model requests and tips, debugger commands;
// - codeedit_menu.cpp: the context menus.
// The editor behaviours every code editor shares, set by the settings pass.
struct CodeEditSharedOptions
{
    bool dragAndDrop = true;
    // What cut and copy take without a selection: 1 the line, 2 the word, other nothing.
    int cutCopyWithoutSelection = 1;
    // Typed text grouping for undo: 0 none, 1 merge except blanks, 2 merge all.
    int typingUndoGrouping = 1;
};

class CodeEdit : public QWidget,
                 public Edit,
                 public PrintInterface,
                 public SpotlightInterface,
                 public URLInterface
{
    Q_OBJECT

public:
    // Command numbers that the editor's own queries know (the key handling has the full
    // table): undo, redo, undo all, redo all, save, compile, tidy.
    enum Command {
        UndoCommand = 41,
        RedoCommand = 42,
        UndoAllCommand = 43,
        RedoAllCommand = 44,
        SaveCommand = 128,
        CompileCommand = 129,
        TidyCommand = 130
    };
    // Caret style bits: low bits 1 block, 2 vertical bar, 0 underline; 4 blinking.
    enum CaretStyle { UnderlineCaret = 0, BlockCaret = 1, BarCaret = 2, BlinkingCaret = 4 };

    // The name argument is not used: the object name is always "$code-edit". The main
    // window passes the window flags 0x100000 (Qt::WindowFlags of an embedded document).
    explicit CodeEdit(QWidget *parent = nullptr,
                      const char *name = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags(),
                      int editorType = 0);
    ~CodeEdit() override;

    // Program-wide state of the editor family.
    // The most recently focused editor, null when none has focus.
    static CodeEdit *currentCodeEdit();
    // Every live code editor, in the order they were made.
    static const QList<CodeEdit *> &openCodeEdits();
    // The typing mode shared by every editor (false: insert).
    static bool isOverwriteMode();
    static void setOverwriteMode(bool overwrite);
    // The keystroke macro state: 0 off, 1 recording, 2 paused.
    static int macroState();
    static void setMacroState(int state);
    // Typed text grouping for undo: 0 none, 1 merge except blanks, 2 merge all.
    static int typingUndoGrouping();
    // What cut and copy take without a selection: 1 the line, 2 the word, other nothing.
    static int cutCopyWithoutSelection();
    static bool dragAndDropEditing();
    static void setSharedOptions(const CodeEditSharedOptions &options);
    // The spell checker, made by the first editor from the installation's dictionary.
    static SpellChecker *spellChecker();
    // Makes the spell checker from the installation root's "bin/en_us.aff" and
    // "bin/en_us.dic" (a missing dictionary leaves it without words).
    static void loadSpellChecker();
    // Drops the spell checker and puts the shared typing mode, macro state and options back
    // to their start values.
    static void resetSharedState();
    // The first available of "Consolas", "Monospace", "Courier New" and "courier" at a size.
    static QFont defaultFont(int pointSize);
    // The caret style of a caret option text: "Vertical" 2 (before "Block" 1), else 0, plus 4
    // for "Blinking".
    static int caretStyleFromText(const QString &text);

    CodeEditModel &model() { return *m_model; }
    const CodeEditModel &model() const { return *m_model; }

    // The document.
    CodeEditLineList &lines() { return m_model->lines(); }
    QString text() const { return m_model->text(); }
    // Replaces the document by lines, without undo.
    void setText(const QStringList &lines);
    // Binds the editor to a file name; named says it was given by the user.
    void setFileName(const Path &file, bool named = true);

    // Edit.
    int fileSize() const override { return m_fileSize; }
    int lineCount() const override { return m_model->lineCount(); }
    Path fileName() const override { return m_filePath; }
    void setModState(ModState state, bool force) override;
    ModState modState() const { return ModState(m_model->modState()); }
    bool loadFile(const Path &file) override;
    bool isModified() const override { return m_model->isModified(); }
    bool isReadOnly() const override { return m_model->modState() != Modifiable; }
    void resetModified() override { m_model->resetModified(); }
    bool canModify() const override { return m_model->canModify(); }
    QString statusText() const override;
    bool save() override;
    bool close(bool alsoDelete) override;
    void setTitle(const QString &title) override { setWindowTitle(title); }
    bool isActionEnabled(int command) const override;

    // URLInterface: the caret line as a bookmark.
    Bookmark bookmark() const override;

    // PrintInterface.
    void initPrint(QPainter *painter) override;
    void beginPrint(const PageLayout &layout) override;
    int pageCount() const override;
    int printLinesPerPage() const { return m_linesPerPage; }
    int printLineHeight() const { return m_printLineHeight; }

    // State queries.
    bool canUndo() const { return m_model->canUndo(); }
    bool canRedo() const { return m_model->canRedo(); }
    bool isSaved() const;
    bool isType(int type) const { return m_editorType == type; }
    bool isClosing() const { return m_closing; }
    QString debugFileName() const { return m_debugFileName; }
    void setDebugFileName(const QString &name) { m_debugFileName = name; }
    // The path given to the debugger: the debug path when set, else the file's path.
    Path debuggerPath() const;
    virtual void setDebugPath(const Path &path) { m_debugPath = path; }
    virtual Path displayPath() const;
    virtual bool hasAlternatePath() const { return !m_alternatePath.isEmpty(); }
    void setAlternatePath(const Path &path) { m_alternatePath = path; }
    // Whether tidyDocument works on the file: the suffix "xml", or "qvProject", "vez" or
    // "wyn" in any letter case.
    bool canTidyDocument() const;
    bool canToggleBreakpointEnable() const;
    virtual bool canCompile() const;
    virtual int addressWidth() const { return 8; }
    // The breakpoint state of a line (1 none; 2 and above breakpoint kinds), cached in the
    // line's record when one is given; enabled receives whether it is enabled.
    virtual int breakpointState(int line, CodeEditLine *record, bool *enabled);
    // Asks the debugger to continue at the caret line.
    virtual bool setNextStatement();

    // The code model's answers about the document.
    // The editor whose skipped-range or cursor request the code model is working on, or null.
    static CodeEdit *codeModelRequestOwner();
    // Lines the preprocessor skips (1-based, first and last included), the include
    // directives and the functions, as the code model last reported them.
    const CodeModelLineRanges &skippedRanges() const { return m_skippedRanges; }
    const CodeModelNamedLines &includeList() const { return m_includeList; }
    const CodeModelNamedLines &functionList() const { return m_functionList; }
    // Takes the code model's answer when it has arrived (true: repaint), asks again later
    // while the model is busy, otherwise sends a new request. With dimming off the ranges are
    // emptied and nothing is asked.
    bool refreshSkippedRanges();

    // Caret and selection (the model's, with the widget's repaints).
    CodeBufferPosition caret() const { return m_model->caret(); }
    void setCaretPosition(const CodeBufferPosition &position, bool noClamp = false)
    {
        m_model->setCaretPosition(position, noClamp);
    }
    void setSelection(const CodeEditSelection &selection, bool leaveBlockMode = false)
    {
        m_model->setSelection(selection, leaveBlockMode);
    }
    bool hasSelection() const { return m_model->hasSelection(); }
    QString selectedText() const { return m_model->getSelectedText(); }
    void replaceSelection(const QString &text) { m_model->replaceSelection(text); }
    void beginEdit(int flags = 0, int kind = 0) { m_model->beginEdit(flags, kind); }
    // Undo and redo (codeedit_undo.cpp): the lists newest first, for the main window's Undo
    // and Redo entries, and the restore points that commands moving selected lines begin their
    // step with (an edit batch must be open).
    const QList<CodeEditTransaction *> &undoList() const { return m_model->undoList(); }
    const QList<CodeEditTransaction *> &redoList() const { return m_model->redoList(); }
    void addCaretRestorePoint() { m_model->addCaretRestorePoint(); }
    void addSelectionRestorePoint() { m_model->addSelectionRestorePoint(); }
    // Caret and selection state (codeedit_movement.cpp).
    bool atDocumentStart() const { return m_model->caret() == CodeBufferPosition(0, 0); }
    bool isMultiLineBlock() const { return m_model->isMultiLineBlock(); }
    void deselect() { m_model->deselect(); }
    void deselectMultiLineBlock() { m_model->deselectMultiLineBlock(); }
    void ensureCaretVisible(bool centre = false);
    // The 0-based line of the function after (next) or before the caret line, from the code
    // model's function list: INT_MAX or -1 when there is none.
    int functionLine(bool next) const;
    // The numeric argument of the next command (0 none); the key handling sets it.
    int repeatCount() const { return m_repeatCount; }
    void setRepeatCount(int count) { m_repeatCount = count; }
    void endEdit(int flags = 0) { m_model->endEdit(flags); }
    // The pixel offset of a visual position from the text area's left edge; width receives
    // the width of the character there.
    int xOfPosition(const CodeBufferPosition &visual, int *width = nullptr) const;
    // The advance of a text in a proportional font. A long text is measured in pieces of
    // textPiece characters, the way painting draws it, so that a line of millions of
    // characters is never shaped at once.
    static int textAdvance(const QFontMetrics &metrics, const QChar *text, int length);
    static constexpr int textPiece = 1024;
    void repaintCaretLines();

    // Geometry and fonts.
    int topLine() const { return m_model->topLine(); }
    int leftColumn() const { return m_model->leftColumn(); }
    int visibleLines() const { return m_model->visibleLines(); }
    int lineHeight() const { return m_lineHeight; }
    int charWidth() const { return m_charWidth; }
    int fontAscent() const { return m_ascent; }
    int digitWidth() const { return m_digitWidth; }
    bool isFixedPitch() const { return m_fixedPitch; }
    const QFont &editorFont() const { return m_textFont; }
    const QFont &styleFont(int index) const { return m_styleFonts[index & 7]; }
    const QFont &lineNumberFont() const { return m_lineNumberFont; }
    bool isTextSizeZoomed() const { return m_fontSizeOverridden; }
    int lineNumberingMode() const { return m_lineNumberingMode; }
    int iconMarginWidth() const { return m_iconMarginWidth; }
    bool viewsWhitespace() const { return m_viewWhitespace; }
    int insertCaretStyle() const { return m_insertCaretStyle; }
    int overwriteCaretStyle() const { return m_overwriteCaretStyle; }
    int skippedTextAlpha() const { return m_skippedTextAlpha; }
    // The x where the text area starts: the icon margin and, by the numbering mode, the
    // line numbers.
    int textLeft() const;
    // The widget width less the text's left edge and a shown vertical scroll bar.
    int textAreaWidth() const;
    QScrollBar *horizontalScrollBar() const;
    QScrollBar *verticalScrollBar() const;
    virtual void setFont(const QFont &font);
    void updateFontMetrics();
    void layoutScrollBars();
    // The document as 8-bit text: every line as UTF-8 followed by a line feed, and a closing
    // NUL; length receives the bytes before the NUL.
    QByteArray toCString(int *length = nullptr) const;

    // Files (codeedit_file.cpp): reading with the file's codec, byte-order mark and line
    // endings; saving whole or not at all; write protection; backups; auto-recovery.
    //
    // The codec names the editor offers (editcore/textcodecs.h).
    static QStringList textCodecNames(bool withDefault, bool withGroups);
    // The largest file that is decoded whole (UTF-16, other multi-byte codecs, CR line
    // endings: see lazyReadThreshold for the rest). Such a load holds the bytes, the decoded
    // text and its lines at once, about five times the file, so a larger file is refused
    // before it is read rather than exhausting memory.
    static constexpr qint64 maximumFileSize = qint64(128) << 20;
    // From this size on a file in UTF-8 or ISO 8859-1 is read a line at a time: its lines stay
    // in the file until shown or changed, and any size that the line records fit in memory
    // opens. Tests lower it to read small files so.
    static qint64 lazyReadThreshold;
    // A find, replace-all or mark-all that takes longer than this many milliseconds shows its
    // progress in a modal dialog, which keeps the windows painting and whose Escape stops
    // it. Tests lower it.
    static int longSearchDelay;
    // A save encodes and writes the document in pieces of about this many bytes, so that it
    // never holds the whole file at once. Tests lower it.
    static qint64 savePieceSize;
    // A save that has run this many milliseconds shows its progress in the status bar (and
    // clears it when it ends). Tests lower it.
    static int saveProgressDelay;
    // The most characters that copying or cutting makes into one text.
    static constexpr qint64 maximumClipboardText = 256000000;
    // Reads a file with a codec name (empty or "Default": the read chooses), then puts the
    // bookmarks window's marks on its lines; true when the editor now holds the file.
    virtual bool load(const Path &file, const QString &codecName);
    // The read itself: open and lock test, binding to the file, the codec choice, decoding,
    // the line endings and the offer of an auto-recovery copy. Failures are reported through
    // message() and a box; a failed open or lock leaves the document as it was.
    bool readFile(const Path &file);
    // The codec name ("Default" for the locale's), the byte-order-mark kind (0 none, 1 UTF-8,
    // 2 UTF-16 LE, 3 UTF-16 BE) and the line-ending kind (0 CR LF, 1 LF, 2 CR, 3 not known
    // yet) that the next save writes.
    QString codecName() const { return m_codecName; }
    int byteOrderMark() const { return m_byteOrderMark; }
    int lineEnding() const { return m_lineEnding; }
    bool isNamed() const { return m_named; }
    // The file is C or C++ source, by its extension.
    bool isCFamily() const { return m_cFamily; }
    // Sequences of the file that the codec could not decode (shown as U+FFFD); saving asks
    // before it replaces them for good.
    int undecodableCount() const { return m_undecodable; }
    // Writes the document to a file and binds the editor to it (saveAs) or leaves the editor
    // bound to its own file (saveCopyAs); false when refused or failed.
    bool saveAs(const Path &file);
    bool saveCopyAs(const Path &file);
    // Whether every line can be written with the codec that saving uses; with ask, a
    // document that cannot be asks once whether to save anyway.
    bool canEncodeDocument(bool ask);
    // Asks for the name to save under (a copy's when copy), again while the user picks a
    // read-only file and answers OK to the warning; empty when cancelled.
    QString askSaveFileName(const QString &caption, bool copy);
    // The codec that saving uses, and its name: the editor's own, else the default-encoding
    // option's, else the locale's.
    QTextCodec *writingCodec(QString *name = nullptr) const;
    // The codec a save writes with (UTF-8 when none is known), after settling the line ending
    // a new document takes.
    QTextCodec *savingCodec();
    // The document encoded as saving writes it, and the encoding of the auto-recovery copy
    // (UTF-8 with its byte-order mark, whatever the document's codec, so that nothing typed
    // is lost).
    // Empty, with a reason, when the untouched lines can no longer be read from the file.
    QByteArray encodedDocument(QString *reason = nullptr);
    QByteArray recoveryBytes() const;
    // After a save: the untouched lines are read from the file just written from now on.
    void rebaseOnSavedFile();
    // Reports a problem through message() and a critical box on the active window.
    void warning(const QString &heading, const QString &text);
    // Puts the bookmarks window's rows of the file on the lines: bit 0 and the colour bits.
    void applyBookmarkMarks();
    // Asks the debugger for a breakpoint at the caret line; true when it made one.
    virtual bool setRunToCursorBreakpoint();
    bool spotlightFind(const QString &text, HistoryManager *results) override;
    // The open auto-recovery copy's file name; empty while none is open.
    QString autoRecoveryFileName() const;
    // Files changed outside: looks at the file once (the window or the editor got the focus,
    // a build ended). An unmodified editor whose file changed reloads by itself when the
    // option says so, else the user chooses to reload, overwrite or leave both; a deleted
    // file is reported and the document counts as unsaved. Each change is asked about once.
    void checkDiskChange();
    // Reads the file again with the editor's codec, keeping the caret and the view; false
    // (the document as it was) when the file cannot be read.
    bool reloadFromDisk();

    // The number of backup generations kept beside a saved file (1 unless set; 0 none).
    static int backupGenerations();
    static void setBackupGenerations(int generations);
    static QString backupFileName(const Path &path, int generation);
    static void rotateBackups(const Path &path);
    // The auto-recovery store: the user's data directory + "/backups".
    static QString autoRecoveryDirectory();
    // The recovery file of a document path in the store.
    static QString autoRecoveryFileName(const Path &path);
    // Deletes recovery files older than the expiry option's days (none in use by another
    // environment); answers the option (0: nothing is deleted).
    static int removeExpiredAutoRecoveryFiles();
    // A text file in the locale's encoding, split at line feeds; empty when it cannot be read.
    static QStringList readTextLines(const Path &path);
    // Stores every history list in its setting.
    static void saveAllBookmarks();
    static QString variantToText(const QVariant &value);

public slots:
    void setText(const QString &text);
    void setTopLine(int line) { m_model->setTopLine(line); }
    void setLeftColumn(int column) { m_model->setLeftColumn(column); }
    void setFontSize(int pointSize);
    void increaseTextSize();
    void decreaseTextSize();
    void saveTextSize();
    void restoreTextSize();
    virtual void setTabSize(int tabSize);
    virtual void setMarginsEnabled(bool enabled);
    virtual void setTopMargin(int rows);
    virtual void setBottomMargin(int rows);
    virtual void setLeftMargin(int columns);
    virtual void setRightMargin(int columns);
    void setLineNumberingMode(int mode);
    virtual void viewWhitespace();
    virtual void settingChanged(const QString &name);
    void deleteTrailingWhitespace() { m_model->deleteTrailingWhitespace(); }
    void swapAnchors() { m_model->swapAnchors(); }
    void limitCursor() { m_model->limitCursor(); }
    // Scrolls by the margin rules so that a position's line shows; true when it lay outside.
    bool testCaretVisible(const CodeBufferPosition &position, bool centre, bool testOnly)
    {
        return m_model->testCaretVisible(position, centre, testOnly);
    }
    bool testCaretVisible(const CodeBufferPosition &position, bool centre)
    {
        return m_model->testCaretVisible(position, centre, false);
    }
    bool testCaretVisible(const CodeBufferPosition &position)
    {
        return m_model->testCaretVisible(position, false, false);
    }
    void putCursorOn(const QString &text) { m_model->putCursorOn(text); }
    void putCursorOn(int column, int length) { m_model->putCursorOn(column, length); }

    // Undo and redo (codeedit_undo.cpp). Undo All and Redo All report "Undone %1 actions" and
    // "Redone %1 actions" through message().
    virtual void undo();
    virtual void redo();
    virtual void undoAll();
    virtual void redoAll();
    // Empties the document and its undo history.
    virtual void clear();

    // Caret movement, scrolling and selection (codeedit_movement.cpp); the editcore functions
    // of the same names (editcore/codeeditmovement.h) say what each does. The plain character
    // moves repeat by the numeric argument and reset it.
    virtual void caretOn();
    virtual void caretOff();
    virtual void charLeft();
    virtual void charLeftExtend();
    virtual void charLeftBlockExtend();
    virtual void charLeftNoWrap();
    virtual void charRight();
    virtual void charRightExtend();
    virtual void charRightBlockExtend();
    virtual void charRightNoWrap();
    virtual void wordLeft();
    virtual void wordLeftExtend();
    virtual void wordLeftEnd();
    virtual void wordLeftEndExtend();
    virtual void wordRight();
    virtual void wordRightExtend();
    virtual void wordRightEnd();
    virtual void wordRightEndExtend();
    virtual void lineUp();
    virtual void lineUpExtend();
    virtual void lineUpBlockExtend();
    virtual void lineUpChunk();
    virtual void lineDown();
    virtual void lineDownExtend();
    virtual void lineDownBlockExtend();
    virtual void lineDownChunk();
    virtual void lineScrollUp();
    virtual void lineScrollDown();
    virtual void lineStartToggle();
    virtual void lineStartToggleExtend();
    virtual void lineStart();
    virtual void lineStartFirstNonSpace();
    virtual void lineEnd();
    virtual void lineEndExtend();
    virtual void lineIndent();
    virtual void lineOutdent();
    virtual void lineNextEnd();
    virtual void pageUp();
    virtual void pageUpExtend();
    virtual void pageDown();
    virtual void pageDownExtend();
    virtual void topOfWindow();
    virtual void topOfWindowExtend();
    virtual void bottomOfWindow();
    virtual void bottomOfWindowExtend();
    virtual void documentStart();
    virtual void documentStartExtend();
    virtual void documentEndExtend();
    virtual void documentEnd();
    virtual void downLine();
    virtual void scrollWindow(int lines);
    virtual void scrollUp();
    virtual void scrollDown();
    virtual void scrollTop();
    virtual void scrollMiddle();
    virtual void scrollBottom();
    void moveCaretYToVisibleArea();
    // A beep when the caret is at no delimiter with a partner.
    virtual void matchDelimiter();
    virtual void matchDelimiterExtend();
    virtual void selectAll();
    virtual void selectLine();
    virtual void selectWord(bool wide);
    virtual void selectWord();
    void selectBlock();

    // Files (codeedit_file.cpp). saveAs() and saveCopyAs() ask for the name; saveAndClose()
    // deletes the editor later when saving succeeded.
    bool saveAs();
    bool saveCopyAs();
    bool saveAndClose();
    // Flips the file's owner write permission (the other permission bits stay) and refreshes
    // the open mode.
    void toggleReadOnly();
    // The codec of the next save and load: an entry of textCodecNames(false, false).
    void setTextCodecByIndex(int index);
    void setLineEndingCRLF();
    void setLineEndingLF();
    void setLineEndingCR();
    // Compares the editor's text with the file on disk in the compare dialog.
    void compareToDisk();
    // Inserts a chosen file's text at the caret, replacing the selection.
    void insertFile();
    void addFileToProject(const QString &project);
    // Writes the auto-recovery copy when the document changed since the last one.
    void autoRecoveryTimeout();

    // Key handling and editing keys (codeedit_keys.cpp) -----------------------------------
public:
    // The key map: a key code combined with the Shift, Control and Alt bits of Qt's modifiers,
    // to the normalized signature of the slot it runs. The same 50 entries in every editor.
    static const QMap<int, QByteArray> &keyMap();
    // Whether typing "/" over a stream selection comments its lines, and whether a typed
    // quote, parenthesis, angle bracket or brace surrounds a stream selection (the options).
    bool slashCommentsSelection() const { return m_slashCommentsSelection; }
    bool surroundsSelection() const { return m_surroundSelection; }

public slots:
    // Line breaks: Enter (a new line, indented by the language's rules), Control+Enter (the
    // same with the caret staying), and new lines above and below the caret line.
    virtual void enter();
    virtual void breakLine();
    virtual void insertLineAbove();
    virtual void insertLineBelow();
    void insertHardTab();
    // Deleting, as editcore/textcommands/editingkeys.h says; deleteForward and deleteLine
    // repeat by the numeric argument and reset it. del() is deleteForward when the document
    // may change.
    virtual void del();
    virtual void deleteBack();
    virtual void deleteForward();
    virtual void deleteWordLeft();
    virtual void deleteWordRight();
    virtual void deleteLine();
    virtual void deleteWord();
    virtual void deleteStartOfLine();
    virtual void deleteEndOfLine();
    virtual void deleteSentence();
    // Tab and Backtab (editcore/textcommands/indentation.h).
    virtual void tab();
    virtual void backtab();
    // The typing mode every editor shares; each switch emits finished().
    virtual void overwriteToggle();
    virtual void setOverwrite(bool on);
    // The numeric argument of the next command: 1 to 9 say "Argument: %1" through message();
    // 0 clears it silently.
    void setArgument0();
    void setArgument1();
    void setArgument2();
    void setArgument3();
    void setArgument4();
    void setArgument5();
    void setArgument6();
    void setArgument7();
    void setArgument8();
    void setArgument9();

protected:
    void keyPressEvent(QKeyEvent *event) override;

    // Language settings, indentation, markup and text commands (codeedit_language.cpp) -----
public:
    // The language record the file's suffix chose (LanguageSettings::Language), -1 before the
    // settings were applied in an environment.
    int language() const { return m_language; }
    bool isAssemblyFile() const { return m_isAssemblyFile; }
    // Indent mode, brace options and look-back of the language.
    const IndentRules &indentRules() const { return m_indentRules; }
    void setIndentRules(const IndentRules &rules) { m_indentRules = rules; }
    int indentMode() const { return m_indentRules.indentMode; }
    bool useTabs() const { return m_model->useTabs(); }
    int indentSize() const { return m_model->indentSize(); }
    // The language's word list (for its syntax highlighting).
    const QStringList &languageWords() const { return m_languageWords; }
    // Takes the tab size, indentation, brace options, look-back, words and column guides from
    // the language settings record of the file's suffix; without an environment (no record)
    // the editor keeps what it has.
    void applyLanguageSettings();
    // Re-indents the caret line by the brace structure above it (smart indent mode only); with
    // always false only a lone brace typed just before the caret.
    void smartIndent(bool always);
    // The case commands' forms: the selection, the character at the caret, the word at it.
    virtual void uppercaseSelection();
    virtual void lowercaseSelection();
    virtual void uppercaseHexSelection();
    virtual void switchCaseSelection();
    virtual void splitCaseSelection();
    virtual void uppercaseChar();
    virtual void lowercaseChar();
    virtual void switchCaseChar();
    virtual void uppercaseWord();
    virtual void lowercaseWord();
    virtual void switchCaseWord();
    // Rebuilds the blanks and tabs of one line (tabs when useTabs).
    void tabifyLine(int line, const QString &text, bool useTabs);

public slots:
    // Wraps the selection (or the word at the caret) in two texts; nothing while a keystroke
    // macro is being recorded.
    virtual void surround(const QString &left, const QString &right);
    void tagSelection(const QString &tag);
    // Markup: the selection in a pair of HTML tags, or "<hr/>" at the caret.
    virtual void bold();
    virtual void italic();
    virtual void bulletList();
    virtual void heading1();
    virtual void heading2();
    virtual void heading3();
    virtual void heading4();
    virtual void heading5();
    virtual void heading6();
    virtual void horizontalLine();
    // Line comments with "//" at column 0.
    virtual void commentSelection();
    virtual void uncommentSelection();
    virtual void swapCommentSelection();
    // Case, sort and tab commands (editcore/textcommands/casecommands.h, sortlines.h,
    // indentation.h).
    virtual void uppercase();
    virtual void lowercase();
    virtual void uppercaseHex();
    virtual void switchcase();
    virtual void splitcase();
    virtual void sortAscending();
    virtual void sortDescending();
    virtual void tabify();
    virtual void tabify(int first, int last);
    virtual void untabify();
    virtual void untabify(int first, int last);

public:
    // Painting, styled text and hit testing (codeedit_paint.cpp).
    //
    // The matched-delimiter marks the painter draws: two delimiters (document positions, the
    // second unset when it has no partner) with the visual start and end of their cells, in
    // an outline colour (the match or the mismatch colour; invalid: no outline). The marks
    // go when an outermost edit batch closes.
    struct DelimiterHighlight
    {
        bool shown = false;
        QColor colour;
        CodeBufferPosition first;
        CodeBufferPosition second;
        int firstStart = 0;
        int firstEnd = 0;
        int secondStart = 0;
        int secondEnd = 0;
    };
    const DelimiterHighlight &delimiterHighlight() const { return m_delimiterHighlight; }
    // Shows marks (repainting their rows), or with shown false takes them away.
    void setDelimiterHighlight(const DelimiterHighlight &highlight);
    void hideDelimiterHighlight();
    // Marks the delimiter next to the caret and its partner when c is one of the language's
    // delimiters, outside comments and skipped lines; lone braces on their lines that are not
    // lined up at an indentation stop get the misaligned colour.
    void highlightMatchingDelimiter(QChar c);
    bool highlightOffScreenDelimiters() const { return m_highlightOffScreenDelimiters; }
    void setHighlightOffScreenDelimiters(bool on) { m_highlightOffScreenDelimiters = on; }
    // The document position under a point of the widget (a character column; past the end of
    // a line the column counts on in blanks, above the first row the line is above the top).
    CodeBufferPosition positionAt(const QPoint &point) const;
    // Repaints one document line when it is visible.
    void repaintLine(int line);
    // The target address of a line for the address numbering mode; -1 when none.
    virtual int lineAddress(int line);
    // Draws a picture centred in the icon margin at a line's row.
    void drawMarginIcon(QPainter *painter, int line, const QPixmap *pixmap);
    // The columns (character columns) at which guide lines are drawn, and the language's
    // column-guides setting that toggleColumnGuide writes them to (null: no toggling).
    const QList<int> &columnGuides() const { return m_columnGuides; }
    void setColumnGuides(const QList<int> &guides);
    void setColumnGuideSetting(PropertyValue *setting) { m_columnGuideSetting = setting; }

    // Line marks, skipped ranges and the highlighter (codeedit_marks.cpp).
    //
    // The debugger's execution line, 0-based; -1 when none.
    int executionLine() const { return m_executionLine; }
    // Marks a 1-based line as the execution point (0 or less: none) and brings it into view.
    virtual void setExecutionLine(int line);
    // Shows an address in a disassembly view; nothing in a source editor.
    virtual void setLocation(int address, bool execution)
    {
        Q_UNUSED(address)
        Q_UNUSED(execution)
    }
    // Sets (colour index not 0) or clears a line's bookmark mark; the line's record while a
    // batch is open, else null (also for a line outside the document).
    CodeEditLine *setBookmarkMark(int line, int colourIndex);
    // Takes the error and warning marks of this file's lines from the main build log.
    virtual void updateBuildMarks();
    // Forgets the cached breakpoint states of every line (the debugger's breakpoints changed).
    void forgetBreakpointStates();
    // Starts the one-second timer after which the skipped ranges are asked for again.
    void scheduleSkippedRangesRefresh();
    // The document's highlighter, null when it is plain text.
    SyntaxHighlighter *syntaxHighlighter() const;
    // Gives the document a highlighter (null: none) and repaints.
    void setSyntaxHighlighter(SyntaxHighlighter *highlighter);
    // The registered highlighter of a language name (null when none), and the names in order.
    static SyntaxHighlighter *highlighterFor(const QString &name);
    static QStringList registeredHighlighterNames();

public slots:
    // Lines changed from a 1-based line by a count: the skipped ranges move with them.
    void setNumberOfLinesChanged(int line, int delta);
    // Adds a guide at the caret column, or removes the one there.
    void toggleColumnGuide();
    // Chooses the highlighter by its index in registeredHighlighterNames(); 0x9999 none.
    void setSyntaxHighlight(int index);

    // Alignment and column commands (codeedit_alignment.cpp, over
    // editcore/textcommands/alignment.h).
public slots:
    virtual void alignLeft();
    virtual void alignRight();
    virtual void center();
    virtual void columnize();
    virtual void columnTidy();

    // Code templates (codeedit_templates.cpp, over editcore/textcommands/templates.h).
public:
    // Expands a template at the caret and says "Expanded template '<name>'"; true when the
    // body ends with "()" and the caret went to its mark.
    bool expandTemplate(const TextCommands::TemplateExpansion &expansion);

    // Clipboard: cut, copy, the paste family and the clipboard ring (codeedit_clipboard.cpp).
    // The status texts go out through message() only when no edit batch is open.
public slots:
    virtual void cut();
    virtual void cutAppend();
    virtual void cutLines();
    virtual void cutLinesAppend();
    virtual void cutMarked();
    virtual void cutMarkedAppend();
    virtual void copy();
    virtual void copyAppend();
    virtual void copyLines();
    virtual void copyLinesAppend();
    virtual void copyMarked();
    virtual void copyMarkedAppend();
    // Replaces the text the previous cycle inserted by the ring's entry before it, or inserts
    // the ring's current entry; the inserted text is selected and goes on the clipboard.
    virtual void cycleClipboardRing();
    // Pastes the clipboard text, the numeric argument times (one step each).
    virtual void paste();
    virtual void pasteAsString();
    virtual void pasteAsComment();
    virtual void pasteAsHTML();
    // Pastes the texts of every ring entry, one after the other.
    virtual void pasteAll();
    QString makeString(const QString &text);
    QString makeComment(const QString &text);
    QString makeHTML(const QString &text);

public:
    // The workers of the cut and copy commands.
    void cut(bool append);
    void cutLines(bool append);
    void cutMarkedLines(bool append);
    void copy(bool append);
    void copyLines(bool append);
    void copyMarkedLines(bool append);
    // Inserts a clipboard text as one paste step (line ends made line feeds): over the
    // selection, into every line of a multi-line caret, as a block when the clipboard's text
    // was copied from one, else at the caret. Records the macro code while recording.
    void pasteText(int macroCode, const QString &text);
    // Inserts a text from the clipboard ring as ordinary text, as one paste step.
    void pasteRingText(const QString &text);
    // Inserts a text from elsewhere at the caret as one paste step (a selection stays); false
    // when the document may not change.
    bool paste(const QString &text);
    // Puts copied or cut text on the clipboard (AmbrelClipboard::placeText with the
    // white-space option) and hands what was placed to the clipboard ring.
    void setClipboardText(const QString &text, bool append, bool block);

private:
    void showClipboardStatus(const QString &text);
    // Whether the selection can be made into one text for the clipboard; says why not in the
    // status line. A selection of most of a file of a gigabyte cannot.
    bool selectionFitsClipboard();
    void insertClip(int macroCode, const QString &text, bool asBlock);

signals:
    void finished();
    void editorFocused();
    void error(const QString &text);
    void note(const QString &text);
    void message(const QString &text);
    void dataTipRequested(CodeEdit *editor, int line, const QString &text);
    void marginTipRequested(CodeEdit *editor, int line);
    void renamed(Edit *editor);
    void saved(Edit *editor);
    void numberOfLinesChanged(int line, int delta);
    void readOnlyFileEdit();
    void help(const QString &topic);
    void textCut(const QString &text);
    void textCopied(const QString &text);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // The settings pass: every editor option into the editor.
    virtual void loadSettings();
    // The hook run after the document was replaced or its line count changed.
    virtual void linesChanged();
    // Saving (codeedit_file.cpp): the save-time conversions by the options, then the encoded
    // document replaces the file whole (with backups when generations is above 0); the file
    // size is recorded on success. False, with the reason reported, when it failed.
    virtual bool writeFile(const Path &target, int generations);

private slots:
    void blinkSlot();
    // The skipped-ranges timer: refreshes, and repaints when the ranges changed.
    void skippedRangesRefreshTimeout();

private:
    friend class CodeEditWidgetModel;

    // The document changed: an answer for an older text is not taken, and the ranges are
    // asked for again once the typing pauses.
    void forgetCodeModelRequest();
    // Cancels the code model's pending request when this editor owns it.
    void cancelCodeModelRequest();
    void startCaretBlink();
    void stopCaretBlink();
    void restartCaretBlink();
    void updateScrollRange();
    void applyTextSizeStrategy(QFont &font) const;
    // The font, its metrics and the rows it gives, without storing it as the option.
    void applyFont(const QFont &font);

    // Files (codeedit_file.cpp).
    // The modified state may have changed: starts the auto-recovery timer, or drops the
    // recovery copy once the document is unmodified again.
    void updateAutoRecovery();
    void offerAutoRecovery();
    // Asks before a save replaces characters that did not decode; true to go on.
    bool confirmUndecodableSave();
    // The state every successful save leaves.
    void finishSave();
    // Before a save over the editor's file: when another program changed or deleted it since
    // the editor read or wrote it, asks whether to reload, overwrite or cancel; false when
    // the save must not write.
    bool confirmDiskChangeBeforeSave();
    // The question about a file that changed on disk: Reload, Overwrite or Cancel.
    int askAboutChangedFile();

    std::unique_ptr<CodeEditModel> m_model;

    // Document and file.
    Path m_filePath;
    Path m_alternatePath;
    Path m_debugPath;
    QString m_debugFileName;
    int m_editorType = 0;
    bool m_named = false;
    bool m_savedOnce = false;
    // Set while a save writes: the window repaints meanwhile, and the file half written is no
    // outside change.
    bool m_writing = false;
    bool m_closing = false;
    int m_fileSize = -1;
    // The file as last read or written, and as the user last decided about it.
    DiskStamp m_diskStamp;
    DiskStamp m_answeredStamp;
    bool m_askingAboutDisk = false;
    // Files (codeedit_file.cpp).
    QString m_codecName = QStringLiteral("Default");
    int m_byteOrderMark = 0;
    int m_lineEnding = 3;
    bool m_cFamily = false;
    int m_undecodable = 0;
    bool m_lastModified = false;
    std::unique_ptr<AutoRecoveryFile> m_autoRecovery;
    // The serial of the newest undo step the recovery copy holds; 0 for none.
    quint64 m_autoRecoverySnapshot = 0;

    // View.
    int m_lineNumberingMode = 0;
    int m_iconMarginWidth = 30;
    QScrollBar *m_horizontalScrollBar = nullptr;
    AmbrelScrollBar *m_verticalScrollBar = nullptr;
    Q3Frame *m_cornerFrame = nullptr;
    bool m_showHorizontalScrollBar = true;
    bool m_showVerticalScrollBar = true;
    bool m_viewWhitespace = false;
    bool m_buildMarks = true;
    int m_skippedTextAlpha = 255;

    // Caret.
    int m_insertCaretStyle = BarCaret | BlinkingCaret;
    int m_overwriteCaretStyle = BlockCaret | BlinkingCaret;
    QTimer m_blinkTimer;

    // Fonts and metrics.
    QFont m_textFont;
    QFont m_styleFonts[8];
    QFont m_printFonts[8];
    QFont m_smallFont;
    QFont m_lineNumberFont;
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_ascent = 0;
    int m_digitWidth = 1;
    bool m_fixedPitch = true;
    bool m_fontSizeOverridden = false;
    int m_antiAliasingThreshold = 0;
    QString m_fontPitch;
    QPointer<QWidget> m_textSizePopup;

    // Printing.
    QPainter *m_printPainter = nullptr;
    PageLayout m_pageLayout;
    int m_printLineHeight = 0;
    int m_printAscent = 0;
    int m_linesPerPage = 0;

    // Options and input state.
    bool m_ibeamCursor = true;
    bool m_hideMouseWhileTyping = false;
    bool m_copyOnSelect = false;
    bool m_ctrlWheelZoom = true;
    bool m_suppressContextMenu = false;
    bool m_mouseInside = false;
    int m_repeatCount = 0;

    // The code model's answers and the lists a pending request fills.
    CodeModelLineRanges m_skippedRanges;
    CodeModelNamedLines m_includeList;
    CodeModelNamedLines m_functionList;
    std::shared_ptr<CodeModelLineRanges> m_pendingRanges;
    std::shared_ptr<CodeModelNamedLines> m_pendingIncludes;
    std::shared_ptr<CodeModelNamedLines> m_pendingFunctions;

    // Timers: the mouse tick, suggestions, auto-recovery and the completion poll belong to
    // concerns still to come, which connect them; the skipped-ranges refresh is connected.
    QTimer m_mouseTickTimer;
    QTimer m_suggestionTimer;
    QTimer m_autoRecoveryTimer;
    QTimer m_skippedRangesTimer;
    QTimer m_completionPollTimer;

    // Key handling and language settings (codeedit_keys.cpp, codeedit_language.cpp).
    // The options of the key handling, read by the settings pass.
    void loadKeySettings();
    // The typing step of keyPressEvent for a key that produces text.
    void typeKey(const QString &text);
    bool m_slashCommentsSelection = false;
    bool m_surroundSelection = true;
    bool m_suggestionsWhileTyping = true;
    bool m_indentPreprocessorLines = true;
    IndentRules m_indentRules;
    int m_language = -1;
    bool m_isAssemblyFile = false;
    QStringList m_languageWords;
    // Painting and line marks (codeedit_paint.cpp, codeedit_marks.cpp).
    void paintLine(QPainter &painter,
                   const QRect &exposed,
                   int line,
                   CodeEditLine *record,
                   const CodeBufferPosition &caretVisual,
                   bool selectionSet,
                   int caretRowY);
    void paintSelectionBand(QPainter &painter, int line, const QColor &colour);
    void paintCaretShape(QPainter &painter, int x, int y, int width, bool dense);
    // The document's end shows on screen (disassembly views load more then).
    virtual void documentEndVisible() {}
    int m_executionLine = -1;
    DelimiterHighlight m_delimiterHighlight;
    bool m_highlightOffScreenDelimiters = false;
    QList<int> m_columnGuides;
    PropertyValue *m_columnGuideSetting = nullptr;

    // Mouse, wheel, drag and drop, focus and text size (codeedit_mouse.cpp) ----------------
public:
    // The mouse gesture in progress: 0 none, 1 selecting by characters, 2 by words, 3 by
    // lines, 4 dragging the selected text.
    enum DragState { NoDrag = 0, DragCharacters = 1, DragWords = 2, DragLines = 3, DragText = 4 };
    int dragState() const { return m_dragState; }
    // Whether a text drag hovers over the editor, and the caret when it entered (and after a
    // drop).
    bool dropCaretShown() const { return m_dropCaretShown; }
    CodeBufferPosition caretBeforeDrop() const { return m_caretBeforeDrop; }
    bool isMouseInside() const { return m_mouseInside; }
    // The text size slider strip ("TextSizePopup") at a point of the widget: 6 to 36 points,
    // the slider sets the size and a button makes it permanent. Replaces an open one.
    void createTextSizePopup(const QPoint &point);
    QWidget *textSizePopup() const { return m_textSizePopup; }
    // A press or double click in the margin: Alt makes the line the bookmark line, any other
    // toggles (with Ctrl: enables or disables) the line's breakpoint.
    virtual void marginPressEvent(QMouseEvent *event);
    // The margin's context menu at a point of the widget.
    virtual void
    marginMenu(const QPoint &point); // Mouse moves with exactly Ctrl held; nothing here.
    virtual void ctrlMoveHook(QMouseEvent *event) { Q_UNUSED(event) }
    // The line last Alt-clicked in a margin of any editor.
    static int bookmarkLine();

public slots:
    // Follows the mouse while a selection gesture runs (every 50 ms while the button is held).
    void mouseTick();
    // Tab size 2 to 16 and text size 6 to 36 points, one step each.
    void increaseTabSize();
    void decreaseTabSize();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

public:
    // What a text drop does at a document position: with ownSelection (the drag carried this
    // editor's selection) a move or copy of the selection that leaves the dropped text
    // selected, and nothing but a deselection inside the selection itself; otherwise a paste.
    void dropText(const QString &text, const CodeBufferPosition &at, bool ownSelection, bool move);

private:
    // The text drag that a press inside the selection starts.
    void startTextDrag();
    // Moves the caret to a position without scrolling the view.
    void moveCaretForMouse(const CodeBufferPosition &position);
    QPoint m_mousePoint;
    bool m_mouseMoved = false;
    int m_dragState = NoDrag;
    CodeBufferPosition m_dropPosition;
    bool m_marginPress = false;
    CodeEditSelection m_wordDragOrigin;
    int m_wheelRemainder = 0;
    bool m_dropCaretShown = false;
    CodeBufferPosition m_caretBeforeDrop{0, 0};
    qint64 m_dragScrollTime = 0;

    // Line, word and conversion commands (codeedit_commands.cpp) --------------------------
public:
    // The word at the caret, the single character there, an empty text on white space and a
    // null text past the line's end.
    QString wordOrCharAtCaret() const;
    // The pixel rectangle of the word at a position, or a null rectangle.
    QRect wordRectAt(const CodeBufferPosition &position) const;
    QChar charAtCaret() const;
    QString blockText(const CodeBufferPosition &from, const CodeBufferPosition &to) const;
    QStringList getContents() const;

public slots:
    virtual void moveSelectedLineUp();
    virtual void moveSelectedLineDown();
    virtual void transposeLines();
    virtual void transposeWords();
    virtual void underline();
    virtual void subscript();
    virtual void superscript();
    virtual void numberedList();
    virtual void listItem();
    virtual void textStart();
    // Re-indents an XML document (suffix "xml", "qvProject" or "wyn"); nothing when it is not
    // well-formed.
    virtual void tidyDocument();
    virtual void camelcase();
    virtual void cast(const QString &type);
    // Join the caret line with the next (the numeric argument's count of times, or once per
    // line break of the selection).
    virtual void joinLines();
    virtual void joinLinesWithoutSpace();
    virtual void duplicateLine();
    virtual void convertToHTML();
    virtual void convertToString();

    // Find, replace and mark all (codeedit_find.cpp, over editcore/codeeditfind.h) --------
    // Searches report through message(), note() and error(). The find dialog comes from the
    // search layer (Service<EditorFindDialogs>); the find bar is
    // CodeEditFindIncrementalDialog (codeeditfindincrementaldialog.h).
public slots:
    // The find bar in the main window's compact mode, else the find dialog.
    virtual void find();
    // The modal find dialog (replace: in replace mode); answers the dialog's result.
    virtual void findDialog();
    virtual int replace();
    virtual void findIncremental();
    void findIncrementalDialogClosed();
    // With the environment's find text and options, reporting and wrapping.
    virtual void findNext();
    virtual void findPrev();
    // The selected text (else the word at the caret), literally and with its case.
    virtual void findNextSelected();
    virtual void findPrevSelected();
    // The caret to the first line of the next (previous) function of the code model's list.
    virtual void findNextFunction();
    virtual void findPrevFunction();
    virtual void replaceNext();
    virtual void replaceAll();
    virtual void markAll();
    virtual void markAllSelected();

public:
    // The core search (CodeEditFind::find) with the editor's reports.
    bool
    find(const CodeBufferPosition &position, const QString &text, const FindParameters &parameters);
    // Whether the user stopped the last find (Escape in its progress dialog).
    bool findStopped() const { return m_findStopped; }
    // Within the selection when the open replace dialog's in-selection box is ticked.
    void replaceAll(const FindParameters &parameters);
    // Every line with a match gets a bookmark of the bookmark colour option.
    void markAll(const FindParameters &parameters);
    // The find marks' matches; with complete, only as many lines as the find bar counts at a
    // keystroke (countedLines), and whether that was the whole document.
    int countMatches(bool *complete = nullptr) const;
    static constexpr int countedLines = 1000000;
    int currentMatchNumber() const;
    // The environment's find request: the newest find and replace texts and the options.
    static FindParameters environmentFindParameters();
    // The open find dialog and find bar, or null.
    QDialog *activeFindDialog() const;
    CodeEditFindIncrementalDialog *incrementalFindBar() const;

private:
    int runFindDialog(bool replaceMode);
    QPointer<QDialog> m_activeFindDialog;
    QPointer<CodeEditFindIncrementalDialog> m_incrementalFindBar;
    bool m_findStopped = false;
    // Bookmarks (codeedit_bookmarks.cpp): the editor's own bookmark commands work on the
    // line marks; setting or clearing a line's bookmark keeps the bookmarks window's row in
    // step (BookmarksWindow::instance(), editors/bookmarkswindow.h).
public slots:
    // Clears the caret line's bookmark when it has one, else sets one with the fill.
    virtual void bookmarkToggle(AmbrelLinearGradient::Fill fill);
    // The same with the default bookmark flag.
    virtual void bookmarkToggle();
    // Caret to column 0 of the next (previous) bookmarked line, wrapping round the document;
    // nothing when no line is bookmarked.
    virtual void bookmarkNext();
    virtual void bookmarkPrev();
    virtual void bookmarkFirst();
    virtual void bookmarkLast();
    // Clears every line's bookmark and deletes the file's rows in the bookmarks window.
    virtual void bookmarkClearAll();
    // The margin palette's choice for the line last Alt-clicked in a margin: "Clear" clears
    // its bookmark, any other colour name sets it with that flag.
    void setBookmark(const QString &colourName);

public:
    // Sets (flag not 0) or clears the bookmark of a 0-based line, in the editor and in the
    // bookmarks window.
    virtual void setLineBookmark(int line, int flag);
    void clearLineBookmark(int line) { setLineBookmark(line, 0); }
    // Whether a 0-based line carries a bookmark.
    bool isBookmarked(int line) const;
    // The margin's colour palette at a global position, for the bookmark line.
    virtual void showBookmarkPalette(const QPoint &globalPosition);

    // Navigation, the code model's go-to requests and the debugger commands
    // (codeedit_navigation.cpp) ------------------------------------------------------------
public:
    // The go-to submenus of the context menu, made on first use; each fills itself when it is
    // about to show.
    enum GotoMenu { GotoBookmarkMenu = 0, GotoBreakpointMenu, GotoFunctionMenu, IncludeFilesMenu };
    QMenu *gotoMenu(GotoMenu which);
    // Clears the breakpoint and execution marks of every line and repaints; the main window
    // calls it when the breakpoints change.
    void invalidateBreakpoints();
    // The file an include directive names: beside this file, in the code model's include
    // folders ("-I"), then in the system's; an empty path when none exists.
    Path includedFilePath(const QString &name) const;
    // Opens the chooser of functions (methods true) or included files; nothing while a
    // keystroke macro is being recorded.
    virtual void openMethodChooser(bool methods);

public slots:
    // Asks for a line number ("Go To Line") and goes there.
    virtual void gotoLine();
    // A 1-based line, the caret on its first non-blank character.
    void gotoLine(int line);
    // A 1-based line and column (a negative column: the first non-blank character); a
    // target up to five lines beyond the view scrolls just far enough, a farther one is
    // centred.
    virtual void gotoLine(int line, int column);
    // The text on that line (or the next one), whose occurrences are then marked; the line
    // alone when neither holds it.
    virtual void gotoLine(int line, const QString &text);
    // As above, a column of 0 or more being taken without searching.
    virtual void gotoLine(int line, int column, const QString &text);
    // As gotoLine(int, QString), with the text found selected.
    virtual void gotoLineAndSelect(int line, const QString &text);
    void gotoBookmarkMenuAboutToShow();
    void gotoBreakpointMenuAboutToShow();
    void gotoFunctionMenuAboutToShow();
    void includeFilesMenuAboutToShow();
    // Whether the file takes part in code completion (C or C++ source or header).
    bool includeFileInCodeCompletion() const
    {
        return includeInCodeCompletion() && !beyondCodeModel();
    }
    // Whether the code model leaves the file alone: one read a line at a time (of
    // lazyReadThreshold bytes or more) would be parsed, and when changed sent, whole.
    bool beyondCodeModel() const;
    // The code model for this file: none for a file beyond it.
    CodeModel *codeModel() const;
    // On an include directive (without a selection) the included file opens; otherwise the
    // code model is asked where the symbol at the caret is declared (defined).
    virtual void goToDeclaration();
    virtual void goToDefinition();
    virtual void findReferences();
    virtual void addToWatch();
    // Edits the caret line's breakpoint, or makes a new one there.
    virtual void editBreakpoint();
    virtual void deleteBreakpoint();
    // The syntax checker of the file's suffix, else a compile of the file in its project.
    virtual void checkSyntax();
    // Opens the query (a %1 in it takes the selection, else the word at the caret) in the
    // external browser; only http and https addresses are opened.
    virtual void executeQuery(const QString &query);
    virtual void help();
    virtual void findMethod() { openMethodChooser(true); }
    virtual void findInclude() { openMethodChooser(false); }

private:
    // Sends the cursor query of a kind (0 declaration, 1 definition), or for references;
    // true when it went out or an include directive was followed.
    bool requestCursorReference(int kind, bool forReferences);
    void fillLineMenu(QMenu *menu,
                      const QList<int> &lines,
                      const QString &emptyText,
                      const char *actionName);
    void fillChooserMenu(QMenu *menu, bool methods);
    QPointer<QMenu> m_gotoMenus[4];

    // Source formatting with clang-format (codeedit_format.cpp) ----------------------------
public slots:
    // Saves the document, formats the file (or the selected lines) with clang-format and
    // replaces the document with the result as one undo step; a failed save or run changes
    // nothing and the formatter's errors go to the code formatter's log.
    virtual void sourceFormat();
    // Chooses the formatter style by its index among the style option's values.
    void setFormatterStyle(int index);

public:
    // The clang-format command line sourceFormat runs, program first.
    QStringList sourceFormatCommandLine() const;
    // Code completion and the suggestion popup (codeedit_completion.cpp, over
    // editcore/codecompletion.h; the popup is editors/suggestionpopup.h) ------------------
    // Typing asks after a pause of 0 ms (m_suggestionTimer); a request polls the code model
    // every 15 ms (m_completionPollTimer) until its answer is in, then presents it, or asks
    // again when the caret moved meanwhile.
public:
    // Whether a file takes part in code completion: C and C++ sources and headers.
    static bool takesPartInCodeCompletion(const Path &file);
    bool includeInCodeCompletion() const { return takesPartInCodeCompletion(m_filePath); }
    // The lists the last collation made, and the prefix and flag of the last request.
    const CodeCompletion::Suggestions &suggestions() const { return m_suggestions; }
    const CodeCompletion::Signatures &signatures() const { return m_signatures; }
    const QList<Bookmark> &completionDiagnostics() const;
    QString completionPrefix() const { return m_completionPrefix; }
    bool suggestWithoutPrefix() const { return m_suggestWithoutPrefix; }
    CodeBufferPosition completionPosition() const
    {
        return CodeBufferPosition(m_completionLine, m_completionColumn);
    }
    bool completionRequestPending() const { return m_completionPollTimer.isActive(); }
    // Hides and deletes the suggestion popup when it belongs to this editor.
    void hideSuggestions();
    // The unsaved buffers for a code-model request: the main window's, with this editor's own
    // text first when it is modified and the main window did not list it.
    CodeModelUnsavedFiles codeModelBuffers();

public slots:
    // Decides whether to ask the code model for suggestions at the caret, and asks.
    virtual void findSuggestions();
    // Turns the code model's answer into the suggestion list and the signatures, adds the
    // matching code templates and the caret line's diagnostics.
    void collateSuggestions();
    // Asks for suggestions at once, with or without a typed prefix.
    void showSuggestions();
    void pollCodeCompletion();
    // Shows the collated lists in a new popup under the caret (none when all are empty).
    virtual void presentSuggestions();

private:
    void initCompletion();
    // The open popups see a key first; true when the key was used up there.
    bool routeKeyToPopups(QKeyEvent *event);
    void acceptSuggestion(const CodeCompletion::Suggestion &suggestion);
    int m_completionColumn = -1;
    int m_completionLine = -1;
    QString m_completionPrefix;
    bool m_suggestWithoutPrefix = false;
    // Set by showSuggestions: the next request goes out without a typed prefix too.
    bool m_suggestionsAsked = false;
    CodeCompletion::Suggestions m_suggestions;
    CodeCompletion::Signatures m_signatures;
    std::shared_ptr<QList<Bookmark>> m_diagnostics;
    std::shared_ptr<CodeModelCompletions> m_completionResults;

    // Tips, the code model's cursor answers, the diagnostic popup and the HUD
    // (codeedit_tips.cpp) ---------------------------------------------------------------
    // Polls of the code model run every 15 ms (m_cursorPollTimer), never at zero delay.
public:
    // The tip of a point of the widget: over the margin and, while debugging, over an
    // expression the listeners of marginTipRequested and dataTipRequested give it (through
    // setTipText while the signal runs); otherwise the code model's evaluation of the symbol
    // under the point, when the hover-evaluation option is on.
    virtual void showTip(const QPoint &point);
    void setTipText(const QString &text) { m_tipText = text; }
    QString tipText() const { return m_tipText; }
    // Waits for the code model's answer to a cursor query that this editor sent (go to
    // definition with definitionWanted, go to declaration without it, or, with
    // forReferences, find references) about a word, then acts on it.
    void awaitCursorReference(bool definitionWanted,
                              const QString &word,
                              const std::shared_ptr<std::optional<CodeModelCursor>> &answer,
                              bool forReferences = false);
    bool cursorReferencePending() const { return m_cursorPollTimer.isActive(); }
    // The file of the editor this one was opened from by go to definition, if any.
    Path openedFrom() const { return m_openedFrom; }
    void setOpenedFrom(const Path &file) { m_openedFrom = file; }
    // Shows a located diagnostic just above the caret (severity 2 note and above, when the
    // diagnostic-popup option is on); answers the option.
    bool showDiagnostic(const Bookmark &diagnostic);
    // The shown diagnostic popup of the program, null when none is.
    static QWidget *diagnosticPopup();
    static void hideDiagnosticPopup();
    // Hides the tips shown for this editor: its diagnostic popup and the tip label.
    void hideOwnTips();
    // The strip of commands above a global point after a mouse selection (the HUD option).
    virtual void showHUD(const QPoint &globalPoint);

public slots:
    void pollCursorEvaluateCompleted();
    void pollGetCursorReferenced();
    void pollGetCursorReferencedForFindReferences();

private:
    void initTips();
    // Reports a message at the caret through the main window's locate.
    void reportAtCaret(const QString &text);
    // Whether the cursor query's answer is in; polls again later while it is not.
    bool cursorAnswerArrived();
    QString m_tipText;
    Path m_openedFrom;
    QTimer m_cursorPollTimer;
    QTimer m_evaluationPollTimer;
    std::shared_ptr<QString> m_evaluation;
    QPoint m_evaluationPoint;
    QRect m_evaluationRect;
    std::shared_ptr<std::optional<CodeModelCursor>> m_cursorAnswer;
    bool m_definitionWanted = false;
    bool m_cursorForReferences = false;
    QString m_cursorWord;

    // Debugger, script and argument commands (codeedit_debugcommands.cpp) ---------------
public slots:
    // The word at the caret in the quick watch dialog, evaluated at once.
    virtual void quickWatch();
    virtual void removeFromWatch();
    // The memory window at "&" + word, sized "sizeof " + word.
    virtual void locateMemory();
    // The disassembly at the caret line's address; nothing for a line without code.
    virtual void locateDisassembly();
    // Breakpoint-window states: 0 none, 1 removed, 2 enabled, 3 disabled.
    virtual void toggleBreakpoint();
    virtual void toggleBreakpointEnable();
    virtual void setExpressionBreakpoint();
    // The document as a script, under the file's name.
    virtual void runScript();
    // Scrolls so that a line shows in the middle; nothing for a negative line.
    virtual void preview(int line);

public:
    // Sets a line's breakpoint-window state and repaints.
    void toggleBreakpointAt(int line, int state);
    // The context menu, mouse gestures, keystroke macro playback and page printing
    // (codeedit_menu.cpp, the gestures in codeedit_mouse.cpp, codeedit_macro.cpp,
    // codeedit_print.cpp) -------------------------------------------------------------------
public:
    // The option text of a mouse gesture (button + 3 x modifier: buttons 0 left, 1 middle,
    // 2 right; modifiers 0 none, 1 Shift, 2 Ctrl, 3 Alt) when it names a command; empty for
    // "Default", an unknown text and the gestures that cannot be bound.
    static QString mouseGestureName(int gesture);
    // The main window's command bound to a gesture, or null.
    Q3Action *mouseCommandFor(int gesture) const;
    // The text area's context menu, built afresh for a request: buildTextMenu makes it (the
    // shared actions then carry the word at the caret as their argument), textMenu runs it
    // at the event's point and closeTextMenu destroys it and takes the word off the actions
    // again. The menu is the editor's child; null while none is open.
    virtual void textMenu(QContextMenuEvent *event);
    AmbrelPopupMenu *buildTextMenu();
    void closeTextMenu();
    AmbrelPopupMenu *openContextMenu() const;

    // Keystroke macros: the recording state (0 off, 1 recording, 2 paused) and its switches.
    // startRecording works from the off state only and empties the macro; stopRecording
    // ends recording and keeps the macro; cancelRecording ends it and empties the macro.
    // Pausing works while recording, resuming while paused; both answer the new state.
    static void startRecording();
    static void stopRecording();
    static void cancelRecording();
    static int pauseRecording();
    static int resumeRecording();
    // Runs the command of one macro step; false for a code that replays nothing.
    bool runMacroStep(int command, const QString &text);

public slots:
    // Replays the macro's steps on this editor, each as if the user had run its command (an
    // undo step each); nothing unless the recording state is off.
    virtual void playKeystrokeMacro();
    // The environment's recording commands, run on the current editor: they switch the shared
    // recording state as the statics above do (the pause command pauses while recording and
    // resumes while paused).
    void startKeystrokeRecording();
    void stopKeystrokeRecording();
    void cancelKeystrokeRecording();
    void pauseKeystrokeRecording();

public:
    // Printing: draws one page (0-based) of the document on the painter given to initPrint,
    // in the printer fonts and the colour scheme's styles; answers the lines per page.
    int printPage(int page) override;

private:
    // Runs the command bound to a gesture, with the caret moved to the press first; false
    // when the gesture is bound to none.
    bool runMouseGesture(int gesture, const CodeBufferPosition &at, QMouseEvent *event);
    QPointer<AmbrelPopupMenu> m_contextMenu;
};
