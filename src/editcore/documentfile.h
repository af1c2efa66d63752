#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

// Writing a document's file so that a failure never costs the user the file: the new bytes
// are written whole beside the file, forced to the disk and only then renamed over it, with
// the file's permissions and owner kept and a symbolic link saved through to its target.
// Where the file cannot be replaced without changing who owns it, other hard links share it,
// or its folder takes no new file, it is overwritten in place, with a copy of the old bytes
// (beside it, else in the temporary folder) kept until the new ones are safely written. Backup
// generations ("name.bak", "name.bak.2" ...) are made only once the new bytes are safe. POSIX file
// calls; no widget.
class ByteStore;

namespace DocumentFile {

// Generation 1 is path + ".bak", generation k (2 and up) path + ".bak." + k.
QString backupFileName(const QString &path, int generation);
// Whether a file's name (or path) is one backupFileName makes.
bool isBackupFileName(const QString &path);

// How many generations the editors keep: 1 unless set otherwise; 0 keeps none. Shared by the
// code and binary editors; GUI thread only.
int backupGenerations();
void setBackupGenerations(int generations);

// Deletes generation N, renames generation k to k + 1 for k from N - 1 down to 1 where it
// exists, and makes generation 1 a copy of the file (a second name of it where the file
// system allows). Nothing happens for N below 1 or a file that does not exist. A step that
// fails is skipped: backups never stop a save.
void rotateBackups(const QString &path, int generations);

// The file a path finally names: symbolic links followed (also one whose target does not
// exist yet), relative targets read against the link's directory.
QString resolvedTarget(const QString &path);

struct WriteResult
{
    enum Status {
        Written,
        OpenFailed,  // the file (or its replacement beside it) could not be opened or made
        WriteFailed, // a write, the flush to the disk or the rename failed; the file is intact
        SourceFailed // the bytes could not be made (the producer failed); the file is intact
    };
    Status status = Written;
    // What the system said, for the user.
    QString reason;
    // Set when an in-place write failed and the old bytes could not be put back: the copy
    // that holds them.
    QString keptCopy;
    // The size of the file written.
    qint64 written = 0;
    bool ok() const { return status == Written; }
};

// The next part of a file being written: its bytes, then count bytes of a store from an offset
// (copied in the kernel where the files allow it).
struct Piece
{
    QByteArray bytes;
    const ByteStore *store = nullptr;
    qint64 offset = 0;
    qint64 count = 0;
    bool isEmpty() const { return bytes.isEmpty() && (!store || count <= 0); }
};

// Makes the bytes to write a piece at a time, in order: sets piece to the next one (empty
// once all are made) and returns true, or returns false with the reason.
using ByteProducer = std::function<bool(Piece &piece, QString *reason)>;

// The pieces copies and streamed writes move at a time.
constexpr qint64 copyPieceSize = qint64(1) << 20;

// Replaces the file (the target of a link) by the bytes as described above, rotating the
// given number of backup generations first.
WriteResult write(const QString &path, const QByteArray &bytes, int backupGenerations);
// The same for bytes made as they are written: the whole file is never held at once. A
// producer that reads the file it replaces (readsTarget) is drained whole first where the file
// must be overwritten in place, so that it never reads bytes already written over. With
// whileFlushing, the writes of large pieces, the renames of the file and its backups and every
// wait for the disk (for what was written a while ago, and at the end) run on a thread of their
// own, and whileFlushing is called once and then every hundredth of a second or so meanwhile.
WriteResult write(const QString &path,
                  const ByteProducer &produce,
                  int backupGenerations,
                  bool readsTarget = false,
                  const std::function<void()> &whileFlushing = nullptr);

// Flips the owner's write permission of the file (the target of a link), keeping every other
// permission bit; false when the file cannot be examined or changed.
bool toggleOwnerWrite(const QString &path);
// Whether an editor may write the file: the file exists, the system lets this process write it
// and, for the super-user, whom the system lets write any file, the owner's write permission
// (the one toggleOwnerWrite flips) is set.
bool isWritable(const QString &path);

} // namespace DocumentFile
