/*
 * Keeps one entry per function and answers each filter with the entries whose search text holds
 * it, whatever the case. The row's text and the highlight are worked out anew on each call.
 */
#include "search/methodmatcher.h"

#include "widgets/imagecatalogue.h"

MethodMatcher::MethodMatcher(const CodeModelNamedLines &functions)
{
    for (const CodeModelNamedLine &function : functions) {
        Entry entry;
        entry.searchText = function.name;
        entry.title = function.name;
        entry.lineIndex = function.line - 1;
        appendEntry(entry);
    }
}

QList<MatchData> MethodMatcher::match(const QString &filter)
{
    const QString lowerFilter = filter.toLower();
    QList<MatchData> matches;
    for (const Entry &entry : entries()) {
        // An empty filter is part of any text, so it lists all entries.
        if (!entry.searchText.toLower().contains(lowerFilter))
            continue;
        MatchData match;
        match.pixmap = *symbolMethodPixmap();
        if (!entry.scope.isEmpty()) {
            match.text = entry.scope + QLatin1String("::") + entry.title;
            // A search text that differs from the title may hold the filter where the title
            // does not: then nothing is highlighted.
            const int inTitle = entry.title.toLower().indexOf(lowerFilter);
            // The offset counts from the start of the shown text, past the scope and the two
            // colons: "ar" in "Foo::bar" is 1 in the title, so 1 + 3 + 2 = 6.
            match.matchStart = inTitle < 0 ? -1 : inTitle + entry.scope.size() + 2;
        } else {
            match.text = entry.title;
            match.matchStart = entry.searchText.toLower().indexOf(lowerFilter);
        }
        match.matchLength = lowerFilter.size();
        match.key = entry.searchText;
        match.number = entry.lineIndex + 1;
        matches.append(match);
    }
    sortMatches(matches);
    return matches;
}
