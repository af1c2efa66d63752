#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One editor's auto-recovery file: a copy of a document's unsaved text in the auto-recovery
// store, open and locked while the editor owns it, so that another running environment
// neither offers it for recovery nor touches it. The store and its folders are the user's
// own (owner-only permissions; a folder or file that another user owns, or a symbolic link in
// its place, is refused), because the copies can hold anything the user types.
//
// The store holds one folder per document directory, named by the MD5 digest of the
// directory's path, and a folder "unsaved" for documents never saved under a full path.
// POSIX file calls with whole-file locks (Platform::lockWholeFile); no widget.
class AutoRecoveryFile
{
public:
    AutoRecoveryFile() = default;
    ~AutoRecoveryFile();
    AutoRecoveryFile(const AutoRecoveryFile &) = delete;
    AutoRecoveryFile &operator=(const AutoRecoveryFile &) = delete;

    // The recovery file of a document path in a store: store + "/unsaved/" + the file name for
    // a path whose directory is relative, else store + "/" + the MD5 hex digest of the
    // directory's path text + "/" + the file name.
    static QString fileNameFor(const QString &store, const QString &documentPath);
    // For a document never saved: the first of name, name.1, name.2 ... in the store's
    // "unsaved" folder that no file uses yet, so that two such documents of one name never
    // share a recovery file.
    static QString freeUnsavedFileName(const QString &store, const QString &name);
    // Makes the store and the folder of a recovery file in it, owner-only; false when either
    // is not a folder of this user's.
    static bool prepareFolder(const QString &store, const QString &fileName);
    // Whether a folder exists as a real folder (not a link) owned by this user.
    static bool isOwnFolder(const QString &path);

    // Opens the recovery file for reading and writing and locks it; with create a missing
    // file is made (owner-only). False, with nothing open, when the file does not exist (and
    // create is off), is not a plain file of this user's, or another holder has it locked.
    bool open(const QString &fileName, bool create);
    bool isOpen() const { return m_fd >= 0; }
    QString fileName() const { return m_fileName; }
    QByteArray readAll() const;
    // Replaces the whole content: the bytes go to a new locked file beside it, are forced to
    // the disk and renamed over the old one, so that a crash at any moment leaves a whole
    // copy. False when writing failed (the old copy stays).
    bool replace(const QByteArray &bytes);
    // Unlocks and closes; the file stays.
    void close();
    // Deletes the file, closes it and removes the folders above it that are left empty, up
    // to the store (never the store itself or anything above it).
    void remove(const QString &store);

    // Deletes the files of the store's folders whose modification time lies more than
    // ageDays whole days (QDateTime::daysTo) before now, except those another holder has
    // locked, and the folders left empty. Nothing for an age of 0 or less. The number deleted.
    static int removeExpired(const QString &store, int ageDays, const QDateTime &now);

private:
    int m_fd = -1;
    QString m_fileName;
};
