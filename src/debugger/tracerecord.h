#pragma once

#include <QStringList>
#include <QtGlobal>

// One record of the trace buffer: its kind (1 an executed instruction; the kinds are the bits
// of the trace window's kind mask), its program counter (0xFFFFFFFF for none) and the texts
// of its columns.
struct TraceRecord
{
    int kind = 0;
    quint32 pc = 0;
    QStringList texts;
};
