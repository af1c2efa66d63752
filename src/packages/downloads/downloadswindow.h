#pragma once

#include "foundation/path.h"
#include "packages/downloads/downloadinfo.h"
#include "packages/downloads/downloadservice.h"
#include "properties/ambreldockwindow.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QUrl>
#include <QWidget>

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

// The list of downloads: at most four run at once, the others wait hidden in a queue; the
// visible rows are written to the download history.
class DownloadsListView : public AmbrelListView
{
    Q_OBJECT

public:
    enum { MaxActive = 4 };

    explicit DownloadsListView(QWidget *parent = nullptr);

    // Makes the row, starts or queues it; throws HException when a row that starts at once
    // cannot create its ".part" file (the row stays, ended, and activeCount is unchanged).
    DownloadsListViewItem *
    addDownload(const QUrl &url, const Path &folder, void *context, int flags);
    // The local file for a download (a free name unless replacing).
    static Path targetFile(const QUrl &url, const Path &folder, int flags);
    // The rows read back from the history, ended.
    void readHistory();

    int activeCount = 0;
    QPixmap rowPixmap;

public slots:
    void finished(const DownloadInfo &info);
    void contextMenuRequested(Q3ListViewItem *item, const QPoint &point, int column);
    void clearHistory();
    void viewContainingDirectory();

private:
    void startQueued(DownloadsListViewItem *row);
};

// The downloads window: the one place through which the system downloads files.
class DownloadsWindow : public AmbrelDockWindow, public DownloadService
{
    Q_OBJECT

public:
    explicit DownloadsWindow(QWidget *parent = nullptr);

    DownloadInfo *download(const QUrl &url,
                           const Path &folder,
                           void *context,
                           int flags,
                           QObject *progressReceiver,
                           const char *progressMember,
                           QObject *finishedReceiver,
                           const char *finishedMember,
                           QObject *errorReceiver,
                           const char *errorMember);

    // The download service: false when the download could not start.
    bool download(const QUrl &url,
                  const Path &folder,
                  void *context,
                  int flags,
                  QObject *finishedReceiver,
                  const char *finishedMember,
                  QObject *errorReceiver,
                  const char *errorMember) override;
    bool downloadWithProgress(const QUrl &url,
                              const Path &folder,
                              void *context,
                              int flags,
                              QObject *progressReceiver,
                              const char *progressMember,
                              QObject *finishedReceiver,
                              const char *finishedMember,
                              QObject *errorReceiver,
                              const char *errorMember) override;

    DownloadsListView *listView() const { return m_list; }

signals:
    void progress(const DownloadInfo &info);
    void finished(const DownloadInfo &info);

private:
    DownloadsListView *m_list;
};
