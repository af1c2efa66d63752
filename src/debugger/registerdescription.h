#pragma once

#include "debugger/registerfield.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

// One register as the registers window lists it; address is what readRegister takes.
struct RegisterDescription
{
    QString name;
    quint32 address = 0;
    int size = 4;
    int access = 0; // 0 read and write, 1 read only, 2 write only, 3 none
    QString description;
    bool noAddress = false;
    bool auxiliaryFlag = false;
    QVector<RegisterField> fields;
};
