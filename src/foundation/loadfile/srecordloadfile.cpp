/*
 * Parses the file record by record, handing data to appendData() and the start address to
 * setStartAddress(), and checks each record's checksum after its contents have been used. The
 * reader is made outside the try block, so a failure to open the file carries no line number.
 */
#include "foundation/loadfile/srecordloadfile.h"

#include "foundation/loadfile/loadfiletext.h"

SRecordLoadFile::SRecordLoadFile(const QByteArray &fileName)
{
    LoadFileText text(fileName);
    try {
        quint16 dataRecords = 0;
        uchar data[256];
        while (text.nextLine(530)) {
            if (text.at(0) != 'S')
                throw HException("no leading 'S' character");
            const char type = text.at(1);
            text.seek(2);
            text.resetSum();
            const int count = text.byte();
            switch (type) {
            case '0':
                for (int i = 0; i < count - 1; ++i)
                    text.byte();
                break;
            case '1':
            case '2':
            case '3': {
                // S1, S2 and S3 carry addresses of 2, 3 and 4 bytes.
                const int addressBytes = type - '0' + 1;
                const quint32 address = text.bytes(addressBytes);
                // The count byte is at most 255, so with a two-byte address and the checksum off,
                // no more than 252 bytes go into data.
                const int size = qMax(0, count - addressBytes - 1);
                for (int i = 0; i < size; ++i)
                    data[i] = text.byte();
                appendData(address, data, size);
                ++dataRecords;
                break;
            }
            case '5':
                if (text.bytes(2) != dataRecords)
                    throw HException("incorrect data record count");
                break;
            case '7':
            case '8':
            case '9':
                // The address shrinks as the type rises: S7 has 4 bytes, S8 has 3 and S9 has 2.
                setStartAddress(qint32(text.bytes('9' - type + 2)));
                break;
            default:
                break;
            }
            // Taken before the checksum byte is read, because byte() would add that one to the sum
            // as well.
            const uchar expected = uchar(~text.sum());
            if (text.byte() != expected)
                throw HException("invalid checksum");
        }
    } catch (const HException &error) {
        throw text.atLine(error);
    }
}
