/*
 * Colours assembler source one line at a time. scan() starts an AsmScanner from the state stored
 * in the highlighter and stores the state it ends in; an open block comment is the one thing that
 * carries over. The scanner moves m_pos forward through the line and writes each token with a
 * style, leaving no gaps. The first word that is not a label is styled as mnemonic or directive,
 * and later words are looked up as registers or list words.
 */
#include "editcore/asmhighlighter.h"

#include <QSet>
#include <QString>

#include <algorithm>

namespace {

// Must be in lower case, as isRegister() lowers the word before the lookup. Numbered registers
// such as "r12" are matched by asmNumberedRegister() instead.
const char *const namedRegisters[]
        = {"sp",   "lr",   "pc",    "fp",      "ip",      "sb",          "sl",        "apsr",
           "cpsr", "spsr", "fpscr", "primask", "basepri", "basepri_max", "faultmask", "control",
           "msp",  "psp",  "xzr",   "wzr",     "eax",     "ebx",         "ecx",       "edx",
           "esi",  "edi",  "ebp",   "esp",     "rax",     "rbx",         "rcx",       "rdx",
           "rsi",  "rdi",  "rbp",   "rsp",     "rip",     "eip",         "al",        "ah",
           "bl",   "bh",   "cl",    "ch",      "dl",      "dh",          "ax",        "bx",
           "cx",   "dx",   "si",    "di",      "bp",      "cs",          "ds",        "es",
           "fs",   "gs",   "ss"};

const char *const preprocessorDirectives[] = {"include",
                                              "define",
                                              "undef",
                                              "if",
                                              "ifdef",
                                              "ifndef",
                                              "elif",
                                              "else",
                                              "endif",
                                              "error",
                                              "warning",
                                              "pragma",
                                              "line"};

bool isAsmBlank(QChar c)
{
    const ushort u = c.unicode();
    // The two codes given by number count as blanks here and are kept out of asmIsWordStart(), so
    // they end a word as a space does.
    return u == ' ' || u == '\t' || u == 0xB7 || u == 0xBB || c.isSpace();
}

bool asmIsWordStart(QChar c)
{
    const ushort u = c.unicode();
    // The dot lets ".word" and ".L1" be single words. Beyond ASCII, only letters are accepted.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '.' || u == '$'
           || (u >= 0x80 && u != 0xB7 && u != 0xBB && c.isLetter());
}

bool asmIsWordPart(QChar c)
{
    const ushort u = c.unicode();
    return asmIsWordStart(c) || (u >= '0' && u <= '9');
}

bool asmIsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// A register number within a limit after a prefix: "r12" with prefix "r" and limit 15.
bool asmNumberedRegister(const QString &word, const char *prefix, int limit)
{
    const int n = int(qstrlen(prefix));
    // One or two digits must follow the prefix, so "r" and "r123" are refused.
    if (word.size() <= n || word.size() > n + 2 || !word.startsWith(QLatin1String(prefix)))
        return false;
    bool ok = false;
    const int number = word.midRef(n).toInt(&ok);
    // The digit test refuses a sign, which toInt() would accept, as in "r+5". The last condition
    // refuses a leading zero: "r01" fails, while "r0" passes.
    return ok && word.at(n).isDigit() && number >= 0 && number <= limit
           && !(word.size() == n + 2 && word.at(n) == QLatin1Char('0'));
}

class AsmScanner
{
public:
    AsmScanner(const QSet<QString> &words, const QChar *text, int length, QChar *output)
        : m_words(words)
        , m_text(text)
        , m_length(length)
        , m_writer(output)
    {}

    // Returns the state for the next line. A state other than an open block comment is treated as
    // normal.
    int run(int state, int &delta)
    {
        Q_UNUSED(delta)
        m_state = state;
        if (m_state == AsmHighlighter::InBlockComment)
            blockComment(0, 0);
        else
            m_state = AsmHighlighter::Normal;
        // Still 0 unless a carried-over comment took up part of the line, so a "#" that follows
        // such a comment is not tested as a directive.
        if (m_pos == 0)
            lineStart();
        // Each call to token() moves m_pos on by at least one character, which ends the loop.
        while (m_pos < m_length)
            token();
        m_writer.finish();
        return m_state;
    }

private:
    // Gives a null character outside the line, so callers can look ahead without testing the
    // length.
    QChar at(int i) const { return i >= 0 && i < m_length ? m_text[i] : QChar(); }
    void put(int style, int from, int to) { m_writer.put(style, m_text + from, to - from); }

    // Styles from "from" but looks for the end from "searchFrom". Without an end the rest of the
    // line is comment, and the state makes the next line go on with it.
    void blockComment(int from, int searchFrom)
    {
        for (int i = searchFrom; i + 1 < m_length; ++i) {
            if (m_text[i] == QLatin1Char('*') && m_text[i + 1] == QLatin1Char('/')) {
                put(SyntaxHighlighter::CommentStyle, from, i + 2);
                m_pos = i + 2;
                m_state = AsmHighlighter::Normal;
                return;
            }
        }
        put(SyntaxHighlighter::CommentStyle, from, m_length);
        m_pos = m_length;
        m_state = AsmHighlighter::InBlockComment;
    }

    void restIsComment(int from)
    {
        put(SyntaxHighlighter::CommentStyle, from, m_length);
        m_pos = m_length;
    }

    void blanks()
    {
        int end = m_pos;
        while (end < m_length && isAsmBlank(m_text[end]))
            ++end;
        put(SyntaxHighlighter::DefaultStyle, m_pos, end);
        m_pos = end;
    }

    // A "#" line: a C preprocessor directive, else a comment.
    void lineStart()
    {
        blanks();
        if (at(m_pos) != QLatin1Char('#'))
            return;
        int i = m_pos + 1;
        // Blanks may stand between the "#" and the word, as in "#  define".
        while (i < m_length && isAsmBlank(m_text[i]))
            ++i;
        const int wordStart = i;
        while (i < m_length && asmIsWordPart(m_text[i]))
            ++i;
        const QString word(m_text + wordStart, i - wordStart);
        for (const char *directive : preprocessorDirectives) {
            // The whole word has to match, in this case: "#if" is a directive, "#iffy" a comment.
            if (word == QLatin1String(directive)) {
                put(SyntaxHighlighter::PreprocessorStyle, m_pos, i);
                m_pos = i;
                // What follows the directive is an operand, not a mnemonic.
                m_expectMnemonic = false;
                return;
            }
        }
        restIsComment(m_pos);
    }

    void number(int from)
    {
        int i = m_pos;
        // Letters are taken along, so "0x1F" and "10h" stay whole; a dot ends the number.
        while (i < m_length && (asmIsWordPart(m_text[i]) && m_text[i] != QLatin1Char('.')))
            ++i;
        put(SyntaxHighlighter::NumberStyle, from, i);
        m_pos = i;
    }

    void quoted()
    {
        const QChar quote = m_text[m_pos];
        int i = m_pos + 1;
        while (i < m_length) {
            if (m_text[i] == QLatin1Char('\\')) {
                // Skips the escaped character, so that \" does not end the string.
                i += 2;
                continue;
            }
            if (m_text[i++] == quote)
                break;
        }
        // A backslash at the end of the line carries the index one past it. A string left open
        // ends with the line.
        i = std::min(i, m_length);
        put(SyntaxHighlighter::StringStyle, m_pos, i);
        m_pos = i;
    }

    void word()
    {
        int end = m_pos + 1;
        while (end < m_length && asmIsWordPart(m_text[end]))
            ++end;
        const QString text(m_text + m_pos, end - m_pos);
        int style = SyntaxHighlighter::IdentifierStyle;
        // In "loop: add r0, r1" the label "loop:" leaves m_expectMnemonic set, so "add" becomes
        // the keyword and "r0" a register.
        if (at(end) == QLatin1Char(':') && m_expectMnemonic) {
            // A label; the mnemonic may follow it.
            put(SyntaxHighlighter::FunctionStyle, m_pos, end + 1);
            m_pos = end + 1;
            return;
        }
        if (m_expectMnemonic) {
            // A leading dot marks an assembler directive such as ".word".
            style = text.startsWith(QLatin1Char('.')) ? SyntaxHighlighter::PreprocessorStyle
                                                      : SyntaxHighlighter::KeywordStyle;
            m_expectMnemonic = false;
        } else if (m_words.contains(text) || AsmHighlighter::isRegister(text)) {
            style = SyntaxHighlighter::WordListStyle;
        }
        put(style, m_pos, end);
        m_pos = end;
    }

    void token()
    {
        const QChar c = m_text[m_pos];
        const ushort u = c.unicode();
        if (isAsmBlank(c)) {
            blanks();
            return;
        }
        // Comments are tested before the operators, or "//" would come out as two single
        // characters.
        if (u == ';' || (u == '/' && at(m_pos + 1) == QLatin1Char('/'))) {
            restIsComment(m_pos);
            return;
        }
        if (u == '/' && at(m_pos + 1) == QLatin1Char('*')) {
            blockComment(m_pos, m_pos + 2);
            return;
        }
        // "@" starts a comment when it stands free; "@progbits" and the like are words.
        if (u == '@' && (at(m_pos + 1).isNull() || isAsmBlank(at(m_pos + 1)))) {
            restIsComment(m_pos);
            return;
        }
        if (u == '"' || u == '\'') {
            quoted();
            return;
        }
        // Tested before the words, since "$" may start one too: "$5" is an immediate, "$x" a word.
        if ((u == '#' || u == '$')
            && (asmIsDigit(at(m_pos + 1)) || at(m_pos + 1) == QLatin1Char('-'))) {
            // An immediate.
            const int from = m_pos;
            // The sign is stepped over here because number() would stop at it; "#-4" is styled as
            // one piece.
            m_pos += at(m_pos + 1) == QLatin1Char('-') ? 2 : 1;
            number(from);
            return;
        }
        if (asmIsDigit(c)) {
            const int from = m_pos;
            // Local labels: "1:".
            int end = m_pos;
            while (end < m_length && asmIsDigit(m_text[end]))
                ++end;
            // Counts as a label only before the mnemonic; among operands the digits are a number.
            if (at(end) == QLatin1Char(':') && m_expectMnemonic) {
                put(SyntaxHighlighter::FunctionStyle, from, end + 1);
                m_pos = end + 1;
                return;
            }
            number(from);
            return;
        }
        if (asmIsWordStart(c)) {
            word();
            return;
        }
        put(SyntaxHighlighter::OperatorStyle, m_pos, m_pos + 1);
        ++m_pos;
    }

    // A reference, so the word set must outlive the scanner; scan() keeps the scanner local.
    const QSet<QString> &m_words;
    const QChar *m_text;
    int m_length;
    StyledTextWriter m_writer;
    int m_pos = 0;
    int m_state = 0;
    // Cleared by the first word that is not a label, or by a preprocessor directive.
    bool m_expectMnemonic = true;
};

} // namespace

AsmHighlighter::AsmHighlighter(const QString &name)
    : SyntaxHighlighter(name)
{}

void AsmHighlighter::scan(const QChar *text, int length, QChar *output, int &delta)
{
    AsmScanner scanner(words(), text, length, output);
    setState(scanner.run(state(), delta));
}

QStringList AsmHighlighter::lineCommentMarkers() const
{
    // These serve as the line comment markers, though the scanner also styles a free-standing "@"
    // and "#" lines as comments.
    return {QStringLiteral(";"), QStringLiteral("//")};
}

QString AsmHighlighter::blockCommentStart() const
{
    return QStringLiteral("/*");
}

QString AsmHighlighter::blockCommentEnd() const
{
    return QStringLiteral("*/");
}

bool AsmHighlighter::isBlockCommentState(int state) const
{
    return state == InBlockComment;
}

bool AsmHighlighter::isRegister(const QString &word)
{
    // Built once, on the first call, and then shared, as this is asked for many operands.
    static const QSet<QString> named = [] {
        QSet<QString> set;
        for (const char *name : namedRegisters)
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    const QString lower = word.toLower();
    if (named.contains(lower))
        return true;
    // The limit differs by prefix: "x30" is a register, "x31" is not, and "r16" fails with its
    // limit of 15.
    return asmNumberedRegister(lower, "r", 15) || asmNumberedRegister(lower, "x", 30)
           || asmNumberedRegister(lower, "w", 30) || asmNumberedRegister(lower, "s", 31)
           || asmNumberedRegister(lower, "d", 31) || asmNumberedRegister(lower, "q", 15)
           || asmNumberedRegister(lower, "a", 4) || asmNumberedRegister(lower, "v", 8);
}
