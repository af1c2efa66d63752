/*
 * Answers the running flag after pending events were handled, so a stop among them counts at once.
 */
#include "scriptwindows/myescontext2.h"

#include <QCoreApplication>

bool MyESContext2::keepRunning()
{
    const qint32 count = m_checkCounter++;
    if (count == 10) {
        QCoreApplication::processEvents();
        m_checkCounter = 0;
    }
    return m_running;
}
