/*
 * Serves a string as a finished HTML reply, without any network access. The constructor encodes it
 * as UTF-8, sets the headers and opens the device; readData() then hands out the bytes from
 * m_position on.
 */
#include "webviews/staticcontentnetworkreply.h"

#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <cstring>

StaticContentNetworkReply::StaticContentNetworkReply(const QNetworkRequest &request,
                                                     const QString &html,
                                                     QNetworkAccessManager::Operation operation)
    : m_content(html.toUtf8())
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/html"));
    setHeader(QNetworkRequest::ContentLengthHeader, m_content.size());
    setFinished(true);
    // Both signals are queued, in this order, so a receiver can read the data before it hears of
    // the end.
    QTimer::singleShot(0, this, &QIODevice::readyRead);
    QTimer::singleShot(0, this, &QNetworkReply::finished);
}

StaticContentNetworkReply::~StaticContentNetworkReply() = default;

qint64 StaticContentNetworkReply::bytesAvailable() const
{
    return m_content.size() - m_position;
}

qint64 StaticContentNetworkReply::readData(char *data, qint64 maxSize)
{
    if (m_position >= m_content.size())
        return -1;
    // Ten bytes read four at a time come as 4, 4 and 2; the next read returns -1 for the end.
    const qint64 count = std::min<qint64>(maxSize, m_content.size() - m_position);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_content.constData() + m_position, size_t(count));
    m_position += count;
    return count;
}
