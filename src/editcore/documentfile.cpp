#include "editcore/documentfile.h"

#include "editcore/bytestore.h"
#include "foundation/fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

QByteArray systemPath(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString parentOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

bool writeWhole(int fd, const char *data, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(qMin<qint64>(length, 1 << 30)), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        length -= written;
        offset += written;
    }
    return true;
}

// Reads length bytes at an offset; false (errno set) when a read fails or the file ends first.
bool readWhole(int fd, char *data, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t got = ::pread(fd, data, size_t(qMin<qint64>(length, 1 << 30)), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0) {
            errno = EIO;
            return false;
        }
        data += got;
        length -= got;
        offset += got;
    }
    return true;
}

// Copies size bytes from the start of one file to the start of another, a piece at a time;
// false (errno set) when a read or a write fails. A source that ends early ends the copy.
bool copyRange(int in, int out, qint64 size)
{
    QByteArray piece(int(qMin<qint64>(size, DocumentFile::copyPieceSize)), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got
                = ::pread(in, piece.data(), size_t(qMin<qint64>(size - done, piece.size())), done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        if (!writeWhole(out, piece.constData(), got, done))
            return false;
        done += got;
    }
    return true;
}

// Runs a call that may wait for the disk; with waiting, on a thread of its own, calling waiting
// once and then every hundredth of a second or so until the call is done (a window that
// repaints meanwhile). Answers the call's outcome.
int whileWaiting(const std::function<int()> &call, const std::function<void()> &waiting)
{
    if (!waiting)
        return call();
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    int outcome = 0;
    std::thread worker([&] {
        const int result = call();
        const std::lock_guard<std::mutex> guard(lock);
        outcome = result;
        done = true;
        finished.notify_one();
    });
    try {
        std::unique_lock<std::mutex> guard(lock);
        do {
            guard.unlock();
            waiting();
            guard.lock();
        } while (
                !finished.wait_for(guard, std::chrono::milliseconds(10), [&done] { return done; }));
    } catch (...) {
        worker.join();
        throw;
    }
    worker.join();
    return outcome;
}

// Forces the file's data to the disk, the wait as whileWaiting runs it. False, errno set, when
// the flush fails.
bool flush(int fd, const std::function<void()> &waiting)
{
    const int error = whileWaiting([fd] { return ::fsync(fd) == 0 ? 0 : errno; }, waiting);
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

// How far a streamed write runs ahead of the disk: every writeBehindStep bytes written are
// handed to the disk at once, and those written more than writeBehindWindow bytes ago are
// waited for. The flush that ends the write then has little left to do, the data waiting for
// the disk stays bounded, and a caller that shows progress between pieces keeps showing it
// while the disk works: the waits run as whileWaiting runs them.
constexpr qint64 writeBehindStep = qint64(4) << 20;
constexpr qint64 writeBehindWindow = qint64(16) << 20;
// Pieces of at least this many bytes are written as whileWaiting runs a wait.
constexpr qint64 waitedPieceSize = qint64(1) << 20;

// Writes the produced pieces one after another from the start of the file, and sets its length
// to what was written (a copied range that ends in a hole leaves it short). False when a write
// fails (errno set, or reason set when a copy failed) or the producer does (reason set,
// sourceFailed true).
bool writeProduced(int fd,
                   const DocumentFile::ByteProducer &produce,
                   qint64 &written,
                   bool &sourceFailed,
                   QString &reason,
                   const std::function<void()> &waiting)
{
    written = 0;
    sourceFailed = false;
    qint64 started = 0; // handed to the disk up to here
    qint64 settled = 0; // on the disk up to here
    DocumentFile::Piece piece;
    for (;;) {
        piece = DocumentFile::Piece();
        if (!produce(piece, &reason)) {
            sourceFailed = true;
            return false;
        }
        if (piece.isEmpty())
            break;
        // A write can be held up for a long while when the system has much to write back:
        // large pieces and the hand-overs to the disk go on a thread of their own, the caller
        // running meanwhile.
        const qint64 copied = piece.store ? qMax<qint64>(piece.count, 0) : 0;
        const qint64 end = written + piece.bytes.size() + copied;
        const bool handOver = end - started >= writeBehindStep;
        const qint64 upTo = end - writeBehindWindow;
        const bool settle = handOver && upTo > settled;
        const auto put = [&] {
            if (!writeWhole(fd, piece.bytes.constData(), piece.bytes.size(), written))
                return errno != 0 ? errno : EIO;
            if (copied > 0
                && !piece.store->copyTo(
                        piece.offset, copied, fd, written + piece.bytes.size(), &reason))
                return reason.isEmpty() ? EIO : -1;
            if (handOver)
                ::sync_file_range(fd, started, end - started, SYNC_FILE_RANGE_WRITE);
            if (settle) {
                ::sync_file_range(fd,
                                  settled,
                                  upTo - settled,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE
                                          | SYNC_FILE_RANGE_WAIT_AFTER);
            }
            return 0;
        };
        const int failed
                = handOver || end - written >= waitedPieceSize ? whileWaiting(put, waiting) : put();
        if (failed != 0) {
            if (failed > 0)
                errno = failed;
            return false;
        }
        written = end;
        if (handOver)
            started = end;
        if (settle)
            settled = upTo;
    }
    int result;
    do {
        result = ::ftruncate(fd, off_t(written));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// A new file beside the target that nobody else can have made or opened, owner-only until
// its permissions are set, for the copy of the old bytes an in-place write keeps: named apart
// from the replacements a save renames into place (makeSaveSibling), since a copy kept after
// a failed write holds the user's bytes and is never tidied away.
int makeSibling(const QString &target, QString &name)
{
    const QString directory = parentOf(target);
    const QString base = QFileInfo(target).fileName();
    QByteArray pattern
            = systemPath(directory + QLatin1String("/.") + base + QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        name = QFile::decodeName(pattern);
    return fd;
}

// Where the target's folder takes no new file: a new owner-only file in the user's temporary
// folder to keep a copy in.
int makeTemporaryCopy(const QString &target, QString &name)
{
    QByteArray pattern
            = systemPath(QDir::tempPath() + QLatin1Char('/')
                         + QFileInfo(target).fileName().left(100) + QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        name = QFile::decodeName(pattern);
    return fd;
}

void syncDirectory(const QString &directory, const std::function<void()> &waiting = nullptr)
{
    const int fd = ::open(systemPath(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    flush(fd, waiting);
    ::close(fd);
}

bool exists(const QString &path)
{
    struct stat status = {};
    return ::lstat(systemPath(path).constData(), &status) == 0;
}

// Copies a file to a new name through a sibling of the new name, keeping its permissions.
bool copyFile(const QString &source, const QString &target)
{
    const int in = ::open(systemPath(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat status = {};
    QString temporary;
    const int out = ::fstat(in, &status) == 0 ? makeSaveSibling(target, temporary) : -1;
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = copyRange(in, out, status.st_size) && ::fchmod(out, status.st_mode & 07777) == 0
              && ::fsync(out) == 0;
    ::close(in);
    ::close(out);
    if (ok)
        ok = ::rename(systemPath(temporary).constData(), systemPath(target).constData()) == 0;
    if (!ok)
        ::unlink(systemPath(temporary).constData());
    return ok;
}

// Moves the existing generations up by one, dropping generation N.
void shiftBackups(const QString &path, int generations)
{
    ::unlink(systemPath(DocumentFile::backupFileName(path, generations)).constData());
    for (int k = generations - 1; k >= 1; --k) {
        const QString from = DocumentFile::backupFileName(path, k);
        if (exists(from)) {
            ::rename(systemPath(from).constData(),
                     systemPath(DocumentFile::backupFileName(path, k + 1)).constData());
        }
    }
}

mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

DocumentFile::WriteResult failure(DocumentFile::WriteResult::Status status, int error)
{
    DocumentFile::WriteResult result;
    result.status = status;
    result.reason = systemError(error);
    return result;
}

// Overwrites the file in place, keeping its old bytes in a copy beside it until the new ones
// are on the disk; the copy becomes the newest backup or goes.
DocumentFile::WriteResult writeInPlace(const QString &target,
                                       const DocumentFile::ByteProducer &given,
                                       int backupGenerations,
                                       bool readsTarget,
                                       const std::function<void()> &whileFlushing)
{
    using DocumentFile::WriteResult;
    // A producer that reads this very file is drained into memory before its bytes are
    // written over.
    int spool = -1;
    qint64 spooled = 0;
    qint64 replayed = 0;
    if (readsTarget) {
        spool = ::memfd_create("document", MFD_CLOEXEC);
        if (spool < 0)
            return failure(WriteResult::OpenFailed, errno);
        bool sourceFailed = false;
        QString reason;
        if (!writeProduced(spool, given, spooled, sourceFailed, reason, whileFlushing)) {
            WriteResult result = failure(WriteResult::WriteFailed, errno);
            ::close(spool);
            if (sourceFailed)
                result.status = WriteResult::SourceFailed;
            if (!reason.isEmpty())
                result.reason = reason;
            return result;
        }
    }
    struct SpoolCloser
    {
        int fd;
        ~SpoolCloser()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{spool};
    const DocumentFile::ByteProducer produce
            = !readsTarget
                      ? given
                      : [spool, spooled, &replayed](DocumentFile::Piece &piece, QString *reason) {
                            const qint64 n = qMin(spooled - replayed, DocumentFile::copyPieceSize);
                            piece.bytes.resize(int(n));
                            if (n > 0 && !readWhole(spool, piece.bytes.data(), n, replayed)) {
                                *reason = systemError(errno);
                                return false;
                            }
                            replayed += n;
                            return true;
                        };
    const int fd = ::open(systemPath(target).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return failure(WriteResult::OpenFailed, errno);
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(WriteResult::OpenFailed, error);
    }
    const qint64 oldSize = status.st_size;
    QString copy;
    int copyFd = makeSibling(target, copy);
    if (copyFd < 0)
        copyFd = makeTemporaryCopy(target, copy);
    if (copyFd < 0) {
        const int error = errno;
        ::close(fd);
        return failure(WriteResult::OpenFailed, error);
    }
    // The old bytes are on the disk before any is written over; a long copy runs while the
    // caller repaints, as the write's own waits do.
    const auto keepOldBytes = [fd, copyFd, oldSize] {
        return copyRange(fd, copyFd, oldSize) && ::fsync(copyFd) == 0 ? 0 : (errno ? errno : EIO);
    };
    int error = oldSize >= waitedPieceSize ? whileWaiting(keepOldBytes, whileFlushing)
                                           : keepOldBytes();
    bool ok = error == 0;
    if (ok)
        ::fchmod(copyFd, status.st_mode & 07777);
    if (!ok) {
        ::close(copyFd);
        ::unlink(systemPath(copy).constData());
        ::close(fd);
        return failure(WriteResult::WriteFailed, error);
    }
    qint64 written = 0;
    bool sourceFailed = false;
    QString sourceReason;
    ok = writeProduced(fd, produce, written, sourceFailed, sourceReason, whileFlushing)
         && flush(fd, whileFlushing);
    error = errno;
    if (!ok) {
        const auto putOldBytesBack = [fd, copyFd, oldSize] {
            return copyRange(copyFd, fd, oldSize) && ::ftruncate(fd, oldSize) == 0
                                   && ::fsync(fd) == 0
                           ? 0
                           : -1;
        };
        const bool restored = whileWaiting(putOldBytesBack, whileFlushing) == 0;
        ::close(copyFd);
        ::close(fd);
        WriteResult result = failure(WriteResult::WriteFailed, error);
        if (sourceFailed)
            result.status = WriteResult::SourceFailed;
        if (!sourceReason.isEmpty())
            result.reason = sourceReason;
        if (restored)
            ::unlink(systemPath(copy).constData());
        else
            result.keptCopy = copy;
        return result;
    }
    ::close(copyFd);
    ::close(fd);
    whileWaiting(
            [&] {
                if (backupGenerations > 0) {
                    shiftBackups(target, backupGenerations);
                    if (::rename(systemPath(copy).constData(),
                                 systemPath(DocumentFile::backupFileName(target, 1)).constData())
                        == 0)
                        return 0;
                }
                ::unlink(systemPath(copy).constData());
                return 0;
            },
            whileFlushing);
    WriteResult result;
    result.written = written;
    return result;
}

} // namespace

namespace DocumentFile {

namespace {

int &backupGenerationCount()
{
    static int generations = 1;
    return generations;
}

} // namespace

int backupGenerations()
{
    return backupGenerationCount();
}

void setBackupGenerations(int generations)
{
    backupGenerationCount() = std::max(generations, 0);
}

void rotateBackups(const QString &path, int generations)
{
    if (generations < 1 || !exists(path))
        return;
    shiftBackups(path, generations);
    const QString newest = backupFileName(path, 1);
    // A second name keeps the old file, its owner and permissions at no cost; the save then
    // puts a new file under the first name.
    if (::link(systemPath(path).constData(), systemPath(newest).constData()) != 0)
        copyFile(path, newest);
}

QString resolvedTarget(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status = {};
        if (::lstat(systemPath(current).constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        std::vector<char> buffer(size_t(status.st_size > 0 ? status.st_size : 4096) + 1);
        const ssize_t length
                = ::readlink(systemPath(current).constData(), buffer.data(), buffer.size() - 1);
        if (length < 0)
            return current;
        const QString link = QFile::decodeName(QByteArray(buffer.data(), int(length)));
        current = link.startsWith(QLatin1Char('/'))
                          ? link
                          : QFileInfo(parentOf(current) + QLatin1Char('/') + link)
                                    .absoluteFilePath();
    }
    return current;
}

WriteResult write(const QString &path, const QByteArray &bytes, int backupGenerations)
{
    bool given = false;
    return write(
            path,
            [&bytes, &given](Piece &piece, QString *) {
                if (!given)
                    piece.bytes = bytes;
                given = true;
                return true;
            },
            backupGenerations);
}

WriteResult write(const QString &path,
                  const ByteProducer &produce,
                  int backupGenerations,
                  bool readsTarget,
                  const std::function<void()> &whileFlushing)
{
    const QString target = resolvedTarget(path);
    struct stat status = {};
    const bool existed = ::stat(systemPath(target).constData(), &status) == 0;
    if (existed && !S_ISREG(status.st_mode))
        return failure(WriteResult::OpenFailed, EISDIR);
    if (existed && ::access(systemPath(target).constData(), W_OK) != 0)
        return failure(WriteResult::OpenFailed, errno);
    if (existed && status.st_nlink > 1)
        return writeInPlace(target, produce, backupGenerations, readsTarget, whileFlushing);

    // What a save that died half way left beside the file goes before it could fill the disk.
    removeStaleSaveSiblings(target);
    QString temporary;
    const int fd = makeSaveSibling(target, temporary);
    // A file the user may write in a folder the user may not: written in place.
    if (fd < 0 && existed && (errno == EACCES || errno == EPERM || errno == EROFS))
        return writeInPlace(target, produce, backupGenerations, readsTarget, whileFlushing);
    if (fd < 0)
        return failure(WriteResult::OpenFailed, errno);
    const QByteArray temporaryName = systemPath(temporary);
    auto abandon = [&](WriteResult::Status outcome, int error) {
        ::close(fd);
        ::unlink(temporaryName.constData());
        return failure(outcome, error);
    };
    if (existed) {
        if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid())
            && ::fchown(fd, status.st_uid, status.st_gid) != 0) {
            // Replacing the file would take it from its owner or group: write it in place.
            ::close(fd);
            ::unlink(temporaryName.constData());
            return writeInPlace(target, produce, backupGenerations, readsTarget, whileFlushing);
        }
        if (::fchmod(fd, status.st_mode & 07777) != 0)
            return abandon(WriteResult::WriteFailed, errno);
    } else if (::fchmod(fd, creationMode()) != 0) {
        return abandon(WriteResult::WriteFailed, errno);
    }
    qint64 written = 0;
    bool sourceFailed = false;
    QString sourceReason;
    if (!writeProduced(fd, produce, written, sourceFailed, sourceReason, whileFlushing)) {
        WriteResult result = abandon(WriteResult::WriteFailed, errno);
        if (sourceFailed)
            result.status = WriteResult::SourceFailed;
        if (!sourceReason.isEmpty())
            result.reason = sourceReason;
        return result;
    }
    if (!flush(fd, whileFlushing))
        return abandon(WriteResult::WriteFailed, errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporaryName.constData());
        return failure(WriteResult::WriteFailed, error);
    }
    // Naming files can wait for the file system's journal as long as the data did.
    const int renameError = whileWaiting(
            [&] {
                if (existed)
                    rotateBackups(target, backupGenerations);
                return ::rename(temporaryName.constData(), systemPath(target).constData()) == 0
                               ? 0
                               : errno;
            },
            whileFlushing);
    if (renameError != 0) {
        ::unlink(temporaryName.constData());
        return failure(WriteResult::WriteFailed, renameError);
    }
    syncDirectory(parentOf(target), whileFlushing);
    WriteResult result;
    result.written = written;
    return result;
}

bool toggleOwnerWrite(const QString &path)
{
    const QByteArray name = systemPath(resolvedTarget(path));
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0)
        return false;
    return ::chmod(name.constData(), (status.st_mode ^ S_IWUSR) & 07777) == 0;
}

bool isWritable(const QString &path)
{
    const QByteArray name = systemPath(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0)
        return false;
    if (::access(name.constData(), W_OK) != 0)
        return false;
    // The super-user passes every permission check: the owner's bit is what marks the file
    // read-only for the editors.
    return ::geteuid() != 0 || (status.st_mode & S_IWUSR) != 0;
}

} // namespace DocumentFile
