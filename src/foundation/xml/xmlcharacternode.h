#pragma once

#include "foundation/xml/xmlnode.h"

// The text-holding nodes of the XML tree: character data, comments and CDATA sections
// differ only in how the writer puts their text out.
class XMLCharacterNode : public XMLNode
{
public:
    virtual void setText(const QByteArray &text) { m_text = text; }
    virtual QByteArray text() const { return m_text; }

protected:
    XMLCharacterNode(Type type, const QByteArray &text)
        : XMLNode(type)
        , m_text(text)
    {}

private:
    QByteArray m_text;
};

// Character data, stored decoded.
class XMLData : public XMLCharacterNode
{
public:
    explicit XMLData(const QByteArray &text = QByteArray())
        : XMLCharacterNode(Data, text)
    {}
};

// The body of a comment, between "<!--" and "-->".
class XMLComment : public XMLCharacterNode
{
public:
    explicit XMLComment(const QByteArray &text = QByteArray())
        : XMLCharacterNode(Comment, text)
    {}
};

// The body of a CDATA section, kept as written.
class XMLCDATASection : public XMLCharacterNode
{
public:
    explicit XMLCDATASection(const QByteArray &text = QByteArray())
        : XMLCharacterNode(CDATASection, text)
    {}
};
