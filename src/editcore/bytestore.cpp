/*
 * Supplies the bytes a document was opened from, out of memory or out of an open file, and copies
 * ranges of them to another descriptor. A file store remembers the size and modification time
 * found on opening, so that intact() can later tell whether the file changed. Short reads go
 * through a small set of cached pages, while long reads and copyTo() use the file directly.
 * Transfers name their offsets explicitly, so the descriptor's own position does not matter to
 * them.
 */
#include "editcore/bytestore.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString storeSystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Reads until count bytes arrived, the file ended or it failed; answers the bytes read.
qint64 preadFully(int fd, char *out, qint64 count, qint64 offset)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, out + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // An error and the end of the file look the same to the caller: fewer bytes than asked
        // for.
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

const char *const shrunkOnDisk = "the file became shorter on disk while it was open";

} // namespace

bool writeFully(int fd, const char *bytes, qint64 count, qint64 offset, QString *error)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(fd, bytes + done, size_t(count - done), off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        // Counting a write of 0 bytes as a failure keeps the loop from running forever without
        // progress. Bytes put down before the failure remain in the file.
        if (put <= 0) {
            *error = put < 0 ? storeSystemError(errno) : QStringLiteral("nothing could be written");
            return false;
        }
        done += put;
    }
    return true;
}

ByteStore::~ByteStore() = default;

// The default for stores with nothing behind them that could change; the reason is left untouched.
bool ByteStore::intact(QString *) const
{
    return true;
}

namespace {

qint64 modificationTime(const struct stat &info)
{
    // Nanoseconds in one number, so 2 s and 5 ns become 2000000005, and two writes within the same
    // second can still differ.
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

// MemoryByteStore ----------------------------------------------------------------------------

MemoryByteStore::MemoryByteStore(const QByteArray &bytes)
    : m_bytes(bytes)
{}

qint64 MemoryByteStore::read(qint64 offset, char *out, qint64 count) const
{
    if (offset < 0 || count <= 0 || offset >= m_bytes.size())
        return 0;
    const qint64 n = qMin(count, qint64(m_bytes.size()) - offset);
    std::memcpy(out, m_bytes.constData() + offset, size_t(n));
    return n;
}

bool MemoryByteStore::copyTo(
        qint64 offset, qint64 count, int fd, qint64 outOffset, QString *error) const
{
    if (offset < 0 || offset + count > m_bytes.size()) {
        *error = QStringLiteral("a range beyond the data was asked for");
        return false;
    }
    return writeFully(fd, m_bytes.constData() + offset, count, outOffset, error);
}

// FileByteStore ------------------------------------------------------------------------------

std::shared_ptr<FileByteStore> FileByteStore::open(const QString &path, QString *error)
{
    // Not blocking: opening a pipe must not wait for a writer. The file is checked to be a
    // regular one before anything is read.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = storeSystemError(errno);
        return nullptr;
    }
    struct stat info;
    // Asks about the descriptor, not the path, so the answer holds for the file just opened even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        *error = storeSystemError(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = S_ISDIR(info.st_mode) ? QStringLiteral("it is a directory")
                                       : QStringLiteral("it is not a regular file");
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here on the store owns the descriptor and its destructor closes it; the failing paths
    // above close it themselves.
    return std::shared_ptr<FileByteStore>(
            new FileByteStore(fd, info.st_size, modificationTime(info)));
}

FileByteStore::FileByteStore(int fd, qint64 size, qint64 modified)
    : m_fd(fd)
    , m_size(size)
    , m_modified(modified)
{}

// Compares the file as it is now with what was noted on opening. A smaller size gets its own
// reason; a larger one, or a new modification time at the same size, counts as written.
bool FileByteStore::intact(QString *reason) const
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0) {
        *reason = storeSystemError(errno);
        return false;
    }
    if (info.st_size < m_size) {
        *reason = QString::fromLatin1(shrunkOnDisk);
        return false;
    }
    if (info.st_size != m_size || modificationTime(info) != m_modified) {
        *reason = QStringLiteral("the file was written on disk while it was open");
        return false;
    }
    return true;
}

FileByteStore::~FileByteStore()
{
    ::close(m_fd);
}

// Answers a cached page, loading it over the least recently used one if needed. m_clock goes up
// with each call and stamps the page used, so the smallest stamp marks the page to give up. The
// reference holds only until a later call reuses that slot. Although const, this changes the
// cache, so calls from several threads must not overlap.
const FileByteStore::Page &FileByteStore::page(qint64 index) const
{
    ++m_clock;
    if (m_pages[size_t(m_lastPage)].index == index) {
        m_pages[size_t(m_lastPage)].lastUse = m_clock;
        return m_pages[size_t(m_lastPage)];
    }
    int victim = 0;
    for (int i = 0; i < int(m_pages.size()); ++i) {
        Page &p = m_pages[size_t(i)];
        if (p.index == index) {
            p.lastUse = m_clock;
            m_lastPage = i;
            return p;
        }
        if (p.lastUse < m_pages[size_t(victim)].lastUse)
            victim = i;
    }
    Page &p = m_pages[size_t(victim)];
    const qint64 start = index * PageSize;
    const qint64 wanted = qMin(PageSize, m_size - start);
    p.bytes.resize(int(wanted));
    // The length is what really arrived, which is less than wanted if the file has shrunk; read()
    // relies on it to stop there.
    p.length = preadFully(m_fd, p.bytes.data(), wanted, start);
    p.index = index;
    p.lastUse = m_clock;
    m_lastPage = victim;
    return p;
}

qint64 FileByteStore::read(qint64 offset, char *out, qint64 count) const
{
    if (offset < 0 || count <= 0 || offset >= m_size)
        return 0;
    count = qMin(count, m_size - offset);
    // Long reads (searching, comparing) go straight to the file and leave the pages of the
    // view alone.
    if (count >= PageSize)
        return preadFully(m_fd, out, count, offset);
    qint64 done = 0;
    // Each round copies what one page can give. A range that crosses a page border takes the tail
    // of one page and then the head of the next.
    while (done < count) {
        const qint64 at = offset + done;
        const Page &p = page(at / PageSize);
        const qint64 inPage = at % PageSize;
        if (inPage >= p.length)
            break;
        const qint64 n = qMin(count - done, p.length - inPage);
        std::memcpy(out + done, p.bytes.constData() + inPage, size_t(n));
        done += n;
    }
    return done;
}

namespace {

// Copies a range that holds data, in the kernel when both files allow it.
bool copyFileData(int in, qint64 offset, qint64 count, int out, qint64 outOffset, QString *error)
{
    loff_t from = offset;
    loff_t to = outOffset;
    qint64 left = count;
    while (left > 0) {
        // The call advances from and to itself, so after a partial copy the next round, or the
        // copy through memory below, continues where it stopped.
        const ssize_t moved = ::copy_file_range(in, &from, out, &to, size_t(left), 0);
        if (moved > 0) {
            left -= moved;
            continue;
        }
        if (moved == 0) {
            *error = QString::fromLatin1(shrunkOnDisk);
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno == ENOSPC || errno == EFBIG || errno == EIO || errno == EDQUOT) {
            *error = storeSystemError(errno);
            return false;
        }
        break; // not supported between these files: copy through memory
    }
    if (left <= 0)
        return true;
    // At most 1 MiB at a time, or less when less is left.
    std::vector<char> buffer(size_t(qBound<qint64>(1, left, 1 << 20)));
    while (left > 0) {
        const qint64 n = qMin<qint64>(left, qint64(buffer.size()));
        if (preadFully(in, buffer.data(), n, from) != n) {
            *error = QString::fromLatin1(shrunkOnDisk);
            return false;
        }
        if (!writeFully(out, buffer.data(), n, to, error))
            return false;
        from += n;
        to += n;
        left -= n;
    }
    return true;
}

} // namespace

bool FileByteStore::copyTo(
        qint64 offset, qint64 count, int fd, qint64 outOffset, QString *error) const
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0) {
        *error = storeSystemError(errno);
        return false;
    }
    // A hole read beyond a shortened file would silently become zeros: refuse instead.
    if (info.st_size < offset + count) {
        *error = QString::fromLatin1(shrunkOnDisk);
        return false;
    }
    // Walks the range from one stretch of data to the next and skips the holes. For a range of 0
    // to 12288 with data only from 4096 to 8192, the first round copies those 4096 bytes to
    // outOffset + 4096 and the second finds no more data before the end. Skipped parts are not
    // written, so the target must already read as zeros there, and setting its length is left to
    // the caller.
    const qint64 end = offset + count;
    qint64 position = offset;
    bool holesKnown = true;
    while (position < end) {
        qint64 dataStart = position;
        qint64 dataEnd = end;
        if (holesKnown) {
            const off_t data = ::lseek(m_fd, off_t(position), SEEK_DATA);
            if (data < 0 && errno == ENXIO)
                break; // only a hole up to the end of the file
            if (data < 0) {
                // The file system cannot tell where the holes are, so the rest is copied as plain
                // data.
                holesKnown = false;
            } else {
                if (data >= end)
                    break;
                dataStart = data;
                const off_t hole = ::lseek(m_fd, data, SEEK_HOLE);
                dataEnd = hole < 0 ? end : qMin<qint64>(hole, end);
            }
        }
        if (!copyFileData(m_fd,
                          dataStart,
                          dataEnd - dataStart,
                          fd,
                          outOffset + (dataStart - offset),
                          error)) {
            return false;
        }
        position = dataEnd;
    }
    return true;
}
