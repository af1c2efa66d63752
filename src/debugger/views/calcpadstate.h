#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The calculator's state: the operand width in bits (64, 32, 16 or 8), the entry radix (16,
// 10 or 2 for integers, 1 for floating values), the stack of raw 64-bit patterns (top first;
// a single value sits in the low 32 bits) and the rate that "=tax" sets.
struct CalcpadState
{
    int width = 64;
    int radix = 10;
    QList<quint64> stack;
    QMap<QString, QString> texts;
    double taxRate = 0.0;
};
