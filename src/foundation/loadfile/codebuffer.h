#pragma once

#include <QByteArray>

#include <cstdio>

// Writes bytes, each at an address, as a text load file: 16 bytes to a record, a new record
// at every address jump. Construct, setAddress, putByte for each byte, finish, delete.
class CodeBuffer
{
public:
    // Opens the file for writing, replacing its content; throws "cannot open " + name.
    explicit CodeBuffer(const QByteArray &fileName);
    // Closes the file; bytes still buffered are lost unless finish was called.
    virtual ~CodeBuffer();
    CodeBuffer(const CodeBuffer &) = delete;
    CodeBuffer &operator=(const CodeBuffer &) = delete;

    virtual void setAddress(quint32 address);
    virtual void putByte(uchar byte);
    // Writes what is buffered and the end record, and closes the file; throws
    // "cannot write " + name when anything could not be written.
    virtual void finish(quint32 startAddress);

protected:
    // Writes the bytes from the line start to the current address as one record.
    virtual void writeLine(const uchar *bytes, int count) = 0;
    virtual void writeEnd(quint32 startAddress) = 0;
    void flushLine();
    // Formatted output; failures are remembered and reported by finish.
    void print(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
    // A record's bytes as upper-case hex digits.
    void printBytes(const uchar *bytes, int count);

    quint32 m_address = 0;
    quint32 m_lineStart = 0;
    QByteArray m_fileName;

private:
    std::FILE *m_file = nullptr;
    uchar m_line[16] = {};
    bool m_failed = false;
};
