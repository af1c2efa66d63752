// Reads arbitrary bytes as a document of the framework's XML model and writes it back.
// Beyond crashes and leaks it checks that what the writer puts out reads back to the same
// document: written twice, a tree without kept text gives the same bytes.
#include "foundation/xml/xmldocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));

    // The declaration values are written back raw, as read; only the tree must read back.
    XMLDocument withText(true);
    withText.parse(text.constData());
    withText.setVersion(QByteArray());
    withText.setEncoding(QByteArray());
    const QByteArray laidOut = withText.toBytes(2, 75);
    XMLDocument rereadWithText(true);
    if (!rereadWithText.parse(laidOut.constData()))
        std::abort();

    XMLDocument document(false);
    document.parse(text.constData());
    document.setVersion(QByteArray());
    document.setEncoding(QByteArray());
    const QByteArray first = document.toBytes(2, 75);
    XMLDocument reread(false);
    if (!reread.parse(first.constData()))
        std::abort();
    if (reread.toBytes(2, 75) != first)
        std::abort();
    return 0;
}
