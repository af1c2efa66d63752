#pragma once

#include "debugger/views/calcpadstate.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// Paints the calculator's stack, top at the bottom, in the state's radix and width.
class CalcpadDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit CalcpadDisplay(QWidget *parent = nullptr);

    void setState(const CalcpadState &state);
    const CalcpadState &state() const { return m_state; }
    // The lines the display shows, deepest entry first.
    QStringList lines() const;
    // One value as the display writes it in the state's radix and width.
    static QString formatValue(quint64 value, const CalcpadState &state);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CalcpadState m_state;
};
