// Bytes as a downloaded news feed: read within the feed limits into a store, twice (the second
// read refreshes every item in place); the text also goes through the RSS date reader.
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "packages/news/newsfeedreader.h"
#include "packages/xmldocumentreader.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    parseRssDate(QString::fromUtf8(bytes.left(256)));

    QDomDocument document;
    if (!readXmlDocument(bytes, &document, XmlReadLimits(), nullptr))
        return 0;
    HistoryManager store;
    loadFeed(store, document);
    const int count = store.entries().size();
    loadFeed(store, document);
    if (store.entries().size() != count)
        __builtin_trap(); // a second read of the same feed adds nothing
    for (const Bookmark &item : store.entries()) {
        if (item.title.isEmpty())
            __builtin_trap(); // untitled items leave no record
        itemAuthoredBy(item, QStringLiteral("Ann"));
    }
    return 0;
}
