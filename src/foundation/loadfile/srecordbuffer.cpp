/*
 * Formats code as S-record text: the constructor writes the header at once, then writeLine() and
 * writeEnd() add data and end records. All of them go through writeRecord(), which works out the
 * length and checksum.
 */
#include "foundation/loadfile/srecordbuffer.h"

namespace {

// The count byte holds the data length plus one, so longer names are cut to keep the
// header a valid record.
const int maximumHeaderLength = 252;

} // namespace

SRecordBuffer::SRecordBuffer(const QByteArray &fileName)
    : CodeBuffer(fileName)
{
    const QByteArray header = fileName.left(maximumHeaderLength);
    writeRecord('0', 0, 0, reinterpret_cast<const uchar *>(header.constData()), header.size());
}

void SRecordBuffer::writeLine(const uchar *bytes, int count)
{
    // The record type follows from the address width: 0x12345 does not fit two bytes, so it goes
    // out as S2 with 01 23 45.
    if (m_lineStart <= 0xFFFF)
        writeRecord('1', m_lineStart, 2, bytes, count);
    else if (m_lineStart <= 0xFFFFFE)
        writeRecord('2', m_lineStart, 3, bytes, count);
    else
        writeRecord('3', m_lineStart, 4, bytes, count);
}

void SRecordBuffer::writeEnd(quint32 startAddress)
{
    writeRecord('9', startAddress & 0xFFFF, 2, nullptr, 0);
}

void SRecordBuffer::writeRecord(
        char type, quint32 address, int addressBytes, const uchar *bytes, int count)
{
    uchar head[5];
    // The count takes in the address, the data and the checksum byte: 16 data bytes after a
    // two-byte address give 19, written as 13.
    head[0] = uchar(count + addressBytes + 1);
    for (int i = 0; i < addressBytes; ++i)
        head[1 + i] = uchar(address >> (8 * (addressBytes - 1 - i)));
    uint sum = 0;
    for (int i = 0; i <= addressBytes; ++i)
        sum += head[i];
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    print("S%c", type);
    printBytes(head, addressBytes + 1);
    printBytes(bytes, count);
    print("%02X\n", uchar(~sum));
}
