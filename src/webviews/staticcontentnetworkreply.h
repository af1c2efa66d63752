#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

class QNetworkRequest;

// A network reply whose whole HTML content is held in memory: complete when made, its
// readyRead() and finished() following on the next pass of the event loop, after the caller
// has connected to it. It has no parent; whoever receives it deletes it.
class StaticContentNetworkReply : public QNetworkReply
{
    Q_OBJECT

public:
    StaticContentNetworkReply(const QNetworkRequest &request,
                              const QString &html,
                              QNetworkAccessManager::Operation operation);
    ~StaticContentNetworkReply() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Nothing to stop: the content is all there.
    void abort() override {}

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    QByteArray m_content;
    qint64 m_position = 0;
};
