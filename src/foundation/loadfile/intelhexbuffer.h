#pragma once

#include "foundation/loadfile/codebuffer.h"

// Writes Intel HEX: data records that never cross a 64 KiB boundary, extended linear address
// records where the upper address changes, and the end-of-file record.
class IntelHexBuffer : public CodeBuffer
{
public:
    using CodeBuffer::CodeBuffer;

    void putByte(uchar byte) override;

protected:
    void writeLine(const uchar *bytes, int count) override;
    void writeEnd(quint32 startAddress) override;

private:
    void writeRecord(int type, quint32 offset, const uchar *bytes, int count);

    quint32 m_upperAddress = 0;
};
