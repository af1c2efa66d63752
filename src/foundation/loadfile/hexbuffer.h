#pragma once

#include "foundation/loadfile/codebuffer.h"

// Writes a hex listing: the address as 8 digits, then each byte after a blank.
class HexBuffer : public CodeBuffer
{
public:
    using CodeBuffer::CodeBuffer;

protected:
    void writeLine(const uchar *bytes, int count) override;
    void writeEnd(quint32 startAddress) override;
};
