// The styled text of a line and the highlighting pass that keeps the lexer states at the
// start of every line up to date.

#include "editcore/codeeditlinelist.h"
#include "editcore/syntaxhighlighter.h"

#include <QVector>

#include <algorithm>

namespace {

// The display text and the styled text of the last line asked for, shared by every
// document: they only grow.
struct SharedStyledText
{
    QString display;
    QVector<QChar> styled;
    // What the buffers were made from when that line was a long one. Painting asks for the
    // same line again and again (every caret blink), and making a line of millions of
    // characters again each time would keep the editor busy while nothing changes.
    struct Source
    {
        quint64 list = 0;
        int line = -1;
        int changeCount = 0;
        const QChar *characters = nullptr;
        int length = -1;
        int tabWidth = 0;
        bool showWhiteSpace = false;
        const SyntaxHighlighter *highlighter = nullptr;
        int configuration = 0;
        int startState = 0;
        bool operator==(const Source &other) const
        {
            return list == other.list && line == other.line && changeCount == other.changeCount
                   && characters == other.characters && length == other.length
                   && tabWidth == other.tabWidth && showWhiteSpace == other.showWhiteSpace
                   && highlighter == other.highlighter && configuration == other.configuration
                   && startState == other.startState;
        }
    } kept;
};

// Lines shorter than this are made again on every request: it costs less than checking.
constexpr int keptLineLength = 4096;

SharedStyledText &sharedStyledText()
{
    static SharedStyledText buffers;
    return buffers;
}

// The nesting marker of a line (flag bits 3 to 5): 2 opens a block, 3 closes one, 4 lies
// inside one, 0 outside.
void setNestingMarker(CodeEditLine &line, int delta, int depth)
{
    const quint32 marker = delta < 0 ? 3 : (delta > 0 ? 2 : (depth > 0 ? 4 : 0));
    line.flags = (line.flags & ~quint32(CodeEditLine::NestingMask)) | (marker << 3);
}

// The line as shown (the editor's display text rule, CodeEditModel::visualizeWhitespace),
// written into a buffer that keeps its capacity. NUL and the escape character, which the
// styled form reserves, are shown as stand-ins.
void makeDisplayText(const QString &text, int tabWidth, bool show, QString &display)
{
    display.truncate(0);
    display.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\t':
            display += show ? QChar(0x00BB) : QChar(QLatin1Char(' '));
            while (display.size() % tabWidth != 0)
                display += QLatin1Char(' ');
            break;
        case ' ':
            display += show ? QChar(0x00B7) : c;
            break;
        case 0:
            display += QChar(0x2400);
            break;
        case StyledText::Escape:
            display += QChar(QChar::ReplacementCharacter);
            break;
        default:
            display += c;
            break;
        }
    }
}

} // namespace

const QChar *CodeEditLineList::styledText(int line, int tabWidth, bool showWhiteSpace)
{
    if (line < 0 || line >= m_count)
        return nullptr;
    SharedStyledText &shared = sharedStyledText();
    if (m_highlighter)
        updateLineStates(line);
    const CodeEditLine &record = loaded(line);
    const QString &text = record.text;
    SharedStyledText::Source source;
    if (text.size() >= keptLineLength) {
        source.list = m_serial;
        source.line = line;
        source.changeCount = m_changeCount;
        source.characters = text.constData();
        source.length = text.size();
        source.tabWidth = std::max(tabWidth, 1);
        source.showWhiteSpace = showWhiteSpace;
        source.highlighter = m_highlighter;
        source.configuration = m_highlighter ? m_highlighter->configuration() : 0;
        source.startState = record.startState;
        if (source == shared.kept)
            return m_highlighter ? shared.styled.constData() : shared.display.constData();
    }
    // The buffers are about to hold another line.
    shared.kept = SharedStyledText::Source();
    makeDisplayText(text, std::max(tabWidth, 1), showWhiteSpace, shared.display);
    const int length = shared.display.size();
    if (m_highlighter) {
        const int needed = StyledText::capacityFor(length);
        if (shared.styled.size() < needed)
            shared.styled.resize(needed);
        int delta = 0;
        m_highlighter->setState(std::max(record.startState, 0));
        m_highlighter->scan(shared.display.constData(), length, shared.styled.data(), delta);
    }
    shared.kept = source;
    return m_highlighter ? shared.styled.constData() : shared.display.constData();
}

void CodeEditLineList::lexBlock(
        int block, int lines, int &state, int &depth, std::vector<CodeEditLine> *records) const
{
    state = std::max(state, 0);
    for (int i = 0; i < lines; ++i) {
        const QString text = untouchedText(block, i);
        int delta = 0;
        m_highlighter->setState(state);
        m_highlighter->scan(text.constData(), text.size(), nullptr, delta);
        if (records) {
            CodeEditLine &record = (*records)[std::size_t(i)];
            record.needsLexing = false;
            record.startState = state;
            record.depth = depth;
        }
        state = m_highlighter->state();
        depth = std::max(0, depth + delta);
        if (records)
            setNestingMarker((*records)[std::size_t(i)], delta, depth);
    }
}

void CodeEditLineList::stateBefore(int line, int &state, int &depth)
{
    state = 0;
    depth = 0;
    if (line <= 0 || line > m_count)
        return;
    int within = 0;
    const int block = blockOf(line - 1, &within);
    const Block &b = m_blocks[std::size_t(block)];
    if (!b.held()) {
        // Lexed from the block's first line.
        state = b.startState;
        depth = b.depth;
        lexBlock(block, within + 1, state, depth);
        return;
    }
    const CodeEditLine &previous = b.lines[std::size_t(within)];
    const QString text = textAt(line - 1);
    int delta = 0;
    m_highlighter->setState(std::max(previous.startState, 0));
    m_highlighter->scan(text.constData(), text.size(), nullptr, delta);
    state = m_highlighter->state();
    depth = std::max(0, previous.depth + delta);
}

namespace {

// How far beyond the lines brought up to date a line must be for stand-in states, and how
// many lines above it they are lexed from.
constexpr int FarAhead = 5000;
constexpr int LeadIn = 300;

} // namespace

void CodeEditLineList::approximateStates(int lastLine)
{
    int line = lastLine - LeadIn;
    int state = 0;
    int depth = 0;
    if (m_approximateChange == m_changeCount && m_approximateLine <= lastLine
        && m_approximateLine > lastLine - LeadIn) {
        line = m_approximateLine;
        state = m_approximateState;
        depth = m_approximateDepth;
    }
    for (; line <= lastLine; ++line) {
        CodeEditLine &record = heldRecord(line);
        // Still for the pass to do properly.
        record.needsLexing = true;
        record.startState = state;
        record.depth = depth;
        const QString text = record.origin >= 0 ? textAt(line) : record.text;
        int delta = 0;
        m_highlighter->setState(state);
        m_highlighter->scan(text.constData(), text.size(), nullptr, delta);
        state = m_highlighter->state();
        depth = std::max(0, depth + delta);
        setNestingMarker(record, delta, depth);
    }
    m_lastDirty = std::max(m_lastDirty, lastLine);
    m_approximateLine = line;
    m_approximateState = state;
    m_approximateDepth = depth;
    m_approximateChange = m_changeCount;
}

void CodeEditLineList::updateLineStates(int lastLine)
{
    if (!m_highlighter || !m_statesOutOfDate)
        return;
    const int count = m_count;
    int line = std::min(m_firstDirty, count);
    // Painting asks up to the row below the last line; the whole pass asks for INT_MAX.
    if (lastLine != INT_MAX && std::min(lastLine, count - 1) - line > FarAhead) {
        approximateStates(std::min(lastLine, count - 1));
        return;
    }
    // The pass walks block by block; an untouched block is lexed from its first line.
    int block = 0;
    int within = 0;
    if (line < count) {
        block = blockOf(line, &within);
        if (!m_blocks[std::size_t(block)].held()) {
            line -= within;
            within = 0;
        }
    }
    const auto step = [&](int lines) {
        line += lines;
        within += lines;
        if (within >= m_blocks[std::size_t(block)].count) {
            ++block;
            within = 0;
        }
    };
    int state = 0;
    int depth = 0;
    if (line < count)
        stateBefore(line, state, depth);
    while (line < count) {
        Block &b = m_blocks[std::size_t(block)];
        CodeEditLine *record = b.held() ? &b.lines[std::size_t(within)] : nullptr;
        const bool needsLexing = record ? record->needsLexing : b.needsLexing;
        const int startState = record ? record->startState : b.startState;
        if (!needsLexing && startState == state) {
            // The states agree again: the lines up to the next changed one keep their states;
            // only their depths move when the changed lines opened or closed blocks.
            const int offset = depth - (record ? record->depth : b.depth);
            if (offset == 0 && line > m_lastDirty)
                break;
            while (line < count) {
                Block &unchanged = m_blocks[std::size_t(block)];
                if (!unchanged.held()) {
                    if (unchanged.needsLexing)
                        break;
                    // Its lines' depths and markers follow from its first line's.
                    unchanged.depth = std::max(0, unchanged.depth + offset);
                    step(unchanged.count);
                    continue;
                }
                CodeEditLine &moved = unchanged.lines[std::size_t(within)];
                if (moved.needsLexing)
                    break;
                if (offset != 0) {
                    moved.depth = std::max(0, moved.depth + offset);
                    const quint32 marker = (moved.flags & CodeEditLine::NestingMask) >> 3;
                    if (marker != 2 && marker != 3)
                        setNestingMarker(moved, 0, moved.depth);
                }
                step(1);
            }
            if (line < count)
                stateBefore(line, state, depth);
            continue;
        }
        if (line > lastLine) {
            // Far enough for now: the rest is done when it is needed. The line is marked so
            // that a later pass starts from it whatever happens before it.
            if (record)
                record->needsLexing = true;
            else
                b.needsLexing = true;
            m_firstDirty = line;
            m_lastDirty = std::max(m_lastDirty, line);
            return;
        }
        if (!record) {
            b.needsLexing = false;
            b.startState = state;
            b.depth = depth;
            lexBlock(block, b.count, state, depth);
            step(b.count);
            continue;
        }
        record->needsLexing = false;
        record->startState = state;
        record->depth = depth;
        int delta = 0;
        // An untouched line is read for the pass without being kept.
        const QString text = record->origin >= 0 ? textAt(line) : record->text;
        m_highlighter->setState(state);
        m_highlighter->scan(text.constData(), text.size(), nullptr, delta);
        state = m_highlighter->state();
        depth = std::max(0, depth + delta);
        setNestingMarker(*record, delta, depth);
        step(1);
    }
    m_statesOutOfDate = false;
    m_firstDirty = INT_MAX;
    m_lastDirty = -1;
}

bool CodeEditLineList::isInComment(const CodeBufferPosition &position)
{
    if (!m_highlighter || position.line < 0 || position.line >= m_count || position.column < 0)
        return false;
    updateLineStates(position.line);
    const CodeEditLine &record = loaded(position.line);
    const QString &text = record.text;
    // The style of every character of the line as it is (tabs unexpanded: one column each).
    QVector<QChar> styled(StyledText::capacityFor(text.size()));
    int delta = 0;
    m_highlighter->setState(std::max(record.startState, 0));
    m_highlighter->scan(text.constData(), text.size(), styled.data(), delta);
    const int endState = m_highlighter->state();
    QVector<uchar> styles;
    styles.reserve(text.size());
    int style = 0;
    for (const QChar *c = styled.constData(); c->unicode() != 0 && styles.size() < text.size();
         ++c) {
        if (c->unicode() == StyledText::Escape) {
            ++c;
            if (c->unicode() < StyledText::StyleLimit)
                style = c->unicode();
            continue;
        }
        styles.append(uchar(style));
    }
    const auto isComment = [&](int index) {
        const int s = index >= 0 && index < styles.size() ? styles.at(index) : -1;
        return s == SyntaxHighlighter::CommentStyle || s == SyntaxHighlighter::DocCommentStyle
               || s == SyntaxHighlighter::MarkerStyle;
    };
    if (position.column < text.size())
        return isComment(position.column);
    // At or past the end: inside a block comment that goes on, or after a line comment.
    if (m_highlighter->isBlockCommentState(endState))
        return true;
    if (!isComment(text.size() - 1))
        return false;
    int start = text.size() - 1;
    while (start > 0 && isComment(start - 1))
        --start;
    for (const QString &marker : m_highlighter->lineCommentMarkers()) {
        if (text.midRef(start).startsWith(marker))
            return true;
    }
    return false;
}
