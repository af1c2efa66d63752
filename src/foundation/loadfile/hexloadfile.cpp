/*
 * Parses the listing line by line in the constructor and passes each line's bytes to appendData,
 * which joins adjoining lines into one section.
 */
#include "foundation/loadfile/hexloadfile.h"

#include "foundation/loadfile/loadfiletext.h"

HexLoadFile::HexLoadFile(const QByteArray &fileName)
{
    LoadFileText text(fileName);
    try {
        QByteArray data;
        while (text.nextLine(64)) {
            if (text.length() < 8)
                throw HException("invalid address");
            const quint32 address = text.bytes(4);
            // Each byte takes three characters, a blank and two digits: a line of 56 characters
            // holds (56 - 8) / 3 = 16 bytes.
            const int count = (text.length() - 8) / 3;
            data.resize(count);
            for (int i = 0; i < count; ++i) {
                if (text.at(8 + 3 * i) != ' ')
                    throw HException("invalid seperator");
                text.seek(9 + 3 * i);
                data[i] = char(text.byte());
            }
            appendData(address, reinterpret_cast<const uchar *>(data.constData()), count);
        }
    } catch (const HException &error) {
        throw text.atLine(error);
    }
}
