#pragma once

#include <QPointer>
#include <QToolButton>

// An entry of a window group's all-files popup: the editor it brings forward.
class WindowButton : public QToolButton
{
    Q_OBJECT

public:
    WindowButton(QWidget *window, QWidget *parent);

    QWidget *window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};
