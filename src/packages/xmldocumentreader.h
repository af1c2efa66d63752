#pragma once

#include <QString>
#include <QtGlobal>

class QByteArray;
class QDomDocument;

// Bounds on reading one XML document that came from outside (a downloaded list or feed, a
// package's description), so that a huge or deeply nested file fails with a clear message
// instead of taking the machine's memory or stack. Documents that declare entities are
// refused whatever the limits.
struct XmlReadLimits
{
    // Bytes of the document.
    qint64 maximumBytes = 16 << 20;
    // Levels of nested elements.
    int maximumDepth = 256;
    // Characters one reference to a predefined entity may expand to.
    int entityExpansionLimit = 4096;
};

// Why a document could not be read: the parser's message and its place (1-based line and
// column; 0 when the failure has no place, such as a file that cannot be opened).
struct XmlReadFailure
{
    QString message;
    int line = 0;
    int column = 0;
};

// Parses the bytes into the document without namespace processing, so that tag names keep
// their prefixes. The encoding comes from a byte-order mark or the XML declaration, else
// UTF-8. On failure the document is left empty and failure (when given) says why.
bool readXmlDocument(const QByteArray &bytes,
                     QDomDocument *document,
                     const XmlReadLimits &limits,
                     XmlReadFailure *failure);
// The same for a whole file.
bool readXmlFile(const QString &path,
                 QDomDocument *document,
                 const XmlReadLimits &limits,
                 XmlReadFailure *failure);
