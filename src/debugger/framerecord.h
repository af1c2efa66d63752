#pragma once

#include "foundation/path.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// One row of the call stack, innermost first.
struct FrameRecord
{
    const void *frame = nullptr; // the handle frameAt gives for the same depth
    Path file;
    int line = 0;
    quint32 address = 0;
    QString function;
    // The five optional columns: function, file, line, address and frame size texts.
    QStringList texts;
};
