#pragma once

#include "foundation/path.h"
#include "packages/downloads/downloadinfo.h"
#include "widgets/ambrellistviewitem.h"

#include <QElapsedTimer>
#include <QObject>
#include <QUrl>

class Downloader;
class DownloadsListView;

// One download: the row owns its downloader, writes the data into the target's ".part" file,
// resumes a transfer that broke after data came, and renames the file on success.
class DownloadsListViewItem : public QObject, public AmbrelListViewItem
{
    Q_OBJECT

public:
    DownloadsListViewItem(DownloadsListView *view,
                          Q3ListViewItem *after,
                          const QUrl &url,
                          const Path &file,
                          void *context,
                          int flags);
    ~DownloadsListViewItem() override;

    // Begins the download; throws HException when the ".part" file cannot be created.
    void start();
    QString partPath() const;

    int width(const QFontMetrics &fm, const Q3ListView *view, int column) const override;
    void setup() override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;

    DownloadInfo info;
    int offset = 0;
    int flags = 0;
    bool active = false;
    bool queued = false;
    bool receivedData = false;
    QString statusText;
    Downloader *downloader = nullptr;
    QElapsedTimer startTime;
    int rowHeight = 48;

signals:
    void progress(const DownloadInfo &info);
    void finished(const DownloadInfo &info);
    void error(const DownloadInfo &info);

public slots:
    void dataReceived(const QByteArray &bytes);
    void readProgress(int done, int total);
    void downloadComplete(bool error);
    void retryDownload();
    void downloadComplete();

private:
    void end(const QString &errorText);
    void setRowHeight(int height);
};
