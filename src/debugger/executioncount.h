#pragma once

#include <QStringList>
#include <QtGlobal>

// How often the code at an address ran, with the texts of its columns.
struct ExecutionCount
{
    quint32 address = 0;
    quint32 count = 0;
    QStringList texts;
};
