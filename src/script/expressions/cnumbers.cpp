/*
 * Converts numbers to and from text without regard to the process locale. The integer readers for
 * bytes and for UTF-16 text share one template, which reports no errors: it stops at the first
 * character it cannot use, gives 0 when there are no digits and wraps modulo 2^64 on overflow.
 * Doubles are read and printed under a C locale object, and a caller's format is checked before
 * printf sees it.
 */
#include "script/expressions/cnumbers.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace CNumbers {

namespace {

const char digitChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The process locale may use a decimal comma (the application calls setlocale); literals and
// display texts are always C.
locale_t cLocale()
{
    // Made once on first use and kept until the process ends, so callers must not free it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Spelled out because isspace() follows the locale and is undefined for negative char values.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template<typename T, typename Char>
T parseCNumber(const Char *p, const Char *end)
{
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    quint64 radix = 10;
    // The prefix picks the radix: "0x1F" is 31, "0b101" is 5, "017" is 1 * 8 + 7 = 15. A lone "0"
    // is consumed as the octal prefix, and the empty rest gives 0.
    if (p < end && *p == '0') {
        if (p + 1 < end && p[1] == 'x') {
            radix = 16;
            p += 2;
        } else if (p + 1 < end && p[1] == 'b') {
            radix = 2;
            p += 2;
        } else {
            radix = 8;
            ++p;
        }
    }
    // Digits are deliberately not checked against the radix (08 reads as 8); a character that
    // is neither digit nor letter ends the number like a suffix does.
    quint64 result = 0;
    for (; p < end; ++p) {
        const auto c = *p;
        quint64 digit;
        // The suffix letters must be tested before the other letters: taken as a digit, the L of
        // "10L" would count 21 and give 10 * 10 + 21 = 121. The offsets 87 and 55 map both 'a'
        // (97) and 'A' (65) to 10.
        if (c >= '0' && c <= '9')
            digit = quint64(c - '0');
        else if (c == 'L' || c == 'U' || c == 'l' || c == 'u')
            break;
        else if (c >= 'a' && c <= 'z')
            digit = quint64(c - 87);
        else if (c >= 'A' && c <= 'Z')
            digit = quint64(c - 55);
        else
            break;
        result = result * radix + digit;
    }
    // Negated as unsigned, where wrapping is defined: "-1" becomes 2^64 - 1, which the signed
    // reader returns as -1 and the unsigned one as it is.
    if (negative)
        result = 0 - result;
    return T(result);
}

// Accepts a printf format with exactly one conversion of a double (and any number of "%%"),
// so that a setting can never make printf read an argument it was not given.
bool isDoubleFormat(const QByteArray &format)
{
    int conversions = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format.at(i) != '%')
            continue;
        ++i;
        if (i < format.size() && format.at(i) == '%')
            continue;
        // Flags, width, precision and an optional l are taken in printf's order. A "*" fits none
        // of them and is refused, since it would read an int argument; so is "L", which would read
        // a long double.
        while (i < format.size() && QByteArray("-+ #0").contains(format.at(i)))
            ++i;
        int digits = 0;
        // ++digits is never zero here; it stands in the condition only to count.
        while (i < format.size() && format.at(i) >= '0' && format.at(i) <= '9' && ++digits)
            ++i;
        // At most three digits keep the output bounded: "%8.3f" passes, "%1000g" does not.
        if (digits > 3)
            return false;
        if (i < format.size() && format.at(i) == '.') {
            ++i;
            digits = 0;
            while (i < format.size() && format.at(i) >= '0' && format.at(i) <= '9' && ++digits)
                ++i;
            if (digits > 3)
                return false;
        }
        if (i < format.size() && format.at(i) == 'l')
            ++i;
        if (i >= format.size() || !QByteArray("eEfFgGaA").contains(format.at(i)))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

QString printDouble(const char *format, double value)
{
    // uselocale() changes only the calling thread, and the previous locale has to be put back
    // before returning.
    const locale_t previous = uselocale(cLocale());
    char small[64];
    int length = std::snprintf(small, sizeof small, format, value);
    QString result;
    // snprintf() returns the full length even when it had to cut the text. 63 characters still fit
    // beside the terminating null; from 64 on the text is printed again into a buffer of the exact
    // size. An error leaves the result empty.
    if (length >= 0 && length < int(sizeof small)) {
        result = QString::fromLatin1(small, length);
    } else if (length > 0) {
        QByteArray buffer(length + 1, '\0');
        std::snprintf(buffer.data(), size_t(buffer.size()), format, value);
        result = QString::fromLatin1(buffer.constData(), length);
    }
    uselocale(previous);
    return result;
}

} // namespace

qint64 parseCInteger(const QByteArray &text)
{
    return parseCNumber<qint64>(text.constData(), text.constData() + text.size());
}

quint64 parseCUnsigned(const QByteArray &text)
{
    return parseCNumber<quint64>(text.constData(), text.constData() + text.size());
}

qint64 parseCInteger(const QStringRef &text)
{
    // Reads the UTF-16 units in place; the end comes from size(), as a QStringRef has no
    // terminator of its own.
    const ushort *data = reinterpret_cast<const ushort *>(text.unicode());
    return parseCNumber<qint64>(data, data + text.size());
}

quint64 parseCUnsigned(const QStringRef &text)
{
    const ushort *data = reinterpret_cast<const ushort *>(text.unicode());
    return parseCNumber<quint64>(data, data + text.size());
}

double parseCDouble(const QByteArray &text, int *consumed)
{
    // strtod_l() needs a terminating null, which a QByteArray over raw data may lack. For "1.5abc"
    // the value is 1.5 and consumed 3; when nothing can be read both are 0.
    const QByteArray terminated = text + '\0';
    char *end = nullptr;
    const double value = strtod_l(terminated.constData(), &end, cLocale());
    if (consumed)
        *consumed = int(end - terminated.constData());
    return value;
}

QString formatDouble(double value, const QString &format)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return QStringLiteral("Inf");
    const QByteArray f = format.toLatin1();
    // An empty or refused format falls back to "%g", so a bad setting still prints the number.
    if (!format.isEmpty() && isDoubleFormat(f))
        return printDouble(f.constData(), value);
    return printDouble("%g", value);
}

QString formatUnsigned(quint64 value, int radix)
{
    if (radix < 2 || radix > 36)
        radix = 10;
    // Room for the 64 digits of the largest value in radix 2. Digits are filled in from the end,
    // lowest first, and the loop runs at least once so that 0 prints as "0".
    char buffer[65];
    int pos = sizeof buffer;
    do {
        buffer[--pos] = digitChars[value % quint64(radix)];
        value /= quint64(radix);
    } while (value != 0);
    return QString::fromLatin1(buffer + pos, int(sizeof buffer) - pos);
}

QString formatSigned(qint64 value, int radix)
{
    // Subtracting as unsigned gives the right magnitude even for the smallest qint64, whose plain
    // negation would overflow. The sign goes in front in any radix: -255 in radix 16 is "-ff".
    if (value < 0)
        return QLatin1Char('-') + formatUnsigned(0 - quint64(value), radix);
    return formatUnsigned(quint64(value), radix);
}

} // namespace CNumbers
