#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

class XMLElement;
class XMLNode;

// A document of the framework's own XML model: declaration values, document type and the
// root element, with the reader and the indenting writer. Subclasses choose the element
// class by overriding createElement.
class XMLDocument
{
public:
    // When keepText is false the reader drops comments and character data.
    explicit XMLDocument(bool keepText = false);
    XMLDocument(const XMLDocument &) = delete;
    XMLDocument &operator=(const XMLDocument &) = delete;
    virtual ~XMLDocument();

    // Makes every element the reader creates; the caller owns the result.
    virtual XMLElement *createElement(const QByteArray &name);

    // The largest file load and loadFile read: a file is read whole, and its elements take
    // some hundred times its bytes in memory.
    static constexpr qint64 maximumFileSize = qint64(32) << 20;

    // Each loading operation replaces the root with what the reader made (also on an error)
    // and returns false on an error, with its text and place in errorText/errorLine. load
    // reads only regular files.
    bool load(const QString &path);
    bool loadFile(FILE *file); // from the stream's start; skips a UTF-8 byte-order mark
    bool parse(const char *text);

    // Writes the document; false when the stream reported a write error.
    bool save(FILE *file, int indent, int lineWidth);
    // The bytes save would write.
    QByteArray toBytes(int indent, int lineWidth);

    // A deep copy of the node made through this document, appended to newParent when one is
    // given; null for node kinds that cannot be copied.
    XMLNode *importNode(const XMLNode *node, XMLNode *newParent);

    // The name of the document type a file declares before its first tag, read from no more
    // than its first 1024 bytes; a null array when there is none.
    static QByteArray doctypeOfFile(const QString &path);
    static QByteArray duplicateString(const char *bytes, int length);
    static QByteArray duplicateCString(const char *text);

    bool keepText() const { return m_keepText; }
    int indent() const { return m_indent; }
    int lineWidth() const { return m_lineWidth; }

    QByteArray doctype() const { return m_doctype; }
    void setDoctype(const QByteArray &doctype) { m_doctype = doctype; }
    QByteArray version() const { return m_version; }
    void setVersion(const QByteArray &version) { m_version = version; }
    QByteArray encoding() const { return m_encoding; }
    void setEncoding(const QByteArray &encoding) { m_encoding = encoding; }

    XMLElement *root() const { return m_root; }
    // Takes ownership of the element and destroys the former root.
    void setRoot(XMLElement *root);
    // Hands the root to the caller.
    XMLElement *takeRoot();

    // The last loading error: its text (at most 1023 bytes), the line count (line feeds
    // before the place, so the first line is 0) and the byte offset within that line.
    QByteArray errorText() const { return m_errorText; }
    int errorLine() const { return m_errorLine; }
    int errorColumn() const { return m_errorColumn; }
    QByteArray lastError(int *line) const;

private:
    bool parseBuffer(const char *text);
    void setError(const QByteArray &text, int line, int column);

    int m_indent = 0;
    int m_lineWidth = 0;
    bool m_keepText;
    QByteArray m_doctype;
    QByteArray m_version;
    QByteArray m_encoding;
    XMLElement *m_root = nullptr;
    QByteArray m_errorText;
    int m_errorLine = 0;
    int m_errorColumn = 0;

    friend class XMLWriter;
};
