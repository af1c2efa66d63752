#pragma once

#include <QToolButton>
#include <QWidget>

// The button of one register group in the window's strip: its text is the group's name and
// its look its state (0 hidden, 1 all registers shown, 2 some shown).
class RegisterGroupSlider : public QToolButton
{
    Q_OBJECT

public:
    RegisterGroupSlider(const QString &group, QWidget *parent);
    int state() const { return m_state; }
    void setState(int state);

private:
    int m_state = 0;
};
