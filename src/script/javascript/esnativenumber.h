#pragma once

#include "script/javascript/esclass.h"

// The class of Number objects and of Number, its constants and its methods.
class ESNativeNumber : public ESClass
{
public:
    enum NativeId { Constructor = 0, ToString = 2, ToFixed = 3, ValueOf = 4 };

    ESNativeNumber();
    ~ESNativeNumber() override;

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

// Installs Number: the constructor with its constants, Number.prototype's value and methods.
void installNumberClass(ESContext *context);

// The number with digits (0 to 20) digits after the point, in fixed notation whatever its
// size; NaN and the infinities as their names.
QString fixedText(double value, int digits);
