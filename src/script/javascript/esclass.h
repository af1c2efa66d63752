#pragma once

#include "script/javascript/esvalue.h"

#include <functional>

class ESContext;
struct ESObject;

// The table of operations through which the engine reads, writes, calls and constructs
// objects. Every native and host class derives from it and replaces what it needs.
class ESClass
{
public:
    // The name is a constant text such as "Object"; it must outlive the class.
    explicit ESClass(const char *name);
    virtual ~ESClass();

    const char *name() const { return m_name; }

    // Searches the object, then each prototype in turn; the first entry's value, else
    // undefined.
    virtual void getProperty(ESValue &result, ESContext *context, ESObject *object, ESString *name);
    // Stores into the object's own entry unless it is ReadOnly; without one, appends an entry
    // with no attributes.
    virtual void
    putProperty(ESContext *context, ESObject *object, ESString *name, const ESValue &value);
    // Never called by the engine; answer false.
    virtual bool queryA();
    virtual bool queryB();
    // Answers false and changes nothing.
    virtual bool deleteProperty(ESContext *context, ESObject *object, ESString *name);
    // Never called by the engine; yields undefined.
    virtual void valueHook(const ESValue &a, const ESValue &b, const ESValue &c, ESValue &result);
    // Writes the result over arguments[0] (there is always room for it); the base writes
    // undefined.
    virtual void call(ESContext *context,
                      ESObject *function,
                      ESObject *thisObject,
                      int argumentCount,
                      ESValue *arguments);
    // The object made by new, or nullptr; the base makes none.
    virtual ESObject *
    construct(ESContext *context, ESObject *function, int argumentCount, ESValue *arguments);
    // A plain object bound on the global object under the class's name.
    virtual ESObject *createNamedObject(ESContext *context);

    // Reports the objects the class itself keeps, so that the pool's collector keeps them.
    virtual void markObjects(const std::function<void(ESObject *)> &mark);

private:
    const char *m_name;
};

// The class of activation objects, whose properties are a function's arguments and locals.
class ESActivation : public ESClass
{
public:
    ESActivation()
        : ESClass("activation")
    {}
};
