#pragma once

#include "compat/q3dragobject.h"

#include <QList>
#include <QStringList>

// A drag of a list of URIs in the "text/uri-list" format: one URI per line, each ended by
// CR LF, non-ASCII characters percent-encoded as UTF-8.
class Q3UriDrag : public Q3StoredDrag
{
    Q_OBJECT

public:
    Q3UriDrag(const QList<QByteArray> &uris, QWidget *dragSource = nullptr,
              const char *name = nullptr);
    explicit Q3UriDrag(QWidget *dragSource = nullptr, const char *name = nullptr);
    ~Q3UriDrag() override;

    void setFileNames(const QStringList &fileNames);
    void setFileNames(const QString &fileName) { setFileNames(QStringList(fileName)); }
    void setFilenames(const QStringList &fileNames) { setFileNames(fileNames); }
    void setUnicodeUris(const QStringList &uris);
    virtual void setUris(const QList<QByteArray> &uris);

    static QString uriToLocalFile(const char *uri);
    static QByteArray localFileToUri(const QString &fileName);
    static QString uriToUnicodeUri(const char *uri);
    static QByteArray unicodeUriToUri(const QString &uri);
    static bool canDecode(const QMimeSource *source);
    static bool decode(const QMimeSource *source, QList<QByteArray> &uris);
    static bool decodeToUnicodeUris(const QMimeSource *source, QStringList &uris);
    static bool decodeLocalFiles(const QMimeSource *source, QStringList &fileNames);
};
