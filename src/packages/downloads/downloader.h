#pragma once

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>

// Fetches the body of one HTTP resource from a byte offset and hands it to its owner in
// pieces: any number of dataReceived and downloadProgress, then exactly one
// downloadComplete(error) per start. A later start (a resume) runs it again.
class Downloader : public QObject
{
    Q_OBJECT

public:
    explicit Downloader(QObject *parent = nullptr);

    virtual void start(const QUrl &url, int offset) = 0;
    // Asks the running transfer to stop; reported through downloadComplete(true), also when
    // the transfer had read everything but its end was not yet reported.
    virtual void abort() = 0;
    // The reason of the last failure, else empty.
    virtual QString errorString() const = 0;

    bool cacheAllowed = true;

signals:
    void dataReceived(const QByteArray &bytes);
    void downloadProgress(int done, int total);
    void downloadComplete(bool error);
};

class ThreadedDownloader;

class ThreadedDownloaderThread : public QThread
{
public:
    explicit ThreadedDownloaderThread(ThreadedDownloader *owner);

protected:
    void run() override;

private:
    ThreadedDownloader *m_owner;
};

// One received piece, posted from the worker to the downloader on the GUI thread.
class DownloadDataEvent : public QEvent
{
public:
    enum { Type = 9000 };
    explicit DownloadDataEvent(const QByteArray &bytes)
        : QEvent(QEvent::Type(Type))
        , bytes(bytes)
    {}
    QByteArray bytes;
};

// A downloader whose transfer runs on a worker thread of its own. The worker hands data back
// only by posting DownloadDataEvents; the GUI thread stops it through the atomic abort flag.
class ThreadedDownloader : public Downloader
{
    Q_OBJECT

public:
    explicit ThreadedDownloader(QObject *parent = nullptr);
    // Waits for a running worker after asking it to stop.
    ~ThreadedDownloader() override;

    void start(const QUrl &url, int offset) override;
    void abort() override;
    QString errorString() const override;
    virtual bool isFinished() const;

    // Runs on the worker thread; the outcome is errorText.
    virtual bool transfer() = 0;
    // Releases what transfer opened (worker thread).
    virtual void close() = 0;

protected:
    void customEvent(QEvent *event) override;
    // Posts one piece to the GUI thread (worker thread).
    void post(const QByteArray &bytes);
    void waitForWorker() { m_thread.wait(); }

    // Set by start before the worker runs.
    QUrl url;
    int done = 0;
    std::atomic<qint64> total{-1};
    QString userAgent;
    QString proxyHost;
    int proxyPort = 0;
    std::atomic<const char *> errorText{nullptr};
    std::atomic<bool> aborted{false};

private slots:
    void threadFinished();

private:
    ThreadedDownloaderThread m_thread;
};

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

// A new downloader whose parent object is parent; options come from the environment settings.
Downloader *createDownloader(QObject *parent);

// "product-arch/version.stamp.build (system;processor;x64)", built once per process.
QString downloadUserAgent();

class BuildLog;

// Writes one line to the network log when network logging is on: a message row of the
// "&Network Log" output pane, made on first use when the output window exists.
void logNetworkMessage(const QString &text);
// The network log's pane; made now when the output window exists, else null.
BuildLog *networkLog();
extern const char networkLogTitle[];
