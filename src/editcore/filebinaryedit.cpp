/*
 * Edits a file's bytes through a piece table that lies over a byte store, so edits gather in
 * memory until writeFile sends the whole sequence to a new file. Two flags guard the edits:
 * read-only blocks changing a byte, fixed size blocks changing the length, and read-only data is
 * also fixed in size. save and saveAs differ in their checks and then share writeFile, which on
 * success goes over to reading from the file just written.
 */
#include "editcore/filebinaryedit.h"

#include "editcore/bytestore.h"
#include "editcore/documentfile.h"
#include "foundation/trace.h"

#include <QSaveFile>

#include <memory>

FileBinaryEdit::FileBinaryEdit(const Path &path)
    : m_path(path)
{
    if (path.isEmpty())
        return;
    // Both flags start together. A path that is writable but does not exist yet leaves the data
    // empty and editable, with no error set.
    m_readOnly = m_fixedSize = !path.isWritable();
    if (!path.exists())
        return;
    QString reason;
    std::shared_ptr<FileByteStore> store = FileByteStore::open(path.toString(), &reason);
    if (!store) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(path.toString(), reason);
        return;
    }
    m_bytes.reset(std::move(store));
    m_open = true;
}

FileBinaryEdit::~FileBinaryEdit() = default;

uchar FileBinaryEdit::byteAt(qint64 offset, bool *valid) const
{
    // The return value alone cannot tell a stored zero from an offset that could not be read;
    // callers that care pass valid.
    uchar value = 0;
    const bool readable = m_bytes.byteAt(offset, &value);
    if (valid)
        *valid = readable;
    return value;
}

bool FileBinaryEdit::setByte(qint64 offset, uchar value)
{
    // Only read-only counts here: overwriting a byte keeps the length, so fixed-size data still
    // accepts it.
    if (m_readOnly || offset < 0 || offset >= m_bytes.size())
        return false;
    m_bytes.replace(offset, value);
    m_modified = true;
    return true;
}

bool FileBinaryEdit::insertByte(qint64 offset, uchar value)
{
    if (m_fixedSize || offset < 0)
        return false;
    // An insertion beyond the end first grows the data up to the offset. With 10 bytes and offset
    // 12, the size becomes 12 and the new byte then makes it 13.
    if (offset > m_bytes.size())
        m_bytes.resize(offset);
    m_bytes.insert(offset, value);
    m_modified = true;
    return true;
}

bool FileBinaryEdit::removeByte(qint64 offset)
{
    // Where the length may not change, removing a byte means setting it to zero; setByte still
    // refuses when the data is read-only.
    if (m_fixedSize)
        return setByte(offset, 0);
    if (offset < 0 || offset >= m_bytes.size())
        return false;
    m_bytes.remove(offset);
    m_modified = true;
    return true;
}

bool FileBinaryEdit::save()
{
    if (m_readOnly) {
        m_error = QStringLiteral("%1 is read-only").arg(m_path.toString());
        return false;
    }
    if (m_path.isEmpty() || !m_path.isWritable()) {
        m_error = m_path.isEmpty() ? QStringLiteral("The data has no file")
                                   : QStringLiteral("%1 is not writable").arg(m_path.toString());
        return false;
    }
    return writeFile(m_path.toString());
}

bool FileBinaryEdit::saveAs(const Path &path)
{
    if (path.isEmpty()) {
        m_error = QStringLiteral("No file was named");
        return false;
    }
    if (!writeFile(path.toString()))
        return false;
    // Path and read-only state change only after the write succeeded, so a failed attempt leaves
    // the data tied to its former file.
    m_path = path;
    m_readOnly = false;
    return true;
}

// The backups come first, while the target still holds the old content. The new file takes the
// target's name only in commit(), so each earlier return leaves the target in place and the
// modified flag untouched.
bool FileBinaryEdit::writeFile(const QString &target)
{
    // The same backup generations as the code editor's; a backup never stops a save.
    DocumentFile::rotateBackups(target, DocumentFile::backupGenerations());
    QString reason;
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        if (traceLevelMask & 1)
            traceMessage("error", 1, "Can't open %s for writing", qPrintable(target));
        m_error = QStringLiteral("Cannot open %1 for writing: %2")
                          .arg(target, output.errorString());
        return false;
    }
    // The bytes go straight to the new file's descriptor, piece by piece; nothing goes through
    // the save file's own buffer. A save file that is not committed removes its new file.
    if (!m_bytes.writeTo(output.handle(), &reason)) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(target, reason);
        return false;
    }
    if (!output.commit()) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(target, output.errorString());
        return false;
    }
    m_modified = false;
    m_error.clear();
    // From now on the bytes come from the new file, which holds every edit: the memory the
    // edits took is given back.
    if (std::shared_ptr<FileByteStore> store = FileByteStore::open(target, &reason)) {
        // The edits are dropped only if the reopened file has the expected length. Otherwise the
        // present pieces stay in use, and the save still counts as done because the file has been
        // committed.
        if (store->size() == m_bytes.size()) {
            m_bytes.reset(std::move(store));
            m_open = true;
        }
    }
    return true;
}

bool FileBinaryEdit::toggleReadOnly()
{
    setReadOnly(!m_readOnly);
    return m_readOnly;
}

void FileBinaryEdit::setReadOnly(bool readOnly)
{
    // Setting read-only also fixes the size, but clearing it does not free the size again; that
    // takes setFixedSize(false).
    m_readOnly = readOnly;
    if (readOnly)
        m_fixedSize = true;
}

bool FileBinaryEdit::setFixedSize(bool fixed)
{
    // Read-only data stays fixed in size whatever is asked for.
    m_fixedSize = m_readOnly || fixed;
    return fixed;
}

bool FileBinaryEdit::resize(qint64 size)
{
    if (m_fixedSize || size < 0)
        return false;
    m_bytes.resize(size);
    return true;
}

qint64 FileBinaryEdit::indexOf(uchar value, qint64 from) const
{
    return m_bytes.indexOf(value, from);
}

void FileBinaryEdit::setData(const QByteArray &data)
{
    // The bytes now come from memory and not from the file, hence the cleared open flag. The path
    // is kept, so a later save() writes them there.
    m_bytes.reset(std::make_shared<MemoryByteStore>(data));
    m_open = false;
    m_modified = true;
}

qint64 FileBinaryEdit::read(qint64 offset, char *out, qint64 count) const
{
    return m_bytes.read(offset, out, count);
}
