/*
 * Represents a block of memory contents at an address. A section either points to bytes kept
 * elsewhere or holds them itself, and m_data and m_size describe the contents in both cases. An
 * editable copy can be made beside the original, and readers choose which of the two they see. The
 * expanding kind grows its own bytes as data arrives.
 */
#include "foundation/loadfile/loadfilesection.h"

#include <cstring>

LoadFileSectionInterface::~LoadFileSectionInterface() = default;

// Only the pointer is kept, so the caller's bytes must outlive the section.
StandardLoadFileSection::StandardLoadFileSection(const QByteArray &name,
                                                 quint32 address,
                                                 const uchar *data,
                                                 quint32 size)
    : m_name(name)
    , m_address(address)
    , m_size(size)
    , m_data(data)
{}

StandardLoadFileSection::StandardLoadFileSection(const QByteArray &name,
                                                 quint32 address,
                                                 const QByteArray &owned)
    : m_owned(owned)
    , m_name(name)
    , m_address(address)
{
    // Points into the member rather than the argument, so the data lives as long as the section.
    setData(reinterpret_cast<const uchar *>(m_owned.constData()), quint32(m_owned.size()));
}

StandardLoadFileSection::~StandardLoadFileSection() = default;

QByteArray StandardLoadFileSection::name() const
{
    return m_name;
}

quint32 StandardLoadFileSection::address() const
{
    return m_address;
}

quint32 StandardLoadFileSection::size() const
{
    return m_size;
}

// Falls back to the original while no copy has been made.
const uchar *StandardLoadFileSection::data(bool preferCopy) const
{
    if (preferCopy && m_copy)
        return m_copy.get();
    return m_data;
}

// Made on the first call; later calls return the same copy with any changes, until discardCopy.
uchar *StandardLoadFileSection::copy()
{
    if (!m_copy) {
        m_copy.reset(new uchar[m_size ? m_size : 1]);
        if (m_size)
            std::memcpy(m_copy.get(), m_data, m_size);
    }
    return m_copy.get();
}

void StandardLoadFileSection::discardCopy()
{
    m_copy.reset();
}

void StandardLoadFileSection::setData(const uchar *data, quint32 size)
{
    m_data = data;
    m_size = size;
}

ExpandingLoadFileSection::ExpandingLoadFileSection(quint32 address)
    : StandardLoadFileSection(QByteArray(""), address, QByteArray())
{}

void ExpandingLoadFileSection::append(const uchar *bytes, int count)
{
    m_owned.append(reinterpret_cast<const char *>(bytes), count);
    // Appending may move the buffer, so the pointer is taken anew each time; pointers that data()
    // returned earlier may no longer be valid.
    setData(reinterpret_cast<const uchar *>(m_owned.constData()), quint32(m_owned.size()));
}
