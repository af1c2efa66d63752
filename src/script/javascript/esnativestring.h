#pragma once

#include "script/javascript/esclass.h"

// The class of String objects and of String and its methods. A String object's "length" is
// the length of its text and cannot be set.
class ESNativeString : public ESClass
{
public:
    enum NativeId {
        Constructor = 0,
        FromCharCode = 1,
        ToString = 2,
        ValueOf = 3,
        CharAt = 4,
        CharCodeAt = 5,
        Concat = 6,
        IndexOf = 7,
        LastIndexOf = 8,
        LocaleCompare = 9,
        Match = 10,
        Replace = 11,
        Search = 12,
        Slice = 13,
        Split = 14,
        Substring = 15,
        ToLowerCase = 16,
        ToLocaleLowerCase = 17,
        ToUpperCase = 18,
        ToLocaleUpperCase = 19,
        Trim = 20
    };

    ESNativeString();
    ~ESNativeString() override;

    void
    getProperty(ESValue &result, ESContext *context, ESObject *object, ESString *name) override;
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

// Installs String: String.prototype's text, the constructor, fromCharCode and the methods.
void installStringClass(ESContext *context);
