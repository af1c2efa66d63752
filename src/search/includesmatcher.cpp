/*
 * Makes one entry per include directive when built, then answers each filter from those entries
 * with a substring test on the label that ignores case. The document is read only in the
 * constructor, so later edits do not show.
 */
#include "search/includesmatcher.h"

#include "search/documentlines.h"
#include "widgets/imagecatalogue.h"

IncludesMatcher::IncludesMatcher(const DocumentLines &document, const CodeModelNamedLines &includes)
{
    for (const CodeModelNamedLine &include : includes) {
        Entry entry;
        // The list's lines are 1-based and the entries' 0-based; match adds the one back.
        const int index = include.line - 1;
        if (include.line == 0)
            entry.label = include.name;
        else if (index >= 0 && index < document.lineCount())
            entry.label = document.lineText(index);
        entry.title = include.name;
        entry.lineIndex = index;
        appendEntry(entry);
    }
}

QList<MatchData> IncludesMatcher::match(const QString &filter)
{
    const QString lowerFilter = filter.toLower();
    QList<MatchData> matches;
    for (const Entry &entry : entries()) {
        if (!entry.label.toLower().contains(lowerFilter))
            continue;
        MatchData match;
        match.text = entry.label.simplified();
        match.pixmap = *symbolLinesPixmap();
        // Searched in the shown text, not the label: after four blanks of indent, "include" is at
        // 5 in the label but at 1 here.
        match.matchStart = match.text.toLower().indexOf(lowerFilter);
        match.matchLength = lowerFilter.size();
        match.key = entry.title;
        match.number = entry.lineIndex + 1;
        matches.append(match);
    }
    sortMatches(matches);
    return matches;
}
