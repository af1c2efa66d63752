/*
 * Builds the objects of Error and of the error kinds, and installs a kind. Each kind needs a class
 * instance of its own, because the instance remembers one prototype and construct takes it from
 * there: RangeError("x") and new RangeError("x") both inherit from the prototype set for
 * RangeError. The context's Error class must have its prototype before installErrorKind runs,
 * since the prototype of the kind inherits from it.
 */
#include "script/javascript/esnativeerror.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

ESNativeError::ESNativeError()
    : ESClass("Error")
{}

ESNativeError::~ESNativeError() = default;

void ESNativeError::call(
        ESContext *context, ESObject *function, ESObject *, int argumentCount, ESValue *arguments)
{
    if (function->nativeId != 0)
        context->throwError(context->errorClass(), QStringLiteral("bad signature in builtin call"));
    arguments[0] = ESValue::fromObject(construct(context, function, argumentCount, arguments));
}

ESObject *ESNativeError::construct(ESContext *context,
                                   ESObject *function,
                                   int argumentCount,
                                   ESValue *arguments)
{
    if (function->nativeId != 0)
        context->throwError(context->errorClass(),
                            QStringLiteral("bad signature in builtin construct"));
    // This class is the kind of the constructor that was called; the object itself always
    // gets the Error class.
    ESObject *object = context->newObjectWith(m_prototypeObject, context->errorClass());
    // Without a message the object gets no property of its own, so a script that reads it finds
    // the one on the prototype chain.
    if (argumentCount > 0 && !arguments[0].isUndefined())
        putProperty(context, object, internString(QStringLiteral("message")), arguments[0]);
    return object;
}

void ESNativeError::afterInstall(ESContext *) {}

void ESNativeError::markObjects(const std::function<void(ESObject *)> &mark)
{
    // Both pointers are null until an installer sets them, so mark can receive null before that.
    mark(m_prototypeObject);
    mark(m_constructorObject);
}

void installErrorKind(ESContext *context,
                      ESNativeError *kindClass,
                      const QString &name,
                      int nameAttributes)
{
    ESObject *prototype
            = context->newObjectWith(context->errorClass()->prototypeObject(), kindClass);
    prototype->appendProperty(
            internString(QStringLiteral("name")), nameAttributes, ESValue::fromString(name));
    kindClass->setPrototypeObject(prototype);
    // The first text becomes the global name; the second, the same for each kind, becomes the
    // function object's value.
    const ESNativeFunctionSpec definition(name, QStringLiteral("Error"), 1, 0);
    kindClass->setConstructorObject(
            defineNativeConstructor(context, definition, prototype, kindClass));
    kindClass->afterInstall(context);
}
