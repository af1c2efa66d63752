#pragma once

#include "editcore/binaryeditinterface.h"
#include "editcore/bytepiecetable.h"
#include "foundation/path.h"

#include <QString>

class ByteStore;

// The bytes of a file for the binary editor. The file is read by offset as the editor shows or
// searches it, never loaded whole, so files larger than memory open at once; edits are kept
// beside the file's bytes until they are saved. A save writes a new file beside the old one
// and renames it into place: it never holds the file twice in memory, and a save that fails
// leaves the old file as it was and the data still modified.
class FileBinaryEdit : public BinaryEditInterface
{
public:
    // An empty path gives empty, writable, growable data. Otherwise the data is read-only and
    // fixed-size when the file is not writable, and holds the file's bytes when it exists and
    // is a regular file that can be read (errorString() says why not, otherwise).
    explicit FileBinaryEdit(const Path &path);
    ~FileBinaryEdit() override;

    qint64 size() const override { return m_bytes.size(); }
    uchar byteAt(qint64 offset, bool *valid = nullptr) const override;
    bool setByte(qint64 offset, uchar value) override;
    bool insertByte(qint64 offset, uchar value) override;
    bool removeByte(qint64 offset) override;
    // Refused when read-only or when the file is not writable.
    bool save() override;
    // Writes to the path (the caller has confirmed it); on success the path becomes the data's
    // file and read-only clears.
    bool saveAs(const Path &path) override;
    Path path() const override { return m_path; }
    void setPath(const Path &path) override { m_path = path; }
    bool toggleReadOnly() override;
    void setReadOnly(bool readOnly) override;
    bool isReadOnly() const override { return m_readOnly; }
    bool setFixedSize(bool fixed) override;
    bool isFixedSize() const override { return m_fixedSize; }
    bool resize(qint64 size) override;
    using BinaryEditInterface::indexOf;
    qint64 indexOf(uchar value, qint64 from) const override;
    // The bytes replace the data, which then differs from the file: modified is set.
    void setData(const QByteArray &data) override;
    bool isModified() const override { return m_modified; }
    void clearModified() override { m_modified = false; }
    qint64 read(qint64 offset, char *out, qint64 count) const override;
    QString errorString() const override { return m_error; }

    // Whether the file was opened and its bytes are the data (false for an empty path, a
    // missing file, and a file that could not be read).
    bool isOpen() const { return m_open; }
    // The pieces the data is made of, for tests and benchmarks.
    const BytePieceTable &pieces() const { return m_bytes; }

private:
    // Writes the data to a new file beside target and renames it over target.
    bool writeFile(const QString &target);

    BytePieceTable m_bytes;
    Path m_path;
    QString m_error;
    bool m_readOnly = false;
    bool m_fixedSize = false;
    bool m_modified = false;
    bool m_open = false;
};
