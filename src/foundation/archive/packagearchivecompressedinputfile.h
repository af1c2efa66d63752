#pragma once

#include "foundation/archive/packagearchiveiofile.h"

#include <zlib.h>

// A decompressing input stream. It can seek both ways in the decompressed data: forward by
// decompressing and dropping, backward by starting again from the beginning, so callers
// should read in stored order.
class PackageArchiveCompressedInputFile : public PackageArchiveIOFile
{
public:
    // Fills the whole length or throws; a length below 1 reads nothing.
    qint32 read(char *buffer, qint32 length) override;
    // Returns the new position.
    quint32 seek(quint32 target) override;

    quint32 position() const { return m_position; }

    // Starts the decompressor at the current file position.
    virtual void restart() = 0;
    // Releases the decompressor.
    virtual void end() = 0;
    // Decompresses exactly length bytes into the buffer or throws.
    virtual qint32 readData(char *buffer, qint32 length) = 0;

protected:
    explicit PackageArchiveCompressedInputFile(FILE *file);

    qint64 m_origin = 0;
    quint32 m_position = 0;
};

// The zlib-format (RFC 1950) input stream.
class PackageArchiveCompressedGzInputFile : public PackageArchiveCompressedInputFile
{
public:
    // Takes ownership of the file, also when it throws.
    explicit PackageArchiveCompressedGzInputFile(FILE *file);
    ~PackageArchiveCompressedGzInputFile() override;

    void restart() override;
    void end() override;
    qint32 readData(char *buffer, qint32 length) override;

private:
    enum { BufferSize = 16384 };

    z_stream m_stream{};
    bool m_initialised = false;
    // What the file gave and inflate has not consumed yet is m_stream.avail_in bytes here.
    unsigned char m_input[BufferSize];
};

// The bzip2 input stream, over the library's buffered file interface.
class PackageArchiveCompressedBzInputFile : public PackageArchiveCompressedInputFile
{
public:
    // Takes ownership of the file, also when it throws.
    explicit PackageArchiveCompressedBzInputFile(FILE *file);
    ~PackageArchiveCompressedBzInputFile() override;

    void restart() override;
    void end() override;
    qint32 readData(char *buffer, qint32 length) override;

private:
    void *m_handle = nullptr;
};
