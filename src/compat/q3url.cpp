/*
 * Resolves relative URLs and splits off the directory part of a path, leaving the parsing to QUrl.
 */
#include "compat/q3url.h"

Q3Url::Q3Url(const QString &url) : m_url(url) {}

Q3Url::Q3Url(const Q3Url &url, const QString &relUrl) : m_url(url.m_url.resolved(QUrl(relUrl))) {}

bool Q3Url::isLocalFile() const
{
    return m_url.scheme().isEmpty() || m_url.isLocalFile();
}

QString Q3Url::fileName() const
{
    return m_url.fileName();
}

QString Q3Url::dirPath() const
{
    const QString p = m_url.path();
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // Keeps the root: "/b" gives "/", while "/a/b" gives "/a".
    return slash == 0 ? QStringLiteral("/") : p.left(slash);
}
