#pragma once

#include "script/javascript/esclass.h"

// The class of Date objects and of the Date functions. A Date holds its time value as a
// Number: milliseconds since 1 January 1970 UTC, NaN for an invalid date. The local fields
// come from the system time zone at that instant, the UTC fields from UTC.
class ESNativeDate : public ESClass
{
public:
    ESNativeDate();
    ~ESNativeDate() override;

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

// Installs Date: the prototype's value and length, the constructor and the methods.
void installDateClass(ESContext *context);
