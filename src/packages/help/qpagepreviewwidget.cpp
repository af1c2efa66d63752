/*
 * Draws a scaled sheet of paper with its margins and sample text lines. The setters store a value
 * and call update(), which only schedules a repaint, so several changes in a row can end in one
 * paint. All geometry is worked out afresh in paintEvent() from the stored values and the widget's
 * present size.
 */
#include "packages/help/qpagepreviewwidget.h"

#include <QPageSize>
#include <QPainter>
#include <QPen>

QPagePreviewWidget::QPagePreviewWidget(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(160, 160);
}

QPagePreviewWidget::~QPagePreviewWidget() = default;

void QPagePreviewWidget::setLeftMargin(int margin)
{
    m_leftMargin = margin;
    update();
}

void QPagePreviewWidget::setRightMargin(int margin)
{
    m_rightMargin = margin;
    update();
}

void QPagePreviewWidget::setTopMargin(int margin)
{
    m_topMargin = margin;
    update();
}

void QPagePreviewWidget::setBottomMargin(int margin)
{
    m_bottomMargin = margin;
    update();
}

void QPagePreviewWidget::setOrientation(QPrinter::Orientation orientation)
{
    m_orientation = orientation;
    update();
}

void QPagePreviewWidget::setPageSize(QPrinter::PageSize size)
{
    m_pageSize = size;
    update();
}

void QPagePreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stored size is cast straight to QPageSize's enumeration. A size without dimensions would
    // make the divisions below meaningless, so A4 stands in for it.
    QSizeF sheet = QPageSize(QPageSize::PageSizeId(m_pageSize)).size(QPageSize::Millimeter);
    if (sheet.isEmpty())
        sheet = QSizeF(210, 297);
    if (m_orientation == QPrinter::Landscape)
        sheet.transpose();
    const QRectF room = QRectF(rect()).adjusted(10, 10, -10, -10);
    // The smaller ratio lets the whole sheet fit. At 160 by 160 the room is 140 by 140, so upright
    // A4 gets 140 / 297, about 0.47 pixels per millimetre, and is drawn 99 by 140.
    const double scale = qMin(room.width() / sheet.width(), room.height() / sheet.height());
    const QSizeF drawn = sheet * scale;
    const QRectF paper(room.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter.fillRect(paper.translated(3, 3), palette().color(QPalette::Dark));
    painter.fillRect(paper, Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(paper);
    const QRectF text = paper.adjusted(m_leftMargin * scale,
                                       m_topMargin * scale,
                                       -m_rightMargin * scale,
                                       -m_bottomMargin * scale);
    // Margins that meet or cross leave no text area, so only the bare sheet is shown.
    if (text.width() <= 0 || text.height() <= 0)
        return;
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
    painter.drawRect(text);
    painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1));
    const double step = qMax(3.0, 4.0 * scale);
    int line = 0;
    for (double y = text.top() + step; y < text.bottom() - 1; y += step, ++line) {
        // Each seventh line stops at 60% of the width, like the end of a paragraph.
        const double end = line % 7 == 6 ? text.left() + text.width() * 0.6 : text.right() - 2;
        painter.drawLine(QPointF(text.left() + 2, y), QPointF(end, y));
    }
}
