#pragma once

#include "debugger/registerenumerator.h"

#include <QString>
#include <QVector>

// One bit field of a register. A field in two pieces has its second piece at extra1, extra2
// bits wide (above the first piece's width in the field's value); extra2 is 0 otherwise.
struct RegisterField
{
    QString name;
    QString description;
    int position = 0;
    int width = 1;
    int extra1 = 0;
    int extra2 = 0;
    QVector<RegisterEnumerator> enumerators;
};
