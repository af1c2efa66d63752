/*
 * Thin wrappers over the system's file calls, taking either an open descriptor or a path that is
 * first encoded for the file system. Results are plain booleans or a FileVersion, and a caller
 * that needs the cause of a failure has only errno.
 */
#include "platform/filelocks.h"

#include <QFile>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool lockWholeFile(int fd)
{
    if (fd < 0)
        return false;
    int result;
    do {
        // LOCK_NB makes a lock held elsewhere an immediate failure, which looks the same in the
        // result as any other error.
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool unlockWholeFile(int fd)
{
    return fd >= 0 && ::flock(fd, LOCK_UN) == 0;
}

// A lock follows the open file and not its name, so a file replaced between opening and locking
// leaves the caller with a lock on the old one; this comparison shows it.
bool pathNamesOpenFile(int fd, const QString &path)
{
    struct stat open;
    struct stat named;
    if (fd < 0 || ::fstat(fd, &open) != 0)
        return false;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    // Inode numbers are unique only within one device, so both must match.
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Covers the file itself; the directory entry of a newly created or renamed file is not part of
// it.
bool syncFileData(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Fails when newName already exists, so it never overwrites a file.
bool linkFile(const QString &existing, const QString &newName)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData())
           == 0;
}

// Size and time catch a file rewritten in place, where device and inode stay the same.
bool FileVersion::operator==(const FileVersion &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode
           && size == other.size && modifiedSeconds == other.modifiedSeconds
           && modifiedNanoseconds == other.modifiedNanoseconds;
}

FileVersion fileVersion(const QString &path)
{
    FileVersion version;
    struct stat status;
    // Any failure, not just a missing file, gives the default version with exists false. Two such
    // versions compare equal, so a file that stays absent counts as unchanged.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return version;
    version.exists = true;
    version.device = qint64(status.st_dev);
    version.inode = qint64(status.st_ino);
    version.size = qint64(status.st_size);
    version.modifiedSeconds = qint64(status.st_mtim.tv_sec);
    version.modifiedNanoseconds = qint64(status.st_mtim.tv_nsec);
    return version;
}

} // namespace Platform
