/*
 * Decodes an Intel HEX file record by record in the constructor. Address records change the bases
 * that later data records are placed with, and data goes to appendData. Reading stops at the end
 * record, and a file that runs out before it is refused. Errors are rethrown with the line they
 * occurred on.
 */
#include "foundation/loadfile/intelhexloadfile.h"

#include "foundation/loadfile/loadfiletext.h"

IntelHexLoadFile::IntelHexLoadFile(const QByteArray &fileName)
{
    LoadFileText text(fileName);
    try {
        quint32 upperLinearBase = 0;
        quint32 segmentBase = 0;
        bool end = false;
        // The count is a single byte, at most 255, so a record's data fits.
        uchar data[256];
        while (!end) {
            if (!text.nextLine(530))
                throw HException("invalid end of file in hex file");
            if (text.at(0) != ':')
                throw HException("missing record mark in hex file");
            text.seek(1);
            text.resetSum();
            const int count = text.byte();
            const quint32 offset = text.bytes(2);
            switch (text.byte()) {
            case 0x00: {
                for (int i = 0; i < count; ++i)
                    data[i] = text.byte();
                const quint64 address
                        = quint64(upperLinearBase << 16 | offset) + quint64(segmentBase) * 16;
                appendData(address, data, count);
                break;
            }
            case 0x01:
                end = true;
                break;
            case 0x02:
                segmentBase = text.bytes(2);
                break;
            case 0x03: // CS in the high half, IP in the low half
            case 0x05:
                setStartAddress(qint32(text.bytes(4)));
                break;
            case 0x04:
                upperLinearBase = text.bytes(2);
                break;
            default:
                break;
            }
            // Taken before the checksum byte is read, so that byte is not part of the sum it is
            // compared with.
            const uchar expected = uchar(0x100 - text.sum());
            if (text.byte() != expected)
                throw HException("invalid checksum");
        }
    } catch (const HException &error) {
        throw text.atLine(error);
    }
}
