/*
 * Compiles a find text and its option bits into one expression and runs every search through it.
 * The constructor also works out whether the matcher is usable, line-local and tied to certain
 * bytes. Both find() overloads go through findIn(), which drops empty matches, and findBackwards()
 * repeats the forward find(). On an unusable matcher they all return an invalid Match.
 */
#include "foundation/textmatcher.h"

#include "foundation/findparameters.h"

#include <algorithm>

namespace {

// Constructs whose answer changes when a line end becomes a line feed followed by more text.
bool seesLineEnd(const QString &pattern)
{
    // The pieces are looked for as plain text, so an escaped "\$" counts too; that only costs the
    // line-local shortcut.
    static const char *const pieces[]
            = {"$", "\\z", "\\Z", "\\A", "\\G", "(?=", "(?!", "(?<", "(*", "\\K"};
    for (const char *piece : pieces) {
        if (pattern.contains(QLatin1String(piece)))
            return true;
    }
    return false;
}

} // namespace

TextMatcher::TextMatcher(const QString &findText, int flags)
{
    const bool regularExpression = flags & FindParameters::RegularExpression;
    QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
    if (!(flags & FindParameters::MatchCase))
        options |= QRegularExpression::CaseInsensitiveOption;
    // Inverted greediness makes "a+" take one "a" of "aaa", and "a+?" all three. An escaped
    // literal has no quantifiers, so the option does not affect it.
    if (!(regularExpression && (flags & FindParameters::Greedy)))
        options |= QRegularExpression::InvertedGreedinessOption;
    QString pattern = regularExpression ? findText : QRegularExpression::escape(findText);
    // Whole words are part of the expression, so that the engine tries other lengths of a
    // match (a minimal "\d+" in "123") as well as later matches before it gives up.
    if (flags & FindParameters::WholeWords) {
        // The inner group holds alternatives together: without it, in "cat|dog" the look-behind
        // would guard only "cat" and the look-ahead only "dog".
        const QString before = QStringLiteral("(?<![A-Za-z0-9_])(?:");
        pattern = before + pattern + QStringLiteral(")(?![A-Za-z0-9_])");
        m_errorShift = before.size();
    }
    m_expression = QRegularExpression(pattern, options);
    // The user's text is examined, not the wrapped pattern, whose own look-arounds would make
    // every whole-word expression fail the test.
    m_lineLocal = !regularExpression || !seesLineEnd(findText);
    m_valid = !findText.isEmpty() && m_expression.isValid();
    const bool ascii = std::all_of(
            findText.begin(), findText.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (m_valid && !regularExpression && (flags & FindParameters::MatchCase) && ascii)
        m_requiredBytes = findText.toLatin1();
    if (m_valid)
        m_expression.optimize();
}

QString TextMatcher::errorString() const
{
    if (m_expression.isValid())
        return QString();
    // The whole-word prefix is 20 characters long, so an engine offset of 23 is reported as 3,
    // counted in the text the user typed.
    return QStringLiteral("%1 at offset %2")
            .arg(m_expression.errorString())
            .arg(qMax(0, m_expression.patternErrorOffset() - m_errorShift));
}

template<typename Text>
TextMatcher::Match TextMatcher::findIn(const Text &text, int from) const
{
    Match result;
    if (!m_valid)
        return result;
    const QRegularExpression::MatchOptions options
            = m_trusted ? QRegularExpression::DontCheckSubjectStringMatchOption
                        : QRegularExpression::NoMatchOption;
    int position = qMax(0, from);
    while (position <= text.size()) {
        const QRegularExpressionMatch match
                = m_expression.match(text, position, QRegularExpression::NormalMatch, options);
        if (!match.hasMatch())
            return result;
        const int start = match.capturedStart();
        const int length = match.capturedLength();
        if (length > 0) {
            result.position = start;
            result.length = length;
            return result;
        }
        // Going on one past an empty match guarantees progress, so the loop ends even for a
        // pattern that matches nothing but empty text.
        position = start + 1;
    }
    return result;
}

TextMatcher::Match TextMatcher::find(const QString &text, int from) const
{
    return findIn(text, from);
}

TextMatcher::Match TextMatcher::find(const QStringRef &text, int from) const
{
    Match match = findIn(text, from);
    return match;
}

TextMatcher::Match TextMatcher::findBackwards(const QString &text, int from) const
{
    const int limit = from < 0 ? text.size() : from;
    Match last;
    Match match = find(text, 0);
    while (match.isValid() && match.position <= limit) {
        last = match;
        // Stepping by one keeps overlapping matches: "aa" in "aaaa" is found at 0, 1 and 2, so a
        // search back from 1 returns 1.
        match = find(text, match.position + 1);
    }
    return last;
}
