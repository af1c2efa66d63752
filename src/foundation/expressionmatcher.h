#pragma once

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <memory>

// A Perl-compatible regular expression matched with PCRE2 directly, for searches that need only
// where each match is. QRegularExpression makes a match object for every match, with its own
// match data, match context and lock; on a pattern found on most lines of a tree they cost more
// than the match itself. The pattern is compiled as QRegularExpression compiles it (UTF-16, the
// same options, PCRE2's JIT where the processor has it), so both find the same matches. A
// matcher keeps its match data and JIT stack from match to match: one thread uses it at a time.
class ExpressionMatcher
{
public:
    enum class Result { Found, NotFound, Failed };

    // Not valid when the pattern does not compile.
    ExpressionMatcher(const QString &pattern, QRegularExpression::PatternOptions options);
    ~ExpressionMatcher();
    ExpressionMatcher(const ExpressionMatcher &) = delete;
    ExpressionMatcher &operator=(const ExpressionMatcher &) = delete;

    bool isValid() const;
    // The first match in a text at or after a column, its start and end in columns of the text.
    // The text must be well-formed UTF-16: it is not checked again. Failed when the engine gives
    // up (at the match limit, or out of JIT stack). A text of ASCII characters alone (asciiText)
    // is matched by the pattern compiled without Unicode's properties, whose classes (\w, \d,
    // \s, \b, the POSIX classes) take the same ASCII characters, but for the POSIX classes of
    // upper and lower case letters ignoring case: that one can skip ahead to where a match may
    // start, which one looking up properties cannot.
    Result match(const QChar *text,
                 int size,
                 int start,
                 int &matchStart,
                 int &matchEnd,
                 bool asciiText = false);

private:
    struct Engine;
    // The pattern compiled, with the room to match it: empty when it does not compile.
    static std::unique_ptr<Engine> compile(const QString &pattern, uint32_t options);

    std::unique_ptr<Engine> d;
    // The same pattern without Unicode's properties, compiled when an ASCII text first comes,
    // where it finds the same in ASCII texts (m_asciiAlike).
    std::unique_ptr<Engine> m_ascii;
    bool m_asciiAlike = false;
    QString m_pattern;
    uint32_t m_compileOptions = 0;
};
