#pragma once

#include "properties/ambreldockwindow.h"

class HelpView;

// The main window's internal web browser: the help view in a dock window. Every link clicked
// in it is handed on as linkClicked(address), a local file as its path, so that the main window
// decides where it goes; the view itself follows no link.
class WebBrowserWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit WebBrowserWindow(QWidget *parent = nullptr);
    ~WebBrowserWindow() override;

    HelpView *helpView() const { return m_helpView; }

signals:
    void linkClicked(const QString &address);

private:
    HelpView *m_helpView;
};
