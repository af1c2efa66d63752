/*
 * Prints each record as one text line; the end record is empty, so the start address is dropped.
 */
#include "foundation/loadfile/hexbuffer.h"

void HexBuffer::writeLine(const uchar *bytes, int count)
{
    print("%08X", m_lineStart);
    for (int i = 0; i < count; ++i)
        print(" %02X", bytes[i]);
    print("\n");
}

void HexBuffer::writeEnd(quint32) {}
