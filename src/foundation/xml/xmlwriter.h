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
    // Elements below this depth are indented as at this depth. Indentation is layout only,
    // and blanks growing with the depth would make a file grow with the square of its
    // nesting: 100,000 nested elements would take 20 GB instead of 15 MB.
    static constexpr int maximumIndentedDepth = 32;

    // Uses the document's indent and lineWidth.
    static QByteArray write(const XMLDocument &document);
    static void writeEscaped(QByteArray &out, const QByteArray &text);
};
