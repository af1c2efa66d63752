/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "debugger/views/debuggermainwindow.h"

DebuggerMainWindow::~DebuggerMainWindow() = default;
