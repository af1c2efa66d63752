/*
 * Names the token kinds that ExpressionParser switches on when it turns expression text into a
 * tree, and declares the lexer that yields them. The parser moves through the text one token at a
 * time and asks the lexer for operator precedence as well, so a new operator needs a kind here and
 * a case in the parser.
 */
#pragma once

#include "script/expressions/lexer.h"

// The lexer of the debugger expression language: C-like tokens plus @register names.
class CStyleLexer : public Lexer
{
public:
    // Unscoped, because the parser compares these values with the plain int from kind() and hands
    // them to expect().
    enum Token {
        EndOfInput = 0,
        WhiteSpace = 2,
        DecimalInteger = 3,
        HexInteger = 4,
        BinaryInteger = 5,
        FloatNumber = 6,
        StringLiteral = 7,
        Identifier = 8,
        Register = 9,
        Semicolon = 10,
        Colon = 11,
        Scope = 12,
        LeftParen = 13,
        RightParen = 14,
        LeftBracket = 15,
        RightBracket = 16,
        LeftBrace = 17,
        RightBrace = 18,
        Dot = 19,
        Arrow = 20,
        PlusPlus = 21,
        MinusMinus = 22,
        Tilde = 23,
        Not = 24,
        Star = 25,
        Slash = 26,
        Percent = 27,
        Plus = 28,
        Minus = 29,
        ShiftLeft = 30,
        ShiftRight = 31,
        UnsignedShiftRight = 32,
        Less = 33,
        LessEqual = 34,
        Greater = 35,
        GreaterEqual = 36,
        EqualEqual = 37,
        NotEqual = 38,
        Ampersand = 39,
        Caret = 40,
        Bar = 41,
        AndAnd = 42,
        OrOr = 43,
        Question = 44,
        Assign = 45,
        PlusAssign = 46,
        MinusAssign = 47,
        StarAssign = 48,
        SlashAssign = 49,
        PercentAssign = 50,
        ShiftRightAssign = 51,
        ShiftLeftAssign = 52,
        UnsignedShiftRightAssign = 53,
        AndAssign = 54,
        XorAssign = 55,
        OrAssign = 56,
        Comma = 57
    };

    CStyleLexer();

    QString expandIdentifier(const QString &identifier) override;

private:
    // An empty tag that tells the private constructor apart from the public default one.
    struct BuildRules
    {
    };
    explicit CStyleLexer(BuildRules);
};
