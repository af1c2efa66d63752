/*
 * Builds stamps from stat results and compares them. Both lookups end in fromStatus, and a failed
 * stat yields the default stamp, so a missing file and an unreachable one look alike. changeTo
 * relies on operator== before it asks which side exists.
 */
#include "editcore/diskstamp.h"

#include <QFile>

#include <sys/stat.h>

DiskStamp DiskStamp::of(const QString &path)
{
    struct stat status = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return DiskStamp();
    return fromStatus(&status);
}

DiskStamp DiskStamp::ofDescriptor(int descriptor)
{
    struct stat status = {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        return DiskStamp();
    return fromStatus(&status);
}

DiskStamp DiskStamp::fromStatus(const struct stat *status)
{
    DiskStamp stamp;
    // A path that now names a directory therefore reads as absent, and changeTo reports Deleted.
    if (!S_ISREG(status->st_mode))
        return stamp;
    stamp.m_exists = true;
    stamp.m_size = qint64(status->st_size);
    stamp.m_seconds = qint64(status->st_mtim.tv_sec);
    stamp.m_nanoseconds = qint64(status->st_mtim.tv_nsec);
    stamp.m_changeSeconds = qint64(status->st_ctim.tv_sec);
    stamp.m_changeNanoseconds = qint64(status->st_ctim.tv_nsec);
    stamp.m_device = quint64(status->st_dev);
    stamp.m_inode = quint64(status->st_ino);
    return stamp;
}

DiskStamp::Change DiskStamp::changeTo(const DiskStamp &now) const
{
    if (*this == now)
        return Unchanged;
    // Reached only when the stamps differ: two existing files, or one that appeared, give Changed.
    return m_exists && !now.m_exists ? Deleted : Changed;
}

bool DiskStamp::operator==(const DiskStamp &other) const
{
    if (m_exists != other.m_exists)
        return false;
    // Two absent stamps are equal without looking at the other fields.
    return !m_exists
           || (m_size == other.m_size && m_seconds == other.m_seconds
               && m_nanoseconds == other.m_nanoseconds && m_changeSeconds == other.m_changeSeconds
               && m_changeNanoseconds == other.m_changeNanoseconds && m_device == other.m_device
               && m_inode == other.m_inode);
}
