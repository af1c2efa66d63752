/*
 * Holds the sections of a load file and the operations common to its readers. Access goes through
 * sections(), which calls readSections on first use and remembers success in the list's read flag.
 * Readers either build sections there or fill the list beforehand through appendData. Sorting and
 * merging then work on that same list.
 */
#include "foundation/loadfile/loadfileinterface.h"

#include "foundation/hexception.h"

#include <algorithm>
#include <cstring>

LoadFileSections::LoadFileSections() = default;
LoadFileSections::~LoadFileSections() = default;

void LoadFileSections::append(std::unique_ptr<LoadFileSectionInterface> section)
{
    m_list.push_back(std::move(section));
}

void LoadFileSections::clear()
{
    m_list.clear();
}

void LoadFileSections::sortByAddress()
{
    // The stable sort keeps sections with equal addresses in the order they were made.
    std::stable_sort(m_list.begin(), m_list.end(), [](const auto &a, const auto &b) {
        return a->address() < b->address();
    });
}

LoadFileInterface::LoadFileInterface() = default;
LoadFileInterface::~LoadFileInterface() = default;

LoadFileSections &LoadFileInterface::sections()
{
    if (!m_sections.read) {
        if (!readSections())
            throw HException("cannot read sections from load file");
        // Set only after success, so a failed read is tried again on the next call.
        m_sections.read = true;
    }
    return m_sections;
}

bool StandardLoadFile::hasStartAddress() const
{
    return m_hasStartAddress;
}

void StandardLoadFile::setStartAddress(qint32 address)
{
    m_startAddress = address;
    m_hasStartAddress = true;
}

qint32 StandardLoadFile::startAddress() const
{
    return m_startAddress;
}

bool StandardLoadFile::hasAddresses() const
{
    return true;
}

void StandardLoadFile::setBaseAddress(qint32) {}

// Succeeds without adding anything, which suits readers that fill the list in their constructors.
bool StandardLoadFile::readSections()
{
    return true;
}

void StandardLoadFile::sortSections()
{
    sections().sortByAddress();
}

void StandardLoadFile::makeContiguous(uchar fill)
{
    LoadFileSections &list = sections();
    if (list.count() == 0)
        return;
    // In 64 bits, so that a section ending at the top of the address space cannot wrap round
    // into a too small buffer.
    quint64 lowest = 0xFFFFFFFFu;
    quint64 highestEnd = 0;
    for (int i = 0; i < list.count(); ++i) {
        const LoadFileSectionInterface *section = list.at(i);
        lowest = qMin<quint64>(lowest, section->address());
        highestEnd = qMax<quint64>(highestEnd, quint64(section->address()) + section->size());
    }
    if (lowest == 0xFFFFFFFFu || highestEnd == 0)
        return;
    // The limit of 64 MiB also keeps the span within the int that the buffer size is cast to.
    if (highestEnd - lowest > maximumContiguousSpan)
        throw HException("load file sections span too large an address range");

    // Sections of 4 bytes at 0x100 and 2 bytes at 0x110 give 0x12 = 18 bytes, 12 of them fill.
    // Where sections overlap, the one later in the list wins.
    QByteArray buffer(int(highestEnd - lowest), char(fill));
    for (int i = 0; i < list.count(); ++i) {
        const LoadFileSectionInterface *section = list.at(i);
        if (section->size())
            std::memcpy(buffer.data() + (section->address() - lowest),
                        section->data(false),
                        section->size());
    }
    // The old sections may own the bytes copied above, so they go only now. The read flag stays
    // set, so the merged section is not replaced by a new read.
    list.clear();
    list.append(std::make_unique<StandardLoadFileSection>(
            QByteArray("Contiguous section"), quint32(lowest), buffer));
}

void StandardLoadFile::appendData(quint64 address, const uchar *bytes, int count)
{
    // An end of exactly 2^32 is allowed, since the last byte is then at 0xFFFFFFFF.
    if (address + quint64(count) > quint64(1) << 32)
        throw HException("invalid address");
    // Only the last section can grow: after 16 bytes at 0x100, data at 0x110 continues it, and any
    // other address starts a new section even if it adjoins an earlier one.
    auto *current = dynamic_cast<ExpandingLoadFileSection *>(m_sections.last());
    if (!current || quint64(current->address()) + current->size() != address) {
        auto section = std::make_unique<ExpandingLoadFileSection>(quint32(address));
        current = section.get();
        m_sections.append(std::move(section));
    }
    current->append(bytes, count);
}
