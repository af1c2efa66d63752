/*
 * A background thread waits on a condition variable and writes a line each time the wait runs out
 * before m_done is set. The starting thread names its step with waitingOn; shown ends the watch,
 * called from the first-paint callback or at the latest by the destructor. The mutex guards both
 * the step and the flag.
 */
#include "ambrel/startupwatch.h"

#include "widgets/firstpaint.h"

#include <QObject>
#include <QString>
#include <QWindow>

#include <cstdio>

// The thread uses the other members at once, so m_thread must stay declared last.
StartupWatch::StartupWatch(std::chrono::milliseconds late)
    : m_late(late)
    , m_thread([this] { watch(); })
{}

StartupWatch::~StartupWatch()
{
    shown();
    m_thread.join();
}

void StartupWatch::waitingOn(const char *step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_step = step;
}

void StartupWatch::watchWindow(QWindow *window,
                               std::function<QString()> describe,
                               std::function<void()> painted)
{
    if (!window)
        return;
    m_exposeFilter = std::make_unique<FirstPaintFilter>(window, [this, describe, painted]() {
        shown();
        if (describe && firstPaintReportWanted())
            reportFirstPaint(describe());
        if (painted)
            painted();
    });
}

void StartupWatch::shown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
}

void StartupWatch::watch()
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    // With late at 10 s, lines come after about 10, 20 and 30 s. The predicate also catches a
    // shown that came before the wait.
    while (!m_changed.wait_for(lock, m_late, [this] { return m_done; })) {
        const auto waited = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::steady_clock::now() - start);
        std::fprintf(stderr,
                     "ambrel: no window after %lld s, waiting on %s\n",
                     static_cast<long long>(waited.count()),
                     m_step);
        std::fflush(stderr);
    }
}
