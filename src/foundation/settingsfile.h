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
    bool save();
    // Takes in what another instance wrote and writes this store's changes; true when the
    // file had changed on disk.
    bool sync();
    // Empties the store and moves the file aside to its ".bak" name.
    void reset();

    const Path &file() const { return m_file; }
    const SettingsMap &entries() const { return m_entries; }
    QDateTime lastModified() const { return m_lastModified; }
    bool isDirty() const { return m_dirty; }

private:
    void recordFileVersion();
    bool fileChanged() const;

    SettingsMap m_entries;
    Path m_file;
    QDateTime m_lastModified;
    bool m_dirty = false;
    Platform::FileVersion m_version;
};

// Reads the file into the map under the file's lock; the map is left as it was on failure.
// The version of the file read is given back when asked for.
bool readSettingsFile(const Path &file,
                      SettingsMap &entries,
                      Platform::FileVersion *version = nullptr);
// Writes the map beside the file and puts it in place of the file under the file's lock.
// The version of the file written is given back when asked for.
bool writeSettingsFile(const Path &file,
                       const SettingsMap &entries,
                       Platform::FileVersion *version = nullptr);
// Applies the source's own changes (set and removed entries) to the target. Always true.
bool mergeSettingChanges(SettingsMap &target, const SettingsMap &source);
