#pragma once

#include "debugger/views/displaywindow.h"

class VariableView;

// A debugger window that shows variables through one VariableView: the watch, locals,
// globals and autos windows. The environment calls update() when the target stops or another
// frame is chosen; the window then evaluates what it shows in the main window's selected
// frame. The list can be exported to an editor or copied to the clipboard as text.
class VariableWindow : public DisplayWindow
{
    Q_OBJECT

public:
    explicit VariableWindow(QWidget *parent = nullptr);
    ~VariableWindow() override;

    VariableView *view() const { return m_view; }

public slots:
    // Re-evaluates the view in the selected frame; while the target is not stopped the rows
    // are left as they are.
    void update() override;

protected:
    // Takes the view (made by the window class) into the window's layout.
    void setView(VariableView *view);

private:
    VariableView *m_view = nullptr;
};
