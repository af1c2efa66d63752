/*
 * Implements the script engine's String: a class object that answers property access, calls and
 * construction for String objects and for the native functions installed with it.
 * installStringClass ties each method name to a NativeId, and call switches on the id kept in the
 * function object. A text method first turns its this object into a QString with thisText, works
 * on that copy and leaves its result in arguments[0]. The helpers above the class bring script
 * numbers into the int ranges QString takes.
 */
#include "script/javascript/esnativestring.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esnativeobject.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// toInteger as an int: the infinities become the lowest and the highest int.
int toIntClamped(ESContext *context, const ESValue &value)
{
    // The bounds are tested while the number is still a double, because converting a double
    // outside the int range is undefined in C++.
    const double number = toInteger(context, value);
    if (number <= double(INT_MIN))
        return INT_MIN;
    if (number >= double(INT_MAX))
        return INT_MAX;
    return int(number);
}

// A position counted from the end when negative, within 0 .. size.
int fromEnd(int position, int size)
{
    // With size 5, position -2 gives 3, -9 gives 0 and 8 gives 5. Adding a size that is never
    // negative to a negative position cannot overflow, even for INT_MIN.
    if (position < 0)
        return std::max(size + position, 0);
    return std::min(position, size);
}

// A String object gives its stored text directly; other objects go through toString, which is what
// lets the String methods run on them.
QString thisText(ESContext *context, ESObject *thisObject)
{
    if (isStringObject(context, thisObject))
        return thisObject->value.stringText();
    return toString(context, ESValue::fromObject(thisObject));
}

// The start is clamped to 0 .. size - found, the last place where the search text still fits; a
// longer search text is refused first, as it would make that range negative. QString counts a
// negative start from the end, so from must not reach it below 0. With "abcabc" and "bc" the
// highest start is 4: from 100 finds 4, from 3 finds 1.
int lastIndex(const QString &text, const QString &search, double from)
{
    const int size = text.size();
    const int found = search.size();
    if (found > size)
        return -1;
    const double start = std::min(std::max(from, 0.0), double(size - found));
    return text.lastIndexOf(search, int(start));
}

} // namespace

ESNativeString::ESNativeString()
    : ESClass("String")
{}

ESNativeString::~ESNativeString() = default;

// The length is worked out from the text at each read and is not kept as an entry. Functions of
// this class, such as the String constructor, have a call record, and their "length" goes to the
// base class like other names. Names are compared by pointer.
void ESNativeString::getProperty(ESValue &result,
                                 ESContext *context,
                                 ESObject *object,
                                 ESString *name)
{
    if (name == standardNames().length && !object->callRecord) {
        result = ESValue::fromNumber(object->value.stringSize());
        return;
    }
    ESClass::getProperty(result, context, object, name);
}

void ESNativeString::putProperty(ESContext *context,
                                 ESObject *object,
                                 ESString *name,
                                 const ESValue &value)
{
    // Must test the same condition as getProperty; otherwise a put could store a "length" entry
    // that reads would never show.
    if (name == standardNames().length && !object->callRecord)
        return;
    ESClass::putProperty(context, object, name, value);
}

// The result always goes to arguments[0], also when argumentCount is 0, so the caller has to
// provide room for at least one value. That slot is also the first argument, which is why first
// and second are copied before anything is written.
void ESNativeString::call(ESContext *context,
                          ESObject *function,
                          ESObject *thisObject,
                          int argumentCount,
                          ESValue *arguments)
{
    const int id = function->nativeId;
    const ESValue first = argumentAt(argumentCount, arguments, 0);
    const ESValue second = argumentAt(argumentCount, arguments, 1);
    switch (id) {
    // String called as a plain function gives text and makes no object; construct handles the new
    // form.
    case Constructor:
        arguments[0] = context->newText(toString(context, first));
        return;
    case FromCharCode: {
        QString text;
        text.reserve(argumentCount);
        // Each argument gives one UTF-16 unit. The result is stored only after the loop, since it
        // takes the place of the first argument.
        for (int i = 0; i < argumentCount; ++i)
            text += QChar(toUint16(context, arguments[i]));
        arguments[0] = context->newText(text);
        return;
    }
    // These two accept only String objects, so they are handled before the fallback to the global
    // object and before thisText, which would convert other objects.
    case ToString:
    case ValueOf:
        if (!isStringObject(context, thisObject))
            context->throwError(
                    context->typeErrorClass(),
                    id == ToString
                            ? QStringLiteral("String.prototype.toString called on non-String "
                                             "object")
                            : QStringLiteral("String.prototype.valueOf called on non-String "
                                             "object"));
        arguments[0] = thisObject->value;
        return;
    default:
        break;
    }
    // Relies on the ids from CharAt to Trim being contiguous. A method added outside that range is
    // refused here, as is -1, the nativeId of an object that was never given one.
    if (id < CharAt || id > Trim)
        throwBadBuiltinCall(context);
    // A call without a this object works on the text of the global object.
    if (!thisObject)
        thisObject = context->globalObject();
    const QString s = thisText(context, thisObject);
    switch (id) {
    case CharAt:
    case CharCodeAt: {
        // The position stays a double until it is known to be inside the text, so a huge number is
        // never converted to int. For "abc", position 1 gives "b" or 98, and position 3 gives an
        // empty text or NaN.
        const double p = toInteger(context, first);
        const bool inside = p >= 0 && p < s.size();
        if (id == CharAt)
            arguments[0] = context->newText(inside ? QString(s.at(int(p))) : QString());
        else
            arguments[0] = ESValue::fromNumber(inside ? double(s.at(int(p)).unicode())
                                                      : std::numeric_limits<double>::quiet_NaN());
        return;
    }
    case Concat: {
        QString text = s;
        for (int i = 0; i < argumentCount; ++i) {
            const QString piece = toString(context, arguments[i]);
            // The new length is announced before the append makes the longer text, and is summed
            // as qint64 so that two int sizes cannot overflow.
            context->reserveText(qint64(text.size()) + piece.size());
            text += piece;
        }
        arguments[0] = context->newText(text);
        return;
    }
    case IndexOf: {
        const QString search = toString(context, first);
        // A negative start becomes 0, because QString would count it from the end.
        const double from = second.isUndefined() ? 0 : std::max(toInteger(context, second), 0.0);
        int found = -1;
        // Tested before the conversion to int; a start past the end leaves -1. For "abcabc",
        // searching "bc" from 2 gives 4.
        if (from <= s.size())
            found = s.indexOf(search, int(from));
        arguments[0] = ESValue::fromNumber(found);
        return;
    }
    case LastIndexOf: {
        const QString search = toString(context, first);
        // Without a second argument the start is the highest int, which lastIndex brings down to
        // the last place the search text fits.
        const double from = second.isUndefined() ? 2147483647.0 : toInteger(context, second);
        arguments[0] = ESValue::fromNumber(lastIndex(s, search, from));
        return;
    }
    case LocaleCompare:
        arguments[0]
                = ESValue::fromNumber(QString::localeAwareCompare(s, toString(context, first)));
        return;
    case Match:
        arguments[0] = ESValue();
        return;
    case Replace: {
        const QString search = toString(context, first);
        const QString replacement = toString(context, second);
        QString text = s;
        // An empty search text occurs once, at the start, rather than between every two
        // characters.
        const qint64 occurrences = search.isEmpty() ? 1 : s.count(search);
        // The final length is computed before the text is built: "aXbX" with "X" replaced by "yyy"
        // gives 4 + 2 * (3 - 1) = 8. The difference is negative when the replacement is shorter.
        context->reserveText(qint64(s.size())
                             + occurrences * (qint64(replacement.size()) - search.size()));
        if (search.isEmpty())
            text.prepend(replacement);
        else
            text.replace(search, replacement);
        arguments[0] = context->newText(text);
        return;
    }
    case Search:
        arguments[0] = ESValue::fromNumber(s.indexOf(toString(context, first)));
        return;
    case Slice: {
        const int size = s.size();
        // Negative positions count from the end: for "abcdef", -3 and -1 become 3 and 5, giving
        // "de".
        const int start = fromEnd(toIntClamped(context, first), size);
        const int end = second.isUndefined() ? size : fromEnd(toIntClamped(context, second), size);
        // An end before the start must give length 0, because QString::mid takes a negative length
        // as everything up to the end.
        arguments[0] = context->newText(s.mid(start, std::max(end - start, 0)));
        return;
    }
    case Split: {
        const QString separator = toString(context, first);
        QStringList parts;
        if (separator.isEmpty()) {
            // No separator to split at: one part per character.
            for (QChar c : s)
                parts << QString(c);
        } else {
            // Empty parts are kept, so "a,,b" split at "," gives three elements, the middle one
            // empty.
            parts = s.split(separator);
        }
        ESObject *array = context->newArray(0, nullptr);
        for (int i = 0; i < parts.size(); ++i)
            putIndex(context, array, quint32(i), context->newText(parts.at(i)));
        arguments[0] = ESValue::fromObject(array);
        return;
    }
    // Unlike Slice, negative positions become 0 and the two ends may come in either order: for
    // "abcdef", 4 and 1 give mid(1, 3), which is "bcd".
    case Substring: {
        const int size = s.size();
        const int a = std::clamp(toIntClamped(context, first), 0, size);
        const int b
                = second.isUndefined() ? size : std::clamp(toIntClamped(context, second), 0, size);
        arguments[0] = context->newText(s.mid(std::min(a, b), std::abs(b - a)));
        return;
    }
    // The locale form shares this conversion, since QString::toLower does not consult the locale.
    case ToLowerCase:
    case ToLocaleLowerCase:
        arguments[0] = context->newText(s.toLower());
        return;
    case ToUpperCase:
    case ToLocaleUpperCase:
        arguments[0] = context->newText(s.toUpper());
        return;
    case Trim:
        arguments[0] = context->newText(s.simplified());
        return;
    }
}

// The new object gets this class, so getProperty serves its "length", and its value holds the
// converted text that thisText reads back.
ESObject *ESNativeString::construct(ESContext *context,
                                    ESObject *function,
                                    int argumentCount,
                                    ESValue *arguments)
{
    requireConstructor(context, function);
    ESObject *object = context->newObjectWith(context->stringPrototype(), this);
    object->value = context->newText(toString(context, argumentAt(argumentCount, arguments, 0)));
    return object;
}

void installStringClass(ESContext *context)
{
    ESObject *prototype = context->stringPrototype();
    ESClass *stringClass = context->stringClass();
    // getProperty and thisText read an object's value as text, so the prototype is given a text
    // value of its own.
    prototype->value = ESValue::fromString(QString());
    ESObject *constructor
            = defineNativeConstructor(context,
                                      ESNativeFunctionSpec(QStringLiteral("String"),
                                                           QStringLiteral("String"),
                                                           1,
                                                           ESNativeString::Constructor),
                                      prototype,
                                      stringClass);
    static const ESNativeMethod constructorMethods[]
            = {{"fromCharCode", ESNativeString::FromCharCode, 0}};
    // The count is written out here and has to change together with constructorMethods.
    defineNativeMethods(
            context, constructor, QStringLiteral("String."), constructorMethods, 1, stringClass);
    // A new method needs a row here, an id inside the range that call checks, and a case in its
    // switch. Passing stringClass below is what routes the calls to ESNativeString::call.
    static const ESNativeMethod methods[]
            = {{"toString", ESNativeString::ToString, 0},
               {"valueOf", ESNativeString::ValueOf, 0},
               {"charAt", ESNativeString::CharAt, 1},
               {"charCodeAt", ESNativeString::CharCodeAt, 1},
               {"concat", ESNativeString::Concat, 0},
               {"indexOf", ESNativeString::IndexOf, 2},
               {"lastIndexOf", ESNativeString::LastIndexOf, 2},
               {"localeCompare", ESNativeString::LocaleCompare, 1},
               {"match", ESNativeString::Match, 1},
               {"replace", ESNativeString::Replace, 2},
               {"search", ESNativeString::Search, 1},
               {"slice", ESNativeString::Slice, 2},
               {"split", ESNativeString::Split, 2},
               {"substring", ESNativeString::Substring, 2},
               {"toLowerCase", ESNativeString::ToLowerCase, 0},
               {"toLocaleLowerCase", ESNativeString::ToLocaleLowerCase, 0},
               {"toUpperCase", ESNativeString::ToUpperCase, 0},
               {"toLocaleUpperCase", ESNativeString::ToLocaleUpperCase, 0},
               {"trim", ESNativeString::Trim, 0}};
    defineNativeMethods(context,
                        prototype,
                        QStringLiteral("String.prototype."),
                        methods,
                        int(std::size(methods)),
                        stringClass);
}
