#pragma once

#include <QString>

class ExpressionValue;

// The number formats of debugger values (DisplayFormat codes): -1 the environment's default,
// 1 character, 2 binary, 8 octal, 10 decimal, 11 unsigned decimal, 16 hexadecimal.
namespace DisplayFormat {
enum { Default = -1, Character = 1, Binary = 2, Octal = 8, Decimal = 10, Unsigned = 11, Hex = 16 };
}

// The code of the environment's default display format: "Hexadecimal" 16, "Decimal" 10,
// "Binary" 2, "Unsigned Decimal" 11, "ASCII" 1, any other text 8.
int getDisplayRadix();

// The value's text in a format code; -1 takes the default, which is decimal for doubles.
QString formatVariableValue(const ExpressionValue &value, int format);
// An address as gdb prints one: "0x" and lower-case hexadecimal digits without leading zeros.
QString formatPointerValue(const ExpressionValue &value);
// A text read from the target (a character pointer's or array's) as gdb prints it: the address
// it was read at, then the text in double quotes with C escapes: 0x4005d4 "a\tb".
QString formatTargetText(const ExpressionValue &value);
// A character's value as gdb prints it: its code in the default format, then the character in
// single quotes with C escapes: 47 '/'. With ASCII as the default format the character alone.
QString formatCharacterValue(const ExpressionValue &value);
// Whether the type text names a character type: char, signed char or unsigned char, const or
// volatile or not.
bool isCharacterType(const QString &type);

// The rows of a data tip's number table, one per enabled data-tip format; a value that is no
// number gives its plain text alone.
QString formatNumberTip(const ExpressionValue &value);

// Whether any data-tip number format is on.
bool dataTipFormatsEnabled();

// The environment's debugger options as the variable windows read them; the defaults stand
// while there are no environment settings.
namespace DebuggerOptions {
QString floatingPointFormat();
bool charPointersAsStrings();
// The debugger shows data tips over the code editors.
bool dataTipsOn();
unsigned arrayExpansionLimit();
int arrayElementsShown();
} // namespace DebuggerOptions
