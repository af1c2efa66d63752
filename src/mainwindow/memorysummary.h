#pragma once

#include "debugger/segmentinformation.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QtGlobal>

// One coloured part of a memory summary bar: green for bytes inside the segment, red for
// bytes past its end. The offset counts from the segment's start.
struct MemoryRange
{
    quint32 offset = 0;
    quint32 length = 0;
    QColor color;
};

// One segment of the memory summary row: its name, extent and the bytes its sections use,
// the bar's coloured parts and the layout the row gives it when it paints.
struct MemorySummaryEntry
{
    QString name;
    qint64 size = 0;
    qint64 used = 0;
    // The width given to the entry; -1 for the equal share.
    int columnWidth = -1;
    int nameWidth = 0;
    QString usedText;
    int usedTextWidth = 0;
    QString percentText;
    int percentTextWidth = 0;
    QList<MemoryRange> ranges;
};

namespace MemorySummary {

// Appends the part of the range that lies inside a segment of segmentSize bytes in green and
// the rest in red; empty parts are left out.
void addMemoryRange(MemorySummaryEntry &entry, quint32 offset, quint32 length, quint32 segmentSize);

// The entries of the segments, in their order: each section goes to the first segment of its
// space that it starts in (from the segment's start to below its extent, the larger of its
// size and its used count); a segment that no section uses is not shown. Both lists are
// emptied.
QList<MemorySummaryEntry> entries(SegmentInformationList &segments,
                                  SegmentInformationList &sections);

// "50%": the share of used in size, whole percent; "0%" for an empty segment.
QString percentText(qint64 used, qint64 size);

// Gives each entry its column width for a cell that wide: an entry whose name or texts do not
// fit the equal share takes what it needs, the others share the rest. Widths are filled in
// for the entries that need their own (columnWidth); the equal share is returned.
int layout(QList<MemorySummaryEntry> &entries, int cellWidth, int spacing);

} // namespace MemorySummary
