/*
 * Gives the default answers of the service: both requests ignore their arguments, start nothing
 * and return false at once. A real service has to override both methods, as neither default calls
 * the other or keeps any state.
 */
#include "packages/downloads/downloadservice.h"

DownloadService::~DownloadService() = default;

bool DownloadService::download(
        const QUrl &, const Path &, void *, int, QObject *, const char *, QObject *, const char *)
{
    return false;
}

bool DownloadService::downloadWithProgress(const QUrl &,
                                           const Path &,
                                           void *,
                                           int,
                                           QObject *,
                                           const char *,
                                           QObject *,
                                           const char *,
                                           QObject *,
                                           const char *)
{
    return false;
}
