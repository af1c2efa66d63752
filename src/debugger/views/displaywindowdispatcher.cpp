/*
 * Turns each debugging event into one hook call per display window, in the order the windows were
 * made. The event methods differ only in the small function they pass to tellDisplayWindows(), so
 * the handling of windows that vanish or appear meanwhile stays in one place.
 */
#include "debugger/views/displaywindowdispatcher.h"

#include "debugger/views/displaywindow.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace {

// A hook may close or delete another window (or make one): the windows alive when the event
// came are told, each only while it still exists.
void tellDisplayWindows(const std::function<void(DisplayWindow *)> &hook)
{
    // A QPointer becomes null when its object is deleted. If the first of three windows deletes
    // the second, the loop skips that one and goes on to the third.
    QList<QPointer<DisplayWindow>> windows;
    for (DisplayWindow *window : DisplayWindow::windows())
        windows << window;
    for (const QPointer<DisplayWindow> &window : qAsConst(windows)) {
        if (window)
            hook(window);
    }
}

} // namespace

void DisplayWindowDispatcher::targetConnected()
{
    tellDisplayWindows([](DisplayWindow *window) { window->onConnect(); });
}

void DisplayWindowDispatcher::targetDisconnected()
{
    tellDisplayWindows([](DisplayWindow *window) { window->onDisconnect(); });
}

void DisplayWindowDispatcher::sessionStarted(ProjectElement *project, const QString &configuration)
{
    // Capturing by reference is enough because the hooks have all run before the call returns.
    tellDisplayWindows([&](DisplayWindow *window) { window->start(project, configuration); });
}

void DisplayWindowDispatcher::projectSwitched(ProjectElement *project, const QString &configuration)
{
    tellDisplayWindows([&](DisplayWindow *window) { window->switched(project, configuration); });
}

void DisplayWindowDispatcher::targetStopped()
{
    tellDisplayWindows([](DisplayWindow *window) { window->invalidate(); });
}

void DisplayWindowDispatcher::targetExecuting()
{
    tellDisplayWindows([](DisplayWindow *window) { window->targetExecuting(); });
}

void DisplayWindowDispatcher::sessionEnded()
{
    tellDisplayWindows([](DisplayWindow *window) { window->reset(); });
}
