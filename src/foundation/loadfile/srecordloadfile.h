#pragma once

#include "foundation/loadfile/loadfileinterface.h"

// A Motorola S-record file with its record count and start address.
class SRecordLoadFile : public StandardLoadFile
{
public:
    // Reads the whole file; throws an HException whose text ends in " : line <number>".
    explicit SRecordLoadFile(const QByteArray &fileName);
};
