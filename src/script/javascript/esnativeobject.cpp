/*
 * Implements Object and the methods its prototype offers to other objects, and supplies the
 * table-driven helper with which native classes define their methods. The installer first links
 * the constructor with the prototype, then hands its table to defineNativeMethods, which makes one
 * function object for each row. Calling such a function comes back to call, where the native id
 * selects the case and the result replaces arguments[0]. Several cases accept a call without a
 * this object and answer with a default.
 */
#include "script/javascript/esnativeobject.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <iterator>

ESNativeObject::ESNativeObject()
    : ESClass("Object")
{}

ESNativeObject::~ESNativeObject() = default;

void ESNativeObject::call(ESContext *context,
                          ESObject *function,
                          ESObject *thisObject,
                          int argumentCount,
                          ESValue *arguments)
{
    const ESValue first = argumentAt(argumentCount, arguments, 0);
    switch (function->nativeId) {
    case Constructor:
        // Undefined, which includes a missing argument, and null have no object form, so they
        // yield a fresh empty object; other values are converted to an object.
        if (first.isUndefined() || first.isNull())
            arguments[0] = ESValue::fromObject(
                    context->newObjectWith(context->objectPrototype(), context->objectClass()));
        else
            arguments[0] = context->toObjectValue(first);
        return;
    case ToString:
    case ToLocaleString: {
        // The text is built from the name of the object's class, so a class named Number gives
        // "[object Number]". Without an object or a class the name falls back to "Object". Both
        // ids share this case, so the locale has no influence.
        const char *name = thisObject && thisObject->objectClass ? thisObject->objectClass->name()
                                                                 : "Object";
        arguments[0] = ESValue::fromString(QStringLiteral("[object ") + QString::fromLatin1(name)
                                           + QLatin1Char(']'));
        return;
    }
    case ValueOf:
        arguments[0] = context->unwrapPrimitive(ESValue::fromObject(thisObject));
        return;
    case HasOwnProperty:
        // The test of thisObject comes first and short-circuits: without an object the answer is
        // false, and the argument is not even converted to a property name.
        arguments[0] = booleanValue(thisObject
                                    && hasOwnProperty(thisObject, context->toPropertyName(first)));
        return;
    case IsPrototypeOf:
        arguments[0] = booleanValue(thisObject && isPrototypeOf(thisObject, first));
        return;
    case PropertyIsEnumerable:
        // As with hasOwnProperty, a missing object gives false before the name is converted.
        arguments[0] = booleanValue(thisObject
                                    && isEnumerableOwn(thisObject, context->toPropertyName(first)));
        return;
    default:
        throwBadBuiltinCall(context);
    }
}

ESObject *ESNativeObject::construct(ESContext *context,
                                    ESObject *function,
                                    int argumentCount,
                                    ESValue *arguments)
{
    // Methods such as valueOf belong to the same class, so new on one of them also arrives here
    // and must be stopped before an object is made.
    requireConstructor(context, function);
    // The argument list is passed on whole, without the test for undefined and null that the plain
    // call makes.
    return context->makeObject(argumentCount, arguments);
}

void defineNativeMethods(ESContext *context,
                         ESObject *target,
                         const QString &prefix,
                         const ESNativeMethod *methods,
                         int count,
                         ESClass *objectClass)
{
    // With the prefix "Object.prototype." and the row "valueOf", the function is bound as
    // "valueOf" and has the full name "Object.prototype.valueOf". A count of 0 defines nothing;
    // otherwise count must not exceed the length of the table.
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(methods[i].name);
        // The specification takes the length before the id, while a table row lists the id before
        // the length. Both are int, so the compiler would not notice a swap, and calls would then
        // be dispatched on the wrong number.
        defineNativeFunction(
                context,
                target,
                ESNativeFunctionSpec(name, prefix + name, methods[i].length, methods[i].id),
                context->functionPrototype(),
                objectClass);
    }
}

void installObjectClass(ESContext *context)
{
    // The same class serves the constructor, the prototype methods and plain objects.
    ESClass *objectClass = context->objectClass();
    defineNativeConstructor(context,
                            ESNativeFunctionSpec(QStringLiteral("Object"),
                                                 QStringLiteral("Object"),
                                                 1,
                                                 ESNativeObject::Constructor),
                            context->objectPrototype(),
                            objectClass);
    // Each id needs its case in call, or the function would raise the bad signature error when
    // called. The last column is the declared length: 1 for the methods that read an argument.
    static const ESNativeMethod methods[]
            = {{"toString", ESNativeObject::ToString, 0},
               {"toLocaleString", ESNativeObject::ToLocaleString, 0},
               {"valueOf", ESNativeObject::ValueOf, 0},
               {"hasOwnProperty", ESNativeObject::HasOwnProperty, 1},
               {"isPrototypeOf", ESNativeObject::IsPrototypeOf, 1},
               {"propertyIsEnumerable", ESNativeObject::PropertyIsEnumerable, 1}};
    defineNativeMethods(context,
                        context->objectPrototype(),
                        QStringLiteral("Object.prototype."),
                        methods,
                        int(std::size(methods)),
                        objectClass);
}
