#pragma once

#include <QByteArray>

class XMLDocument;
class XMLNode;

// Lays out a document of the framework's XML model as text: indented elements, attributes
// on lines of their own beyond the line width, and every byte outside printable ASCII as a
// character reference, so the output is plain ASCII whatever the bytes of the model.
class XMLWriter
{
public:
    // Uses the document's indent and lineWidth.
    static QByteArray write(const XMLDocument &document);
    static void writeEscaped(QByteArray &out, const QByteArray &text);
};
