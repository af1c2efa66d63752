/*
 * Turns descriptions of built-ins into function objects and holds helpers that the native classes
 * share. defineNativeFunction makes the object and binds it on a target; defineNativeConstructor
 * builds on it, binding on the global object, allowing new and linking constructor and prototype.
 * The objectClass passed in receives the later calls and tells its functions apart by nativeId.
 * The context's function prototype must exist before a constructor is defined, as the new function
 * inherits from it.
 */
#include "script/javascript/esnativefunctionspec.h"

#include "script/javascript/escode.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

ESNativeFunctionSpec::ESNativeFunctionSpec(
        const QString &name, const QString &fullName, int length, int id, const QString &help)
    : name(internString(name))
    , fullName(internString(fullName))
    , length(length)
    , id(id)
    , help(help.isNull() ? nullptr : internString(help))
{}

ESObject *defineNativeFunction(ESContext *context,
                               ESObject *target,
                               const ESNativeFunctionSpec &definition,
                               ESObject *prototype,
                               ESClass *objectClass)
{
    auto record = std::make_unique<ESFunctionRecord>();
    // The record's count and the length property start out equal but are separate: a caller may
    // change the count afterwards, as the Date installer does, and scripts still read the declared
    // length.
    record->parameterCount = definition.length;
    ESObject *function = context->newObjectWith(prototype, objectClass);
    // A built-in's own entries are known: room for them alone, not the 50 entries that a
    // script's object starts with (a context makes a few hundred built-ins).
    function->properties.reserve(definition.help ? 3 : 2);
    // The record is handed over here, so later changes must go through function->callRecord; the
    // local pointer is null from now on.
    function->setCallRecord(std::move(record));
    function->value = ESValue::fromString(definition.fullName);
    function->nativeId = definition.id;
    putProperty(context, function, standardNames().length, ESValue::fromNumber(definition.length));
    putProperty(context, target, definition.name, ESValue::fromObject(function));
    // Built-ins are not listed by for-in, so that enumerating an object lists what the
    // script put there.
    for (ESObject *holder : {function, target}) {
        ESString *name = holder == function ? standardNames().length : definition.name;
        // findOwn keeps the change to the holder's own slot, so a property of the same name
        // further up the prototype chain keeps its attributes.
        if (ESSlot *slot = holder->findOwn(name))
            slot->attributes |= DontEnum;
    }
    // Added after the loop above, so this property is not given DontEnum there.
    if (definition.help)
        putProperty(context,
                    function,
                    internString(QStringLiteral("help")),
                    ESValue::fromString(definition.help));
    return function;
}

ESObject *defineNativeConstructor(ESContext *context,
                                  const ESNativeFunctionSpec &definition,
                                  ESObject *prototypeObject,
                                  ESClass *objectClass)
{
    ESObject *function = defineNativeFunction(context,
                                              context->globalObject(),
                                              definition,
                                              context->functionPrototype(),
                                              objectClass);
    // Calling and new share one record, so a change to its parameter count affects both.
    function->constructRecord = function->callRecord;
    putProperty(context, function, standardNames().prototype, ESValue::fromObject(prototypeObject));
    putProperty(
            context, prototypeObject, standardNames().constructor, ESValue::fromObject(function));
    if (ESSlot *slot = prototypeObject->findOwn(standardNames().constructor))
        slot->attributes |= DontEnum;
    return function;
}

void installErrorClass(ESContext *context, ESNativeError *errorClass)
{
    ESObject *prototype = context->newObjectWith(context->objectPrototype(), errorClass);
    errorClass->setPrototypeObject(prototype);
    putProperty(context,
                prototype,
                internString(QStringLiteral("name")),
                ESValue::fromString(QStringLiteral("Error")));
    // This is the message that errors created without one inherit, because
    // ESNativeError::construct then sets none on the object.
    putProperty(context,
                prototype,
                internString(QStringLiteral("message")),
                ESValue::fromString(QString()));
    const ESNativeFunctionSpec definition(QStringLiteral("Error"), QStringLiteral("Error"), 1, 0);
    errorClass->setConstructorObject(
            defineNativeConstructor(context, definition, prototype, errorClass));
    errorClass->afterInstall(context);
}

void throwBadBuiltinCall(ESContext *context)
{
    context->throwError(context->errorClass(), QStringLiteral("bad signature in builtin call"));
}

void requireConstructor(ESContext *context, const ESObject *function)
{
    // Id 0 is the constructor in the classes that use this check; a method such as toString, with
    // id 1, is refused.
    if (function->nativeId != 0)
        context->throwError(context->errorClass(),
                            QStringLiteral("bad signature in builtin construct"));
}

std::unique_ptr<ESFunctionRecord> makeFunctionRecord(std::unique_ptr<ESCode> code,
                                                     ESContext *context)
{
    auto record = std::make_unique<ESFunctionRecord>();
    // The counts are read before code is moved into the record, because the pointer is null after
    // the move. The caller must pass a code object, as it is read without a check.
    record->parameterCount = code->argumentCount;
    record->localCount = code->localCount;
    record->code = std::move(code);
    // The scope chain is the one current when the record is made, not when the function is called.
    // Without a context the record has no closure scope.
    record->closureScope = context ? context->scopeChain() : nullptr;
    return record;
}
