/*
 * The out-of-line destructor gives the interface's vtable a home here.
 */
#include "scriptwindows/scriptwindowsmainwindow.h"

ScriptWindowsMainWindow::~ScriptWindowsMainWindow() = default;
