#pragma once

#include "foundation/loadfile/codebuffer.h"

// Writes Motorola S-records: an S0 header holding the file name, S1, S2 or S3 data records by
// address, and an S9 record with the start address.
class SRecordBuffer : public CodeBuffer
{
public:
    explicit SRecordBuffer(const QByteArray &fileName);

protected:
    void writeLine(const uchar *bytes, int count) override;
    void writeEnd(quint32 startAddress) override;

private:
    void writeRecord(char type, quint32 address, int addressBytes, const uchar *bytes, int count);
};
