/*
 * Passes the add, remove and show commands to the window that WatchWindow::instance() returns and
 * does nothing if there is none; quickWatch() needs no such window and runs its own dialog.
 */
#include "debugger/views/watchwindowcommands.h"

#include "debugger/views/quickwatchdialog.h"
#include "debugger/views/watchwindow.h"
#include "editors/codeedit.h"
#include "foundation/service.h"
#include "widgets/ambrellineedit.h"
#include "widgets/mainwindowinterface.h"

void WatchWindowCommands::addWatch(const Path &file,
                                   int line,
                                   const QString &expression,
                                   const QString &text)
{
    // The text becomes the row's name and the expression its key. With an empty text, "p" serves
    // as both.
    if (WatchWindow *window = WatchWindow::instance())
        window->addWatch(file, line, text.isEmpty() ? expression : text, expression);
}

void WatchWindowCommands::removeWatch(const QString &expression, const Path &file, int line)
{
    if (WatchWindow *window = WatchWindow::instance())
        window->removeWatch(file, line, expression);
}

void WatchWindowCommands::quickWatch(CodeEdit *editor,
                                     const Path &file,
                                     int line,
                                     const QString &expression)
{
    QuickWatchDialog dialog(editor, file, line);
    dialog.expressionEdit()->setText(expression);
    dialog.expressionEdit()->selectAll();
    // An empty expression would only give an error, so the dialog opens ready for typing.
    if (!expression.isEmpty())
        dialog.view()->setExpression(expression);
    dialog.exec();
}

void WatchWindowCommands::showWatchWindow()
{
    WatchWindow *window = WatchWindow::instance();
    if (!window)
        return;
    // Without a main window service the window is brought up directly.
    if (Service<MainWindowInterface>::registered()) {
        Service<MainWindowInterface>::get().focusWindow(window);
    } else {
        window->show();
        window->raise();
    }
}
