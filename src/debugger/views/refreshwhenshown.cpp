/*
 * Ties a window's visibility to a rebuild callback through one flag, which these methods turn true
 * only once the callback has returned.
 */
#include "debugger/views/refreshwhenshown.h"

#include <QWidget>

#include <utility>

RefreshWhenShown::RefreshWhenShown(QWidget *window, std::function<void()> refresh)
    : m_window(window)
    , m_refresh(std::move(refresh))
{}

bool RefreshWhenShown::invalidate()
{
    m_upToDate = false;
    if (!m_window->isVisible())
        return false;
    m_refresh();
    m_upToDate = true;
    return true;
}

void RefreshWhenShown::refreshIfStale()
{
    if (m_upToDate)
        return;
    m_refresh();
    m_upToDate = true;
}
