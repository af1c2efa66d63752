/*
 * Implements the Function constructor and the toString, call and apply methods of functions.
 * Function(...) and new Function(...) both join their argument texts and hand them to the
 * compiler. For call and apply, the function to run arrives as thisObject, while the this it shall
 * see is the first script argument; the two methods differ only in how they collect the remaining
 * values before the shared callFunction step. Results go back in arguments[0], which is also the
 * first input, so it is written last.
 */
#include "script/javascript/esnativefunction.h"

#include "script/javascript/escompiler.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esnativeobject.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// A function compiled from the parameter texts and the body text (the last argument).
ESObject *functionFromTexts(ESContext *context, int argumentCount, const ESValue *arguments)
{
    QString parameters;
    QString body;
    if (argumentCount > 0) {
        // The last argument is the body and is left out here: Function("a", "b", "return a") gives
        // the parameters "a,b" and the body "return a". A single argument is the body alone, and
        // with no arguments both texts stay empty.
        for (int i = 0; i + 1 < argumentCount; ++i) {
            if (!parameters.isEmpty())
                parameters += QLatin1Char(',');
            parameters += toString(context, arguments[i]);
        }
        body = toString(context, arguments[argumentCount - 1]);
    }
    ESCompiler compiler(context);
    return compiler.compileFunction(parameters, body);
}

// The this object of call and apply: undefined and null stand for the global object.
ESObject *thisFor(ESContext *context, const ESValue &value)
{
    if (value.isUndefined() || value.isNull())
        return context->globalObject();
    // A primitive is converted to an object, so f.call(5) runs f with an object as its this.
    return context->toObjectValue(value).object;
}

} // namespace

ESNativeFunction::ESNativeFunction()
    : ESClass("Function")
{}

ESNativeFunction::~ESNativeFunction() = default;

void ESNativeFunction::call(ESContext *context,
                            ESObject *function,
                            ESObject *thisObject,
                            int argumentCount,
                            ESValue *arguments)
{
    switch (function->nativeId) {
    case Constructor:
        arguments[0] = ESValue::fromObject(functionFromTexts(context, argumentCount, arguments));
        return;
    case ToString:
        arguments[0] = ESValue::fromString(QStringLiteral("<<function>>"));
        return;
    case Call:
    case Apply: {
        // A call record is what makes an object callable, so its presence is the test for a
        // function here.
        if (!thisObject || !thisObject->callRecord)
            context->throwError(context->typeErrorClass(), QStringLiteral("not a function object"));
        ESObject *target = thisFor(context, argumentAt(argumentCount, arguments, 0));
        std::vector<ESValue> values;
        if (function->nativeId == Call) {
            // Skips the this argument: f.call(o, 1, 2) has a count of 3 and passes on 1 and 2. For
            // f.call() the minimum is 0, which gives an empty range; a fixed 1 would start it past
            // its end.
            values.assign(arguments + std::min(argumentCount, 1), arguments + argumentCount);
        } else {
            const ESValue list = argumentAt(argumentCount, arguments, 1);
            if (list.isObject() && list.object) {
                // The length can be any script value. A missing one converts to 0 and passes no
                // arguments, while -1 wraps to 4294967295 and meets the limit below. That check
                // has to come before the reserve and the loop, which both trust n.
                const quint32 n = toUint32(
                        context, ::getProperty(context, list.object, standardNames().length));
                // Every argument goes on the script stack; more than it holds cannot be passed.
                if (n > quint32(context->stackCapacity()))
                    context->throwError(context->rangeErrorClass(),
                                        QStringLiteral("too many arguments"));
                values.reserve(n);
                for (quint32 i = 0; i < n; ++i)
                    values.push_back(::getProperty(context, list.object, indexName(i)));
            } else if (!list.isUndefined() && !list.isNull()) {
                // Undefined and null skip this branch and mean an empty argument list; another
                // primitive, such as a number or a text, is an error.
                context->throwError(context->typeErrorClass(),
                                    QStringLiteral("second argument to apply must be an array"));
            }
        }
        ESValue result;
        context->callFunction(thisObject, target, int(values.size()), values.data(), result);
        arguments[0] = result;
        return;
    }
    default:
        throwBadBuiltinCall(context);
    }
}

ESObject *ESNativeFunction::construct(ESContext *context,
                                      ESObject *function,
                                      int argumentCount,
                                      ESValue *arguments)
{
    requireConstructor(context, function);
    return functionFromTexts(context, argumentCount, arguments);
}

void installFunctionClass(ESContext *context)
{
    ESObject *prototype = context->functionPrototype();
    ESClass *functionClass = context->functionClass();
    defineNativeConstructor(context,
                            ESNativeFunctionSpec(QStringLiteral("Function"),
                                                 QStringLiteral("Function"),
                                                 1,
                                                 ESNativeFunction::Constructor),
                            prototype,
                            functionClass);
    prototype->appendProperty(
            standardNames().length, ReadOnly | DontEnum | DontDelete, ESValue::fromNumber(1));
    // The last number is both the script-visible length and the parameter count to which missing
    // arguments are padded. It stays 0 for call: with 3, f.call(o) would hand f two undefined
    // values that nobody passed.
    static const ESNativeMethod methods[] = {{"toString", ESNativeFunction::ToString, 0},
                                             {"call", ESNativeFunction::Call, 0},
                                             {"apply", ESNativeFunction::Apply, 2}};
    defineNativeMethods(context,
                        prototype,
                        QStringLiteral("Function.prototype."),
                        methods,
                        int(std::size(methods)),
                        functionClass);
}
