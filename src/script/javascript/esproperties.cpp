/*
 * Carries out property reads, writes, tests and deletions on script objects, by name or by numeric
 * index. Gets and puts are handed to the object's class, while the tests and deletions look
 * straight at the object's elements and named slots. The two stores are kept apart by
 * isElementName: an index inside the elements is answered there, even for a hole, and other names
 * go to the slots. The index functions try the elements first and turn the number into an interned
 * name only when that fails.
 */
#include "script/javascript/esproperties.h"

#include "script/javascript/esclass.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esnativearray.h"
#include "script/javascript/esobject.h"

ESValue getProperty(ESContext *context, ESObject *object, ESString *name)
{
    ESValue result;
    // The qualified call runs ESClass's own implementation, whatever the context's object class
    // overrides, so an object without a class still gets the basic lookup.
    if (object->objectClass)
        object->objectClass->getProperty(result, context, object, name);
    else
        context->objectClass()->ESClass::getProperty(result, context, object, name);
    return result;
}

void putProperty(ESContext *context, ESObject *object, ESString *name, const ESValue &value)
{
    if (object->objectClass)
        object->objectClass->putProperty(context, object, name, value);
    else
        context->objectClass()->ESClass::putProperty(context, object, name, value);
}

void putNamed(ESContext *context, ESObject *object, ESString *name, const ESValue &value)
{
    putProperty(context, object, name, value);
}

void putIndex(ESContext *context, ESObject *object, quint32 index, const ESValue &value)
{
    // Only arrays store by position. For other objects indexName interns the number if need be,
    // since a slot needs a name record to be found by.
    if (isArray(context, object))
        ESNativeArray::putElement(context, object, index, value);
    else
        putProperty(context, object, indexName(index), value);
}

ESValue getIndex(ESContext *context, ESObject *object, quint32 index)
{
    if (const ESValue *element = object->element(index))
        return *element;
    // A hole or a sparse index: a named entry, or the prototypes'. A name never interned is
    // no entry anywhere.
    ESString *name = existingIndexName(index);
    return name ? getProperty(context, object, name) : ESValue();
}

namespace {

// Whether the name is an index of the object's elements; then the element, if any, is put
// in element.
bool isElementName(const ESObject *object, const ESString *name, const ESValue **element)
{
    const qint32 index = name->arrayIndex;
    // With three elements, "1" is element 1, while "3" is past the end and "01" has arrayIndex -1,
    // so both are left to the slots. On false, element is not set and must not be read.
    if (index < 0 || size_t(index) >= object->elements.size())
        return false;
    const ESValue &value = object->elements[size_t(index)];
    *element = value.type == ESHole ? nullptr : &value;
    return true;
}

} // namespace

bool hasOwnProperty(const ESObject *object, const ESString *name)
{
    const ESValue *element;
    if (isElementName(object, name, &element))
        return element != nullptr;
    return object->findOwn(name) != nullptr;
}

bool hasProperty(const ESObject *object, const ESString *name)
{
    // The walk starts at the object itself and does not ask its class.
    for (const ESObject *o = object; o; o = o->prototype) {
        if (hasOwnProperty(o, name))
            return true;
    }
    return false;
}

bool isEnumerableOwn(const ESObject *object, const ESString *name)
{
    const ESValue *element;
    // Elements carry no attributes, so one that is present counts as enumerable.
    if (isElementName(object, name, &element))
        return element != nullptr;
    const ESSlot *slot = object->findOwn(name);
    return slot && !(slot->attributes & DontEnum);
}

bool deleteOwnProperty(ESObject *object, const ESString *name)
{
    const ESValue *element;
    // Deleting a hole also succeeds, and DontDelete is not consulted for elements.
    if (isElementName(object, name, &element)) {
        removeElement(object, quint32(name->arrayIndex));
        return true;
    }
    ESSlot *slot = object->findOwn(name);
    if (!slot)
        return true;
    if (slot->attributes & DontDelete)
        return false;
    *slot = ESSlot();
    return true;
}

bool deleteIndex(ESObject *object, quint32 index)
{
    if (index < object->elements.size()) {
        removeElement(object, index);
        return true;
    }
    // Looking the name up without interning it keeps a delete of an unused index from growing the
    // string table.
    ESString *name = existingIndexName(index);
    return !name || deleteOwnProperty(object, name);
}

void removeElement(ESObject *object, quint32 index)
{
    ESElements &elements = object->elements;
    if (index >= elements.size())
        return;
    // Marking instead of erasing keeps later elements at their indexes. Removing index 2 from [5,
    // hole, 7] then trims both trailing holes and leaves size 1, so element pointers and sizes
    // taken earlier no longer hold.
    elements[index].type = ESHole;
    // Holes at the end are dropped: an index past the elements is no element either.
    while (!elements.empty() && elements.back().type == ESHole)
        elements.pop_back();
}

bool isPrototypeOf(const ESObject *candidate, const ESValue &value)
{
    if (!value.isObject() || !value.object)
        return false;
    for (const ESObject *o = value.object->prototype; o; o = o->prototype) {
        if (o == candidate)
            return true;
    }
    return false;
}

bool isArray(const ESContext *context, const ESObject *object)
{
    // The class is compared by identity, and a null object gives false.
    return object && object->objectClass == context->arrayClass() && !object->callRecord;
}

bool isBooleanObject(const ESContext *context, const ESObject *object)
{
    return object && object->objectClass == context->booleanClass() && !object->callRecord;
}

bool isDate(const ESContext *context, const ESObject *object)
{
    return object && object->objectClass == context->dateClass() && !object->callRecord;
}

bool isNumberObject(const ESContext *context, const ESObject *object)
{
    return object && object->objectClass == context->numberClass() && !object->callRecord;
}

bool isStringObject(const ESContext *context, const ESObject *object)
{
    return object && object->objectClass == context->stringClass() && !object->callRecord;
}

ESValue argumentAt(int argumentCount, const ESValue *arguments, int i)
{
    // The range is tested before the array is read, so with a count of 0 the pointer is not
    // touched; a negative i also gives undefined.
    return i >= 0 && i < argumentCount ? arguments[i] : ESValue();
}
