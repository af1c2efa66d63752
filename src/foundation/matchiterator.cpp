#include "foundation/matchiterator.h"

#include <algorithm>
#include <vector>

void sortMatches(QList<MatchData> &matches)
{
    // The keys are made once per entry rather than once per comparison: lists of a whole
    // solution's files hold many thousands of entries.
    struct SortKey
    {
        int rank;
        QString lowerText;
        int index;
    };
    std::vector<SortKey> keys;
    keys.reserve(size_t(matches.size()));
    for (int i = 0; i < matches.size(); ++i)
        keys.push_back({matches.at(i).rank, matches.at(i).text.toLower(), i});
    std::sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.lowerText < b.lowerText;
    });
    QList<MatchData> sorted;
    sorted.reserve(matches.size());
    for (const SortKey &key : keys)
        sorted.append(matches.at(key.index));
    matches.swap(sorted);
}

QList<MatchData> IncrementalMatchIterator::match(const QString &filter)
{
    QList<MatchData> matches;
    startMatch(filter);
    while (nextMatches(matches, 4096)) {
    }
    return matches;
}
