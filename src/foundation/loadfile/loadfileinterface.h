#pragma once

#include "foundation/loadfile/loadfilesection.h"

#include <memory>
#include <vector>

// The sections of a load file in the order they were made; it owns them.
class LoadFileSections
{
public:
    LoadFileSections();
    virtual ~LoadFileSections();
    LoadFileSections(const LoadFileSections &) = delete;
    LoadFileSections &operator=(const LoadFileSections &) = delete;

    int count() const { return int(m_list.size()); }
    LoadFileSectionInterface *at(int index) const { return m_list.at(size_t(index)).get(); }
    LoadFileSectionInterface *last() const
    {
        return m_list.empty() ? nullptr : m_list.back().get();
    }
    void append(std::unique_ptr<LoadFileSectionInterface> section);
    void clear();
    void sortByAddress();

    bool read = false;

private:
    std::vector<std::unique_ptr<LoadFileSectionInterface>> m_list;
};

// A load file read into sections: memory contents for a target, with an optional start address.
class LoadFileInterface
{
public:
    LoadFileInterface();
    virtual ~LoadFileInterface();
    LoadFileInterface(const LoadFileInterface &) = delete;
    LoadFileInterface &operator=(const LoadFileInterface &) = delete;

    virtual bool hasStartAddress() const = 0;
    virtual void setStartAddress(qint32 address) = 0;
    virtual qint32 startAddress() const = 0;
    // False for a raw image, which is placed by setBaseAddress.
    virtual bool hasAddresses() const = 0;
    virtual void setBaseAddress(qint32 address) = 0;
    // Replaces all sections by one that spans them, gaps filled with the fill byte.
    virtual void makeContiguous(uchar fill) = 0;
    virtual void sortSections() = 0;
    virtual bool readSections() = 0;

    // The sections, read first when they have not been.
    LoadFileSections &sections();

protected:
    LoadFileSections m_sections;
};

// The common behaviour of the readers: a start address and the section operations.
class StandardLoadFile : public LoadFileInterface
{
public:
    // The largest span of addresses makeContiguous fills in one buffer.
    static const quint64 maximumContiguousSpan = quint64(64) << 20;

    bool hasStartAddress() const override;
    void setStartAddress(qint32 address) override;
    qint32 startAddress() const override;
    bool hasAddresses() const override;
    void setBaseAddress(qint32 address) override;
    void makeContiguous(uchar fill) override;
    void sortSections() override;
    bool readSections() override;

protected:
    // Adds bytes at an address to the current section, or starts a new one when they do not
    // continue it. Data that would run past the 32-bit address space is refused.
    void appendData(quint64 address, const uchar *bytes, int count);

private:
    qint32 m_startAddress = 0;
    bool m_hasStartAddress = false;
};
