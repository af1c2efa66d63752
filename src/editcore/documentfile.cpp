#include "editcore/documentfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

bool readWhole(int fd, QByteArray &bytes, qint64 size)
{
    bytes.resize(int(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size_t(size - done), done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(int(done));
    return true;
}

// A new file beside the target that nobody else can have made or opened: owner-only until
// its permissions are set.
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

void syncDirectory(const QString &directory)
{
    const int fd = ::open(systemPath(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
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
    QByteArray bytes;
    bool ok = ::fstat(in, &status) == 0 && readWhole(in, bytes, status.st_size);
    ::close(in);
    if (!ok)
        return false;
    QString temporary;
    const int out = makeSibling(target, temporary);
    if (out < 0)
        return false;
    ok = writeWhole(out, bytes.constData(), bytes.size(), 0)
         && ::fchmod(out, status.st_mode & 07777) == 0 && ::fsync(out) == 0;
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
DocumentFile::WriteResult
writeInPlace(const QString &target, const QByteArray &bytes, int backupGenerations)
{
    using DocumentFile::WriteResult;
    const int fd = ::open(systemPath(target).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return failure(WriteResult::OpenFailed, errno);
    struct stat status = {};
    QByteArray old;
    if (::fstat(fd, &status) != 0 || !readWhole(fd, old, status.st_size)) {
        const int error = errno;
        ::close(fd);
        return failure(WriteResult::OpenFailed, error);
    }
    QString copy;
    int copyFd = makeSibling(target, copy);
    if (copyFd < 0)
        copyFd = makeTemporaryCopy(target, copy);
    if (copyFd < 0) {
        const int error = errno;
        ::close(fd);
        return failure(WriteResult::OpenFailed, error);
    }
    bool ok = writeWhole(copyFd, old.constData(), old.size(), 0) && ::fsync(copyFd) == 0;
    int error = errno;
    if (ok)
        ::fchmod(copyFd, status.st_mode & 07777);
    ::close(copyFd);
    if (!ok) {
        ::unlink(systemPath(copy).constData());
        ::close(fd);
        return failure(WriteResult::WriteFailed, error);
    }
    ok = writeWhole(fd, bytes.constData(), bytes.size(), 0) && ::ftruncate(fd, bytes.size()) == 0
         && ::fsync(fd) == 0;
    error = errno;
    if (!ok) {
        const bool restored = writeWhole(fd, old.constData(), old.size(), 0)
                              && ::ftruncate(fd, old.size()) == 0 && ::fsync(fd) == 0;
        ::close(fd);
        WriteResult result = failure(WriteResult::WriteFailed, error);
        if (restored)
            ::unlink(systemPath(copy).constData());
        else
            result.keptCopy = copy;
        return result;
    }
    ::close(fd);
    if (backupGenerations > 0) {
        shiftBackups(target, backupGenerations);
        if (::rename(systemPath(copy).constData(),
                     systemPath(DocumentFile::backupFileName(target, 1)).constData())
            != 0)
            ::unlink(systemPath(copy).constData());
    } else {
        ::unlink(systemPath(copy).constData());
    }
    return WriteResult();
}

} // namespace

namespace DocumentFile {

QString backupFileName(const QString &path, int generation)
{
    if (generation <= 1)
        return path + QLatin1String(".bak");
    return path + QLatin1String(".bak.") + QString::number(generation);
}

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
    const QString target = resolvedTarget(path);
    struct stat status = {};
    const bool existed = ::stat(systemPath(target).constData(), &status) == 0;
    if (existed && !S_ISREG(status.st_mode))
        return failure(WriteResult::OpenFailed, EISDIR);
    if (existed && ::access(systemPath(target).constData(), W_OK) != 0)
        return failure(WriteResult::OpenFailed, errno);
    if (existed && status.st_nlink > 1)
        return writeInPlace(target, bytes, backupGenerations);

    QString temporary;
    const int fd = makeSibling(target, temporary);
    // A file the user may write in a folder the user may not: written in place.
    if (fd < 0 && existed && (errno == EACCES || errno == EPERM || errno == EROFS))
        return writeInPlace(target, bytes, backupGenerations);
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
            return writeInPlace(target, bytes, backupGenerations);
        }
        if (::fchmod(fd, status.st_mode & 07777) != 0)
            return abandon(WriteResult::WriteFailed, errno);
    } else if (::fchmod(fd, creationMode()) != 0) {
        return abandon(WriteResult::WriteFailed, errno);
    }
    if (!writeWhole(fd, bytes.constData(), bytes.size(), 0) || ::fsync(fd) != 0)
        return abandon(WriteResult::WriteFailed, errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporaryName.constData());
        return failure(WriteResult::WriteFailed, error);
    }
    if (existed)
        rotateBackups(target, backupGenerations);
    if (::rename(temporaryName.constData(), systemPath(target).constData()) != 0) {
        const int error = errno;
        ::unlink(temporaryName.constData());
        return failure(WriteResult::WriteFailed, error);
    }
    syncDirectory(parentOf(target));
    return WriteResult();
}

bool toggleOwnerWrite(const QString &path)
{
    const QByteArray name = systemPath(resolvedTarget(path));
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0)
        return false;
    return ::chmod(name.constData(), (status.st_mode ^ S_IWUSR) & 07777) == 0;
}

} // namespace DocumentFile
