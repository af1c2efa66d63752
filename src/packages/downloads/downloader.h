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
