#pragma once

#include "foundation/loadfile/loadfileinterface.h"

// A TI-TXT file: "@" address lines, data lines and a closing "q".
class TIHexLoadFile : public StandardLoadFile
{
public:
    // Reads the whole file; throws an HException whose text ends in " : line <number>".
    explicit TIHexLoadFile(const QByteArray &fileName);
};
