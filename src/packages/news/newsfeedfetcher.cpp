/*
 * Downloads a feed and hands the saved file to loadFeedFile. fetch returns once the download
 * service has taken or refused the request; the service later calls downloadFinished by its slot
 * name, so renaming that slot or its parameter type means changing the SLOT text too. A file that
 * cannot be read is reported through feedUnreadable.
 */
#include "packages/news/newsfeedfetcher.h"

#include "foundation/service.h"
#include "output/historymanager.h"
#include "packages/downloads/downloadservice.h"
#include "packages/news/newsfeedreader.h"
#include "properties/userdirectories.h"

// m_ownStore records that a store was given, which m_store alone cannot tell after that store is
// destroyed.
NewsFeedFetcher::NewsFeedFetcher(HistoryManager *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_ownStore(store != nullptr)
{}

bool NewsFeedFetcher::fetch(const QUrl &address)
{
    return Service<DownloadService>::get().download(address,
                                                    Path(userDownloadsDirectory()),
                                                    nullptr,
                                                    DownloadService::Hidden
                                                            | DownloadService::ReplaceTarget
                                                            | DownloadService::NameFromWholeUrl,
                                                    this,
                                                    SLOT(downloadFinished(DownloadInfo)),
                                                    nullptr,
                                                    nullptr);
}

void NewsFeedFetcher::downloadFinished(const DownloadInfo &info)
{
    // When a given store is gone the feed is dropped, not put into feedHistory. The global is read
    // at this moment, so it may be set after the fetcher is made.
    HistoryManager *store = m_ownStore ? m_store.data() : feedHistory;
    if (!store)
        return;
    QString reason;
    if (!loadFeedFile(*store, info.file.toString(), &reason))
        emit feedUnreadable(info.url, reason);
}
