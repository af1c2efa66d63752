#pragma once

#include "foundation/hexception.h"

#include <QByteArray>
#include <QFile>

// The line-by-line reading that the text load-file readers share: lines in fixed-size pieces
// as the formats define them, bytes as two hexadecimal digits counted into a checksum, and
// the line number for error texts.
class LoadFileText
{
public:
    // Opens the file as text; throws "cannot open " + name.
    explicit LoadFileText(const QByteArray &fileName);

    // Reads the next line, or the next bufferSize - 1 characters of a longer one, with its
    // line end. False at the end of the file.
    bool nextLine(int bufferSize);

    int lineNumber() const { return m_lineNumber; }
    int length() const { return m_line.size(); }
    // The character at an index of the line, 0 past its end.
    char at(int index) const;

    // Reads a byte at the reading position and moves on; throws "invalid ASCII encoded byte".
    uchar byte();
    // Reads a big-endian value of count bytes.
    quint32 bytes(int count);
    void seek(int position) { m_position = position; }
    int position() const { return m_position; }

    // The low byte of the sum of the bytes read since the last reset.
    uchar sum() const { return uchar(m_sum); }
    void resetSum() { m_sum = 0; }

    // The value of a hexadecimal digit in either case, or -1.
    static int hexDigit(char c);

    // The exception with " : line <number>" appended.
    HException atLine(const HException &error) const;

private:
    QFile m_file;
    QByteArray m_line;
    int m_lineNumber = 0;
    int m_position = 0;
    quint32 m_sum = 0;
};
