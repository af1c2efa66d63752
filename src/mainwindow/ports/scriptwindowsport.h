#pragma once

#include "scriptwindows/scriptwindowsmainwindow.h"

namespace MainWindowPorts {

// The main window as the script consoles see it (ScriptWindowsMainWindow). The window adds
// nothing to script contexts yet, as NullScriptWindowsMainWindow.
class ScriptWindowsPort final : public ScriptWindowsMainWindow
{
public:
    void prepareScriptContext(ESContext *context) override;
};

} // namespace MainWindowPorts
