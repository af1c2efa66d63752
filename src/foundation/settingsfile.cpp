#include "foundation/settingsfile.h"

#include "foundation/fileutils.h"
#include "foundation/lockfile.h"
#include "foundation/textutils.h"
#include "foundation/xml/xmlnesting.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

constexpr unsigned lockTimeoutMs = 1000;

QString companion(const Path &file, const char *suffix)
{
    return file.toString() + QLatin1String(suffix);
}

QByteArray contentHash(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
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

bool isEntityNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('#') || c == QLatin1Char('_')
           || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// The file's text as a conforming XML reader must see it to give what the settings have
// always meant: a carriage return in a value stays one (such a reader would make it a line
// feed), the middle-dot entity the writer uses is the character, and a reference to an entity
// XML does not know reads as nothing, as it always did. Markup is left as it stands, but for
// the line ends and tabs in the values of start tags.
QString settingsText(const QByteArray &bytes)
{
    const QString in = decodeXmlText(QByteArray(bytes).replace("&middot;", "&#183;"));
    QString out;
    out.reserve(in.size());
    const int size = in.size();
    int i = 0;
    while (i < size) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('<')) {
            const int end = XmlNesting::endOfMarkup(in, i);
            const QStringRef markup = in.midRef(i, end - i);
            if (markup.startsWith(QLatin1String("<!")) || markup.startsWith(QLatin1String("<?"))
                || markup.startsWith(QLatin1String("</"))) {
                out += markup;
            } else {
                // In a start tag's values, line ends and tabs stay what they are, where such a
                // reader would make each a blank.
                QChar quote;
                for (const QChar m : markup) {
                    if (!quote.isNull() && m == QLatin1Char('\n'))
                        out += QLatin1String("&#10;");
                    else if (!quote.isNull() && m == QLatin1Char('\r'))
                        out += QLatin1String("&#13;");
                    else if (!quote.isNull() && m == QLatin1Char('\t'))
                        out += QLatin1String("&#9;");
                    else
                        out += m;
                    if (quote.isNull() && (m == QLatin1Char('"') || m == QLatin1Char('\'')))
                        quote = m;
                    else if (m == quote)
                        quote = QChar();
                }
            }
            i = end;
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("&#13;");
            ++i;
        } else if (c == QLatin1Char('&')) {
            int end = i + 1;
            while (end < size && end - i <= 32 && isEntityNameCharacter(in.at(end)))
                ++end;
            if (end >= size || in.at(end) != QLatin1Char(';')) {
                out += c; // not a reference: the reader reports it
                ++i;
                continue;
            }
            const QStringRef name = in.midRef(i + 1, end - i - 1);
            static const QStringList known{QStringLiteral("amp"),
                                           QStringLiteral("lt"),
                                           QStringLiteral("gt"),
                                           QStringLiteral("quot"),
                                           QStringLiteral("apos")};
            if (name.startsWith(QLatin1Char('#')) || known.contains(name.toString()))
                out += in.midRef(i, end + 1 - i);
            i = end + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The settings of a document: every element named "setting", at any depth and in document
// order, with a name, and its whole text content as the value. Read by a streaming reader,
// which keeps the open elements in memory rather than on the stack: no nesting can end the
// process. False, with the reason, for a text that is not a settings document.
bool parseSettings(const QByteArray &bytes, SettingsMap &read, QString *reason)
{
    QXmlStreamReader reader(settingsText(bytes));
    reader.setNamespaceProcessing(false);
    bool inSetting = false;
    QString name;
    QString value;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() != QLatin1String("setting"))
                break;
            if (inSetting) {
                // The writer never nests them, and the text of nested ones would be counted
                // again at every level.
                reader.raiseError(QStringLiteral("a setting inside a setting"));
                break;
            }
            inSetting = true;
            name = reader.attributes().value(QLatin1String("name")).toString();
            value.clear();
            break;
        case QXmlStreamReader::Characters:
            if (inSetting)
                value += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (inSetting && reader.name() == QLatin1String("setting")) {
                inSetting = false;
                if (!name.isEmpty())
                    read.insert(name, SettingsEntry{value, SettingsEntry::Read});
            }
            break;
        default:
            break;
        }
    }
    if (!reader.hasError())
        return true;
    if (reason) {
        *reason = QStringLiteral("line %1, column %2: %3")
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber())
                          .arg(reader.errorString());
    }
    return false;
}

void setProblem(SettingsReadProblem *problem, SettingsReadProblem::Kind kind, const QString &text)
{
    if (problem)
        *problem = SettingsReadProblem{kind, text};
}

// Writes the document beside the file and renames it into place; the caller holds the lock.
bool replaceFile(const Path &file, const QByteArray &document, Platform::FileVersion *version)
{
    const QString name = file.toString();
    const QString newName = companion(file, ".new");
    QFile output(newName);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = writeComplete(output, document);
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

} // namespace

bool readSettingsFile(const Path &file,
                      SettingsMap &entries,
                      Platform::FileVersion *version,
                      SettingsReadProblem *problem,
                      QByteArray *hash)
{
    const QString name = file.toString();
    setProblem(problem, SettingsReadProblem::None, QString());
    if (!QFileInfo::exists(name)) {
        setProblem(problem, SettingsReadProblem::Missing, QStringLiteral("it does not exist"));
        return false;
    }
    QTx::LockFile lock(companion(file, ".lck"));
    // In a folder that takes no lock file the settings are read as they stand: they cannot be
    // written there either, and a start-up without them would lose the user's options.
    if (!lock.lock(lockTimeoutMs) && !lock.cannotBeMade()) {
        setProblem(
                problem,
                SettingsReadProblem::Locked,
                QStringLiteral("its lock file %1 is held elsewhere").arg(companion(file, ".lck")));
        return false;
    }
    QByteArray bytes;
    const FileReadResult read = readRegularFile(name, SettingsFile::maximumFileSize, bytes);
    if (read != FileReadResult::Read) {
        const QString reason = QStringLiteral("it ")
                               + fileReadProblem(read, name, SettingsFile::maximumFileSize);
        if (read == FileReadResult::NotRegular)
            setProblem(problem, SettingsReadProblem::Refused, reason);
        else if (read == FileReadResult::TooLarge)
            setProblem(problem, SettingsReadProblem::TooLarge, reason);
        else
            setProblem(problem, SettingsReadProblem::Unreadable, reason);
        return false;
    }
    if (version)
        *version = Platform::fileVersion(name);
    SettingsMap settings;
    QString reason;
    if (!parseSettings(bytes, settings, &reason)) {
        setProblem(problem, SettingsReadProblem::Damaged, reason);
        return false;
    }
    if (hash)
        *hash = contentHash(bytes);
    entries = settings;
    return true;
}

bool writeSettingsFile(const Path &file, const SettingsMap &entries, Platform::FileVersion *version)
{
    // The directory first: the lock file lives in it.
    ensureDirectory(QFileInfo(file.toString()).absolutePath());
    QTx::LockFile lock(companion(file, ".lck"));
    if (!lock.lock(lockTimeoutMs))
        return false;
    return replaceFile(file, settingsDocument(entries), version);
}

SettingsWriteResult writeSettingsFileOver(const Path &file,
                                          const SettingsMap &entries,
                                          const QByteArray &expectedHash,
                                          Platform::FileVersion *version,
                                          QByteArray *writtenHash)
{
    const QString name = file.toString();
    ensureDirectory(QFileInfo(name).absolutePath());
    QTx::LockFile lock(companion(file, ".lck"));
    if (!lock.lock(lockTimeoutMs))
        return SettingsWriteResult::Failed;
    // A file that went away holds nothing to lose; one that is there must be the one merged.
    if (QFileInfo::exists(name)) {
        QByteArray current;
        if (readRegularFile(name, SettingsFile::maximumFileSize, current) != FileReadResult::Read)
            return SettingsWriteResult::Failed;
        if (expectedHash.isNull() || contentHash(current) != expectedHash)
            return SettingsWriteResult::Changed;
    }
    const QByteArray document = settingsDocument(entries);
    if (!replaceFile(file, document, version))
        return SettingsWriteResult::Failed;
    if (writtenHash)
        *writtenHash = contentHash(document);
    return SettingsWriteResult::Written;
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
    if (!readSettingsFile(m_file, m_entries, &m_version, &m_readProblem, &m_contentHash))
        return false;
    recordFileVersion();
    return true;
}

bool SettingsFile::save()
{
    if (!writeSettingsFile(m_file, m_entries, &m_version))
        return false;
    m_contentHash = contentHash(settingsDocument(m_entries));
    recordFileVersion();
    return true;
}

bool SettingsFile::fileChanged() const
{
    const Platform::FileVersion current = Platform::fileVersion(m_file.toString());
    return current.exists && current != m_version;
}

// Reads what another instance wrote, applies this store's changes to it and writes the
// result, as long as nobody writes in between; otherwise reads and merges again.
bool SettingsFile::mergeAndWrite()
{
    for (int attempt = 0; attempt < MaximumMergeAttempts; ++attempt) {
        SettingsMap merged;
        QByteArray mergedHash;
        if (!readSettingsFile(m_file, merged, nullptr, nullptr, &mergedHash)) {
            // Merging into nothing and saving would drop every setting this store did not
            // change; keep everything and try again at the next sync.
            return false;
        }
        mergeSettingChanges(merged, m_entries);
        Platform::FileVersion written;
        QByteArray writtenHash;
        switch (writeSettingsFileOver(m_file, merged, mergedHash, &written, &writtenHash)) {
        case SettingsWriteResult::Written:
            m_entries = merged;
            m_version = written;
            m_contentHash = writtenHash;
            recordFileVersion();
            return true;
        case SettingsWriteResult::Changed:
            continue;
        case SettingsWriteResult::Failed:
            return false;
        }
    }
    return false;
}

bool SettingsFile::sync()
{
    if (!fileChanged()) {
        if (!m_dirty)
            return false;
        // The file looked unchanged; the write itself makes sure, under its lock.
        Platform::FileVersion written;
        QByteArray writtenHash;
        switch (writeSettingsFileOver(m_file, m_entries, m_contentHash, &written, &writtenHash)) {
        case SettingsWriteResult::Written:
            m_version = written;
            m_contentHash = writtenHash;
            recordFileVersion();
            return false;
        case SettingsWriteResult::Failed:
            return false;
        case SettingsWriteResult::Changed:
            break;
        }
    } else if (!m_dirty) {
        load();
        return true;
    }
    // Otherwise the changes keep their marks, so that the next sync merges them again.
    mergeAndWrite();
    return true;
}

void SettingsFile::reset()
{
    m_entries.clear();
    m_contentHash.clear();
    const QString name = m_file.toString();
    const QString backupName = companion(m_file, ".bak");
    QFile::remove(backupName);
    QFile::rename(name, backupName);
    if (QFileInfo::exists(name))
        removeFile(name);
    m_dirty = false;
}
