#pragma once

#include <QString>

// One entry of the Forth stacks, and the payload of a compiled literal. Copying a cell copies
// every field; the interpreter core reads only the kind and the field it names.
struct ForthCell
{
    enum Kind { Integer = 3, Floating = 4 };

    static ForthCell fromInteger(qint64 value)
    {
        ForthCell cell;
        cell.kind = Integer;
        cell.integer = value;
        return cell;
    }
    static ForthCell fromFloating(double value)
    {
        ForthCell cell;
        cell.kind = Floating;
        cell.floating = value;
        return cell;
    }

    // The two untyped words belong to the word set; the core copies them along.
    quint64 first = 0;
    qint64 integer = 0;
    double floating = 0.0;
    quint64 second = 0;
    qint32 kind = 0;
    QString text;
};
