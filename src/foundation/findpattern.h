#pragma once

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

struct FindParameters;

// A find text compiled once for the searches of the editors: taken literally, or as a
// Perl-compatible regular expression (Qt's QRegularExpression), case-insensitive unless match
// case is asked, minimal unless a regular expression is greedy, and whole words only on
// request. Matches never span a line and never have length zero. One match may do only a
// bounded amount of work: a pathological expression on a long line gives up, and the pattern
// then remembers that it did (limitReached), so that a search can stop and say why.
class FindPattern
{
public:
    // The work one match may do before it gives up (PCRE2's match limit).
    static constexpr int MatchLimit = 1000000;

    struct Match
    {
        int column = -1;
        int length = 0;
        // The captures of a regular expression; empty for a literal text.
        QRegularExpressionMatch captures;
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

    // The next match in a line from a column: forwards the first one that starts at or after
    // it, backwards the last one that starts at or before it. Not valid when there is none.
    Match find(const QString &line, int start, bool forwards) const;
    // The number of matches in a line from a column, not overlapping.
    int count(const QString &line, int start = 0) const;
    // The replacement text with "\0" to "\9" replaced by the match's captures; for a literal
    // text only "\0" (the matched text) is filled in.
    static QString substitute(const QString &replacement, const QString &line, const Match &match);

private:
    Match findForwards(const QString &line, int start) const;
    Match findBackwards(const QString &line, int start) const;
    // The first raw match at or after a column, whole words not yet tested.
    Match rawMatch(const QString &line, int start) const;

    QString m_text;
    int m_flags = 0;
    QRegularExpression m_expression;
    mutable bool m_limitReached = false;
};
