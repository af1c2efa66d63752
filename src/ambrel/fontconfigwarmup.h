#pragma once

#include <thread>

// Loads fontconfig's configuration and font caches on a thread of its own from the start of
// the program, while the display connection and the settings are made, so that the first text
// the window measures does not wait for them. Qt's own FcInit then finds them loaded; should
// it come first, fontconfig keeps the one configuration either way. Waits for the thread when
// it goes.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();

    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

private:
    std::thread m_thread;
};
