#include "debugger/views/debuggermainwindow.h"

DebuggerMainWindow::~DebuggerMainWindow() = default;

VariableWindowCommands::~VariableWindowCommands() = default;

LoadedExecutables::~LoadedExecutables() = default;
