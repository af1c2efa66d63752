/*
 * Prints each line as hexadecimal text and remembers where it ended, which decides whether the
 * next one needs an address line.
 */
#include "foundation/loadfile/tihexbuffer.h"

void TIHexBuffer::writeLine(const uchar *bytes, int count)
{
    if (m_lineStart != m_lastLineEnd)
        print("@%08X\n", m_lineStart);
    for (int i = 0; i < count; ++i)
        print(i ? " %02X" : "%02X", bytes[i]);
    print("\n");
    m_lastLineEnd = m_address;
}

void TIHexBuffer::writeEnd(quint32)
{
    print("q\n");
}
