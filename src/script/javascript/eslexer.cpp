// The lexer members of ESCompiler: tokens with one token of look-ahead and line counting.
#include "script/javascript/escompiler.h"

#include "script/javascript/escode.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/estokens.h"

#include <QMap>

#include <charconv>
#include <cmath>

namespace {

// Bit flags, so one character can belong to several classes and be tested with a single mask. For
// example, 'e' carries Lower, HexDigit and ExponentLetter, which is 0x01 | 0x40 | 0x20 = 0x61.
enum CharClass {
    Lower = 0x01,
    Upper = 0x02,
    OtherStart = 0x04,
    Digit = 0x08,
    ExponentSign = 0x10,
    ExponentLetter = 0x20,
    HexDigit = 0x40,
    OctalDigit = 0x80
};

// Returns a table of class masks indexed by character code 0 to 255. The lambda fills it once, on
// the first call. Entries it does not set stay 0, meaning the character belongs to no class.
const int *charClasses()
{
    static const auto table = [] {
        static int classes[256] = {};
        for (int c = 'a'; c <= 'z'; ++c)
            classes[c] |= Lower;
        for (int c = 'A'; c <= 'Z'; ++c)
            classes[c] |= Upper;
        classes[int('$')] |= OtherStart;
        classes[int('_')] |= OtherStart;
        for (int c = '0'; c <= '9'; ++c)
            classes[c] |= Digit | HexDigit;
        // The digits 0 to 7 gain a third flag on top of Digit and HexDigit, so '7' ends as 0x08 |
        // 0x40 | 0x80 = 0xC8 while '8' stays at 0x48.
        for (int c = '0'; c <= '7'; ++c)
            classes[c] |= OctalDigit;
        for (int c = 'a'; c <= 'f'; ++c)
            classes[c] |= HexDigit;
        for (int c = 'A'; c <= 'F'; ++c)
            classes[c] |= HexDigit;
        classes[int('+')] |= ExponentSign;
        classes[int('-')] |= ExponentSign;
        classes[int('e')] |= ExponentLetter;
        classes[int('E')] |= ExponentLetter;
        return classes;
    }();
    return table;
}

// The bound check keeps a 16-bit character from indexing past the 256 entries. Characters from 256
// up get 0, so outside strings and comments scanToken reports them as unknown.
int classOf(QChar c)
{
    return c.unicode() < 256 ? charClasses()[c.unicode()] : 0;
}

// Reserved words by exact, case-sensitive spelling. scanIdentifier looks up each finished word
// here, so a word added to this map stops being usable as an identifier.
const QMap<QString, int> &keywords()
{
    static const QMap<QString, int> map
            = {{QStringLiteral("break"), TokBreak},       {QStringLiteral("case"), TokCase},
               {QStringLiteral("catch"), TokCatch},       {QStringLiteral("class"), TokClass},
               {QStringLiteral("const"), TokConst},       {QStringLiteral("continue"), TokContinue},
               {QStringLiteral("debugger"), TokDebugger}, {QStringLiteral("default"), TokDefault},
               {QStringLiteral("delete"), TokDelete},     {QStringLiteral("do"), TokDo},
               {QStringLiteral("else"), TokElse},         {QStringLiteral("enum"), TokEnum},
               {QStringLiteral("export"), TokExport},     {QStringLiteral("extends"), TokExtends},
               {QStringLiteral("finally"), TokFinally},   {QStringLiteral("for"), TokFor},
               {QStringLiteral("function"), TokFunction}, {QStringLiteral("if"), TokIf},
               {QStringLiteral("import"), TokImport},     {QStringLiteral("in"), TokIn},
               {QStringLiteral("new"), TokNew},           {QStringLiteral("return"), TokReturn},
               {QStringLiteral("super"), TokSuper},       {QStringLiteral("switch"), TokSwitch},
               {QStringLiteral("this"), TokThis},         {QStringLiteral("throw"), TokThrow},
               {QStringLiteral("try"), TokTry},           {QStringLiteral("typeof"), TokTypeof},
               {QStringLiteral("var"), TokVar},           {QStringLiteral("void"), TokVoid},
               {QStringLiteral("while"), TokWhile},       {QStringLiteral("with"), TokWith},
               {QStringLiteral("true"), TokTrue},         {QStringLiteral("false"), TokFalse},
               {QStringLiteral("null"), TokNull}};
    return map;
}

} // namespace

// Starts a fresh scan. The pushed-back token must be cleared along with the position, or the first
// nextToken would return a token from the previous source.
void ESCompiler::setSource(const QString &source)
{
    m_source = source;
    m_length = source.size();
    m_position = 0;
    m_line = 1;
    m_pushedBack = -1;
    m_tokenValue = 0;
    m_newline = false;
}

// Looks at the next unread character without consuming it. At the end of input it returns
// character 0, which has no class and matches no operator, so callers can test the result without
// their own bound check.
QChar ESCompiler::peekChar() const
{
    return m_position < m_length ? m_source.at(m_position) : QChar(0);
}

// Steps over the character that peekChar just showed and returns the one behind it. The operator
// cases use it to decide whether a third or fourth character belongs to the token.
QChar ESCompiler::skipPeekChar()
{
    ++m_position;
    return peekChar();
}

// Hands out the pushed-back token if there is one and otherwise scans a new one. The value -1
// marks an empty slot, so it cannot also be a token kind.
int ESCompiler::nextToken()
{
    if (m_pushedBack != -1) {
        const int token = m_pushedBack;
        m_pushedBack = -1;
        return token;
    }
    return scanToken();
}

// Scans ahead at most once; repeated calls return the same token until nextToken takes it. Peeking
// already moves m_line, m_newline and m_tokenValue on to the peeked token, so a caller that needs
// the value of the current token must read it before peeking.
int ESCompiler::peekToken()
{
    if (m_pushedBack == -1)
        m_pushedBack = scanToken();
    return m_pushedBack;
}

// Consumes one token whether or not it matches, and on a mismatch reports both the wanted and the
// found kind.
void ESCompiler::expect(int kind)
{
    const int token = nextToken();
    if (token != kind)
        syntaxError(QStringLiteral("expected ") + tokenName(kind) + QStringLiteral(" found ")
                    + tokenName(token));
}

// Records the current line in the context before raising the error. Callers depend on control not
// coming back: scanString, for one, reads the next character straight after its end-of-input
// check.
void ESCompiler::syntaxError(const QString &message)
{
    m_context->setCurrentLine(m_line);
    m_context->throwError(m_context->syntaxErrorClass(), message);
}

// Turns a token or node kind into text for messages. The three tables are indexed by the distance
// from the first kind of their range, so their order must follow the numbering of the kinds.
// Inserting a kind without its string shifts each later name in that range.
QString ESCompiler::tokenName(int kind)
{
    static const char *const operators[]
            = {"&=", "|=", "^=", "<<=", ">>=", ">>>=", "+=",      "-=", "*=",
               "/=", "%=", "||", "&&",  "===", "!==",  "==",      "!=", "<=",
               ">=", "<<", ">>", ">>>", "++",  "--",   "a number"};
    static const char *const keywordNames[] = {"this",
                                               "typeof",
                                               "delete",
                                               "void",
                                               "while",
                                               "for",
                                               "break",
                                               "continue",
                                               "with",
                                               "return",
                                               "function",
                                               "var",
                                               "if",
                                               "else",
                                               "in",
                                               "new",
                                               "case",
                                               "default",
                                               "switch"};
    static const char *const laterNames[] = {"catch",
                                             "class",
                                             "const",
                                             "debugger",
                                             "do",
                                             "enum",
                                             "export",
                                             "extends",
                                             "finally",
                                             "import",
                                             "super",
                                             "throw",
                                             "try",
                                             "try-catch",
                                             "try-finally",
                                             "try-catch-finally"};
    // Single-character tokens use their own character code as kind, so the kind is also the text.
    if (kind >= 0 && kind <= 127)
        return QString(QChar(kind));
    if (kind == TokEnd)
        return QStringLiteral("end of input");
    if (kind >= TokAndAssign && kind <= TokNumber)
        return QString::fromLatin1(operators[kind - TokAndAssign]);
    // The name is the offset within the range, so kind 155 prints as "1".
    if (kind >= 154 && kind <= 157)
        return QString::number(kind - 154);
    if (kind == TokIdentifier)
        return QStringLiteral("an identifier");
    if (kind == TokString)
        return QStringLiteral("a string");
    if (kind >= TokThis && kind <= TokSwitch)
        return QString::fromLatin1(keywordNames[kind - TokThis]);
    switch (kind) {
    case 184:
        return QStringLiteral("#line");
    case 185:
        return QStringLiteral("#col");
    case NodePostInc:
        return QStringLiteral("++");
    case NodePostDec:
        return QStringLiteral("--");
    case NodeNeg:
        return QStringLiteral("-");
    case NodePos:
        return QStringLiteral("+");
    case NodeCall:
        return QStringLiteral("call");
    case 191:
        return QStringLiteral("newcall");
    case NodeForIn:
        return QStringLiteral("forin");
    case 193:
        return QStringLiteral("forvar");
    case 194:
        return QStringLiteral("forvarin");
    case NodeArrayInit:
        return QStringLiteral("arrayinit");
    case NodeObjectInit:
        return QStringLiteral("objectinit");
    default:
        break;
    }
    // Comes after the switch, so kinds named there keep those names.
    if (kind >= TokCatch && kind <= NodeTryCatchFinally)
        return QString::fromLatin1(laterNames[kind - TokCatch]);
    // Fallback for kinds without a name, giving for instance "token<300>" if 300 is not covered
    // above.
    return QStringLiteral("token<%1>").arg(kind);
}

// Skips blanks and comments, then returns the longest token that starts at m_position and leaves
// m_position just behind it. Single-character operators and punctuation come back as their
// character code. Identifiers, strings and numbers also set m_tokenValue; other tokens leave the
// previous value there.
int ESCompiler::scanToken()
{
    // Cleared for each scan, so afterwards it tells whether a line break was skipped on the way to
    // this token.
    m_newline = false;
    for (;;) {
        if (m_position >= m_length)
            return TokEnd;
        // From here c is consumed and next is only looked at. A case that uses next as part of its
        // token must advance m_position itself.
        const ushort c = m_source.at(m_position++).unicode();
        const ushort next = peekChar().unicode();
        switch (c) {
        case 9:
        case 11:
        case 12:
        case 26:
        case 32:
            continue;
        case 10:
            ++m_line;
            m_newline = true;
            continue;
        // A carriage return marks a line break but does not count a line, so a CR LF pair raises
        // m_line once, at the LF.
        case 13:
            m_newline = true;
            continue;
        case '!':
            if (next == '=') {
                // For "!==" this steps over the first '=' and sees the second, which the next line
                // consumes. For "!=" followed by anything else, the position already stands behind
                // the token.
                if (skipPeekChar() == QLatin1Char('=')) {
                    ++m_position;
                    return TokStrictNe;
                }
                return TokNe;
            }
            return '!';
        case '%':
            if (next == '=') {
                ++m_position;
                return TokModAssign;
            }
            return '%';
        // These four share one pattern: the character alone, followed by '=', or doubled. '+'
        // gives '+', TokAddAssign or TokInc.
        case '&':
        case '|':
        case '+':
        case '-': {
            const int assign = c == '&'   ? TokAndAssign
                               : c == '|' ? TokOrAssign
                               : c == '+' ? TokAddAssign
                                          : TokSubAssign;
            const int doubled = c == '&'   ? TokAndAnd
                                : c == '|' ? TokOrOr
                                : c == '+' ? TokInc
                                           : TokDec;
            if (next == '=') {
                ++m_position;
                return assign;
            }
            if (next == c) {
                ++m_position;
                return doubled;
            }
            return c;
        }
        case '*':
        case '^':
            if (next == '=') {
                ++m_position;
                return c == '*' ? TokMulAssign : TokXorAssign;
            }
            return c;
        case '<':
            if (next == '=') {
                ++m_position;
                return TokLe;
            }
            if (next == '<') {
                if (skipPeekChar() == QLatin1Char('=')) {
                    ++m_position;
                    return TokShlAssign;
                }
                return TokShl;
            }
            return '<';
        case '>':
            if (next == '=') {
                ++m_position;
                return TokGe;
            }
            if (next == '>') {
                // Up to four characters can belong together. For ">>>=" the second '>' is next,
                // third is the last '>', and the inner skipPeekChar finds the '='. Each return
                // leaves m_position behind exactly the characters that were matched.
                const QChar third = skipPeekChar();
                if (third == QLatin1Char('=')) {
                    ++m_position;
                    return TokShrAssign;
                }
                if (third == QLatin1Char('>')) {
                    if (skipPeekChar() == QLatin1Char('=')) {
                        ++m_position;
                        return TokUshrAssign;
                    }
                    return TokUshr;
                }
                return TokShr;
            }
            return '>';
        case '=':
            if (next == '=') {
                if (skipPeekChar() == QLatin1Char('=')) {
                    ++m_position;
                    return TokStrictEq;
                }
                return TokEq;
            }
            return '=';
        case '/':
            if (next == '=') {
                ++m_position;
                return TokDivAssign;
            }
            if (next == '/') {
                // Stops in front of the line break and leaves it to the main loop, which counts
                // the line and sets m_newline.
                while (m_position < m_length && m_source.at(m_position) != QLatin1Char('\n')
                       && m_source.at(m_position) != QLatin1Char('\r'))
                    ++m_position;
                continue;
            }
            if (next == '*') {
                ++m_position;
                for (;;) {
                    if (m_position >= m_length)
                        return TokEnd;
                    const QChar d = m_source.at(m_position++);
                    // Lines inside the comment still count, which keeps m_line right for later
                    // error messages.
                    if (d == QLatin1Char('\n'))
                        ++m_line;
                    else if (d == QLatin1Char('*') && peekChar() == QLatin1Char('/')) {
                        ++m_position;
                        break;
                    }
                }
                continue;
            }
            return '/';
        case '.':
            // A dot directly before a digit starts a number such as ".5". The dot is already
            // consumed, so the number begins at m_position - 1.
            if (classOf(QChar(next)) & Digit)
                return scanNumber(m_position - 1);
            return '.';
        case '(':
        case ')':
        case ',':
        case ':':
        case ';':
        case '?':
        case '[':
        case ']':
        case '{':
        case '}':
        case '~':
            return c;
        case '"':
        case '\'':
            return scanString(QChar(c));
        default:
            break;
        }
        // What remains is told apart by class. The first character is already consumed, so the
        // scanners get its index as their start.
        const int cls = classOf(QChar(c));
        if (cls & Digit)
            return scanNumber(m_position - 1);
        if (cls & (Lower | Upper | OtherStart))
            return scanIdentifier(m_position - 1);
        syntaxError(QStringLiteral("unknown character '%1'").arg(QChar(c)));
    }
}

// Extends the word that begins at start, whose first character the caller has already checked and
// consumed. A reserved word returns its own kind and leaves m_tokenValue alone; other words store
// the index of their interned string there.
int ESCompiler::scanIdentifier(int start)
{
    while (m_position < m_length
           && (classOf(m_source.at(m_position)) & (Lower | Upper | OtherStart | Digit)))
        ++m_position;
    const QString text = m_source.mid(start, m_position - start);
    const auto keyword = keywords().constFind(text);
    if (keyword != keywords().constEnd())
        return keyword.value();
    m_tokenValue = internString(text)->index;
    return TokIdentifier;
}

// Reads up to the matching quote, with the opening one already consumed. The other quote character
// is ordinary text, so "it's" needs no escape. The decoded text, without quotes, is interned and
// its index becomes m_tokenValue.
int ESCompiler::scanString(QChar quote)
{
    QString text;
    for (;;) {
        if (m_position >= m_length)
            syntaxError(QStringLiteral("end of file in string constant"));
        const QChar c = m_source.at(m_position++);
        if (c == quote)
            break;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            syntaxError(QStringLiteral("newline in string constant"));
        if (c == QLatin1Char('\\')) {
            // scanEscape reads its first character unchecked, so this test has to come first.
            if (m_position >= m_length)
                syntaxError(QStringLiteral("end of file in string constant"));
            text.append(QChar(scanEscape()));
        } else {
            text.append(c);
        }
    }
    m_tokenValue = internString(text)->index;
    return TokString;
}

// Decodes one escape into one 16-bit unit, with the backslash already consumed. The caller must
// make sure that at least one character is left.
ushort ESCompiler::scanEscape()
{
    const ushort c = m_source.at(m_position++).unicode();
    switch (c) {
    case 'x':
    case 'u': {
        int value = 0;
        // Exactly two digits after x and four after u are required. "\x41" gives 4 * 16 + 1 = 65,
        // and four digits reach at most 65535, which still fits the return type.
        for (int i = 0, digits = c == 'x' ? 2 : 4; i < digits; ++i) {
            if (m_position >= m_length || !(classOf(m_source.at(m_position)) & HexDigit))
                syntaxError(QStringLiteral("malformed hex escape sequence"));
            const ushort d = m_source.at(m_position++).unicode();
            // The digit class was checked above, so comparing against '9' and 'a' is enough to
            // separate digits, lower-case and upper-case letters.
            value = value * 16 + (d <= '9' ? d - '0' : d >= 'a' ? d - 'a' + 10 : d - 'A' + 10);
        }
        return ushort(value);
    }
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    default:
        break;
    }
    // Octal escapes take one to three digits. "\101" runs 1, 8, 65.
    if (c >= '0' && c <= '7') {
        int value = c - '0';
        if (classOf(peekChar()) & OctalDigit) {
            value = value * 8 + (m_source.at(m_position++).unicode() - '0');
            // A third digit is taken only while the result stays within 255: 31 * 8 + 7 = 255. In
            // "\400" the first two digits already make 32, so the last 0 is left as ordinary text.
            if (value <= 31 && (classOf(peekChar()) & OctalDigit))
                value = value * 8 + (m_source.at(m_position++).unicode() - '0');
        }
        return ushort(value);
    }
    // Other characters stand for themselves, which is how an escaped quote or backslash gets into
    // a string.
    return c;
}

// Goes back to the first character, since scanToken has already consumed it, and scans the whole
// literal. m_tokenValue becomes an index into the number pool of the m_code current at this
// moment, so it is only meaningful together with that pool.
int ESCompiler::scanNumber(int start)
{
    m_position = start;
    // The value 7 includes bits 2 and 4, which scanNumberText tests before it accepts hexadecimal
    // and octal forms.
    const double value = scanNumberText(start, 7);
    m_tokenValue = addNumber(value);
    return TokNumber;
}

// Returns the pool index of value and adds it only if no equal entry exists. The search comes
// before the limit check, so a number already present can still be used when the pool is full.
int ESCompiler::addNumber(double value)
{
    std::vector<double> &pool = m_code->numbers;
    for (size_t i = 0; i < pool.size(); ++i) {
        if (pool[i] == value)
            return int(i);
    }
    // Operands are 16 bits wide; a wider pool could not be addressed.
    if (pool.size() > size_t(maxOperand))
        syntaxError(QStringLiteral("too many numbers in one function"));
    pool.push_back(value);
    return int(pool.size()) - 1;
}

namespace {
// States of the number scanner, named for what has been read so far. The final state tells
// scanNumberText how to convert the text.
enum NumberState {
    DecimalPart = 0,
    Octal = 1,
    Hexadecimal = 2,
    AfterDot = 3,
    Fraction = 4,
    AfterE = 5,
    AfterSign = 6,
    ExponentDigits = 7
};
} // namespace

// Finds where the number that begins at start ends, without converting it or moving m_position. It
// returns the index behind the last accepted character, or -1 for a 0 that is the last character
// of the source. start must lie inside the source. digitsStart differs from start only for
// hexadecimal, where it skips the "0x".
int ESCompiler::scanNumberBody(int start, int *state, int *digitsStart)
{
    int p = start;
    const QChar first = m_source.at(p);
    *digitsStart = start;
    if (first == QLatin1Char('.')) {
        *state = AfterDot;
        ++p;
    } else if (first == QLatin1Char('0')) {
        // Without this test, reading the second character would run past the end of the source.
        if (p + 1 >= m_length)
            return -1;
        const QChar second = m_source.at(p + 1);
        if (second == QLatin1Char('.')) {
            *state = Fraction;
            p += 2;
        } else if (second == QLatin1Char('x') || second == QLatin1Char('X')) {
            *state = Hexadecimal;
            p += 2;
            *digitsStart = p;
        } else {
            *state = Octal;
            // Any other character after a leading 0 leads here, so a plain "0" before a semicolon
            // also ends in the Octal state; its value is 0 in either radix.
            ++p;
        }
    } else {
        *state = DecimalPart;
        ++p;
    }
    // Each character either leads to a next state or ends the number. "12.5e-3" passes through
    // DecimalPart, DecimalPart, Fraction, Fraction, AfterE, AfterSign and ExponentDigits.
    for (; p < m_length; ++p) {
        const int cls = classOf(m_source.at(p));
        int next = -1;
        switch (*state) {
        case DecimalPart:
            if (cls & Digit)
                next = DecimalPart;
            else if (cls & ExponentLetter)
                next = AfterE;
            else if (m_source.at(p) == QLatin1Char('.'))
                next = Fraction;
            break;
        case Octal:
            if (cls & OctalDigit)
                next = Octal;
            break;
        case Hexadecimal:
            if (cls & HexDigit)
                next = Hexadecimal;
            break;
        // There is no transition on a dot, so a second one ends the number: "1.2.3" yields 1.2,
        // and the next scan starts at ".3".
        case AfterDot:
        case Fraction:
            if (cls & Digit)
                next = Fraction;
            else if (cls & ExponentLetter)
                next = AfterE;
            break;
        case AfterE:
            if (cls & ExponentSign)
                next = AfterSign;
            else if (cls & Digit)
                next = ExponentDigits;
            break;
        // Covers AfterSign and ExponentDigits, where only digits may follow.
        default:
            if (cls & Digit)
                next = ExponentDigits;
            break;
        }
        // This break leaves the loop with p on the first character that does not belong to the
        // number and with state unchanged.
        if (next < 0)
            break;
        *state = next;
    }
    return p;
}

// Converts the number at start and leaves m_position behind it. Bit 2 of options enables
// hexadecimal and bit 4 enables leading-zero octal. Without bit 4, "017" falls through to the
// decimal conversion and gives 17 instead of 15.
double ESCompiler::scanNumberText(int start, int options)
{
    int state = DecimalPart;
    int digitsStart = start;
    const int end = scanNumberBody(start, &state, &digitsStart);
    if (end < 0) {
        // A 0 that ends the text.
        m_position = start + 1;
        return 0;
    }
    m_position = end;
    // The slice starts at digitsStart because digitsToNumber accepts no "0x" prefix: "0x1F" passes
    // "1F" and gives 31.
    if ((options & 2) && state == Hexadecimal)
        return digitsToNumber(m_source.mid(digitsStart, end - digitsStart), 16);
    // The leading 0 may stay in the slice, as it adds nothing: "017" runs 0, 1, 15.
    if ((options & 4) && state == Octal)
        return digitsToNumber(m_source.mid(start, end - start), 8);
    int textEnd = end;
    // A trailing exponent letter, or letter and sign, is consumed and dropped.
    if (state == AfterE)
        textEnd -= 1;
    else if (state == AfterSign)
        textEnd -= 2;
    const QByteArray text = m_source.mid(start, textEnd - start).toLatin1();
    // from_chars leaves value untouched when it fails, so it needs a defined start.
    double value = 0;
    // from_chars reads the C locale's form whatever the process locale is.
    const auto result = std::from_chars(text.constData(), text.constData() + text.size(), value);
    // Out of range covers both directions and yields no usable value, so the sign of the exponent
    // decides: "1e400" becomes infinity and "1e-400" becomes 0.
    if (result.ec == std::errc::result_out_of_range)
        return text.contains('e') || text.contains('E')
                       ? (text.contains("e-") || text.contains("E-") ? 0.0 : INFINITY)
                       : INFINITY;
    return value;
}

// Reads digits in the given radix, with letters of either case counting from 10. An empty string
// gives NaN rather than 0.
double ESCompiler::digitsToNumber(const QString &digits, int radix)
{
    if (digits.isEmpty())
        return std::nan("");
    double value = 0;
    for (QChar c : digits) {
        const ushort u = c.unicode();
        // 99 stands for "not a digit" and exceeds any radix that letters and digits can express,
        // so the check below rejects such characters too.
        int digit = 99;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'z')
            digit = u - 'a' + 10;
        else if (u >= 'A' && u <= 'Z')
            digit = u - 'A' + 10;
        if (digit >= radix)
            syntaxError(QStringLiteral("digit '%1' is not radix %2").arg(c).arg(radix));
        // Accumulating in a double means long inputs lose precision above 2^53 instead of wrapping
        // around as an integer would. "ff" in radix 16 runs 15, then 15 * 16 + 15 = 255.
        value = value * radix + digit;
    }
    return value;
}
