#pragma once

// What the script consoles (and the debugger's threads window, which runs scripts the same
// way) need of the main window, which lives in a layer above them. The main window implements
// it in an adapter and registers that with Service<ScriptWindowsMainWindow>; until then get()
// answers with NullScriptWindowsMainWindow, which adds nothing.

#include "foundation/service.h"

#include <QtGlobal>

class ESContext;

class ScriptWindowsMainWindow
{
public:
    virtual ~ScriptWindowsMainWindow();

    // The JavaScript console and the threads window hand over a script context they have just
    // set up, before its first evaluation, for the window to add what the environment offers
    // scripts. The context stays the caller's; the window may throw HException or
    // ESException, or leave an error in the context, which the caller reports as the
    // evaluation's failure.
    virtual void prepareScriptContext(ESContext *context) = 0;
};

// No main window: scripts get only what the console itself provides.
class NullScriptWindowsMainWindow : public ScriptWindowsMainWindow
{
public:
    void prepareScriptContext(ESContext *context) override { Q_UNUSED(context) }
};

template<>
struct ServiceDefault<ScriptWindowsMainWindow>
{
    using type = NullScriptWindowsMainWindow;
};
