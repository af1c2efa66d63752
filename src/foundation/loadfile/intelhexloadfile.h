#pragma once

#include "foundation/loadfile/loadfileinterface.h"

// An Intel HEX file with its extended addresses and start address.
class IntelHexLoadFile : public StandardLoadFile
{
public:
    // Reads the whole file; throws an HException whose text ends in " : line <number>".
    explicit IntelHexLoadFile(const QByteArray &fileName);
};
