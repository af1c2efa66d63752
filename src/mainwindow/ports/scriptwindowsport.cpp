#include "mainwindow/ports/scriptwindowsport.h"

namespace MainWindowPorts {

void ScriptWindowsPort::prepareScriptContext(ESContext *context)
{
    Q_UNUSED(context)
}

} // namespace MainWindowPorts
