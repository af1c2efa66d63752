/*
 * Loads a whole file into memory and presents it as one section named "data" at a chosen base
 * address. The constructor reads the bytes once; the section is built later, when sections() first
 * calls readSections. Changing the base address only drops the section, so the file is not read
 * again.
 */
#include "foundation/loadfile/binaryloadfile.h"

#include "foundation/fileutils.h"
#include "foundation/hexception.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BinaryLoadFile::BinaryLoadFile(const QByteArray &fileName)
{
    const int fd = openFileShared(QFile::decodeName(fileName), O_RDONLY, 0);
    if (fd < 0)
        throw HException("cannot open " + fileName);
    struct stat status = {};
    // A section's size is 32 bits and a buffer's a little less; larger files are refused
    // rather than read in part.
    if (::fstat(fd, &status) != 0 || status.st_size < 0 || status.st_size > 0x7FFFFFF0) {
        ::close(fd);
        throw HException("cannot read " + fileName);
    }
    m_bytes.resize(int(status.st_size));
    qint64 total = 0;
    // A read may return fewer bytes than asked, so it is repeated. If the file shrank after fstat,
    // the loop ends early and the size check below refuses it.
    while (total < m_bytes.size()) {
        const ssize_t got = ::read(fd, m_bytes.data() + total, size_t(m_bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += got;
    }
    ::close(fd);
    if (total != m_bytes.size())
        throw HException("cannot read " + fileName);
}

BinaryLoadFile::~BinaryLoadFile()
{
    // The "data" section points into the bytes, so it goes first.
    m_sections.clear();
}

bool BinaryLoadFile::hasAddresses() const
{
    return false;
}

void BinaryLoadFile::setBaseAddress(qint32 address)
{
    if (address == m_baseAddress)
        return;
    m_sections.clear();
    // Without this reset, sections() would return the emptied list instead of calling readSections
    // again.
    m_sections.read = false;
    m_baseAddress = address;
}

bool BinaryLoadFile::readSections()
{
    // The section points into m_bytes without copying, so the bytes must not be resized while it
    // exists.
    m_sections.append(std::make_unique<StandardLoadFileSection>(
            QByteArray("data"),
            quint32(m_baseAddress),
            reinterpret_cast<const uchar *>(m_bytes.constData()),
            quint32(m_bytes.size())));
    return true;
}
