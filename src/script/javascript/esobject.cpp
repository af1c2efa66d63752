#include "esobject.h"

#include "escode.h"

ESFunctionRecord::ESFunctionRecord() = default;
ESFunctionRecord::~ESFunctionRecord() = default;

ESObject::~ESObject()
{
    releaseRecords();
}

namespace {

// Below this many entries a scan is as quick as the index.
constexpr size_t indexedFrom = 12;

} // namespace

ESSlot *ESObject::findOwn(const ESString *name)
{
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
    if (!m_nameIndex) {
        m_nameIndex = std::make_unique<std::unordered_map<const ESString *, quint32>>();
        m_indexedCount = 0;
    }
    if (m_indexedCount > count)
        m_indexedCount = 0;
    for (size_t i = m_indexedCount; i < count; ++i) {
        const ESString *entryName = properties[i].name;
        if (!entryName)
            continue;
        // The first live entry with a name is the one a scan would find.
        const auto inserted = m_nameIndex->emplace(entryName, quint32(i));
        if (!inserted.second && properties[inserted.first->second].name != entryName)
            inserted.first->second = quint32(i);
    }
    m_indexedCount = count;
    const auto found = m_nameIndex->find(name);
    if (found == m_nameIndex->end() || found->second >= count)
        return nullptr;
    ESSlot &slot = properties[found->second];
    return slot.name == name ? &slot : nullptr;
}

const ESSlot *ESObject::findOwn(const ESString *name) const
{
    return const_cast<ESObject *>(this)->findOwn(name);
}

ESSlot &ESObject::appendProperty(ESString *name, int attributes, const ESValue &value)
{
    if (properties.size() == properties.capacity())
        properties.reserve(properties.size() + 50);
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
    std::vector<ESSlot>().swap(properties);
    m_nameIndex.reset();
    m_indexedCount = 0;
    nativeId = -1;
    marked = false;
}
