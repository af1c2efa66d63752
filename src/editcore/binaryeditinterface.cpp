/*
 * Supplies the byte-by-byte default for block reads, so a byte store must implement only byteAt to
 * be readable in blocks.
 */
#include "editcore/binaryeditinterface.h"

BinaryEditInterface::~BinaryEditInterface() = default;

qint64 BinaryEditInterface::read(qint64 offset, char *out, qint64 count) const
{
    qint64 done = 0;
    for (; done < count; ++done) {
        bool valid = false;
        const uchar value = byteAt(offset + done, &valid);
        if (!valid)
            break;
        out[done] = char(value);
    }
    return done;
}
