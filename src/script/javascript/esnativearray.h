#pragma once

#include "script/javascript/esclass.h"

// The class of arrays and of Array and its methods. An array keeps its elements as entries
// named by their decimal index; storing an element at or past the end moves "length".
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
qint64 arrayIndexOf(const ESString *name);
