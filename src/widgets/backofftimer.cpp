/*
 * Repeats a time-out from a single-shot timer: onTimeout reports, lengthens the interval and
 * starts the next wait, while touch sets the interval afresh.
 */
#include "widgets/backofftimer.h"

BackoffTimer::BackoffTimer(int minimum, int maximum, int multiplier, QObject *parent)
    : QObject(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_interval(minimum)
    , m_multiplier(multiplier)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BackoffTimer::onTimeout);
}

void BackoffTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_timer.stop();
}

void BackoffTimer::startTimer()
{
    m_timer.stop();
    m_timer.start(m_interval);
}

void BackoffTimer::onTimeout()
{
    emit timeout();
    // Read after the signal, because a connected slot may have switched the timer off.
    if (!m_enabled)
        return;
    // The 64-bit product cannot overflow before clamping; limits 100 and 1000 with multiplier 4
    // give 100, 400, 1000, 1000.
    const qint64 next = qint64(m_interval) * m_multiplier;
    m_interval = int(qMax<qint64>(qMin<qint64>(next, m_maximum), m_minimum));
    startTimer();
}

void BackoffTimer::touch(bool toMinimum)
{
    if (!m_enabled)
        return;
    m_interval = toMinimum ? m_minimum : m_maximum;
    startTimer();
}

void BackoffTimer::touch()
{
    touch(true);
}
