#pragma once

#include "compat/q3action.h"

#include <QPointer>
#include <QWidget>

// An action bound to one window: shows, focuses, hides or toggles it through the main window.
class WindowAction : public Q3Action
{
    Q_OBJECT

public:
    WindowAction(QWidget *window, const QString &menuText, QObject *parent, bool toggle = false);

    QWidget *window() const { return m_window; }

    // Checks a toggle action while its window is in view and clears it otherwise, without
    // reporting a toggle: the window may have been shown or hidden by other means.
    void followWindow();

public slots:
    void show();
    void focus();
    void hide();
    void toggle();
    void toggle(bool on);

private:
    QPointer<QWidget> m_window;
};
