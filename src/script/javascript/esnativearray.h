#pragma once

#include "script/javascript/esclass.h"
#include "script/javascript/esvalue.h"

#include <QtGlobal>

struct ESSlot;

// The class of arrays and of Array and its methods. An array keeps its elements in a dense
// part apart from its named entries (a sparse index far past them is a named entry);
// element i answers to the name of the decimal index. Storing an element at or past the end
// moves "length".
class ESNativeArray : public ESClass
{
public:
    enum NativeId {
        Constructor = 0,
        ToString = 2,
        ToLocaleString = 3,
        Concat = 4,
        Join = 5,
        Pop = 6,
        Push = 7,
        Reverse = 8,
        Shift = 9,
        Slice = 10,
        Sort = 11
    };

    ESNativeArray();
    ~ESNativeArray() override;

    void putProperty(ESContext *context,
                     ESObject *object,
                     ESString *name,
                     const ESValue &value) override;
    // Stores element index of an array and moves "length" past it when it is not already.
    static void
    putElement(ESContext *context, ESObject *array, quint32 index, const ESValue &value);
    // The array's "length" entry (made when it has none).
    static ESSlot &lengthSlot(ESObject *array);
    void call(ESContext *context,
              ESObject *function,
              ESObject *thisObject,
              int argumentCount,
              ESValue *arguments) override;
    ESObject *construct(ESContext *context,
                        ESObject *function,
                        int argumentCount,
                        ESValue *arguments) override;
};

// Installs Array: Array.prototype's "length", the constructor and the methods.
void installArrayClass(ESContext *context);

// The index that a property name spells in canonical decimal form (no sign, no leading
// zero), from 0 to 2147483646; -1 for any other name.
inline qint64 arrayIndexOf(const ESString *name)
{
    return name->arrayIndex;
}
