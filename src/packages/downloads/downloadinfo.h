#pragma once

#include "foundation/path.h"

#include <QMetaType>
#include <QString>
#include <QUrl>

// The record of one download, sent by value with the progress, finished and error signals of
// the downloads window's rows.
struct DownloadInfo
{
    // The address fetched.
    QUrl url;
    // The local file that receives the data (the data goes to this path + ".part" while the
    // download runs).
    Path file;
    // The requester's own value, never used by the downloads window.
    void *context = nullptr;
    // Bytes received so far, a resume offset included; -1 before the first progress.
    int done = -1;
    // Total bytes; -1 while unknown and again once the download has ended.
    int total = -1;
    // Set when the download has ended, with success or failure.
    bool complete = false;
    // The downloader's error text after a failure, else empty.
    QString error;
    QString text;
};

Q_DECLARE_METATYPE(DownloadInfo)
