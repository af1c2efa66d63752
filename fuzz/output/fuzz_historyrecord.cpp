// Bytes as a stored history: read as the history store reads its setting (every record,
// with the store's load rules), and as one record of every older version; then written back.
#include "output/bookmark.h"
#include "output/historymanager.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QList<Bookmark> entries
            = HistoryManager::decode(QString::fromLatin1(bytes.toBase64()), int(size % 2));
    const QString again = HistoryManager::encode(entries);
    if (HistoryManager::decode(again, 0).size() > entries.size())
        __builtin_trap(); // reading back what was written can only drop duplicates
    for (int version = 1; version <= 10; ++version) {
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_4_8);
        Bookmark b;
        b.read(stream, version);
        b.fieldText(Bookmark::SiteColumn);
        QByteArray out;
        QDataStream writer(&out, QIODevice::WriteOnly);
        writer.setVersion(QDataStream::Qt_4_8);
        b.write(writer);
    }
    return 0;
}
