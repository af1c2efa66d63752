#pragma once

#include "script/javascript/esclass.h"

// The class of plain objects and of Object and the methods of Object.prototype.
class ESNativeObject : public ESClass
{
public:
    enum NativeId {
        Constructor = 0,
        ToString = 2,
        ToLocaleString = 3,
        ValueOf = 4,
        HasOwnProperty = 5,
        IsPrototypeOf = 6,
        PropertyIsEnumerable = 7
    };

    ESNativeObject();
    ~ESNativeObject() override;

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

// Installs Object: its constructor and the methods of Object.prototype.
void installObjectClass(ESContext *context);

// One method of a native class, as the installers list them.
struct ESNativeMethod
{
    const char *name;
    int id;
    int length;
};

// Defines each method on the target with the full name prefix + name, for the class.
void defineNativeMethods(ESContext *context,
                         ESObject *target,
                         const QString &prefix,
                         const ESNativeMethod *methods,
                         int count,
                         ESClass *objectClass);
