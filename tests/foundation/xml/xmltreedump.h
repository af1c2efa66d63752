/*
 * Builds the text by walking the tree depth first: a node writes its own part and an element then
 * calls the function again for its children, in sibling order. Nothing is escaped, so a quote or
 * comma inside a text stands in the result as it is.
 */
#pragma once

#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmlelement.h"

#include <QByteArray>

// A compact one-line picture of a tree, so a whole tree is compared at once:
// name[attr=value,...](children...), #"data", !"comment", C"cdata".
inline QByteArray dumpTree(const XMLNode *node)
{
    // A missing tree gives a text too, so a comparison can show it.
    if (!node)
        return "null";
    QByteArray out;
    switch (node->type()) {
    case XMLNode::Element: {
        auto element = static_cast<const XMLElement *>(node);
        out += element->name();
        if (!element->attributes().isEmpty()) {
            out += '[';
            for (const XMLAttribute &attribute : element->attributes()) {
                if (out.back() != '[')
                    out += ',';
                out += attribute.name + '=' + attribute.value;
            }
            out += ']';
        }
        // Without children the parentheses are left out: an empty element b inside a gives a(b).
        if (element->firstChild()) {
            out += '(';
            for (const XMLNode *child = element->firstChild(); child;
                 child = child->nextSibling()) {
                if (child != element->firstChild())
                    out += ',';
                out += dumpTree(child);
            }
            out += ')';
        }
        break;
    }
    case XMLNode::Data:
        out += "#\"" + static_cast<const XMLCharacterNode *>(node)->text() + '"';
        break;
    case XMLNode::Comment:
        out += "!\"" + static_cast<const XMLCharacterNode *>(node)->text() + '"';
        break;
    case XMLNode::CDATASection:
        out += "C\"" + static_cast<const XMLCharacterNode *>(node)->text() + '"';
        break;
    // There is no default case, so a type not listed here would give an empty text.
    case XMLNode::Node:
        out += "node";
        break;
    }
    return out;
}
