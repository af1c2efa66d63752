#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;
class QWindow;

// Tells on the standard error what the program's start waits on while its main window is late:
// a start that shows nothing says why (the display connection, the instance line, the
// settings, the main window, the event loop). It watches from a thread of its own, since the
// wait may hold the main thread itself.
class StartupWatch
{
public:
    // Reports once the window is later than late, and again each time as much passes.
    explicit StartupWatch(std::chrono::milliseconds late);
    ~StartupWatch();

    StartupWatch(const StartupWatch &) = delete;
    StartupWatch &operator=(const StartupWatch &) = delete;

    // The step the start takes now; a text that lives as long as the program.
    void waitingOn(const char *step);
    // The watch ends once the window's first exposure is painted, and painted is called then.
    // With the first-paint report asked for (widgets/firstpaint.h), describe then says what the
    // window shows.
    void watchWindow(QWindow *window,
                     std::function<QString()> describe = {},
                     std::function<void()> painted = {});
    // The watch ends.
    void shown();

private:
    void watch();

    const std::chrono::milliseconds m_late;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const char *m_step = "the start";
    bool m_done = false;
    std::unique_ptr<QObject> m_exposeFilter;
    std::thread m_thread;
};
