#include "esobject.h"

#include "escode.h"

ESFunctionRecord::ESFunctionRecord() = default;
ESFunctionRecord::~ESFunctionRecord() = default;

ESObject::~ESObject()
{
    releaseRecords();
}

ESSlot *ESObject::findOwn(const ESString *name)
{
    if (!name)
        return nullptr;
    for (ESSlot &slot : properties) {
        if (slot.name == name)
            return &slot;
    }
    return nullptr;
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
    nativeId = -1;
    marked = false;
}
