#pragma once

// What the output windows (the build log and the text log views) need of the main window, which
// lives in a layer above them. The main window implements OutputMainWindow in an adapter and
// registers it with Service<OutputMainWindow> (foundation/service.h) when it is made, and
// withdraws it when it goes. Until then get() answers with NullOutputMainWindow, which has no
// actions: the views then make their own entries. The shared core of the window (its widget,
// the debug state, the main build log, bookmarks and links) stays in MainWindowInterface
// (widgets/mainwindowinterface.h).

#include "foundation/service.h"

#include <QList>

class Q3Action;
class QAction;

class OutputMainWindow
{
public:
    virtual ~OutputMainWindow();

    // The main build log's context menu offers the three shared build actions (build,
    // rebuild and clean the active project); none by default.
    virtual QList<Q3Action *> buildActions() const = 0;
    // The shared commands the text log views put into their menus.
    enum class SharedAction { Copy, Paste, SelectAll };
    // The text log views take the main window's action for the command, or make their own
    // entry when this is null.
    virtual QAction *sharedAction(SharedAction action) const = 0;
};

// No main window: no build actions, no shared actions. Tests derive their fakes from it and
// override what they observe.
class NullOutputMainWindow : public OutputMainWindow
{
public:
    QList<Q3Action *> buildActions() const override { return {}; }
    QAction *sharedAction(SharedAction action) const override
    {
        Q_UNUSED(action)
        return nullptr;
    }
};

template<>
struct ServiceDefault<OutputMainWindow>
{
    using type = NullOutputMainWindow;
};
