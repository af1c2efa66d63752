/*
 * Keeps the fragments by name and owns their nodes until they are replaced or the document is
 * destroyed.
 */
#include "foundation/xml/xmlpp2.h"

#include "foundation/xml/xmlnode.h"

XMLPP2::XMLPP2(bool keepText)
    : QXMLDocument(keepText)
{}

XMLPP2::~XMLPP2()
{
    qDeleteAll(m_fragments);
}

void XMLPP2::attributeExpanded(XMLElement *, const QByteArray &, const QByteArray &) {}

XMLNode *XMLPP2::fragment(const QString &name) const
{
    return m_fragments.value(name);
}

void XMLPP2::setFragment(const QString &name, XMLNode *node)
{
    // Storing the same node again must not delete it.
    XMLNode *&slot = m_fragments[name];
    if (slot != node)
        delete slot;
    slot = node;
}
