#pragma once

#include "mainwindow/memorysummary.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>

class QColorGroup;
class QFontMetrics;
class QPainter;
class Q3ListView;
class Q3ListViewItem;

// The build log's row that shows, side by side, one bar per memory segment of the built
// program: the segment's name, the bytes its sections use and their share, and a bar whose
// used parts are green and whose parts past the segment's end are red.
class MemorySummaryListViewItem : public AmbrelListViewItem
{
public:
    MemorySummaryListViewItem(Q3ListView *parent,
                              Q3ListViewItem *after,
                              const QList<MemorySummaryEntry> &entries);

    const QList<MemorySummaryEntry> &entries() const { return m_entries; }

    void setup() override;
    int width(const QFontMetrics &fm, const Q3ListView *lv, int column) const override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

private:
    QList<MemorySummaryEntry> m_entries;
};
