/*
 * Turns memory segments and their sections into the entries of a summary row, and shares a cell's
 * width among them. entries() builds the list and has addMemoryRange() split each stretch into its
 * coloured parts. layout() works later on the same entries and reads the text widths that its
 * caller must have filled in by then.
 */
#include "mainwindow/memorysummary.h"

#include <algorithm>

namespace MemorySummary {

void addMemoryRange(MemorySummaryEntry &entry, quint32 offset, quint32 length, quint32 segmentSize)
{
    if (offset < segmentSize) {
        // The sum is taken in 64 bits because a 32-bit one could wrap round to a small end. With
        // offset 90, length 20 and a segment of 100 bytes, inside is 10: green covers 90 to 99,
        // and red starts at 100 with length 10.
        const quint32 inside
                = quint64(offset) + length > segmentSize ? segmentSize - offset : length;
        if (inside)
            entry.ranges.append({offset, inside, QColor(Qt::green)});
        offset += inside;
        length -= inside;
    }
    if (length)
        entry.ranges.append({offset, length, QColor(Qt::red)});
}

QList<MemorySummaryEntry> entries(SegmentInformationList &segments,
                                  SegmentInformationList &sections)
{
    QList<MemorySummaryEntry> result;
    for (std::unique_ptr<SegmentInformation> &segment : segments) {
        const quint64 start = segment->start();
        const quint64 extent = qMax(segment->size(), segment->used());
        SegmentInformationList placed;
        for (auto it = sections.begin(); it != sections.end();) {
            const SegmentInformation &section = **it;
            if (section.spaceName() == segment->spaceName() && section.start() >= start
                && section.start() - start < extent) {
                // The section leaves the caller's list, so a later segment that overlaps this one
                // cannot count it again. The moved-from pointer must be erased at once, as the
                // loop dereferences each element it meets.
                placed.push_back(std::move(*it));
                it = sections.erase(it);
            } else {
                ++it;
            }
        }
        MemorySummaryEntry entry;
        entry.name = segment->name();
        entry.size = qint64(extent);
        if (placed.empty()) {
            addMemoryRange(entry, 0, segment->used(), segment->size());
        } else {
            std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) {
                return a->start() < b->start();
            });
            for (const std::unique_ptr<SegmentInformation> &section : placed) {
                entry.used += section->size();
                addMemoryRange(
                        entry, quint32(section->start() - start), section->size(), segment->size());
            }
        }
        if (!entry.ranges.isEmpty() && entry.used != 0)
            result.append(entry);
    }
    segments.clear();
    sections.clear();
    return result;
}

// The division drops the fraction, so 199 of 200 gives "99%".
QString percentText(qint64 used, qint64 size)
{
    // 64-bit: the product of a large segment's use and 100 does not fit an int.
    const qint64 percent = size > 0 ? used * 100 / size : 0;
    return QStringLiteral("%1%").arg(percent);
}

int layout(QList<MemorySummaryEntry> &entries, int cellWidth, int spacing)
{
    int n = entries.size();
    if (n == 0)
        return 0;
    // Each entry is followed by a gap of 10; the 22 and the last gap make up the 32 for a margin
    // of 16 on both sides.
    int available = cellWidth - 10 * n - 22;
    int share = available / n;
    for (MemorySummaryEntry &entry : entries)
        entry.columnWidth = -1;
    bool changed = true;
    // An entry that takes more than the share lowers it for the rest, which may then no longer
    // fit, so passes repeat until none changes. With width 252 and two entries the share is 210 /
    // 2 = 105; if one needs 150, the other gets 210 - 160 = 50.
    while (changed && n > 0) {
        changed = false;
        for (MemorySummaryEntry &entry : entries) {
            if (entry.columnWidth != -1)
                continue;
            const int need = std::max({share,
                                       entry.nameWidth,
                                       entry.percentTextWidth + entry.usedTextWidth + spacing});
            if (need != share) {
                entry.columnWidth = need;
                available -= need + 10;
                --n;
                changed = true;
            }
        }
        // Every entry took its own width: nothing is left to share.
        if (n == 0)
            break;
        share = available / n;
    }
    return share;
}

} // namespace MemorySummary
