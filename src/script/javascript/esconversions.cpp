/*
 * Turns script values into numbers, truth values, texts and fixed-width integers by switching on
 * the type of the value. An object is first reduced in place by the context's toPrimitive, which
 * may run script code, and the same conversion is then applied to the result. The 16-bit and
 * 32-bit conversions share one reduction modulo 2^32. A type the switches do not handle raises
 * ESFatalError, which does not run the finally blocks of a script.
 */
#include "script/javascript/esconversions.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esobject.h"

#include <cmath>

double textToNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nan("");
    if (trimmed.startsWith(QLatin1String("0x")) || trimmed.startsWith(QLatin1String("0X"))) {
        const QString digits = trimmed.mid(2);
        // Only hexadecimal digits may follow: no second prefix, sign or blank.
        for (QChar c : digits) {
            // Characters beyond ASCII are replaced by 0, which is no hexadecimal digit, because
            // std::isxdigit is undefined for arguments outside the range of unsigned char.
            if (!std::isxdigit(c.unicode() < 128 ? c.unicode() : 0))
                return std::nan("");
        }
        bool ok = false;
        // Empty digits, as in "0x" alone, leave ok false. "0xFFFFFFFF" gives 4294967295, while
        // "0x100000000" gives NaN.
        const qulonglong value = digits.toULongLong(&ok, 16);
        return ok && value <= 0xFFFFFFFFull ? double(value) : std::nan("");
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? value : std::nan("");
}

void toNumber(ESContext *context, ESValue &value)
{
    switch (value.type) {
    case ESUndefined:
        value = ESValue::fromNumber(std::nan(""));
        return;
    case ESNull:
        value = ESValue::fromNumber(0);
        return;
    case ESBoolean:
        value = ESValue::fromNumber(value.number);
        return;
    case ESNumber:
        return;
    case ESStringType:
    case ESText:
        value = ESValue::fromNumber(textToNumber(value.stringText()));
        return;
    case ESObjectType:
        context->toPrimitive(value, ESHintNumber);
        // Relies on toPrimitive having left something other than an object; otherwise the
        // conversion would start over.
        toNumber(context, value);
        return;
    default:
        throw ESFatalError(QStringLiteral("bad type in toNumber"));
    }
}

double convertedNumber(ESContext *context, const ESValue &value)
{
    ESValue copy = value;
    toNumber(context, copy);
    return copy.number;
}

bool toBoolean(ESContext *, const ESValue &value)
{
    switch (value.type) {
    case ESUndefined:
    case ESNull:
        return false;
    case ESBoolean:
    case ESNumber:
        return !(value.number == 0 || std::isnan(value.number));
    case ESStringType:
    case ESText:
        return !value.stringText().isEmpty();
    case ESObjectType:
        return true;
    default:
        throw ESFatalError(QStringLiteral("bad type in toBoolean"));
    }
}

QString numberToString(double number, int radix)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    // Negative zero equals 0 as well, so it prints without a sign.
    if (number == 0)
        return QStringLiteral("0");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (number != std::trunc(number))
        return QString::number(number, 'g', 6);
    constexpr double two63 = 9223372036854775808.0;
    constexpr double two64 = 18446744073709551616.0;
    // The digit table has 36 characters; other radixes print in decimal rather than read
    // past it.
    if (radix == 10 || radix < 2 || radix > 36) {
        // Converting a double outside the range of qint64 is undefined in C++, so larger
        // magnitudes are printed from the double itself.
        if (std::fabs(number) < two63)
            return QString::number(qint64(number));
        return QString::number(number, 'f', 0);
    }
    if (number < -two63 || number >= two64)
        return QString::number(number, 'f', 0);
    // Negative values give the digits of their 64-bit two's complement.
    quint64 bits = number < 0 ? quint64(qint64(number)) : quint64(number);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char buffer[65];
    int at = 64;
    buffer[at] = 0;
    // Digits are written backwards from the end of the buffer: 255 in radix 16 gives f, then f.
    // Radix 2 needs up to 64 places, hence 65 with the terminator.
    do {
        buffer[--at] = digits[bits % quint64(radix)];
        bits /= quint64(radix);
    } while (bits);
    return QString::fromLatin1(buffer + at);
}

QString toString(ESContext *context, const ESValue &value, int radix)
{
    switch (value.type) {
    case ESUndefined:
        return QStringLiteral("undefined");
    case ESNull:
        return QStringLiteral("null");
    case ESBoolean:
        return value.number == 0 ? QStringLiteral("false") : QStringLiteral("true");
    case ESNumber:
        return numberToString(value.number, radix);
    case ESStringType:
    case ESText:
        return value.stringText();
    case ESObjectType: {
        ESValue primitive = value;
        context->toPrimitive(primitive, ESHintString);
        // The radix is not passed on: the primitive of an object prints in decimal.
        return toString(context, primitive, 10);
    }
    default:
        throw ESFatalError(QStringLiteral("unknown type in toString"));
    }
}

namespace {

// The integral part modulo 2^32 as an unsigned number; NaN, zeros and infinities give 0.
quint32 modulo32(double number)
{
    if (std::isnan(number) || std::isinf(number) || number == 0)
        return 0;
    // Truncating first and adding 2^32 to a negative remainder turns -1.5 into 4294967295;
    // 4294967297 gives 1.
    double remainder = std::fmod(std::trunc(number), 4294967296.0);
    if (remainder < 0)
        remainder += 4294967296.0;
    return quint32(remainder);
}

} // namespace

qint32 toInt32(ESContext *context, const ESValue &value)
{
    return qint32(modulo32(numberValue(context, value)));
}

quint32 toUint32(ESContext *context, const ESValue &value)
{
    return modulo32(numberValue(context, value));
}

quint16 toUint16(ESContext *context, const ESValue &value)
{
    // Masking keeps the low 16 bits: -1 gives 65535 and 65536 gives 0.
    return quint16(toInt32(context, value) & 0xFFFF);
}

double toInteger(ESContext *context, const ESValue &value)
{
    const double number = numberValue(context, value);
    if (std::isnan(number))
        return 0;
    if (number == 0 || std::isinf(number))
        return number;
    return std::trunc(number);
}
