#include "debugger/views/variableformat.h"

#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "script/expressions/expressionvalue.h"

namespace {

bool debuggerBoolOption(int position, bool fallback)
{
    const EnvironmentPropertyValue *value = environmentOption(position);
    return value ? value->toBool() : fallback;
}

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

} // namespace

int getDisplayRadix()
{
    const EnvironmentPropertyValue *option
            = environmentOption(EnvironmentOption::VariableDisplayFormat);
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
    if (format == DisplayFormat::Default)
        format = value.kind() == ExpressionValue::Double ? DisplayFormat::Decimal
                                                         : getDisplayRadix();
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
        const QString floatFormat = row.option == EnvironmentOption::DataTipDecimal
                                            ? DebuggerOptions::floatingPointFormat()
                                            : QString();
        rows += QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td></tr>")
                        .arg(QLatin1String(row.label),
                             value.toString(row.radix, row.asUnsigned, row.asChar, floatFormat));
    }
    return rows;
}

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
    return option ? unsigned(option->toInt()) : 1000u;
}

int arrayElementsShown()
{
    const EnvironmentPropertyValue *option
            = environmentOption(EnvironmentOption::ArrayElementsShown);
    return option ? option->toInt() : 10;
}

} // namespace DebuggerOptions
