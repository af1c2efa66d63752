#pragma once

#include <QString>

// Whole-file locks and file identity on open file descriptors, for the framework's lock
// files and the atomic replacement of settings files.
namespace Platform {

// An exclusive lock on the whole file, failing at once when another open file holds it.
// The lock belongs to this open file: a second open of the same file, even in this
// process, does not get it. Advisory: it stops only those who lock too.
bool lockWholeFile(int fd);
bool unlockWholeFile(int fd);

// Whether the path still names the file open on the descriptor; false once it was
// removed or replaced.
bool pathNamesOpenFile(int fd, const QString &path);

// Forces the written data of the file to the disk.
bool syncFileData(int fd);

// Gives the existing file a second name; false when the file system cannot.
bool linkFile(const QString &existing, const QString &newName);

// What tells one version of a file from the next: replacing the file by renaming changes
// the inode even within one tick of the clock.
struct FileVersion
{
    bool exists = false;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    bool operator==(const FileVersion &other) const;
    bool operator!=(const FileVersion &other) const { return !(*this == other); }
};
FileVersion fileVersion(const QString &path);

} // namespace Platform
