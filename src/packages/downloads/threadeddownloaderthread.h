/*
 * A QThread that keeps a pointer to the ThreadedDownloader it works for.
 */
#pragma once

#include <QThread>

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
