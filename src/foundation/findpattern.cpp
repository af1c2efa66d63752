#include "foundation/findpattern.h"

#include "foundation/findexpressions.h"
#include "foundation/findparameters.h"

#include <algorithm>

namespace {

// Lowers PCRE2's own limit, so that a catastrophic expression gives up in milliseconds.
const QString &limitPrefix()
{
    static const QString prefix = QStringLiteral("(*LIMIT_MATCH=%1)").arg(FindPattern::MatchLimit);
    return prefix;
}

bool hasLoneSurrogate(const QString &text)
{
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate())
                ++i;
            else
                return true;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// The line with each lone surrogate as U+FFFD: the regular-expression engine refuses text
// that is not well-formed UTF-16, and the columns stay the same.
QString withoutLoneSurrogates(const QString &text)
{
    QString fixed = text;
    const int size = fixed.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = fixed.at(i);
        if (c.isHighSurrogate() && i + 1 < size && fixed.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            fixed[i] = QChar::ReplacementCharacter;
    }
    return fixed;
}

} // namespace

FindPattern::FindPattern(const QString &text, int flags)
    : m_text(text)
    , m_flags(flags)
{
    if (!isRegularExpression() || text.isEmpty())
        return;
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!matchCase())
        options |= QRegularExpression::CaseInsensitiveOption;
    if (!(flags & FindParameters::Greedy))
        options |= QRegularExpression::InvertedGreedinessOption;
    m_expression.setPatternOptions(options);
    m_expression.setPattern(limitPrefix() + text);
}

FindPattern::FindPattern(const FindParameters &parameters)
    : FindPattern(parameters.findText, parameters.flags)
{}

bool FindPattern::isRegularExpression() const
{
    return m_flags & FindParameters::RegularExpression;
}

bool FindPattern::wholeWords() const
{
    return m_flags & FindParameters::WholeWords;
}

bool FindPattern::matchCase() const
{
    return m_flags & FindParameters::MatchCase;
}

bool FindPattern::isValid() const
{
    return !isRegularExpression() || m_text.isEmpty() || m_expression.isValid();
}

QString FindPattern::errorString() const
{
    if (isValid())
        return QString();
    const int column = std::max(m_expression.patternErrorOffset() - limitPrefix().size(), 0);
    return QStringLiteral("%1 at column %2").arg(m_expression.errorString()).arg(column + 1);
}

FindPattern::Match FindPattern::rawMatch(const QString &line, int start) const
{
    Match match;
    if (!isRegularExpression()) {
        match.column = line.indexOf(
                m_text, start, matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive);
        match.length = m_text.size();
        return match;
    }
    QRegularExpressionMatch found = m_expression.match(line, start);
    if (!found.isValid()) {
        // Either the line is not well-formed UTF-16 or the match gave up at the limit.
        if (!hasLoneSurrogate(line)) {
            m_limitReached = true;
            return match;
        }
        found = m_expression.match(withoutLoneSurrogates(line), start);
        if (!found.isValid()) {
            m_limitReached = true;
            return match;
        }
    }
    if (!found.hasMatch())
        return match;
    match.column = found.capturedStart();
    match.length = found.capturedLength();
    match.captures = found;
    return match;
}

FindPattern::Match FindPattern::findForwards(const QString &line, int start) const
{
    int position = std::max(start, 0);
    while (position <= line.size()) {
        Match match = rawMatch(line, position);
        if (!match.isValid())
            return Match();
        if (match.length > 0 && (!wholeWords() || isWholeWordAt(line, match.column, match.length)))
            return match;
        position = match.column + 1;
    }
    return Match();
}

FindPattern::Match FindPattern::findBackwards(const QString &line, int start) const
{
    start = std::min(start, line.size() - 1);
    if (start < 0)
        return Match();
    if (!isRegularExpression() && !wholeWords()) {
        Match match;
        match.column = line.lastIndexOf(
                m_text, start, matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive);
        match.length = m_text.size();
        return match.column >= 0 ? match : Match();
    }
    // The leftmost match from a column is the match that starts there, so stepping forwards
    // one column past each match visits every start in turn.
    Match last;
    int position = 0;
    while (position <= start) {
        Match match = findForwards(line, position);
        if (!match.isValid() || match.column > start)
            break;
        position = match.column + 1;
        last = std::move(match);
    }
    return last;
}

FindPattern::Match FindPattern::find(const QString &line, int start, bool forwards) const
{
    if (isEmpty() || !isValid() || m_limitReached)
        return Match();
    return forwards ? findForwards(line, start) : findBackwards(line, start);
}

int FindPattern::count(const QString &line, int start) const
{
    if (isEmpty() || !isValid() || m_limitReached)
        return 0;
    int count = 0;
    int position = std::max(start, 0);
    for (;;) {
        const Match match = findForwards(line, position);
        if (!match.isValid())
            return count;
        ++count;
        position = match.column + match.length;
    }
}

QString FindPattern::substitute(const QString &replacement, const QString &line, const Match &match)
{
    if (!replacement.contains(QLatin1Char('\\')))
        return replacement;
    QString result;
    result.reserve(replacement.size());
    const int size = replacement.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = replacement.at(i);
        const ushort next = i + 1 < size ? replacement.at(i + 1).unicode() : 0;
        if (c == QLatin1Char('\\') && next >= '0' && next <= '9') {
            const int n = next - '0';
            if (n == 0)
                result += line.mid(match.column, match.length);
            else if (n <= match.captures.lastCapturedIndex())
                result += match.captures.captured(n);
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}
