/*
 * Picks a file, line and column out of a line of tool output. The scan first settles where the
 * name starts, then which colon ends it, and then reads the numbers. For "C:/a.c:12:5: error" it
 * gives "C:/a.c", 12 and 5, and returns 11, the position of the colon after the 5.
 */
#include "projects/pathintext.h"

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Whether a path-like token starts at the position.
bool startsPath(const QString &text, int at)
{
    const int left = text.size() - at;
    const QChar first = text.at(at);
    if (isSeparator(first))
        return true;
    if (first == QLatin1Char('.') && left >= 2 && isSeparator(text.at(at + 1)))
        return true;
    // A drive needs an ASCII letter, a colon and a separator, so "a:12" is a file and a line, not
    // a drive.
    return first.isLetter() && first.unicode() < 128 && left >= 3
           && text.at(at + 1) == QLatin1Char(':') && isSeparator(text.at(at + 2));
}

// Reads decimal digits at the position; false when there are none.
bool readNumber(const QString &text, int &at, int &value)
{
    const int start = at;
    qint64 number = 0;
    while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128) {
        // Capped at the largest int in 64-bit arithmetic, so a long run of digits cannot overflow.
        number = qMin<qint64>(number * 10 + (text.at(at).unicode() - '0'), 0x7fffffff);
        ++at;
    }
    value = int(number);
    return at > start;
}

} // namespace

int findPathInText(const QString &text, QString &fileName, int &line, int &column)
{
    fileName.clear();
    line = 0;
    column = -1;
    int start = 0;
    for (int at = 0; at < text.size(); ++at) {
        if ((at == 0 || text.at(at - 1).isSpace()) && startsPath(text, at)) {
            start = at;
            break;
        }
    }
    // A drive letter's colon belongs to the name.
    int colon = text.indexOf(QLatin1Char(':'), start);
    if (colon == start + 1 && startsPath(text, start) && text.at(start).isLetter())
        colon = text.indexOf(QLatin1Char(':'), colon + 1);
    // Covers both no colon at all (-1) and a colon with no name before it, as in ":5".
    if (colon <= start)
        return -1;
    int at = colon + 1;
    int number = 0;
    if (!readNumber(text, at, number))
        return -1;
    fileName = text.mid(start, colon - start);
    line = number;
    if (at < text.size() && text.at(at) == QLatin1Char(':')) {
        // A separate position, so that in "a.c:12: error" the answer stays on the second colon
        // when no digits follow it.
        int after = at + 1;
        if (readNumber(text, after, number)) {
            column = number;
            at = after;
        }
    }
    return at;
}
