#pragma once

#include "editcore/codebufferposition.h"
#include "editcore/textlinesource.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

class NeedleFinder;
class SyntaxHighlighter;

// One line of a code editor's document. The text never holds a line break.
struct CodeEditLine
{
    // Flag bits of a line.
    enum Flag : quint32 {
        Marked = 0x1,            // mark-all, the marked-line clipboard commands, a bookmark
        ErrorMark = 0x2,         // a build error on the line
        WarningMark = 0x4,       // a build warning on the line
        NestingMask = 0x38,      // the highlighting pass's nesting marker (bits 3 to 5)
        BreakpointCached = 0x80, // bits 8 to 10 hold the cached breakpoint kind
        BreakpointKindMask = 0x700,
        BreakpointEnabled = 0x8000,
        BookmarkFillMask = 0x1f0000, // bits 16 to 20: the bookmark's flag colour
    };
    enum { BreakpointKindShift = 8, BookmarkFillShift = 16 };

    QString text;
    quint32 flags = 0;
    // The highlighter's state at the start of the line; -1 until the highlighting pass ran.
    int startState = -1;
    // Nesting depth at the start of the line, written by the highlighting pass.
    int depth = 0;
    // The target address of the line (disassembly views); -1 while not known.
    int address = -1;
    // An untouched line of a file read on demand: where its bytes start in the list's
    // source (CodeEditLineList::source()) and how many there are; text stays empty until the
    // line is first asked for. -1 once the text is held.
    qint64 origin = -1;
    int originLength = 0;
    // The text changed since the highlighting pass last saw the line.
    bool needsLexing = true;
};

Q_DECLARE_TYPEINFO(CodeEditLine, Q_MOVABLE_TYPE);

// A code editor's document: its lines in order, a walking cursor for commands that visit many
// consecutive lines, the highlighter that styles them (none for plain text), and the change
// bookkeeping that the highlighting pass and the editor read. The list changes only through
// the operations below; none of them records undo: that is the editor's business
// (CodeEditModel).
//
// A large file's lines can come from a source instead (setSourceLines): a line's text is then
// decoded when the line is first asked for by getLine(), next(), first(), record() or
// styledText(), and from then on held like any other. lineText(), text(), toPlainText() and
// the highlighting pass decode such a line without keeping it, so that walking the whole
// document does not hold all of it decoded.
//
// How the lines are kept. The lines are cut into blocks of consecutive lines, in order; a
// block is either held or untouched:
// - A held block has a full record (CodeEditLine) for each of its lines. Fresh lines (setLines,
//   append, inserted text) are held, in blocks of about HeldBlockLines lines; a block that
//   grows past twice that is split, one that empties is dropped.
// - An untouched block stands for a run of a source's lines that nobody has asked for yet: it
//   holds where the run's bytes start, how many bytes and lines it has, and the lexer state,
//   depth and "needs lexing" of its first line, nothing for each line. The lines are found by
//   reading the block's bytes (a block is a few KiB at most, or one long line alone; see
//   scanTextLines()); the lines of the last block read are kept for the next question, so a
//   walk down the document reads each block once. A file of 5-byte lines thus costs about a
//   byte a line instead of a record a line.
// A line's record is needed when it is asked for (record(), marks(), getLine() ...), edited or
// marked: its whole untouched block then becomes held, each line's record pointing at its bytes
// as before (origin); when the block had been lexed, the lines' states, depths and nesting
// markers are lexed again from the block's first line, so the records read as if the pass had
// written them. The highlighting pass lexes an untouched block as a whole and keeps only its
// first line's state and depth; a pass that meets an unchanged block with the state it had
// goes past it at once, as over unchanged held lines. nextFlagged() finds marked lines without
// making any block held. Finding a line's block is a binary search over the blocks' first
// lines, or nothing at all for the block asked last or the one after it; after an edit the
// first lines from the changed block on are counted again only as far as a lookup needs, so an
// edit costs the same in a short document and a long one.
//
// Record pointers stay valid until lines are inserted or removed in their block (or the
// document is replaced); making another block held leaves them alone.
//
// Positions are (line, character column). A line index at or beyond the end reads as an
// empty line. GUI thread only; not copyable (an editor owns its document).
class CodeEditLineList
{
public:
    CodeEditLineList() = default;
    CodeEditLineList(const CodeEditLineList &) = delete;
    CodeEditLineList &operator=(const CodeEditLineList &) = delete;

    SyntaxHighlighter *highlighter() const { return m_highlighter; }
    // Sets the lexer; every line's state is then out of date.
    void setHighlighter(SyntaxHighlighter *highlighter);

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Appends a line with a fresh record.
    void append(const QString &text);
    // Drops every line.
    void clear();
    // Replaces every line by the texts, as fresh records; a change like any other. A list
    // handed over (moved in) gives up its texts without a copy.
    void setLines(QStringList lines);

    // The line's text, or null outside 0 .. count() - 1; on success the walking cursor stands
    // on the line, otherwise past the end.
    const QString *getLine(int index);
    // Moves the cursor one line on and answers that line's text, or null past the end.
    const QString *next();
    // Puts the cursor on the first line and answers its record; null for an empty document.
    CodeEditLine *first();
    // The cursor's line index (count() once past the end).
    int cursor() const { return m_cursor; }

    // The record of a line, or null outside the document.
    CodeEditLine *record(int index);
    const CodeEditLine *record(int index) const;
    // Lines whose records hold a cached state that edits make stale (the editor's breakpoint
    // marks): noted as each is cached, taken when they are to be forgotten. The range taken
    // covers where those records are now, however many lines came or went before them since;
    // a document replaced whole has none.
    void noteCachedLine(int index);
    // The first and last line that may hold a cached state (first > last when none); the notes
    // start again.
    std::pair<int, int> takeCachedLines();
    // The record of a line for its flags and states only: an untouched line's text is not
    // read. Null outside the document.
    CodeEditLine *marks(int index);
    // The first line from index on whose flags hold any of the bits of mask, or count() when
    // none does; lines never asked for are not made held to find out (walks over every line's
    // marks use this). The nesting marker is not looked for.
    int nextFlagged(int index, quint32 mask) const;
    // The first line from index up to last (both inside the document) whose text may hold the
    // needle's bytes, or last + 1 when none does; a search that looks only at such lines
    // (FindPattern::requiredBytes) need not decode the others. An untouched line is answered
    // when its bytes hold the needle, read with its neighbours in growing reads of up to a
    // megabyte (the block the walk stands in searched where it is kept); a line
    // held as text when the text holds it; any other line (and every line when the bytes
    // cannot be read) is answered, for the caller to look at. The needle is ASCII without line
    // ends, so that its bytes stand for the same characters in every source encoding.
    int nextLineHolding(int index, int last, const NeedleFinder &needle) const;
    // The same walking back: the last line from index down to first (both inside the
    // document) whose text may hold the needle, or first - 1 when none does.
    int previousLineHolding(int index, int first, const NeedleFinder &needle) const;
    // How many times a line's text was decoded from the source, kept or not: which lines a
    // walk had to read.
    qint64 decodedLines() const { return m_decodedLines; }
    // The line's text; the empty text outside the document.
    QString lineText(int index) const;
    // The length of the line's text; 0 outside the document.
    int lineLength(int index) const;

    // Sets the text of a line, appending an empty line first when index equals count(). The
    // line and the list are marked for re-lexing and the change is counted, also when the
    // text is the same. Callers pass an index from 0 to count(); returns the line's record.
    CodeEditLine &setLine(int index, const QString &text);

    // Inserts text at a position, split at line feeds with one carriage return dropped from
    // the end of each part (kept with verbatim: undo puts back exactly what went), and
    // answers the position after it. A line beyond the end is made of empty lines first; a
    // column beyond the line's end is reached with blanks.
    CodeBufferPosition
    insertText(const CodeBufferPosition &position, const QString &text, bool verbatim = false);
    // Removes the text between two positions (start not after end); an end beyond the last
    // line removes up to the last line. Positions outside the text change nothing but the
    // change count.
    void deleteText(const CodeBufferPosition &start, const CodeBufferPosition &end);
    // The text between two positions (from not after to): null for equal positions; on one
    // line the part between the columns; over several lines the rest of the first line, the
    // whole middle lines and the start of the last, joined with line feeds. A from line
    // outside the document gives the empty text; the walk stops at the end of the document.
    QString text(const CodeBufferPosition &from, const CodeBufferPosition &to) const;
    // Every line joined with line feeds, no line end after the last one.
    QString toPlainText() const;
    // At least the length of text(from, to) (an untouched line counts its bytes), found
    // without decoding a line: whether a text can be made at all.
    qint64 textLengthBound(const CodeBufferPosition &from, const CodeBufferPosition &to) const;
    // Every line's text in order.
    QStringList lines() const;

    // Replaces every line by the runs of a source's lines (see scanTextLines()), untouched; a
    // change like any other.
    void setSourceLines(std::shared_ptr<const TextLineSource> source,
                        std::vector<TextLineRun> runs);
    // The source of the untouched lines; null when every line is held as text.
    const TextLineSource *source() const { return m_source.get(); }
    // Whether a line is still untouched in the source, and where its bytes are.
    bool originalBytes(int index, qint64 *offset, int *length) const;
    // Points every line at a new source whose lines from start are this list's texts (a file
    // just written from them, its line count checked by the caller), dropping the decoded
    // texts; the records keep their flags and states. False when the source's lines were
    // fewer or more than the list's (a read came up short).
    bool rebase(std::shared_ptr<const TextLineSource> source, qint64 start);
    // Decodes every untouched line and lets go of the source.
    void loadAll();
    // For writing the document: the first line from index on that holds its own text rather
    // than its bytes in the source; count() when none does. Untouched blocks are passed over
    // without being read.
    int nextTextLine(int index) const;
    // For writing the document with the source's line ending (TextLineSource::lineEnding(),
    // known to be the same for every line): the lines from index on that are unchanged from
    // the source and lie one after the other in it, at least one if index is such a line,
    // ending before the bytes would pass maxBytes; where their bytes start and how many there
    // are, the line endings between them included and none after the last. 0 for a line
    // holding its own text, or without such a source.
    int sourceSpan(int index, qint64 maxBytes, qint64 *offset, qint64 *length) const;
    // Points every line at a file just written from this list (source, the lines from start
    // on): every line's text encoded in the source's encoding, unchanged lines as their bytes
    // in the old source, the new source's line ending after every line but the last. Where
    // each line lies is worked out from the lines' lengths, without reading the file; the
    // decoded texts are dropped, the records keep their flags and states. False, and nothing
    // changed, when the old source's line endings are not all alike, its encoding is another
    // or the lengths do not add up to the new file's size.
    bool rebaseOnWritten(std::shared_ptr<const TextLineSource> source, qint64 start);

    // Set by every change; the highlighting pass clears it.
    bool statesOutOfDate() const { return m_statesOutOfDate; }
    void setStatesOutOfDate(bool outOfDate) { m_statesOutOfDate = outOfDate; }
    // Counts every change.
    int changeCount() const { return m_changeCount; }
    // A number no other list of this process has had: it tells a list from a later one made
    // at the same address.
    quint64 serial() const { return m_serial; }

    // Styled line text and the highlighting pass (codeeditlinelist_styled.cpp).
    //
    // The styled display text of a line (see editcore/syntaxhighlighter.h): the line as shown,
    // tabs expanded to the tab width (a tab drawn as U+00BB and blanks as U+00B7 with
    // showWhiteSpace), cut into runs by the lexer; the plain display text without a lexer.
    // NUL and U+FDD0 in the line show as U+2400 and U+FFFD, so that a line can never end its
    // text early or switch styles itself. Null for a line outside the document. The text lives
    // in a buffer shared by every document, valid until the next call by any editor.
    const QChar *styledText(int line, int tabWidth, bool showWhiteSpace);
    // Brings the lexer states at the start of every line up to date: rescans from each
    // changed line until the state arriving at a line is the one it had, and keeps each
    // line's nesting depth and nesting marker (flag bits 3 to 5). Nothing without a lexer.
    void updateLineStates() { updateLineStates(INT_MAX); }
    // The same, but stops once the states up to the last line are right; the rest is
    // brought up to date on a later call. A last line far beyond the lines brought up to date
    // (a jump to the end of a large file) gets states lexed from a few hundred lines above it
    // instead, which stand in until the pass reaches it.
    void updateLineStates(int lastLine);
    // Whether a position lies inside a comment by the lexer: the character at it is comment
    // text, or, at or past the end of its line, a comment runs on to the line's end. False
    // without a lexer and for a line outside the document.
    bool isInComment(const CodeBufferPosition &position);

private:
    // A block of lines (see the class comment): held when origin < 0.
    struct Block
    {
        std::vector<CodeEditLine> lines; // held: a record a line
        qint64 origin = -1;              // untouched: where the first line's bytes start
        int bytes = 0;                   // untouched: the lines' bytes, line endings included
        int count = 0;                   // the lines of the block
        // Untouched: the state and depth at the first line's start, and whether the block
        // changed since the pass last saw it (as in CodeEditLine).
        int startState = -1;
        int depth = 0;
        bool needsLexing = true;
        bool held() const { return origin < 0; }
    };
    // Where the lines of the untouched block read last start and how long they are, and its
    // bytes (none for a block of one line, which is read when its text is asked for). Kept
    // only when every byte could be read; source is null otherwise.
    struct BlockLines
    {
        const TextLineSource *source = nullptr;
        qint64 origin = -1;
        int count = 0;
        std::vector<qint64> offsets;
        std::vector<int> lengths;
        QByteArray bytes;
    };
    // Fresh lines go in held blocks of this many lines.
    static constexpr int HeldBlockLines = 64;

    // The block of a line inside the document (or the last block for count()), and the
    // line's place in it.
    int blockOf(int index, int *within) const;
    // The first line of a block.
    int blockStart(int block) const;
    // The blocks' first lines change from this block on.
    void blocksMoved(int block) const;
    // Makes a block held; its records read as the pass would have left them.
    void hold(int block) const;
    // A line's record, its block made held; index inside the document.
    CodeEditLine &heldRecord(int index) const;
    // The first (backwards: the last) line from from to to of an untouched block, both within
    // it, whose bytes hold the needle; -1 when none does, -2 when the block's bytes are not
    // kept (a block of one line, or a read that came up short).
    int
    holdingInBlock(int block, int from, int to, const NeedleFinder &needle, bool backwards) const;
    // The line of an untouched block (within it) whose bytes, line ending included, hold the
    // byte at an offset of the source inside the block.
    int lineAt(int block, qint64 at) const;
    // The lines of an untouched block, read when it is not the one read last.
    const BlockLines &untouchedLines(int block) const;
    // The text of a line of an untouched block, decoded without being kept.
    QString untouchedText(int block, int within) const;
    // Where the text of an untouched block's last line ends in the source (before its line
    // ending, if it has one).
    qint64 untouchedTextEnd(int block) const;
    // Inserts records before index (0 .. count()).
    void insertRecords(int index, std::vector<CodeEditLine> &&records);
    // Removes count lines from index on.
    void removeLines(int index, int count);
    // Replaces every line by held records.
    void assignRecords(std::vector<CodeEditLine> &&records);
    // Splits a held block that grew too long.
    void splitBlock(int block);
    // Lexes the first lines of an untouched block from a state and depth, answering those at
    // the end of the last one; with records, writes each line's states into them as the pass
    // does.
    void lexBlock(int block,
                  int lines,
                  int &state,
                  int &depth,
                  std::vector<CodeEditLine> *records = nullptr) const;

    void markChanged();
    // A change at a line: the lines from it on need the highlighting pass.
    void markDirty(int line);
    // Lines were inserted (count > 0) or removed (count < 0) after a line: the last dirty
    // line moves with them.
    void shiftDirty(int line, int count);
    // The state and depth at the start of a line, from the line above.
    void stateBefore(int line, int &state, int &depth);
    // The stand-in states up to a line far beyond the pass (see updateLineStates()).
    void approximateStates(int lastLine);
    // Appends empty lines until the index exists.
    void extendTo(int index);
    void forgetCachedLines();
    static quint64 nextSerial();
    // The record with its text decoded; index inside the document.
    CodeEditLine &loaded(int index) const;
    // The text of a line inside the document, decoded without being kept.
    QString textAt(int index) const;

    SyntaxHighlighter *m_highlighter = nullptr;
    // Mutable: a line's text is decoded into its record when first asked for, and a block is
    // made held when a record is.
    mutable std::vector<Block> m_blocks;
    // The first line of each block, right for the blocks before m_startsValid.
    mutable std::vector<int> m_starts;
    mutable int m_startsValid = 0;
    // The block a line was last looked up in.
    mutable int m_lastBlock = 0;
    mutable BlockLines m_blockLines;
    mutable qint64 m_decodedLines = 0;
    int m_count = 0;
    std::shared_ptr<const TextLineSource> m_source;
    int m_cursor = 0;
    bool m_statesOutOfDate = false;
    int m_changeCount = 0;
    quint64 m_serial = nextSerial();
    // The first and last line that need the highlighting pass (-1 when none).
    int m_firstDirty = INT_MAX;
    int m_lastDirty = -1;
    // Where the stand-in states go on: the next line, the state and depth at its start, and
    // the change count they belong to.
    int m_cachedFirst = INT_MAX;
    int m_cachedLast = -1;
    // Lines inserted or removed since the cached lines were last taken.
    qint64 m_linesMoved = 0;
    int m_approximateLine = -1;
    int m_approximateState = 0;
    int m_approximateDepth = 0;
    int m_approximateChange = -1;
};
