#pragma once

#include <QString>

// A place in a source file; line and column count from 0, -1 for none.
struct SBLocation
{
    QString file;
    int column = -1;
    int line = -1;
};
