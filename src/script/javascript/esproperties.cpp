#include "script/javascript/esproperties.h"

#include "script/javascript/esclass.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esobject.h"

ESValue getProperty(ESContext *context, ESObject *object, ESString *name)
{
    ESValue result;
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
    putProperty(context, object, indexName(index), value);
}

bool hasProperty(const ESObject *object, const ESString *name)
{
    for (const ESObject *o = object; o; o = o->prototype) {
        if (o->findOwn(name))
            return true;
    }
    return false;
}

bool hasOwnProperty(const ESObject *object, const ESString *name)
{
    return object->findOwn(name) != nullptr;
}

bool isEnumerableOwn(const ESObject *object, const ESString *name)
{
    const ESSlot *slot = object->findOwn(name);
    return slot && !(slot->attributes & DontEnum);
}

bool deleteOwnProperty(ESObject *object, const ESString *name)
{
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
    return deleteOwnProperty(object, indexName(index));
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
    return i >= 0 && i < argumentCount ? arguments[i] : ESValue();
}
