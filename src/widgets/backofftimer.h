#pragma once

#include <QObject>
#include <QTimer>

// A single-shot timer whose interval grows by a factor after each time-out, between a minimum
// and a maximum, and falls back to one of them when touched.
class BackoffTimer : public QObject
{
    Q_OBJECT

public:
    BackoffTimer(int minimum, int maximum, int multiplier, QObject *parent = nullptr);

    // The interval of the next time-out, in milliseconds.
    int interval() const { return m_interval; }
    bool isActive() const { return m_timer.isActive(); }
    // Stops the timer when switched off; touch() starts it again.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

signals:
    void timeout();

public slots:
    // Restarts the wait with the minimum interval, or the maximum.
    void touch(bool toMinimum);
    void touch();
    void onTimeout();

private:
    void startTimer();

    QTimer m_timer;
    bool m_enabled = true;
    int m_minimum;
    int m_maximum;
    int m_interval;
    int m_multiplier;
};
