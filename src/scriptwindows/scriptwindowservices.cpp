/*
 * Keeps one process-wide pointer to the registered main window and forwards the script windows'
 * calls to it; while the pointer is null a call is dropped.
 */
#include "scriptwindows/scriptwindowservices.h"

namespace ScriptWindowServices {

namespace {
MainWindow *&registeredMainWindow()
{
    // Being local to the function, it is initialised even when other static initialisers call in.
    static MainWindow *mainWindow = nullptr;
    return mainWindow;
}
} // namespace

MainWindow::~MainWindow() = default;

void setMainWindow(MainWindow *mainWindow)
{
    registeredMainWindow() = mainWindow;
}

MainWindow *mainWindow()
{
    return registeredMainWindow();
}

void focusWindow(QWidget *window)
{
    if (MainWindow *registered = registeredMainWindow())
        registered->focusWindow(window);
}

void prepareScriptContext(ESContext *context)
{
    if (MainWindow *registered = registeredMainWindow())
        registered->prepareScriptContext(context);
}

} // namespace ScriptWindowServices
