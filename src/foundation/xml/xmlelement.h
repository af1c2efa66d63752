#pragma once

#include "foundation/xml/xmlnode.h"

#include <QVector>

// One attribute of an element. A null value is written as an empty one.
struct XMLAttribute
{
    QByteArray name;
    QByteArray value;
};

// An element of the framework's XML tree: a tag name and attributes in the order they were
// first set. The project system derives its tree nodes from it.
class XMLElement : public XMLNode
{
public:
    explicit XMLElement(const QByteArray &name = QByteArray());

    virtual void setName(const QByteArray &name);
    virtual QByteArray name() const;

    // Replaces the value of an attribute of that name in place, otherwise appends the pair.
    virtual void setAttribute(const QByteArray &name, const QByteArray &value);
    virtual void removeAttribute(const QByteArray &name);
    virtual bool hasAttribute(const QByteArray &name) const;
    // The value, or a null array when there is no such attribute.
    virtual QByteArray attribute(const QByteArray &name) const;
    // The value read as UTF-8, or a null text when there is no such attribute.
    QString attributeText(const QByteArray &name) const;
    virtual const QVector<XMLAttribute> &attributes() const;

private:
    int indexOfAttribute(const QByteArray &name) const;

    QByteArray m_name;
    QVector<XMLAttribute> m_attributes;
};

// The node as an element, or null when it is none (or null).
inline XMLElement *asElement(XMLNode *node)
{
    return node && node->type() == XMLNode::Element ? static_cast<XMLElement *>(node) : nullptr;
}

inline const XMLElement *asElement(const XMLNode *node)
{
    return asElement(const_cast<XMLNode *>(node));
}
