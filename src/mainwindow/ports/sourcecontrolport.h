#pragma once

#include "output/sourcecontrol/sourcecontrolservices.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The main window as source control sees it (SourceControlMainWindow).
class SourceControlPort final : public SourceControlMainWindow
{
public:
    explicit SourceControlPort(AmbrelWindow *window)
        : m_window(window)
    {}

    void addOutputPane(const QString &title, QWidget *pane) override;
    void showOutputPane(const QString &title) override;
    void showOutputWindow() override;

private:
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
