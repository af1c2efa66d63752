#pragma once

#include "packages/downloads/threadeddownloader.h"

#include <QObject>

class ThreadedDownloader;

// The threaded downloader on libcurl: TLS verified against the system's store, redirects
// bounded, time-outs on connecting and on a stalled transfer. A resume asks for a range; a
// server that ignores it has the bytes before the offset skipped, so the caller's data stays
// whole.
class CurlDownloader : public ThreadedDownloader
{
    Q_OBJECT

public:
    explicit CurlDownloader(QObject *parent = nullptr);
    ~CurlDownloader() override;

    bool transfer() override;
    void close() override;

    // Seconds without a received byte after which a transfer fails (default 60).
    static void setStallTimeout(int seconds);
    static int stallTimeout();
    // The most redirects followed.
    enum { MaxRedirects = 8 };
    // The largest body accepted when the server announces no length.
    static constexpr qint64 MaxUnannouncedLength = qint64(1) << 30;

private:
    friend struct CurlTransferState;
    void *m_handle = nullptr;
};
