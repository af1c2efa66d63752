/*
 * Defines the destructor out of line, giving the interface's vtable one home.
 */
#include "output/outputmainwindow.h"

OutputMainWindow::~OutputMainWindow() = default;
