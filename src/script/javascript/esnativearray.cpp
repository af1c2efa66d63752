#include "script/javascript/esnativearray.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esnativefunctionspec.h"
#include "script/javascript/esnativeobject.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"

#include <QStringBuilder>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace {

quint32 lengthOf(ESContext *context, ESObject *object)
{
    return toUint32(context, getProperty(context, object, standardNames().length));
}

void setLength(ESContext *context, ESObject *object, double length)
{
    putProperty(context, object, standardNames().length, ESValue::fromNumber(length));
}

ESValue element(ESContext *context, ESObject *object, quint32 index)
{
    if (const ESValue *value = object->element(index))
        return *value;
    return getIndex(context, object, index);
}

bool hasElement(ESObject *object, quint32 index)
{
    for (ESObject *o = object; o; o = o->prototype) {
        if (o->element(index))
            return true;
        if (index < o->elements.size())
            continue;
        ESString *name = existingIndexName(index);
        if (!name)
            return false;
        if (o->findOwn(name))
            return true;
    }
    return false;
}

// Deletes the element (an own one; a prototype's stays).
void deleteElement(ESObject *object, quint32 index)
{
    deleteIndex(object, index);
}

// The most elements a method visits one by one; a longer (normally sparse) array gets an
// error rather than a long wait.
constexpr quint32 maxVisitedElements = 1u << 22;

// The length of an array whose elements are all visited.
quint32 visitedLength(ESContext *context, ESObject *object)
{
    const quint32 n = lengthOf(context, object);
    if (n > maxVisitedElements)
        context->throwError(context->rangeErrorClass(),
                            QStringLiteral("array too long for this operation"));
    return n;
}

// The length of an array: its first entry, where arrays are made with it.
double arrayLength(ESContext *context, ESObject *array)
{
    if (!array->properties.empty() && array->properties.front().name == context->lengthName())
        return array->properties.front().value.number;
    return ESNativeArray::lengthSlot(array).value.number;
}

// Writes the element, or deletes it when the value is undefined.
void storeOrDelete(ESContext *context, ESObject *object, quint32 index, const ESValue &value)
{
    if (value.isUndefined()) {
        deleteElement(object, index);
    } else if (index < object->elements.size() && object->objectClass == context->arrayClass()
               && !object->callRecord && double(index) < arrayLength(context, object)) {
        // Inside the elements and the length: nothing else changes.
        object->elements[index] = value;
    } else {
        putIndex(context, object, index, value);
    }
}

void requireArray(ESContext *context, ESObject *object)
{
    if (!isArray(context, object))
        context->throwError(context->typeErrorClass(),
                            QStringLiteral("Array.prototype.toString requires an array"));
}

QString joined(ESContext *context, ESObject *object, const QString &separator, bool asToString)
{
    const quint32 n = visitedLength(context, object);
    QString text;
    // An array of strings (the common push-and-join) is joined into room made once.
    if (n > 0 && n <= object->elements.size()) {
        qint64 length = qint64(n - 1) * separator.size();
        for (quint32 i = 0; i < n && length >= 0; ++i) {
            const ESValue &value = object->elements[i];
            if (value.type == ESStringType)
                length += value.string->text.size();
            else if (value.type == ESText)
                length += value.text->size();
            else
                length = -1;
        }
        if (length > 0) {
            context->reserveText(length);
            text.reserve(int(length));
        }
    }
    const auto grow = [&](int pieceSize) {
        // Room is asked for as the text grows.
        const qint64 length = qint64(text.size()) + pieceSize;
        if (length > text.capacity())
            context->reserveText(length);
    };
    const auto add = [&](const ESValue &value) {
        // A string is copied where it is, not made into a text of its own first.
        if (value.isString()) {
            grow(value.stringSize());
            value.appendStringTo(text);
            return;
        }
        const QString piece = toString(context, value);
        grow(piece.size());
        text += piece;
    };
    const auto addSeparator = [&] {
        grow(separator.size());
        text += separator;
    };
    for (quint32 i = 0; i < n; ++i) {
        const ESValue value = element(context, object, i);
        if (asToString) {
            if (i > 0)
                addSeparator();
            if (!value.isNull())
                add(value);
        } else if (!value.isUndefined() && !value.isNull()) {
            if (i > 0)
                addSeparator();
            add(value);
        }
    }
    return text;
}

// Whether the element should come before the key in a sort: undefined values go last. The
// pair holds the key and then the element, the comparator's two arguments.
bool comesBefore(ESContext *context, ESContext::RepeatedCall *compare, const ESValue (&pair)[2])
{
    const ESValue &key = pair[0];
    const ESValue &elementValue = pair[1];
    if (elementValue.isUndefined())
        return false;
    if (key.isUndefined())
        return true;
    if (compare) {
        ESValue result;
        compare->call(pair, result);
        // A call the host stopped answers whatever the accumulator held: not converted.
        if (context->stoppedByHost())
            return false;
        return numberValue(context, result) > 0;
    }
    return toString(context, key) > toString(context, elementValue);
}

// A Shell sort whose gaps start at (n + 3) / 5 and shrink to (g + 1) / 3.
void shellSort(ESContext *context, ESObject *array, ESObject *compare)
{
    const qint64 n = visitedLength(context, array);
    // The comparator is called with the array as this, the key and the element.
    std::optional<ESContext::RepeatedCall> comparator;
    if (compare)
        comparator.emplace(context, compare, array, 2);
    ESContext::RepeatedCall *const comparing = comparator ? &*comparator : nullptr;
    // The key stays in the pair's first place while it moves; each element read goes
    // straight into the second, so that a comparison copies no value again.
    ESValue pair[2];
    const ESValue &key = pair[0];
    const ESValue &next = pair[1];
    // storeOrDelete, with what cannot change during the sort looked at once.
    const bool plainArray = array->objectClass == context->arrayClass() && !array->callRecord;
    const auto store = [&](quint32 index, const ESValue &value) {
        if (plainArray && !value.isUndefined() && index < array->elements.size()
            && double(index) < arrayLength(context, array))
            array->elements[index] = value;
        else
            storeOrDelete(context, array, index, value);
    };
    for (qint64 gap = (n + 3) / 5; gap > 0; gap = (gap + 1) / 3) {
        for (qint64 start = n - 1; start >= gap; --start) {
            pair[0] = element(context, array, quint32(start - gap));
            qint64 at = start;
            while (at < n) {
                // A copy of the whole value from where the array keeps it, so that the call
                // reads it back at once.
                if (const ESValue *value = array->element(quint32(at)))
                    std::memcpy(static_cast<void *>(&pair[1]), value, sizeof(ESValue));
                else
                    pair[1] = getIndex(context, array, quint32(at));
                // The element read next when this one moves down; far apart in the first
                // passes, so asked for while the comparator runs.
                if (at + gap < qint64(array->elements.size()))
                    __builtin_prefetch(&array->elements[size_t(at + gap)]);
                if (!comesBefore(context, comparing, pair))
                    break;
                store(quint32(at - gap), next);
                at += gap;
            }
            store(quint32(at - gap), key);
            // Once the host stopped the script, every call left would return at once: the
            // sort ends with every element in the array, in the order reached.
            if (context->stoppedByHost())
                return;
        }
    }
}

// Appends the value to the result: an array's defined elements one by one, anything else
// as one element.
void appendPacked(ESContext *context, ESObject *result, quint32 &count, const ESValue &value)
{
    if (value.isObject() && isArray(context, value.object)) {
        const quint32 n = visitedLength(context, value.object);
        for (quint32 i = 0; i < n; ++i) {
            const ESValue item = element(context, value.object, i);
            if (!item.isUndefined())
                putIndex(context, result, count++, item);
        }
    } else {
        putIndex(context, result, count++, value);
    }
}

// A slice bound: negative values count from the end; the result lies in 0 .. n.
qint64 clampIndex(qint32 value, quint32 n)
{
    if (value < 0)
        return std::max<qint64>(qint64(n) + value, 0);
    return std::min<qint64>(value, n);
}

} // namespace

ESNativeArray::ESNativeArray()
    : ESClass("Array")
{}

ESNativeArray::~ESNativeArray() = default;

void ESNativeArray::putProperty(ESContext *context,
                                ESObject *object,
                                ESString *name,
                                const ESValue &value)
{
    // Array and its methods are functions of this class, with ordinary entries.
    if (object->callRecord) {
        ESClass::putProperty(context, object, name, value);
        return;
    }
    if (name->arrayIndex >= 0) {
        putElement(context, object, quint32(name->arrayIndex), value);
        return;
    }
    ESClass::putProperty(context, object, name, value);
    if (name == standardNames().length) {
        ESClass::putProperty(context, object, name, ESValue::fromNumber(toUint32(context, value)));
        // An array's length is not one of its elements: for-in skips it, delete keeps it.
        if (ESSlot *slot = object->findOwn(name))
            slot->attributes |= DontEnum | DontDelete;
    }
}

ESSlot &ESNativeArray::lengthSlot(ESObject *array)
{
    ESString *const length = standardNames().length;
    // Arrays are made with their length as their first entry.
    if (!array->properties.empty() && array->properties.front().name == length)
        return array->properties.front();
    if (ESSlot *slot = array->findOwn(length))
        return *slot;
    return array->appendProperty(length, DontEnum | DontDelete, ESValue::fromNumber(0));
}

namespace {

// Elements are kept dense up to this far past the end (or inside the length a script
// gave), so that a sparse array does not cost the room of every index below its highest.
bool fitsDense(quint32 index, size_t size, double length)
{
    constexpr size_t slack = 1024;
    constexpr double lengthReach = 1 << 24;
    return index <= size * 2 + slack || (double(index) < length && double(index) < lengthReach);
}

// Named entries of indexes that the elements now reach become elements.
void takeNamedIndexes(ESObject *array)
{
    bool more = false;
    const size_t size = array->elements.size();
    for (ESSlot &slot : array->properties) {
        if (!slot.name || slot.name->arrayIndex < 0)
            continue;
        if (size_t(slot.name->arrayIndex) < size) {
            array->elements[size_t(slot.name->arrayIndex)] = slot.value;
            slot = ESSlot();
        } else {
            more = true;
        }
    }
    array->namedIndexes = more;
}

} // namespace

void ESNativeArray::putElement(ESContext *context,
                               ESObject *array,
                               quint32 index,
                               const ESValue &value)
{
    ESSlot &length = lengthSlot(array);
    const double oldLength = length.value.isNumber() ? length.value.number : 0;
    ESElements &elements = array->elements;
    const size_t size = elements.size();
    if (index < size) {
        elements[index] = value;
    } else if (fitsDense(index, size, oldLength)) {
        context->noteElementGrowth(array, size_t(index) + 1);
        ESValue hole;
        hole.type = ESHole;
        elements.resize(index, hole);
        elements.push_back(value);
        if (array->namedIndexes)
            takeNamedIndexes(array);
    } else {
        context->arrayClass()->ESClass::putProperty(context, array, indexName(index), value);
        array->namedIndexes = true;
    }
    // The length entry may have moved while the entries grew.
    if (double(index) >= oldLength)
        lengthSlot(array).value = ESValue::fromNumber(double(index) + 1);
}

void ESNativeArray::call(ESContext *context,
                         ESObject *function,
                         ESObject *thisObject,
                         int argumentCount,
                         ESValue *arguments)
{
    const int id = function->nativeId;
    if (id == Constructor) {
        arguments[0] = ESValue::fromObject(construct(context, function, argumentCount, arguments));
        return;
    }
    if (id < ToString || id > Sort)
        throwBadBuiltinCall(context);
    if (!thisObject)
        thisObject = context->globalObject();
    const ESValue first = argumentAt(argumentCount, arguments, 0);
    switch (id) {
    case ToString:
    case ToLocaleString:
        requireArray(context, thisObject);
        arguments[0] = context->newText(joined(context, thisObject, QStringLiteral(","), true));
        return;
    case Join: {
        const QString separator
                = first.isUndefined() ? QStringLiteral(",") : toString(context, first);
        arguments[0] = context->newText(joined(context, thisObject, separator, false));
        return;
    }
    case Concat: {
        ESObject *result = context->newArray(0, nullptr);
        quint32 count = 0;
        appendPacked(context, result, count, ESValue::fromObject(thisObject));
        for (int i = 0; i < argumentCount; ++i)
            appendPacked(context, result, count, arguments[i]);
        arguments[0] = ESValue::fromObject(result);
        return;
    }
    case Pop:
    case Shift: {
        const quint32 n = lengthOf(context, thisObject);
        if (n == 0) {
            setLength(context, thisObject, 0);
            arguments[0] = ESValue();
            return;
        }
        ESValue taken;
        if (id == Pop) {
            taken = element(context, thisObject, n - 1);
        } else {
            taken = element(context, thisObject, 0);
            visitedLength(context, thisObject);
            // A hole moves down as a hole.
            for (quint32 i = 1; i < n; ++i)
                storeOrDelete(context, thisObject, i - 1, element(context, thisObject, i));
        }
        deleteElement(thisObject, n - 1);
        setLength(context, thisObject, n - 1);
        arguments[0] = taken;
        return;
    }
    case Push: {
        const quint32 n = lengthOf(context, thisObject);
        // Copies first: the puts may run script code that reuses the argument entries.
        const std::vector<ESValue> values(arguments, arguments + argumentCount);
        for (int i = 0; i < argumentCount; ++i)
            putIndex(context, thisObject, n + quint32(i), values[size_t(i)]);
        arguments[0] = ESValue::fromNumber(double(n) + argumentCount);
        return;
    }
    case Reverse: {
        const quint32 n = visitedLength(context, thisObject);
        for (quint32 i = 0; i < n / 2; ++i) {
            const ESValue low = element(context, thisObject, i);
            const ESValue high = element(context, thisObject, n - 1 - i);
            storeOrDelete(context, thisObject, i, high);
            storeOrDelete(context, thisObject, n - 1 - i, low);
        }
        arguments[0] = ESValue::fromObject(thisObject);
        return;
    }
    case Slice: {
        const quint32 n = lengthOf(context, thisObject);
        const ESValue end = argumentAt(argumentCount, arguments, 1);
        const qint64 s = clampIndex(toInt32(context, first), n);
        const qint64 e = end.isUndefined() ? qint64(n) : clampIndex(toInt32(context, end), n);
        if (e - s > qint64(maxVisitedElements))
            visitedLength(context, thisObject);
        ESObject *result = context->newArray(0, nullptr);
        for (qint64 i = s; i < e; ++i) {
            if (hasElement(thisObject, quint32(i)))
                putIndex(context, result, quint32(i - s), element(context, thisObject, quint32(i)));
        }
        setLength(context, result, double(std::max<qint64>(e - s, 0)));
        arguments[0] = ESValue::fromObject(result);
        return;
    }
    case Sort: {
        ESObject *compare = nullptr;
        if (!first.isUndefined()) {
            if (!first.isObject() || !first.object || !first.object->callRecord)
                context->throwError(
                        context->errorClass(),
                        QStringLiteral("Array.prototype.sort argument is not a function"));
            compare = first.object;
        }
        shellSort(context, thisObject, compare);
        arguments[0] = ESValue::fromObject(thisObject);
        return;
    }
    }
}

ESObject *ESNativeArray::construct(ESContext *context,
                                   ESObject *function,
                                   int argumentCount,
                                   ESValue *arguments)
{
    requireConstructor(context, function);
    if (argumentCount == 1 && arguments[0].isNumber()) {
        const double requested = arguments[0].number;
        const quint32 length = toUint32(context, arguments[0]);
        if (double(length) != requested)
            context->throwError(context->rangeErrorClass(),
                                QStringLiteral("bad length in array constructor"));
        ESObject *array = context->newArray(0, nullptr);
        setLength(context, array, length);
        return array;
    }
    return context->newArray(argumentCount, arguments);
}

void installArrayClass(ESContext *context)
{
    ESObject *prototype = context->arrayPrototype();
    ESClass *arrayClass = context->arrayClass();
    prototype->appendProperty(
            standardNames().length, DontEnum | DontDelete, ESValue::fromNumber(0));
    defineNativeConstructor(context,
                            ESNativeFunctionSpec(QStringLiteral("Array"),
                                                 QStringLiteral("Array"),
                                                 0,
                                                 ESNativeArray::Constructor),
                            prototype,
                            arrayClass);
    static const ESNativeMethod methods[] = {{"toString", ESNativeArray::ToString, 0},
                                             {"toLocaleString", ESNativeArray::ToLocaleString, 0},
                                             {"concat", ESNativeArray::Concat, 0},
                                             {"join", ESNativeArray::Join, 1},
                                             {"pop", ESNativeArray::Pop, 0},
                                             {"push", ESNativeArray::Push, 0},
                                             {"reverse", ESNativeArray::Reverse, 0},
                                             {"shift", ESNativeArray::Shift, 0},
                                             {"slice", ESNativeArray::Slice, 2},
                                             {"sort", ESNativeArray::Sort, 1}};
    defineNativeMethods(context,
                        prototype,
                        QStringLiteral("Array.prototype."),
                        methods,
                        int(std::size(methods)),
                        arrayClass);
}
