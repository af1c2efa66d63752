#pragma once

#include "foundation/path.h"
#include "packages/downloads/downloadinfo.h"
#include "packages/downloads/downloadslistviewitem.h"
#include "widgets/ambrellistview.h"

#include <QPixmap>
#include <QPoint>
#include <QUrl>
#include <QWidget>

class DownloadsListView;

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
