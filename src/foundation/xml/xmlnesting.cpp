/*
 * Measures how deeply elements nest in one forward pass over raw text, with a counter instead of a
 * tree or recursion. The depth check goes from one '<' to the next and asks endOfMarkup where that
 * markup ends, so a '<' inside a comment or a quoted value is not counted. Unclosed markup runs to
 * the end of the text, which also ends the scan.
 */
#include "foundation/xml/xmlnesting.h"

namespace {

// The index just past the first occurrence of the end marker from `from`, or the end of the
// text when it never comes.
int pastMarker(const QString &text, int from, const QLatin1String &end)
{
    const int at = text.indexOf(end, from);
    return at < 0 ? text.size() : at + end.size();
}

// The index just past the '>' that closes the tag or declaration starting at `from`, skipping
// quoted values and, in a declaration, its bracketed internal subset.
int pastTag(const QString &text, int from, bool declaration)
{
    const int size = text.size();
    QChar quote;
    int brackets = 0;
    for (int i = from; i < size; ++i) {
        const QChar c = text.at(i);
        // Inside quotes only the same quote character counts, so the '>' in <a b="x>y"> does not
        // close the tag.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (declaration && c == QLatin1Char('[')) {
            ++brackets;
        } else if (declaration && c == QLatin1Char(']')) {
            brackets = qMax(0, brackets - 1);
        } else if (c == QLatin1Char('>') && brackets == 0) {
            return i + 1;
        }
    }
    return size;
}

} // namespace

namespace XmlNesting {

bool exceeds(const QString &text, int limit, int *line, int *column)
{
    int depth = 0;
    int i = text.indexOf(QLatin1Char('<'));
    while (i >= 0) {
        const QStringRef rest = text.midRef(i);
        const int next = endOfMarkup(text, i);
        if (rest.startsWith(QLatin1String("</"))) {
            // Stopping at zero keeps surplus end tags from offsetting later start tags: in
            // </a></a><b> the b is still at level 1.
            depth = qMax(0, depth - 1);
        } else if (!rest.startsWith(QLatin1String("<!")) && !rest.startsWith(QLatin1String("<?"))
                   && !(next > i + 1 && text.at(next - 2) == QLatin1Char('/')) && ++depth > limit) {
            if (line || column) {
                const int lineStart = text.lastIndexOf(QLatin1Char('\n'), i) + 1;
                if (line)
                    *line = int(text.leftRef(i).count(QLatin1Char('\n'))) + 1;
                if (column)
                    *column = i - lineStart + 1;
            }
            return true;
        }
        i = text.indexOf(QLatin1Char('<'), next);
    }
    return false;
}

int endOfMarkup(const QString &text, int at)
{
    const QStringRef rest = text.midRef(at);
    // Comments and CDATA sections are tested before the general "<!" because they begin with it
    // too; read as a declaration, an apostrophe in a comment would open a quote.
    if (rest.startsWith(QLatin1String("<!--")))
        return pastMarker(text, at + 4, QLatin1String("-->"));
    if (rest.startsWith(QLatin1String("<![CDATA[")))
        return pastMarker(text, at + 9, QLatin1String("]]>"));
    if (rest.startsWith(QLatin1String("<?")))
        return pastMarker(text, at + 2, QLatin1String("?>"));
    if (rest.startsWith(QLatin1String("<!")))
        return pastTag(text, at + 2, true);
    return pastTag(text, at + 1, false);
}

QString message(int limit)
{
    return QStringLiteral("elements nested deeper than %1 levels").arg(limit);
}

} // namespace XmlNesting
