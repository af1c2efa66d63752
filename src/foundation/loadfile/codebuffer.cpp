/*
 * Collects bytes into records of up to 16 and hands each one to the derived class's writeLine,
 * which formats it with print and printBytes. A record ends when it is full or when the address
 * jumps. Write errors are only remembered on the way, so finish must be called to learn of them.
 */
#include "foundation/loadfile/codebuffer.h"

#include "foundation/fileutils.h"
#include "foundation/hexception.h"

#include <QFile>

#include <cstdarg>

CodeBuffer::CodeBuffer(const QByteArray &fileName)
    : m_fileName(fileName)
    , m_file(openFileWide(QFile::decodeName(fileName), "w"))
{
    if (!m_file)
        throw HException("cannot open " + fileName);
}

CodeBuffer::~CodeBuffer()
{
    if (m_file)
        std::fclose(m_file);
}

void CodeBuffer::setAddress(quint32 address)
{
    if (address == m_address)
        return;
    // This must come before the address changes, because flushLine takes the byte count from
    // m_address - m_lineStart.
    flushLine();
    m_address = address;
    m_lineStart = address;
}

void CodeBuffer::putByte(uchar byte)
{
    m_line[m_address - m_lineStart] = byte;
    ++m_address;
    if (m_address - m_lineStart == 16)
        flushLine();
}

void CodeBuffer::finish(quint32 startAddress)
{
    flushLine();
    writeEnd(startAddress);
    if (!m_file)
        return;
    // Closing writes the stream's buffer; a full disk may first show here.
    const bool closed = std::fclose(m_file) == 0;
    // Cleared before the possible throw, so the destructor does not close the stream a second
    // time.
    m_file = nullptr;
    if (m_failed || !closed)
        throw HException("cannot write " + m_fileName);
}

// With nothing buffered no record is written, so an extra call does no harm.
void CodeBuffer::flushLine()
{
    const quint32 count = m_address - m_lineStart;
    if (count > 0 && count <= 16)
        writeLine(m_line, int(count));
    m_lineStart = m_address;
}

void CodeBuffer::print(const char *format, ...)
{
    if (!m_file) {
        m_failed = true;
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    if (std::vfprintf(m_file, format, arguments) < 0)
        m_failed = true;
    va_end(arguments);
}

void CodeBuffer::printBytes(const uchar *bytes, int count)
{
    for (int i = 0; i < count; ++i)
        print("%02X", bytes[i]);
}
