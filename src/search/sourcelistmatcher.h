#pragma once

#include "foundation/matchiterator.h"

// The base of the choosers over a source file's lists (its include directives, its
// functions): a snapshot of entries taken when the chooser is made, so that edits made while
// it is open are not seen.
class SourceListMatcher : public MatchIterator
{
public:
    struct Entry
    {
        QString label;
        QString searchText;
        QString title;
        QString scope;
        // The 0-based line in the editor's document; -1 for none.
        int lineIndex = -1;
    };

    const QList<Entry> &entries() const { return m_entries; }
    void appendEntry(const Entry &entry) { m_entries.append(entry); }

private:
    QList<Entry> m_entries;
};
