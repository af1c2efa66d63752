/*
 * Keeps a progress value and a total and redraws the bar in full on each change. The setters store
 * the value first and then call repaint(), which paints at once through drawContents(), without
 * waiting for the event loop.
 */
#include "widgets/ambrelprogressbar.h"

#include "foundation/desktop.h"
#include "widgets/meterpainting.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

AmbrelProgressBar::AmbrelProgressBar(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : Q3Frame(parent, name, flags)
{
    setFrameStyle(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AmbrelProgressBar::reset()
{
    // Back to the starting value of -1; the total stays.
    m_progress = -1;
    repaint();
}

void AmbrelProgressBar::setTotalSteps(int steps)
{
    // With progress at 40, a total of 30 is stored as -1.
    m_totalSteps = steps < m_progress ? -1 : steps;
    repaint();
}

void AmbrelProgressBar::setProgress(int progress)
{
    m_progress = progress;
    repaint();
    if (showInTaskBar)
        setTaskbarProgress(progress, m_totalSteps);
}

void AmbrelProgressBar::setProgress(int progress, int total)
{
    if (total != m_totalSteps)
        setTotalSteps(total);
    setProgress(progress);
}

void AmbrelProgressBar::drawContents(QPainter *painter)
{
    const QRect r = contentsRect();
    paintProgressBar(painter, r.x(), r.y(), r.width(), r.height(), m_totalSteps, m_progress);
}

QSize AmbrelProgressBar::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    // Room for seven style chunks and four digits: chunks of 9 and digits of 7 pixels give 63 + 28
    // = 91.
    const QSize size(7 * style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, nullptr, this)
                             + 4 * metrics.horizontalAdvance(QLatin1Char('0')),
                     metrics.height() + 8);
    QStyleOptionProgressBar option;
    option.initFrom(this);
    return style()->sizeFromContents(QStyle::CT_ProgressBar, &option, size, this);
}

QSize AmbrelProgressBar::minimumSizeHint() const
{
    return sizeHint();
}
