#pragma once

#include <QByteArray>
#include <QEvent>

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
