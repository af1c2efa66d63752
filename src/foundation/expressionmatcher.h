#pragma once

#include <QRegularExpression>
#include <QString>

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
    // up (at the match limit, or out of JIT stack).
    Result match(const QChar *text, int size, int start, int &matchStart, int &matchEnd);

private:
    struct Engine;
    std::unique_ptr<Engine> d;
};
