#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Loads fontconfig's configuration and font caches on a thread of its own from the start of
// the program, while the display connection and the settings are made, so that the first text
// the window measures does not wait for them. Qt's own FcInit then finds them loaded; should
// it come first, fontconfig keeps the one configuration either way.
//
// Once the application object exists (measureFonts), the same thread measures the
// application's font and the system's fixed-pitch font: Qt's font database, which every thread
// shares, has then matched their families, styles and fallbacks before the window's first
// text, and the window's thread only makes its own font engines from them. finish() waits for
// the thread, and must come before the application object goes.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();

    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    void measureFonts();
    void finish();

private:
    enum class Next { Wait, Measure, End };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Next m_next = Next::Wait;
    std::thread m_thread;
};
