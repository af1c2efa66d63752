/*
 * Colours one line of C, C++, Java or JavaScript text at a time. scan() hands the line and the
 * state it starts in to a CLikeScanner, which first finishes whatever the line before left open,
 * then cuts the rest into tokens and puts a style on each. What is still open at the line's end
 * becomes the new state, so lines have to be scanned in order, each from the state its predecessor
 * left. Raw string delimiters do not fit in an integer state, so they are kept in one process-wide
 * list and the state carries their number. The net count of braces is added to the caller's delta
 * on the way.
 */
#include "editcore/clikehighlighter.h"

#include <QStringList>

#include <algorithm>

namespace {

// Shared by C and C++: the constructor loads this list for both dialects, so a word added here is
// coloured as a keyword in either one.
const char *const cKeywords[] = {"auto",       "break",         "case",           "char",
                                 "const",      "continue",      "default",        "do",
                                 "double",     "else",          "enum",           "extern",
                                 "float",      "for",           "goto",           "if",
                                 "inline",     "int",           "long",           "register",
                                 "restrict",   "return",        "short",          "signed",
                                 "sizeof",     "static",        "struct",         "switch",
                                 "typedef",    "union",         "unsigned",       "void",
                                 "volatile",   "while",         "_Alignas",       "_Alignof",
                                 "_Atomic",    "_Bool",         "_Complex",       "_Generic",
                                 "_Imaginary", "_Noreturn",     "_Static_assert", "_Thread_local",
                                 "bool",       "true",          "false",          "asm",
                                 "__asm__",    "__attribute__", "__volatile__",   "typeof"};

// Only what C++ has beyond cKeywords; the constructor adds it on top of that list.
const char *const cppKeywords[] = {"alignas",   "alignof",       "and",
                                   "and_eq",    "bitand",        "bitor",
                                   "catch",     "char8_t",       "char16_t",
                                   "char32_t",  "class",         "co_await",
                                   "co_return", "co_yield",      "compl",
                                   "concept",   "const_cast",    "consteval",
                                   "constexpr", "constinit",     "decltype",
                                   "delete",    "dynamic_cast",  "explicit",
                                   "export",    "final",         "friend",
                                   "mutable",   "namespace",     "new",
                                   "noexcept",  "not",           "not_eq",
                                   "nullptr",   "operator",      "or",
                                   "or_eq",     "override",      "private",
                                   "protected", "public",        "reinterpret_cast",
                                   "requires",  "static_assert", "static_cast",
                                   "template",  "this",          "thread_local",
                                   "throw",     "try",           "typeid",
                                   "typename",  "using",         "virtual",
                                   "wchar_t",   "xor",           "xor_eq"};

// Words are matched by spelling alone, so contextual ones such as "record" or "yield" are coloured
// as keywords even where they serve as names. The literals true, false and null are listed here
// too.
const char *const javaKeywords[] = {
        "abstract", "assert", "boolean",    "break",     "byte",       "case",      "catch",
        "char",     "class",  "const",      "continue",  "default",    "do",        "double",
        "else",     "enum",   "extends",    "final",     "finally",    "float",     "for",
        "goto",     "if",     "implements", "import",    "instanceof", "int",       "interface",
        "long",     "native", "new",        "package",   "private",    "protected", "public",
        "return",   "short",  "static",     "strictfp",  "super",      "switch",    "synchronized",
        "this",     "throw",  "throws",     "transient", "try",        "void",      "volatile",
        "while",    "true",   "false",      "null",      "var",        "record",    "yield",
        "sealed",   "permits"};

// Every entry of regexPrecedingKeywords has to be here as well: identifier() consults that list
// only for words already found to be keywords.
const char *const javaScriptKeywords[]
        = {"async",    "await",   "break",    "case", "catch",  "class",  "const",     "continue",
           "debugger", "default", "delete",   "do",   "else",   "export", "extends",   "false",
           "finally",  "for",     "function", "get",  "if",     "import", "in",        "instanceof",
           "let",      "new",     "null",     "of",   "return", "set",    "static",    "super",
           "switch",   "this",    "throw",    "true", "try",    "typeof", "undefined", "var",
           "void",     "while",   "with",     "yield"};

// Keywords after which a slash starts a regular expression, not a division.
const char *const regexPrecedingKeywords[] = {"return",
                                              "typeof",
                                              "instanceof",
                                              "in",
                                              "of",
                                              "new",
                                              "delete",
                                              "void",
                                              "throw",
                                              "case",
                                              "do",
                                              "else",
                                              "yield",
                                              "await"};

// Taking the array by reference lets the compiler deduce its length, so the lists need neither a
// terminator nor a count. Words are added to what the set holds, which is how C++ gets two lists.
template<size_t N>
void clikeAddWords(QSet<QString> &set, const char *const (&words)[N])
{
    for (const char *word : words)
        set.insert(QString::fromLatin1(word));
}

// The delimiters of the raw strings met so far, numbered for the line-start state. Bounded:
// a file of endless different delimiters shares the last number, which then ends at the
// first ")" followed by a quote.
QStringList &clikeRawDelimiters()
{
    // Starts with the empty delimiter, so a plain R"( has number 0. Numbers are kept in the states
    // of lines scanned earlier, so entries may be appended but not removed or reordered, or those
    // lines would look for the wrong closing.
    static QStringList delimiters{QString()};
    return delimiters;
}

// Both the size limit of the list and the number shared by delimiters beyond it. A full list has
// the indexes 0 to 4095, so 4096 is never a valid index, and rawStringBody() falls back to the
// empty delimiter for it.
constexpr int clikeMaxRawDelimiters = 4096;

// Finds or assigns the number of a delimiter. The same delimiter gets the same number each time
// while it is in the list, so rescanning a line yields the same state; with the list full, a new
// one gets the shared number 4096.
int clikeRawDelimiterNumber(const QString &delimiter)
{
    QStringList &delimiters = clikeRawDelimiters();
    const int found = delimiters.indexOf(delimiter);
    if (found >= 0)
        return found;
    if (delimiters.size() >= clikeMaxRawDelimiters)
        return clikeMaxRawDelimiters;
    delimiters.append(delimiter);
    return delimiters.size() - 1;
}

bool clikeIsBlank(QChar c)
{
    // U+00B7 and U+00BB are the shown forms of blanks and tabs.
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == 0xB7 || u == 0xBB || u == 0xA0 || c.isSpace();
}

// Whether a character can begin a name. The dollar sign counts only if the caller's dialect allows
// it, and beyond ASCII any letter does; the two shown forms of blanks are kept out so that they
// separate names.
bool clikeIsIdentifierStart(QChar c, bool dollar)
{
    const ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_')
        return true;
    if (u == '$')
        return dollar;
    return u >= 0x80 && u != 0xB7 && u != 0xBB && c.isLetter();
}

// Accepts everything clikeIsIdentifierStart() does, plus digits. identifier() depends on this: its
// loop then takes at least the character that token() tested, and the scan moves on.
bool clikeIsIdentifierPart(QChar c, bool dollar)
{
    const ushort u = c.unicode();
    return clikeIsIdentifierStart(c, dollar) || (u >= '0' && u <= '9')
           || (u >= 0x80 && c.isLetterOrNumber() && u != 0xB7 && u != 0xBB);
}

bool clikeIsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool clikeIsHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// ASCII letters, digits and the underscore, whatever the dialect. It bounds the marker words in
// comments, the body of numbers and the flags of regular expressions.
bool clikeIsAlphaNumeric(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

// One scan of one line.
class CLikeScanner : private LineScanner
{
public:
    // The language and the word set are held by reference and must outlive the scanner, which
    // scan() makes for a single line and then drops.
    CLikeScanner(const CLikeHighlighter &language,
                 const QSet<QString> &words,
                 const QChar *text,
                 int length,
                 QChar *output)
        : LineScanner(text, length, output)
        , m_language(language)
        , m_words(words)
        , m_dialect(language.dialect())
    {}

    int run(int state, int &delta)
    {
        // The open construct has to be finished before the first token is read, since the line's
        // start may still be inside a comment or string. The loop ends because each branch of
        // token() moves m_pos forward by at least one character; a new branch must do so too.
        m_state = state;
        continueState();
        while (m_pos < m_length)
            token();
        m_writer.finish();
        // Added, not assigned, so the caller can sum the brace balance over several lines.
        delta += m_delta;
        return m_state;
    }

private:
    bool cFamily() const
    {
        return m_dialect == CLikeHighlighter::C || m_dialect == CLikeHighlighter::Cpp;
    }

    void continueState()
    {
        // The state is reset first, and the body that runs sets it again only if the line ends
        // with the construct still open. An empty line thus keeps a block comment, template, text
        // block or raw string open, but ends a quoted string or line comment that a backslash had
        // carried on.
        const int state = m_state;
        m_state = CLikeHighlighter::Normal;
        switch (state) {
        case CLikeHighlighter::InBlockComment:
            blockCommentBody(0, SyntaxHighlighter::CommentStyle, CLikeHighlighter::InBlockComment);
            break;
        case CLikeHighlighter::InDocComment:
            blockCommentBody(0, SyntaxHighlighter::DocCommentStyle, CLikeHighlighter::InDocComment);
            break;
        case CLikeHighlighter::InString:
            quotedBody(0, QLatin1Char('"'), CLikeHighlighter::InString);
            break;
        case CLikeHighlighter::InCharacter:
            quotedBody(0, QLatin1Char('\''), CLikeHighlighter::InCharacter);
            break;
        case CLikeHighlighter::InLineComment:
            lineComment(0, SyntaxHighlighter::CommentStyle);
            break;
        case CLikeHighlighter::InDocLineComment:
            lineComment(0, SyntaxHighlighter::DocCommentStyle);
            break;
        case CLikeHighlighter::InTemplate:
            templateBody(0);
            break;
        case CLikeHighlighter::InTextBlock:
            textBlockBody(0);
            break;
        default:
            // Any value from InRawString up is a raw string, the excess being its delimiter
            // number, so InRawString + 2 means the third entry of the list. Other states must
            // therefore have values below InRawString.
            if (state >= CLikeHighlighter::InRawString)
                rawStringBody(0, state - CLikeHighlighter::InRawString);
            break;
        }
    }

    // Comment text from a position to an end, with TODO, FIXME and XXX marked.
    void commentText(int from, int to, int style)
    {
        int i = from;
        int runStart = from;
        while (i < to) {
            if (clikeIsAlphaNumeric(at(i)) && !clikeIsAlphaNumeric(at(i - 1))) {
                int end = i;
                while (end < to && clikeIsAlphaNumeric(at(end)))
                    ++end;
                const int n = end - i;
                const bool marker = (n == 4 && startsWith(i, "TODO"))
                                    || (n == 5 && startsWith(i, "FIXME"))
                                    || (n == 3 && startsWith(i, "XXX"));
                if (marker) {
                    put(style, runStart, i);
                    put(SyntaxHighlighter::MarkerStyle, i, end);
                    runStart = end;
                }
                i = end;
            } else {
                ++i;
            }
        }
        put(style, runStart, to);
    }

    // A block comment written from a position, its end looked for from another; sets the
    // state when it goes on past the line.
    void blockCommentBody(int from, int style, int openState)
    {
        blockComment(from, from, style, openState);
    }
    void blockComment(int from, int searchFrom, int style, int openState)
    {
        for (int i = searchFrom; i + 1 < m_length; ++i) {
            if (m_text[i] == QLatin1Char('*') && m_text[i + 1] == QLatin1Char('/')) {
                commentText(from, i + 2, style);
                m_pos = i + 2;
                return;
            }
        }
        // No end on this line: the rest is comment, and openState tells the next line which style
        // to go on with.
        commentText(from, m_length, style);
        m_pos = m_length;
        m_state = openState;
    }

    void lineComment(int from, int style)
    {
        // Everything up to the line's end belongs to the comment, so quotes, braces and block
        // comment markers in it are not looked at.
        commentText(from, m_length, style);
        m_pos = m_length;
        // A backslash at the end of the line carries a C or C++ line comment on.
        if (cFamily() && m_length > from && m_text[m_length - 1] == QLatin1Char('\\')) {
            m_state = style == SyntaxHighlighter::DocCommentStyle
                              ? CLikeHighlighter::InDocLineComment
                              : CLikeHighlighter::InLineComment;
        }
    }

    // An escape sequence at a backslash; answers its end.
    int escapeEnd(int i) const
    {
        // Callers pass a backslash that has a character after it, so the i + 2 used below does not
        // pass the line's end.
        const QChar c = at(i + 1);
        if (c.isNull())
            return i + 1;
        const ushort u = c.unicode();
        auto hexRun = [&](int from, int most) {
            int end = from;
            while (end < m_length && end - from < most && clikeIsHexDigit(m_text[end]))
                ++end;
            return end;
        };
        if (u == 'x')
            return hexRun(i + 2, 8);
        if (u == 'u')
            return hexRun(i + 2, 4);
        if (u == 'U')
            return hexRun(i + 2, 8);
        // Up to three octal digits: in "\1012" the escape ends after "\101" and the 2 is ordinary
        // text again.
        if (u >= '0' && u <= '7') {
            int end = i + 1;
            while (end < m_length && end < i + 4 && at(end).unicode() >= '0'
                   && at(end).unicode() <= '7')
                ++end;
            return end;
        }
        // Any other escape is the backslash and one character. Stepping over both is what keeps an
        // escaped quote or backslash from being taken for the end of the literal.
        return i + 2;
    }

    // The rest of a quoted literal from a position; a backslash at the end of the line
    // continues it (state continued), otherwise the line's end ends it.
    void quotedBody(int from, QChar quote, int continued)
    {
        quotedBody(from, from, quote, continued);
    }
    // scanFrom lies one past the opening quote when the literal starts on this line, so that quote
    // is coloured but not taken for the closing one. On a continued line both positions are 0.
    void quotedBody(int from, int scanFrom, QChar quote, int continued)
    {
        int runStart = from;
        int i = scanFrom;
        while (i < m_length) {
            const QChar c = m_text[i];
            if (c == QLatin1Char('\\')) {
                // A backslash with nothing after it joins the next line. The state has to name the
                // kind of quote, because the next line has no opening quote to tell which one
                // closes the literal.
                if (i + 1 >= m_length) {
                    put(SyntaxHighlighter::StringStyle, runStart, m_length);
                    m_pos = m_length;
                    m_state = continued;
                    return;
                }
                // Text before the escape is written first, then the escape, and the next run
                // starts behind it. For "a\"b" with its quotes the runs are 0 to 2 string, 2 to 4
                // escape, 4 to 6 string.
                put(SyntaxHighlighter::StringStyle, runStart, i);
                const int end = escapeEnd(i);
                put(SyntaxHighlighter::EscapeStyle, i, end);
                runStart = i = end;
                continue;
            }
            // Moves past the character before testing it, so that the closing quote falls inside
            // the run written below. If no quote is found, the run reaches the line's end and the
            // state stays Normal.
            ++i;
            if (c == quote)
                break;
        }
        put(SyntaxHighlighter::StringStyle, runStart, i);
        m_pos = i;
    }

    // The text of a JavaScript template from a position behind the opening backquote, or from the
    // start of a continued line. Unlike a quoted string it runs over line ends by itself, so a
    // backslash that ends the line needs no handling of its own and is coloured as text.
    void templateBody(int from)
    {
        int runStart = from;
        int i = from;
        while (i < m_length) {
            const QChar c = m_text[i];
            if (c == QLatin1Char('\\') && i + 1 < m_length) {
                put(SyntaxHighlighter::StringStyle, runStart, i);
                const int end = escapeEnd(i);
                put(SyntaxHighlighter::EscapeStyle, i, end);
                runStart = i = end;
                continue;
            }
            ++i;
            if (c == QLatin1Char('`')) {
                put(SyntaxHighlighter::StringStyle, runStart, i);
                m_pos = i;
                return;
            }
        }
        put(SyntaxHighlighter::StringStyle, runStart, m_length);
        m_pos = m_length;
        m_state = CLikeHighlighter::InTemplate;
    }

    // The text of a Java text block, going on over lines until three quotes in a row. Escapes are
    // tested first: in \""" the backslash takes one quote with it, and the two left do not close
    // the block.
    void textBlockBody(int from)
    {
        int runStart = from;
        int i = from;
        while (i < m_length) {
            if (m_text[i] == QLatin1Char('\\') && i + 1 < m_length) {
                put(SyntaxHighlighter::StringStyle, runStart, i);
                const int end = escapeEnd(i);
                put(SyntaxHighlighter::EscapeStyle, i, end);
                runStart = i = end;
                continue;
            }
            if (startsWith(i, "\"\"\"")) {
                put(SyntaxHighlighter::StringStyle, runStart, i + 3);
                m_pos = i + 3;
                return;
            }
            ++i;
        }
        put(SyntaxHighlighter::StringStyle, runStart, m_length);
        m_pos = m_length;
        m_state = CLikeHighlighter::InTextBlock;
    }

    // Looks for the exact closing sequence, with no escapes, since a backslash has no meaning in a
    // raw string. For the delimiter "x" that is )x", so a plain )" inside is text. If it is not
    // found, the state keeps the number for the next line.
    void rawStringBody(int from, int number)
    {
        const QStringList &delimiters = clikeRawDelimiters();
        const QString closing = QLatin1Char(')')
                                + (number < delimiters.size() ? delimiters.at(number) : QString())
                                + QLatin1Char('"');
        // fromRawData() wraps the line without copying it; the temporary string is used only for
        // this search, while the line's text is there.
        const int end = QString::fromRawData(m_text, m_length).indexOf(closing, from);
        if (end < 0) {
            put(SyntaxHighlighter::StringStyle, from, m_length);
            m_pos = m_length;
            m_state = CLikeHighlighter::InRawString + number;
            return;
        }
        put(SyntaxHighlighter::StringStyle, from, end + closing.size());
        m_pos = end + closing.size();
    }

    // A C++ raw string whose R stands at a position (its prefix already written).
    bool rawString(int quote)
    {
        // The argument is the position of the opening quote. Up to 16 delimiter characters may
        // stand between it and the parenthesis: in R"ab( the quote is at 1 and the parenthesis at
        // 4, which gives a delimiter of 4 - 1 - 1 = 2 characters.
        int open = quote + 1;
        while (open < m_length && open - quote <= 17 && m_text[open] != QLatin1Char('(')
               && !clikeIsBlank(m_text[open]) && m_text[open] != QLatin1Char(')')
               && m_text[open] != QLatin1Char('\\'))
            ++open;
        // Nothing has been written or moved yet, so on false the caller can colour the same quote
        // as an ordinary string.
        if (open >= m_length || m_text[open] != QLatin1Char('(') || open - quote > 17)
            return false;
        const QString delimiter(m_text + quote + 1, open - quote - 1);
        put(SyntaxHighlighter::StringStyle, quote, open + 1);
        rawStringBody(open + 1, clikeRawDelimiterNumber(delimiter));
        return true;
    }

    // Takes a number loosely: letters, digits and points all belong to it, which covers suffixes,
    // hexadecimal digits and exponents without checking that the number is valid.
    void number()
    {
        const int from = m_pos;
        int i = m_pos;
        const bool hex = at(i) == QLatin1Char('0')
                         && (at(i + 1) == QLatin1Char('x') || at(i + 1) == QLatin1Char('X'));
        while (i < m_length) {
            const QChar c = m_text[i];
            if (clikeIsAlphaNumeric(c) || c == QLatin1Char('.')) {
                ++i;
                continue;
            }
            // A sign belongs to the number only right behind an exponent letter, and that letter
            // is p in hexadecimal, where E is a digit. So "1e+5" is one number, but "0xE+1" is
            // 0xE, an operator and 1.
            const QChar previous = at(i - 1);
            const bool exponent
                    = hex ? (previous == QLatin1Char('p') || previous == QLatin1Char('P'))
                          : (previous == QLatin1Char('e') || previous == QLatin1Char('E'));
            if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && exponent) {
                ++i;
                continue;
            }
            // C++14 digit separators: 1'000'000.
            if (c == QLatin1Char('\'') && m_dialect == CLikeHighlighter::Cpp
                && clikeIsAlphaNumeric(at(i + 1)) && clikeIsAlphaNumeric(previous)) {
                ++i;
                continue;
            }
            break;
        }
        put(SyntaxHighlighter::NumberStyle, from, i);
        m_pos = i;
        // A number is an operand, so a slash after it divides.
        m_regexAllowed = false;
    }

    // Tells a directive from a # further along the line, which token() then colours as an
    // operator.
    bool onlyBlanksBefore(int i) const
    {
        for (int k = 0; k < i; ++k) {
            if (!clikeIsBlank(m_text[k]))
                return false;
        }
        return true;
    }

    // Colours the #, any blanks after it and the directive's name as one run. The rest of the line
    // goes back to token(), so strings, comments and numbers in a macro get their usual styles.
    void preprocessor()
    {
        int i = m_pos + 1;
        while (i < m_length && clikeIsBlank(m_text[i]))
            ++i;
        const int wordStart = i;
        while (i < m_length && clikeIsIdentifierPart(m_text[i], false))
            ++i;
        const QString word(m_text + wordStart, i - wordStart);
        put(SyntaxHighlighter::PreprocessorStyle, m_pos, i);
        m_pos = i;
        if (word == QLatin1String("include") || word == QLatin1String("include_next")
            || word == QLatin1String("import")) {
            while (i < m_length && clikeIsBlank(m_text[i]))
                ++i;
            put(SyntaxHighlighter::DefaultStyle, m_pos, i);
            m_pos = i;
            // A file name in angle brackets is taken here as a whole; token() would cut it into
            // operators and names. A name in quotes needs nothing here, as token() colours it as a
            // string. Without a closing bracket the run stops at the line's end.
            if (at(i) == QLatin1Char('<')) {
                int end = i + 1;
                while (end < m_length && m_text[end] != QLatin1Char('>'))
                    ++end;
                end = std::min(end + 1, m_length);
                put(SyntaxHighlighter::StringStyle, i, end);
                m_pos = end;
            }
        }
    }

    // Colours a name by the first rule that fits: string prefix, keyword, word list, then
    // function. Keywords come before the parenthesis test so that "if (" is not shown as a
    // function call.
    void identifier()
    {
        const bool dollar
                = m_dialect == CLikeHighlighter::Java || m_dialect == CLikeHighlighter::JavaScript;
        const int from = m_pos;
        int i = m_pos;
        while (i < m_length && clikeIsIdentifierPart(m_text[i], dollar))
            ++i;
        const QString word(m_text + from, i - from);
        // String prefixes of C and C++: L"", u8"", R"()" ...
        if (cFamily() && (at(i) == QLatin1Char('"') || at(i) == QLatin1Char('\''))) {
            // The R is cut off before the prefix is compared, so "u8R" is checked as "u8" and a
            // lone "R" as the empty prefix. In C the R is not special, and R"x" is a name followed
            // by a string.
            const bool raw = m_dialect == CLikeHighlighter::Cpp && word.endsWith(QLatin1Char('R'))
                             && at(i) == QLatin1Char('"');
            const QString prefix = raw ? word.left(word.size() - 1) : word;
            if (prefix.isEmpty() || prefix == QLatin1String("L") || prefix == QLatin1String("u")
                || prefix == QLatin1String("U") || prefix == QLatin1String("u8")) {
                put(SyntaxHighlighter::StringStyle, from, i);
                // m_pos has to stand on the quote before quoted() runs, because that is where it
                // reads which quote to look for. It is also the way out when rawString() finds no
                // valid opening.
                m_pos = i;
                if (raw && rawString(i))
                    return;
                quoted();
                return;
            }
        }
        int style = SyntaxHighlighter::IdentifierStyle;
        if (m_language.isKeyword(word)) {
            style = SyntaxHighlighter::KeywordStyle;
        } else if (m_words.contains(word)) {
            style = SyntaxHighlighter::WordListStyle;
        } else {
            // Blanks between the name and the parenthesis are skipped, but only on this line; a
            // parenthesis on the next line does not make the name a function.
            int next = i;
            while (next < m_length && clikeIsBlank(m_text[next]))
                ++next;
            if (at(next) == QLatin1Char('('))
                style = SyntaxHighlighter::FunctionStyle;
        }
        put(style, from, i);
        m_pos = i;
        // After most words a slash divides, as in "a / b", but after a keyword such as return it
        // opens a regular expression, as in "return /b/".
        m_regexAllowed = style == SyntaxHighlighter::KeywordStyle && isRegexPrecedingKeyword(word);
    }

    static bool isRegexPrecedingKeyword(const QString &word)
    {
        for (const char *keyword : regexPrecedingKeywords) {
            if (word == QLatin1String(keyword))
                return true;
        }
        return false;
    }

    void quoted()
    {
        const QChar quote = m_text[m_pos];
        // JavaScript strings in single quotes use InCharacter as well; the state records the kind
        // of quote, not the length of the literal.
        const int continued = quote == QLatin1Char('\'') ? CLikeHighlighter::InCharacter
                                                         : CLikeHighlighter::InString;
        quotedBody(m_pos, m_pos + 1, quote, continued);
        m_regexAllowed = false;
    }

    // A JavaScript regular expression literal at a slash.
    void regularExpression()
    {
        // A slash inside square brackets does not end the expression: in /[/]/ the slash at 2 is
        // skipped and the one at 4 closes it.
        int i = m_pos + 1;
        bool inClass = false;
        while (i < m_length) {
            const QChar c = m_text[i];
            if (c == QLatin1Char('\\')) {
                // Skips the escaped character, so that \/ does not close the expression. With a
                // backslash at the line's end this steps beyond m_length, which the std::min below
                // brings back.
                i += 2;
                continue;
            }
            if (c == QLatin1Char('['))
                inClass = true;
            else if (c == QLatin1Char(']'))
                inClass = false;
            else if (c == QLatin1Char('/') && !inClass)
                break;
            ++i;
        }
        i = std::min(i + 1, m_length);
        // Flags such as g or i directly behind the closing slash belong to the literal.
        while (i < m_length && clikeIsAlphaNumeric(m_text[i]))
            ++i;
        put(SyntaxHighlighter::StringStyle, m_pos, i);
        m_pos = i;
        m_regexAllowed = false;
    }

    // Takes one token at m_pos. The order of the tests matters: comments come before the single
    // slash, numbers before names, and the operator at the end catches whatever is left. Blanks
    // and comments leave m_regexAllowed alone, so the token before them still decides what a slash
    // means.
    void token()
    {
        const QChar c = m_text[m_pos];
        const ushort u = c.unicode();
        if (clikeIsBlank(c)) {
            int end = m_pos + 1;
            while (end < m_length && clikeIsBlank(m_text[end]))
                ++end;
            put(SyntaxHighlighter::DefaultStyle, m_pos, end);
            m_pos = end;
            return;
        }
        if (u == '/' && at(m_pos + 1) == QLatin1Char('/')) {
            // Three slashes or //! start a documentation comment, but four or more, as in a ruler
            // line, are an ordinary one.
            const bool doc
                    = (at(m_pos + 2) == QLatin1Char('/') && at(m_pos + 3) != QLatin1Char('/'))
                      || at(m_pos + 2) == QLatin1Char('!');
            lineComment(m_pos,
                        doc ? SyntaxHighlighter::DocCommentStyle : SyntaxHighlighter::CommentStyle);
            return;
        }
        if (u == '/' && at(m_pos + 1) == QLatin1Char('*')) {
            const bool doc
                    = (at(m_pos + 2) == QLatin1Char('*') && at(m_pos + 3) != QLatin1Char('/'))
                      || at(m_pos + 2) == QLatin1Char('!');
            // The opening marker belongs to the comment; its end is looked for after it.
            if (doc)
                blockComment(m_pos,
                             m_pos + 2,
                             SyntaxHighlighter::DocCommentStyle,
                             CLikeHighlighter::InDocComment);
            else
                blockComment(m_pos,
                             m_pos + 2,
                             SyntaxHighlighter::CommentStyle,
                             CLikeHighlighter::InBlockComment);
            return;
        }
        if (u == '*' && at(m_pos + 1) == QLatin1Char('/') && at(m_pos + 2) != QLatin1Char('*')
            && m_dialect != CLikeHighlighter::JavaScript) {
            // A comment end outside a comment.
            put(SyntaxHighlighter::ErrorStyle, m_pos, m_pos + 2);
            m_pos += 2;
            return;
        }
        if (u == '#' && cFamily() && onlyBlanksBefore(m_pos)) {
            preprocessor();
            return;
        }
        if (u == '"' || (u == '\'' && m_dialect != CLikeHighlighter::JavaScript)) {
            // Has to come before quoted(), which would take the first two of the three quotes for
            // an empty string.
            if (u == '"' && m_dialect == CLikeHighlighter::Java && startsWith(m_pos, "\"\"\"")) {
                put(SyntaxHighlighter::StringStyle, m_pos, m_pos + 3);
                textBlockBody(m_pos + 3);
                return;
            }
            quoted();
            return;
        }
        if (u == '\'' && m_dialect == CLikeHighlighter::JavaScript) {
            quoted();
            return;
        }
        if (u == '`' && m_dialect == CLikeHighlighter::JavaScript) {
            put(SyntaxHighlighter::StringStyle, m_pos, m_pos + 1);
            templateBody(m_pos + 1);
            m_regexAllowed = false;
            return;
        }
        // A point counts as the start of a number only with a digit behind it, so ".5" is a number
        // and the point in "a.b" an operator.
        if (clikeIsDigit(c) || (u == '.' && clikeIsDigit(at(m_pos + 1)))) {
            number();
            return;
        }
        const bool dollar
                = m_dialect == CLikeHighlighter::Java || m_dialect == CLikeHighlighter::JavaScript;
        if (clikeIsIdentifierStart(c, dollar)) {
            identifier();
            return;
        }
        if (u == '@'
            && (m_dialect == CLikeHighlighter::Java || m_dialect == CLikeHighlighter::JavaScript)
            && clikeIsIdentifierStart(at(m_pos + 1), dollar)) {
            // Annotations and decorators.
            int end = m_pos + 1;
            // Points are taken along, so that a qualified name such as @a.b.C is one run.
            while (end < m_length
                   && (clikeIsIdentifierPart(m_text[end], dollar)
                       || m_text[end] == QLatin1Char('.')))
                ++end;
            put(SyntaxHighlighter::PreprocessorStyle, m_pos, end);
            m_pos = end;
            return;
        }
        if (u == '/' && m_dialect == CLikeHighlighter::JavaScript && m_regexAllowed) {
            regularExpression();
            return;
        }
        // Braces in comments, strings and regular expressions are consumed by their own branches
        // and do not get here, so the balance counts only braces of the code itself.
        if (u == '{')
            ++m_delta;
        else if (u == '}')
            --m_delta;
        // A closing bracket ends an operand: a slash after it divides.
        m_regexAllowed = !(u == ')' || u == ']' || u == '}');
        put(SyntaxHighlighter::OperatorStyle, m_pos, m_pos + 1);
        ++m_pos;
    }

    const CLikeHighlighter &m_language;
    const QSet<QString> &m_words;
    CLikeHighlighter::Dialect m_dialect;
    // Whether a slash met next would start a regular expression. It begins as true for each line,
    // since a new scanner is made for every scan and the state does not carry it over.
    bool m_regexAllowed = true;
};

} // namespace

// Fills the keyword set once for the dialect. C++ gets the C list too, so words such as "restrict"
// are coloured in both.
CLikeHighlighter::CLikeHighlighter(const QString &name, Dialect dialect)
    : SyntaxHighlighter(name)
    , m_dialect(dialect)
{
    switch (dialect) {
    case C:
        clikeAddWords(m_keywords, cKeywords);
        break;
    case Cpp:
        clikeAddWords(m_keywords, cKeywords);
        clikeAddWords(m_keywords, cppKeywords);
        break;
    case Java:
        clikeAddWords(m_keywords, javaKeywords);
        break;
    case JavaScript:
        clikeAddWords(m_keywords, javaScriptKeywords);
        break;
    }
}

// The state is read before the scan and replaced after it, which makes the end of this line the
// start of the next.
void CLikeHighlighter::scan(const QChar *text, int length, QChar *output, int &delta)
{
    CLikeScanner scanner(*this, words(), text, length, output);
    setState(scanner.run(state(), delta));
}

QStringList CLikeHighlighter::lineCommentMarkers() const
{
    return {QStringLiteral("//")};
}

QString CLikeHighlighter::blockCommentStart() const
{
    return QStringLiteral("/*");
}

QString CLikeHighlighter::blockCommentEnd() const
{
    return QStringLiteral("*/");
}

// Both block comment styles count. A line comment carried on by a backslash does not, as no end
// marker closes it.
bool CLikeHighlighter::isBlockCommentState(int state) const
{
    return state == InBlockComment || state == InDocComment;
}
