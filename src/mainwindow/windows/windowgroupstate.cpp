/*
 * Keeps the lists of a group as plain window pointers and touches no widget. A window has to be
 * docked before apply() accepts it; apply() then moves it in or out of the open and recent lists
 * and returns what the caller has to mirror.
 */
#include "mainwindow/windows/windowgroupstate.h"

#include <algorithm>

void WindowGroupState::dock(QWidget *window, bool isEditor)
{
    if (!window)
        return;
    m_windows.removeAll(window);
    m_windows.append(window);
    // An editor docked again moves to the end of m_windows but keeps its place among the editors.
    if (isEditor && !m_editors.contains(window))
        m_editors.append(window);
}

void WindowGroupState::undock(QWidget *window)
{
    m_windows.removeAll(window);
    m_editors.removeAll(window);
    m_recentWindows.removeAll(window);
    m_openWindows.removeAll(window);
}

WindowGroupState::Change WindowGroupState::apply(QWidget *window, int state)
{
    Change change;
    if (!window || !m_windows.contains(window))
        return change;
    if (state == Hide) {
        change.closed = m_openWindows.removeAll(window) > 0;
        m_recentWindows.removeAll(window);
        // The hidden window has already left the list: with recent windows B, A, hiding B gives A,
        // and hiding A gives B.
        change.nextActive = m_recentWindows.isEmpty() ? nullptr : m_recentWindows.first();
        return change;
    }
    // Tested before the window is appended below, so the first window shown in an empty group
    // becomes current even when only Show was asked for.
    change.effectiveState = m_openWindows.isEmpty() ? int(Active) : state;
    change.makeCurrent = change.effectiveState == Active || change.effectiveState == ActiveFocused;
    if (!m_openWindows.contains(window)) {
        m_openWindows.append(window);
        change.opened = true;
        // A window that is merely shown queues behind the recent ones. One made current is put in
        // front by raised(), which needs it in m_openWindows already.
        if (!change.makeCurrent && !m_recentWindows.contains(window))
            m_recentWindows.append(window);
    }
    if (change.makeCurrent)
        raised(window);
    return change;
}

void WindowGroupState::raised(QWidget *window)
{
    if (!m_openWindows.contains(window))
        return;
    m_recentWindows.removeAll(window);
    m_recentWindows.prepend(window);
}

QWidget *WindowGroupState::back(QWidget *current) const
{
    const int index = m_openWindows.indexOf(current);
    if (index < 0)
        return nullptr;
    // Adding the size keeps the index from going negative: with 3 windows, index 0 gives (0 + 3 -
    // 1) % 3 = 2, the last.
    return m_openWindows.at((index + m_openWindows.size() - 1) % m_openWindows.size());
}

QWidget *WindowGroupState::forward(QWidget *current) const
{
    if (m_openWindows.isEmpty())
        return nullptr;
    const int index = m_openWindows.indexOf(current);
    return index < 0 ? m_openWindows.first() : m_openWindows.at((index + 1) % m_openWindows.size());
}

void WindowGroupState::sortOpenWindows(const std::function<QString(QWidget *)> &caption)
{
    std::stable_sort(
            m_openWindows.begin(), m_openWindows.end(), [&caption](QWidget *a, QWidget *b) {
                const QString first = caption(a);
                const QString second = caption(b);
                const int folded = first.compare(second, Qt::CaseInsensitive);
                return folded != 0 ? folded < 0 : first < second;
            });
}
