/*
 * Decides which shown message stays on record, timing plain ones against the last important one.
 */
#include "mainwindow/windows/statusmessagekeeper.h"

StatusMessageKeeper::StatusMessageKeeper(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{}

void StatusMessageKeeper::record(const QString &text, int level, int holdSeconds)
{
    if (m_frozen)
        return;
    const QDateTime now = m_clock();
    // A first plain message starts the hold and, with holdSeconds 5, is itself dropped, as 0 < 5.
    if (!m_lastImportantTime.isValid())
        m_lastImportantTime = now;
    if (level != 0) {
        m_lastImportantTime = now;
    } else if (m_lastImportantTime.secsTo(now) < holdSeconds) {
        return;
    }
    m_lastLevel = level;
    m_lastMessage = text;
}
