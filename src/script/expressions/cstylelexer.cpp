/*
 * Defines the tokens of a C-like expression language as a table of patterns, each with its token
 * kind and precedence. The table is turned into lexer rules only once, for a static prototype;
 * each default-constructed lexer then takes the rules over through shareRules(). A change to the
 * table therefore reaches all of them.
 */
#include "script/expressions/cstylelexer.h"

namespace {

// Among the binary operators a higher precedence binds tighter: in a + b * c the star has 9 and
// the plus 8, while the comma is lowest with -4. Literals, names, brackets and unary operators
// such as "!" carry 10.
struct RuleText
{
    const char *pattern;
    int kind;
    int precedence;
};

// Order settles every overlap: longer operators before their prefixes, hexadecimal and binary
// literals before decimal ones, floating-point numbers before integers.
const RuleText rules[] = {
        {"[\\s]+", CStyleLexer::WhiteSpace, 10},
        {"\"[^\"]*\"", CStyleLexer::StringLiteral, 10},
        {"0x[0-9A-Fa-f]*U?L?L?u?l?l?", CStyleLexer::HexInteger, 10},
        {"0b[0-1]*", CStyleLexer::BinaryInteger, 10},
        {"\\d+\\.\\d+", CStyleLexer::FloatNumber, 10},
        {"\\d+U?L?L?u?l?l?", CStyleLexer::DecimalInteger, 10},
        {"[A-Za-z_$][A-Za-z_0-9$]*", CStyleLexer::Identifier, 10},
        {"@[A-Za-z_0-9]*", CStyleLexer::Register, 10},
        {";", CStyleLexer::Semicolon, 10},
        {"::", CStyleLexer::Scope, 10},
        {":", CStyleLexer::Colon, 10},
        {"\\(", CStyleLexer::LeftParen, 10},
        {"\\)", CStyleLexer::RightParen, 10},
        {"\\[", CStyleLexer::LeftBracket, 10},
        {"\\]", CStyleLexer::RightBracket, 10},
        {"\\{", CStyleLexer::LeftBrace, 10},
        {"\\}", CStyleLexer::RightBrace, 10},
        {"\\.", CStyleLexer::Dot, 10},
        {"->", CStyleLexer::Arrow, 10},
        {"\\+\\+", CStyleLexer::PlusPlus, 10},
        {"\\-\\-", CStyleLexer::MinusMinus, 10},
        {"!=", CStyleLexer::NotEqual, 5},
        {"!", CStyleLexer::Not, 10},
        {"~", CStyleLexer::Tilde, 10},
        {"\\*=", CStyleLexer::StarAssign, -3},
        {"\\*", CStyleLexer::Star, 9},
        {"/=", CStyleLexer::SlashAssign, -3},
        {"/", CStyleLexer::Slash, 9},
        {"%=", CStyleLexer::PercentAssign, -3},
        {"%", CStyleLexer::Percent, 9},
        {"\\+=", CStyleLexer::PlusAssign, -3},
        {"\\+", CStyleLexer::Plus, 8},
        {"\\-=", CStyleLexer::MinusAssign, -3},
        {"-", CStyleLexer::Minus, 8},
        {"<<=", CStyleLexer::ShiftLeftAssign, -3},
        {"<<", CStyleLexer::ShiftLeft, 7},
        {">>>=", CStyleLexer::UnsignedShiftRightAssign, -3},
        {">>>", CStyleLexer::UnsignedShiftRight, 7},
        {">>=", CStyleLexer::ShiftRightAssign, -3},
        {">>", CStyleLexer::ShiftRight, 7},
        {"<=", CStyleLexer::LessEqual, 6},
        {"<", CStyleLexer::Less, 6},
        {">=", CStyleLexer::GreaterEqual, 6},
        {">", CStyleLexer::Greater, 6},
        {"==", CStyleLexer::EqualEqual, 5},
        {"\\^=", CStyleLexer::XorAssign, -3},
        {"\\^", CStyleLexer::Caret, 3},
        {"&=", CStyleLexer::AndAssign, -3},
        {"&&", CStyleLexer::AndAnd, 1},
        {"&", CStyleLexer::Ampersand, 4},
        {"\\|=", CStyleLexer::OrAssign, -3},
        {"\\|\\|", CStyleLexer::OrOr, 0},
        {"\\|", CStyleLexer::Bar, 2},
        // A lone quantifier: the regular-expression engine rejects it, so "?" is unrecognised.
        {"?", CStyleLexer::Question, -1},
        {"=", CStyleLexer::Assign, -2},
        {",", CStyleLexer::Comma, -4},
};

} // namespace

// Every parser owns a lexer, and the preprocessor makes a parser per condition: the rules are
// set up once and shared.
CStyleLexer::CStyleLexer()
{
    // Built through the tagged constructor, because the default one would come back to this static
    // while it is still being initialised. Initialisation of a local static runs once, even when
    // several threads make their first lexer together.
    static const CStyleLexer prototype{BuildRules()};
    shareRules(prototype);
}

// The parameter only selects this overload; its value is not used.
CStyleLexer::CStyleLexer(BuildRules)
{
    // Rules are added in table order, which has to be kept: with decimal integers ahead of the
    // others, "0x1F" would split into 0 and the identifier x1F, and "1.5" into 1, a dot and 5.
    for (const RuleText &rule : rules)
        addToken(QString::fromLatin1(rule.pattern), rule.kind, rule.precedence);
}

// The name is ignored: whatever identifier comes in, the answer is a null QString.
QString CStyleLexer::expandIdentifier(const QString &)
{
    return QString();
}
