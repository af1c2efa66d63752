/*
 * Carries one bookmark out of a widget by drag and drop, in two forms at once: its own MIME type
 * with the full serialized record, and the URI list of the base class. The constructor fills the
 * URI list and picture, while the record is encoded only when a target asks for its type.
 */
#include "output/bookmarkdragobject.h"

#include <QDataStream>
#include <QIODevice>
#include <QUrl>

#include <cstring>

const char BookmarkDragObject::MimeType[] = "x-tarnwell/tarnwell-bookmark-item";

BookmarkDragObject::BookmarkDragObject(QWidget *dragSource, const Bookmark &bookmark)
    : Q3UriDrag(dragSource)
    , m_bookmark(bookmark)
{
    // A local file goes as a file URI, anything else (a web or help address) as written.
    const QUrl url = QUrl::fromUserInput(bookmark.location);
    const bool isFile = !bookmark.location.contains(QLatin1String("://"));
    setUris({isFile ? localFileToUri(bookmark.location) : url.toEncoded()});
    const QPixmap picture = m_bookmark.choosePixmap(1);
    if (!picture.isNull())
        setPixmap(picture, QPoint(11, 11));
}

BookmarkDragObject::~BookmarkDragObject() = default;

const char *BookmarkDragObject::format(int n) const
{
    // The own format takes position 0, so the base formats move up by one: format(1) answers what
    // the base calls format(0).
    if (n == 0)
        return MimeType;
    return Q3UriDrag::format(n - 1);
}

bool BookmarkDragObject::provides(const char *mimeType) const
{
    if (mimeType && std::strcmp(mimeType, MimeType) == 0)
        return true;
    return Q3UriDrag::provides(mimeType);
}

QByteArray BookmarkDragObject::encodedData(const char *mimeType) const
{
    if (mimeType && std::strcmp(mimeType, MimeType) == 0)
        return encode(m_bookmark);
    return Q3UriDrag::encodedData(mimeType);
}

QByteArray BookmarkDragObject::encode(const Bookmark &bookmark)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // The stream version is fixed before the first write, because it decides how texts and dates
    // are laid out in the bytes.
    stream.setVersion(StreamVersion);
    bookmark.write(stream);
    return data;
}
