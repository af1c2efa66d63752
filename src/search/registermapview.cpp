/*
 * Turns the register rows of an outline into cell layouts and paints them as a scrollable map.
 * layoutRegisters() walks the rows and carries a running y position from one register to the next;
 * the view then paints from the finished layouts without looking at the rows again. The name
 * widths are measured during layout, so the metrics passed in must match bodyFont() and
 * headingFont() for names and headings to fit. setRegisters() leaves the scroll range alone, which
 * follows setContentsSize() and the viewport.
 */
#include "search/registermapview.h"

#include "compat/q3listview.h"
#include "search/xmloutlinelistviewitem.h"
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

// Rows with these tags get no cells of their own; layoutRows() descends into them.
bool isRegisterContainer(const QString &tag)
{
    return tag == QLatin1String("Root") || tag == QLatin1String("RegisterGroup")
           || tag == QLatin1String("MemorySegment") || tag == QLatin1String("Processor");
}

// Computes everything about one register but its top, which depends on the registers above it.
RegisterLayout layoutOne(XMLOutlineListViewItem *row, const QFontMetrics &body)
{
    RegisterLayout layout;
    layout.name = row->name;
    layout.access = row->access.isEmpty() ? QStringLiteral("Read/Write") : row->access;
    // The size is in bytes: 2 gives 16 bits, and 8 is capped at 32, the length of the arrays. Zero
    // or a negative size gives 32.
    layout.bits = row->size == 0 ? 32 : std::min(row->size * 8, 32);
    if (layout.bits <= 0)
        layout.bits = 32;
    layout.spans.fill(1);
    layout.nameWidths.fill(1);
    for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling()) {
        auto *field = dynamic_cast<XMLOutlineListViewItem *>(child);
        if (!field || field->kind() != XMLOutlineListViewItem::Element)
            continue;
        const int width = body.horizontalAdvance(field->name);
        // Every bit of a field holds the field's name, full size and name width, so paintEvent()
        // can read them from whichever bit it reaches first. A field at start 4 with size 3 sets
        // span 3 on bits 4 to 6. Bits outside the arrays are skipped.
        for (int bit = field->start; bit < field->start + field->size; ++bit) {
            if (bit < 0 || bit >= 32)
                continue;
            layout.fieldNames[size_t(bit)] = field->name;
            layout.spans[size_t(bit)] = field->size;
            layout.nameWidths[size_t(bit)] = width;
        }
    }
    // Runs of unnamed bits become one cell: every bit of the run has the run's length.
    for (int bit = layout.bits - 1; bit >= 1; --bit) {
        if (!layout.fieldNames[size_t(bit)].isEmpty()
            || !layout.fieldNames[size_t(bit - 1)].isEmpty())
            continue;
        // With bits 7 to 5 unnamed, the first pass gives bits 7 and 6 span 2, and the second gives
        // bits 7, 6 and 5 span 3. The inner loop brings the higher bits of the run up to the new
        // length.
        const int span = layout.spans[size_t(bit)] + 1;
        layout.spans[size_t(bit - 1)] = span;
        for (int above = bit; above < layout.bits && above < bit - 1 + span; ++above)
            layout.spans[size_t(above)] = span;
    }
    // Wide registers share 960 pixels: 60 per bit for 16 bits, 30 for 32. Up to 8 bits the cells
    // are 30 wide, or 60 if some name would not fit with 10 pixels to spare.
    if (layout.bits > 8) {
        layout.cellWidth = 960 / layout.bits;
    } else {
        layout.cellWidth = 30;
        for (int bit = 0; bit < layout.bits; ++bit) {
            if (layout.spans[size_t(bit)] * 30 < layout.nameWidths[size_t(bit)] + 10)
                layout.cellWidth = 60;
        }
    }
    layout.rowHeight = 30;
    // A name that still does not fit is drawn upright, so the row grows to its length: a name 50
    // wide in a 30 pixel cell gives a height of 78. The test must agree with the one in
    // paintEvent(), or upright names would be cut off.
    for (int bit = 0; bit < layout.bits; ++bit) {
        const int width = layout.nameWidths[size_t(bit)];
        if (layout.spans[size_t(bit)] * layout.cellWidth < width + 10)
            layout.rowHeight = std::max(layout.rowHeight, width + 28);
    }
    return layout;
}

// The position is shared through the recursion, so registers in nested groups follow each other
// down one page. Other elements are passed over together with their children.
void layoutRows(Q3ListViewItem *first,
                const QFontMetrics &body,
                int headingLineSpacing,
                int &position,
                QList<RegisterLayout> &layouts)
{
    for (Q3ListViewItem *item = first; item; item = item->nextSibling()) {
        auto *row = dynamic_cast<XMLOutlineListViewItem *>(item);
        if (!row || row->kind() != XMLOutlineListViewItem::Element)
            continue;
        if (isRegisterContainer(row->tag())) {
            layoutRows(row->firstChild(), body, headingLineSpacing, position, layouts);
        } else if (row->tag() == QLatin1String("Register")) {
            // Room above the cells for the heading and the bit numbers. With a line spacing of 15
            // and position 0 the top is 50, and a row 30 high leaves position at 79, its last
            // pixel line.
            position += 2 * headingLineSpacing + 20;
            RegisterLayout layout = layoutOne(row, body);
            layout.top = position;
            row->registerTop = position;
            position += layout.rowHeight - 1;
            layouts.append(layout);
        }
    }
}

} // namespace

// The position is not reset here: the caller chooses the start, and another call can continue
// below.
QList<RegisterLayout> layoutRegisters(Q3ListViewItem *first,
                                      const QFontMetrics &body,
                                      int headingLineSpacing,
                                      int &position)
{
    QList<RegisterLayout> layouts;
    layoutRows(first, body, headingLineSpacing, position, layouts);
    return layouts;
}

RegisterMapView::RegisterMapView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("register-map"));
    // The viewport fills its own background, so paintEvent() draws only the registers.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

QFont RegisterMapView::bodyFont() const
{
    return font();
}

QFont RegisterMapView::headingFont() const
{
    QFont heading = font();
    heading.setBold(true);
    // A font set in pixels reports no positive point size; it is made bold but not larger.
    if (heading.pointSizeF() > 0)
        heading.setPointSizeF(heading.pointSizeF() * 1.2);
    return heading;
}

void RegisterMapView::setRegisters(QList<RegisterLayout> registers)
{
    m_registers = std::move(registers);
    viewport()->update();
}

void RegisterMapView::clearRegisters()
{
    m_registers.clear();
    viewport()->update();
}

void RegisterMapView::setContentsSize(int width, int height)
{
    m_contentsSize = QSize(width, height);
    updateScrollBars();
    viewport()->update();
}

// The scroll bar limits the value to its range, so the contents size has to be set first. With
// contents 1000 high and a page of 400, asking for 900 stops at 600.
void RegisterMapView::scrollToY(int y)
{
    verticalScrollBar()->setValue(std::max(0, y));
}

void RegisterMapView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void RegisterMapView::updateScrollBars()
{
    const QSize page = viewport()->size();
    // Contents smaller than the page give the range 0 to 0, never a negative one.
    horizontalScrollBar()->setRange(0, std::max(0, m_contentsSize.width() - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setRange(0, std::max(0, m_contentsSize.height() - page.height()));
    verticalScrollBar()->setPageStep(page.height());
}

void RegisterMapView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(viewport());
    // From here on drawing uses contents coordinates, the same as layout.top.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QFont body = bodyFont();
    const QFont heading = headingFont();
    const QFontMetrics headingMetrics(heading);
    const QFontMetrics bodyMetrics(body);
    const QColor line = palette().color(QPalette::Mid);
    const int left = 20;
    for (const RegisterLayout &layout : m_registers) {
        // Heading: the name with its access beside it; the bit numbers go below.
        painter.setFont(heading);
        painter.setPen(palette().color(QPalette::Text));
        // The layout reserved two heading lines and 20 pixels; starting 10 lower leaves a gap
        // below the register above.
        const int headingTop = layout.top - 2 * headingMetrics.lineSpacing() - 10;
        const int baseline = headingTop + headingMetrics.ascent();
        painter.drawText(left, baseline, layout.name);
        painter.setFont(body);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(
                left + headingMetrics.horizontalAdvance(layout.name) + 12, baseline, layout.access);

        // Bit numbers above the cells, highest bit at the left.
        const int cellsTop = layout.top;
        int x = left;
        int bit = layout.bits - 1;
        while (bit >= 0) {
            // At least 1, so that the loop moves on, and at most the bits that are left. A field
            // from bit -2 with size 4 reaches this at bit 1 with span 4 and is cut to 2.
            const int span = std::max(1, std::min(layout.spans[size_t(bit)], bit + 1));
            const int width = span * layout.cellWidth;
            const QRect cell(x, cellsTop, width, layout.rowHeight);
            const bool named = !layout.fieldNames[size_t(bit)].isEmpty();
            painter.fillRect(cell, named ? QColor(225, 236, 250) : QColor(240, 240, 240));
            painter.setPen(line);
            // A one pixel outline reaches one pixel beyond the rectangle's width and height, so it
            // is drawn smaller to stay inside the cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            if (named) {
                painter.setPen(palette().color(QPalette::Text));
                const QString &name = layout.fieldNames[size_t(bit)];
                if (width >= layout.nameWidths[size_t(bit)] + 10) {
                    painter.drawText(cell, Qt::AlignCenter, name);
                } else {
                    painter.save();
                    // The origin moves to the foot of the cell and the text runs upwards from it;
                    // half the ascent puts the baseline right of the middle, so the letters look
                    // centred. Restoring keeps the turn from affecting the next cells.
                    painter.translate(cell.center().x() + bodyMetrics.ascent() / 2,
                                      cell.bottom() - 4);
                    painter.rotate(-90);
                    painter.drawText(0, 0, name);
                    painter.restore();
                }
            }
            painter.setPen(palette().color(QPalette::Dark));
            // The number shown is that of the cell's highest bit, at its left edge.
            const QString high = QString::number(bit);
            painter.drawText(
                    QRect(x, cellsTop - bodyMetrics.height() - 2, width, bodyMetrics.height()),
                    Qt::AlignLeft | Qt::AlignBottom,
                    QStringLiteral(" ") + high);
            x += width;
            bit -= span;
        }
    }
}
