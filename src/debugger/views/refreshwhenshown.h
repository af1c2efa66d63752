#pragma once

#include <functional>

class QWidget;

// The content of a window that is rebuilt only while the window is shown: a change rebuilds a
// visible window at once and marks a hidden one, which rebuilds when it is next shown.
class RefreshWhenShown
{
public:
    RefreshWhenShown(QWidget *window, std::function<void()> refresh);

    bool isUpToDate() const { return m_upToDate; }
    void setUpToDate(bool upToDate) { m_upToDate = upToDate; }

    // Rebuilds the content now if the window is visible, else marks it stale; answers whether
    // it rebuilt.
    bool invalidate();
    // Rebuilds stale content; for the window's showing.
    void refreshIfStale();

private:
    QWidget *m_window;
    std::function<void()> m_refresh;
    bool m_upToDate = false;
};
