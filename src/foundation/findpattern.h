#pragma once

#include "foundation/expressionmatcher.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringRef>

#include <memory>
#include <optional>

struct FindParameters;

// The one matcher behind the find commands (the editors' find, replace and marks, and find in
// files): a find text compiled once, taken literally or as a Perl-compatible regular expression
// (Qt's QRegularExpression), case-insensitive unless match case is asked, minimal unless a
// regular expression is greedy. Whole words are part of the expression: a match may neither
// follow nor precede a word character (an ASCII letter, an ASCII digit or '_'), so the engine
// also tries other lengths of a match (a minimal "\d+" in "123") before it moves on. Matches
// never have length zero. "^" and "$" also match at line feeds, so that a whole buffer can be
// searched at once. One match may do only a bounded amount of work: a pathological expression
// on a long text gives up, and the pattern then remembers that it did (limitReached), so that a
// search can stop and say why. A pattern is used by one thread at a time; copy it per thread.
// A literal text is found by a plain substring search, with the matches the expression gives.
class FindPattern
{
public:
    // The work one match may do before it gives up (PCRE2's match limit).
    static constexpr int MatchLimit = 1000000;

    struct Match
    {
        // Where the match starts in the text searched (in a part of a text: from the part's
        // start).
        int column = -1;
        int length = 0;
        // The captures of a regular expression's match (none for a literal text: an empty
        // match object costs an allocation, and mark-all asks once a line).
        std::optional<QRegularExpressionMatch> captures;
        bool isValid() const { return column >= 0; }
    };

    // The empty pattern: matches nothing.
    FindPattern() = default;
    // From a find text and the flag bits of FindParameters (regular expression, whole words,
    // match case, greedy; the others are ignored).
    FindPattern(const QString &text, int flags);
    explicit FindPattern(const FindParameters &parameters);

    const QString &text() const { return m_text; }
    int flags() const { return m_flags; }
    bool isRegularExpression() const;
    bool wholeWords() const;
    bool matchCase() const;
    // No find text: nothing ever matches.
    bool isEmpty() const { return m_text.isEmpty(); }
    // A regular expression that does not compile is not valid and matches nothing.
    bool isValid() const;
    // Why the expression does not compile, with the column of the fault; empty when valid.
    QString errorString() const;
    // Whether a match gave up at the work limit since the pattern was made or last cleared.
    bool limitReached() const { return m_limitReached; }
    void clearLimitReached() const { m_limitReached = false; }

    // The next match in a text from a column: forwards the first one that starts at or after
    // it, backwards the last one that starts at or before it. Not valid when there is none.
    Match find(const QString &text, int start = 0, bool forwards = true) const;
    // The first match in a part of a text (a line of a larger buffer) at or after a column;
    // the part's ends count as the ends of the text.
    Match find(const QStringRef &text, int start = 0) const;
    // The number of matches in a text from a column, not overlapping.
    int count(const QString &text, int start = 0) const;
    // The replacement text with "\0" to "\9" replaced by the match's captures.
    static QString substitute(const QString &replacement, const QString &line, const Match &match);
    // The text with each lone surrogate made U+FFFD, columns kept: a text that can be trusted.
    static QString wellFormed(const QString &text);

    // Whether a match inside a line is also found at the same place when the line is part of
    // a larger text with line feeds around it, so that a whole buffer can be searched first
    // and only the lines with a hit looked at. Anchors at the end, look-arounds and escapes
    // that see a line end make this false; literal texts always have it.
    bool isLineLocal() const { return m_lineLocal; }
    // Bytes that every match contains in any ASCII-compatible encoding: a plain find text made
    // only of ASCII characters, case-sensitive or without letters, or the best of a
    // case-sensitive regular expression's required runs (requiredLiteral); without match case
    // the best part of the text or of those runs that holds no k or s (see
    // requiredBytesIgnoreCase); empty otherwise. A text without them has no match and need not
    // be decoded.
    const QByteArray &requiredBytes() const { return m_requiredBytes; }
    // Whether the required bytes' ASCII letters stand in a match in either case.
    bool requiredBytesIgnoreCase() const { return m_requiredBytesIgnoreCase; }
    // Whether the matches are exactly the places where requiredBytes stand, in a line of any
    // ASCII-compatible text: such a plain find text of ASCII characters, without line ends,
    // that need not stand as a whole word.
    bool matchesAreRequiredBytes() const { return m_matchesAreRequiredBytes; }
    // A run of characters that every match of a case-sensitive regular expression holds, in
    // bytes: the one among the runs outside classes and groups that no quantifier makes
    // optional whose bytes' rarities (byteRarity) add up to the most. Empty when there is
    // none or the expression's text cannot prove one (alternation, inline options,
    // look-arounds, characters that are not ASCII, ...).
    static QByteArray requiredLiteral(const QString &expression);
    // How rare a byte is in source text: 0 for the most common (the blank), larger for rarer
    // ones, the same largest rank for every byte that is not common.
    static int byteRarity(char byte);
    // The texts of every later call are known to be valid UTF-16 (no lone surrogates): the
    // expression engine need not check them again for each match. Texts decoded from UTF-8 or
    // Latin-1 are.
    void setTrustedSubject(bool trusted) { m_trusted = trusted; }
    // Whether matches carry their captures (Match::captures; on unless turned off). A search that
    // needs only where the matches are turns them off, and a regular expression is then matched
    // in trusted texts without Qt's match objects (ExpressionMatcher).
    void setCapturesWanted(bool wanted) { m_capturesWanted = wanted; }
    // The texts of later calls hold only ASCII characters (ExpressionMatcher::match's
    // asciiText); off unless turned on.
    void setAsciiSubject(bool ascii) { m_asciiSubject = ascii; }

private:
    template<typename Text>
    Match findForwards(const Text &text, int start) const;
    // The first match of a literal text at or after a column, without the expression engine.
    template<typename Text>
    Match findLiteral(const Text &text, int start) const;
    Match findBackwards(const QString &text, int start) const;
    // The matcher for matches without captures in trusted texts, made on first use; null
    // when Qt's matcher serves.
    ExpressionMatcher *directMatcher() const;
    // The first raw match at or after a column, empty ones included.
    template<typename Text>
    Match rawMatch(const Text &text, int start) const;

    QString m_text;
    int m_flags = 0;
    QRegularExpression m_expression;
    bool m_valid = false;
    // A literal text searched for as such (empty: the expression is used); the expression is
    // kept for a literal that holds U+FFFD, which also matches lone surrogates in a text.
    QString m_literal;
    QByteArray m_requiredBytes;
    bool m_requiredBytesIgnoreCase = false;
    bool m_matchesAreRequiredBytes = false;
    // Whether whole words are tested after a match rather than inside the expression.
    bool m_testWholeWords = false;
    bool m_lineLocal = true;
    bool m_trusted = false;
    bool m_capturesWanted = true;
    bool m_asciiSubject = false;
    mutable bool m_limitReached = false;
    // The expression for matches without captures, compiled on first use by each copy of the
    // pattern: a copy may go to another thread, and the matcher's room is its own.
    struct OwnMatcher
    {
        OwnMatcher() = default;
        OwnMatcher(const OwnMatcher &) {}
        OwnMatcher &operator=(const OwnMatcher &)
        {
            matcher.reset();
            return *this;
        }
        std::unique_ptr<ExpressionMatcher> matcher;
    };
    mutable OwnMatcher m_direct;
};
