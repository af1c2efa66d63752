#pragma once

#include <QUrl>

class Path;
class QObject;

// The downloads the packages layer asks for: the release list, news feeds. The downloads
// window registers the real service through Service<DownloadService>; the default starts
// nothing.
class DownloadService
{
public:
    // The flags of a download: the row is hidden (1), an existing target is replaced (4), the
    // local file name is made from the whole address (8).
    enum Flag { Hidden = 1, ReplaceTarget = 4, NameFromWholeUrl = 8 };

    virtual ~DownloadService();

    // Fetches url into a file in folder, as the downloads window does; finished(DownloadInfo)
    // reaches finishedMember of finishedReceiver and error(DownloadInfo) errorMember of
    // errorReceiver (either pair may be null). False when no download was started: then
    // neither signal comes.
    virtual bool download(const QUrl &url,
                          const Path &folder,
                          void *context,
                          int flags,
                          QObject *finishedReceiver,
                          const char *finishedMember,
                          QObject *errorReceiver,
                          const char *errorMember);
    // As download(), and every progress(DownloadInfo) of the download, the last one with
    // complete set, reaches progressMember of progressReceiver.
    virtual bool downloadWithProgress(const QUrl &url,
                                      const Path &folder,
                                      void *context,
                                      int flags,
                                      QObject *progressReceiver,
                                      const char *progressMember,
                                      QObject *finishedReceiver,
                                      const char *finishedMember,
                                      QObject *errorReceiver,
                                      const char *errorMember);
};
