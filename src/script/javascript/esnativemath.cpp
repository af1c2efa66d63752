/*
 * Runs the Math functions and builds the object that carries them. The installer binds a plain
 * object on the global object, then fills it with constants and with function objects whose native
 * ids lead to the cases in call. There max, min and random are handled first, because they do not
 * work on one leading argument; the remaining ids share the conversion of the first argument and
 * the final store into arguments[0]. The ids also serve as a range, so their numbering matters.
 */
#include "script/javascript/esnativemath.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esnativeobject.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

// Starts from the infinity that any other number beats, so a call without arguments returns
// -Infinity for the maximum and +Infinity for the minimum. The first NaN ends the loop at once,
// and the arguments after it are not converted.
double extreme(ESContext *context, int argumentCount, const ESValue *arguments, bool maximum)
{
    const double infinity = std::numeric_limits<double>::infinity();
    double result = maximum ? -infinity : infinity;
    for (int i = 0; i < argumentCount; ++i) {
        const double x = numberValue(context, arguments[i]);
        if (std::isnan(x))
            return x;
        // Zeros of either sign compare equal, so the second test looks at the sign bits: for the
        // maximum of -0 and 0 the result moves from -0 to 0, for the minimum of 0 and -0 it moves
        // to -0.
        if (maximum ? x > result : x < result)
            result = x;
        else if (x == 0 && result == 0 && std::signbit(result) == maximum
                 && std::signbit(x) != maximum)
            result = x;
    }
    return result;
}

// Halves go towards positive infinity: 2.5 gives 3, and -2.5 gives floor(-2.0), which is -2. NaN
// fails the tests of the first branch and passes through floor unchanged.
double rounded(double x)
{
    // Values from -0.5 up to zero need their own branch to keep the sign: -0.3 would otherwise
    // become floor(0.2), a positive zero. A zero argument comes back with the sign it had.
    if (x == 0 || (x >= -0.5 && x < 0))
        return std::signbit(x) || x < 0 ? -0.0 : x;
    return std::floor(x + 0.5);
}

} // namespace

ESNativeMath::ESNativeMath()
    : ESClass("Math")
{}

ESNativeMath::~ESNativeMath() = default;

void ESNativeMath::call(
        ESContext *context, ESObject *function, ESObject *, int argumentCount, ESValue *arguments)
{
    const int id = function->nativeId;
    // These two read the whole argument list themselves, so they must leave before the shared
    // conversion of the first argument.
    if (id == Max || id == Min) {
        arguments[0] = ESValue::fromNumber(extreme(context, argumentCount, arguments, id == Max));
        return;
    }
    // The mask keeps 15 bits, so the largest result is 32767/32768. The sequence comes from
    // std::rand, whose state is shared by the whole process.
    if (id == Random) {
        // Multiples of 1/32768 in [0, 1), whatever the range of the library's generator.
        arguments[0] = ESValue::fromNumber((std::rand() & 0x7FFF) / 32768.0);
        return;
    }
    // The ids run without a gap from Abs (1) to Tan (18), so two comparisons reject the unknown
    // ones. A new id beyond Tan must widen this range, and one within it needs a case below, or
    // the call returns the initial 0.
    if (id < Abs || id > Tan)
        throwBadBuiltinCall(context);
    // Converted before the switch, so atan2 and pow convert their second argument after the first,
    // in the order of the call.
    const double x = numberValue(context, argumentAt(argumentCount, arguments, 0));
    double result = 0;
    switch (id) {
    case Abs:
        // Negative zero is not less than 0, so it needs the inner test to become 0.0. NaN fails
        // both tests and is returned as it is.
        result = x < 0 ? -x : (x == 0 ? 0.0 : x);
        break;
    case Acos:
        result = std::acos(x);
        break;
    case Asin:
        result = std::asin(x);
        break;
    case Atan:
        result = std::atan(x);
        break;
    // The first argument is the y coordinate and the second is x: atan2(1, 0) is half of pi.
    case Atan2:
        result = std::atan2(x, numberValue(context, argumentAt(argumentCount, arguments, 1)));
        break;
    case Ceil:
        result = std::ceil(x);
        break;
    case Cos:
        result = std::cos(x);
        break;
    case Exp:
        result = std::exp(x);
        break;
    case Floor:
        result = std::floor(x);
        break;
    case Log:
        result = std::log(x);
        break;
    case Pow:
        result = std::pow(x, numberValue(context, argumentAt(argumentCount, arguments, 1)));
        break;
    case Round:
        result = rounded(x);
        break;
    case Sin:
        result = std::sin(x);
        break;
    case Sqrt:
        result = std::sqrt(x);
        break;
    case Tan:
        result = std::tan(x);
        break;
    }
    arguments[0] = ESValue::fromNumber(result);
}

ESObject *ESNativeMath::construct(ESContext *context, ESObject *function, int, ESValue *)
{
    // The Math functions are no constructors: every id is refused.
    requireConstructor(context, function);
    // The ids of this class start at 1 and requireConstructor lets only 0 pass, so this line just
    // completes the function.
    return nullptr;
}

void installMathClass(ESContext *context)
{
    ESObject *math = context->newObjectWith(context->objectPrototype(), context->objectClass());
    // The binding is only hidden from enumeration; unlike the constants below, it is marked
    // neither ReadOnly nor DontDelete.
    context->globalObject()->appendProperty(
            internString(QStringLiteral("Math")), DontEnum, ESValue::fromObject(math));
    // The logarithms to other bases come from the change of base: LOG2E is ln(e) / ln(2), hence 1
    // / ln(2), about 1.4427.
    const struct
    {
        const char *name;
        double value;
    } constants[] = {{"E", std::exp(1.0)},
                     {"LN10", std::log(10.0)},
                     {"LN2", std::log(2.0)},
                     {"LOG2E", 1 / std::log(2.0)},
                     {"LOG10E", 1 / std::log(10.0)},
                     {"PI", M_PI},
                     {"SQRT1_2", std::sqrt(0.5)},
                     {"SQRT2", std::sqrt(2.0)}};
    for (const auto &constant : constants)
        math->appendProperty(internString(QString::fromLatin1(constant.name)),
                             ReadOnly | DontEnum | DontDelete,
                             ESValue::fromNumber(constant.value));
    // Each row holds the name, the native id and the declared length. The length does not limit a
    // call: max and min declare 0 and still go through all their arguments.
    static const ESNativeMethod methods[] = {{"abs", ESNativeMath::Abs, 1},
                                             {"acos", ESNativeMath::Acos, 1},
                                             {"asin", ESNativeMath::Asin, 1},
                                             {"atan", ESNativeMath::Atan, 1},
                                             {"atan2", ESNativeMath::Atan2, 2},
                                             {"ceil", ESNativeMath::Ceil, 1},
                                             {"cos", ESNativeMath::Cos, 1},
                                             {"exp", ESNativeMath::Exp, 1},
                                             {"floor", ESNativeMath::Floor, 1},
                                             {"log", ESNativeMath::Log, 1},
                                             {"max", ESNativeMath::Max, 0},
                                             {"min", ESNativeMath::Min, 0},
                                             {"pow", ESNativeMath::Pow, 2},
                                             {"random", ESNativeMath::Random, 0},
                                             {"round", ESNativeMath::Round, 1},
                                             {"sin", ESNativeMath::Sin, 1},
                                             {"sqrt", ESNativeMath::Sqrt, 1},
                                             {"tan", ESNativeMath::Tan, 1}};
    // The functions get the Math class, so that calling them reaches ESNativeMath::call, although
    // the object that holds them has the plain object class.
    defineNativeMethods(context,
                        math,
                        QStringLiteral("Math."),
                        methods,
                        int(std::size(methods)),
                        context->mathClass());
}
