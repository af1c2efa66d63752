/*
 * Works out completion requests and suggestion lists from plain strings and records. Nothing is
 * kept between calls, so the caller carries the prefix from one step to the next. requestAt()
 * looks left from the caret for the prefix and for whether names may come without one; both have
 * their counterparts in collate()'s parameters. collate() turns the records into suggestions and
 * then lets matchTemplates() add templates, which may lengthen the prefix. preferredRow() answers
 * an index into the list as it stands, so sortByName() has to run before it.
 */
#include "editcore/codecompletion.h"

#include <QSet>

#include <algorithm>

namespace CodeCompletion {

namespace {

// Whether the last i characters of typed start the pattern (ignoring case) and may stand
// there: at least minimumLength long, and for a pattern that begins with a letter not glued
// to a letter or "#" before them.
bool tailMatches(const QString &typed, int i, const QString &pattern, int minimumLength)
{
    // Both callers start at i = 1, so a length that passes here means that the pattern is not
    // empty and pattern.at(0) below is valid.
    if (i < minimumLength || i > typed.size() || i > pattern.size())
        return false;
    const QString tail = typed.right(i).toLower();
    if (!pattern.toLower().startsWith(tail))
        return false;
    // With the pattern "for", typed "x for" passes and "xfor" does not; a digit or "_" before the
    // tail does not block it.
    if (pattern.at(0).isLetter() && typed.size() > i) {
        const QChar before = typed.at(typed.size() - i - 1);
        if (before.isLetter() || before == QLatin1Char('#'))
            return false;
    }
    return true;
}

} // namespace

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

Request requestAt(const QString &lineText, int caretColumn)
{
    Request request;
    const int caret = qBound(0, caretColumn, int(lineText.size()));
    int start = caret;
    while (start > 0 && isIdentifierChar(lineText.at(start - 1)))
        --start;
    request.prefixStart = start;
    request.prefix = lineText.mid(start, caret - start);

    // start stays where the prefix begins while point goes on left over blanks: in "a. b" with the
    // caret at 4, start is 3 and point ends at 2, just after the ".".
    int point = start;
    while (point > 0 && lineText.at(point - 1).isSpace())
        --point;
    if (point > 0) {
        const QChar before = lineText.at(point - 1);
        const QStringRef pair = point >= 2 ? lineText.midRef(point - 2, 2) : QStringRef();
        if (before == QLatin1Char('.') || before == QLatin1Char('#')) {
            request.withoutPrefix = true;
            request.wanted = true;
        } else if (pair == QLatin1String("->") || pair == QLatin1String("::")) {
            // "::" has to be caught here, before the single ":" below, which would leave
            // withoutPrefix false.
            request.withoutPrefix = true;
            request.wanted = true;
        } else if (before == QLatin1Char(':') || before == QLatin1Char(',')
                   || before == QLatin1Char('(')) {
            request.wanted = true;
        } else {
            request.wanted = !request.prefix.isEmpty();
        }
    } else {
        request.wanted = !request.prefix.isEmpty();
    }
    // Comes last to overrule the cases above: at the end of "1.5" the prefix is "5" after a ".",
    // which alone would ask for a request.
    if (!request.prefix.isEmpty() && request.prefix.at(0).isNumber())
        request.wanted = false;
    return request;
}

namespace {

bool isExpressionChar(QChar c)
{
    return isIdentifierChar(c) || c == QLatin1Char('.');
}

} // namespace

QString expressionAt(const QString &lineText, int column, int *start)
{
    const int size = int(lineText.size());
    // Tests for an arrow whose "-" is at i. The range check lets the loops pass from - 2 or to - 1
    // without looking at the line's ends first.
    const auto arrowAt = [&](int i) {
        return i >= 0 && i + 1 < size && lineText.at(i) == QLatin1Char('-')
               && lineText.at(i + 1) == QLatin1Char('>');
    };
    int from = qBound(0, column, size);
    int to = from;
    if (from >= size
        || !(isExpressionChar(lineText.at(from)) || arrowAt(from) || arrowAt(from - 1))) {
        if (start)
            *start = from;
        return QString();
    }
    // The second case takes an arrow lying wholly before from, the third serves a from that stands
    // on the ">". In "p->a.b" from column 2 the third gives 1, then "p" gives 0.
    while (from > 0) {
        if (isExpressionChar(lineText.at(from - 1)))
            --from;
        else if (arrowAt(from - 2))
            from -= 2;
        else if (arrowAt(from - 1))
            --from;
        else
            break;
    }
    // The mirror image: from the same column 2, arrowAt(1) leads past the ">" to 3 and the run
    // "a.b" on to 6.
    while (to < size) {
        if (isExpressionChar(lineText.at(to)))
            ++to;
        else if (arrowAt(to))
            to += 2;
        else if (arrowAt(to - 1))
            ++to;
        else
            break;
    }
    if (start)
        *start = from;
    return lineText.mid(from, to - from);
}

void splitDiagnosticTitle(const QString &title, QString *message, QString *category)
{
    *message = title;
    category->clear();
    // For the lone "]" the search below would start at -1, which lastIndexOf() takes as the last
    // character.
    if (!title.endsWith(QLatin1Char(']')) || title.size() < 2)
        return;
    const int open = title.lastIndexOf(QLatin1Char('['), title.size() - 2);
    // For "bad [x]" open is 4, the category "x" and the message "bad". An open of 0 or -1 leaves
    // the whole title as the message.
    if (open < 1)
        return;
    *category = title.mid(open + 1, title.size() - open - 2);
    *message = title.left(open - 1);
}

int trailingIdentifierLength(const QString &lineText, int column)
{
    int end = qBound(0, column, int(lineText.size()));
    const int start = end;
    while (end < lineText.size() && isIdentifierChar(lineText.at(end)))
        ++end;
    return end - start;
}

Suggestions matchTemplates(const QString &typed,
                           const QList<Template> &templates,
                           int minimumLength,
                           QString *prefix)
{
    Suggestions matches;
    for (const Template &entry : templates) {
        int found = 0;
        if (!entry.key.isEmpty()) {
            for (int i = qMin(typed.size(), entry.key.size()); i >= 1; --i) {
                if (tailMatches(typed, i, entry.key, minimumLength)) {
                    found = i;
                    break;
                }
            }
            // Only a key typed in full and longer than the present prefix replaces it: typed "#if"
            // has the prefix "if", as "#" is no identifier character, and the key "#if" widens it.
            if (found && prefix && found == entry.key.size() && prefix->size() < found)
                *prefix = entry.key;
        } else if (!entry.expansion.isEmpty()) {
            // Lengths under minimumLength fail inside tailMatches(), so counting up stops at the
            // shortest permitted tail.
            const int longest = qMin(typed.size(), entry.expansion.size());
            for (int i = 1; i <= longest; ++i) {
                if (tailMatches(typed, i, entry.expansion, minimumLength)) {
                    found = i;
                    break;
                }
            }
        }
        if (found)
            matches.append({entry.key,
                            entry.name,
                            entry.expansion,
                            found,
                            0,
                            CodeModelKind::NotImplemented,
                            true});
    }
    return matches;
}

void collate(const QString &lineText,
             int caretColumn,
             QString &prefix,
             bool suggestWithoutPrefix,
             CodeModelCompletions &results,
             const QList<Template> &templates,
             const CollateOptions &options,
             Suggestions &suggestions,
             Signatures &signatures)
{
    const int trailing = options.replaceTrailingIdentifier
                                 ? trailingIdentifierLength(lineText, caretColumn)
                                 : 0;
    suggestions.clear();
    signatures.clear();
    QSet<QString> names;
    for (CodeModelCompletion &record : results) {
        if (options.spaceBeforeParenthesis) {
            record.name.replace(QLatin1Char('('), QLatin1String(" ("));
            record.detail.replace(QLatin1Char('('), QLatin1String(" ("));
        }
        // Stands ahead of the duplicate test, so that overloads sharing a name each keep their
        // signature while the list shows the name once, with the first one's detail.
        if (!record.signatureParts.isEmpty())
            signatures.append({record.signatureParts, record.currentParameter});
        if (!names.contains(record.name) && (!prefix.isEmpty() || suggestWithoutPrefix)) {
            suggestions.append({record.name,
                                record.name,
                                record.detail,
                                int(prefix.size()),
                                trailing,
                                record.kind});
            names.insert(record.name);
        }
    }
    results.clear();
    if (options.templateSuggestions) {
        // prefix may grow in this call. The suggestions above already hold its old length in
        // replaceBefore, so the templates have to come after them.
        const QString typed = lineText.left(qBound(0, caretColumn, int(lineText.size())));
        suggestions += matchTemplates(typed, templates, options.minimumTemplateLength, &prefix);
    }
}

void sortByName(Suggestions &suggestions)
{
    // std::sort is not stable: entries with equal names may end up in any order.
    std::sort(suggestions.begin(), suggestions.end(), [](const Suggestion &a, const Suggestion &b) {
        return a.name < b.name;
    });
}

int preferredRow(const Suggestions &suggestions, const QString &prefix)
{
    if (prefix.isEmpty())
        return -1;
    const QString lowerPrefix = prefix.toLower();
    int withCase = -1;
    int withCasePosition = 0;
    int withoutCase = -1;
    int withoutCasePosition = 0;
    for (int row = 0; row < suggestions.size(); ++row) {
        const QString &name = suggestions.at(row).name;
        const int position = name.indexOf(prefix);
        if (position >= 0 && (withCase < 0 || position < withCasePosition)) {
            withCase = row;
            withCasePosition = position;
        }
        const int lowerPosition = name.toLower().indexOf(lowerPrefix);
        if (lowerPosition >= 0 && (withoutCase < 0 || lowerPosition < withoutCasePosition)) {
            withoutCase = row;
            withoutCasePosition = lowerPosition;
        }
    }
    // A match with the right case wins even at a later position: for the prefix "ab" and the names
    // "ABc" and "xab" the answer is row 1.
    return withCase >= 0 ? withCase : withoutCase;
}

} // namespace CodeCompletion
