/*
 * Turns an XML document into a byte array: the declaration and document type when they are set,
 * then the tree. XMLWriter::write owns the output and lends it to a Writer, which appends to it as
 * it walks. An element whose children are still to come is left on m_open by writeStartTag; the
 * loop in Writer::write takes the next child from the top entry and calls writeEndTag once none is
 * left. The flags in an entry carry the decision about layout down to the children.
 */
#include "foundation/xml/xmlwriter.h"

#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmldocument.h"
#include "foundation/xml/xmlelement.h"

#include <vector>

namespace {

// Text mixed with other nodes is written exactly as it stands, with no layout added inside:
// any blank or line feed the writer put there would become part of the text.
bool holdsMixedContent(const XMLNode *element)
{
    const XMLNode *first = element->firstChild();
    // A lone child needs no scan: writeStartTag deals with an element holding just text before it
    // asks here.
    if (!first || !first->nextSibling())
        return false;
    for (const XMLNode *child = first; child; child = child->nextSibling()) {
        if (child->type() == XMLNode::Data)
            return true;
    }
    return false;
}

// Writes a tree in document order with an explicit stack of open elements, so that no depth
// of nesting can reach the end of the program's stack.
class Writer
{
public:
    Writer(QByteArray &out, int indent, int lineWidth)
        : m_out(out)
        , m_indent(indent)
        , m_lineWidth(lineWidth)
    {}

    void write(const XMLNode *root);

private:
    // An element whose children are being written.
    struct Open
    {
        const XMLElement *element;
        // Null once the last child has been taken; the end tag is then due.
        const XMLNode *nextChild;
        int depth;
        bool inlined; // written inside mixed content: no layout of its own
        bool mixed;   // its children are written without layout
    };

    int indentation(int depth) const
    {
        // With an indent of 4, depth 3 gives 12 blanks and depth 40 gives 32 * 4 = 128.
        return qMin(depth, XMLWriter::maximumIndentedDepth) * m_indent;
    }
    // A negative indent gives no blanks but still gives line feeds, since those depend on the
    // indent being other than 0.
    void writeIndentation(int depth) { m_out.append(qMax(0, indentation(depth)), ' '); }
    // Writes the node, or the start of an element whose children follow.
    void writeNode(const XMLNode *node, int depth, bool inlined);
    void writeStartTag(const XMLElement *element, int depth, bool inlined);
    void writeEndTag(const Open &open);
    bool wrapsAttributes(const XMLElement *element, int depth) const;

    // Belongs to the caller and must outlive the Writer.
    QByteArray &m_out;
    const int m_indent;
    const int m_lineWidth;
    std::vector<Open> m_open;
};

// Adds up the start tag as if it stood on one line and stops as soon as the sum passes the line
// width. Values count with their length before escaping. An element named item at depth 1 with an
// indent of 4 starts at 4 + 1 + 4 = 9; an attribute id with the value 10 adds 2 + 2 + 4, which
// makes 17.
bool Writer::wrapsAttributes(const XMLElement *element, int depth) const
{
    const QVector<XMLAttribute> &attributes = element->attributes();
    // A line width of 0 turns wrapping off, and a single attribute stays beside the name however
    // long it is.
    if (m_lineWidth == 0 || attributes.size() < 2)
        return false;
    qint64 width = qint64(indentation(depth)) + 1 + element->name().size();
    for (const XMLAttribute &attribute : attributes) {
        // The 4 covers the blank, the equals sign and the two quotes.
        width += attribute.name.size() + attribute.value.size() + 4;
        if (width > m_lineWidth)
            return true;
    }
    return false;
}

void Writer::writeStartTag(const XMLElement *element, int depth, bool inlined)
{
    m_out.append('<');
    m_out.append(element->name());
    const bool wrap = !inlined && wrapsAttributes(element, depth);
    for (const XMLAttribute &attribute : element->attributes()) {
        // A null value is written as an empty one and stays on the current line even when the
        // other attributes wrap.
        if (attribute.value.isNull()) {
            m_out.append(' ');
            m_out.append(attribute.name);
            m_out.append("=\"\"");
            continue;
        }
        if (wrap) {
            m_out.append('\n');
            writeIndentation(depth + 1);
        } else {
            m_out.append(' ');
        }
        m_out.append(attribute.name);
        m_out.append("=\"");
        XMLWriter::writeEscaped(m_out, attribute.value);
        m_out.append('"');
    }
    const XMLNode *first = element->firstChild();
    if (!first) {
        if (!element->attributes().isEmpty())
            m_out.append(' ');
        m_out.append("/>");
        if (m_indent != 0 && !inlined)
            m_out.append('\n');
        return;
    }
    m_out.append('>');
    if (first->type() == XMLNode::Data && !first->nextSibling()) {
        XMLWriter::writeEscaped(m_out, static_cast<const XMLData *>(first)->text());
        // Passing true for mixed keeps blanks out from between the text and the end tag, where
        // they would become text; inlined still decides the line feed after it.
        writeEndTag({element, nullptr, depth, inlined, true});
        return;
    }
    // Once an element is inlined, so are all its descendants: layout does not start again below
    // mixed content.
    const bool mixed = inlined || holdsMixedContent(element);
    if (!mixed && m_indent != 0)
        m_out.append('\n');
    m_open.push_back({element, first, depth, inlined, mixed});
}

void Writer::writeEndTag(const Open &open)
{
    if (!open.mixed)
        writeIndentation(open.depth);
    m_out.append("</");
    m_out.append(open.element->name());
    m_out.append('>');
    if (m_indent != 0 && !open.inlined)
        m_out.append('\n');
}

void Writer::writeNode(const XMLNode *node, int depth, bool inlined)
{
    if (!inlined)
        writeIndentation(depth);
    switch (node->type()) {
    case XMLNode::Element:
        writeStartTag(static_cast<const XMLElement *>(node), depth, inlined);
        break;
    case XMLNode::Data:
        XMLWriter::writeEscaped(m_out, static_cast<const XMLCharacterNode *>(node)->text());
        break;
    case XMLNode::Comment:
        m_out.append("<!--");
        m_out.append(static_cast<const XMLCharacterNode *>(node)->text());
        m_out.append("-->");
        break;
    case XMLNode::CDATASection:
        m_out.append("<![CDATA[");
        m_out.append(static_cast<const XMLCharacterNode *>(node)->text());
        m_out.append("]]>");
        break;
    case XMLNode::Node:
        break;
    }
}

void Writer::write(const XMLNode *root)
{
    writeNode(root, 0, false);
    while (!m_open.empty()) {
        Open &open = m_open.back();
        const XMLNode *child = open.nextChild;
        if (!child) {
            // Copied because pop_back ends the life of the entry that the reference names.
            const Open closed = open;
            m_open.pop_back();
            writeEndTag(closed);
            continue;
        }
        // Advanced before the child is written: writeNode may push onto m_open, which can move the
        // entries and leave this reference dangling.
        open.nextChild = child->nextSibling();
        // The depth of 0 has no effect here, as an inlined node is neither indented nor wrapped.
        if (open.mixed)
            writeNode(child, 0, true);
        else
            writeNode(child, open.depth + 1, false);
    }
}

} // namespace

// Copies runs of plain bytes in one piece and puts a reference in place of each other byte. For a,
// less-than, b it appends the a, then the entity, and the b after the loop.
void XMLWriter::writeEscaped(QByteArray &out, const QByteArray &text)
{
    static const char hexDigits[] = "0123456789abcdef";
    const char *data = text.constData();
    const int size = text.size();
    int plainFrom = 0;
    for (int i = 0; i < size; ++i) {
        // Where char is signed, a byte from 0x80 up would be negative without the cast and index
        // hexDigits out of range.
        const uchar c = uchar(data[i]);
        if (c >= ' ' && c <= '~' && c != '"' && c != '&' && c != '<' && c != '>')
            continue;
        out.append(data + plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
        case '"':
            out.append("&quot;");
            break;
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        default: {
            // One hex digit below 0x10, else two: a tab becomes &#x9; and the byte 0xe9 becomes
            // &#xe9;. The longest form takes 6 of the 8 places.
            char reference[8] = {'&', '#', 'x'};
            int length = 3;
            if (c >= 0x10)
                reference[length++] = hexDigits[c >> 4];
            reference[length++] = hexDigits[c & 0xF];
            reference[length++] = ';';
            out.append(reference, length);
        }
        }
    }
    out.append(data + plainFrom, size - plainFrom);
}

// The tests are for null, not for empty: a version that is set but empty is still written, with
// nothing between its quotes. These three strings go out unescaped.
QByteArray XMLWriter::write(const XMLDocument &document)
{
    QByteArray out;
    if (!document.m_version.isNull() || !document.m_encoding.isNull()) {
        out.append("<?xml ");
        if (!document.m_version.isNull()) {
            out.append(" version=\"");
            out.append(document.m_version);
            out.append('"');
        }
        if (!document.m_encoding.isNull()) {
            out.append(" encoding=\"");
            out.append(document.m_encoding);
            out.append('"');
        }
        out.append(" ?>\n");
    }
    if (!document.m_doctype.isNull()) {
        out.append("<!DOCTYPE ");
        out.append(document.m_doctype);
        out.append(">\n");
    }
    // Without a root the result holds just the lines above, or nothing at all.
    if (document.m_root) {
        Writer writer(out, document.m_indent, document.m_lineWidth);
        writer.write(document.m_root);
    }
    return out;
}
