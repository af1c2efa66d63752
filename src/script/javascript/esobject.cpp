/*
 * Stores an object's named entries and finds them by name, and manages its function records.
 * Entries are appended in order; findOwn scans a short list and otherwise catches up a hash index
 * over the entries added since the last lookup. Names are compared by address throughout.
 */
#include "script/javascript/esobject.h"

#include "script/javascript/escode.h"

#include <algorithm>

ESFunctionRecord::ESFunctionRecord() = default;
// Defined here, where escode.h makes ESCode complete, because destroying the unique_ptr to it
// needs the full type.
ESFunctionRecord::~ESFunctionRecord() = default;

ESObject::~ESObject()
{
    releaseRecords();
}

namespace {

// Below this many entries a scan is as quick as the index.
constexpr size_t indexedFrom = 12;

} // namespace

namespace {

// Hashes the address. Multiplication binds before the shift, so the mask picks bits from the
// middle of the product; it must be a power of two minus one.
inline size_t slotOf(const ESString *name, size_t mask)
{
    return size_t((quintptr(name) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
}

} // namespace

void ESObject::indexEntry(const ESString *name, quint32 position) const
{
    const size_t mask = m_nameIndex.size() - 1;
    for (size_t i = slotOf(name, mask);; i = (i + 1) & mask) {
        IndexEntry &entry = m_nameIndex[i];
        if (!entry.name) {
            entry = IndexEntry{name, position};
            ++m_indexedNames;
            return;
        }
        // If "a" at position 3 was deleted and appended again at 20, the stale 3 is replaced by
        // 20. The name count stays the same.
        if (entry.name == name) {
            // The first live entry with a name is the one a scan would find.
            if (properties[entry.position].name != name)
                entry.position = position;
            return;
        }
    }
}

ESSlot *ESObject::findOwn(const ESString *name)
{
    // Deleted entries have a null name, so a null search would match one of them.
    if (!name)
        return nullptr;
    const size_t count = properties.size();
    if (count < indexedFrom) {
        for (ESSlot &slot : properties) {
            if (slot.name == name)
                return &slot;
        }
        return nullptr;
    }
    if (m_indexedCount > count)
        m_indexedCount = 0;
    if (m_indexedCount < count) {
        // Keeps the table at most half full, so probing always meets a free place. The first 12
        // entries give 24 > 0 and a table of 64; a 33rd distinct name gives 66 > 64 and a table of
        // 256.
        if ((m_indexedNames + count - m_indexedCount) * 2 > m_nameIndex.size()) {
            // Rebuilt at twice the room the entries need.
            size_t size = 32;
            while (size < count * 4)
                size *= 2;
            m_nameIndex.assign(size, IndexEntry{nullptr, 0});
            m_indexedNames = 0;
            m_indexedCount = 0;
        }
        for (size_t i = m_indexedCount; i < count; ++i) {
            if (const ESString *entryName = properties[i].name)
                indexEntry(entryName, quint32(i));
        }
        m_indexedCount = count;
    }
    const size_t mask = m_nameIndex.size() - 1;
    for (size_t i = slotOf(name, mask);; i = (i + 1) & mask) {
        const IndexEntry &entry = m_nameIndex[i];
        if (!entry.name)
            return nullptr;
        if (entry.name == name) {
            ESSlot &slot = properties[entry.position];
            // A mismatch means the entry was deleted and not added again, as the loop above has
            // already indexed later entries.
            return slot.name == name ? &slot : nullptr;
        }
    }
}

const ESSlot *ESObject::findOwn(const ESString *name) const
{
    return const_cast<ESObject *>(this)->findOwn(name);
}

// Does not look for an existing entry of that name. The reference, like a pointer from findOwn,
// holds only until the next append moves the entries.
ESSlot &ESObject::appendProperty(ESString *name, int attributes, const ESValue &value)
{
    // Small objects grow by 50 entries; large ones (big arrays) by half their size, so that
    // filling an array does not copy it once per 50 elements.
    if (properties.size() == properties.capacity())
        properties.reserve(properties.size() + std::max<size_t>(50, properties.size() / 2));
    properties.push_back(ESSlot{name, attributes, value});
    return properties.back();
}

void ESObject::setCallRecord(std::unique_ptr<ESFunctionRecord> record, bool alsoConstruct)
{
    releaseRecords();
    callRecord = record.release();
    if (alsoConstruct)
        constructRecord = callRecord;
}

void ESObject::releaseRecords()
{
    // Both pointers may hold the same record, which must be deleted once. They are cleared
    // afterwards because setCallRecord, reset and the destructor all come through here.
    if (constructRecord != callRecord)
        delete constructRecord;
    delete callRecord;
    constructRecord = nullptr;
    callRecord = nullptr;
}

void ESObject::reset()
{
    releaseRecords();
    prototype = nullptr;
    value = ESValue();
    objectClass = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() would not. The name index
    // and its counts go too, since its positions refer to these entries.
    std::vector<ESSlot>().swap(properties);
    elements.clear();
    namedIndexes = false;
    std::vector<IndexEntry>().swap(m_nameIndex);
    m_indexedNames = 0;
    m_indexedCount = 0;
    nativeId = -1;
    marked = false;
}
