#pragma once

#include "packages/packagesmainwindow.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The main window as the packages layer sees it (PackagesMainWindow).
class PackagesPort final : public PackagesMainWindow
{
public:
    explicit PackagesPort(AmbrelWindow *window)
        : m_window(window)
    {}

    QWidget *window() const override;
    bool hasOutputWindow() const override;
    void addOutputPane(const QString &title, QWidget *pane) override;
    void showNote(const QString &text) override;
    bool closeSolution(const QString &reason) override;
    void openSolution(const QString &file) override;
    void viewPackages() override;

private:
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
