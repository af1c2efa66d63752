/*
 * Keeps children as a singly linked chain reached from the first child, so appending and unlinking
 * walk it. The relinking methods free nothing; the destructor deletes whatever is still linked
 * below the node, so children must come from new.
 */
#include "foundation/xml/xmlnode.h"

XMLNode::~XMLNode()
{
    // Children are destroyed through a work list rather than by recursion, so that the
    // depth of a tree never decides whether its destruction overflows the stack.
    XMLNode *pending = m_firstChild;
    m_firstChild = nullptr;
    while (pending) {
        XMLNode *node = pending;
        pending = node->m_nextSibling;
        // The node's children go in front of the remaining work, and its own link is cleared so
        // that its destructor finds nothing to delete. With a(b, c) followed by d, the list after
        // a is b, c, d.
        if (XMLNode *child = node->m_firstChild) {
            XMLNode *last = child;
            while (last->m_nextSibling)
                last = last->m_nextSibling;
            last->m_nextSibling = pending;
            pending = child;
            node->m_firstChild = nullptr;
        }
        delete node;
    }
}

void XMLNode::appendChild(XMLNode *node)
{
    // The node's own sibling link is kept: unless it was cleared, the node's former followers come
    // along.
    if (!m_firstChild) {
        m_firstChild = node;
    } else {
        XMLNode *last = m_firstChild;
        while (last->m_nextSibling)
            last = last->m_nextSibling;
        last->m_nextSibling = node;
    }
    node->m_parent = this;
}

XMLNode *XMLNode::prependChild(XMLNode *node)
{
    XMLNode *former = m_firstChild;
    node->m_nextSibling = former;
    m_firstChild = node;
    node->m_parent = this;
    return former;
}

void XMLNode::removeChild(XMLNode *child)
{
    if (!child)
        return;
    if (m_firstChild == child) {
        m_firstChild = child->m_nextSibling;
        return;
    }
    // A child that is not in this chain leaves it unchanged.
    for (XMLNode *node = m_firstChild; node; node = node->m_nextSibling) {
        if (node->m_nextSibling == child) {
            node->m_nextSibling = child->m_nextSibling;
            return;
        }
    }
}

void XMLNode::replaceChild(XMLNode *oldChild, XMLNode *newNode)
{
    if (m_firstChild == oldChild) {
        m_firstChild = newNode;
    } else {
        XMLNode *node = m_firstChild;
        while (node && node->m_nextSibling != oldChild)
            node = node->m_nextSibling;
        if (!node)
            return;
        node->m_nextSibling = newNode;
    }
    newNode->m_nextSibling = oldChild->m_nextSibling;
    newNode->m_parent = oldChild->m_parent;
}

void XMLNode::insertAfter(XMLNode *reference, XMLNode *chain)
{
    if (!chain)
        return;
    XMLNode *last = chain;
    // Gives each node of the chain this parent and finds its tail, which is then linked to
    // whatever followed the insertion point.
    for (;;) {
        last->m_parent = this;
        if (!last->m_nextSibling)
            break;
        last = last->m_nextSibling;
    }
    if (!reference) {
        last->m_nextSibling = m_firstChild;
        m_firstChild = chain;
    } else {
        last->m_nextSibling = reference->m_nextSibling;
        reference->m_nextSibling = chain;
    }
}
