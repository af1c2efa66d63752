// The delimiter search: the bracket at or next to a position and its partner, by the pairs
// the syntax language names.

#include "editcore/codeeditmodel.h"
#include "editcore/syntaxhighlighter.h"

#include <QRegExp>

#include <algorithm>
#include <climits>

// The language is the document's syntax highlighter; a document without one matches nothing.
QString CodeEditModel::delimiterText() const
{
    return m_lines.highlighter() ? m_lines.highlighter()->delimiterText() : QString();
}

bool CodeEditModel::isInComment(const CodeBufferPosition &position) const
{
    // The lexer states are a cache of the text: bringing them up to date changes no content.
    return const_cast<CodeEditLineList &>(m_lines).isInComment(position);
}

bool CodeEditModel::isSkippedLine(int line) const
{
    Q_UNUSED(line)
    return false;
}

bool CodeEditModel::findDelimiter(const CodeBufferPosition &position,
                                  CodeBufferPosition &first,
                                  CodeBufferPosition &second,
                                  bool visibleOnly) const
{
    first = second = CodeBufferPosition(0, 0);
    const QString delimiters = delimiterText();
    if (delimiters.isEmpty() || isInComment(position))
        return false;

    const QRegExp any(QLatin1Char('[') + delimiters + QLatin1Char(']'), Qt::CaseSensitive);
    const QString text = m_lines.lineText(position.line);
    const int c = std::min(std::max(position.column, 0), int(text.size()));
    const int forward = any.indexIn(text, c);
    const int backward = any.lastIndexIn(text, c);
    int at = -1;
    if (forward < 0)
        at = backward;
    else if (backward < 0)
        at = forward;
    else
        at = forward - c < c - backward ? forward : backward;
    if (at < 0)
        return false;

    const int index = delimiters.indexOf(text.at(at));
    if (index < 0)
        return false;
    const int group = index - index % 4;
    const bool forwards = index % 4 <= 1;
    first = CodeBufferPosition(position.line, forwards ? at : at + 1);

    const QRegExp pair(QLatin1Char('[') + delimiters.mid(group, 4) + QLatin1Char(']'),
                       Qt::CaseSensitive);
    const QChar opening = delimiters.at(group + 1);
    const int budget = visibleOnly ? m_visibleLines + 1 : INT_MAX;
    int depth = forwards ? 1 : -1;
    int line = position.line;
    int column = at;
    for (;;) {
        column += forwards ? 1 : -1;
        if (!findInLines(pair, forwards, column, line, budget)) {
            first = CodeBufferPosition(0, 0);
            return false;
        }
        if (isSkippedLine(line + 1) || isInComment({line, column}))
            continue;
        depth += m_lines.record(line)->text.at(column) == opening ? 1 : -1;
        if (depth == 0)
            break;
    }
    second = CodeBufferPosition(line, forwards ? column + 1 : column);
    return true;
}
