/*
 * Parses zero-terminated text into the elements of an XMLDocument in one forward pass. The loop in
 * run looks at the byte after each '<', hands over to the method for that kind of markup and then
 * reads the character data up to the next '<'. Elements wait on a stack while they are open;
 * closing one attaches it to the element below it or, at the bottom, makes it the root. Much
 * irregular markup is dropped or read as character data, while a bad name, a mismatched end tag or
 * a missing one is recorded with its position and ends the reading.
 */
#include "foundation/xml/xmlreader.h"

#include "foundation/xml/xmlcharacternode.h"
#include "foundation/xml/xmldocument.h"
#include "foundation/xml/xmlelement.h"

#include <QSet>

#include <cstring>
#include <vector>

namespace {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isLetter(char c)
{
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61). Bytes above 0x7F keep their high bit and
    // stay outside the range, so only ASCII letters pass.
    const char lower = char(c | 0x20);
    return lower >= 'a' && lower <= 'z';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isNameByte(char c)
{
    // Other bytes, such as a dot or any byte above 0x7F, end a name.
    return isLetter(c) || isDigit(c) || c == '_' || c == ':' || c == '-';
}

inline bool startsAttributeName(char c)
{
    // What passes here is also a name byte, so readName then takes at least one byte and the
    // attribute loop moves on.
    return isLetter(c) || c == '_' || c == '-' || c == ':';
}

// A view into the text being parsed: it owns nothing and is not zero-terminated, so it must be
// copied to be kept.
struct Name
{
    const char *data = nullptr;
    int size = 0;

    bool isEmpty() const { return size == 0; }
    bool operator==(const char *text) const
    {
        return int(std::strlen(text)) == size && std::memcmp(data, text, size_t(size)) == 0;
    }
    bool operator==(const QByteArray &other) const
    {
        return other.size() == size && std::memcmp(data, other.constData(), size_t(size)) == 0;
    }
};

// Has no one-byte form, as decodeEntity calls it only for values above 0xFF. The value 0x20AC
// comes out as the bytes E2 82 AC.
void appendUtf8(char *&out, uint codePoint)
{
    if (codePoint < 0x800) {
        *out++ = char(0xC0 | (codePoint >> 6));
    } else if (codePoint < 0x10000) {
        *out++ = char(0xE0 | (codePoint >> 12));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
    } else {
        *out++ = char(0xF0 | (codePoint >> 18));
        *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
    }
    *out++ = char(0x80 | (codePoint & 0x3F));
}

// Decodes the entity or character reference at `in` (an '&') that ends before `end`.
// Returns false, writing nothing, when the text there is none of the known forms.
bool decodeEntity(const char *&in, const char *end, char *&out)
{
    static const struct
    {
        const char *text;
        int size;
        char value;
    } named[] = {{"&amp;", 5, '&'},
                 {"&lt;", 4, '<'},
                 {"&gt;", 4, '>'},
                 {"&quot;", 6, '"'},
                 {"&apos;", 6, '\''}};
    const long available = end - in;
    for (const auto &entity : named) {
        if (available >= entity.size && std::memcmp(in, entity.text, size_t(entity.size)) == 0) {
            *out++ = entity.value;
            in += entity.size;
            return true;
        }
    }
    // The length is tested first, since in[1] and in[2] may be read only when three bytes are
    // left.
    if (available < 3 || in[1] != '#')
        return false;
    uint base = 10;
    const char *digit = in + 2;
    if (*digit == 'x') {
        base = 16;
        ++digit;
    }
    const uint limit = 0x10FFFF;
    uint value = 0;
    const char *first = digit;
    for (; digit < end && *digit != ';'; ++digit) {
        uint digitValue;
        if (isDigit(*digit))
            digitValue = uint(*digit - '0');
        else if (isLetter(*digit))
            digitValue = uint((*digit | 0x20) - 'a' + 10);
        else
            return false;
        // Saturate instead of wrapping: a huge number is no character, not some other one.
        value = value > limit ? limit + 1 : value * base + digitValue;
    }
    // Turns away a reference that has no ';' before the end, or nothing between its prefix and the
    // ';'.
    if (digit == end || digit == first)
        return false;
    if (value <= 0xFF) {
        // One byte: the writer puts every byte outside printable ASCII out this way.
        *out++ = char(value);
    } else if (value <= limit && (value < 0xD800 || value > 0xDFFF)) {
        // References written by other tools name Unicode characters; keep them whole.
        appendUtf8(out, value);
    } else {
        return false;
    }
    in = digit + 1;
    return true;
}

enum class Decoding { Text, Attribute };

QByteArray decode(const char *begin, const char *end, Decoding decoding)
{
    const bool dropReturns = decoding == Decoding::Text;
    const char *scan = begin;
    while (scan < end && *scan != '&' && !(dropReturns && *scan == '\r'))
        ++scan;
    if (scan == end)
        return QByteArray(begin, int(end - begin));
    // The input's length is enough, because each reference is longer than the bytes it decodes to.
    QByteArray result(int(end - begin), Qt::Uninitialized);
    char *out = result.data();
    std::memcpy(out, begin, size_t(scan - begin));
    out += scan - begin;
    const char *in = scan;
    while (in < end) {
        const char c = *in;
        if (c == '\r' && dropReturns) {
            // Turns "\r\n" into "\n" in text. A return written as a reference survives, since
            // decoded bytes are not looked at again; for the same reason "&amp;lt;" gives "&lt;".
            ++in;
        } else if (c == '&' && decodeEntity(in, end, out)) {
            continue;
        } else {
            *out++ = c;
            ++in;
        }
    }
    result.truncate(int(out - result.constData()));
    return result;
}

class Reader
{
public:
    Reader(XMLDocument *document, const char *text)
        : m_document(document)
        , m_keepText(document->keepText())
        , m_p(text)
        , m_lineStart(text)
    {}

    ~Reader()
    {
        // Elements still open after an error are freed here. An element joins its parent only when
        // it closes, so none of them is deleted twice.
        for (const Open &open : m_stack)
            delete open.element;
    }

    XMLReader::Result run();

private:
    struct Open
    {
        XMLElement *element;
        XMLNode *lastChild;
    };
    struct Position
    {
        const char *p;
        int line;
        const char *lineStart;
    };

    // Moves the cursor one byte on, never past the terminating zero; a line feed moved onto
    // is counted.
    void step()
    {
        if (!*m_p)
            return;
        ++m_p;
        if (*m_p == '\n') {
            ++m_line;
            m_lineStart = m_p + 1;
        }
    }
    // Moves the cursor onto `target`, counting the line feeds on the way.
    void advanceTo(const char *target)
    {
        // The target must not lie beyond the terminating zero: step does not move there, and the
        // loop would not end.
        while (m_p < target)
            step();
    }
    void skipSpace()
    {
        while (isSpace(*m_p))
            step();
    }
    void toEnd() { advanceTo(m_p + std::strlen(m_p)); }
    Position position() const { return {m_p, m_line, m_lineStart}; }

    Name readName()
    {
        Name name{m_p, 0};
        while (isNameByte(*m_p))
            ++m_p; // a name holds no line feed
        name.size = int(m_p - name.data);
        skipSpace();
        return name;
    }
    QByteArray intern(const Name &name)
    {
        // The lookup borrows the bytes without allocating; the set gets a copy of its own, which
        // later elements and attributes of that name share.
        const auto it = m_names.constFind(QByteArray::fromRawData(name.data, name.size));
        if (it != m_names.constEnd())
            return *it;
        const QByteArray copy(name.data, name.size);
        m_names.insert(copy);
        return copy;
    }

    void fail(XMLReader::Error error, const Position &at)
    {
        m_result.error = error;
        m_result.line = at.line;
        // On a line feed the line start is already one byte ahead, which would make the column -1,
        // hence the lower bound of 0.
        m_result.column = qMax(0, int(at.p - at.lineStart));
    }

    void append(XMLNode *node)
    {
        // Needs an open element, which the callers make sure of. Remembering the last child lets a
        // new one be linked directly, without a walk along its siblings.
        Open &open = m_stack.back();
        if (open.lastChild) {
            open.lastChild->setNextSibling(node);
            node->setParent(open.element);
        } else {
            open.element->appendChild(node);
        }
        open.lastChild = node;
    }

    bool readDeclaration();
    void readComment(int line);
    void readMarkupDeclaration(int line);
    bool readStartTag(int line);
    bool readSlash();
    void readCharacterData();

    XMLDocument *m_document;
    const bool m_keepText;
    const char *m_p;
    int m_line = 0;
    const char *m_lineStart;
    std::vector<Open> m_stack;
    QSet<QByteArray> m_names;
    XMLReader::Result m_result;
};

// Reads the pseudo-attributes of "<?xml". Returns false when a value does not begin with a
// quote, which ends the reading with no result.
bool Reader::readDeclaration()
{
    for (;;) {
        const Name name = readName();
        if (*m_p == '?') {
            step();
            if (*m_p == '>')
                step();
            return true;
        }
        if (*m_p != '=') {
            if (name.isEmpty())
                return true; // not a declaration after all: the rest is character data
            continue;
        }
        step();
        skipSpace();
        if (*m_p != '"' && *m_p != '\'')
            return false;
        const char quote = *m_p;
        step();
        const char *begin = m_p;
        while (*m_p && *m_p != quote)
            step();
        const QByteArray value(begin, int(m_p - begin));
        step();
        skipSpace();
        if (name == "version")
            m_document->setVersion(value);
        else if (name == "encoding")
            m_document->setEncoding(value);
    }
}

void Reader::readComment(int line)
{
    step();
    step();
    const char *end = std::strstr(m_p, "-->");
    if (!end) {
        toEnd();
        return;
    }
    if (m_keepText && !m_stack.empty()) {
        auto comment = new XMLComment(QByteArray(m_p, int(end - m_p)));
        comment->setLine(line);
        append(comment);
    }
    advanceTo(end + 3);
}

// "<!" followed by something other than a comment: a CDATA section, a document type
// declaration, or a declaration left as character data.
void Reader::readMarkupDeclaration(int line)
{
    const Name name = readName();
    if (name.isEmpty()) {
        // For "<![CDATA[" the cursor stands on the first '[', where no name can be read. The three
        // calls pass over "[", "CDATA" and "[", and the content begins.
        step();
        readName();
        step();
        const char *end = std::strstr(m_p, "]]>");
        if (!end) {
            toEnd();
            return;
        }
        // The content is taken as written, with no reference decoded, and is kept whether or not
        // the document keeps text.
        if (!m_stack.empty()) {
            auto section = new XMLCDATASection(QByteArray(m_p, int(end - m_p)));
            section->setLine(line);
            append(section);
        }
        advanceTo(end + 3);
    } else if (name == "DOCTYPE") {
        const Name doctype = readName();
        // Only the short form with a bare name is stored; after anything longer, the rest is read
        // as character data.
        if (*m_p == '>') {
            m_document->setDoctype(QByteArray(doctype.data, doctype.size));
            step();
        }
    }
}

// Reads a start tag after its "<". Returns false on an error.
bool Reader::readStartTag(int line)
{
    const Position tagName = position();
    const Name name = readName();
    if (name.isEmpty()) {
        // "<" followed by no name at all cannot be written back as a tag.
        fail(XMLReader::BadName, tagName);
        return false;
    }
    XMLElement *element = m_document->createElement(intern(name));
    element->setLine(line);
    // Pushed before its attributes are read, so that the destructor frees it if one of them fails.
    m_stack.push_back({element, nullptr});
    while (*m_p && *m_p != '/' && *m_p != '>') {
        if (!startsAttributeName(*m_p)) {
            fail(XMLReader::BadName, position());
            return false;
        }
        const Name attributeName = readName();
        if (*m_p != '=')
            continue; // a name without a value is dropped
        step();
        skipSpace();
        // So width=5 fails with BadName at the 5, while align=left goes on to read "left" as a
        // name without a value.
        if (*m_p != '"' && *m_p != '\'')
            continue; // an unquoted value is dropped; reading goes on at its first byte
        const char quote = *m_p;
        step();
        const char *begin = m_p;
        while (*m_p && *m_p != quote)
            step();
        element->setAttribute(intern(attributeName), decode(begin, m_p, Decoding::Attribute));
        step();
        skipSpace();
    }
    if (*m_p == '/')
        return readSlash();
    step(); // over the '>'
    return true;
}

// Reads what follows a "/" that ends an empty-element tag or begins an end tag. Returns
// false on an error.
bool Reader::readSlash()
{
    step();
    // In "/>" the '>' follows at once and closes the element just opened; in an end tag the name
    // is compared with the innermost open element. An end tag without a name closes that element
    // too.
    if (*m_p != '>') {
        const Position at = position();
        const Name name = readName();
        if (!name.isEmpty() && !m_stack.empty() && !(name == m_stack.back().element->name())) {
            fail(XMLReader::Mismatch, at);
            return false;
        }
    }
    if (*m_p != '>')
        return true; // not a tag after all: the rest is character data
    step();
    if (m_stack.empty())
        return true;
    XMLElement *closed = m_stack.back().element;
    // Popped first, because append works on the top of the stack, which must now be the parent.
    m_stack.pop_back();
    if (!m_stack.empty()) {
        append(closed);
    } else {
        // A later top-level element takes the place of an earlier one, so the last to close is the
        // result.
        delete m_result.root;
        m_result.root = closed;
    }
    return true;
}

void Reader::readCharacterData()
{
    const int line = m_line;
    const char *begin = m_p;
    while (*m_p && *m_p != '<')
        step();
    // Runs after each piece of markup, so inside an element a data node is made even when the next
    // '<' follows at once, and is then empty. Text outside the elements is skipped.
    if (m_keepText && !m_stack.empty()) {
        auto data = new XMLData(decode(begin, m_p, Decoding::Text));
        data->setLine(line);
        append(data);
    }
}

XMLReader::Result Reader::run()
{
    skipSpace();
    // Character data ends at a '<' or at the end of the text, so after the first turn the loop
    // stops only at the end. Text that does not begin with '<' gives no root.
    while (*m_p == '<') {
        const int line = m_line;
        step();
        if (*m_p == '?') {
            step();
            if (readName() == "xml" && !readDeclaration()) {
                delete m_result.root;
                m_result.root = nullptr;
                return m_result;
            }
        } else if (*m_p == '!') {
            step();
            if (m_p[0] == '-' && m_p[1] == '-')
                readComment(line);
            else if (*m_p != '-')
                readMarkupDeclaration(line);
        } else if (*m_p == '/') {
            if (!readSlash())
                return m_result;
        } else {
            if (!readStartTag(line))
                return m_result;
        }
        readCharacterData();
    }
    // Also catches an unclosed comment, section or attribute value inside an element, as each of
    // them runs to the end of the text.
    if (!m_stack.empty())
        fail(XMLReader::UnexpectedEnd, position());
    return m_result;
}

} // namespace

XMLReader::Result XMLReader::parse(XMLDocument *document, const char *text)
{
    // The text must end in a zero byte. Names and values are copied out of it, so it need not
    // outlive this call.
    Reader reader(document, text);
    return reader.run();
}

const char *XMLReader::errorMessage(Error error)
{
    switch (error) {
    case NoError:
        return "";
    case BadName:
        return "bad tagName";
    case Mismatch:
        return "tagName mismatch";
    case UnexpectedEnd:
        return "unexpected end of document";
    }
    // Reached only for a value that is none of the enumerators.
    return "";
}
