#pragma once

#include "script/javascript/esvalue.h"

#include <QString>
#include <QtGlobal>

class ESContext;

// Conversions between value types. They follow the ECMAScript rules except where this
// dialect differs: numbers print with six significant digits when they have a fraction,
// an empty text is NaN, "0x" texts hold at most 32 bits, and the global object's primitive
// is "[object global]".

// Converts the value in place to a Number.
void toNumber(ESContext *context, ESValue &value);
// toNumber of a copy; the value is left as it is.
double convertedNumber(ESContext *context, const ESValue &value);
inline double numberValue(ESContext *context, const ESValue &value)
{
    return value.type == ESNumber ? value.number : convertedNumber(context, value);
}
bool toBoolean(ESContext *context, const ESValue &value);
QString toString(ESContext *context, const ESValue &value, int radix = 10);
// The text of a number in the radix, as toString gives it.
QString numberToString(double number, int radix = 10);
// The number a text converts to: trimmed, empty is NaN, "0x" reads 32-bit hexadecimal.
double textToNumber(const QString &text);
qint32 toInt32(ESContext *context, const ESValue &value);
quint32 toUint32(ESContext *context, const ESValue &value);
quint16 toUint16(ESContext *context, const ESValue &value);
// The integral part with the sign kept; NaN gives 0, zeros and infinities stay.
double toInteger(ESContext *context, const ESValue &value);
