/*
 * Formats the base class's records as Intel HEX, each with a checksum, adding an address record
 * when the upper 16 address bits change.
 */
#include "foundation/loadfile/intelhexbuffer.h"

void IntelHexBuffer::putByte(uchar byte)
{
    const quint32 at = m_address;
    CodeBuffer::putByte(byte);
    // A record's offset has 16 bits, so a line begun at 0xFFF8 must end after 8 bytes.
    if ((at & 0xFFFF) == 0xFFFF)
        flushLine();
}

void IntelHexBuffer::writeLine(const uchar *bytes, int count)
{
    if ((m_lineStart >> 16) != (m_upperAddress >> 16)) {
        const uchar upper[2] = {uchar(m_lineStart >> 24), uchar(m_lineStart >> 16)};
        writeRecord(0x04, 0, upper, 2);
        m_upperAddress = m_lineStart;
    }
    writeRecord(0x00, m_lineStart & 0xFFFF, bytes, count);
}

void IntelHexBuffer::writeEnd(quint32)
{
    writeRecord(0x01, 0, nullptr, 0);
}

void IntelHexBuffer::writeRecord(int type, quint32 offset, const uchar *bytes, int count)
{
    const uchar head[4] = {uchar(count), uchar(offset >> 8), uchar(offset), uchar(type)};
    uint sum = 0;
    for (uchar b : head)
        sum += b;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    print(":");
    printBytes(head, 4);
    printBytes(bytes, count);
    // The checksum brings the record's byte sum to 0 modulo 256: the end record sums to 1 and gets
    // FF.
    print("%02X\n", uchar(0x100 - (sum & 0xFF)));
}
