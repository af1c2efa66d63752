#pragma once

#include "script/javascript/esvalue.h"

#include <QString>

#include <memory>

class ESClass;
class ESContext;
class ESNativeError;
struct ESCode;
struct ESFunctionRecord;
struct ESObject;

// The description of one native function.
struct ESNativeFunctionSpec
{
    // The two names are interned; help may be empty for none.
    ESNativeFunctionSpec(const QString &name,
                         const QString &fullName,
                         int length,
                         int id,
                         const QString &help = QString());

    ESString *name;
    ESString *fullName;
    int length;
    int id;
    ESString *help;
};

// Makes a native function object and binds it on the target under the definition's name.
ESObject *defineNativeFunction(ESContext *context,
                               ESObject *target,
                               const ESNativeFunctionSpec &definition,
                               ESObject *prototype,
                               ESClass *objectClass);
// Makes a native constructor bound on the global object, linked both ways with the
// prototype object.
ESObject *defineNativeConstructor(ESContext *context,
                                  const ESNativeFunctionSpec &definition,
                                  ESObject *prototypeObject,
                                  ESClass *objectClass);
// Installs Error: its prototype object, its constructor and the class's afterInstall.
void installErrorClass(ESContext *context, ESNativeError *errorClass);
// Raises Error "bad signature in builtin call": a native id that its class does not know.
[[noreturn]] void throwBadBuiltinCall(ESContext *context);
// Raises Error "bad signature in builtin construct" unless the function is its class's
// constructor (native id 0).
void requireConstructor(ESContext *context, const ESObject *function);
// A function record running a copy of the code, closed over the context's current scope
// chain (none without a context). The record takes the code.
std::unique_ptr<ESFunctionRecord> makeFunctionRecord(std::unique_ptr<ESCode> code,
                                                     ESContext *context);
