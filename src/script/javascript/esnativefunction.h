#pragma once

#include "script/javascript/esclass.h"

// The class of Function and of the functions that scripts define.
class ESNativeFunction : public ESClass
{
public:
    // call and apply are there so that a method can be run on another this object.
    enum NativeId { Constructor = 0, ToString = 1, Call = 2, Apply = 3 };

    ESNativeFunction();
    ~ESNativeFunction() override;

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

// Installs Function: its constructor, Function.prototype's "length" and its methods.
void installFunctionClass(ESContext *context);
