#pragma once

#include "script/javascript/esclass.h"

// The class of Boolean objects and of Boolean and its methods.
class ESNativeBoolean : public ESClass
{
public:
    enum NativeId { Constructor = 0, ToString = 1, ValueOf = 2 };

    ESNativeBoolean();
    ~ESNativeBoolean() override;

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

// Installs Boolean: Boolean.prototype's value and length, the constructor and the methods.
void installBooleanClass(ESContext *context);
