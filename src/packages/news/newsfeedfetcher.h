#pragma once

#include "packages/downloads/downloadinfo.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class HistoryManager;

// Fetches news feeds through the download service and reads each downloaded file into the
// feed store (feedHistory unless another store is given).
class NewsFeedFetcher : public QObject
{
    Q_OBJECT

public:
    explicit NewsFeedFetcher(HistoryManager *store = nullptr, QObject *parent = nullptr);

public slots:
    // Starts the download of a feed into the user's downloads folder, hidden, replacing an
    // earlier copy, named after the whole address; false when no download was started.
    bool fetch(const QUrl &address);
    // Reads the downloaded feed; a file that cannot be read or parsed changes nothing.
    void downloadFinished(const DownloadInfo &info);

signals:
    // A downloaded feed could not be read: its address and why.
    void feedUnreadable(const QUrl &address, const QString &reason);

private:
    QPointer<HistoryManager> m_store;
    bool m_ownStore = false;
};
