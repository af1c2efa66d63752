#pragma once

#include <QString>
#include <QtGlobal>

struct stat;

// What an editor knows of its file on disk since it last read or wrote it: the modification
// and status-change times (to the nanosecond), the size and the file's identity (device and
// inode). One stat tells whether another program has since changed, replaced or deleted the
// file; the status-change time, which no program can set back, tells it even when the writer
// restored the modification time and the size. POSIX; no widget.
class DiskStamp
{
public:
    enum Change {
        Unchanged,
        Changed, // another time, size or identity: written or replaced by someone else
        Deleted  // the file is gone (or is no regular file any more)
    };

    // No file known: compares as unchanged with nothing on disk.
    DiskStamp() = default;
    // The state of the file now (links followed); a missing file gives a stamp that exists()
    // denies.
    static DiskStamp of(const QString &path);
    // The state of an open file, by its descriptor: what was read is what is stamped.
    static DiskStamp ofDescriptor(int descriptor);
    // The state a stat reported; what is no regular file gives a stamp that exists() denies.
    static DiskStamp fromStatus(const struct stat *status);

    bool exists() const { return m_exists; }
    qint64 size() const { return m_size; }

    // How the file now differs from what this stamp recorded. A stamp that recorded no file
    // sees a file that appeared as Changed.
    Change changeTo(const DiskStamp &now) const;

    bool operator==(const DiskStamp &other) const;
    bool operator!=(const DiskStamp &other) const { return !(*this == other); }

private:
    bool m_exists = false;
    qint64 m_size = -1;
    qint64 m_seconds = 0;
    qint64 m_nanoseconds = 0;
    qint64 m_changeSeconds = 0;
    qint64 m_changeNanoseconds = 0;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
