/*
 * Shows how full the built program's memory segments are: one meter row per segment that holds
 * sections, with a child row per section. update() rebuilds the list from the executable: it
 * assigns sections to segments, works out the used bytes and gives each row its texts, scale and
 * coloured ranges, which paintCell() later turns into pixels. A segment and its sections share one
 * scale, so a section's bar sits below its part of the segment's bar. Open rows and the scroll
 * position are carried over a rebuild. invalidate() and showEvent() go through m_content, which
 * holds update() as its callback.
 */
#include "debugger/views/memoryusagewindow.h"

#include "compat/q3header.h"
#include "compat/qcolorgroup.h"
#include "debugger/addressrangelist.h"
#include "debugger/executablefile.h"
#include "debugger/segmentinformation.h"
#include "debugger/views/debuggermainwindow.h"
#include "debugger/views/meterlistviewitem.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"
#include "output/formatbytesize.h"
#include "projects/projectservices.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/meterpainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

MeterListViewItem::MeterListViewItem(Q3ListView *parent, Q3ListViewItem *after)
    : AmbrelListViewItem(parent, after)
{}

MeterListViewItem::MeterListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after)
    : AmbrelListViewItem(parent, after)
{}

// The height follows what paintCell() draws: a text line, the 20-pixel meter and, if there is one,
// the usage line. With a 16-pixel font that is 42 or 60 pixels. usageText has to be set before
// this runs.
void MeterListViewItem::setup()
{
    AmbrelListViewItem::setup();
    const Q3ListView *view = listView();
    const int fh = view ? QFontMetrics(view->font()).height() : 16;
    setHeight(usageText.isEmpty() ? fh + 26 : 2 * fh + 28);
}

// Column 0 asks for the column's width less a 20-pixel margin, and a section row also gives up the
// 48 pixels of its tree step: 380 and 332 in a column of 400.
int MeterListViewItem::width(const QFontMetrics &fm, const Q3ListView *lv, int column) const
{
    if (column != 0 || !lv)
        return AmbrelListViewItem::width(fm, lv, column);
    return lv->columnWidth(0) - 20 - (isSegmentRow ? 0 : 48);
}

// Splits a section at the segment's end: the part inside becomes green, the part beyond red. With
// a segment of 1000 bytes, offset 900 and length 300 give green 900 to 999 and red 1000 to 1199.
// An offset already past the end gives red only.
void MeterListViewItem::addMeterRange(quint32 offset, quint32 length, quint32 segmentSize)
{
    if (offset < segmentSize) {
        const quint32 inside = qMin(length, segmentSize - offset);
        meterRanges.append({offset, inside, QColor(Qt::green)});
        offset += inside;
        length -= inside;
    }
    if (length != 0)
        meterRanges.append({offset, length, QColor(Qt::red)});
}

void MeterListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    if (column != 0) {
        AmbrelListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    const Q3ListView *view = listView();
    const int w = width;
    const int W = view ? view->columnWidth(0) : width;
    const int h = height();
    const int fh = p->fontMetrics().height();
    // A segment row leaves room for the chip and the arrow. A section row is already shifted by
    // the tree step of 48, and 48 + 2 is 50 again, so the meters of both line up; change these
    // numbers together with setTreeStepSize() and width().
    const int x0 = isSegmentRow ? 50 : 2;
    const QRect cell(0, 0, w, h);

    if (!isHyperlinkItem(this)) {
        p->fillRect(cell, cg.base());
    } else {
        paintHoverCell(p, cell);
    }

    if (isSegmentRow) {
        const QPixmap *chip = chipPixmap();
        p->drawPixmap(8, (h - chip->height()) / 2, *chip);
        if (childCount() > 0)
            p->drawPixmap(40, h - 14, isOpen() ? *expandedArrowPixmap() : *collapsedArrowPixmap());
    }

    p->setPen(cg.text());
    p->drawText(QRect(x0, 2, w - x0 - 20, fh), Qt::AlignLeft | Qt::AlignTop, name);
    p->setPen(cg.dark());
    if (!rangeText.isEmpty()) {
        const QFontMetrics fm = p->fontMetrics();
        // Right-aligned with a 20-pixel margin, but never closer to the name than two blanks, so a
        // long name pushes the range to the right.
        const int x = qMax(w - fm.horizontalAdvance(rangeText) - 20,
                           x0 + fm.horizontalAdvance(name)
                                   + fm.horizontalAdvance(QStringLiteral("  ")));
        p->drawText(QRect(QPoint(x, 2), QPoint(w - 21, fh + 1)),
                    Qt::AlignLeft | Qt::AlignTop,
                    rangeText);
    }

    const int L = W - 72;
    paintMeterOutline(p, x0, fh + 4, W - 70, 20);
    paintMeterBar(p, QRect(x0 + 1, fh + 5, L, 18), Qt::gray);
    if (meterScale != 0 && L > 0) {
        for (const MeterRange &range : meterRanges) {
            // The start is rounded down and the length up, so even a tiny section stays visible:
            // with L = 328 and a scale of 1000, offset 500 and length 1 give pixel 164 and a width
            // of 1. A zero length gives 0 and is not painted.
            const int t = int(std::floor(double(range.offset) / double(meterScale) * L));
            int u = int(std::ceil(double(range.length) / double(meterScale) * L));
            if (t + u > L)
                u -= 1;
            // A range past the scale never paints outside the meter.
            u = qMin(u, L - t);
            if (u > 0)
                paintMeterBar(p, QRect(x0 + 1 + t, fh + 5, u, 18), range.colour);
        }
    }

    p->setPen(cg.dark());
    p->drawText(QRect(QPoint(x0, fh + 26), QPoint(w - 21, 2 * fh + 25)),
                Qt::AlignLeft | Qt::AlignTop,
                usageText);
}

MemoryUsageListView::MemoryUsageListView(QWidget *parent, const char *name)
    : AmbrelListView(parent, name)
{
    connect(this, &Q3ListView::mouseButtonPressed, this, &MemoryUsageListView::mouseButtonPressed);
    connect(this,
            &Q3ListView::contextMenuRequested,
            this,
            &MemoryUsageListView::contextMenuRequested);
}

void MemoryUsageListView::mouseButtonPressed(int button,
                                             Q3ListViewItem *item,
                                             const QPoint &point,
                                             int column)
{
    Q_UNUSED(point)
    Q_UNUSED(column)
    if (button == Qt::LeftButton && item)
        setOpen(item, !item->isOpen());
}

void MemoryUsageListView::contextMenuRequested(Q3ListViewItem *item,
                                               const QPoint &point,
                                               int column)
{
    Q_UNUSED(column)
    auto *row = dynamic_cast<MeterListViewItem *>(item);
    if (!row || !row->firstChild())
        return;
    AmbrelPopupMenu menu(this, "memory-usage-menu");
    QMenu &plain = menu;
    // Read before the menu opens, as the row may be gone once exec() returns; the loop below
    // compares its pointer before using it.
    const bool open = row->isOpen();
    QAction *toggle
            = plain.addAction(open ? tr("&Hide Memory Sections") : tr("&Show Memory Sections"));
    bool chosen = false;
    connect(toggle, &QAction::triggered, this, [&chosen]() { chosen = true; });
    plain.exec(point);
    // The list may have been rebuilt while the menu was open: act only on a row it still has.
    for (Q3ListViewItem *top = firstChild(); chosen && top; top = top->nextSibling()) {
        if (top == row) {
            setOpen(row, !open);
            break;
        }
    }
}

MemoryUsageWindow::MemoryUsageWindow(QWidget *parent)
    : QWidget(parent)
    , m_list(new MemoryUsageListView(this, "memory-usage-list"))
    , m_content(this, [this] { update(); })
{
    setObjectName(QStringLiteral("Memory Usage"));
    setWindowTitle(tr("Memory Usage"));
    m_list->addColumn(tr("Memory"));
    m_list->setColumnWidthMode(0, Q3ListView::Manual);
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setRootIsDecorated(false);
    m_list->setTreeStepSize(48);
    // No sorting: rows stay in the order in which update() inserts them.
    m_list->setSorting(-1);
    m_list->header()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
}

namespace {

int memorySizeMode()
{
    const EnvironmentPropertyValue *value = environmentOption(EnvironmentOption::SizeUnitStyle);
    return value ? value->toInt() : 0;
}

QString memorySize(quint32 bytes)
{
    return formatMemorySize(bytes, memorySizeMode(), true);
}

} // namespace

void MemoryUsageWindow::update()
{
    const int x = m_list->contentsX();
    const int y = m_list->contentsY();
    // clear() deletes the rows, so the open ones are remembered by name.
    QSet<QString> open;
    for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<MeterListViewItem *>(item);
        if (row && row->isOpen())
            open.insert(row->name);
    }
    // Painting is held off until the rebuilt list is complete, so that no half-filled state shows.
    m_list->setUpdatesEnabled(false);
    m_list->clear();

    ExecutableFile *executable = Service<DebuggerMainWindow>::get().getExecutableFile(true);
    if (executable) {
        ProjectWindow *explorer = ProjectWindow::instance();
        SegmentInformationList segments;
        collectSegmentInformation(executable,
                                  explorer ? explorer->getActiveProject() : nullptr,
                                  ProjectServices::activeConfiguration(),
                                  segments);
        SegmentInformationList sections;
        executable->sections(sections);
        MeterListViewItem *lastSegment = nullptr;
        for (const std::unique_ptr<SegmentInformation> &segment : segments) {
            const quint32 start = segment->start();
            const quint32 size = segment->size();
            // An overfull segment stretches the scale: with a size of 100 and 150 used, the last
            // third of the meter lies past the segment's end and can show red.
            const quint32 scale = qMax(size, segment->used());
            const QString space = segment->spaceName();
            // Each section goes to the first segment in the same space that covers its start, and
            // is moved out of the list so that no later segment counts it again. Sections that no
            // segment covers get no row.
            SegmentInformationList taken;
            SegmentInformationList rest;
            for (std::unique_ptr<SegmentInformation> &section : sections) {
                const quint32 at = section->start();
                // Comparing the distance avoids start + scale, which would wrap to 0 for a segment
                // that ends at the top of the address space. The test at >= start comes first, or
                // the unsigned difference could wrap.
                if (section->spaceName() == space && at >= start && at - start < scale)
                    taken.push_back(std::move(section));
                else
                    rest.push_back(std::move(section));
            }
            sections = std::move(rest);
            if (taken.empty())
                continue;
            std::stable_sort(taken.begin(),
                             taken.end(),
                             [](const std::unique_ptr<SegmentInformation> &a,
                                const std::unique_ptr<SegmentInformation> &b) {
                                 return a->start() < b->start();
                             });
            // Overlapping and touching sections count once.
            AddressRangeList ranges;
            // The ranges include their last address, so an empty section is left out: its end
            // would fall before its start.
            for (const std::unique_ptr<SegmentInformation> &section : taken) {
                // A section that would run past the top of the address space ends there.
                if (section->size() != 0)
                    ranges.insert(
                            section->start(),
                            quint32(qMin<quint64>(quint64(section->start()) + section->size() - 1,
                                                  0xFFFFFFFFu)));
            }
            // The sections' bytes, or the count recorded with the segment when that is more:
            // the linker's count also holds the alignment gaps between sections.
            const quint64 used = qMax<quint64>(ranges.total(false), segment->used());
            auto *row = new MeterListViewItem(m_list, lastSegment);
            lastSegment = row;
            row->name = segment->name();
            row->rangeText = formatAddressRange(start, size);
            // With a size of 4096, 5000 used bytes read as 904 over 4096 and 1024 as 3072 free of
            // 4096, each in the chosen unit style.
            row->usageText = used > size
                                     ? memorySize(quint32(qMin<quint64>(used - size, 0xFFFFFFFFu)))
                                               + tr(" over ") + memorySize(size)
                                     : memorySize(quint32(size - used)) + tr(" free of ")
                                               + memorySize(size);
            row->meterScale = scale;
            MeterListViewItem *lastSection = nullptr;
            for (const std::unique_ptr<SegmentInformation> &section : taken) {
                const quint32 offset = section->start() - start;
                row->addMeterRange(offset, section->size(), size);
                row->isSegmentRow = true;
                auto *child = new MeterListViewItem(row, lastSection);
                lastSection = child;
                child->name = section->name();
                child->rangeText = formatAddressRange(section->start(), section->size());
                child->usageText = memorySize(section->size()) + tr(" used");
                child->meterScale = scale;
                child->addMeterRange(offset, section->size(), size);
            }
        }
    }

    // Rows are opened before the scroll position is restored, because the contents' height depends
    // on the open rows.
    for (Q3ListViewItem *item = m_list->firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<MeterListViewItem *>(item);
        if (row && open.contains(row->name))
            m_list->setOpen(row, true);
    }
    m_list->setContentsPos(x, y);
    m_list->setUpdatesEnabled(true);
    m_list->triggerUpdate();
    m_list->viewport()->update();
}

void MemoryUsageWindow::invalidate()
{
    m_content.invalidate();
}

// A stale list is brought up to date when the window appears.
void MemoryUsageWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_content.refreshIfStale();
}
