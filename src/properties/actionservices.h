#pragma once

// What the actions and the GUI builder need of the main window and the code editor, which live
// in higher layers. The main window registers its implementation at start-up; until it does
// (and in a run that makes no main window) the default below has no focus widget, no editor
// and no status bar, and opening files does nothing. Tests register fakes the same way and
// unregister them with nullptr. The registered object is not owned. GUI thread only.

#include "foundation/path.h"
#include "widgets/mainwindowinterface.h"

#include <QByteArray>
#include <QString>

class QPixmap;
class QWidget;

namespace ActionServices {

class MainWindow
{
public:
    virtual ~MainWindow();

    // The widget that proxy actions act on first, or null.
    virtual QWidget *proxyFocusWidget() const { return nullptr; }
    // The focused editor, else the current window group's editor, or null.
    virtual QWidget *currentEdit() const { return nullptr; }
    // The code editor to act on, or null.
    virtual CodeTemplateEditor *currentCodeEdit() const { return nullptr; }
    // Opens the file in the editor its document type selects.
    virtual void openFile(const Path &file, int modifierState)
    {
        Q_UNUSED(file)
        Q_UNUSED(modifierState)
    }
    // Opens the file in a code editor; a null codec name and picture and no window group
    // leave the choice to the main window.
    virtual void openTextFile(const Path &file,
                              int modifierState,
                              const QByteArray &codecName,
                              const QPixmap *picture,
                              QWidget *windowGroup)
    {
        Q_UNUSED(file)
        Q_UNUSED(modifierState)
        Q_UNUSED(codecName)
        Q_UNUSED(picture)
        Q_UNUSED(windowGroup)
    }
    // Shows the text in the status bar until the next message.
    virtual void showStatusMessage(const QString &text) { Q_UNUSED(text) }
    // Makes, once per tool bar and perspective, the setting that shows or hides the tool bar
    // in that perspective.
    virtual void
    perspectiveToolbarProperty(QWidget *toolBar, const QString &perspective, bool shown)
    {
        Q_UNUSED(toolBar)
        Q_UNUSED(perspective)
        Q_UNUSED(shown)
    }
};

void setMainWindow(MainWindow *mainWindow);
// The registered main window, else a default that does nothing; never null.
MainWindow *mainWindow();

} // namespace ActionServices
