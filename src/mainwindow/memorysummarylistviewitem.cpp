/*
 * Paints one list row that holds a bar for each memory segment, with the name above it and the
 * used bytes and percentage below. paintCell() measures the texts with the painter's font, has
 * MemorySummary::layout() share out the width, and then draws from left to right. setup() reserves
 * the height that this drawing needs, so the two must change together.
 */
#include "mainwindow/memorysummarylistviewitem.h"

#include "compat/q3listview.h"
#include "compat/qcolorgroup.h"
#include "output/formatbytesize.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/meterpainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

MemorySummaryListViewItem::MemorySummaryListViewItem(Q3ListView *parent,
                                                     Q3ListViewItem *after,
                                                     const QList<MemorySummaryEntry> &entries)
    : AmbrelListViewItem(parent, after)
    , m_entries(entries)
{}

void MemorySummaryListViewItem::setup()
{
    AmbrelListViewItem::setup();
    const Q3ListView *view = listView();
    // Two text lines, plus 3 above the name, 3 between name and bar, 25 for the bar, 3 below it
    // and 3 at the bottom: 37. A font height of 14 gives 65.
    setHeight(2 * (view ? view->fontMetrics().height() : 14) + 37);
}

int MemorySummaryListViewItem::width(const QFontMetrics &fm, const Q3ListView *lv, int column) const
{
    return column == 0 ? 252 : AmbrelListViewItem::width(fm, lv, column);
}

void MemorySummaryListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    Q_UNUSED(alignment)
    p->fillRect(0, 0, width, height(), cg.base());
    // The background is filled before this return, so the other columns and an empty row are still
    // cleared.
    if (column != 0 || m_entries.isEmpty())
        return;
    const QFontMetrics fm = p->fontMetrics();
    const int spacing = fm.horizontalAdvance(QStringLiteral("  "));
    const EnvironmentPropertyValue *units = environmentOption(EnvironmentOption::SizeUnitStyle);
    const int mode = units ? units->toInt() : 0;
    // The entries are shared with other copies of the row's list: the layout is scratch.
    for (MemorySummaryEntry &entry : m_entries) {
        entry.nameWidth = fm.horizontalAdvance(entry.name);
        entry.usedText = formatMemorySize(quint64(entry.used), mode, true);
        entry.usedTextWidth = fm.horizontalAdvance(entry.usedText);
        entry.percentText = MemorySummary::percentText(entry.used, entry.size);
        entry.percentTextWidth = fm.horizontalAdvance(entry.percentText);
    }
    // Must follow the loop above, since the layout compares the measured widths with the equal
    // share.
    const int share = MemorySummary::layout(m_entries, width, spacing);
    int x = 16;
    p->setPen(cg.text());
    for (const MemorySummaryEntry &entry : qAsConst(m_entries)) {
        // -1 marks an entry that fits the equal share.
        const int w = entry.columnWidth != -1 ? entry.columnWidth : share;
        p->drawText(x, fm.ascent() + 3, entry.name);
        const int baseline = fm.height() + 34 + fm.ascent();
        p->drawText(x, baseline, entry.usedText);
        p->drawText(x + w - entry.percentTextWidth, baseline, entry.percentText);
        // The meter counts in steps of the segment; large segments are scaled to fit an int.
        int shift = 0;
        // Size, offsets and lengths are shifted alike, which keeps the bar's proportions. A size
        // of 0x80000000 needs a shift of 2, giving 0x20000000. A size of 0 counts as 1, so the
        // meter's total is not zero.
        while ((quint64(qMax<qint64>(entry.size, 1)) >> shift) > 0x3FFFFFFF)
            ++shift;
        QList<MeterSegment> pieces;
        for (const MemoryRange &range : entry.ranges)
            pieces.append({int(range.offset >> shift), int(range.length >> shift), range.color});
        paintMeterSegments(
                p, x, fm.height() + 6, w, 25, int(qMax<qint64>(entry.size, 1) >> shift), pieces);
        // The gap of 10 is the one that layout() subtracts for each entry.
        x += w + 10;
    }
    if (itemAbove()) {
        p->setPen(cg.button());
        p->drawLine(0, 0, width, 0);
    }
}
