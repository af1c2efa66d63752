/*
 * Keeps an editor document's lines in blocks: an untouched block is a byte range in a shared
 * source plus a line count, a held block has a record for each line, whose text may itself still
 * be bytes. Reads through textAt() find the block with blockOf() and decode without keeping the
 * text; edits turn the block into records first, through hold() and loaded(). Changes to the
 * number of lines go through blocksMoved(), which lets the cached first lines of blocks be made
 * again, and edits widen the dirty range for highlighting. Const methods write to these caches
 * too, so two threads must not read one list at the same time.
 */
#include "editcore/codeeditlinelist.h"

#include "editcore/textlinesource.h"
#include "foundation/needlefinder.h"

#include <QStringRef>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The parts of an inserted text: split at line feeds, keeping empty parts, each without one
// trailing carriage return unless verbatim.
QVector<QStringRef> insertionParts(const QString &text, bool verbatim)
{
    // The parts point into the text, which has to outlive them. "a\r\nb\n" gives "a", "b" and an
    // empty part: the text's last line feed opens one more line.
    QVector<QStringRef> parts = text.splitRef(QLatin1Char('\n'));
    if (verbatim)
        return parts;
    for (QStringRef &part : parts) {
        if (part.endsWith(QLatin1Char('\r')))
            part.chop(1);
    }
    return parts;
}

CodeEditLine freshLine(const QString &text)
{
    CodeEditLine line;
    line.text = text;
    return line;
}

} // namespace

// Counts up atomically for the whole process, so that lists on different threads get different
// numbers. The first answer is 1, which leaves 0 free to mean none.
quint64 CodeEditLineList::nextSerial()
{
    static std::atomic<quint64> serials{0};
    return ++serials;
}

// Finding lines: the blocks' first lines, and the block asked last.

void CodeEditLineList::blocksMoved(int block) const
{
    // Only ever shortens the valid front part of m_starts. The first line of a block depends on
    // the counts before it, so a change of count in block b leaves b's own start valid and is
    // reported as b + 1.
    m_startsValid = std::min(m_startsValid, std::max(block, 0));
}

// The first line of a block is the sum of the counts before it, kept in m_starts: blocks of 3, 5
// and 4 lines start at 0, 3 and 8. The block must exist.
int CodeEditLineList::blockStart(int block) const
{
    // Made right only as far as asked: an edit walking down the document moves the first
    // lines of the blocks behind it each time.
    if (block >= m_startsValid) {
        // The number of blocks may have changed since the last call; the entries below
        // m_startsValid survive the resize and are built upon.
        m_starts.resize(m_blocks.size());
        int line = m_startsValid > 0 ? m_starts[std::size_t(m_startsValid - 1)]
                                               + m_blocks[std::size_t(m_startsValid - 1)].count
                                     : 0;
        for (; m_startsValid <= block; ++m_startsValid) {
            m_starts[std::size_t(m_startsValid)] = line;
            line += m_blocks[std::size_t(m_startsValid)].count;
        }
    }
    return m_starts[std::size_t(block)];
}

// Finds the block of a line and the line's place in it, trying the cheap guesses before a binary
// search. There must be at least one block.
int CodeEditLineList::blockOf(int index, int *within) const
{
    const int blocks = int(m_blocks.size());
    // A line past the end is answered with the place behind the last block's last line, which is
    // where insertRecords() appends.
    if (index >= m_count) {
        *within = m_blocks.back().count;
        return blocks - 1;
    }
    int b = m_lastBlock;
    // The block asked last, or the one after it (a walk down the document).
    for (; b < blocks && b <= m_lastBlock + 1; ++b) {
        const int start = blockStart(b);
        if (index < start)
            break;
        if (index < start + m_blocks[std::size_t(b)].count) {
            m_lastBlock = b;
            *within = index - start;
            return b;
        }
    }
    // The first line behind the blocks whose starts are valid: below it the starts can be
    // searched, above it they have to be summed up first.
    const int known = m_startsValid > 0 ? blockStart(m_startsValid - 1)
                                                  + m_blocks[std::size_t(m_startsValid - 1)].count
                                        : 0;
    if (index < known) {
        b = int(std::upper_bound(m_starts.begin(), m_starts.begin() + m_startsValid, index)
                - m_starts.begin())
            - 1;
    } else {
        // Beyond the blocks whose first lines are known: on from there.
        for (b = m_startsValid; index >= blockStart(b) + m_blocks[std::size_t(b)].count; ++b) {
        }
    }
    m_lastBlock = b;
    *within = index - m_starts[std::size_t(b)];
    return b;
}

// Works out where each line of an untouched block starts and how long it is without its line
// ending. The result is a cache of one block: a call for another block overwrites what the
// returned reference shows, so take what you need before the next call.
const CodeEditLineList::BlockLines &CodeEditLineList::untouchedLines(int block) const
{
    const Block &b = m_blocks[std::size_t(block)];
    BlockLines &lines = m_blockLines;
    if (lines.source && lines.source == m_source.get() && lines.origin == b.origin
        && lines.count == b.count)
        return lines;
    // Without a source the entry matches no later call. It stays so until the read has succeeded,
    // and a failed read is thus tried again instead of being kept.
    lines.source = nullptr;
    lines.origin = b.origin;
    lines.count = b.count;
    lines.offsets.assign(std::size_t(b.count), b.origin);
    lines.lengths.assign(std::size_t(b.count), 0);
    lines.bytes.clear();
    bool complete = m_source != nullptr;
    if (!complete) {
        // No source to read them from: the lines read empty.
    } else if (b.count == 1) {
        // One line, maybe a long one: only its line ending is read.
        int length = b.bytes;
        // The last two bytes are enough: a block of four bytes that ends in \r\n has a text of
        // two, one that ends in \n alone a text of three. A block without a line feed at its end
        // is the file's last line and keeps its full length.
        if (length > 0) {
            char end[2] = {0, 0};
            const int wanted = std::min(length, 2);
            complete = m_source->store().read(b.origin + length - wanted, end, wanted) == wanted;
            if (complete && end[wanted - 1] == '\n')
                length -= wanted == 2 && end[0] == '\r' ? 2 : 1;
        }
        lines.lengths[0] = length;
    } else {
        lines.bytes.resize(b.bytes);
        const qint64 got = m_source->store().read(b.origin, lines.bytes.data(), b.bytes);
        // A short read keeps the bytes that came, so that the lines before the gap still get their
        // right places; a failed one leaves none.
        lines.bytes.resize(int(std::max<qint64>(got, 0)));
        complete = got == b.bytes;
        const char *data = lines.bytes.constData();
        const char *end = data + lines.bytes.size();
        const char *p = data;
        // With origin 100, the bytes "ab\r\ncd\n" and two lines, the offsets become 100 and 104
        // and both lengths 2.
        for (int i = 0; i < b.count; ++i) {
            const char *lineFeed = p < end ? static_cast<const char *>(
                                           std::memchr(p, '\n', std::size_t(end - p)))
                                           : nullptr;
            lines.offsets[std::size_t(i)] = b.origin + (p - data);
            if (lineFeed) {
                // A carriage return counts as part of the ending only directly before the line
                // feed and inside this line, hence the test against p.
                const bool crLf = lineFeed > p && lineFeed[-1] == '\r';
                lines.lengths[std::size_t(i)] = int(lineFeed - p) - (crLf ? 1 : 0);
                p = lineFeed + 1;
            } else if (complete) {
                // The last line of the file.
                lines.lengths[std::size_t(i)] = int(end - p);
                p = end;
            } else {
                // The bytes from here on could not be read: each line left reaches into them,
                // so that reading its bytes fails too.
                lines.lengths[std::size_t(i)] = std::max(1, int(b.bytes - (p - data)));
            }
        }
    }
    if (complete)
        lines.source = m_source.get();
    return lines;
}

// Decodes one line of an untouched block and keeps nothing, so that the block stays a mere byte
// range. The place must be below the block's count.
QString CodeEditLineList::untouchedText(int block, int within) const
{
    const BlockLines &lines = untouchedLines(block);
    if (!m_source)
        return QString();
    ++m_decodedLines;
    const qint64 offset = lines.offsets[std::size_t(within)];
    const int length = lines.lengths[std::size_t(within)];
    // For a block of one line untouchedLines() keeps no bytes, so the text is read from the source
    // by its offset.
    if (m_blocks[std::size_t(block)].count == 1)
        return m_source->decode(offset, length);
    // Both ends are held within the bytes that were really read: after a short read a line comes
    // out shortened or empty instead of reaching past the buffer.
    const qint64 from = std::min<qint64>(offset - lines.origin, lines.bytes.size());
    const qint64 to = std::min<qint64>(from + length, lines.bytes.size());
    return m_source->decode(lines.bytes.constData() + from, int(to - from));
}

// Turns an untouched block into one with a record per line, the step before any change to a line.
// The records take over offsets and lengths but no text, so holding a block decodes nothing for
// them here; a held block is left as it is.
void CodeEditLineList::hold(int block) const
{
    Block &b = m_blocks[std::size_t(block)];
    if (b.held())
        return;
    std::vector<CodeEditLine> records(std::size_t(b.count));
    {
        // Copied into the records right away, since the reference leads into the one-block cache
        // that later reads may refill.
        const BlockLines &lines = untouchedLines(block);
        for (int i = 0; i < b.count; ++i) {
            records[std::size_t(i)].origin = lines.offsets[std::size_t(i)];
            records[std::size_t(i)].originLength = lines.lengths[std::size_t(i)];
        }
    }
    // An untouched block knows the lexer state of its start alone. If that state is current, the
    // block is run through lexBlock() from there with the new records; otherwise its first record
    // just inherits the state and depth.
    if (m_highlighter && !b.needsLexing) {
        int state = b.startState;
        int depth = b.depth;
        lexBlock(block, b.count, state, depth, &records);
    } else if (!records.empty()) {
        records.front().startState = b.startState;
        records.front().depth = b.depth;
    }
    // Done last, because the steps above still need the block's byte range; from here on the
    // places in the source live in the records.
    b.lines = std::move(records);
    b.origin = -1;
    b.bytes = 0;
}

// The record of a line, made if need be, with its text possibly still undecoded: use loaded()
// where the text matters. The reference is good until lines are inserted or removed. The index
// must lie in the document.
CodeEditLine &CodeEditLineList::heldRecord(int index) const
{
    int within = 0;
    const int block = blockOf(index, &within);
    hold(block);
    return m_blocks[std::size_t(block)].lines[std::size_t(within)];
}

// Puts the records before the line at index, or behind the last line when index is m_count. The
// one place where the list grows by single records; it keeps the block's count, m_count and the
// block starts in step.
void CodeEditLineList::insertRecords(int index, std::vector<CodeEditLine> &&records)
{
    if (records.empty())
        return;
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        blocksMoved(0);
    }
    int within = 0;
    const int block = blockOf(index, &within);
    hold(block);
    Block &b = m_blocks[std::size_t(block)];
    const int added = int(records.size());
    b.lines.insert(b.lines.begin() + within,
                   std::make_move_iterator(records.begin()),
                   std::make_move_iterator(records.end()));
    b.count += added;
    m_count += added;
    // The block itself still starts where it did; those behind it have moved by the number of
    // added lines.
    blocksMoved(block + 1);
    // Splitting waits for twice the target size, so that a block just split can take many more
    // insertions before it is split again.
    if (b.count > 2 * HeldBlockLines)
        splitBlock(block);
}

// Cuts a block into pieces of HeldBlockLines, the last one taking the rest: one line more than
// twice that size gives two full blocks and one of a single line. The block must be held.
void CodeEditLineList::splitBlock(int block)
{
    Block &b = m_blocks[std::size_t(block)];
    std::vector<Block> pieces;
    pieces.reserve(std::size_t(b.count / HeldBlockLines));
    for (int at = HeldBlockLines; at < b.count; at += HeldBlockLines) {
        Block piece;
        const int end = std::min(at + HeldBlockLines, b.count);
        piece.lines.assign(std::make_move_iterator(b.lines.begin() + at),
                           std::make_move_iterator(b.lines.begin() + end));
        piece.count = end - at;
        pieces.push_back(std::move(piece));
    }
    // The records behind the cut have been moved from and are dropped. This must come before the
    // insertion into m_blocks, which may move the blocks and leave b dangling.
    b.lines.resize(std::size_t(HeldBlockLines));
    b.lines.shrink_to_fit();
    b.count = HeldBlockLines;
    m_blocks.insert(m_blocks.begin() + block + 1,
                    std::make_move_iterator(pieces.begin()),
                    std::make_move_iterator(pieces.end()));
    blocksMoved(block + 1);
}

void CodeEditLineList::removeLines(int index, int count)
{
    count = std::min(count, m_count - index);
    if (count <= 0 || index < 0)
        return;
    int within = 0;
    const int first = blockOf(index, &within);
    int block = first;
    int remaining = count;
    // A start inside a block leaves at least the lines before it, so this step cannot empty the
    // block. A start at a block's first line skips it and may drop that block whole.
    if (within > 0) {
        hold(block);
        Block &b = m_blocks[std::size_t(block)];
        const int taken = std::min(remaining, b.count - within);
        b.lines.erase(b.lines.begin() + within, b.lines.begin() + within + taken);
        b.count -= taken;
        remaining -= taken;
        ++block;
    }
    // Whole blocks go without being read.
    int end = block;
    while (end < int(m_blocks.size()) && remaining >= m_blocks[std::size_t(end)].count) {
        remaining -= m_blocks[std::size_t(end)].count;
        ++end;
    }
    // After this the index block names the block that followed the dropped ones, which is the one
    // to shorten below.
    m_blocks.erase(m_blocks.begin() + block, m_blocks.begin() + end);
    // What remains is less than this block's count, or the loop above would have taken it whole,
    // so the block keeps at least one line.
    if (remaining > 0) {
        hold(block);
        Block &b = m_blocks[std::size_t(block)];
        b.lines.erase(b.lines.begin(), b.lines.begin() + remaining);
        b.count -= remaining;
    }
    m_count -= count;
    // From the first block touched, not the one behind it, since that block itself may be gone and
    // another stand in its place.
    blocksMoved(first);
    // blockOf() starts its search at this block, so it must not point past the shortened list.
    m_lastBlock = std::min(m_lastBlock, std::max(int(m_blocks.size()) - 1, 0));
}

void CodeEditLineList::setHighlighter(SyntaxHighlighter *highlighter)
{
    m_highlighter = highlighter;
    // The states of another lexer mean nothing to this one.
    for (Block &block : m_blocks) {
        block.needsLexing = true;
        for (CodeEditLine &line : block.lines)
            line.needsLexing = true;
    }
    m_statesOutOfDate = true;
    // The whole document is to be lexed again; for an empty list the range runs from 0 to -1 and
    // holds nothing.
    m_firstDirty = 0;
    m_lastDirty = m_count - 1;
}

// insertText() and deleteText() come here before they look at their arguments, so the count also
// moves for an edit that changes nothing. An equal count speaks for no edit in between; a
// different one does not prove a change.
void CodeEditLineList::markChanged()
{
    m_statesOutOfDate = true;
    ++m_changeCount;
}

// Only widens the range, so lines between two distant edits count as dirty as well.
void CodeEditLineList::markDirty(int line)
{
    m_statesOutOfDate = true;
    m_firstDirty = std::min(m_firstDirty, line);
    m_lastDirty = std::max(m_lastDirty, line);
}

void CodeEditLineList::shiftDirty(int line, int count)
{
    if (m_lastDirty > line)
        m_lastDirty = std::max(line, m_lastDirty + count);
    // INT_MAX stands for nothing dirty and must stay: adding to it would overflow.
    if (m_firstDirty > line && m_firstDirty != INT_MAX)
        m_firstDirty = std::max(line, m_firstDirty + count);
}

void CodeEditLineList::append(const QString &text)
{
    std::vector<CodeEditLine> added(1);
    added.front().text = text;
    insertRecords(m_count, std::move(added));
    ++m_changeCount;
    // The count has already grown, so this is the number of the new line.
    markDirty(m_count - 1);
}

void CodeEditLineList::clear()
{
    // Swapping with an empty vector gives the memory back, which clear() on the vector need not
    // do.
    std::vector<Block>().swap(m_blocks);
    m_count = 0;
    blocksMoved(0);
    m_lastBlock = 0;
    m_source.reset();
    m_blockLines = BlockLines();
    forgetCachedLines();
    ++m_changeCount;
    m_cursor = 0;
    // The empty dirty range: any line marked later becomes both its first and its last.
    m_firstDirty = INT_MAX;
    m_lastDirty = -1;
}

// Replaces the document by texts in memory. A caller that moves its list in spares the copying; a
// list still shared with the caller is detached at the first lines[i], and the caller's texts stay
// as they were.
void CodeEditLineList::setLines(QStringList lines)
{
    std::vector<Block> blocks;
    blocks.reserve(std::size_t(lines.size() / HeldBlockLines + 1));
    // Moving the texts leaves each one's shared block alone: a million lines of a fresh file
    // are a million cache misses when every reference count is touched twice.
    for (int i = 0; i < lines.size(); ++i) {
        if (i % HeldBlockLines == 0) {
            blocks.emplace_back();
            blocks.back().lines.reserve(
                    std::size_t(std::min(HeldBlockLines, int(lines.size()) - i)));
        }
        Block &block = blocks.back();
        block.lines.emplace_back();
        block.lines.back().text = std::move(lines[i]);
        ++block.count;
    }
    m_blocks = std::move(blocks);
    m_count = lines.size();
    blocksMoved(0);
    m_lastBlock = 0;
    m_source.reset();
    m_blockLines = BlockLines();
    forgetCachedLines();
    m_cursor = 0;
    markChanged();
    m_firstDirty = 0;
    m_lastDirty = m_count - 1;
}

// Replaces the document by byte ranges of the source, a block for each run. Nothing is read here:
// texts and line places are worked out when a line is asked for.
void CodeEditLineList::setSourceLines(std::shared_ptr<const TextLineSource> source,
                                      std::vector<TextLineRun> runs)
{
    std::vector<Block> blocks;
    blocks.reserve(runs.size());
    qint64 count = 0;
    for (const TextLineRun &run : runs) {
        // A block needs at least one line: untouchedTextEnd() asks for the last line of a block,
        // and no line number could lead to an empty one.
        if (run.count <= 0)
            continue;
        blocks.emplace_back();
        blocks.back().origin = run.origin;
        blocks.back().bytes = run.bytes;
        blocks.back().count = run.count;
        count += run.count;
    }
    m_blocks = std::move(blocks);
    // Summed in 64 bits and capped, since line numbers are ints.
    m_count = int(std::min<qint64>(count, INT_MAX));
    blocksMoved(0);
    m_lastBlock = 0;
    m_source = std::move(source);
    m_blockLines = BlockLines();
    forgetCachedLines();
    m_cursor = 0;
    markChanged();
    m_firstDirty = 0;
    m_lastDirty = m_count - 1;
}

// Where the bytes of a line lie in the source, without its line ending. The answer false leaves
// offset and length alone. It does not mean that the line was edited: loaded() also cuts the tie
// to the source when a line is merely read through getLine() or record().
bool CodeEditLineList::originalBytes(int index, qint64 *offset, int *length) const
{
    if (!m_source || index < 0 || index >= m_count)
        return false;
    int within = 0;
    const int block = blockOf(index, &within);
    const Block &b = m_blocks[std::size_t(block)];
    if (b.held()) {
        const CodeEditLine &line = b.lines[std::size_t(within)];
        if (line.origin < 0)
            return false;
        *offset = line.origin;
        *length = line.originLength;
        return true;
    }
    const BlockLines &lines = untouchedLines(block);
    *offset = lines.offsets[std::size_t(within)];
    *length = lines.lengths[std::size_t(within)];
    return true;
}

// Points the lines at a source with the same lines, by walking its lines and this list side by
// side, and drops the texts held in memory. The lines are moved over during the walk, so the
// answer false comes when the list already stands on the new source; rebaseOnWritten() checks
// first instead.
bool CodeEditLineList::rebase(std::shared_ptr<const TextLineSource> source, qint64 start)
{
    int index = 0;
    int block = 0;
    int within = 0;
    // The untouched block whose bytes end where the next block starts.
    Block *open = nullptr;
    const bool read
            = visitTextLines(source->store(), start, [&](qint64 offset, qint64 length, bool) {
                  if (index < m_count) {
                      Block &b = m_blocks[std::size_t(block)];
                      // An untouched block gets its length when the next block's first line turns
                      // up, so its bytes include the ending of its last line.
                      if (within == 0 && open) {
                          open->bytes = int(offset - open->origin);
                          open = nullptr;
                      }
                      if (b.held()) {
                          CodeEditLine &line = b.lines[std::size_t(within)];
                          line.text = QString();
                          line.origin = offset;
                          line.originLength = int(length);
                      } else if (within == 0) {
                          // The lines inside an untouched block need no places of their own; its
                          // start and its length are enough for untouchedLines().
                          b.origin = offset;
                          open = &b;
                      }
                      if (++within == b.count) {
                          ++block;
                          within = 0;
                      }
                  }
                  // Counted on past the end of the list as well, so that a source with more lines
                  // is told from one with the right number.
                  ++index;
              });
    // The last block has no follower to close it and runs to the end of the source.
    if (open)
        open->bytes = int(source->store().size() - open->origin);
    m_source = std::move(source);
    m_blockLines = BlockLines();
    return read && index == m_count;
}

// Decodes every line that still stands for bytes, so that the list no longer needs its source, for
// example before the file behind it goes away.
void CodeEditLineList::loadAll()
{
    if (!m_source)
        return;
    for (int block = 0; block < int(m_blocks.size()); ++block) {
        hold(block);
        for (CodeEditLine &line : m_blocks[std::size_t(block)].lines) {
            if (line.origin >= 0) {
                line.text = m_source->decode(line.origin, line.originLength);
                line.origin = -1;
            }
        }
    }
    // Only now: hold() and decode() above read from the source.
    m_source.reset();
    m_blockLines = BlockLines();
}

// Where the text of the block's last line ends in the source. Away from the source's end this
// takes a subtraction and no read, which holds only if the source has one kind of line ending;
// both callers test lineEnding() before they come here.
qint64 CodeEditLineList::untouchedTextEnd(int block) const
{
    const Block &b = m_blocks[std::size_t(block)];
    const qint64 end = b.origin + b.bytes;
    // Only the source's last line has no line ending, and it reaches the source's end.
    if (end < m_source->store().size())
        return end - m_source->lineEndingLength();
    const BlockLines &lines = untouchedLines(block);
    return lines.offsets.back() + lines.lengths.back();
}

// The first line from index on whose text is in memory instead of in the source, or m_count.
// Untouched blocks are stepped over without a read. Without a source the line at index itself is
// the answer.
int CodeEditLineList::nextTextLine(int index) const
{
    index = std::max(index, 0);
    if (index >= m_count || !m_source)
        return std::min(index, m_count);
    int within = 0;
    int line = index;
    for (int block = blockOf(index, &within); block < int(m_blocks.size()); ++block) {
        const Block &b = m_blocks[std::size_t(block)];
        for (int i = within; b.held() && i < b.count; ++i) {
            if (b.lines[std::size_t(i)].origin < 0)
                return line + i - within;
        }
        line += b.count - within;
        within = 0;
    }
    return m_count;
}

// Counts the lines from index on that can be copied from the source as one piece of bytes, endings
// between them included and the last one's left out. 0 means that the line at index has no such
// bytes or the source has mixed endings; offset and length are then not set.
int CodeEditLineList::sourceSpan(int index, qint64 maxBytes, qint64 *offset, qint64 *length) const
{
    if (!m_source || m_source->lineEnding() < 0 || index < 0 || index >= m_count)
        return 0;
    const qint64 ending = m_source->lineEndingLength();
    const qint64 size = m_source->store().size();
    int lines = 0;
    qint64 start = -1;
    // Where the text of the span's last line ends; a line after it must start one line ending
    // further on.
    qint64 textEnd = 0;
    // Whether the span's last line has a line ending in the source: else nothing can follow.
    bool open = true;
    int within = 0;
    for (int block = blockOf(index, &within); open && block < int(m_blocks.size());
         ++block, within = 0) {
        const Block &b = m_blocks[std::size_t(block)];
        if (!b.held()) {
            const qint64 first
                    = within == 0 ? b.origin : untouchedLines(block).offsets[std::size_t(within)];
            // A block joins whole or not at all. It must start exactly one line ending behind the
            // text before it: with \r\n and a text ending at 5, that is 7. The first piece is
            // taken whatever its size, so that a caller always gets ahead on long lines.
            if (start >= 0 && (first != textEnd + ending || b.origin + b.bytes - start > maxBytes))
                break;
            if (start < 0)
                start = first;
            textEnd = untouchedTextEnd(block);
            // A text that reaches the end of the source has no ending behind it, so a further line
            // could not be joined to it.
            open = textEnd < size;
            lines += b.count - within;
            continue;
        }
        for (int i = within; i < b.count; ++i) {
            const CodeEditLine &line = b.lines[std::size_t(i)];
            // An edited line ends the span, as does a gap where lines were removed or a line that
            // would push the span over maxBytes. Clearing open also ends the outer loop.
            if (line.origin < 0
                || (start >= 0
                    && (line.origin != textEnd + ending
                        || line.origin + line.originLength - start > maxBytes))) {
                open = false;
                break;
            }
            if (start < 0)
                start = line.origin;
            textEnd = line.origin + line.originLength;
            ++lines;
            if (textEnd >= size) {
                open = false;
                break;
            }
        }
    }
    if (lines > 0) {
        *offset = start;
        *length = textEnd - start;
    }
    return lines;
}

namespace {

// The bytes of a text in UTF-8 (surrogate pairs as one character of four bytes) or ISO 8859-1.
qint64 encodedLength(const QString &text, bool utf8)
{
    // One byte for each UTF-16 unit. In UTF-8 the text of "a", "é", "€" and one emoji has five
    // units and takes 1 + 2 + 3 + 4 = 10 bytes.
    if (!utf8)
        return text.size();
    qint64 bytes = 0;
    const int size = text.size();
    for (int k = 0; k < size; ++k) {
        const ushort c = text.at(k).unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && k + 1 < size && text.at(k + 1).isLowSurrogate()) {
            bytes += 4;
            // The low surrogate is part of the four bytes just counted.
            ++k;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

} // namespace

// Points the list at a file written from it without reading that file: the new places follow from
// the lengths of the lines. Needs the same encoding in both sources, since the byte lengths of
// unedited lines are carried over, and one kind of line ending in the old one. The answer false
// leaves the list unchanged.
bool CodeEditLineList::rebaseOnWritten(std::shared_ptr<const TextLineSource> source, qint64 start)
{
    if (!m_source || m_source->lineEnding() < 0 || m_source->encoding() != source->encoding())
        return false;
    const qint64 oldEnding = m_source->lineEndingLength();
    const qint64 newEnding = source->lineEndingLength();
    const bool utf8 = source->encoding() == TextLineSource::Utf8;
    // Once to check that the lengths add up to the file, once to point the lines at it.
    const auto place = [&](bool apply) {
        qint64 at = start;
        int line = 0;
        for (int block = 0; block < int(m_blocks.size()); ++block) {
            Block &b = m_blocks[std::size_t(block)];
            if (!b.held()) {
                const qint64 between = b.count - 1;
                // The block's bytes less the endings between its lines. Three lines from 100 with
                // the last text ending at 120 and endings of two bytes hold 120 - 100 - 4 = 16
                // bytes of text; with endings of one byte the block then takes 16 + 2 + 1 = 19.
                const qint64 text = untouchedTextEnd(block) - b.origin - between * oldEnding;
                line += b.count;
                // The document's last line is written without an ending, so its block gets none.
                const qint64 bytes = text + between * newEnding + (line < m_count ? newEnding : 0);
                if (apply) {
                    b.origin = at;
                    b.bytes = int(bytes);
                }
                at += bytes;
                continue;
            }
            for (CodeEditLine &record : b.lines) {
                const qint64 length = record.origin >= 0 ? record.originLength
                                                         : encodedLength(record.text, utf8);
                if (apply) {
                    // The written file now holds edited lines too, so their texts can go and be
                    // decoded again when needed.
                    record.text = QString();
                    record.origin = at;
                    record.originLength = int(length);
                }
                at += length + (++line < m_count ? newEnding : 0);
            }
        }
        return at;
    };
    // Where the last line would end must be the size of the file; with any other sum the places
    // would be wrong.
    if (place(false) != source->store().size())
        return false;
    // The old source is still in place here, because untouchedTextEnd() has to read the old ranges
    // while they are replaced one block after the other.
    place(true);
    m_source = std::move(source);
    m_blockLines = BlockLines();
    return true;
}

// The record of a line with its text decoded and kept. The origin of -1 says that the text now
// counts, not the bytes; a caller that changes the text relies on this, or the change would be
// hidden by the source.
CodeEditLine &CodeEditLineList::loaded(int index) const
{
    CodeEditLine &line = heldRecord(index);
    if (line.origin >= 0) {
        if (m_source) {
            ++m_decodedLines;
            line.text = m_source->decode(line.origin, line.originLength);
        }
        line.origin = -1;
    }
    return line;
}

// The text of a line for reading. Unlike loaded() it keeps nothing and leaves blocks untouched, so
// that walking through a large file does not fill the memory. The index must lie in the document.
QString CodeEditLineList::textAt(int index) const
{
    int within = 0;
    const int block = blockOf(index, &within);
    const Block &b = m_blocks[std::size_t(block)];
    if (!b.held())
        return untouchedText(block, within);
    const CodeEditLine &line = b.lines[std::size_t(within)];
    if (line.origin >= 0 && m_source) {
        ++m_decodedLines;
        return m_source->decode(line.origin, line.originLength);
    }
    return line.text;
}

// Makes sure that a line exists, adding empty lines up to it. An index of -1 or of a line already
// there does nothing.
void CodeEditLineList::extendTo(int index)
{
    if (index >= m_count)
        insertRecords(m_count, std::vector<CodeEditLine>(std::size_t(index + 1 - m_count)));
}

// Also sets the cursor that next() walks on from; an index outside the document puts it at the
// end, so that next() then answers null. The pointer leads into the record and is good until the
// list changes.
const QString *CodeEditLineList::getLine(int index)
{
    if (index < 0 || index >= m_count) {
        m_cursor = m_count;
        return nullptr;
    }
    m_cursor = index;
    return &loaded(index).text;
}

const QString *CodeEditLineList::next()
{
    // Stops at m_count, so that calls after the end keep answering null.
    if (m_cursor < m_count)
        ++m_cursor;
    return m_cursor < m_count ? &loaded(m_cursor).text : nullptr;
}

CodeEditLine *CodeEditLineList::first()
{
    m_cursor = 0;
    return m_count == 0 ? nullptr : &loaded(0);
}

// Decodes the text and turns the block into records even if the caller only wants other fields;
// marks() gives the record without decoding.
CodeEditLine *CodeEditLineList::record(int index)
{
    return index >= 0 && index < m_count ? &loaded(index) : nullptr;
}

const CodeEditLine *CodeEditLineList::record(int index) const
{
    return index >= 0 && index < m_count ? &loaded(index) : nullptr;
}

void CodeEditLineList::forgetCachedLines()
{
    // An empty range: the first line noted becomes both its ends.
    m_cachedFirst = INT_MAX;
    m_cachedLast = -1;
    m_linesMoved = 0;
}

void CodeEditLineList::noteCachedLine(int index)
{
    m_cachedFirst = std::min(m_cachedFirst, index);
    m_cachedLast = std::max(m_cachedLast, index);
}

std::pair<int, int> CodeEditLineList::takeCachedLines()
{
    std::pair<int, int> range(0, -1);
    if (m_cachedFirst <= m_cachedLast) {
        const qint64 moved = std::min<qint64>(m_linesMoved, INT_MAX);
        range.first = int(std::max<qint64>(0, m_cachedFirst - moved));
        range.second = int(std::min<qint64>(m_count - 1, m_cachedLast + moved));
    }
    forgetCachedLines();
    return range;
}

// For reading and setting flags: the block gets its records, but the text is not decoded.
CodeEditLine *CodeEditLineList::marks(int index)
{
    return index >= 0 && index < m_count ? &heldRecord(index) : nullptr;
}

// The first line from index on with one of the mask's flags, or m_count.
int CodeEditLineList::nextFlagged(int index, quint32 mask) const
{
    // The nesting bits share the flags field with the marks; left in the mask, they would stop the
    // search at lines without a mark.
    mask &= ~quint32(CodeEditLine::NestingMask);
    index = std::max(index, 0);
    if (index >= m_count)
        return m_count;
    int within = 0;
    int line = index;
    for (int block = blockOf(index, &within); block < int(m_blocks.size()); ++block) {
        const Block &b = m_blocks[std::size_t(block)];
        // An untouched line has no marks.
        for (int i = within; b.held() && i < b.count; ++i) {
            if (b.lines[std::size_t(i)].flags & mask)
                return line + i - within;
        }
        line += b.count - within;
        within = 0;
    }
    return m_count;
}

namespace {

// The reads of nextLineHolding() and previousLineHolding(): runs of untouched blocks whose bytes
// lie one after the other in the source, whole blocks, the first about this many bytes and
// each later one twice the one before, up to the most. A block ends at a line end, so the
// needle, which holds none, never reaches from one read into the next; and a walk that soon
// meets a line that may hold the needle reads little.
constexpr qint64 firstReadBytes = 1 << 14;
// Reached after six doublings of the first read, from 16 KiB to 1 MiB.
constexpr qint64 mostReadBytes = 1 << 20;

// Whether a held line may hold the needle: its text holds it, or it still stands for its bytes
// in the source.
bool mayHold(const CodeEditLine &record, const NeedleFinder &needle)
{
    // A line that is still bytes counts as a hit without being decoded. A wrong yes costs the
    // caller a look at the line, a wrong no would lose a match.
    return record.origin >= 0
           || record.text.contains(QLatin1String(needle.needle()),
                                   needle.ignoresCase() ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace

// Searches the lines from to to, both included, in the bytes kept for an untouched block. Answers
// the line within the block, -1 when none holds the needle, and -2 when there are no bytes to
// search, as for a block of one line or after a failed read; the caller then reads for itself.
int CodeEditLineList::holdingInBlock(
        int block, int from, int to, const NeedleFinder &needle, bool backwards) const
{
    const BlockLines &lines = untouchedLines(block);
    if (!lines.source || lines.bytes.isEmpty())
        return -2;
    const char *const data = lines.bytes.constData();
    const qint64 begin = lines.offsets[std::size_t(from)] - lines.origin;
    // Up to the start of the line behind the last one, so its ending is searched along with it.
    const qint64 end = to + 1 < lines.count ? lines.offsets[std::size_t(to + 1)] - lines.origin
                                            : lines.bytes.size();
    const char *const hit = backwards ? needle.findLast(data + begin, data + end)
                                      : needle.find(data + begin, data + end);
    if (!hit)
        return -1;
    return lineAt(block, lines.origin + (hit - data));
}

int CodeEditLineList::lineAt(int block, qint64 at) const
{
    const BlockLines &lines = untouchedLines(block);
    return int(std::upper_bound(lines.offsets.begin(), lines.offsets.end(), at)
               - lines.offsets.begin())
           - 1;
}

// The first line from index to last that may hold the needle, or last + 1. The answer is a
// candidate: the caller still has to search the line itself. Held blocks are tested by record,
// untouched ones by their raw bytes in growing reads.
int CodeEditLineList::nextLineHolding(int index, int last, const NeedleFinder &needle) const
{
    last = std::min(last, m_count - 1);
    if (index < 0 || index > last)
        return last + 1;
    int within = 0;
    int block = blockOf(index, &within);
    int line = index;
    qint64 wanted = firstReadBytes;
    bool firstBlock = true;
    QByteArray bytes;
    while (line <= last) {
        const Block &b = m_blocks[std::size_t(block)];
        if (b.held()) {
            for (int i = within; i < b.count && line <= last; ++i, ++line) {
                if (mayHold(b.lines[std::size_t(i)], needle))
                    return line;
            }
            ++block;
            within = 0;
            firstBlock = false;
            continue;
        }
        if (firstBlock) {
            // The block the walk stands in is most often the block read last, whose bytes are
            // kept: a walk over many lines that may hold the needle reads each block once.
            firstBlock = false;
            // The block may reach beyond last; lines behind it are left out of the search.
            const int to = int(std::min<qint64>(b.count - 1, qint64(within) + last - line));
            const int found = holdingInBlock(block, within, to, needle, false);
            if (found >= 0)
                return line + found - within;
            // Nothing here, so on to the next block. With -2 the walk falls through and reads the
            // bytes as a run.
            if (found == -1) {
                line += b.count - within;
                ++block;
                within = 0;
                continue;
            }
        }
        // The run of untouched blocks from here, their bytes adjacent in the source.
        qint64 from = b.origin;
        if (within > 0)
            from = untouchedLines(block).offsets[std::size_t(within)];
        const qint64 runStart = b.origin;
        int end = block;
        qint64 runEnd = b.origin + b.bytes;
        int runLines = b.count - within;
        // The run grows by whole blocks while lines are still wanted, the read is below its size
        // and the next block's bytes follow directly. A held block or a gap in the source ends it,
        // since offsets in the buffer must map straight to the source.
        while (end + 1 < int(m_blocks.size()) && line + runLines <= last
               && runEnd - runStart < wanted) {
            const Block &next = m_blocks[std::size_t(end + 1)];
            if (next.held() || next.origin != runEnd)
                break;
            ++end;
            runEnd += next.bytes;
            runLines += next.count;
        }
        wanted = std::min(wanted * 2, mostReadBytes);
        // When the bytes cannot be read, the line counts as a candidate, so that no match is
        // passed over in silence.
        if (!m_source || !m_source->bytes(from, int(runEnd - from), bytes))
            return line;
        const char *hit = needle.find(bytes.constData(), bytes.constData() + bytes.size());
        if (!hit) {
            line += runLines;
            block = end + 1;
            within = 0;
            continue;
        }
        // The block and the line the hit lies in.
        const qint64 at = from + (hit - bytes.constData());
        while (m_blocks[std::size_t(block)].origin + m_blocks[std::size_t(block)].bytes <= at) {
            line += m_blocks[std::size_t(block)].count - within;
            ++block;
            within = 0;
        }
        // The run reads blocks to their end and may go past last; a first hit out there means that
        // none lies within the range, hence the limit of last + 1.
        return std::min(line + std::max(lineAt(block, at) - within, 0), last + 1);
    }
    return last + 1;
}

// The mirror of nextLineHolding(): the last line from index back to first that may hold the
// needle, or first - 1. It keeps the same rule that a line it cannot read is a candidate.
int CodeEditLineList::previousLineHolding(int index, int first, const NeedleFinder &needle) const
{
    first = std::max(first, 0);
    index = std::min(index, m_count - 1);
    if (index < first)
        return first - 1;
    int within = 0;
    int block = blockOf(index, &within);
    int line = index;
    qint64 wanted = firstReadBytes;
    bool firstBlock = true;
    QByteArray bytes;
    while (line >= first) {
        const Block &b = m_blocks[std::size_t(block)];
        if (b.held()) {
            for (int i = within; i >= 0 && line >= first; --i, --line) {
                if (mayHold(b.lines[std::size_t(i)], needle))
                    return line;
            }
        } else {
            // Stays -2 for the blocks after the first, which sends them to the read of a whole
            // run.
            int found = -2;
            if (firstBlock) {
                // As in nextLineHolding(): the block the walk stands in, where it is kept.
                const int from = int(std::max<qint64>(0, qint64(within) - (line - first)));
                found = holdingInBlock(block, from, within, needle, true);
                if (found >= 0)
                    return line - (within - found);
                if (found == -1)
                    line -= within + 1;
            }
            if (found == -2) {
                // The run of untouched blocks back from the line, their bytes adjacent in the
                // source; the run ends where the line's bytes end, a line end behind them.
                const qint64 to = within + 1 < b.count
                                          ? untouchedLines(block).offsets[std::size_t(within + 1)]
                                          : b.origin + b.bytes;
                int start = block;
                qint64 runStart = b.origin;
                int runLines = within + 1;
                // Grows towards the start of the document, again over blocks whose bytes touch; to
                // stays fixed while runStart moves back.
                while (start > 0 && line - runLines >= first && to - runStart < wanted) {
                    const Block &previous = m_blocks[std::size_t(start - 1)];
                    if (previous.held() || previous.origin + previous.bytes != runStart)
                        break;
                    --start;
                    runStart = previous.origin;
                    runLines += previous.count;
                }
                wanted = std::min(wanted * 2, mostReadBytes);
                if (!m_source || !m_source->bytes(runStart, int(to - runStart), bytes))
                    return line;
                const char *const data = bytes.constData();
                if (const char *hit = needle.findLast(data, data + bytes.size())) {
                    // The block and the line the hit lies in.
                    const qint64 at = runStart + (hit - data);
                    int hitBlock = start;
                    while (m_blocks[std::size_t(hitBlock)].origin
                                   + m_blocks[std::size_t(hitBlock)].bytes
                           <= at)
                        ++hitBlock;
                    // The line comes from the block's start, as the walk counts from the other
                    // end. The run may begin before first; if its last hit lies there, there is
                    // none in the range.
                    return std::max(blockStart(hitBlock) + lineAt(hitBlock, at), first - 1);
                }
                line -= runLines;
                // The whole run is done, so the step below goes to the block in front of it.
                block = start;
            }
        }
        firstBlock = false;
        if (--block < 0)
            break;
        within = m_blocks[std::size_t(block)].count - 1;
    }
    return first - 1;
}

QString CodeEditLineList::lineText(int index) const
{
    return index >= 0 && index < m_count ? textAt(index) : QString();
}

int CodeEditLineList::lineLength(int index) const
{
    if (index < 0 || index >= m_count)
        return 0;
    int within = 0;
    const Block &block = m_blocks[std::size_t(blockOf(index, &within))];
    if (block.held() && block.lines[std::size_t(within)].origin < 0)
        return block.lines[std::size_t(within)].text.size();
    // The number of bytes does not tell the number of characters, so a line still in the source
    // has to be decoded to be measured.
    return textAt(index).size();
}

CodeEditLine &CodeEditLineList::setLine(int index, const QString &text)
{
    index = std::max(index, 0);
    markDirty(std::min(index, int(m_count)));
    extendTo(index);
    // Not loaded(), since the old text is about to be replaced and need not be decoded. The rest
    // of the record, such as its flags, stays.
    CodeEditLine &line = heldRecord(index);
    line.text = text;
    line.origin = -1;
    line.needsLexing = true;
    markChanged();
    m_lastDirty = std::max(m_lastDirty, index);
    return line;
}

CodeBufferPosition CodeEditLineList::insertText(const CodeBufferPosition &position,
                                                const QString &inserted,
                                                bool verbatim)
{
    // A copy shares the characters: a text that is itself a line of this list stays intact
    // while that line changes.
    const QString text = inserted;
    markChanged();
    const int lineIndex = std::max(position.line, 0);
    const int column = std::max(position.column, 0);
    if (text.isEmpty())
        return {lineIndex, column};

    const QVector<QStringRef> parts = insertionParts(text, verbatim);
    m_linesMoved += parts.size() - 1;
    // The changed line and every new one need the highlighting pass; lines behind them move.
    if (lineIndex < m_count)
        shiftDirty(lineIndex, int(parts.size()) - 1);
    markDirty(std::min(lineIndex, int(m_count)));
    m_lastDirty = std::max(m_lastDirty, lineIndex + int(parts.size()) - 1);
    if (lineIndex >= m_count) {
        // Past the end: the missing lines become empty lines, then the parts are lines of
        // their own behind them (the first one padded out to the column).
        extendTo(lineIndex - 1);
        std::vector<CodeEditLine> added;
        added.reserve(std::size_t(parts.size()));
        for (int i = 0; i < parts.size(); ++i) {
            QString lineText = i == 0 ? QString(column, QLatin1Char(' ')) : QString();
            lineText += parts.at(i);
            added.push_back(freshLine(lineText));
        }
        insertRecords(m_count, std::move(added));
        const int lastColumn
                = parts.size() == 1 ? column + parts.first().size() : parts.last().size();
        return {lineIndex + int(parts.size()) - 1, lastColumn};
    }

    // Loaded before the change, because the insertion works on the decoded text. A column behind
    // the line's end is reached by padding with blanks.
    CodeEditLine &line = loaded(lineIndex);
    if (line.text.size() < column)
        line.text.append(QString(column - line.text.size(), QLatin1Char(' ')));
    line.needsLexing = true;
    if (parts.size() == 1) {
        line.text.insert(column, parts.first().constData(), parts.first().size());
        return {lineIndex, column + parts.first().size()};
    }

    // What stood behind the column moves to the end of the last new line; the record of the first
    // line stays with its marks.
    const QString tail = line.text.mid(column);
    line.text.truncate(column);
    line.text.append(parts.first());
    std::vector<CodeEditLine> added;
    added.reserve(std::size_t(parts.size() - 1));
    for (int i = 1; i < parts.size() - 1; ++i)
        added.push_back(freshLine(parts.at(i).toString()));
    added.push_back(freshLine(parts.last() + tail));
    // The last step on purpose: inserting records can move or split the block, after which the
    // reference line is no longer good.
    insertRecords(lineIndex + 1, std::move(added));
    return {lineIndex + int(parts.size()) - 1, int(parts.last().size())};
}

void CodeEditLineList::deleteText(const CodeBufferPosition &start, const CodeBufferPosition &end)
{
    markChanged();
    const int first = std::max(start.line, 0);
    if (first >= m_count || end < start)
        return;
    const int startColumn = std::max(start.column, 0);
    CodeEditLine &line = loaded(first);
    line.needsLexing = true;
    // The count is negative, the number of lines about to go; it has to be worked out before
    // removeLines() changes m_count.
    if (end.line > first)
        shiftDirty(first, first - std::min(end.line, int(m_count) - 1));
    markDirty(first);
    if (end.line <= first) {
        if (startColumn < line.text.size())
            line.text.remove(startColumn, std::max(end.column, startColumn) - startColumn);
        return;
    }
    // An end past the document is drawn in to the last line, which then goes completely.
    const int last = std::min(end.line, int(m_count) - 1);
    m_linesMoved += last - first;
    // The end line's tail only when the end lies inside the document.
    const QString tail = end.line == last ? textAt(last).mid(std::max(end.column, 0)) : QString();
    line.text.truncate(startColumn);
    line.text.append(tail);
    // After the tail was read and the first line put together, since this drops the end line and
    // may shift the blocks.
    removeLines(first + 1, last - first);
    if (m_cursor > m_count)
        m_cursor = m_count;
}

// Joins the lines with single line feeds, whatever ending the source has. The lines are read with
// textAt(), so copying a large selection leaves the blocks untouched.
QString CodeEditLineList::text(const CodeBufferPosition &from, const CodeBufferPosition &to) const
{
    if (from == to)
        return QString();
    if (from.line < 0 || from.line >= m_count)
        return QString(QLatin1String(""));
    const int fromColumn = std::max(from.column, 0);
    const QString first = textAt(from.line);
    if (to.line <= from.line)
        return first.mid(fromColumn, std::max(to.column, fromColumn) - fromColumn);
    QString result = first.mid(fromColumn);
    const int last = std::min(to.line, int(m_count) - 1);
    for (int i = from.line + 1; i < last; ++i) {
        result += QLatin1Char('\n');
        result += textAt(i);
    }
    if (last > from.line) {
        result += QLatin1Char('\n');
        // The end line is whole when the end lies past the document.
        const QString end = textAt(last);
        result += last == to.line ? end.left(std::max(to.column, 0)) : end;
    }
    return result;
}

// An upper limit for the characters from one position to the other, found without decoding.
// Columns are ignored, and an untouched block counts with all its bytes even when the range covers
// part of it. UTF-8 never decodes to more UTF-16 units than it has bytes, so bytes can stand in
// for characters.
qint64 CodeEditLineList::textLengthBound(const CodeBufferPosition &from,
                                         const CodeBufferPosition &to) const
{
    qint64 length = 0;
    const int last = std::min(to.line, m_count - 1);
    int line = std::max(from.line, 0);
    if (line > last)
        return 0;
    int within = 0;
    for (int block = blockOf(line, &within); line <= last; ++block, within = 0) {
        const Block &b = m_blocks[std::size_t(block)];
        // One behind the last wanted line of this block, which also tells how far the walk moves
        // on below.
        const int end = std::min(b.count, within + last - line + 1);
        if (!b.held()) {
            // Its bytes hold each line and a line ending, but for the last line of a file.
            length += qint64(b.bytes) + 1;
        } else {
            for (int i = within; i < end; ++i) {
                const CodeEditLine &record = b.lines[std::size_t(i)];
                length += (record.origin >= 0 ? record.originLength : record.text.size()) + 1;
            }
        }
        line += end - within;
    }
    return length;
}

QString CodeEditLineList::toPlainText() const
{
    const qint64 size = m_count > 0 ? textLengthBound({0, 0}, {m_count - 1, 0}) : 0;
    QString result;
    // The limit counts a line break for each line, but the last has none. One reservation spares
    // the growing string its repeated copying; it is capped because reserve() takes an int.
    result.reserve(int(std::min<qint64>(std::max<qint64>(size - 1, 0), INT_MAX)));
    for (int i = 0; i < m_count; ++i) {
        if (i > 0)
            result += QLatin1Char('\n');
        result += textAt(i);
    }
    return result;
}

QStringList CodeEditLineList::lines() const
{
    QStringList result;
    result.reserve(m_count);
    for (int i = 0; i < m_count; ++i)
        result.append(textAt(i));
    return result;
}
