/*
 * Converts between lists of URIs or file names and the text carried by a drag. On the way out,
 * file names and Unicode URIs are encoded first and then joined by setUris. On the way in, decode
 * splits the text into raw URIs, and the two other decoders build on its result.
 */
#include "compat/q3uridrag.h"

#include <QDir>
#include <QUrl>

static const char UriListFormat[] = "text/uri-list";

Q3UriDrag::Q3UriDrag(const QList<QByteArray> &uris, QWidget *dragSource, const char *name)
    : Q3StoredDrag(UriListFormat, dragSource, name)
{
    // A virtual call inside a constructor runs this class's version, even when a subclass
    // overrides setUris.
    setUris(uris);
}

Q3UriDrag::Q3UriDrag(QWidget *dragSource, const char *name)
    : Q3StoredDrag(UriListFormat, dragSource, name)
{
}

Q3UriDrag::~Q3UriDrag() = default;

void Q3UriDrag::setUris(const QList<QByteArray> &uris)
{
    QByteArray data;
    for (const QByteArray &uri : uris) {
        // Each entry gets its own line end, the last one too: a and b give "a\r\nb\r\n", and an
        // empty list gives empty data.
        data += uri;
        data += "\r\n";
    }
    setEncodedData(data);
}

void Q3UriDrag::setFileNames(const QStringList &fileNames)
{
    QList<QByteArray> uris;
    for (const QString &f : fileNames) {
        const QByteArray uri = localFileToUri(f);
        // Empty names yield no URI and are skipped, so the list can be shorter than the input.
        if (!uri.isEmpty())
            uris.append(uri);
    }
    setUris(uris);
}

void Q3UriDrag::setUnicodeUris(const QStringList &uris)
{
    QList<QByteArray> encoded;
    for (const QString &u : uris)
        encoded.append(unicodeUriToUri(u));
    setUris(encoded);
}

QString Q3UriDrag::uriToLocalFile(const char *uri)
{
    const QUrl url = QUrl::fromEncoded(QByteArray(uri));
    // A URI that is not a local file, such as an http one, gives a null string.
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QByteArray Q3UriDrag::localFileToUri(const QString &fileName)
{
    if (fileName.isEmpty())
        return QByteArray();
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(fileName).absolutePath())).toEncoded();
}

QString Q3UriDrag::uriToUnicodeUri(const char *uri)
{
    return QUrl::fromPercentEncoding(QByteArray(uri));
}

// The percent sign is left alone, so existing escapes are not escaped twice: "a%20b" stays as it
// is and "a b" becomes "a%20b".
QByteArray Q3UriDrag::unicodeUriToUri(const QString &uri)
{
    // Only what a URI cannot hold is escaped; reserved characters keep their meaning.
    return uri.toUtf8().toPercentEncoding("!$&'()*+,;=:@/?#[]~%");
}

bool Q3UriDrag::canDecode(const QMimeSource *source)
{
    return source && source->provides(UriListFormat);
}

bool Q3UriDrag::decode(const QMimeSource *source, QList<QByteArray> &uris)
{
    // Cleared before the check, so a failed decode leaves no old entries behind.
    uris.clear();
    if (!canDecode(source))
        return false;
    const QList<QByteArray> lines = source->encodedData(UriListFormat).split('\n');
    for (QByteArray line : lines) {
        // Trimming removes the CR left by the split, so lines ended by a bare LF work too.
        line = line.trimmed();
        // Lines starting with '#' are comments in a URI list.
        if (!line.isEmpty() && !line.startsWith('#'))
            uris.append(line);
    }
    return true;
}

bool Q3UriDrag::decodeToUnicodeUris(const QMimeSource *source, QStringList &uris)
{
    uris.clear();
    QList<QByteArray> raw;
    if (!decode(source, raw))
        return false;
    for (const QByteArray &u : raw)
        uris.append(uriToUnicodeUri(u.constData()));
    return true;
}

bool Q3UriDrag::decodeLocalFiles(const QMimeSource *source, QStringList &fileNames)
{
    fileNames.clear();
    QList<QByteArray> raw;
    if (!decode(source, raw))
        return false;
    // URIs that are not local files are dropped; the result can be true with an empty list.
    for (const QByteArray &u : raw) {
        const QString f = uriToLocalFile(u.constData());
        if (!f.isEmpty())
            fileNames.append(f);
    }
    return true;
}
