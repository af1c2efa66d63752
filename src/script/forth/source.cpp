/*
 * Fills a source's fixed line buffer from Unicode text and reads it back, keeping a 0 byte after
 * the text.
 */
#include "script/forth/source.h"

#include <QByteArray>

Source::Source() = default;

Source::~Source() = default;

char Source::byteAt(qint64 offset) const
{
    if (offset < 0 || offset >= BufferSize)
        return 0;
    return m_buffer[offset];
}

QByteArray Source::lineBytes() const
{
    return QByteArray(m_buffer);
}

void Source::loadLine(const QString &text)
{
    const int length = qMin(int(text.size()), MaximumLineLength);
    for (int i = 0; i < length; ++i) {
        const ushort c = text.at(i).unicode();
        if (c == 0)
            m_buffer[i] = ' ';
        else if (c < 0x80)
            m_buffer[i] = char(c);
        else
            m_buffer[i] = '\x7f';
    }
    // length is at most 255, so the closing 0 lands at index 255 at the latest.
    m_buffer[length] = 0;
    m_lineCut = text.size() > MaximumLineLength;
}
