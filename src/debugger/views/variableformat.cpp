/*
 * Turns debugger values into the text of the variable windows and data tips, and reads the
 * environment options that steer this. formatVariableValue() is the base: it resolves the default
 * format through getDisplayRadix() and leaves the digits to ExpressionValue::toString(). The
 * character and text formatters add quoted literals built by escapedLiteral(). Options are looked
 * up on each call, so a changed setting counts from the next formatting on, and each reader has
 * its own fallback for when the option does not exist.
 */
#include "debugger/views/variableformat.h"

#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "script/expressions/expressionvalue.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// The fallback counts only when the option is missing; an option that is present and off gives
// false even where the fallback is true.
bool debuggerBoolOption(int position, bool fallback)
{
    const EnvironmentPropertyValue *value = environmentOption(position);
    return value ? value->toBool() : fallback;
}

// One line of the number table: the option that turns it on, its label, and the arguments that
// make toString() produce that notation.
struct TipRow
{
    int option;
    const char *label;
    int radix;
    bool asUnsigned;
    bool asChar;
};

// In the order the tip lists them.
constexpr TipRow tipRows[] = {
        {EnvironmentOption::DataTipDecimal, "Decimal:&nbsp;", 10, false, false},
        {EnvironmentOption::DataTipHexadecimal, "Hexadecimal:&nbsp;", 16, false, false},
        {EnvironmentOption::DataTipBinary, "Binary:&nbsp;", 2, false, false},
        {EnvironmentOption::DataTipOctal, "Octal:&nbsp;", 8, false, false},
        {EnvironmentOption::DataTipAscii, "ASCII:&nbsp;", 10, false, true},
        {EnvironmentOption::DataTipUnsigned, "Unsigned:&nbsp;", 10, true, false},
};

// The bytes as they stand between the quotes of a C literal, as gdb writes them: the usual
// escapes, octal for other control bytes and for bytes that are no UTF-8, and UTF-8 sequences
// as their characters.
QString escapedLiteral(const QByteArray &bytes, char quote)
{
    // Each entry is a pair: the byte to look for, then the letter to write after the backslash.
    // "\nn" is a newline followed by n.
    static const char *const escapes[] = {"\aa", "\bb", "\ff", "\nn", "\rr", "\tt", "\vv", "\\\\"};
    QString text;
    for (int i = 0; i < bytes.size(); ++i) {
        const auto c = uchar(bytes.at(i));
        if (c >= 0x80) {
            // The lead byte gives the length of the UTF-8 sequence, 0 when it cannot start one.
            // Bytes from 0xf5 up also get 3 here, but they do not decode and are rejected by the
            // test below.
            const int length = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
            if (length > 0 && i + length <= bytes.size()) {
                const QByteArray sequence = bytes.mid(i, length);
                const QString decoded = QString::fromUtf8(sequence);
                // A sequence is accepted only if it decodes without a replacement character and
                // encodes back to the same bytes. Otherwise just its first byte is written in
                // octal, and the loop goes on with the byte after it.
                if (!decoded.contains(QChar::ReplacementCharacter)
                    && decoded.toUtf8() == sequence) {
                    text += decoded;
                    // The loop's own increment steps over the last byte of the sequence.
                    i += length - 1;
                    continue;
                }
            }
            // Three digits in each case, so a digit that follows in the text cannot be read as
            // part of the escape: 0xff becomes \377.
            text += QStringLiteral("\\%1").arg(c, 3, 8, QLatin1Char('0'));
            continue;
        }
        const auto escape = std::find_if(std::begin(escapes),
                                         std::end(escapes),
                                         [c](const char *pair) { return uchar(pair[0]) == c; });
        if (escape != std::end(escapes))
            text += QStringLiteral("\\") + QLatin1Char((*escape)[1]);
        else if (c == uchar(quote))
            text += QStringLiteral("\\") + QLatin1Char(quote);
        else if (c < 0x20 || c == 0x7f)
            text += QStringLiteral("\\%1").arg(c, 3, 8, QLatin1Char('0'));
        else
            text += QLatin1Char(char(c));
    }
    return text;
}

} // namespace

int getDisplayRadix()
{
    const EnvironmentPropertyValue *option
            = environmentOption(EnvironmentOption::VariableDisplayFormat);
    // A missing option counts as decimal; octal is the result only for an option whose text
    // matches none of the names below.
    const QString text = option ? option->value() : QStringLiteral("Decimal");
    if (text == QLatin1String("Hexadecimal"))
        return DisplayFormat::Hex;
    if (text == QLatin1String("Decimal"))
        return DisplayFormat::Decimal;
    if (text == QLatin1String("Binary"))
        return DisplayFormat::Binary;
    if (text == QLatin1String("Unsigned Decimal"))
        return DisplayFormat::Unsigned;
    if (text == QLatin1String("ASCII"))
        return DisplayFormat::Character;
    return DisplayFormat::Octal;
}

QString formatVariableValue(const ExpressionValue &value, int format)
{
    // The default is resolved first, so that the code below sees a concrete format. Doubles take
    // decimal whatever the environment says.
    if (format == DisplayFormat::Default)
        format = value.kind() == ExpressionValue::Double ? DisplayFormat::Decimal
                                                         : getDisplayRadix();
    // Unsigned is a code of its own and no radix: 11 must not reach toString() as a base, so it
    // becomes base 10 with the unsigned flag.
    if (format == DisplayFormat::Unsigned)
        return value.toString(10, true, false, QString());
    return value.toString(format,
                          false,
                          format == DisplayFormat::Character,
                          DebuggerOptions::floatingPointFormat());
}

QString formatPointerValue(const ExpressionValue &value)
{
    return QStringLiteral("0x") + QString::number(value.toUnsigned(), 16);
}

// The text holds one character for each byte, so toLatin1() gives the bytes back and
// escapedLiteral() can join UTF-8 sequences into characters.
QString formatTargetText(const ExpressionValue &value)
{
    // The walk reads the target's bytes one character each.
    return QStringLiteral("0x") + QString::number(value.textAddress(), 16) + QStringLiteral(" \"")
           + escapedLiteral(value.text().toLatin1(), '"') + QLatin1Char('"');
}

QString formatCharacterValue(const ExpressionValue &value)
{
    const int radix = getDisplayRadix();
    const QString number = formatVariableValue(value, DisplayFormat::Default);
    if (radix == DisplayFormat::Character)
        return number;
    // Only the low byte counts, so a signed -1 becomes 0xff and shows as '\377'.
    return number + QStringLiteral(" '")
           + escapedLiteral(QByteArray(1, char(value.toUnsigned() & 0xff)), '\'')
           + QLatin1Char('\'');
}

// Drops the qualifiers wherever they stand, so "char const" and "const volatile char" both reduce
// to "char". A pointer such as "const char *" keeps its star and does not match.
bool isCharacterType(const QString &type)
{
    QStringList words = type.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    words.removeAll(QStringLiteral("const"));
    words.removeAll(QStringLiteral("volatile"));
    const QString bare = words.join(QLatin1Char(' '));
    return bare == QLatin1String("char") || bare == QLatin1String("signed char")
           || bare == QLatin1String("unsigned char");
}

QString formatNumberTip(const ExpressionValue &value)
{
    const int kind = value.kind();
    if (kind != ExpressionValue::Signed && kind != ExpressionValue::Unsigned
        && kind != ExpressionValue::Double)
        return value.toString(10);
    QString rows;
    for (const TipRow &row : tipRows) {
        if (!debuggerBoolOption(row.option, false))
            continue;
        // The floating-point format belongs to the decimal row; the other rows get none.
        const QString floatFormat = row.option == EnvironmentOption::DataTipDecimal
                                            ? DebuggerOptions::floatingPointFormat()
                                            : QString();
        rows += QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td></tr>")
                        .arg(QLatin1String(row.label),
                             value.toString(row.radix, row.asUnsigned, row.asChar, floatFormat));
    }
    // These are bare table rows, so the caller has to put them inside a table. With no format
    // turned on the result is empty.
    return rows;
}

// Tests the same options with the same fallback as formatNumberTip(), so for a number it is true
// exactly when that function yields rows.
bool dataTipFormatsEnabled()
{
    for (const TipRow &row : tipRows) {
        if (debuggerBoolOption(row.option, false))
            return true;
    }
    return false;
}

namespace DebuggerOptions {

QString floatingPointFormat()
{
    const EnvironmentPropertyValue *option
            = environmentOption(EnvironmentOption::FloatingPointFormat);
    return option ? option->value() : QString();
}

bool charPointersAsStrings()
{
    return debuggerBoolOption(EnvironmentOption::CharPointersAsStrings, true);
}

bool dataTipsOn()
{
    return debuggerBoolOption(EnvironmentOption::DataTipsOn, true);
}

unsigned arrayExpansionLimit()
{
    const EnvironmentPropertyValue *option
            = environmentOption(EnvironmentOption::ArrayExpansionLimit);
    // A negative setting wraps to a large unsigned number: -1 becomes 4294967295, which no element
    // count exceeds.
    return option ? unsigned(option->toInt()) : 1000u;
}

int arrayElementsShown()
{
    const EnvironmentPropertyValue *option
            = environmentOption(EnvironmentOption::ArrayElementsShown);
    return option ? option->toInt() : 10;
}

} // namespace DebuggerOptions
