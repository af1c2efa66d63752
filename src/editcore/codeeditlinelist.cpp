#include "editcore/codeeditlinelist.h"

#include "editcore/textlinesource.h"

#include <QStringRef>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {

// The parts of an inserted text: split at line feeds, keeping empty parts, each without one
// trailing carriage return unless verbatim.
QVector<QStringRef> insertionParts(const QString &text, bool verbatim)
{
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

quint64 CodeEditLineList::nextSerial()
{
    static std::atomic<quint64> serials{0};
    return ++serials;
}

void CodeEditLineList::setHighlighter(SyntaxHighlighter *highlighter)
{
    m_highlighter = highlighter;
    // The states of another lexer mean nothing to this one.
    for (int i = 0; i < m_lines.size(); ++i)
        m_lines[i].needsLexing = true;
    m_statesOutOfDate = true;
    m_firstDirty = 0;
    m_lastDirty = m_lines.size() - 1;
}

void CodeEditLineList::markChanged()
{
    m_statesOutOfDate = true;
    ++m_changeCount;
}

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
    if (m_firstDirty > line && m_firstDirty != INT_MAX)
        m_firstDirty = std::max(line, m_firstDirty + count);
}

void CodeEditLineList::append(const QString &text)
{
    m_lines.append(freshLine(text));
    ++m_changeCount;
    markDirty(m_lines.size() - 1);
}

void CodeEditLineList::clear()
{
    m_lines.clear();
    m_source.reset();
    forgetCachedLines();
    ++m_changeCount;
    m_cursor = 0;
    m_firstDirty = INT_MAX;
    m_lastDirty = -1;
}

void CodeEditLineList::setLines(QStringList lines)
{
    std::vector<CodeEditLine> records;
    records.reserve(GapVector<CodeEditLine>::spareCapacity(std::size_t(lines.size())));
    // Moving the texts leaves each one's shared block alone: a million lines of a fresh file
    // are a million cache misses when every reference count is touched twice.
    for (QString &text : lines) {
        records.emplace_back();
        records.back().text = std::move(text);
    }
    m_lines.assign(std::move(records));
    m_source.reset();
    forgetCachedLines();
    m_cursor = 0;
    markChanged();
    m_firstDirty = 0;
    m_lastDirty = m_lines.size() - 1;
}

void CodeEditLineList::setSourceLines(std::shared_ptr<const TextLineSource> source,
                                      std::vector<CodeEditLine> records)
{
    m_lines.assign(std::move(records));
    m_source = std::move(source);
    forgetCachedLines();
    m_cursor = 0;
    markChanged();
    m_firstDirty = 0;
    m_lastDirty = m_lines.size() - 1;
}

bool CodeEditLineList::originalBytes(int index, qint64 *offset, int *length) const
{
    if (!m_source || index < 0 || index >= m_lines.size() || m_lines.at(index).origin < 0)
        return false;
    *offset = m_lines.at(index).origin;
    *length = m_lines.at(index).originLength;
    return true;
}

bool CodeEditLineList::rebase(std::shared_ptr<const TextLineSource> source, qint64 start)
{
    int index = 0;
    const bool read
            = visitTextLines(source->store(), start, [&](qint64 offset, qint64 length, bool) {
                  if (index < m_lines.size()) {
                      CodeEditLine &line = m_lines[index];
                      line.text = QString();
                      line.origin = offset;
                      line.originLength = int(length);
                  }
                  ++index;
              });
    m_source = std::move(source);
    return read && index == m_lines.size();
}

void CodeEditLineList::loadAll()
{
    if (!m_source)
        return;
    for (int i = 0; i < m_lines.size(); ++i)
        loaded(i);
    m_source.reset();
}

CodeEditLine &CodeEditLineList::loaded(int index) const
{
    CodeEditLine &line = m_lines[index];
    if (line.origin >= 0) {
        if (m_source)
            line.text = m_source->decode(line.origin, line.originLength);
        line.origin = -1;
    }
    return line;
}

QString CodeEditLineList::textAt(int index) const
{
    const CodeEditLine &line = m_lines.at(index);
    if (line.origin >= 0 && m_source)
        return m_source->decode(line.origin, line.originLength);
    return line.text;
}

void CodeEditLineList::extendTo(int index)
{
    if (index >= m_lines.size())
        m_lines.resize(index + 1);
}

const QString *CodeEditLineList::getLine(int index)
{
    if (index < 0 || index >= m_lines.size()) {
        m_cursor = m_lines.size();
        return nullptr;
    }
    m_cursor = index;
    return &loaded(index).text;
}

const QString *CodeEditLineList::next()
{
    if (m_cursor < m_lines.size())
        ++m_cursor;
    return m_cursor < m_lines.size() ? &loaded(m_cursor).text : nullptr;
}

CodeEditLine *CodeEditLineList::first()
{
    m_cursor = 0;
    return m_lines.isEmpty() ? nullptr : &loaded(0);
}

CodeEditLine *CodeEditLineList::record(int index)
{
    return index >= 0 && index < m_lines.size() ? &loaded(index) : nullptr;
}

const CodeEditLine *CodeEditLineList::record(int index) const
{
    return index >= 0 && index < m_lines.size() ? &loaded(index) : nullptr;
}

void CodeEditLineList::forgetCachedLines()
{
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
        range.second = int(std::min<qint64>(m_lines.size() - 1, m_cachedLast + moved));
    }
    forgetCachedLines();
    return range;
}

CodeEditLine *CodeEditLineList::marks(int index)
{
    return index >= 0 && index < m_lines.size() ? &m_lines[index] : nullptr;
}

QString CodeEditLineList::lineText(int index) const
{
    return index >= 0 && index < m_lines.size() ? textAt(index) : QString();
}

int CodeEditLineList::lineLength(int index) const
{
    if (index < 0 || index >= m_lines.size())
        return 0;
    const CodeEditLine &line = m_lines.at(index);
    return line.origin >= 0 ? textAt(index).size() : line.text.size();
}

CodeEditLine &CodeEditLineList::setLine(int index, const QString &text)
{
    index = std::max(index, 0);
    markDirty(std::min(index, int(m_lines.size())));
    extendTo(index);
    CodeEditLine &line = m_lines[index];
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
    if (lineIndex < m_lines.size())
        shiftDirty(lineIndex, int(parts.size()) - 1);
    markDirty(std::min(lineIndex, int(m_lines.size())));
    m_lastDirty = std::max(m_lastDirty, lineIndex + int(parts.size()) - 1);
    if (lineIndex >= m_lines.size()) {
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
        m_lines.insert(m_lines.size(), std::move(added));
        const int lastColumn
                = parts.size() == 1 ? column + parts.first().size() : parts.last().size();
        return {lineIndex + int(parts.size()) - 1, lastColumn};
    }

    CodeEditLine &line = loaded(lineIndex);
    if (line.text.size() < column)
        line.text.append(QString(column - line.text.size(), QLatin1Char(' ')));
    line.needsLexing = true;
    if (parts.size() == 1) {
        line.text.insert(column, parts.first().constData(), parts.first().size());
        return {lineIndex, column + parts.first().size()};
    }

    const QString tail = line.text.mid(column);
    line.text.truncate(column);
    line.text.append(parts.first());
    std::vector<CodeEditLine> added;
    added.reserve(std::size_t(parts.size() - 1));
    for (int i = 1; i < parts.size() - 1; ++i)
        added.push_back(freshLine(parts.at(i).toString()));
    added.push_back(freshLine(parts.last() + tail));
    // The gap moves here once, however many lines come in.
    m_lines.insert(lineIndex + 1, std::move(added));
    return {lineIndex + int(parts.size()) - 1, int(parts.last().size())};
}

void CodeEditLineList::deleteText(const CodeBufferPosition &start, const CodeBufferPosition &end)
{
    markChanged();
    const int first = std::max(start.line, 0);
    if (first >= m_lines.size() || end < start)
        return;
    const int startColumn = std::max(start.column, 0);
    CodeEditLine &line = loaded(first);
    line.needsLexing = true;
    if (end.line > first)
        shiftDirty(first, first - std::min(end.line, int(m_lines.size()) - 1));
    markDirty(first);
    if (end.line <= first) {
        if (startColumn < line.text.size())
            line.text.remove(startColumn, std::max(end.column, startColumn) - startColumn);
        return;
    }
    const int last = std::min(end.line, int(m_lines.size()) - 1);
    m_linesMoved += last - first;
    // The end line's tail only when the end lies inside the document.
    const QString tail = end.line == last ? textAt(last).mid(std::max(end.column, 0)) : QString();
    line.text.truncate(startColumn);
    line.text.append(tail);
    m_lines.remove(first + 1, last - first);
    if (m_cursor > m_lines.size())
        m_cursor = m_lines.size();
}

QString CodeEditLineList::text(const CodeBufferPosition &from, const CodeBufferPosition &to) const
{
    if (from == to)
        return QString();
    if (from.line < 0 || from.line >= m_lines.size())
        return QString(QLatin1String(""));
    const int fromColumn = std::max(from.column, 0);
    const QString first = textAt(from.line);
    if (to.line <= from.line)
        return first.mid(fromColumn, std::max(to.column, fromColumn) - fromColumn);
    QString result = first.mid(fromColumn);
    const int last = std::min(to.line, int(m_lines.size()) - 1);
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

qint64 CodeEditLineList::textLengthBound(const CodeBufferPosition &from,
                                         const CodeBufferPosition &to) const
{
    qint64 length = 0;
    const int last = std::min(to.line, m_lines.size() - 1);
    for (int i = std::max(from.line, 0); i <= last; ++i) {
        const CodeEditLine &line = m_lines.at(i);
        length += (line.origin >= 0 ? line.originLength : line.text.size()) + 1;
    }
    return length;
}

QString CodeEditLineList::toPlainText() const
{
    qsizetype size = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const CodeEditLine &line = m_lines.at(i);
        size += (line.origin >= 0 ? line.originLength : line.text.size()) + 1;
    }
    QString result;
    result.reserve(int(std::max<qsizetype>(size - 1, 0)));
    for (int i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            result += QLatin1Char('\n');
        result += textAt(i);
    }
    return result;
}

QStringList CodeEditLineList::lines() const
{
    QStringList result;
    result.reserve(m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i)
        result.append(textAt(i));
    return result;
}
