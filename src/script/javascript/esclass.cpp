/*
 * Default behaviour for the objects of the script engine: reads walk the prototype chain, while
 * writes touch just the object itself. A read can thus find an inherited value, and a write to the
 * same name then hides it with an own entry. Deleting answers false, calling yields undefined and
 * constructing yields no object until a derived class overrides them.
 */
#include "script/javascript/esclass.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

ESClass::ESClass(const char *name)
    : m_name(name)
{}

ESClass::~ESClass() = default;

void ESClass::getProperty(ESValue &result, ESContext *, ESObject *object, ESString *name)
{
    const qint32 index = name->arrayIndex;
    for (ESObject *o = object; o; o = o->prototype) {
        // An index within the element range is settled by the elements: a hole goes on to the
        // prototype without a look at the named entries. With 3 elements, index 5 falls through to
        // findOwn.
        if (index >= 0 && size_t(index) < o->elements.size()) {
            const ESValue &element = o->elements[size_t(index)];
            if (element.type != ESHole) {
                result = element;
                return;
            }
            continue;
        }
        if (const ESSlot *slot = o->findOwn(name)) {
            result = slot->value;
            return;
        }
    }
    result = ESValue();
}

void ESClass::putProperty(ESContext *context,
                          ESObject *object,
                          ESString *name,
                          const ESValue &value)
{
    if (ESSlot *slot = object->findOwn(name)) {
        // A write to a ReadOnly entry is dropped without an error.
        if (!(slot->attributes & ReadOnly))
            slot->value = value;
        return;
    }
    context->noteEntryGrowth(object);
    object->appendProperty(name, 0, value);
}

bool ESClass::queryA()
{
    return false;
}

bool ESClass::queryB()
{
    return false;
}

bool ESClass::deleteProperty(ESContext *, ESObject *, ESString *)
{
    return false;
}

void ESClass::valueHook(const ESValue &, const ESValue &, const ESValue &, ESValue &result)
{
    result = ESValue();
}

void ESClass::call(ESContext *, ESObject *, ESObject *, int, ESValue *arguments)
{
    arguments[0] = ESValue();
}

ESObject *ESClass::construct(ESContext *, ESObject *, int, ESValue *)
{
    return nullptr;
}

ESObject *ESClass::createNamedObject(ESContext *context)
{
    ESObject *object = context->newObjectWith(context->objectPrototype(), context->objectClass());
    putNamed(context,
             context->globalObject(),
             internString(QString::fromLatin1(m_name)),
             ESValue::fromObject(object));
    return object;
}

void ESClass::markObjects(const std::function<void(ESObject *)> &) {}
