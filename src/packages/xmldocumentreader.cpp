#include "packages/xmldocumentreader.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamAttribute>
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

// A first pass with the stream reader checks what the document model cannot bound: nesting
// and the text that entities expand to. Only a document that passes is built as a tree.
bool checkDocument(const QByteArray &bytes, const XmlReadLimits &limits, XmlReadFailure *failure)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(limits.entityExpansionLimit);
    int depth = 0;
    qint64 characters = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > limits.maximumDepth) {
                return fail(failure,
                            QStringLiteral("elements nest deeper than %1 levels")
                                    .arg(limits.maximumDepth),
                            int(reader.lineNumber()),
                            int(reader.columnNumber()));
            }
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                characters += attribute.value().size();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            characters += reader.text().size();
            break;
        default:
            break;
        }
        if (characters > limits.maximumBytes) {
            return fail(failure,
                        QStringLiteral("the text expands to more than %1 characters")
                                .arg(limits.maximumBytes),
                        int(reader.lineNumber()),
                        int(reader.columnNumber()));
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
    QXmlStreamReader reader(bytes);
    reader.setEntityExpansionLimit(limits.entityExpansionLimit);
    QString message;
    int line = 0;
    int column = 0;
    if (!document->setContent(&reader, false, &message, &line, &column)) {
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
