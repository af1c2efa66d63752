/*
 * Runs one helper thread in two steps: it loads fontconfig, then sleeps until m_next, guarded by
 * m_mutex, tells it to measure or end.
 */
#include "ambrel/fontconfigwarmup.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigWarmUp::FontConfigWarmUp()
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt loads the configuration when it first needs it.
    }
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    finish();
}

void FontConfigWarmUp::run()
{
    FcInit();
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate also catches a change made while FcInit() still ran, whose notification found
    // nobody waiting.
    m_changed.wait(lock, [this] { return m_next != Next::Wait; });
    if (m_next != Next::Measure)
        return;
    lock.unlock();
    QFontMetrics(QGuiApplication::font()).height();
    QFontMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont)).height();
}

void FontConfigWarmUp::measureFonts()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_next == Next::Wait)
            m_next = Next::Measure;
    }
    m_changed.notify_one();
}

void FontConfigWarmUp::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // After measureFonts() the state stays Measure, so the join waits for the measuring.
        if (m_next == Next::Wait)
            m_next = Next::End;
    }
    m_changed.notify_one();
    // Not joinable when no thread started or an earlier finish() joined it.
    if (m_thread.joinable())
        m_thread.join();
}
