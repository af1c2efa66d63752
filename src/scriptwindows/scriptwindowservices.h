#pragma once

// What the script windows need of the main window, as a small interface that the main window
// registers at start-up. Nothing has to be registered: without a main window the calls do
// nothing. The registered object is not owned and must outlive its registration; tests
// register a fake and unregister it with nullptr. GUI thread only.

class ESContext;
class QWidget;

namespace ScriptWindowServices {

class MainWindow
{
public:
    virtual ~MainWindow();

    // Shows the window that holds the widget (its dock window) and gives it the focus.
    virtual void focusWindow(QWidget *window) = 0;
    // Takes a script context that a console has just set up, before its first evaluation,
    // to add what the environment offers scripts. The context stays the console's.
    virtual void prepareScriptContext(ESContext *context) = 0;
};

void setMainWindow(MainWindow *mainWindow);
// Null while no main window is registered.
MainWindow *mainWindow();

// MainWindow::focusWindow through the registered main window, if any.
void focusWindow(QWidget *window);
// MainWindow::prepareScriptContext through the registered main window, if any.
void prepareScriptContext(ESContext *context);

} // namespace ScriptWindowServices
