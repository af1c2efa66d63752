/*
 * Loads, copies and writes an XML tree that the document owns through its root. load(), loadFile()
 * and parse() all end in parseBuffer(), which runs XMLReader, installs the resulting root and
 * records the message and position of a parse error. For output, toBytes() stores the layout
 * settings in the document before handing it to XMLWriter, and save() writes those bytes to a
 * stream. Separately from any tree, doctypeOfFile() looks for a document type name in the head of
 * a file.
 */
#include "foundation/xml/xmldocument.h"

#include "foundation/fileutils.h"
#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmlelement.h"
#include "foundation/xml/xmlreader.h"
#include "foundation/xml/xmlwriter.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {
constexpr int errorTextCapacity = 1024;
constexpr int doctypeProbeSize = 1024;
} // namespace

XMLDocument::XMLDocument(bool keepText)
    : m_keepText(keepText)
{}

XMLDocument::~XMLDocument()
{
    delete m_root;
}

// The new element is not attached to the document; it belongs to the caller until it is placed in
// a tree, for instance by setRoot().
XMLElement *XMLDocument::createElement(const QByteArray &name)
{
    return new XMLElement(name);
}

void XMLDocument::setRoot(XMLElement *root)
{
    // Without this check, setting the current root again would delete it and then keep a pointer
    // to the deleted element.
    if (root == m_root)
        return;
    delete m_root;
    m_root = root;
}

// Ownership passes to the caller, and the document is left without a root, so its destructor no
// longer deletes the tree.
XMLElement *XMLDocument::takeRoot()
{
    return std::exchange(m_root, nullptr);
}

QByteArray XMLDocument::lastError(int *line) const
{
    if (line)
        *line = m_errorLine;
    return m_errorText;
}

void XMLDocument::setError(const QByteArray &text, int line, int column)
{
    m_errorText = text.left(errorTextCapacity - 1);
    m_errorLine = line;
    m_errorColumn = column;
}

bool XMLDocument::load(const QString &path)
{
    QByteArray buffer;
    const FileReadResult read = readRegularFile(path, maximumFileSize, buffer);
    if (read != FileReadResult::Read) {
        QByteArray text = "couldn't read " + path.toLocal8Bit();
        if (read != FileReadResult::CannotOpen)
            text += ": it " + fileReadProblem(read, path, maximumFileSize).toLocal8Bit();
        setError(text, 0, 0);
        return false;
    }
    const char *text = buffer.constData();
    // The UTF-8 byte-order mark is three bytes long and is stepped over, so the reader starts at
    // the markup itself.
    if (buffer.startsWith("\xEF\xBB\xBF"))
        text += 3;
    return parseBuffer(text);
}

bool XMLDocument::loadFile(FILE *file)
{
    QByteArray buffer;
    char chunk[65536];
    bool readable = std::fseek(file, 0, SEEK_SET) == 0;
    while (readable) {
        const size_t count = std::fread(chunk, 1, sizeof chunk, file);
        // The limit is tested before the chunk is appended, and in 64 bits, so the sum cannot
        // overflow an int.
        if (buffer.size() + qint64(count) > maximumFileSize) {
            setError("couldn't read file: it holds more than " + QByteArray::number(maximumFileSize)
                             + " bytes, the limit",
                     0,
                     0);
            return false;
        }
        buffer.append(chunk, int(count));
        // A short read means either the end or an error, and ferror() tells which. A file of
        // 131072 bytes gives two full chunks and then a read of 0, which ends the loop.
        if (count < sizeof chunk) {
            readable = !std::ferror(file);
            break;
        }
    }
    if (!readable) {
        // Half a file must not pass for a whole, shorter document.
        setError("couldn't read file", 0, 0);
        return false;
    }
    const char *text = buffer.constData();
    if (buffer.startsWith("\xEF\xBB\xBF"))
        text += 3;
    return parseBuffer(text);
}

bool XMLDocument::parse(const char *text)
{
    return parseBuffer(text ? text : "");
}

bool XMLDocument::parseBuffer(const char *text)
{
    const XMLReader::Result result = XMLReader::parse(this, text);
    // The root is replaced before the error is looked at, so the previous tree is gone even when
    // parsing fails.
    setRoot(result.root);
    if (result.error == XMLReader::NoError)
        return true;
    setError(XMLReader::errorMessage(result.error), result.line, result.column);
    return false;
}

QByteArray XMLDocument::toBytes(int indent, int lineWidth)
{
    m_indent = indent;
    m_lineWidth = lineWidth;
    return XMLWriter::write(*this);
}

bool XMLDocument::save(FILE *file, int indent, int lineWidth)
{
    const QByteArray bytes = toBytes(indent, lineWidth);
    const size_t written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    // Output may still sit in the stream's buffer after fwrite(), so a full disk might show only
    // at the flush. The stream is left open for the caller.
    return written == size_t(bytes.size()) && std::fflush(file) == 0 && !std::ferror(file);
}

// Makes a deep copy and leaves the source as it is. The node must not be null; without a newParent
// the copy belongs to the caller. A node of the plain Node type is not copied, and as a child it
// is dropped together with everything below it.
XMLNode *XMLDocument::importNode(const XMLNode *node, XMLNode *newParent)
{
    const auto copyOf = [this](const XMLNode *source) -> XMLNode * {
        switch (source->type()) {
        case XMLNode::Element: {
            auto element = static_cast<const XMLElement *>(source);
            XMLElement *copy = createElement(element->name());
            for (const XMLAttribute &attribute : element->attributes())
                copy->setAttribute(attribute.name, attribute.value);
            return copy;
        }
        case XMLNode::Data:
            return new XMLData(static_cast<const XMLCharacterNode *>(source)->text());
        case XMLNode::Comment:
            return new XMLComment(static_cast<const XMLCharacterNode *>(source)->text());
        case XMLNode::CDATASection:
            return new XMLCDATASection(static_cast<const XMLCharacterNode *>(source)->text());
        case XMLNode::Node:
            break;
        }
        return nullptr;
    };
    XMLNode *top = copyOf(node);
    if (!top)
        return nullptr;
    if (newParent)
        newParent->appendChild(top);
    // Copied level by level from a work list, so a deep tree costs no stack.
    std::vector<std::pair<const XMLNode *, XMLNode *>> pending{{node, top}};
    while (!pending.empty()) {
        // The pair is taken by value because pop_back() destroys the entry, and the appends below
        // may move the list.
        const auto [source, copy] = pending.back();
        pending.pop_back();
        XMLNode *last = nullptr;
        for (const XMLNode *child = source->firstChild(); child; child = child->nextSibling()) {
            XMLNode *childCopy = copyOf(child);
            if (!childCopy)
                continue;
            // The first child goes in through appendChild(); later ones are linked behind the
            // previous copy, which keeps the source order and means the parent has to be set here.
            if (last) {
                last->setNextSibling(childCopy);
                childCopy->setParent(copy);
            } else {
                copy->appendChild(childCopy);
            }
            last = childCopy;
            pending.emplace_back(child, childCopy);
        }
    }
    return top;
}

QByteArray XMLDocument::doctypeOfFile(const QString &path)
{
    // A FIFO or a device among the files of a list must not stop the list.
    QByteArray head;
    if (readRegularFileHead(path, doctypeProbeSize, head) != FileReadResult::Read)
        return QByteArray();

    int tag = -1;
    // Skips each "<" that opens a processing instruction. In "<?xml version="1.0"?><!DOCTYPE Foo>"
    // the first is passed over and the second becomes the tag, giving "Foo"; a comment ahead of
    // the DOCTYPE gives an empty result.
    for (int i = head.indexOf('<'); i >= 0; i = head.indexOf('<', i + 1)) {
        if (i + 1 >= head.size() || head.at(i + 1) != '?') {
            tag = i;
            break;
        }
    }
    if (tag < 0 || head.mid(tag + 1, 9) != "!DOCTYPE ")
        return QByteArray();
    int begin = tag + 10;
    // strchr() also finds the terminating zero of its list, so a zero byte in the file needs the
    // extra test to not count as white space.
    while (begin < head.size() && std::strchr(" \t\n\v\f\r", head.at(begin)) && head.at(begin))
        ++begin;
    int end = begin;
    while (end < head.size()) {
        const char c = head.at(end);
        const bool nameByte = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                              || (c >= '0' && c <= '9') || c == '_';
        if (!nameByte)
            break;
        ++end;
    }
    // A name that runs to the end of the probed bytes may have been cut short, so it is rejected
    // rather than returned in part.
    if (end >= head.size() || end == begin)
        return QByteArray();
    return head.mid(begin, end - begin);
}

QByteArray XMLDocument::duplicateString(const char *bytes, int length)
{
    // The explicit length keeps zero bytes inside the data, whereas duplicateCString() stops at
    // the first one.
    return QByteArray(bytes, length);
}

QByteArray XMLDocument::duplicateCString(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}
