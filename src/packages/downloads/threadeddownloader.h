#pragma once

#include "packages/downloads/downloader.h"
#include "packages/downloads/threadeddownloaderthread.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>

class ThreadedDownloader;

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
