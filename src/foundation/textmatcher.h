#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringRef>

// The one matching routine behind the find commands: a find text and the option bits of a
// find request (literal or regular expression, match case, whole words, greedy) become one
// compiled expression that finds the first acceptable match in a line or a larger text.
// Whole words are part of the expression: a match may neither follow nor precede a word
// character (an ASCII letter, an ASCII digit or '_'), as with the other finds. Empty matches are
// never reported. Regular expressions are matched minimally unless the greedy bit is set. A matcher
// is used by one thread at a time; make one per thread.
class TextMatcher
{
public:
    struct Match
    {
        int position = -1;
        int length = 0;
        bool isValid() const { return position >= 0; }
    };

    TextMatcher() = default;
    // flags are the option bits of FindParameters.
    TextMatcher(const QString &findText, int flags);

    // False for an empty find text or a regular expression that does not compile.
    bool isValid() const { return m_valid; }
    // Why the expression did not compile, with the offset of the fault; empty when it did.
    QString errorString() const;
    const QRegularExpression &expression() const { return m_expression; }

    // The first acceptable match in text at or after from.
    Match find(const QString &text, int from = 0) const;
    // The first acceptable match of a part of a text (a line of a larger buffer), its
    // position counted from the start of the part.
    Match find(const QStringRef &text, int from = 0) const;
    // The last acceptable match that starts at or before from (from -1: the end).
    Match findBackwards(const QString &text, int from = -1) const;

    // Whether a match inside a line is also found at the same place when the line is part of
    // a larger text with line feeds around it, so that a whole buffer can be searched first
    // and only the lines with a hit looked at. Anchors at the end, look-arounds and escapes
    // that see a line end make this false; literal texts always have it.
    bool isLineLocal() const { return m_lineLocal; }
    // Bytes that every match contains in any ASCII-compatible encoding: a case-sensitive
    // plain find text made only of ASCII characters; empty otherwise. A text without them has
    // no match and need not be decoded.
    const QByteArray &requiredBytes() const { return m_requiredBytes; }
    // The subject of every later call is known to be valid UTF-16 (no lone surrogates): the
    // expression engine need not check it again for each match. Texts decoded from UTF-8 or
    // Latin-1 are.
    void setTrustedSubject(bool trusted) { m_trusted = trusted; }

private:
    template<typename Text>
    Match findIn(const Text &text, int from) const;

    QRegularExpression m_expression;
    QByteArray m_requiredBytes;
    bool m_valid = false;
    bool m_lineLocal = true;
    // The length of what the expression has in front of the user's pattern.
    int m_errorShift = 0;
    bool m_trusted = false;
};
