#pragma once

#include <QtGlobal>

#include <cstdio>

// The stream through which a package archive reads and writes its content. Every stream
// owns its standard-library file and closes it when it is destroyed.
class PackageArchiveIOFileInterface
{
public:
    virtual ~PackageArchiveIOFileInterface() = default;

    // Both return the byte count moved, 0 when not all of it could be moved.
    virtual qint32 read(char *buffer, qint32 length) = 0;
    virtual qint32 write(const char *data, qint32 length) = 0;
    // Moves to an absolute position of the stream.
    virtual quint32 seek(quint32 position) = 0;

protected:
    PackageArchiveIOFileInterface() = default;
    Q_DISABLE_COPY(PackageArchiveIOFileInterface)
};

// The plain stream: reads and writes the file as it is.
class PackageArchiveIOFile : public PackageArchiveIOFileInterface
{
public:
    // Takes ownership of the open file.
    explicit PackageArchiveIOFile(FILE *file);
    ~PackageArchiveIOFile() override;

    qint32 read(char *buffer, qint32 length) override;
    qint32 write(const char *data, qint32 length) override;
    // Returns 0 on success.
    quint32 seek(quint32 position) override;

    FILE *file() const { return m_file; }

protected:
    FILE *m_file = nullptr;
};
