/*
 * Reads address and data lines in turn until the closing "q", keeping a running address that an
 * "@" line sets and each data line moves on. Reaching the end of the file before the "q" is an
 * error.
 */
#include "foundation/loadfile/tihexloadfile.h"

#include "foundation/loadfile/loadfiletext.h"

TIHexLoadFile::TIHexLoadFile(const QByteArray &fileName)
{
    LoadFileText text(fileName);
    try {
        quint64 address = 0;
        QByteArray data;
        for (;;) {
            if (!text.nextLine(64))
                throw HException("unexpected end of file");
            const char first = text.at(0);
            if (first == 'q')
                break;
            if (first == '@') {
                quint32 value = 0;
                bool valid = true;
                // Stops at a blank, the line end or the zero past the end of the line. The cast
                // keeps bytes from 0x80 up from counting as negative and ending the loop.
                for (int i = 1; uchar(text.at(i)) > ' '; ++i) {
                    const int digit = LoadFileText::hexDigit(text.at(i));
                    valid = valid && digit >= 0;
                    if (digit >= 0)
                        value = value << 4 | quint32(digit);
                }
                // A character that is not a digit makes the address all ones.
                address = valid ? value : 0xFFFFFFFFu;
                continue;
            }
            // Each byte takes three characters, and the line end stands in for the last blank: "AA
            // BB CC" with its line end is 9 characters, and (9 + 1) / 3 is 3. An empty line gives
            // 0.
            const int count = (text.length() + 1) / 3;
            data.resize(count);
            for (int i = 0; i < count; ++i) {
                text.seek(3 * i);
                data[i] = char(text.byte());
            }
            appendData(address, reinterpret_cast<const uchar *>(data.constData()), count);
            address += quint64(count);
        }
    } catch (const HException &error) {
        throw text.atLine(error);
    }
}
