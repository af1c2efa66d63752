#include "mainwindow/ports/scriptwindowsport.h"

namespace MainWindowPorts {

void ScriptWindowsPort::prepareScriptContext(ESContext *context)
{
    // The window adds nothing: the standard global objects the console set up are what
    // scripts get.
    Q_UNUSED(context)
}

} // namespace MainWindowPorts
