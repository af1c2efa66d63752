#pragma once

#include "editcore/syntaxhighlighter.h"

// The lexer of XML and the markup files the framework itself edits (solutions, sessions,
// package descriptions, keyboard maps, menus): tags with their names, attributes and values,
// character references, comments, CDATA sections, processing instructions and declarations,
// each of which may run over several lines. Start tags nest, end tags and empty-element
// tags close.
class XmlHighlighter : public SyntaxHighlighter
{
public:
    // The line-start states.
    enum State {
        Content = 0,
        InComment = 1,
        InTag = 2,          // after the element name of a tag, among its attributes
        InDoubleQuoted = 3, // an attribute value in double quotes
        InSingleQuoted = 4,
        InCData = 5,
        InProcessing = 6, // <? ... ?>
        InDeclaration = 7 // <!DOCTYPE ... >
    };

    explicit XmlHighlighter(const QString &name);

    void scan(const QChar *text, int length, QChar *output, int &delta) override;
    QString delimiterText() const override;
    QString blockCommentStart() const override;
    QString blockCommentEnd() const override;
    bool isBlockCommentState(int state) const override;
};
