/*
 * A tool button tied to one window, drawn raised only when hovered.
 */
#include "mainwindow/windows/windowbutton.h"

WindowButton::WindowButton(QWidget *window, QWidget *parent)
    : QToolButton(parent)
    , m_window(window)
{
    setAutoRaise(true);
}
