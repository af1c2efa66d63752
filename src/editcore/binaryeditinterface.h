#pragma once

#include "foundation/path.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The bytes a binary editor shows and changes. The editor reads and changes bytes only through
// this interface, so that any byte store (a file, a debugger's memory) can stand behind it.
// Offsets and sizes are 64-bit, so that files of any size fit.
//
// Read-only data refuses every change; fixed-size data keeps its length: inserts are refused,
// and removing a byte writes 0 there instead.
class BinaryEditInterface
{
public:
    BinaryEditInterface() = default;
    virtual ~BinaryEditInterface();
    BinaryEditInterface(const BinaryEditInterface &) = delete;
    BinaryEditInterface &operator=(const BinaryEditInterface &) = delete;

    // What the kind of store can do at all, whatever its current flags: be read, be changed,
    // change its length. A file can do all three.
    virtual bool canRead() const { return true; }
    virtual bool canWrite() const { return true; }
    virtual bool canResize() const { return true; }

    virtual qint64 size() const = 0;
    // The byte at an offset; 0 with valid false beyond the end, and where the byte cannot be
    // read.
    virtual uchar byteAt(qint64 offset, bool *valid = nullptr) const = 0;
    // False when read-only or beyond the end; otherwise stores the byte and sets modified.
    virtual bool setByte(qint64 offset, uchar value) = 0;
    // False when fixed-size. Inside the data the bytes from the offset move up one place; at or
    // beyond the end the data is first extended with zeros to offset + 1 bytes. Sets modified.
    virtual bool insertByte(qint64 offset, uchar value) = 0;
    // Fixed-size data: writes 0 at the offset instead (false when read-only or beyond the
    // end). Otherwise false for an offset beyond the end, else removes the byte. Sets modified.
    virtual bool removeByte(qint64 offset) = 0;
    // Writes the data back to its file; modified clears only when all of it was written.
    virtual bool save() = 0;
    // Writes the data to another file, which then becomes the data's file.
    virtual bool saveAs(const Path &path) = 0;
    virtual Path path() const = 0;
    virtual void setPath(const Path &path) = 0;
    // Flips read-only; becoming read-only also fixes the size. Answers the new value.
    virtual bool toggleReadOnly() = 0;
    // Read-only also fixes the size.
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool isReadOnly() const = 0;
    // Read-only data stays fixed-size. Answers the argument.
    virtual bool setFixedSize(bool fixed) = 0;
    virtual bool isFixedSize() const = 0;
    // False when fixed-size; otherwise the new bytes are 0, and a smaller size drops bytes.
    virtual bool resize(qint64 size) = 0;
    // The first offset that holds the value, at or after from; -1 when there is none.
    qint64 indexOf(uchar value) const { return indexOf(value, 0); }
    virtual qint64 indexOf(uchar value, qint64 from) const = 0;
    // Replaces the bytes.
    virtual void setData(const QByteArray &data) = 0;
    virtual bool isModified() const = 0;
    virtual void clearModified() = 0;

    // Copies up to count bytes from offset into out; answers how many were copied, stopping at
    // the end or before the first byte that cannot be read. The default reads byte by byte.
    virtual qint64 read(qint64 offset, char *out, qint64 count) const;
    // Why the last load or save failed, for the user; empty when nothing failed.
    virtual QString errorString() const { return QString(); }
};
