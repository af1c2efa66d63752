#pragma once

#include <QSpinBox>

// A spin box that carries the number base its owner uses (16, with the prefix "0x", for
// address entry).
class SpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget *parent = nullptr);

    int base = 10;
};
