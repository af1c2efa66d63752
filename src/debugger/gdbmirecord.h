#pragma once

#include "debugger/gdbmivalue.h"

#include <QByteArray>
#include <QString>

// One line of gdb's output.
struct GdbMiRecord
{
    enum Type {
        Result,  // ^done, ^running, ^connected, ^error, ^exit
        Exec,    // *stopped, *running
        Status,  // +...
        Notify,  // =...
        Console, // ~"text"
        Target,  // @"text"
        Log,     // &"text"
        Prompt,  // (gdb)
        Other    // anything else (damaged, or output of the program)
    };

    Type type = Other;
    QByteArray token;
    QString klass;      // done, running, error, stopped...
    QString stream;     // the text of a stream record
    GdbMiValue results; // a tuple

    static GdbMiRecord parse(const QByteArray &line);
};
