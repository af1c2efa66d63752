/*
 * Keeps an element's attributes in a flat list and finds them by a linear, exact comparison of
 * names; setting, testing, reading and removing share that one lookup, so a name set through
 * setAttribute occurs once.
 */
#include "foundation/xml/xmlelement.h"

XMLElement::XMLElement(const QByteArray &name)
    : XMLNode(Element)
    , m_name(name)
{}

void XMLElement::setName(const QByteArray &name)
{
    m_name = name;
}

QByteArray XMLElement::name() const
{
    return m_name;
}

int XMLElement::indexOfAttribute(const QByteArray &name) const
{
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).name == name)
            return i;
    }
    return -1;
}

void XMLElement::setAttribute(const QByteArray &name, const QByteArray &value)
{
    const int index = indexOfAttribute(name);
    if (index >= 0)
        m_attributes[index].value = value;
    else
        m_attributes.append({name, value});
}

void XMLElement::removeAttribute(const QByteArray &name)
{
    const int index = indexOfAttribute(name);
    if (index >= 0)
        m_attributes.remove(index);
}

bool XMLElement::hasAttribute(const QByteArray &name) const
{
    return indexOfAttribute(name) >= 0;
}

// A stored null value also comes back as a null array, so only hasAttribute tells it from an
// absent attribute.
QByteArray XMLElement::attribute(const QByteArray &name) const
{
    const int index = indexOfAttribute(name);
    return index >= 0 ? m_attributes.at(index).value : QByteArray();
}

// Reads through the virtual attribute, so a subclass that overrides that one changes this text as
// well.
QString XMLElement::attributeText(const QByteArray &name) const
{
    const QByteArray value = attribute(name);
    return value.isNull() ? QString() : QString::fromUtf8(value);
}

const QVector<XMLAttribute> &XMLElement::attributes() const
{
    return m_attributes;
}
