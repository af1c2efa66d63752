#include "foundation/fileutils.h"

#include "foundation/checksums.h"
#include "foundation/path.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file-system form of a path: cleaned, with the native separator.
QByteArray systemName(const QString &path)
{
    return QFile::encodeName(toNativeSeparators(path));
}

int openRetrying(const QByteArray &name, int flags, mode_t permission)
{
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC, permission);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads the whole file and hands it on in blocks, so that files of any size are digested
// without being held in memory.
template<typename Consume>
bool readWholeFile(const QString &path, Consume consume)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        consume(reinterpret_cast<const uchar *>(block.constData()), got);
    }
}

class FileDigest : public MD5Sum
{
public:
    using MD5Sum::append;
};

mode_t creationMask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Directories

QDir parentDirectory(const QDir &dir)
{
    const QString path = dir.absolutePath();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A directory right below the root has the root as its parent, not the empty text
    // (which QDir would read as the current directory).
    if (slash == 0)
        return QDir(QStringLiteral("/"));
    return QDir(path.left(slash));
}

bool makeDirectoryPath(const QDir &dir)
{
    if (dir.exists())
        return true;
    if (dir.isRoot())
        return false;
    const QDir parent = parentDirectory(dir);
    if (!parent.exists() && parent.absolutePath() != dir.absolutePath())
        makeDirectoryPath(parent);
    return dir.mkdir(dir.absolutePath());
}

bool ensureDirectory(const QString &path)
{
    return makeDirectoryPath(QDir(path));
}

void ensureParentDirectory(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    makeDirectoryPath(QDir(QFileInfo(filePath).absolutePath()));
}

bool copyDirectory(const QString &sourceDir, const QString &targetDir)
{
    const QFileInfo sourceInfo(sourceDir);
    const QFileInfo targetInfo(targetDir);
    if (!sourceInfo.isDir() || !targetInfo.isDir())
        return false;
    const QDir source(sourceDir);
    QDir target(targetDir);
    const QFileInfoList entries = source.entryInfoList();
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (entry.isDir()) {
            QFileInfo counterpart(target.filePath(name));
            if (!counterpart.exists()) {
                target.mkdir(name);
                counterpart.refresh();
            }
            if (!counterpart.exists() || !counterpart.isDir())
                return false;
            if (!copyDirectory(entry.absoluteFilePath(), counterpart.absoluteFilePath()))
                return false;
        } else if (entry.isFile()) {
            if (!copyFile(entry.absoluteFilePath(), target.absolutePath(), false))
                return false;
        }
    }
    return true;
}

bool removeDirectory(const QString &path)
{
    return ::rmdir(systemName(path).constData()) == 0;
}

bool removeDirectoryContents(const QString &path)
{
    const QFileInfoList entries = QDir(path).entryInfoList();
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString full = entry.absoluteFilePath();
        if (entry.isSymLink()) {
            // A link is removed itself; neither it nor the mode of what it names is touched.
            ::unlink(systemName(full).constData());
        } else if (entry.isDir()) {
            removeDirectoryContents(full);
            removeDirectory(full);
        } else {
            removeFile(full);
        }
    }
    return true;
}

bool removeDirectoryTree(const QString &path)
{
    removeDirectoryContents(path);
    return removeDirectory(path);
}

bool removeEmptyDirectories(const QString &path)
{
    QDir dir(QFileInfo(path).absoluteFilePath());
    for (;;) {
        if (!dir.exists())
            break;
        if (!dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                     .isEmpty())
            break;
        if (!removeDirectory(dir.absolutePath()))
            break;
        if (!dir.cdUp())
            break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Files

bool copyFile(const QString &source, const QString &target, bool createDirectory)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists())
        return false;
    if (createDirectory)
        makeDirectoryPath(QFileInfo(target).dir());
    QString destination = target;
    if (QFileInfo(target).isDir())
        destination = target + QLatin1Char('/') + sourceInfo.fileName();

    const int in = openRetrying(systemName(source), O_RDONLY, 0);
    if (in < 0)
        return false;
    struct stat status = {};
    if (::fstat(in, &status) != 0) {
        ::close(in);
        return false;
    }
    // Opening the destination truncates it, so a copy onto the source itself (or onto another
    // name of the same file) would destroy the data it is about to read.
    struct stat existing = {};
    if (::stat(systemName(destination).constData(), &existing) == 0
        && existing.st_dev == status.st_dev && existing.st_ino == status.st_ino) {
        ::close(in);
        return false;
    }
    const int out = openRetrying(systemName(destination), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }

    bool ok = true;
    QByteArray block(131072, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, block.data(), size_t(block.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!writeAllToDescriptor(out, block.constData(), got)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        return false;

    const QByteArray name = systemName(destination);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0)
        return false;
    return ::chmod(name.constData(), (status.st_mode & 07777) & ~creationMask()) == 0;
}

bool removeUnlessRegular(const QString &path)
{
    const QByteArray name = systemName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0 || S_ISREG(status.st_mode)
        || S_ISDIR(status.st_mode))
        return true;
    return ::unlink(name.constData()) == 0;
}

bool removeFile(const QString &path)
{
    return removeSystemFile(systemName(path));
}

bool removeSystemFile(const QByteArray &name)
{
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0)
        return false;
    // A link is deleted without changing the mode of the file it names.
    if (!S_ISLNK(status.st_mode) && ::chmod(name.constData(), status.st_mode | S_IWUSR) != 0)
        return false;
    return ::unlink(name.constData()) == 0;
}

bool setFileWritable(const QString &path, bool writable)
{
    const int fd = openFileShared(path, O_RDONLY, 0);
    if (fd < 0)
        return false;
    struct stat status = {};
    bool ok = ::fstat(fd, &status) == 0;
    if (ok) {
        const mode_t mode = writable ? (status.st_mode | S_IWUSR) : (status.st_mode & ~S_IWUSR);
        ok = ::fchmod(fd, mode & 07777) == 0;
    }
    ::close(fd);
    return ok;
}

bool writeFileKeepingTime(const QString &path, const QByteArray &bytes, bool readOnly, qint64 time)
{
    const int fd = openFileShared(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return false;
    if (!writeAllToDescriptor(fd, bytes.constData(), bytes.size())) {
        ::close(fd);
        return false;
    }
    struct stat status = {};
    const bool statOk = ::fstat(fd, &status) == 0;
    // A failed close can be the first report of a lost write (full disk, network file).
    if (::close(fd) != 0 || !statOk)
        return false;

    const QByteArray name = QFile::encodeName(path);
    struct timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = time_t(time);
    if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0)
        return false;
    if (readOnly && ::chmod(name.constData(), (status.st_mode & 07777) & ~S_IWUSR) != 0)
        return false;
    return true;
}

qint64 fileModificationTime(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return qint64(status.st_mtime);
}

int openFileShared(const QString &path, int flags, int permission)
{
    return openRetrying(QFile::encodeName(path), flags, mode_t(permission));
}

FILE *openFileWide(const QString &path, const char *mode)
{
    // "e": the stream is not inherited by child processes.
    const QByteArray fullMode = QByteArray(mode) + 'e';
    return std::fopen(QFile::encodeName(path).constData(), fullMode.constData());
}

bool fileCrc32(const Path &path, quint32 &crc)
{
    quint32 running = 0xFFFFFFFFu;
    qint64 total = 0;
    const bool ok = readWholeFile(path.toString(), [&](const uchar *data, qint64 length) {
        running = crc32Update(running, data, length);
        total += length;
    });
    if (!ok)
        return false;
    crc = total ? ~running : 0;
    return true;
}

QString fileMd5(const Path &path)
{
    FileDigest digest;
    const bool ok = readWholeFile(path.toString(), [&](const uchar *data, qint64 length) {
        digest.append(data, length);
    });
    return ok ? QString::fromLatin1(digest.hexDigest()) : QString();
}

QString makeTempFileName(const QString &directory)
{
    QByteArray pattern = QFile::encodeName(directory + QLatin1String("/tmpXXXXXX"));
    int fd;
    do {
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return QString();
    ::close(fd);
    return QFile::decodeName(pattern);
}

namespace {

// Opens a regular file for reading; anything else is refused before a read could block:
// opening a FIFO for reading waits for a writer, so the open itself must not block.
FileReadResult openRegularFile(const QString &path, int *fd, qint64 *size)
{
    *fd = -1;
    const QByteArray name = QFile::encodeName(path);
    // Opening a device can act on it (a tape rewinds, a terminal becomes the controlling
    // one): what is no regular file is not opened at all. The check after the open catches a
    // file swapped in between.
    struct stat before;
    if (::stat(name.constData(), &before) == 0 && !S_ISREG(before.st_mode))
        return FileReadResult::NotRegular;
    *fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (*fd < 0)
        return FileReadResult::CannotOpen;
    struct stat status;
    if (::fstat(*fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(*fd);
        *fd = -1;
        return FileReadResult::NotRegular;
    }
    *size = status.st_size;
    return FileReadResult::Read;
}

} // namespace

FileReadResult readRegularFileHead(const QString &path, int count, QByteArray &bytes)
{
    bytes.clear();
    int fd = -1;
    qint64 size = 0;
    const FileReadResult opened = openRegularFile(path, &fd, &size);
    if (opened != FileReadResult::Read)
        return opened;
    QByteArray head(count, Qt::Uninitialized);
    int done = 0;
    FileReadResult result = FileReadResult::Read;
    while (done < count) {
        const ssize_t got = ::read(fd, head.data() + done, size_t(count - done));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result = FileReadResult::ReadError;
            break;
        }
        done += int(got);
    }
    ::close(fd);
    if (result == FileReadResult::Read)
        bytes = head.left(done);
    return result;
}

FileReadResult readRegularFile(const QString &path, qint64 maximumSize, QByteArray &bytes)
{
    bytes.clear();
    int fd = -1;
    qint64 size = 0;
    const FileReadResult opened = openRegularFile(path, &fd, &size);
    if (opened != FileReadResult::Read)
        return opened;
    if (size > maximumSize) {
        ::close(fd);
        return FileReadResult::TooLarge;
    }
    QByteArray read;
    read.reserve(int(size));
    char chunk[65536];
    FileReadResult result = FileReadResult::Read;
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            result = FileReadResult::ReadError;
            break;
        }
        // The file may have grown since it was looked at.
        if (read.size() + qint64(count) > maximumSize) {
            result = FileReadResult::TooLarge;
            break;
        }
        read.append(chunk, int(count));
    }
    ::close(fd);
    if (result == FileReadResult::Read)
        bytes = read;
    return result;
}

QString fileReadProblem(FileReadResult result, const QString &path, qint64 maximumSize)
{
    switch (result) {
    case FileReadResult::Read:
        return QString();
    case FileReadResult::CannotOpen:
        return QStringLiteral("cannot be opened");
    case FileReadResult::NotRegular:
        return QStringLiteral("is not a regular file");
    case FileReadResult::TooLarge: {
        const qint64 size = QFileInfo(path).size();
        return QStringLiteral("holds %1 bytes, which exceeds the limit of %2 bytes")
                .arg(qMax(size, maximumSize + 1))
                .arg(maximumSize);
    }
    case FileReadResult::ReadError:
        return QStringLiteral("cannot be read");
    }
    return QString();
}

namespace {

// Writes a temporary file beside path with write(fd) and renames it over path, as
// saveFileWhole describes.
bool saveThroughSibling(const QString &path, const std::function<bool(int)> &write)
{
    const QByteArray name = systemName(path);
    struct stat existing = {};
    const bool exists = ::lstat(name.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // A file the user made read-only stays as it is.
    if (exists && S_ISREG(existing.st_mode) && ::access(name.constData(), W_OK) != 0)
        return false;
    removeStaleSaveSiblings(path);
    QString temporary;
    const int fd = makeSaveSibling(path, temporary);
    if (fd < 0)
        return false;
    const QByteArray temporaryName = systemName(temporary);
    // Only a regular file hands on its permissions; what a link names is not looked at.
    const mode_t mode = exists && S_ISREG(existing.st_mode) ? existing.st_mode & 07777
                                                            : 0666 & ~creationMask();
    bool ok = ::fchmod(fd, mode) == 0 && write(fd) && ::fsync(fd) == 0;
    // A failed close can be the first report of a lost write (full disk, network file).
    if (::close(fd) != 0)
        ok = false;
    // The rename replaces the name itself: a link there goes, its target is left alone.
    if (ok)
        ok = ::rename(temporaryName.constData(), name.constData()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(temporaryName.constData());
        errno = error;
    }
    return ok;
}

} // namespace

bool saveFileWhole(const QString &path, const QByteArray &data)
{
    return saveThroughSibling(path, [&data](int fd) {
        return writeAllToDescriptor(fd, data.constData(), data.size());
    });
}

bool saveFileFrom(const QString &path, QIODevice &source)
{
    return saveThroughSibling(path, [&source](int fd) {
        QByteArray block(1 << 16, Qt::Uninitialized);
        for (;;) {
            const qint64 got = source.read(block.data(), block.size());
            if (got < 0)
                return false;
            if (got == 0)
                return source.atEnd();
            if (!writeAllToDescriptor(fd, block.constData(), got))
                return false;
        }
    });
}

namespace {

// What a temporary file beside target begins with, in the file system's bytes; the six
// characters of mkostemp follow. A long name is cut, whole characters at a time, so that the
// whole fits the file system's limit on a name.
QByteArray saveSiblingPrefix(const QString &target, QByteArray *directory)
{
    const QFileInfo info(target);
    *directory = systemName(info.absolutePath());
    QString base = info.fileName();
    while (QFile::encodeName(base).size() > 200)
        base.chop(base.size() > 1 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
    return '.' + QFile::encodeName(base) + ".ambrel-";
}

} // namespace

int makeSaveSibling(const QString &target, QString &name)
{
    QByteArray directory;
    QByteArray pattern = saveSiblingPrefix(target, &directory);
    pattern = directory + '/' + pattern + "XXXXXX";
    int fd;
    do {
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // The lock tells a later save that this file is in use; the system drops it with the
    // last descriptor, also when the program dies half way.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
    name = QFile::decodeName(pattern);
    return fd;
}

QStringList removeStaleSaveSiblings(const QString &target)
{
    QByteArray directory;
    const QByteArray prefix = saveSiblingPrefix(target, &directory);
    QStringList kept;
    DIR *listing = ::opendir(directory.constData());
    if (!listing)
        return kept;
    QList<QByteArray> candidates;
    while (const struct dirent *entry = ::readdir(listing)) {
        const QByteArray entryName(entry->d_name);
        if (entryName.size() == prefix.size() + 6 && entryName.startsWith(prefix))
            candidates << directory + '/' + entryName;
    }
    ::closedir(listing);
    for (const QByteArray &name : candidates) {
        const int fd = openRetrying(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
        if (fd < 0)
            continue;
        struct stat status = {};
        const bool ours = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                          && status.st_uid == ::geteuid();
        // A save still writing holds its lock: only a file nobody holds is left over.
        const bool stale = ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlink(name.constData()) != 0)
            kept << QFile::decodeName(name);
        ::close(fd);
    }
    return kept;
}

bool writeAllToDescriptor(int fd, const char *data, qint64 length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, size_t(qMin<qint64>(length, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}

QString keepDamagedFile(const QString &path)
{
    const QString damaged = path + QLatin1String(".damaged");
    QFile::remove(damaged);
    return QFile::rename(path, damaged) ? damaged : QString();
}
