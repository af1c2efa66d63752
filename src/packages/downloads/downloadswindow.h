/*
 * Declares the window that shows the downloads and offers them to other code as a DownloadService.
 * The service's two bool functions end in the download overload that returns a DownloadInfo
 * pointer, and the list it fills does the actual work.
 */
#pragma once

#include "foundation/path.h"
#include "packages/downloads/downloadinfo.h"
#include "packages/downloads/downloadservice.h"
#include "packages/downloads/downloadslistview.h"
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

// The downloads window: the one place through which the system downloads files.
class DownloadsWindow : public AmbrelDockWindow, public DownloadService
{
    Q_OBJECT

public:
    explicit DownloadsWindow(QWidget *parent = nullptr);

    // Differs from the service's download by its progress pair and its result. It throws
    // HException when a download that should start at once cannot, while the bool functions catch
    // that. The pointer belongs to the row and lives as long as the row does.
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

    // The window keeps ownership of the list.
    DownloadsListView *listView() const { return m_list; }

signals:
    // Repeats the signal of each row added through download, so one connection here covers them
    // all.
    void progress(const DownloadInfo &info);
    // Comes for failed downloads too; info.error tells them apart.
    void finished(const DownloadInfo &info);

private:
    // Created in the constructor as a child of this window, so Qt deletes it.
    DownloadsListView *m_list;
};
