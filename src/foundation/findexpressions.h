#pragma once

#include <QRegExp>
#include <QString>
#include <QStringList>

struct FindParameters;

// The regular expressions and searches behind find, replace and find in files. Whole words are
// not part of the expression: the searches test them. A word character is an ASCII letter, an
// ASCII digit or '_'.

// The options set, as "match case, whole word, regexp, dependencies"; empty for none.
QString findOptionsSummary(const FindParameters &parameters);
// The expression for the find text: a plain text is escaped, case sensitivity follows match
// case, and matching is minimal unless a regular expression is to be greedy.
QRegExp findRegExp(const FindParameters &parameters);
QRegExp findRegExpFromFlags(const QString &text, int flags);
QRegExp
findRegExpFromOptions(const QString &text, bool regularExpression, bool matchCase, bool greedy);
// The position of the next non-empty match from start (-1 for none), whole words only when
// asked; the matched text goes to matched.
int findRegExpMatch(const QRegExp &expression,
                    const QString &text,
                    int start,
                    bool forwards,
                    bool wholeWords,
                    QString &matched);
// findRegExpMatch, backwards for flag 0x8 and with whole words for flag 0x2.
int findRegExpMatchWithFlags(
        const QRegExp &expression, const QString &text, int start, int flags, QString &matched);
// The number of acceptable matches from start onwards; matches do not overlap.
int countRegExpMatches(const QRegExp &expression, const QString &text, int start, bool wholeWords);
// Replaces "\0" to "\9" in text by the captures of the expression's last match.
void substituteCaptures(const QRegExp &expression, QString &text);
// Whether a match of a length at a position of the text stands as a whole word: no word
// character right before it or right after it.
bool isWholeWordAt(const QString &text, int position, int length);
// Whether any pattern matches the whole text as a case-sensitive wildcard pattern.
bool matchesWildcardList(const QString &text, const QStringList &patterns);
