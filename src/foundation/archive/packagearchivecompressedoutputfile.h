#pragma once

#include "foundation/archive/packagearchiveiofile.h"

#include <zlib.h>

// A compressing output stream. It is open from construction until finish(); destroying an
// unfinished stream finishes it but drops any error, so writers that care finish explicitly.
class PackageArchiveCompressedOutputFile : public PackageArchiveIOFile
{
public:
    // Compresses the data; a length below 1 writes nothing.
    qint32 write(const char *data, qint32 length) override;

    virtual qint32 writeData(const char *data, qint32 length) = 0;
    // Starts the compressor with the stream's level.
    virtual void restart() = 0;
    // Ends the compressed data and writes what is left. Runs at most once.
    virtual void finish() = 0;

    qint32 level() const { return m_level; }

protected:
    PackageArchiveCompressedOutputFile(FILE *file, qint32 level);
    // For the destructors: finishes unless done, dropping any error.
    void finishQuietly();

    qint32 m_level = 0;
    bool m_finished = false;
};

// The zlib-format (RFC 1950) output stream.
class PackageArchiveCompressedGzOutputFile : public PackageArchiveCompressedOutputFile
{
public:
    // Takes ownership of the file, also when it throws.
    PackageArchiveCompressedGzOutputFile(FILE *file, qint32 level);
    ~PackageArchiveCompressedGzOutputFile() override;

    qint32 writeData(const char *data, qint32 length) override;
    void restart() override;
    void finish() override;

private:
    int deflateInto(int flush);
    void release();

    z_stream m_stream{};
    bool m_initialised = false;
};

// The bzip2 output stream, over the library's buffered file interface. The level is the
// block size in units of 100,000 bytes, 1 to 9.
class PackageArchiveCompressedBzOutputFile : public PackageArchiveCompressedOutputFile
{
public:
    // Takes ownership of the file, also when it throws.
    PackageArchiveCompressedBzOutputFile(FILE *file, qint32 level);
    ~PackageArchiveCompressedBzOutputFile() override;

    qint32 writeData(const char *data, qint32 length) override;
    void restart() override;
    void finish() override;

private:
    void abandon();

    void *m_handle = nullptr;
};
