/*
 * Turns a step count into pixel widths for a small bar and paints it at the right edge, with the
 * text to its left. Setting the progress works out the filled and empty widths from the widget's
 * width at that moment, and repaints only if one of them changed. Painting uses the stored widths
 * as they are, so a resize alone does not alter the bar's size.
 */
#include "widgets/progresslabel.h"

#include "widgets/meterpainting.h"

#include <QPainter>

ProgressLabel::ProgressLabel(QWidget *parent, int maximumBarWidth)
    : QWidget(parent)
    , m_maximumBarWidth(maximumBarWidth)
{}

void ProgressLabel::setProgress(int progress)
{
    const int p = qMin(progress, m_totalSteps);
    if (p == m_progress)
        return;
    m_progress = p;
    const int bar = qMin(width() / 3, m_maximumBarWidth);
    // Two of the bar's pixels go to the outline. At the full count the filled part takes all the
    // rest; otherwise the division rounds down: with a bar of 60 and 33 of 100 steps, 33 * 58 /
    // 100 gives 19 filled and 39 empty.
    int filled = bar - 2;
    int empty = 0;
    if (p != m_totalSteps) {
        filled = p * (bar - 2) / m_totalSteps;
        empty = bar - filled - 2;
    }
    if (filled != m_filled || empty != m_empty) {
        m_filled = filled;
        m_empty = empty;
        repaint();
    }
}

void ProgressLabel::incrementProgress(int by)
{
    setProgress(m_progress + by);
}

void ProgressLabel::incrementProgress()
{
    incrementProgress(1);
}

void ProgressLabel::setTotalSteps(int steps)
{
    if (steps == m_totalSteps || steps <= 0)
        return;
    m_totalSteps = steps;
    m_progress = qMin(m_progress, steps);
    // Zero widths make paintEvent() leave the bar out until setProgress() next gets a different
    // count.
    m_filled = 0;
    m_empty = 0;
    update();
}

void ProgressLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

QSize ProgressLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(m_text) + 8 + m_maximumBarWidth, metrics.height() + 4);
}

void ProgressLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int bar = m_filled + m_empty + 2;
    const int barLeft = width() - bar;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(
            QRect(0, 0, qMax(0, barLeft - 4), height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    if (bar <= 2)
        return;
    const int barHeight = qMin(height(), 12);
    const int top = (height() - barHeight) / 2;
    paintMeterOutline(&painter, barLeft, top, bar, barHeight);
    // QRect counts its bottom right corner as inside, so this is the last row within the outline.
    const int bottom = top + barHeight - 2;
    paintMeterBar(&painter,
                  QRect(QPoint(barLeft + 1, top + 1), QPoint(barLeft + m_filled, bottom)),
                  Qt::blue);
    paintMeterBar(&painter,
                  QRect(QPoint(barLeft + m_filled + 1, top + 1),
                        QPoint(barLeft + m_filled + m_empty, bottom)),
                  Qt::gray);
}
