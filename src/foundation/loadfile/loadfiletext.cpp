/*
 * Feeds the load-file parsers one line at a time and decodes hexadecimal digit pairs at a moving
 * position. Each nextLine() replaces the line and rewinds the position but leaves the running sum
 * alone, so a parser that checks sums must reset it for each record.
 */
#include "foundation/loadfile/loadfiletext.h"

int LoadFileText::hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

LoadFileText::LoadFileText(const QByteArray &fileName)
    : m_file(QFile::decodeName(fileName))
{
    // Text mode reads a CR LF line end as LF, so files from either platform read alike.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw HException("cannot open " + fileName);
}

bool LoadFileText::nextLine(int bufferSize)
{
    // Counted before the read, so an error raised at the end of the file carries the number after
    // the last line.
    ++m_lineNumber;
    m_line.resize(bufferSize);
    const qint64 got = m_file.readLine(m_line.data(), bufferSize);
    if (got <= 0) {
        m_line.clear();
        return false;
    }
    m_line.resize(int(got));
    m_position = 0;
    return true;
}

char LoadFileText::at(int index) const
{
    // The zero past the end is no hexadecimal digit, so byte() throws on a line that is too short.
    return index >= 0 && index < m_line.size() ? m_line.at(index) : '\0';
}

uchar LoadFileText::byte()
{
    const int high = hexDigit(at(m_position));
    const int low = hexDigit(at(m_position + 1));
    if (high < 0 || low < 0)
        throw HException("invalid ASCII encoded byte");
    m_position += 2;
    const uchar value = uchar(high << 4 | low);
    // Checksum bytes read through here are added too.
    m_sum += value;
    return value;
}

quint32 LoadFileText::bytes(int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | byte();
    return value;
}

HException LoadFileText::atLine(const HException &error) const
{
    return HException(error.message + " : line " + QByteArray::number(m_lineNumber));
}
