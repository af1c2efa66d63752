/*
 * Turns find options into a QRegExp and runs searches with it, forwards, backwards or as a count.
 * Whole words and empty matches are judged after the expression has matched, by one shared test,
 * so a rejected match makes the search step on by one character. The QRegExp keeps the state of
 * its last match even though it is passed as const: the matched length and the captures must be
 * read before the same object searches again.
 */
#include "foundation/findexpressions.h"

#include "foundation/findparameters.h"

namespace {

bool isWordCharacter(QChar c)
{
    // A character outside Latin-1 becomes 0 here, and accented letters miss all the ranges, so
    // both count as word boundaries.
    const char latin = c.toLatin1();
    return (latin >= 'a' && latin <= 'z') || (latin >= 'A' && latin <= 'Z')
           || (latin >= '0' && latin <= '9') || latin == '_';
}

bool isAcceptable(const QString &text, int position, int length, bool wholeWords)
{
    // Refusing empty matches matters for expressions such as "x*", which can match nothing at
    // every position.
    if (length <= 0)
        return false;
    if (!wholeWords)
        return true;
    if (position > 0 && isWordCharacter(text.at(position - 1)))
        return false;
    const int end = position + length;
    // The end of the text is a boundary too: "cat" at 8 in "cat_cat cat" ends at 11, the size, and
    // passes, while the one at 0 fails on the '_' at 3.
    return end >= text.size() || !isWordCharacter(text.at(end));
}

} // namespace

bool isWholeWordAt(const QString &text, int position, int length)
{
    return isAcceptable(text, position, length, true);
}

QString findOptionsSummary(const FindParameters &parameters)
{
    QString summary;
    if (parameters.flags & FindParameters::MatchCase)
        summary += QLatin1String(", match case");
    if (parameters.flags & FindParameters::WholeWords)
        summary += QLatin1String(", whole word");
    if (parameters.flags & FindParameters::RegularExpression)
        summary += QLatin1String(", regexp");
    if (parameters.flags & FindParameters::IncludeDependencies)
        summary += QLatin1String(", dependencies");
    // Each option was added with a leading ", ", so dropping two characters leaves "match case,
    // regexp".
    return summary.mid(2);
}

QRegExp
findRegExpFromOptions(const QString &text, bool regularExpression, bool matchCase, bool greedy)
{
    QString pattern = text;
    if (!regularExpression) {
        // Each character of \ { } [ ] ( ) : ? ^ $ . + * , | stands for itself.
        static const QString special = QStringLiteral("\\{}[]():?^$.+*,|");
        pattern.clear();
        // Room for the worst case, a backslash before each character.
        pattern.reserve(text.size() * 2);
        for (const QChar c : text) {
            if (special.contains(c))
                pattern += QLatin1Char('\\');
            pattern += c;
        }
    }
    QRegExp expression(
            pattern, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive, QRegExp::RegExp);
    // On "aXbXb" the expression "a.*b" gives "aXb" when minimal and the whole text when greedy.
    expression.setMinimal(!(regularExpression && greedy));
    return expression;
}

QRegExp findRegExpFromFlags(const QString &text, int flags)
{
    return findRegExpFromOptions(text,
                                 flags & FindParameters::RegularExpression,
                                 flags & FindParameters::MatchCase,
                                 flags & FindParameters::Greedy);
}

QRegExp findRegExp(const FindParameters &parameters)
{
    return findRegExpFromFlags(parameters.findText, parameters.flags);
}

int findRegExpMatch(const QRegExp &expression,
                    const QString &text,
                    int start,
                    bool forwards,
                    bool wholeWords,
                    QString &matched)
{
    int position = start;
    // A backward search rejected at 0 steps to -1, which must end the loop: lastIndexIn would take
    // -1 as the last character and start over from the end.
    while (position != -1) {
        const int found = forwards ? expression.indexIn(text, position)
                                   : expression.lastIndexIn(text, position);
        if (found < 0)
            return -1;
        if (isAcceptable(text, found, expression.matchedLength(), wholeWords)) {
            matched = expression.cap(0);
            return found;
        }
        position = forwards ? found + 1 : found - 1;
    }
    return -1;
}

int findRegExpMatchWithFlags(
        const QRegExp &expression, const QString &text, int start, int flags, QString &matched)
{
    return findRegExpMatch(expression,
                           text,
                           start,
                           !(flags & FindParameters::Backwards),
                           flags & FindParameters::WholeWords,
                           matched);
}

int countRegExpMatches(const QRegExp &expression, const QString &text, int start, bool wholeWords)
{
    int count = 0;
    int position = start;
    for (;;) {
        const int found = expression.indexIn(text, position);
        if (found < 0)
            return count;
        const int length = expression.matchedLength();
        if (isAcceptable(text, found, length, wholeWords)) {
            ++count;
            // Continuing after the whole match keeps matches apart: "aa" is counted twice in
            // "aaaa", at 0 and 2.
            position = found + length;
        } else {
            // An empty match also comes here, so the position still advances and the loop ends.
            position = found + 1;
        }
    }
}

void substituteCaptures(const QRegExp &expression, QString &text)
{
    // One digit is read, so "\12" is capture 1 followed by "2"; a group the expression lacks gives
    // empty text.
    for (int n = 0; n <= 9; ++n)
        text.replace(QString(QLatin1Char('\\') + QString::number(n)), expression.cap(n));
}

bool matchesWildcardList(const QString &text, const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        if (QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(text))
            return true;
    }
    return false;
}
