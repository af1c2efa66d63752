#pragma once

// What the properties layer (its proxy actions and the GUI builder) needs of the main window,
// which lives in a layer above it. The main window implements PropertiesMainWindow in an
// adapter and registers it with Service<PropertiesMainWindow> (foundation/service.h) when it is
// made, and withdraws it when it goes. Until then get() answers with NullPropertiesMainWindow:
// no focus widget, no code editor, no tool bar settings. The shared core of the window (its
// widget, the status bar, the current editor, opening files) stays in MainWindowInterface
// (widgets/mainwindowinterface.h).

#include "foundation/service.h"

#include <QString>

class QWidget;

// The code editor as the GUI builder's code templates use it.
class CodeTemplateEditor
{
public:
    virtual ~CodeTemplateEditor();
    // Opens an edit batch of the kind (0: typing); endEdit closes it as one undo step.
    virtual void beginEdit(int kind) = 0;
    virtual void deselect() = 0;
    // Inserts the text at the caret; a '|' in it marks where the caret goes.
    virtual void expandTemplate(const QString &text) = 0;
    virtual void endEdit() = 0;
};

class PropertiesMainWindow
{
public:
    virtual ~PropertiesMainWindow();

    // Proxy actions act on this widget first (else the focus widget), or null.
    virtual QWidget *proxyFocusWidget() const = 0;
    // The GUI builder's code templates expand into the code editor to act on (the focused
    // one, else the last focused, else the active editor), or null.
    virtual CodeTemplateEditor *currentCodeEdit() const = 0;
    // The GUI builder makes, once per tool bar and perspective, the setting that shows or
    // hides the tool bar in that perspective.
    virtual void
    perspectiveToolbarProperty(QWidget *toolBar, const QString &perspective, bool shown)
            = 0;
};

// No main window: no proxy focus, no code editor, no tool bar settings. Tests derive their
// fakes from it and override what they observe.
class NullPropertiesMainWindow : public PropertiesMainWindow
{
public:
    QWidget *proxyFocusWidget() const override { return nullptr; }
    CodeTemplateEditor *currentCodeEdit() const override { return nullptr; }
    void
    perspectiveToolbarProperty(QWidget *toolBar, const QString &perspective, bool shown) override
    {
        Q_UNUSED(toolBar)
        Q_UNUSED(perspective)
        Q_UNUSED(shown)
    }
};

template<>
struct ServiceDefault<PropertiesMainWindow>
{
    using type = NullPropertiesMainWindow;
};
