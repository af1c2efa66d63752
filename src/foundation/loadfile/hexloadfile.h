#pragma once

#include "foundation/loadfile/loadfileinterface.h"

// A hex listing: an 8-digit address and blank-separated bytes on each line.
class HexLoadFile : public StandardLoadFile
{
public:
    // Reads the whole file; throws an HException whose text ends in " : line <number>".
    explicit HexLoadFile(const QByteArray &fileName);
};
