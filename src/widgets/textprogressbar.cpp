/*
 * Keeps one status line up to date by returning to its start with \r and printing over it, without
 * a newline until the task ends. The progress() overloads all end in the four-argument one, which
 * stores what was given, calls draw() and, when the step equals the total, replaces the bar with a
 * completion line and forgets the task. Without a task text draw() prints nothing, so a task has
 * to be started first.
 */
#include "widgets/textprogressbar.h"

#include <cstdio>

TextProgressBar::TextProgressBar(int lineWidth, QObject *parent)
    : QObject(parent)
    , m_lineWidth(qMax(1, lineWidth))
{
    m_timer.start();
}

qint64 TextProgressBar::elapsedMilliseconds() const
{
    return m_timer.elapsed();
}

void TextProgressBar::draw()
{
    if (m_task.isEmpty())
        return;
    // Without a total there is no fraction to show.
    const double fraction
            = m_progress == 0 || m_totalSteps <= 0 ? 0.0 : double(m_progress) / m_totalSteps;
    std::printf("\r%s [", m_task.toLocal8Bit().constData());
    const int stars = int(fraction * m_barWidth);
    for (int i = 0; i < stars; ++i)
        std::putchar('*');
    for (int i = stars; i < m_barWidth; ++i)
        std::putchar('.');
    std::printf("] %3d%% ", int(fraction * 100));
}

void TextProgressBar::progress(int step, int steps, const QString &task, const char *units)
{
    if (!task.isEmpty()) {
        m_task = task;
        m_barWidth = m_lineWidth - task.toLocal8Bit().size() - 10;
        m_timer.restart();
    }
    if (units)
        m_units = QString::fromLocal8Bit(units);
    if (steps != -1)
        m_totalSteps = steps;
    if (step != -1)
        m_progress = step;
    draw();
    if (step == m_totalSteps) {
        clearLine();
        std::printf("%s completed", m_task.toLocal8Bit().constData());
        if (m_showElapsedTime) {
            const qint64 elapsed = elapsedMilliseconds();
            if (elapsed > 1000)
                std::printf(" in %0.1f seconds", elapsed / 1000.0);
            else
                std::printf(" in %0.1f milliseconds", double(elapsed));
            if (!m_units.isEmpty()) {
                // 0 ms counts as 1, so that the rate never divides by zero; 500 steps in 2000 ms
                // give 250.0 per second.
                const double seconds = (elapsed == 0 ? 1 : elapsed) / 1000.0;
                std::printf(" (%0.1f %s/sec)", step / seconds, m_units.toLocal8Bit().constData());
            }
        }
        std::printf("\n");
        m_units.clear();
        m_task.clear();
    }
    std::fflush(stdout);
}

void TextProgressBar::progress(int step, int steps, const QString &task)
{
    progress(step, steps, task, nullptr);
}

void TextProgressBar::progress(int step, int steps)
{
    progress(step, steps, QString(), nullptr);
}

void TextProgressBar::progress(int step)
{
    progress(step, -1, QString(), nullptr);
}

void TextProgressBar::message(const QString &text)
{
    clearLine();
    std::printf("%s\n", text.toLocal8Bit().constData());
    draw();
    std::fflush(stdout);
}

void TextProgressBar::clearLine()
{
    std::putchar('\r');
    // One column short of the width, so that the cursor does not wrap to the next line.
    for (int i = 0; i < m_lineWidth - 1; ++i)
        std::putchar(' ');
    std::putchar('\r');
}

void TextProgressBar::setShowElapsedTime(bool show)
{
    m_showElapsedTime = show;
}
