/*
 * Keeps address ranges in order of their start and adds up what they cover. An insertion widens
 * its own copies of the bounds with the stored ranges it joins, erases those, and only then places
 * the finished range, so total can take the first and last entries as the ends of the span.
 */
#include "debugger/addressrangelist.h"

#include <algorithm>
#include <utility>

void AddressRangeList::insert(quint32 start, quint32 end, int kind, bool merge, const char *name)
{
    auto range = std::make_unique<AddressRange>();
    if (end < start)
        std::swap(start, end);
    range->kind = kind;
    if (name)
        range->name = QByteArray(name);
    if (merge) {
        const auto sameKind = [kind](const std::unique_ptr<AddressRange> &r) {
            return r->kind == kind;
        };
        // Growing can reach a range already passed, so passes repeat until one changes nothing.
        // With [10,20] and [15,30] stored unmerged, adding [25,40] takes [15,30] on the first pass
        // and [10,20] on the second.
        bool merged = true;
        while (merged) {
            merged = false;
            for (auto it = m_ranges.begin(); it != m_ranges.end();) {
                const AddressRange &r = **it;
                const bool overlaps = (start >= r.start && start <= r.end)
                                      || (end >= r.start && end <= r.end)
                                      || (r.start >= start && r.end <= end);
                if (sameKind(*it) && overlaps) {
                    // The bounds are taken before erase destroys the entry they are read from.
                    start = std::min(start, r.start);
                    end = std::max(end, r.end);
                    it = m_ranges.erase(it);
                    merged = true;
                } else {
                    ++it;
                }
            }
        }
        merged = true;
        while (merged) {
            merged = false;
            for (auto it = m_ranges.begin(); it != m_ranges.end();) {
                const AddressRange &r = **it;
                bool joined = false;
                if (sameKind(*it)) {
                    // The guards handle wrapping: 0xFFFFFFFF + 1 is 0, which would make the top of
                    // memory adjoin address 0.
                    if (end != 0xFFFFFFFFu && r.start == end + 1) {
                        end = r.end;
                        joined = true;
                    } else if (start != 0 && start == r.end + 1) {
                        start = r.start;
                        joined = true;
                    }
                }
                if (joined) {
                    it = m_ranges.erase(it);
                    merged = true;
                } else {
                    ++it;
                }
            }
        }
    }
    range->start = start;
    range->end = end;
    const auto at = std::lower_bound(
            m_ranges.begin(),
            m_ranges.end(),
            start,
            [](const std::unique_ptr<AddressRange> &r, quint32 value) { return r->start < value; });
    m_ranges.insert(at, std::move(range));
}

quint64 AddressRangeList::total(bool span) const
{
    if (m_ranges.empty())
        return 0;
    // Widened to 64 bits because the range 0 to 0xFFFFFFFF holds 4294967296 bytes, one more than
    // 32 bits can express.
    if (span)
        return quint64(m_ranges.back()->end) - m_ranges.front()->start + 1;
    quint64 sum = 0;
    for (const auto &r : m_ranges)
        sum += quint64(r->end) - r->start + 1;
    return sum;
}
