#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/codeeditlinelist.h"
#include "foundation/findpattern.h"

#include <QList>
#include <QObject>
#include <QRegExp>
#include <QString>

#include <memory>

class CodeEditTransaction;
class CodeEditAction;

// The code editor without its widget: the document, the caret and the stream or block
// selection, the edit batches with their undo records and the undo and redo lists, and the
// primitives that every editing command changes the document through. Everything a command
// does to the text can be done and tested here without a window; the widget (CodeEdit,
// editors/codeedit.h) owns one model, shows it and overrides the view hooks below.
//
// Where things go (add to the file of the concern, keep this class to the editing core):
// - codeeditmodel.cpp: batches, positions, caret and selection setters, scrolling rules;
// - codeeditmodel_primitives.cpp: insert, delete, block and replacement primitives;
// - codeedittransaction.cpp: the undo records and how they revert and apply;
// - codeeditmodel_undo.cpp: undo and redo of whole steps, clearing, typing and its merge;
// - codeeditmodel_delimiters.cpp: the delimiter search over the language's pairs;
// - codeeditmovement.h: the caret movement, scrolling and selection commands as functions
//   on the model; keystrokemacro.h: the shared keystroke macro and its command numbers;
// - text commands that work on lines or the selection (case, sort, tabify, comment, align,
//   transpose ...) go into editcore/textcommands/ as functions taking a CodeEditModel, each
//   one edit batch; the widget's slots call them;
// - beside it in editcore/, a file each: the lexers and styled line text
//   (syntaxhighlighter.h: the SyntaxHighlighter that CodeEditLineList holds), the core find
//   over the lines (codeeditfind.h), the colour schemes (editorcolorscheme.h), the key-map
//   file (keyboardmapfile.h) and the binary editor's byte source (binaryeditinterface.h);
//   punctuation, the line trackers, the spell checker and the debugger interface are here.
//
// Positions are (line, character column) unless a name says visual. Lines and columns
// shown to users and passed in numberOfLinesChanged are 1-based. GUI thread only.
class CodeEditModel : public QObject
{
    Q_OBJECT

public:
    // The flag bits of an edit batch (beginEdit, endEdit); a batch collects the flags of every
    // endEdit call.
    enum BatchFlag {
        RepaintAll = 0x2,       // repaint the whole editor when the batch ends
        Wrap = 0x4,             // caret movement may wrap to the neighbouring line
        Extend = 0x8,           // extend the selection from the caret at the start to the end
        Deselect = 0x10,        // remove the selection (at the start and again at the end)
        NoScroll = 0x20,        // do not scroll to keep the caret visible
        NoFinished = 0x40,      // do not emit finished()
        Changed = 0x80,         // the document or the horizontal scroll position changed
        CentreFarJumps = 0x200, // centre the view when the caret jumps far
        HideSuggestions = 0x400,
        DropMultiLineBlock = 0x800,
        PrimitiveChange = Changed | RepaintAll // how primitives close their own batch
    };
    // The edit modes of a document; the same values as Edit::ModState.
    enum ModState { Modifiable = 0, ReadOnly = 1, Locked = 2 };
    enum SelectionMode { StreamSelection = 0, BlockSelection = 1 };

    // The caret scroll margins, shared by every editor of the program.
    struct ScrollMargins
    {
        bool enabled = false;
        int top = 5;
        int bottom = 5;
        int left = 10; // kept for their setters only
        int right = 10;
    };
    static ScrollMargins &scrollMargins();

    // How far past the end of the document, and past the end of a line, a position may reach
    // in virtual space: the visible rows (at least MinVirtualLines) below the last line, and
    // MaxVirtualColumns past a line's end. Primitives materialise a position with line feeds
    // and blanks before they edit there; farther positions are brought back to these bounds,
    // so that a stray position can never make the editor allocate without limit.
    static constexpr int MinVirtualLines = 64;
    static constexpr int MaxVirtualColumns = 4096;
    int lastVirtualLine() const;

    explicit CodeEditModel(QObject *parent = nullptr);
    ~CodeEditModel() override;

    // The document.
    CodeEditLineList &lines() { return m_lines; }
    const CodeEditLineList &lines() const { return m_lines; }
    int lineCount() const { return m_lines.count(); }
    // The whole document: the lines joined with line feeds, none after the last.
    QString text() const { return m_lines.toPlainText(); }
    // Replaces the document without undo: split at line feeds keeping empty parts (carriage
    // returns stay), no lines at all for an empty text. Undo lists, caret, selection and the
    // change counter are left alone, but the steps made so far belong to the old text and can
    // no longer be undone or redone; the widget repaints.
    void setText(const QString &text);
    void setLines(QStringList lines);
    // The same with the lines of a file read a line at a time (CodeEditLineList::setSourceLines).
    void setSourceLines(std::shared_ptr<const TextLineSource> source,
                        std::vector<TextLineRun> runs);

    // Options the editing rules read (the widget's settings pass sets them).
    int tabSize() const { return m_tabSize; }
    // Values below 1 give 1.
    void setTabSize(int tabSize);
    bool virtualSpace() const { return m_virtualSpace; }
    void setVirtualSpace(bool on) { m_virtualSpace = on; }
    bool editReadOnlyFiles() const { return m_editReadOnlyFiles; }
    void setEditReadOnlyFiles(bool on) { m_editReadOnlyFiles = on; }
    // 0 off; 2 also highlights the delimiter at the caret after every batch.
    int delimiterHighlightMode() const { return m_delimiterHighlightMode; }
    void setDelimiterHighlightMode(int mode) { m_delimiterHighlightMode = mode; }
    bool currentLineHighlight() const { return m_currentLineHighlight; }
    void setCurrentLineHighlight(bool on) { m_currentLineHighlight = on; }
    // The option that marks the occurrences of a one-line selection.
    bool occurrenceHighlight() const { return m_occurrenceHighlight; }
    void setOccurrenceHighlight(bool on) { m_occurrenceHighlight = on; }

    // Indentation of the document's language (the language settings set them): whether
    // indentation is written with tabs, and the width of one indentation level (at least 1).
    bool useTabs() const { return m_useTabs; }
    void setUseTabs(bool on) { m_useTabs = on; }
    int indentSize() const { return m_indentSize; }
    void setIndentSize(int size);

    // The edit mode; a Locked document stays Locked unless force is set.
    int modState() const { return m_modState; }
    void setModState(int state, bool force);
    // Whether the document may be changed now: always when Modifiable, never when Locked;
    // when ReadOnly, readOnlyFileEdit() is emitted first (its receiver may make the document
    // Modifiable) and the answer is then whether read-only files may be edited or the
    // document became Modifiable.
    bool okToEdit();
    // Whether edits may be attempted at all: not Locked, and not ReadOnly unless read-only
    // files may be edited.
    bool canModify() const;

    // Caret and selection.
    CodeBufferPosition caret() const { return m_caret; }
    int goalColumn() const { return m_goalColumn; }
    void setGoalColumn(int column) { m_goalColumn = column; }
    CodeBufferPosition anchor() const { return m_anchor; }
    CodeBufferPosition selectionEnd() const { return m_selectionEnd; }
    CodeBufferPosition anchorVisual() const { return m_anchorVisual; }
    CodeBufferPosition selectionEndVisual() const { return m_selectionEndVisual; }
    int selectionMode() const { return m_selectionMode; }
    bool caretEnabled() const { return m_caretEnabled; }
    void setCaretEnabled(bool enabled) { m_caretEnabled = enabled; }
    bool caretShown() const { return m_caretShown; }
    void setCaretShown(bool shown) { m_caretShown = shown; }

    // Moves the caret: a negative line means line 0 with the column read as a visual column;
    // a line past the virtual end (visible rows + lines - 2) is brought back to it; without
    // virtual space and noClamp the line is brought into the document and (outside block
    // mode) the column to the line's end. Scrolls by the margin rules and runs an empty batch
    // (horizontal scrolling, repaint, finished()). A request equal to the caret does nothing.
    void setCaretPosition(const CodeBufferPosition &position, bool noClamp = false);
    void setCaretColumn(int column, bool noClamp = false);
    // Selects from anchor to end in one batch that repaints; the caret goes to the later of
    // the two (clamped as setCaretPosition does; anchor and end are stored as given).
    void setSelection(const CodeBufferPosition &anchor,
                      const CodeBufferPosition &end,
                      bool leaveBlockMode = false);
    void setSelection(const CodeEditSelection &selection, bool leaveBlockMode = false)
    {
        setSelection(selection.first, selection.second, leaveBlockMode);
    }
    void setSelectionMode(int mode);
    // Sets the anchor (which 0) or the selection end (which 1), with its block corner in block
    // mode; no batch, no repaint.
    void setSelectionEndpoint(int which, const CodeBufferPosition &position);
    // Both ends set, and not a zero-width block (a multi-line caret, not a selection).
    bool hasSelection() const;
    bool isZeroWidthBlock() const;
    // A block selection (zero-width or not) over two or more lines.
    bool isMultiLineBlock() const;
    // Removes the selection unless it is a zero-width block; repaints.
    void deselect();
    // Removes a block selection that spans two or more lines, zero-width blocks included.
    void deselectMultiLineBlock();
    // The selection widened to whole lines: (first line, 0) and (last line, 0), the last
    // line being the later end's line plus one when that end is not at column 0.
    CodeEditSelection selectedLineRange() const;
    // Widens the selection to whole lines in place (the anchor is taken as the earlier end).
    void selectWholeLines();
    void swapAnchors();
    void limitCursor();
    // The selected text: the block's rectangle one line of text per document line, or the
    // text between the stream selection's ends; empty without a selection.
    QString getSelectedText() const;
    // The selected text when a non-empty selection lies on one line (wasWord false), else the
    // word at the caret (wasWord true).
    QString getCurrentWord(bool *wasWord = nullptr) const;
    // The word (letters, digits, '_') at or just before the caret, empty when none.
    QString wordAtCaret() const;
    // Within a non-empty selection: earlier end <= position < later end.
    bool isInSelection(const CodeBufferPosition &position) const;
    // Searches line by line from (line, column): forwards from the column with indexIn,
    // backwards up to it with lastIndexIn; without a match on to the next line at column 0 (the
    // previous line at its end) until lineBudget lines were searched or the document ends. On a
    // match line and column are set to it and the answer is true.
    bool
    findInLines(const QRegExp &pattern, bool forward, int &column, int &line, int lineBudget) const;
    // The find-marks pattern that the painter marks in the text, and its whole-words flag.
    const FindPattern &findMarks() const { return m_findMarks; }
    bool findMarksWholeWords() const { return m_findMarks.wholeWords(); }
    // Marks a literal text, case-sensitively.
    void setFindMarks(const QString &text, bool wholeWordsOnly, bool greedy = false);
    void setFindMarks(const FindPattern &pattern) { m_findMarks = pattern; }
    // Marks the one-line selection's text elsewhere when that option is on and no find dialog
    // of this editor is open; otherwise no marks.
    void updateSelectionMarks();
    // Puts the caret on the text's first occurrence in the caret line (else the line above)
    // and marks the text; nothing when neither line holds it.
    void putCursorOn(const QString &text);
    void putCursorOn(int column, int length);

    // Column measures.
    // Character column to visual column (tabs to the next multiple of the tab size); a
    // negative column gives (-1, -1); a line outside the document counts as empty.
    CodeBufferPosition visualPosition(const CodeBufferPosition &position) const;
    // Visual column back to the character column on the same line: a visual column inside a
    // tab's span gives the character after the tab, columns past the end count one each, and
    // a line without tabs keeps the column.
    CodeBufferPosition characterPosition(const CodeBufferPosition &visual) const;
    // The visual width of the leading blanks of a text starting at a visual column.
    int indentWidth(const QString &text, int startColumn) const;
    // The visual width of a line's leading blanks and tabs; 0 outside the document.
    int indentation(int line) const;
    // (last line, its length), or (-1, 0) for an empty document.
    CodeBufferPosition documentEndPosition() const;
    // The visual width of a text from a visual column: tabs to the next tab stop.
    int visualWidth(const QString &text, int startColumn = 0) const;

    // View state the scrolling rules use; the widget keeps it up to date.
    int topLine() const { return m_topLine; }
    // Clamped to 0 .. lines - 1; a change scrolls in a batch that repaints.
    void setTopLine(int line);
    int leftColumn() const { return m_leftColumn; }
    void setLeftColumn(int column);
    int visibleLines() const { return m_visibleLines; }
    void setVisibleLines(int lines) { m_visibleLines = lines; }
    // The number of character columns the text area shows, for a model without a widget.
    void setTextColumns(int columns) { m_textColumns = columns; }
    // The top line that puts the caret line in the middle of the view.
    void scrollMiddle();
    // Scrolls by the margin rules so that a line shows; true when it lay outside the kept
    // area. With testOnly nothing moves.
    bool testCaretVisible(const CodeBufferPosition &position,
                          bool centre = false,
                          bool testOnly = false);

    // Edit batches. Batches nest; only the outermost opens a transaction of the kind and
    // only the outermost close finishes it (scrolling, repaint, undo step, finished()).
    void beginEdit(int flags = 0, int kind = 0);
    void endEdit(int flags = 0);
    int editDepth() const { return m_editDepth; }
    int editFlags() const { return m_editFlags; }
    // Asks for a full repaint: at once outside a batch, at the end of an open one.
    void requestFullRepaint();
    CodeEditTransaction *currentTransaction() const { return m_currentTransaction; }
    // Appends a record to the open transaction and notes that one was made; without an open
    // transaction the record is dropped (a failed contract).
    void addAction(std::unique_ptr<CodeEditAction> action);
    bool recorded() const { return m_recorded; }
    // Takes back what the open batch changed, for a long command that the user stopped: the
    // records made since the outermost batch opened are reverted from the last to the first
    // and dropped, so that closing the batch leaves no step; the caret goes back to where it
    // was when the batch opened.
    void revertOpenBatch();
    void addCaretRestorePoint();
    void addSelectionRestorePoint();

    // Undo history, newest first; both lists own their transactions.
    const QList<CodeEditTransaction *> &undoList() const { return m_undoList; }
    const QList<CodeEditTransaction *> &redoList() const { return m_redoList; }
    bool canUndo() const { return !m_undoList.isEmpty(); }
    bool canRedo() const { return !m_redoList.isEmpty(); }
    // Moves the newest transaction between the lists (the undo and redo commands' bookkeeping;
    // the caller runs its records); null when the list is empty.
    CodeEditTransaction *moveNewestUndoToRedo();
    CodeEditTransaction *moveNewestRedoToUndo();
    // Empties both lists, deleting their transactions.
    void clearUndoHistory();

    // Undo and redo (codeeditmodel_undo.cpp). Each records its keystroke macro step first.
    //
    // Undoes the newest step in one batch that removes the selection first: its records are
    // reverted from the last to the first, so that the caret ends where the first one puts
    // it, and the step moves to the redo list. False when the document may not change or there
    // is nothing to undo. Steps made before the document was replaced without undo (setText)
    // belong to another text: they are dropped instead of run.
    bool undo();
    // Applies the newest undone step from the first record to the last in one batch that
    // removes the selection at its end; the step moves back to the undo list.
    bool redo();
    // Undoes (redoes) every step in one batch; the number of steps, or -1 when the document
    // may not change.
    int undoAll();
    int redoAll();
    // Empties the document in one batch: no selection, no lines, caret at the start, both
    // lists emptied; the empty document counts as saved.
    void clear();

    // Typing: each typed text is a step of its own kind (CodeEditTransaction::Typing) that
    // joins the typing step before it while the user keeps typing.
    //
    // Whether a typed text may join by the grouping option: 1 anything but a lone blank, 2
    // anything, other values nothing.
    static bool typingMayMerge(int grouping, const QString &text);
    // Before a keystroke: the serial of the step it would join, or 0. That is the newest step
    // when it is a typing step of the current text that ended where the caret stands, nothing
    // can be redone and it is not the step of the last save.
    quint64 typingMergeTarget() const;
    // After the keystroke's batch closed: moves the keystroke's records to the end of the
    // target step, which takes its closing caret; true when that happened.
    bool mergeTyping(quint64 target);
    // Types a text at the caret as the key handling does: one step that first deletes a
    // selection (a keystroke that replaced a selection never joins), then inserts the text
    // (into every line of a multi-line block) or types it over the text in overwrite mode,
    // records the macro step with the text, runs the afterTyping hook, and joins the previous
    // typing step when grouping allows. Nothing when the document may not change.
    void typeText(const QString &text, bool overwrite, int grouping);

    // Modification state: forced, or the newest undo step is not the one of the last save.
    bool isModified() const;
    // The newest undo step becomes the saved one; the forced flag is cleared.
    void resetModified();
    void setForcedModified(bool forced) { m_forcedModified = forced; }
    // Counts every primitive change.
    int modificationCount() const { return m_modificationCount; }

    // Primitives. Each asks okToEdit first and does nothing when refused; each opens its own
    // batch, so inside a command's batch its records join the command's undo step.
    //
    // Inserts at a position (made real first), moves the caret after the text and, with
    // record, adds an insert record.
    void insertText(const CodeBufferPosition &position, const QString &text, bool record = true);
    // The undo records' insertion and replacement: the text goes in exactly as given, carriage
    // returns at the ends of its lines included, and nothing is recorded.
    void restoreText(const CodeBufferPosition &position, const QString &text);
    void restoreSpan(const CodeBufferPosition &at, const QString &oldText, const QString &newText);
    // Deletes start .. end (made real first); the caret does not move.
    void
    deleteText(const CodeBufferPosition &start, const CodeBufferPosition &end, bool record = true);
    // Typing and pasting: into every line of a multi-line block, else at the caret.
    void insertAtCaret(const QString &text);
    // Inserts into count lines (negative: one per line of the text) at a visual column.
    void insertBlockText(const CodeBufferPosition &visual,
                         int count,
                         const QString &text,
                         bool record = true);
    // Widens the white space at a position by width visual columns (tabs where allowed).
    void insertIndentation(bool useTabs,
                           const CodeBufferPosition &position,
                           int width,
                           bool record = true);
    // The white space for width columns starting at a visual column.
    QString makeIndentation(bool useTabs, int startColumn, int width) const;
    // Deletes the selection as one "Delete" step; the caret goes to the earlier end.
    void deleteSelection();
    // Deletes the rectangle between two visual corners, line by line.
    void deleteBlock(const CodeBufferPosition &visualFrom,
                     const CodeBufferPosition &visualTo,
                     bool record = true);
    // Deletes width visual columns before a visual column on count lines.
    void
    deleteColumnsBefore(const CodeBufferPosition &visual, int count, int width, bool record = true);
    // Deletes the white space at the end of one line whose text is given.
    void deleteTrailingBlanks(int line, const QString &text);
    // Deletes trailing white space of every line, or of the selected lines.
    void deleteTrailingWhitespace();
    // Deletes the blank columns of a visual range over count lines; answers how many.
    int deleteWhitespaceColumns(const CodeBufferPosition &visual,
                                int delta,
                                int count,
                                bool record = true);
    // Deletes a line's leading white space.
    void deleteIndentation(int line);

    // Replacement primitives.
    //
    // Replaces the selection (a block is typed over) in one batch; nothing without one.
    void replaceSelection(const QString &text);
    // Replaces the span that oldText covers at a position by newText; the caret goes after
    // it. oldText gives only the span's shape (its length, or its lines when it has line
    // feeds); the document's text there is what goes.
    void replaceText(const CodeBufferPosition &at,
                     const QString &oldText,
                     const QString &newText,
                     bool record = true);
    // Types a text over the lines of a block from its top-left visual corner.
    void overwriteBlock(const CodeBufferPosition &topLeftVisual,
                        int lineCount,
                        const QString &text,
                        bool record = true);
    // Overwrite-mode typing: over the text at the caret, or over every line of a multi-line
    // block.
    void overwriteText(const QString &text);
    void replaceCurrentChar(QChar c);
    // Replaces the whole document, recorded as a delete and an insert; the caret stays.
    void replaceContents(const QString &text, bool record = true);
    // Makes a position past the end of the document or of its line real with recorded line
    // feeds and blanks.
    void fillToPosition(const CodeBufferPosition &position);
    // A position brought within the bounds of virtual space (see MinVirtualLines).
    CodeBufferPosition boundedPosition(const CodeBufferPosition &position) const;

    // The language's delimiters and the delimiter search (codeeditmodel_delimiters.cpp).
    //
    // The syntax language's delimiter pairs as groups of four characters, a backslash, the
    // opening character, a backslash and the closing one ("\\(\\)\\{\\}"), so that they
    // can stand in a regular expression's character class. Empty without a language, and then
    // no delimiter is ever matched.
    virtual QString delimiterText() const;
    // Whether a position lies inside a comment of the syntax language; never without one.
    virtual bool isInComment(const CodeBufferPosition &position) const;
    // Whether a line (1-based) lies in a range that the preprocessor skips.
    virtual bool isSkippedLine(int line) const;
    // Finds the delimiter at or next to a position on its line (the nearer of the next one and
    // the previous one, the previous on a tie) and its partner, counting nested pairs of the
    // same kind and passing over delimiters in comments and on skipped lines. first is the
    // opening delimiter's column or the column after a closing one; second the column after
    // the partner when searching forwards, the partner's column when searching backwards.
    // With visibleOnly each search step looks no further than the visible lines and one more.
    // False, with both positions (0, 0), when there is no delimiter, the position lies in a
    // comment or no partner exists.
    bool findDelimiter(const CodeBufferPosition &position,
                       CodeBufferPosition &first,
                       CodeBufferPosition &second,
                       bool visibleOnly = false) const;

    // Text helpers that need no document.
    // n copies of c; a null text when n is 0 or less.
    static QString repeatChar(QChar c, int n);
    // The text holds exactly one character that is not white space.
    static bool onlyOneNonSpace(const QString &text);
    // Removes "//" and "/* */" comments from one line, left to right; inBlockComment carries
    // an unclosed "/*" to the next line.
    static void stripComments(QString &line, bool &inBlockComment);
    // The text as shown: tabs expanded to the next stop (a tab drawn as U+00BB with show, else
    // a blank) and, with show, blanks as U+00B7; unchanged without tabs when show is off.
    static QString visualizeWhitespace(const QString &text, int tabSize, bool show);

    // Find and replace (editcore/codeeditfind.h) -----------------------------------------
    // The pattern of the latest find; replacing the match it selected uses its captures.
    const FindPattern &lastFindPattern() const { return m_lastFindPattern; }
    void setLastFindPattern(const FindPattern &pattern) { m_lastFindPattern = pattern; }

signals:
    // The outermost batch closed without the NoFinished flag.
    void finished();
    // A primitive changed the line count: the first affected line (1-based) and the change.
    void numberOfLinesChanged(int line, int delta);
    // An edit was attempted on a ReadOnly document.
    void readOnlyFileEdit();

protected:
    // View hooks: what the widget does when the model's state changes. A model without a
    // widget does nothing and measures in character cells.
    //
    // The whole view needs painting.
    virtual void repaintAll() {}
    // The margin strip of the rows between two document lines needs painting.
    virtual void repaintLines(int first, int last)
    {
        Q_UNUSED(first)
        Q_UNUSED(last)
    }
    // The caret's rows (every row of a block selection) need painting.
    virtual void repaintCaretLines() {}
    // The caret moved: show it at once and restart its blinking.
    virtual void restartCaretBlink() {}
    // The top line or the left column changed (scroll bars follow).
    virtual void topLineChanged() {}
    virtual void leftColumnChanged() {}
    // The caret's x in the text area in pixels, the text area's width and a character's
    // width; without a widget one character is one unit and the area textColumns wide.
    virtual int caretX() const;
    virtual int editorWidth() const { return m_textColumns; }
    virtual int charWidth() const { return 1; }
    // End of an outermost batch: the matched-delimiter marks go (the painter's concern).
    virtual void hideDelimiterHighlight() {}
    // End of an outermost batch with delimiter mode 2: highlight the delimiter at the caret.
    virtual void matchDelimiterAtCaret() {}
    // Batch flag HideSuggestions: hide and delete the suggestion popup.
    virtual void hideSuggestionPopup() {}
    // The modified state may have changed (auto-recovery follows it).
    virtual void updateAutoRecovery() {}
    // The text changed: the skipped ranges of the code model are stale.
    virtual void documentChanged() {}
    // Whether the text on the clipboard came from a block selection (block paste).
    virtual bool clipboardHoldsBlock() const { return false; }
    // Whether a find dialog or find bar of this editor is open (no selection marks then).
    virtual bool findDialogOpen() const { return false; }
    // The document was replaced as a whole (cached line states, scroll range).
    virtual void linesReplaced() {}
    // Inside a typing step, after the typed text went in (smart indentation follows it).
    virtual void afterTyping(const QString &text) { Q_UNUSED(text) }

private:
    // Shared bookkeeping of every document change (counter, code model staleness).
    void countChange();
    void scrollToCaretLine(int line, bool centreAllowed);
    bool isFarJump(int line) const;
    void clampToVirtualSpace(CodeBufferPosition &position) const;
    // Removes the span of a text at a position and answers what was there.
    QString removeSpan(const CodeBufferPosition &at, const QString &shape);
    CodeBufferPosition spanEnd(const CodeBufferPosition &at, const QString &shape) const;
    void emitLineCountChange(int firstLine, int before);

    CodeEditLineList m_lines;
    int m_tabSize = 2;
    // Set while an undo record puts text back (restoreText, restoreSpan).
    bool m_verbatimInsert = false;
    bool m_virtualSpace = false;
    bool m_editReadOnlyFiles = false;
    int m_delimiterHighlightMode = 2;
    bool m_currentLineHighlight = false;
    bool m_occurrenceHighlight = false;
    bool m_useTabs = true;
    int m_indentSize = 2;
    int m_modState = Modifiable;
    bool m_readOnlyEditAnnounced = false;

    CodeBufferPosition m_caret{0, 0};
    int m_goalColumn = 0;
    CodeBufferPosition m_anchor;
    CodeBufferPosition m_selectionEnd;
    CodeBufferPosition m_anchorVisual{0, 0};
    CodeBufferPosition m_selectionEndVisual{0, 0};
    int m_selectionMode = StreamSelection;
    bool m_caretEnabled = false;
    bool m_caretShown = false;
    FindPattern m_findMarks;

    // Find and replace.
    FindPattern m_lastFindPattern;

    int m_topLine = 0;
    int m_leftColumn = 0;
    int m_visibleLines = 1;
    int m_textColumns = 80;

    int m_editDepth = 0;
    int m_editFlags = 0;
    bool m_fullRepaintRequested = false;
    CodeBufferPosition m_caretAtBatchStart{0, 0};
    bool m_caretInTopMargin = false;
    bool m_caretInBottomMargin = false;
    CodeEditTransaction *m_currentTransaction = nullptr;
    bool m_recorded = false;
    QList<CodeEditTransaction *> m_undoList;
    QList<CodeEditTransaction *> m_redoList;
    bool m_forcedModified = false;
    quint64 m_savedSerial = 0;
    int m_modificationCount = 0;
    // Undo history: the text the steps belong to (setText starts a new one), and whether undo
    // or redo is running (its primitives record nothing then).
    quint64 m_textGeneration = 0;
    bool m_replayingHistory = false;
    // Drops every step of a list that belongs to an earlier text; true when it did.
    bool dropStaleSteps(QList<CodeEditTransaction *> &list);
};

// Opens an edit batch for its lifetime, so that a command that returns early or throws still
// closes it: CodeEditBatch batch(model, 0x10, CodeEditTransaction::Delete); ...;
// batch.end(0x2).
class CodeEditBatch
{
public:
    CodeEditBatch(CodeEditModel &model, int flags = 0, int kind = 0)
        : m_model(model)
    {
        m_model.beginEdit(flags, kind);
    }
    ~CodeEditBatch()
    {
        if (m_open)
            m_model.endEdit(0);
    }
    // Closes the batch now with the flags.
    void end(int flags = 0)
    {
        if (m_open) {
            m_open = false;
            m_model.endEdit(flags);
        }
    }
    CodeEditBatch(const CodeEditBatch &) = delete;
    CodeEditBatch &operator=(const CodeEditBatch &) = delete;

private:
    CodeEditModel &m_model;
    bool m_open = true;
};
