#pragma once

#include "foundation/path.h"

#include <QString>
#include <QtGlobal>

// One thread of the stopped program as the back end knows it, in the back end's order.
struct ThreadRecord
{
    int id = 0;       // the back end's number of the thread, 0 for none
    QString targetId; // the system's name of it ("Thread 0x7ffff7d85740 (LWP 4711)")
    QString name;     // the thread's own name, when it has one
    QString state;    // "stopped", "running"
    QString function; // where its innermost frame stands
    Path file;
    int line = 0;
    quint64 address = 0;
    bool current = false; // the thread the other windows show
};
