/*
 * Gives scripts the Boolean constructor, its wrapper objects and the two prototype methods. The
 * installer puts the same class object behind the constructor and the methods, so a plain call of
 * any of them lands in call, which picks the action by the function's nativeId. An object made
 * with new comes from construct, which wraps the converted argument. A call returns its result in
 * arguments[0], the slot that also holds the first argument, so the inputs are read before it is
 * written.
 */
#include "script/javascript/esnativeboolean.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esnativeobject.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <iterator>

ESNativeBoolean::ESNativeBoolean()
    : ESClass("Boolean")
{}

ESNativeBoolean::~ESNativeBoolean() = default;

void ESNativeBoolean::call(ESContext *context,
                           ESObject *function,
                           ESObject *thisObject,
                           int argumentCount,
                           ESValue *arguments)
{
    switch (function->nativeId) {
    case Constructor:
        arguments[0] = booleanValue(toBoolean(context, argumentAt(argumentCount, arguments, 0)));
        return;
    case ToString:
    case ValueOf: {
        if (!isBooleanObject(context, thisObject))
            context->throwError(
                    context->typeErrorClass(),
                    QStringLiteral("Boolean.prototype.toString called on non-Boolean object"));
        // thisObject is read here without another check, so the throw above must leave the method
        // for a this that is not a Boolean object.
        const bool value = toBoolean(context, thisObject->value);
        arguments[0] = function->nativeId == ToString ? ESValue::fromString(
                               value ? standardNames().trueName : standardNames().falseName)
                                                      : booleanValue(value);
        return;
    }
    default:
        throwBadBuiltinCall(context);
    }
}

ESObject *ESNativeBoolean::construct(ESContext *context,
                                     ESObject *function,
                                     int argumentCount,
                                     ESValue *arguments)
{
    requireConstructor(context, function);
    // The argument is reduced to true or false before it is wrapped: new Boolean("a") holds true,
    // not the text.
    const ESValue value = booleanValue(toBoolean(context, argumentAt(argumentCount, arguments, 0)));
    return context->makeObject(1, &value);
}

void installBooleanClass(ESContext *context)
{
    ESObject *prototype = context->booleanPrototype();
    ESClass *booleanClass = context->booleanClass();
    prototype->value = booleanValue(false);
    prototype->appendProperty(
            standardNames().length, ReadOnly | DontEnum | DontDelete, ESValue::fromNumber(1));
    defineNativeConstructor(context,
                            ESNativeFunctionSpec(QStringLiteral("Boolean"),
                                                 QStringLiteral("Boolean"),
                                                 1,
                                                 ESNativeBoolean::Constructor),
                            prototype,
                            booleanClass);
    // Each id here needs a case in call; an entry without one would reach the default branch there
    // and throw when a script calls it.
    static const ESNativeMethod methods[] = {{"toString", ESNativeBoolean::ToString, 0},
                                             {"valueOf", ESNativeBoolean::ValueOf, 0}};
    defineNativeMethods(context,
                        prototype,
                        QStringLiteral("Boolean.prototype."),
                        methods,
                        int(std::size(methods)),
                        booleanClass);
}
