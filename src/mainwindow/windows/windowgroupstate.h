#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The lists of a window group and the rules that move windows between them, apart from the
// widgets: the docked windows, the open ones, the editors among them and the open windows
// most recently made current first. WindowGroup applies each change to its widgets.
class WindowGroupState
{
public:
    // A window's state in a group; perspectives store Hide, Show and Active by these numbers.
    enum State { Hide = 0, Show = 1, Active = 2, ActiveFocused = 3 };

    // What apply() did, for the group to mirror on its widgets.
    struct Change
    {
        int effectiveState = Hide;
        // The window was not open before and is now (it needs a button).
        bool opened = false;
        // The window was open before and is now hidden (its button goes).
        bool closed = false;
        // The window becomes the current one.
        bool makeCurrent = false;
        // After hiding: the window to make Active next, null when none is left open.
        QWidget *nextActive = nullptr;
    };

    // Moves the window to the end of the docked windows (and of the editors, for an editor).
    void dock(QWidget *window, bool isEditor);
    // Takes the window out of the group's lists; the caller hid it first.
    void undock(QWidget *window);
    // Applies a state to a docked window: Show opens it, Active or ActiveFocused open it and
    // make it current, Hide closes it. Into a group without open windows every opening state
    // is Active.
    Change apply(QWidget *window, int state);
    // The window was made current from elsewhere (the stack raised it).
    void raised(QWidget *window);
    // Puts the open windows in order of their captions (case-insensitive, then as written;
    // equal captions keep their order). The current window stays current.
    void sortOpenWindows(const std::function<QString(QWidget *)> &caption);

    // The open window before or after the current one, wrapping; back gives null and forward
    // the first open window when the current one is not open.
    QWidget *back(QWidget *current) const;
    QWidget *forward(QWidget *current) const;

    bool isDocked(QWidget *window) const { return m_windows.contains(window); }
    bool isOpen(QWidget *window) const { return m_openWindows.contains(window); }
    const QList<QWidget *> &windows() const { return m_windows; }
    const QList<QWidget *> &openWindows() const { return m_openWindows; }
    const QList<QWidget *> &editors() const { return m_editors; }
    const QList<QWidget *> &recentWindows() const { return m_recentWindows; }

private:
    QList<QWidget *> m_windows;
    QList<QWidget *> m_openWindows;
    QList<QWidget *> m_editors;
    QList<QWidget *> m_recentWindows;
};
