#include "packages/xmldocumentreader.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

namespace {

bool fail(XmlReadFailure *failure, const QString &message, int line = 0, int column = 0)
{
    if (failure) {
        failure->message = message;
        failure->line = line;
        failure->column = column;
    }
    return false;
}

// A first pass with the stream reader checks what the document model cannot bound: nesting,
// and entities. A document that declares entities is refused outright, as hardened XML
// readers do: an entity can stand for unbounded text (the reader checks one expansion, not
// how often it is repeated), and no feed, list or description needs one.
bool checkDocument(const QByteArray &bytes, const XmlReadLimits &limits, XmlReadFailure *failure)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(limits.entityExpansionLimit);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty()) {
                return fail(failure,
                            QStringLiteral("the document declares entities"),
                            int(reader.lineNumber()),
                            int(reader.columnNumber()));
            }
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > limits.maximumDepth) {
                return fail(failure,
                            QStringLiteral("elements nest deeper than %1 levels")
                                    .arg(limits.maximumDepth),
                            int(reader.lineNumber()),
                            int(reader.columnNumber()));
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        return fail(failure,
                    reader.errorString(),
                    int(reader.lineNumber()),
                    int(reader.columnNumber()));
    }
    return true;
}

} // namespace

bool readXmlDocument(const QByteArray &bytes,
                     QDomDocument *document,
                     const XmlReadLimits &limits,
                     XmlReadFailure *failure)
{
    *document = QDomDocument();
    if (bytes.size() > limits.maximumBytes) {
        return fail(
                failure,
                QStringLiteral("the document is larger than %1 bytes").arg(limits.maximumBytes));
    }
    if (!checkDocument(bytes, limits, failure))
        return false;
    // The tree is built by the document's own parser, which keeps namespace declarations as
    // the attributes they are, so that a document saved again still declares its prefixes.
    QString message;
    int line = 0;
    int column = 0;
    if (!document->setContent(bytes, false, &message, &line, &column)) {
        *document = QDomDocument();
        return fail(failure, message, line, column);
    }
    return true;
}

bool readXmlFile(const QString &path,
                 QDomDocument *document,
                 const XmlReadLimits &limits,
                 XmlReadFailure *failure)
{
    *document = QDomDocument();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(failure, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    // Read one byte past the limit rather than trusting the size: a device or a growing file
    // reports none.
    const QByteArray bytes = file.read(limits.maximumBytes + 1);
    if (bytes.size() > limits.maximumBytes) {
        return fail(
                failure,
                QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limits.maximumBytes));
    }
    if (file.error() != QFileDevice::NoError)
        return fail(failure, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return readXmlDocument(bytes, document, limits, failure);
}
