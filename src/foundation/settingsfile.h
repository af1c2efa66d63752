#pragma once

#include "foundation/path.h"
#include "platform/filelocks.h"

#include <QDateTime>
#include <QMap>
#include <QString>

// One setting of a store and how it stands against the file it was read from.
struct SettingsEntry
{
    enum State { Read = 0, Set = 1, Removed = 2 };

    QString value;
    int state = Read;
};

using SettingsMap = QMap<QString, SettingsEntry>;

// Why a settings file was not read.
struct SettingsReadProblem
{
    enum Kind {
        None,
        Missing,    // there is no such file
        Locked,     // another holder kept the lock for the whole time-out
        Unreadable, // the file cannot be opened or read
        Refused,    // not a regular file (a FIFO, a device): never read, never replaced
        Damaged,    // not a settings document
        TooLarge,   // larger than any settings file can be (maximumFileSize)
    };
    Kind kind = None;
    // The reason in words, with the place in the file where there is one.
    QString text;
};

// The persistent store of named text settings: one XML file shared by every running
// instance, an in-memory map, and a merge of this instance's changes into whatever another
// instance wrote meanwhile. Every read and write of the file happens under its lock file.
// No operation throws; failures show in the results.
class SettingsFile
{
public:
    explicit SettingsFile(const Path &file);

    QString value(const QString &name, const QString &defaultValue = QString()) const;
    bool setValue(const QString &name, const QString &value);
    bool remove(const QString &name);
    // Removes every setting whose whole name matches the wildcard pattern (case-sensitive).
    void removeMatching(const QString &pattern);

    bool load();
    // Writes the map over whatever the file holds.
    bool save();
    // Takes in what another instance wrote and writes this store's changes; true when the
    // file had changed on disk. The file is replaced only while it still holds what this store
    // merged with, as found under the lock of the write; when another instance wrote in
    // between, its file is read and merged again, so that no instance's change is lost.
    bool sync();
    // Empties the store and moves the file aside to its ".bak" name.
    void reset();

    const Path &file() const { return m_file; }
    const SettingsMap &entries() const { return m_entries; }
    QDateTime lastModified() const { return m_lastModified; }
    bool isDirty() const { return m_dirty; }
    // Why the last load did not read the file; kind None after a good one.
    const SettingsReadProblem &readProblem() const { return m_readProblem; }

    // The largest settings file that is read; a larger one is not read (TooLarge).
    static constexpr qint64 maximumFileSize = qint64(64) << 20;
    // How often sync reads, merges and tries to write again when other instances keep
    // writing in between.
    enum { MaximumMergeAttempts = 100 };

private:
    void recordFileVersion();
    bool fileChanged() const;
    bool mergeAndWrite();

    SettingsMap m_entries;
    Path m_file;
    QDateTime m_lastModified;
    bool m_dirty = false;
    Platform::FileVersion m_version;
    // A hash of the file's bytes as last read or written here; null when there was none.
    QByteArray m_contentHash;
    SettingsReadProblem m_readProblem;
};

// Reads the file into the map under the file's lock; the map is left as it was on failure.
// The version of the file read, a hash of its bytes and why it was not read are given back
// when asked for.
bool readSettingsFile(const Path &file,
                      SettingsMap &entries,
                      Platform::FileVersion *version = nullptr,
                      SettingsReadProblem *problem = nullptr,
                      QByteArray *contentHash = nullptr);
// Writes the map beside the file and puts it in place of the file under the file's lock.
// The version of the file written is given back when asked for.
bool writeSettingsFile(const Path &file,
                       const SettingsMap &entries,
                       Platform::FileVersion *version = nullptr);

enum class SettingsWriteResult {
    Written,
    Changed, // the file no longer held what was expected; nothing was written
    Failed,
};
// writeSettingsFile, done only when, under the lock, the file's bytes still have the
// expected hash (a null hash: when there is no file). The hash of the bytes written is given
// back when asked for.
SettingsWriteResult writeSettingsFileOver(const Path &file,
                                          const SettingsMap &entries,
                                          const QByteArray &expectedHash,
                                          Platform::FileVersion *version = nullptr,
                                          QByteArray *writtenHash = nullptr);
// Applies the source's own changes (set and removed entries) to the target. Always true.
bool mergeSettingChanges(SettingsMap &target, const SettingsMap &source);
