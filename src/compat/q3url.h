#pragma once

#include <QString>
#include <QUrl>

// A URL with Qt 3's accessors. A plain path (no scheme) is a local file with an empty
// protocol; dirPath and fileName split the path.
class Q3Url
{
public:
    Q3Url() = default;
    Q3Url(const QString &url);
    Q3Url(const Q3Url &url, const QString &relUrl);

    bool isValid() const { return m_url.isValid() && !m_url.isEmpty(); }
    bool isLocalFile() const;
    QString protocol() const { return m_url.scheme(); }
    QString host() const { return m_url.host(); }
    int port() const { return m_url.port(); }
    QString user() const { return m_url.userName(); }
    QString password() const { return m_url.password(); }
    QString path() const { return m_url.path(); }
    QString query() const { return m_url.query(); }
    QString ref() const { return m_url.fragment(); }
    QString fileName() const;
    QString dirPath() const;
    QString toString() const { return m_url.toString(); }
    operator QString() const { return toString(); }
    QUrl toUrl() const { return m_url; }

private:
    QUrl m_url;
};
