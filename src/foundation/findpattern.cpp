#include "foundation/findpattern.h"

#include "foundation/findparameters.h"

#include <QVector>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Lowers PCRE2's own limit, so that a catastrophic expression gives up in milliseconds.
const QString &limitPrefix()
{
    static const QString prefix = QStringLiteral("(*LIMIT_MATCH=%1)").arg(FindPattern::MatchLimit);
    return prefix;
}

bool hasLoneSurrogate(const QChar *text, int size)
{
    for (int i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text[i + 1].isLowSurrogate())
                ++i;
            else
                return true;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// The text with each lone surrogate as U+FFFD: the regular-expression engine refuses text
// that is not well-formed UTF-16, and the columns stay the same.
QString withoutLoneSurrogates(const QChar *text, int size)
{
    QString fixed(text, size);
    for (int i = 0; i < size; ++i) {
        const QChar c = fixed.at(i);
        if (c.isHighSurrogate() && i + 1 < size && fixed.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            fixed[i] = QChar::ReplacementCharacter;
    }
    return fixed;
}

// Constructs whose answer changes when a line end becomes a line feed followed by more text.
bool seesLineEnd(const QString &pattern)
{
    static const char *const pieces[]
            = {"$", "\\z", "\\Z", "\\A", "\\G", "(?=", "(?!", "(?<", "(*", "\\K"};
    for (const char *piece : pieces) {
        if (pattern.contains(QLatin1String(piece)))
            return true;
    }
    return false;
}

bool isAsciiWordCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Whether a match stands as a whole word: no word character right before or right after it.
bool standsAsWord(const QChar *text, int size, int position, int length)
{
    const int end = position + length;
    return (position == 0 || !isAsciiWordCharacter(text[position - 1]))
           && (end >= size || !isAsciiWordCharacter(text[end]));
}

// The column of the character after the one at a column: a surrogate pair is one character,
// and the expression engine refuses a start between its halves.
int columnAfter(const QChar *text, int size, int column)
{
    return column + 1 < size && text[column].isHighSurrogate() && text[column + 1].isLowSurrogate()
                   ? column + 2
                   : column + 1;
}

// Bytes of source text, most frequent first; any byte not listed is rarer than every listed one.
const char commonBytes[] = " etaoinsrlcdhupm_fg\n;(),.bywvk=x*{}-/>\"0123456789\t";

// Where the character class that opens at a '[' ends (the index after its ']'); -1 when it
// cannot be told.
int classEnd(const QString &expression, int open)
{
    const int size = expression.size();
    int i = open + 1;
    if (i < size && expression.at(i) == QLatin1Char('^'))
        ++i;
    // A ']' first is a member.
    if (i < size && expression.at(i) == QLatin1Char(']'))
        ++i;
    while (i < size) {
        const QChar c = expression.at(i);
        if (c == QLatin1Char('\\')) {
            i += 2;
        } else if (c == QLatin1Char('[') && i + 1 < size
                   && QStringLiteral(":.=").contains(expression.at(i + 1))) {
            // A POSIX class such as "[:alpha:]".
            const QString close = QString(expression.at(i + 1)) + QLatin1Char(']');
            const int closed = expression.indexOf(close, i + 2);
            if (closed < 0)
                return -1;
            i = closed + 2;
        } else if (c == QLatin1Char(']')) {
            return i + 1;
        } else {
            ++i;
        }
    }
    return -1;
}

// Where the group that opens at a '(' ends (the index after its ')'); -1 when it cannot be told.
int groupEnd(const QString &expression, int open)
{
    const int size = expression.size();
    int depth = 0;
    int i = open;
    while (i < size) {
        const QChar c = expression.at(i);
        if (c == QLatin1Char('\\')) {
            i += 2;
            continue;
        }
        if (c == QLatin1Char('[')) {
            i = classEnd(expression, i);
            if (i < 0)
                return -1;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return i + 1;
        ++i;
    }
    return -1;
}

// The least number of repeats a quantifier at a column asks for, and where it ends: 1 and the
// column itself when there is none there; -1 when it cannot be told.
std::pair<int, int> quantifierAt(const QString &expression, int at)
{
    const int size = expression.size();
    if (at >= size)
        return {1, at};
    int least = 1;
    int end = at + 1;
    switch (expression.at(at).unicode()) {
    case '?':
    case '*':
        least = 0;
        break;
    case '+':
        break;
    case '{': {
        // "{n}", "{n,}" or "{n,m}"; any other brace is a literal one. Forms that some
        // versions of the engine read one way and some another give up.
        const int close = expression.indexOf(QLatin1Char('}'), at);
        if (close < 0)
            return {1, at};
        const QString inside = expression.mid(at + 1, close - at - 1);
        static const QRegularExpression counted(QStringLiteral("^(\\d+)(,\\d*)?$"));
        static const QRegularExpression unclear(QStringLiteral("^[\\d, ]*\\d[\\d, ]*$"));
        const QRegularExpressionMatch match = counted.match(inside);
        if (match.hasMatch()) {
            least = match.captured(1).toInt();
            end = close + 1;
        } else if (unclear.match(inside).hasMatch()) {
            return {-1, at};
        } else {
            return {1, at};
        }
        break;
    }
    default:
        return {1, at};
    }
    // A lazy or possessive quantifier.
    if (end < size
        && (expression.at(end) == QLatin1Char('?') || expression.at(end) == QLatin1Char('+')))
        ++end;
    // A quantifier after another is left to the engine.
    if (end < size && QStringLiteral("?*+{").contains(expression.at(end)))
        return {-1, at};
    return {least, end};
}

// The runs of plain characters that every match of a case-sensitive regular expression holds:
// characters outside classes and groups, escaped punctuation among them, that no quantifier
// makes optional. None when that cannot be proved from the text: alternation, inline options,
// look-arounds, verbs, quoting, characters that are not ASCII and escapes not known to stand
// for one character or an assertion.
QVector<QByteArray> requiredRuns(const QString &expression)
{
    for (const char *piece : {"\\Q", "\\E", "\\c", "(?#"}) {
        if (expression.contains(QLatin1String(piece)))
            return {};
    }
    QVector<QByteArray> runs;
    QByteArray run;
    const auto endRun = [&runs, &run]() {
        if (!run.isEmpty())
            runs.append(run);
        run.clear();
    };
    const int size = expression.size();
    int i = 0;
    while (i < size) {
        const ushort c = expression.at(i).unicode();
        if (c >= 0x80 || (c < 0x20 && c != '\t'))
            return {};
        // The atom at i: its plain character (none when it is not one), and its end.
        char plain = 0;
        int next = i + 1;
        switch (c) {
        case '\\': {
            const ushort escaped = i + 1 < size ? expression.at(i + 1).unicode() : 0;
            if (escaped == 0 || escaped >= 0x80)
                return {};
            if (std::isalnum(escaped)) {
                // Classes of one character and assertions; anything else gives up.
                if (!std::strchr("dDwWsShHvVbBtnrfeaR", escaped))
                    return {};
            } else {
                plain = char(escaped);
            }
            next = i + 2;
            break;
        }
        case '[':
            next = classEnd(expression, i);
            break;
        case '(':
            if (i + 1 < size && expression.at(i + 1) == QLatin1Char('*'))
                return {};
            if (i + 1 < size && expression.at(i + 1) == QLatin1Char('?')
                && !(i + 2 < size && expression.at(i + 2) == QLatin1Char(':')))
                return {};
            next = groupEnd(expression, i);
            break;
        case '.':
        case '^':
        case '$':
            break;
        case '|':
        case ')':
        case '?':
        case '*':
        case '+':
            return {};
        case '{': {
            // A literal brace, unless it reads as a quantifier with nothing to repeat.
            const auto quantifier = quantifierAt(expression, i);
            if (quantifier.first != 1 || quantifier.second != i)
                return {};
            plain = '{';
            break;
        }
        default:
            plain = char(c);
        }
        if (next < 0)
            return {};
        const auto [least, end] = quantifierAt(expression, next);
        if (least < 0)
            return {};
        if (plain && least > 0)
            run += plain;
        if (!plain || end != next)
            endRun();
        i = end;
    }
    endRun();
    return runs;
}

} // namespace

int FindPattern::byteRarity(char byte)
{
    const char *at = byte ? std::strchr(commonBytes, byte) : nullptr;
    return at ? int(at - commonBytes) : int(sizeof commonBytes);
}

namespace {

// The run least likely to turn up where there is no match: its bytes' rarities added, so that
// "inline " goes before "(" and "&" before "const ".
QByteArray rarestRun(const QVector<QByteArray> &runs)
{
    QByteArray best;
    int bestRarity = -1;
    for (const QByteArray &run : runs) {
        int rarity = 0;
        for (const char byte : run)
            rarity += FindPattern::byteRarity(byte);
        if (rarity > bestRarity) {
            best = run;
            bestRarity = rarity;
        }
    }
    return best;
}

// The parts of ASCII runs that hold their bytes in a match without case: the runs cut at k
// and s, which U+212A KELVIN SIGN and U+017F LATIN SMALL LETTER LONG S also match (no other
// character outside ASCII matches an ASCII character without case).
QVector<QByteArray> caselessParts(const QVector<QByteArray> &runs)
{
    QVector<QByteArray> parts;
    for (const QByteArray &run : runs) {
        int start = 0;
        for (int i = 0; i <= run.size(); ++i) {
            const char byte = i < run.size() ? char(run.at(i) | 0x20) : 's';
            if (byte != 'k' && byte != 's')
                continue;
            if (i > start)
                parts.append(run.mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

QByteArray FindPattern::requiredLiteral(const QString &expression)
{
    return rarestRun(requiredRuns(expression));
}

FindPattern::FindPattern(const QString &text, int flags)
    : m_text(text)
    , m_flags(flags)
{
    if (text.isEmpty())
        return;
    QRegularExpression::PatternOptions options
            = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;
    if (!matchCase())
        options |= QRegularExpression::CaseInsensitiveOption;
    if (!(isRegularExpression() && (flags & FindParameters::Greedy)))
        options |= QRegularExpression::InvertedGreedinessOption;
    // A literal text is an expression too, the surrogates that cannot be matched made U+FFFD
    // as in the texts searched.
    const QString pattern = isRegularExpression()
                                    ? text
                                    : QRegularExpression::escape(
                                            withoutLoneSurrogates(text.unicode(), text.size()));
    m_expression = QRegularExpression(limitPrefix() + pattern, options);
    // Whole words go into the expression, so that the engine tries other lengths of a match
    // as well as later matches before it gives up. The user's expression is checked alone
    // first; one that only compiles alone (an open "\Q" or comment) is tested afterwards.
    if (wholeWords() && m_expression.isValid()) {
        // The word tests keep case: ignoring it, [A-Za-z] would also take the characters that
        // fold to ASCII letters (U+212A KELVIN SIGN to 'k', U+017F LONG S to 's').
        const QRegularExpression words(limitPrefix() + QStringLiteral("(?-i:(?<![A-Za-z0-9_]))(?:")
                                               + pattern
                                               + QStringLiteral(")(?-i:(?![A-Za-z0-9_]))"),
                                       options);
        if (words.isValid())
            m_expression = words;
        else
            m_testWholeWords = true;
    }
    if (!isRegularExpression() && m_expression.isValid()) {
        const QString literal = withoutLoneSurrogates(text.unicode(), text.size());
        if (!literal.contains(QChar::ReplacementCharacter))
            m_literal = literal;
    }
    m_lineLocal = !isRegularExpression() || !seesLineEnd(text);
    const bool ascii
            = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // Only letters have case: ASCII characters other than letters match the same bytes
    // either way (no character folds to a digit or a sign).
    const auto caseless = [](const auto &characters) {
        return std::none_of(characters.begin(), characters.end(), [](auto c) {
            const int code = int(c);
            return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
        });
    };
    if (!isRegularExpression() && (matchCase() || caseless(text.toLatin1())) && ascii) {
        m_requiredBytes = text.toLatin1();
        m_matchesAreRequiredBytes = !wholeWords() && !m_requiredBytes.contains('\n')
                                    && !m_requiredBytes.contains('\r');
    } else if (ascii && m_expression.isValid()) {
        const QVector<QByteArray> runs
                = isRegularExpression() ? requiredRuns(text) : QVector<QByteArray>{text.toLatin1()};
        const QByteArray run = rarestRun(runs);
        if (matchCase() || caseless(run)) {
            m_requiredBytes = run;
        } else {
            m_requiredBytes = rarestRun(caselessParts(runs));
            m_requiredBytesIgnoreCase = !caseless(m_requiredBytes);
        }
    }
    // Asked for every match, and Qt's answer takes a lock.
    m_valid = m_expression.isValid();
    if (m_valid)
        m_expression.optimize();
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
    return m_text.isEmpty() || m_valid;
}

QString FindPattern::errorString() const
{
    if (isValid())
        return QString();
    const int column = std::max(m_expression.patternErrorOffset() - limitPrefix().size(), 0);
    return QStringLiteral("%1 at column %2").arg(m_expression.errorString()).arg(column + 1);
}

ExpressionMatcher *FindPattern::directMatcher() const
{
    if (!m_trusted || m_capturesWanted)
        return nullptr;
    if (!m_direct.matcher) {
        m_direct.matcher = std::make_unique<ExpressionMatcher>(m_expression.pattern(),
                                                               m_expression.patternOptions());
    }
    return m_direct.matcher->isValid() ? m_direct.matcher.get() : nullptr;
}

template<typename Text>
FindPattern::Match FindPattern::rawMatch(const Text &text, int start) const
{
    Match match;
    if (ExpressionMatcher *direct = directMatcher()) {
        int matchStart = 0;
        int matchEnd = 0;
        switch (direct->match(
                text.unicode(), text.size(), start, matchStart, matchEnd, m_asciiSubject)) {
        case ExpressionMatcher::Result::Found:
            match.column = matchStart;
            match.length = matchEnd - matchStart;
            return match;
        case ExpressionMatcher::Result::NotFound:
            return match;
        case ExpressionMatcher::Result::Failed:
            m_limitReached = true;
            return match;
        }
    }
    const QRegularExpression::MatchOptions options
            = m_trusted ? QRegularExpression::DontCheckSubjectStringMatchOption
                        : QRegularExpression::NoMatchOption;
    QRegularExpressionMatch found
            = m_expression.match(text, start, QRegularExpression::NormalMatch, options);
    if (!found.isValid()) {
        // Either the text is not well-formed UTF-16 or the match gave up at the limit.
        if (m_trusted || !hasLoneSurrogate(text.unicode(), text.size())) {
            m_limitReached = true;
            return match;
        }
        found = m_expression.match(withoutLoneSurrogates(text.unicode(), text.size()), start);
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

template<typename Text>
FindPattern::Match FindPattern::findLiteral(const Text &text, int start) const
{
    const Qt::CaseSensitivity sensitivity = matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = m_literal.size();
    int position = std::max(start, 0);
    while (position + length <= text.size()) {
        const int at = text.indexOf(m_literal, position, sensitivity);
        if (at < 0)
            break;
        if (!wholeWords() || standsAsWord(text.unicode(), text.size(), at, length)) {
            Match match;
            match.column = at;
            match.length = length;
            return match;
        }
        position = at + 1;
    }
    return Match();
}

template<typename Text>
FindPattern::Match FindPattern::findForwards(const Text &text, int start) const
{
    if (isEmpty() || !isValid() || m_limitReached)
        return Match();
    if (!m_literal.isEmpty())
        return findLiteral(text, start);
    int position = std::max(start, 0);
    while (position <= text.size()) {
        Match match = rawMatch(text, position);
        if (!match.isValid())
            return Match();
        if (match.length > 0
            && (!m_testWholeWords
                || standsAsWord(text.unicode(), text.size(), match.column, match.length)))
            return match;
        position = columnAfter(text.unicode(), text.size(), match.column);
    }
    return Match();
}

FindPattern::Match FindPattern::findBackwards(const QString &text, int start) const
{
    start = std::min(start, text.size() - 1);
    if (start < 0)
        return Match();
    // The leftmost match from a column is the match that starts there, so stepping forwards
    // one column past each match visits every start in turn.
    Match last;
    int position = 0;
    while (position <= start) {
        Match match = findForwards(text, position);
        if (!match.isValid() || match.column > start)
            break;
        position = columnAfter(text.unicode(), text.size(), match.column);
        last = std::move(match);
    }
    return last;
}

FindPattern::Match FindPattern::find(const QString &text, int start, bool forwards) const
{
    return forwards ? findForwards(text, start) : findBackwards(text, start);
}

FindPattern::Match FindPattern::find(const QStringRef &text, int start) const
{
    return findForwards(text, start);
}

int FindPattern::count(const QString &text, int start) const
{
    int count = 0;
    int position = std::max(start, 0);
    for (;;) {
        const Match match = findForwards(text, position);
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
            else if (match.captures && n <= match.captures->lastCapturedIndex())
                result += match.captures->captured(n);
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString FindPattern::wellFormed(const QString &text)
{
    if (!hasLoneSurrogate(text.unicode(), text.size()))
        return text;
    return withoutLoneSurrogates(text.unicode(), text.size());
}
