/*
 * Keeps one process-wide main window pointer; lookups fall back to a static do-nothing object
 * while that pointer is null.
 */
#include "properties/actionservices.h"

namespace ActionServices {

MainWindow::~MainWindow() = default;

namespace {

MainWindow *&registered()
{
    static MainWindow *window = nullptr;
    return window;
}

} // namespace

void setMainWindow(MainWindow *mainWindow)
{
    registered() = mainWindow;
}

MainWindow *mainWindow()
{
    static MainWindow none;
    return registered() ? registered() : &none;
}

} // namespace ActionServices
