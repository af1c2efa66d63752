/*
 * Implements Number as a function, as a constructor and as the methods on its prototype, together
 * with the fixed-point formatting that toFixed uses. The installer puts the constants on the
 * constructor and the methods on the prototype, all functions sharing one class, so call tells
 * them apart by native id. A plain call leaves a number or text in arguments[0], while construct
 * returns a new object made from the converted number. Errors leave through throwError, and the
 * code after each check depends on that.
 */
#include "script/javascript/esnativenumber.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esnativeobject.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <vector>

QString fixedText(double value, int digits)
{
    // These have no digits to count, and the logarithm of an infinity could not be turned into a
    // buffer size.
    if (std::isnan(value) || std::isinf(value))
        return numberToString(value);
    // The largest double has 309 integral digits: size the buffer from the value, so that
    // no value and digit count can write past it.
    const int integral = std::fabs(value) < 1 ? 1 : int(std::log10(std::fabs(value))) + 2;
    // For 1234.5 with 2 digits, log10 is about 3.09, so integral is 5 and the buffer has 15 bytes,
    // while "1234.50" and its terminator need 8. The spare room takes the sign, the point and a
    // digit gained by rounding, as when 999.99 becomes 1000. Magnitudes below 1 count as one
    // digit, because log10 of zero is negative infinity.
    std::vector<char> buffer(size_t(integral + digits + 8));
    // As printf prints it: -0, and a negative value that rounds to zero, keep their sign.
    const int written = std::snprintf(buffer.data(), buffer.size(), "%.*f", digits, value);
    // snprintf returns the length the full text needs, so a result at or above the buffer size
    // means that the text was cut; Qt then formats the number instead.
    if (written < 0 || size_t(written) >= buffer.size())
        return QString::number(value, 'f', digits);
    return QString::fromLatin1(buffer.data(), written);
}

ESNativeNumber::ESNativeNumber()
    : ESClass("Number")
{}

ESNativeNumber::~ESNativeNumber() = default;

void ESNativeNumber::call(ESContext *context,
                          ESObject *function,
                          ESObject *thisObject,
                          int argumentCount,
                          ESValue *arguments)
{
    const ESValue first = argumentAt(argumentCount, arguments, 0);
    switch (function->nativeId) {
    case Constructor:
        // The count decides, not the value: Number() is 0, while an explicitly passed undefined
        // goes through the conversion.
        arguments[0] = ESValue::fromNumber(argumentCount == 0 ? 0 : numberValue(context, first));
        return;
    case ToString: {
        // This check must come before thisObject->value is read further down.
        if (!isNumberObject(context, thisObject))
            context->throwError(
                    context->typeErrorClass(),
                    QStringLiteral("Number.prototype.toString called on non-Number object"));
        // A missing radix converts to 0, so both toString() and toString(0) mean base ten.
        int radix = toInt32(context, first);
        if (radix == 0)
            radix = 10;
        if (radix < 2 || radix > 36)
            context->throwError(context->rangeErrorClass(),
                                QStringLiteral("toString() radix must be between 2 and 36"));
        arguments[0]
                = context->newText(numberToString(numberValue(context, thisObject->value), radix));
        return;
    }
    case ToFixed: {
        const double digits = first.isUndefined() ? 0 : numberValue(context, first);
        // The range is tested before truncation, so 20.5 and -0.5 are refused while 2.7 is later
        // cut to 2. NaN fails both comparisons and gets past this test.
        if (digits < 0 || digits > 20)
            context->throwError(context->rangeErrorClass(),
                                QStringLiteral("fraction digits should 0 through 20"));
        // Unlike toString and valueOf, there is no check of the object's class here: the value of
        // whatever object is given gets converted, and a call without an object formats NaN.
        const double value = thisObject ? numberValue(context, thisObject->value)
                                        : std::numeric_limits<double>::quiet_NaN();
        // NaN digits count as none.
        const int count = std::isnan(digits) ? 0 : int(digits);
        arguments[0] = context->newText(fixedText(value, count));
        return;
    }
    case ValueOf:
        if (!isNumberObject(context, thisObject))
            context->throwError(
                    context->typeErrorClass(),
                    QStringLiteral("Number.prototype.valueOf called on non-Number object"));
        arguments[0] = ESValue::fromNumber(numberValue(context, thisObject->value));
        return;
    default:
        throwBadBuiltinCall(context);
    }
}

ESObject *ESNativeNumber::construct(ESContext *context,
                                    ESObject *function,
                                    int argumentCount,
                                    ESValue *arguments)
{
    // The methods share this class, so new applied to toFixed would arrive here too; it is refused
    // before an argument is converted.
    requireConstructor(context, function);
    const ESValue value
            = ESValue::fromNumber(argumentCount == 0 ? 0 : numberValue(context, arguments[0]));
    // Just one value is handed on, already a number; further arguments are ignored.
    return context->makeObject(1, &value);
}

void installNumberClass(ESContext *context)
{
    ESObject *prototype = context->numberPrototype();
    ESClass *numberClass = context->numberClass();
    // The prototype holds a number of its own, so toFixed called directly on Number.prototype
    // gives "0".
    prototype->value = ESValue::fromNumber(0);
    ESObject *constructor
            = defineNativeConstructor(context,
                                      ESNativeFunctionSpec(QStringLiteral("Number"),
                                                           QStringLiteral("Number"),
                                                           1,
                                                           ESNativeNumber::Constructor),
                                      prototype,
                                      numberClass);
    // MIN_VALUE is the smallest positive double, the denormal near 5e-324; numeric_limits::min
    // would give the smallest normalized one, about 2.2e-308.
    const struct
    {
        const char *name;
        double value;
    } constants[] = {{"MAX_VALUE", std::numeric_limits<double>::max()},
                     {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
                     {"NaN", std::numeric_limits<double>::quiet_NaN()},
                     {"NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity()},
                     {"POSITIVE_INFINITY", std::numeric_limits<double>::infinity()}};
    // The constants go on the constructor, not on the prototype, so scripts reach them as
    // Number.MAX_VALUE and not through a number.
    for (const auto &constant : constants)
        constructor->appendProperty(internString(QString::fromLatin1(constant.name)),
                                    ReadOnly | DontEnum | DontDelete,
                                    ESValue::fromNumber(constant.value));
    // The ids must match the cases in call; the last column is the declared length, which is 0 for
    // valueOf because it reads no argument.
    static const ESNativeMethod methods[] = {{"toString", ESNativeNumber::ToString, 1},
                                             {"toFixed", ESNativeNumber::ToFixed, 1},
                                             {"valueOf", ESNativeNumber::ValueOf, 0}};
    defineNativeMethods(context,
                        prototype,
                        QStringLiteral("Number.prototype."),
                        methods,
                        int(std::size(methods)),
                        numberClass);
}
