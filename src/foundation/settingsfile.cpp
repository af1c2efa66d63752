#include "foundation/settingsfile.h"

#include "foundation/fileutils.h"
#include "foundation/lockfile.h"
#include "foundation/textutils.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QRegExp>

#include <cstdio>

namespace {

constexpr unsigned lockTimeoutMs = 1000;

QString companion(const Path &file, const char *suffix)
{
    return file.toString() + QLatin1String(suffix);
}

QByteArray settingsDocument(const SettingsMap &entries)
{
    QString text = QStringLiteral("<!DOCTYPE Drevon_Settings_File>\n<settings>\n");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it->state == SettingsEntry::Removed)
            continue;
        // Names are escaped like values: a name holding a quote must neither break the file
        // nor be able to plant a setting of its own.
        text += QLatin1String("  <setting name=\"") + escapeHtml(it.key()) + QLatin1String("\">")
                + escapeHtml(it->value) + QLatin1String("</setting>\n");
    }
    text += QLatin1String("</settings>\n");
    return text.toUtf8();
}

// Writes the whole document to the file and makes sure it reached the disk.
bool writeComplete(QFile &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size() && file.flush()
           && Platform::syncFileData(file.handle());
}

} // namespace

bool readSettingsFile(const Path &file, SettingsMap &entries, Platform::FileVersion *version)
{
    const QString name = file.toString();
    if (!QFileInfo::exists(name))
        return false;
    QTx::LockFile lock(companion(file, ".lck"));
    if (!lock.lock(lockTimeoutMs))
        return false;
    QFile input(name);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return false;
    if (version)
        *version = Platform::fileVersion(name);
    input.close();
    // XML does not know the middle-dot entity the writer uses; a reader that does not know
    // it either would silently drop the character.
    bytes.replace("&middot;", "&#183;");
    QDomDocument document;
    if (!document.setContent(bytes))
        return false;
    SettingsMap read;
    const QDomNodeList settings = document.elementsByTagName(QStringLiteral("setting"));
    for (int i = 0; i < settings.count(); ++i) {
        const QDomElement setting = settings.at(i).toElement();
        const QString settingName = setting.attribute(QStringLiteral("name"));
        if (settingName.isEmpty())
            continue;
        read.insert(settingName, SettingsEntry{setting.text(), SettingsEntry::Read});
    }
    entries = read;
    return true;
}

bool writeSettingsFile(const Path &file, const SettingsMap &entries, Platform::FileVersion *version)
{
    const QString name = file.toString();
    // The directory first: the lock file lives in it.
    ensureDirectory(QFileInfo(name).absolutePath());
    QTx::LockFile lock(companion(file, ".lck"));
    if (!lock.lock(lockTimeoutMs))
        return false;
    const QString newName = companion(file, ".new");
    QFile output(newName);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = writeComplete(output, settingsDocument(entries));
    output.close();
    if (!written || output.error() != QFileDevice::NoError) {
        // A short file must never take the place of the settings.
        QFile::remove(newName);
        return false;
    }
    // The previous version stays under the ".bak" name by a second link (or a copy), and the
    // new file replaces the settings in one rename: at no moment is there no settings file.
    const QString backupName = companion(file, ".bak");
    QFile::remove(backupName);
    if (QFileInfo::exists(name) && !Platform::linkFile(name, backupName))
        copyFile(name, backupName, false);
    if (std::rename(QFile::encodeName(newName).constData(), QFile::encodeName(name).constData())
        != 0)
        return false;
    if (version)
        *version = Platform::fileVersion(name);
    return true;
}

bool mergeSettingChanges(SettingsMap &target, const SettingsMap &source)
{
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (it->state == SettingsEntry::Set)
            target.insert(it.key(), SettingsEntry{it->value, SettingsEntry::Read});
        else if (it->state == SettingsEntry::Removed)
            target.remove(it.key());
    }
    return true;
}

SettingsFile::SettingsFile(const Path &file)
    : m_file(file)
{}

QString SettingsFile::value(const QString &name, const QString &defaultValue) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.cend() || it->state == SettingsEntry::Removed)
        return defaultValue;
    return it->value;
}

bool SettingsFile::setValue(const QString &name, const QString &value)
{
    const auto it = m_entries.constFind(name);
    if (it != m_entries.cend() && it->state != SettingsEntry::Removed && it->value == value)
        return true;
    m_entries.insert(name, SettingsEntry{value, SettingsEntry::Set});
    m_dirty = true;
    return true;
}

bool SettingsFile::remove(const QString &name)
{
    const auto it = m_entries.find(name);
    if (it != m_entries.end()) {
        it->state = SettingsEntry::Removed;
        m_dirty = true;
    }
    return true;
}

void SettingsFile::removeMatching(const QString &pattern)
{
    const QRegExp wildcard(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
    // Marked removed rather than erased, so that a merge with a newer file removes them there
    // too instead of bringing them back.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (wildcard.exactMatch(it.key()))
            it->state = SettingsEntry::Removed;
    }
    m_dirty = true;
}

void SettingsFile::recordFileVersion()
{
    m_lastModified = QFileInfo(m_file.toString()).lastModified();
    m_dirty = false;
}

bool SettingsFile::load()
{
    if (!readSettingsFile(m_file, m_entries, &m_version))
        return false;
    recordFileVersion();
    return true;
}

bool SettingsFile::save()
{
    if (!writeSettingsFile(m_file, m_entries, &m_version))
        return false;
    recordFileVersion();
    return true;
}

bool SettingsFile::fileChanged() const
{
    const Platform::FileVersion current = Platform::fileVersion(m_file.toString());
    return current.exists && current != m_version;
}

bool SettingsFile::sync()
{
    if (!fileChanged()) {
        if (m_dirty)
            save();
        return false;
    }
    if (!m_dirty) {
        load();
        return true;
    }
    SettingsMap merged;
    if (!readSettingsFile(m_file, merged)) {
        // Merging into nothing and saving would drop every setting this store did not
        // change; keep everything and try again at the next sync.
        return true;
    }
    mergeSettingChanges(merged, m_entries);
    Platform::FileVersion written;
    if (writeSettingsFile(m_file, merged, &written)) {
        m_entries = merged;
        m_version = written;
        recordFileVersion();
    }
    // Otherwise the changes keep their marks, so that the next sync merges them again.
    return true;
}

void SettingsFile::reset()
{
    m_entries.clear();
    const QString name = m_file.toString();
    const QString backupName = companion(m_file, ".bak");
    QFile::remove(backupName);
    QFile::rename(name, backupName);
    if (QFileInfo::exists(name))
        removeFile(name);
    m_dirty = false;
}
