#pragma once

#include <QString>
#include <QtGlobal>

// One named value of an enumerated register field.
struct RegisterEnumerator
{
    QString name;
    quint32 value = 0;
};
