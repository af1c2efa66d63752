#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>

// The unchanging bytes a piece table starts from: a file read by offset, or bytes in memory.
// A store never changes what it holds, but a file can shrink on disk while it is open; then the
// bytes beyond the file's new end cannot be read, and reads say so instead of failing hard.
class ByteStore
{
public:
    virtual ~ByteStore();

    virtual qint64 size() const = 0;
    // Copies up to count bytes from offset into out; answers how many were copied, fewer than
    // asked at the end of the store or where it can no longer be read.
    virtual qint64 read(qint64 offset, char *out, qint64 count) const = 0;
    // Writes count bytes from offset into the file descriptor at outOffset. Ranges of the store
    // known to hold only zeros may be skipped, leaving a hole in the output (the caller sets the
    // output's length at the end). False, with a reason, when a byte cannot be read or written.
    virtual bool
    copyTo(qint64 offset, qint64 count, int fd, qint64 outOffset, QString *error) const = 0;
    // Whether the bytes are still the ones the store was made from; false, with a reason, when
    // its file was written, shortened or lengthened since.
    virtual bool intact(QString *reason) const;
};

// Bytes held in memory.
class MemoryByteStore : public ByteStore
{
public:
    explicit MemoryByteStore(const QByteArray &bytes);

    qint64 size() const override { return m_bytes.size(); }
    qint64 read(qint64 offset, char *out, qint64 count) const override;
    bool
    copyTo(qint64 offset, qint64 count, int fd, qint64 outOffset, QString *error) const override;

private:
    QByteArray m_bytes;
};

// A regular file read by offset, never loaded whole: a few recently read pages are kept, so
// that a file larger than memory opens at once and only what is shown or searched is read. The
// file stays open as long as the store lives, so that it can still be read after another
// program (or our own save) renamed a new file into its place.
class FileByteStore : public ByteStore
{
public:
    // Opens a regular file for reading. Devices, pipes and directories are refused, so that
    // opening never waits on a writer and never reads without end. Null, with a reason, when
    // the file cannot be used.
    static std::shared_ptr<FileByteStore> open(const QString &path, QString *error);
    ~FileByteStore() override;
    FileByteStore(const FileByteStore &) = delete;
    FileByteStore &operator=(const FileByteStore &) = delete;

    // The file's length when it was opened.
    qint64 size() const override { return m_size; }
    qint64 read(qint64 offset, char *out, qint64 count) const override;
    // Copies in the kernel where it can (copy_file_range), and skips the file's holes, so that
    // a sparse file stays sparse. Fails when the file has become shorter than the range.
    bool
    copyTo(qint64 offset, qint64 count, int fd, qint64 outOffset, QString *error) const override;
    // Compares the open file's length and modification time with those it had when opened.
    bool intact(QString *reason) const override;

    static constexpr qint64 PageSize = 64 * 1024;

private:
    FileByteStore(int fd, qint64 size, qint64 modified);

    struct Page
    {
        qint64 index = -1; // page number in the file, -1 for an unused slot
        qint64 length = 0; // bytes of the page that could be read
        quint64 lastUse = 0;
        QByteArray bytes;
    };
    const Page &page(qint64 index) const;

    int m_fd;
    qint64 m_size;
    qint64 m_modified; // nanoseconds since the epoch
    mutable std::array<Page, 16> m_pages;
    mutable quint64 m_clock = 0;
    mutable int m_lastPage = 0;
};

// Writes count bytes to a file descriptor at an offset, retrying short writes; false, with a
// reason, when the system refuses (a full disk, a file size limit).
bool writeFully(int fd, const char *bytes, qint64 count, qint64 offset, QString *error);
