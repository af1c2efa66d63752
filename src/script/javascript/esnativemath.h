#pragma once

#include "script/javascript/esclass.h"

// The class of the functions of the Math object.
class ESNativeMath : public ESClass
{
public:
    enum NativeId {
        Abs = 1,
        Acos = 2,
        Asin = 3,
        Atan = 4,
        Atan2 = 5,
        Ceil = 6,
        Cos = 7,
        Exp = 8,
        Floor = 9,
        Log = 10,
        Max = 11,
        Min = 12,
        Pow = 13,
        Random = 14,
        Round = 15,
        Sin = 16,
        Sqrt = 17,
        Tan = 18
    };

    ESNativeMath();
    ~ESNativeMath() override;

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

// Installs Math: a plain object bound on the global object, its constants and functions.
void installMathClass(ESContext *context);
