#pragma once

#include <QByteArray>

// A node of the framework's own XML tree of 8-bit text. A node owns its chain of children;
// the parent and sibling links are plain pointers so that program code can splice trees
// the way the project system does.
class XMLNode
{
public:
    enum Type { Node, Element, Data, Comment, CDATASection };

    XMLNode() = default;
    XMLNode(const XMLNode &) = delete;
    XMLNode &operator=(const XMLNode &) = delete;
    virtual ~XMLNode();

    // Links the node after the last child and makes this node its parent.
    virtual void appendChild(XMLNode *node);
    // Makes the node the first child; returns the former first child.
    virtual XMLNode *prependChild(XMLNode *node);
    // Unlinks the child without destroying it. Its own parent and sibling links are left as
    // they were; the caller owns it from then on and clears them before reusing it.
    virtual void removeChild(XMLNode *child);
    // Puts the new node where the old child was; the old child is neither destroyed nor
    // changed.
    virtual void replaceChild(XMLNode *oldChild, XMLNode *newNode);
    // Inserts a chain of siblings after the reference child (null: at the front).
    virtual void insertAfter(XMLNode *reference, XMLNode *chain);

    Type type() const { return m_type; }
    XMLNode *parent() const { return m_parent; }
    XMLNode *nextSibling() const { return m_nextSibling; }
    XMLNode *firstChild() const { return m_firstChild; }
    void setParent(XMLNode *parent) { m_parent = parent; }
    void setNextSibling(XMLNode *next) { m_nextSibling = next; }

    // Line count (line feeds before the node) at which the reader met the node; 0 for nodes
    // made by program code.
    int line() const { return m_line; }
    void setLine(int line) { m_line = line; }

protected:
    explicit XMLNode(Type type)
        : m_type(type)
    {}

private:
    XMLNode *m_parent = nullptr;
    XMLNode *m_nextSibling = nullptr;
    XMLNode *m_firstChild = nullptr;
    int m_line = 0;
    Type m_type = Node;
};
