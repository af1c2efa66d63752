#pragma once

#include "search/searchmainwindow.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The main window as the search windows see it (SearchMainWindow).
class SearchPort final : public SearchMainWindow
{
public:
    explicit SearchPort(AmbrelWindow *window)
        : m_window(window)
    {}

    void hideActiveMenu() override;
    void openFile(const Path &file) override;
    QIcon navigationIcon(bool forward) const override;
    void addOutputPane(const QString &title, QWidget *pane) override;
    void showOutputPane(const QString &title) override;

private:
    AmbrelWindow *m_window;
};

} // namespace MainWindowPorts
