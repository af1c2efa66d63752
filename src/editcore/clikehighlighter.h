#pragma once

#include "editcore/syntaxhighlighter.h"

#include <QSet>

// The lexer of the languages with C's tokens: C, C++, Java and JavaScript. It knows their
// comments (documentation comments and TODO markers included), strings with their escape
// sequences (C++ raw strings, JavaScript template literals and Java text blocks running over
// several lines), numbers, keywords, preprocessor lines, names called as functions and the
// braces that nest blocks.
class CLikeHighlighter : public SyntaxHighlighter
{
public:
    enum Dialect { C, Cpp, Java, JavaScript };

    // The line-start states.
    enum State {
        Normal = 0,
        InBlockComment = 1,
        InDocComment = 2,
        InString = 3,      // a string continued with a backslash
        InCharacter = 4,   // a character literal continued with a backslash
        InLineComment = 5, // a line comment continued with a backslash
        InDocLineComment = 6,
        InTemplate = 7,     // a JavaScript template literal
        InTextBlock = 8,    // a Java text block
        InRawString = 0x100 // plus the number of the raw string's delimiter
    };

    CLikeHighlighter(const QString &name, Dialect dialect);

    Dialect dialect() const { return m_dialect; }
    bool isKeyword(const QString &word) const { return m_keywords.contains(word); }

    void scan(const QChar *text, int length, QChar *output, int &delta) override;
    QStringList lineCommentMarkers() const override;
    QString blockCommentStart() const override;
    QString blockCommentEnd() const override;
    bool isBlockCommentState(int state) const override;

private:
    Dialect m_dialect;
    QSet<QString> m_keywords;
};
