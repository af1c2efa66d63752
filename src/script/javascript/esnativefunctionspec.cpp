#include "esnativefunctionspec.h"

#include "escode.h"
#include "escontext.h"
#include "esnativeerror.h"
#include "esobject.h"
#include "esproperties.h"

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
                               const ESNativeFunctionSpec &spec,
                               ESObject *prototype,
                               ESClass *objectClass)
{
    auto record = std::make_unique<ESFunctionRecord>();
    record->parameterCount = spec.length;
    ESObject *function = context->newObjectWith(prototype, objectClass);
    function->setCallRecord(std::move(record));
    function->value = ESValue::fromString(spec.fullName);
    function->nativeId = spec.id;
    putProperty(context, function, standardNames().length, ESValue::fromNumber(spec.length));
    putProperty(context, target, spec.name, ESValue::fromObject(function));
    if (spec.help)
        putProperty(context,
                    function,
                    internString(QStringLiteral("help")),
                    ESValue::fromString(spec.help));
    return function;
}

ESObject *defineNativeConstructor(ESContext *context,
                                  const ESNativeFunctionSpec &spec,
                                  ESObject *prototypeObject,
                                  ESClass *objectClass)
{
    ESObject *function = defineNativeFunction(
            context, context->globalObject(), spec, context->functionPrototype(), objectClass);
    function->constructRecord = function->callRecord;
    putProperty(context, function, standardNames().prototype, ESValue::fromObject(prototypeObject));
    putProperty(
            context, prototypeObject, standardNames().constructor, ESValue::fromObject(function));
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
    putProperty(context,
                prototype,
                internString(QStringLiteral("message")),
                ESValue::fromString(QString()));
    const ESNativeFunctionSpec spec(QStringLiteral("Error"), QStringLiteral("Error"), 1, 0);
    errorClass->setConstructorObject(defineNativeConstructor(context, spec, prototype, errorClass));
    errorClass->afterInstall(context);
}

std::unique_ptr<ESFunctionRecord> makeFunctionRecord(std::unique_ptr<ESCode> code,
                                                     ESContext *context)
{
    auto record = std::make_unique<ESFunctionRecord>();
    record->parameterCount = code->argumentCount;
    record->localCount = code->localCount;
    record->code = std::move(code);
    record->closureScope = context ? context->scopeChain() : nullptr;
    return record;
}
