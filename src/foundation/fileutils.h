#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <cstdio>

class Path;
class QIODevice;

// Making, copying, removing and examining files and directories. None of these functions
// throws: failure is reported by the result (false, -1, none or the empty text), and nothing
// already done is rolled back.

// Creates the directory and every missing parent.
bool makeDirectoryPath(const QDir &dir);
bool ensureDirectory(const QString &path);
// Creates the directory that will hold the file; an empty path does nothing.
void ensureParentDirectory(const QString &filePath);
// The directory above: the absolute path cut before its last '/'.
QDir parentDirectory(const QDir &dir);
// Copies a tree into an existing target directory.
bool copyDirectory(const QString &sourceDir, const QString &targetDir);
// Removes an empty directory.
bool removeDirectory(const QString &path);
// Removes what the directory's default listing shows; hidden entries stay. Always true.
bool removeDirectoryContents(const QString &path);
bool removeDirectoryTree(const QString &path);
// Removes the directory, then each parent in turn while it is empty. Always true.
bool removeEmptyDirectories(const QString &path);

// Copies one file keeping its times and mode; the target may be an existing directory.
// A copy onto the source itself writes nothing and gives false.
bool copyFile(const QString &source, const QString &target, bool createDirectory);
// Removes what stands under the name unless it is a regular file or a folder: a symbolic link,
// a FIFO, a device. A tool about to write the name then makes a file of its own rather than
// writing through the link or blocking on the FIFO. False when something stays in the way.
bool removeUnlessRegular(const QString &path);
// Makes the file writable, then deletes it.
bool removeFile(const QString &path);
// The same for a path given as the file system's bytes, which need not be valid text.
bool removeSystemFile(const QByteArray &name);
bool setFileWritable(const QString &path, bool writable);
// Writes the bytes and gives the file the time (seconds since 1970 UTC) as access and
// modification time, then clears its owner-write bit when asked.
bool writeFileKeepingTime(const QString &path, const QByteArray &data, bool readOnly, qint64 time);
// Writes the bytes to a temporary file beside path and renames it into place: false, with a
// former file left as it was, when any byte could not be written. (A buffered QSaveFile
// reports a short write on a full disk as success and would commit the truncated file.)
// The name gets a regular file of its own: a symbolic link standing there is replaced, never
// written through, and a FIFO or a device is replaced without being opened; a folder is
// refused, and so is a regular file the user may not write. A regular file keeps its
// permissions.
bool saveFileWhole(const QString &path, const QByteArray &data);
// The same for the bytes read from source to its end, a piece at a time: false also when a
// read fails.
bool saveFileFrom(const QString &path, QIODevice &source);
// A new, empty temporary file beside target for a save to write and rename into place, named
// "." + the target's name + ".ambrel-" + six characters, owner-only and locked for as long as
// the descriptor stays open; -1 (errno set) when none can be made.
int makeSaveSibling(const QString &target, QString &name);
// Removes what saves of target that died half way left: temporary files of that naming that
// no live save holds locked. Gives those that are still there and could not be removed.
QStringList removeStaleSaveSiblings(const QString &target);
// Reads a whole regular file of at most maximumSize bytes. Anything else is refused before a
// read could block or never end, and without being opened: a FIFO, a device or a folder. A
// symbolic link is followed to a regular file only. On failure the bytes are left empty and
// fileReadProblem() tells why.
enum class FileReadResult { Read, CannotOpen, NotRegular, TooLarge, ReadError };
FileReadResult readRegularFile(const QString &path, qint64 maximumSize, QByteArray &bytes);
// The first count bytes of a regular file (fewer when it is shorter), refusing the same files.
FileReadResult readRegularFileHead(const QString &path, int count, QByteArray &bytes);
// The reason in words, to follow the file's name: "is not a regular file", "holds 1073741824
// bytes, which exceeds the limit of 33554432 bytes" and so on; empty for Read.
QString fileReadProblem(FileReadResult result, const QString &path, qint64 maximumSize);
// Seconds since 1970 UTC of the last modification, or 0 when the file cannot be examined.
qint64 fileModificationTime(const QString &path);
// Writes all length bytes to the descriptor, in pieces and again after a signal; false on any
// error or when nothing more can be written.
bool writeAllToDescriptor(int fd, const char *data, qint64 length);
// A file descriptor opened with the given open(2) flags and permission, or -1.
int openFileShared(const QString &path, int flags, int permission);
// A buffered stream opened with an fopen mode such as "rb" or "wb", or none.
FILE *openFileWide(const QString &path, const char *mode);
// The CRC-32 of the whole file; false, with crc untouched, when it cannot be read.
bool fileCrc32(const Path &path, quint32 &crc);
// The MD5 text of the whole file, or empty when it cannot be read.
QString fileMd5(const Path &path);
// A new, empty file named directory + "/tmp" + six characters, created with owner-only
// permissions so that nobody can claim the name first; empty when none can be made.
QString makeTempFileName(const QString &directory);
// Keeps a file that could not be read back (a damaged settings or session file) beside its
// replacement: renames it to its name + ".damaged", replacing an older copy of that name, so
// that the next save does not write over it. The copy's name, or empty when it could not be
// moved.
QString keepDamagedFile(const QString &path);
