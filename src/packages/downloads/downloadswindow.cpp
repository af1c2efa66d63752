/*
 * Runs file downloads as rows of a list and keeps their history in the user settings. A download
 * enters through DownloadsWindow::download, gets its file name from targetFile, and starts at once
 * or waits as a queued row while activeCount has reached MaxActive. From then on the downloader's
 * signals drive the row: pieces are appended to the part file, progress repaints the row, and
 * completion leads to another attempt or to end(). The row's finished signal makes the list save
 * the history and hand the free place to the first waiting row.
 */
#include "packages/downloads/downloadswindow.h"

#include "compat/q3header.h"
#include "compat/qcolorgroup.h"
#include "editcore/punctuationprovider.h"
#include "foundation/fileutils.h"
#include "foundation/hexception.h"
#include "output/formatbytesize.h"
#include "packages/downloads/downloader.h"
#include "packages/downloads/downloadslistview.h"
#include "packages/downloads/downloadslistviewitem.h"
#include "platform/desktopservices.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/meterpainting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char historyKey[] = "Environment/Download History";
// The greatest number of rows finished() saves; zero, which is also what an unset or non-numeric
// setting gives, means no limit.
const char historySizeKey[] = "Environment/Download History Size";

// Characters that cannot stay in a file name made from a whole address.
const char escapedInNames[] = "\"\\*+,/:;<=>?[]";

// The status of a finished download: the file's size in binary units, the long dash of the
// program's punctuation and the address's host.
QString finishedText(const QString &file, const QUrl &url)
{
    // QFileInfo gives 0 for a file that does not exist, and the lower bound keeps the cast to an
    // unsigned number from ever seeing a negative size.
    const qint64 size = std::max<qint64>(QFileInfo(file).size(), 0);
    return formatMemorySize(quint64(size), 1, true)
           + PunctuationProvider::instance().longDash(QStringLiteral(" "), QStringLiteral(" "))
           + url.host();
}

// The last segment of the address's path, made safe for one file name.
QString downloadFileName(const QUrl &url)
{
    // Full decoding can bring back characters that were written as percent codes, so the clean-up
    // has to come after it: a last segment "a%5Cb.zip" decodes to "a\b.zip" and ends as "a_b.zip".
    QString name = url.fileName(QUrl::FullyDecoded);
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.remove(QChar(0));
    // An address that ends in a slash has no last segment, and "." or ".." would name the folder
    // itself or its parent, so all three cases get a fixed name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("download");
    return name;
}

// Makes one history record: address, target path and text, parted by commas. readHistory splits it
// again in the same order, so the two must change together. A user name or password in the address
// is left out of the saved settings.
QString historyLine(const DownloadInfo &info)
{
    return info.url.toString(QUrl::RemoveUserInfo) + QLatin1Char(',') + info.file.filePath()
           + QLatin1Char(',') + info.text;
}

// The form of an address for the row's text and the log, without user name and password. The row
// keeps the full address in info.url, which is what the downloader receives.
QString safeUrlText(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

} // namespace

// Builds an idle row, neither active nor queued, and touches no file. The caller sets queued or
// calls start(), or fills in the result itself as readHistory does.
DownloadsListViewItem::DownloadsListViewItem(DownloadsListView *view,
                                             Q3ListViewItem *after,
                                             const QUrl &url,
                                             const Path &file,
                                             void *context,
                                             int flags)
    : QObject(view)
    , AmbrelListViewItem(view, after)
    , flags(flags)
{
    info.url = url;
    info.file = file;
    info.context = context;
    setText(0, safeUrlText(url));
}

DownloadsListViewItem::~DownloadsListViewItem()
{
    // A row can be deleted in the middle of a transfer, so the downloader is stopped before it is
    // destroyed.
    if (downloader) {
        downloader->abort();
        delete downloader;
    }
}

QString DownloadsListViewItem::partPath() const
{
    return info.file.filePath() + QStringLiteral(".part");
}

// Starts from byte 0 with an empty part file. The file is created before the downloader, so when
// that fails the exception leaves the row inactive and no transfer has begun.
void DownloadsListViewItem::start()
{
    QFile part(partPath());
    // Truncating matters because dataReceived only appends: bytes left by an earlier run would
    // otherwise stay in front of the new data.
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw HException("cannot open " + info.file.filePath().toUtf8() + ".part for writing");
    part.close();
    // The downloader is made and connected once and then reused by retryDownload; connecting it
    // again would deliver each piece twice.
    if (!downloader) {
        downloader = createDownloader(this);
        connect(downloader, &Downloader::dataReceived, this, &DownloadsListViewItem::dataReceived);
        connect(downloader,
                &Downloader::downloadProgress,
                this,
                &DownloadsListViewItem::readProgress);
        connect(downloader,
                &Downloader::downloadComplete,
                this,
                qOverload<bool>(&DownloadsListViewItem::downloadComplete));
    }
    // The clock is not restarted by a retry. The byte count in readProgress runs from the
    // resource's start too, so the time estimate covers all attempts together.
    startTime.start();
    receivedData = false;
    offset = 0;
    downloader->start(info.url, 0);
    logNetworkMessage(QStringLiteral("download: %1").arg(safeUrlText(info.url)));
    active = true;
}

void DownloadsListViewItem::dataReceived(const QByteArray &bytes)
{
    logNetworkMessage(QStringLiteral("dataReceived: bytes=%1").arg(bytes.size()));
    // An empty piece has nothing to write but still counts as a sign of life, which allows another
    // attempt after a break.
    if (bytes.isEmpty()) {
        receivedData = true;
        return;
    }
    // The file is opened, flushed and closed for each piece, so its size on disk is the number of
    // bytes received so far. retryDownload relies on that size as its resume offset.
    QFile part(partPath());
    if (part.open(QIODevice::Append) && part.write(bytes) == bytes.size() && part.flush()) {
        receivedData = true;
        return;
    }
    // A piece that could not be written in full stops the transfer, since appending later pieces
    // would leave a gap in the file.
    if (downloader)
        downloader->abort();
}

void DownloadsListViewItem::readProgress(int done, int total)
{
    logNetworkMessage(QStringLiteral("readProgress: done = %1, total=%2 offset=%3")
                              .arg(done)
                              .arg(total)
                              .arg(offset));
    // The downloader counts from the resource's start already; only a total it does not
    // know stays unknown.
    if (total >= 0) {
        // A total of -1 means unknown. The first known total makes the row taller, 64 instead of
        // 48, to give the progress bar room between the address and the status text.
        if (info.total == -1) {
            info.total = total;
            setRowHeight(64);
        }
        info.total = total;
        info.done = done;
        // Time per byte so far, times the bytes left, in minutes rounded up. With 1000 of 4000
        // bytes after 30000 ms that is 30 ms * 3000 = 90000 ms, or 1.5, shown as 2 minutes. The
        // test avoids a division by zero, and qMax keeps a total below done from giving negative
        // time.
        if (done > 0) {
            const double minutes = double(startTime.elapsed()) / double(done)
                                   * double(qMax(0, total - done)) / 60000.0;
            const int left = int(std::ceil(minutes));
            statusText = left <= 1 ? QStringLiteral("1 minute remaining")
                                   : QStringLiteral("%1 minutes remaining").arg(left);
        }
        emit progress(info);
    } else {
        // Without a total there is no estimate and no bar, so only the count is kept and no
        // progress signal goes out.
        info.done = done;
    }
    repaint();
}

// Takes the downloader's outcome. A failure after data came leads to another attempt, and
// everything else goes to end(). As retryDownload clears receivedData, each attempt must bring
// data of its own to earn the next one.
void DownloadsListViewItem::downloadComplete(bool failed)
{
    logNetworkMessage(QStringLiteral("readFinished: (error = %1)").arg(failed));
    if (failed && receivedData) {
        // The zero timer lets the downloader return from emitting its signal before it is started
        // again.
        QTimer::singleShot(0, this, &DownloadsListViewItem::retryDownload);
        return;
    }
    end(failed ? (downloader ? downloader->errorString() : QString()) : QString());
}

// Closes the download: settles the part file, tells the listeners, then puts the row in its final
// look and place. The info fields and active are set before the signals because the receivers read
// them.
void DownloadsListViewItem::end(const QString &failure)
{
    info.complete = true;
    active = false;
    QString errorText = failure;
    bool ok = errorText.isEmpty();
    if (ok) {
        logNetworkMessage(QStringLiteral("readFinished: success"));
        const QString target = info.file.filePath();
        logNetworkMessage(
                QStringLiteral("readFinished: renaming %1 to %2").arg(partPath(), target));
        // The rename replaces the old target in one step, so a failure keeps it.
        if (::rename(QFile::encodeName(partPath()).constData(),
                     QFile::encodeName(target).constData())
            != 0) {
            ok = false;
            errorText = QStringLiteral("cannot rename %1 to %2").arg(partPath(), target);
        }
    }
    if (!ok) {
        if (errorText.isEmpty())
            errorText = QStringLiteral("download failed");
        logNetworkMessage(QStringLiteral("readFinished: error, removing file %1 (error = %2)\n")
                                  .arg(partPath(), errorText));
        // A failed download leaves no part file behind; whatever stood at the target path before
        // is untouched.
        QFile::remove(partPath());
        info.error = errorText;
    }
    // The unknown total takes the progress bar out of paintCell.
    info.total = -1;
    emit progress(info);
    // The list's finished() slot runs inside this emit and may start the next waiting row. The
    // signal is sent for failures as well, with info.error filled in, and error follows it.
    emit finished(info);
    if (!ok)
        emit error(info);
    setRowHeight(48);
    statusText = finishedText(info.file.filePath(), info.url);
    repaint();
    // Ended rows go below the rows after them that still run or wait.
    Q3ListViewItem *below = nullptr;
    // Finds the last running or waiting row below this one. With this row first, then a running,
    // an ended and a waiting row, it moves under the waiting one; with none found it stays where
    // it is.
    for (Q3ListViewItem *item = nextSibling(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<DownloadsListViewItem *>(item);
        if (row && (row->active || row->queued))
            below = item;
    }
    if (below)
        moveItem(below);
    // This code may still be running inside a signal of the downloader, so its release waits for
    // the event loop.
    QTimer::singleShot(0, this, qOverload<>(&DownloadsListViewItem::downloadComplete));
}

void DownloadsListViewItem::downloadComplete()
{
    logNetworkMessage(QStringLiteral("downloadComplete"));
    // A row that is active again by the time the timer fires keeps its downloader.
    if (downloader && !active) {
        downloader->deleteLater();
        downloader = nullptr;
    }
}

void DownloadsListViewItem::retryDownload()
{
    // The part file's size is the first byte still missing: with 5000 bytes on disk the transfer
    // goes on from offset 5000 and dataReceived appends behind them.
    offset = int(QFileInfo(partPath()).size());
    receivedData = false;
    downloader->start(info.url, offset);
    logNetworkMessage(QStringLiteral("retrying download: %1 (from %2)")
                              .arg(safeUrlText(info.url))
                              .arg(offset));
}

void DownloadsListViewItem::setRowHeight(int height)
{
    rowHeight = height;
    setHeight(height);
}

int DownloadsListViewItem::width(const QFontMetrics &, const Q3ListView *view, int) const
{
    // The width follows the visible area and not the text, so a long address does not widen the
    // column.
    return view->viewport()->width() + 1;
}

void DownloadsListViewItem::setup()
{
    AmbrelListViewItem::setup();
    // The base class works out a height of its own, so the row's height must be set after it.
    setHeight(rowHeight);
}

// Draws the whole row into a pixmap and copies it over in one go, which avoids flicker while
// progress repaints it often. Other columns are left to the base class.
void DownloadsListViewItem::paintCell(
        QPainter *p, const QColorGroup &cg, int column, int width, int alignment)
{
    if (column != 0) {
        AmbrelListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    const int h = rowHeight;
    // A pixmap of width zero would be null and could not be painted on.
    QPixmap buffer(qMax(width, 1), h);
    QPainter painter(&buffer);
    painter.setFont(p->font());
    painter.fillRect(0, 0, width, h, isSelected() ? cg.highlight() : cg.base());
    painter.setPen(QColor(204, 204, 204));
    painter.drawLine(0, 0, width - 1, 0);
    const QPixmap &picture = static_cast<DownloadsListView *>(listView())->rowPixmap;
    // Centres the picture in the height less a margin of 8 at top and bottom: for a picture 32
    // high, y is 8 in a row of 48 and 16 in a row of 64.
    painter.drawPixmap(8, 8 + (h - 16 - picture.height()) / 2, picture);
    const int left = picture.width() + 16;
    painter.setPen(isSelected() ? cg.highlightedText() : cg.text());
    painter.drawText(QRect(left, 8, width - 16, h - 16), Qt::AlignLeft | Qt::AlignTop, text(0));
    if (info.total != -1) {
        const QPixmap *stop = stopPixmap();
        const int stopWidth = stop ? stop->width() : 0;
        // The bar leaves room for the stop picture whenever there is one, even if the flag below
        // keeps it from being drawn. In a row 400 wide with a row picture of 32 and a stop picture
        // of 16, it runs from 48 to 368 and the stop picture starts at 376.
        paintProgressBar(&painter,
                         left,
                         h / 2 - 8,
                         width - picture.width() - stopWidth - 32,
                         16,
                         info.total,
                         info.done);
        if ((flags & 2) && stop)
            painter.drawPixmap(width - stopWidth - 8, (h - stop->height()) / 2, *stop);
    }
    painter.setPen(cg.dark());
    const int fontHeight = painter.fontMetrics().height();
    painter.drawText(QRect(left, h - fontHeight - 8, width - left, fontHeight),
                     Qt::AlignLeft | Qt::AlignTop,
                     statusText);
    painter.end();
    p->drawPixmap(0, 0, buffer);
}

DownloadsListView::DownloadsListView(QWidget *parent)
    : AmbrelListView(parent, "DownloadsListView")
{
    addColumn(QStringLiteral("Download"));
    header()->hide();
    // The one column spans the list whatever size the window takes after its rows came.
    setResizeMode(LastColumn);
    // With sorting off, rows keep the order in which they were inserted, and the move made by
    // end() lasts.
    setSorting(-1);
    // A badge in the middle of a narrow pane: short lines, saying what would show here and
    // where it comes from.
    setEmptyText(QStringLiteral("No downloads yet\nPackages you install with\n"
                                "Packages > Package Manager show here"),
                 0);
    const int side = 32;
    // Drawn once here and shared by all rows, which read it in paintCell.
    rowPixmap = QPixmap(side, side);
    rowPixmap.fill(Qt::transparent);
    QPainter painter(&rowPixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 120, 198));
    painter.drawEllipse(1, 1, side - 2, side - 2);
    painter.setBrush(Qt::white);
    const QPolygon arrow({QPoint(16, 25),
                          QPoint(8, 15),
                          QPoint(13, 15),
                          QPoint(13, 7),
                          QPoint(19, 7),
                          QPoint(19, 15),
                          QPoint(24, 15)});
    painter.drawPolygon(arrow);
    painter.end();
    connect(this,
            SIGNAL(contextMenuRequested(Q3ListViewItem *, const QPoint &, int)),
            this,
            SLOT(contextMenuRequested(Q3ListViewItem *, const QPoint &, int)));
}

// Chooses the path a download will be stored under and creates the folder. Unless the flags allow
// replacing, an existing file leads to a numbered name.
Path DownloadsListView::targetFile(const QUrl &url, const Path &folder, int flags)
{
    QString name;
    if (flags & DownloadService::NameFromWholeUrl) {
        for (const QChar c : url.toString()) {
            // Listed characters become their two hex digits with no mark in front, so "a:/b" turns
            // into "a3a2fb". Zero is excluded because strchr would match it with the string's end,
            // and values from 128 up because they do not fit the cast to char.
            if (c.unicode() < 128 && c.unicode() > 0 && strchr(escapedInNames, char(c.unicode())))
                name += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                name += c;
        }
    } else {
        name = downloadFileName(url);
    }
    const QString dir = folder.filePath();
    QString file = dir + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    if (QFileInfo::exists(file) && !(flags & DownloadService::ReplaceTarget)) {
        const QString plain = downloadFileName(url);
        // The split is at the first dot, so double extensions stay whole: "pkg.tar.gz" becomes
        // "pkg(1).tar.gz". A name without a dot just gets the number at its end.
        const int dot = plain.indexOf(QLatin1Char('.'));
        const QString base = dot < 0 ? plain : plain.left(dot);
        const QString extension = dot < 0 ? QString() : plain.mid(dot + 1);
        for (int n = 1;; ++n) {
            file = dir + QLatin1Char('/') + base + QStringLiteral("(%1)").arg(n)
                   + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
            // A number is also taken when only its part file exists, since that file may belong to
            // a download still under way.
            if (!QFileInfo::exists(file) && !QFileInfo::exists(file + QStringLiteral(".part")))
                break;
        }
    }
    return Path(file);
}

// Adds a row at the end of the list and starts it if a place is free. A waiting row stays
// invisible until startQueued shows it. When the part file cannot be created, the row remains with
// its error set and the exception goes on to the caller.
DownloadsListViewItem *
DownloadsListView::addDownload(const QUrl &url, const Path &folder, void *context, int flags)
{
    const Path file = targetFile(url, folder, flags);
    auto *row = new DownloadsListViewItem(this, lastItem(), url, file, context, flags);
    row->queued = activeCount >= MaxActive;
    row->setVisible(!(flags & DownloadService::Hidden) && !row->queued);
    // This is connected before DownloadsWindow adds its receivers, and Qt calls slots in the order
    // of connection, so the list's own bookkeeping comes first.
    connect(row, &DownloadsListViewItem::finished, this, &DownloadsListView::finished);
    if (!row->queued) {
        try {
            row->start();
        } catch (const HException &) {
            row->info.complete = true;
            row->info.error
                    = QStringLiteral("cannot open %1.part for writing").arg(file.filePath());
            throw;
        }
        // Counted only after start() returned, so a row that threw does not take up a place.
        ++activeCount;
    }
    return row;
}

// Rewrites the whole history from the rows, top to bottom, then passes the ended download's place
// on.
void DownloadsListView::finished(const DownloadInfo &)
{
    const int n = environmentSettings
                          ? environmentSettings->userSetting(QLatin1String(historySizeKey)).toInt()
                          : 0;
    QStringList lines;
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<DownloadsListViewItem *>(item);
        if (!row || (row->flags & DownloadService::Hidden))
            continue;
        if (n > 0 && lines.size() >= n)
            break;
        lines << historyLine(row->info);
    }
    if (environmentSettings)
        environmentSettings->setUserSetting(QLatin1String(historyKey),
                                            lines.join(QLatin1Char('\n')));

    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<DownloadsListViewItem *>(item);
        if (row && row->queued) {
            // The place goes straight from the ended row to this one, so activeCount stays as it
            // is: a count of 2 remains 2 here and falls to 1 only when no row waits.
            startQueued(row);
            return;
        }
    }
    activeCount = qMax(0, activeCount - 1);
}

// Starts a waiting row in a place that activeCount already includes, which is why a failure has to
// take one off the count.
void DownloadsListView::startQueued(DownloadsListViewItem *row)
{
    row->queued = false;
    row->setVisible(!(row->flags & DownloadService::Hidden));
    try {
        row->start();
    } catch (const HException &e) {
        // No exception crosses the event loop: the row fails as a failed transfer would.
        row->info.complete = true;
        row->info.error = QString::fromUtf8(e.message);
        activeCount = qMax(0, activeCount - 1);
        // The call that asked for this download returned when the row was queued, so signals are
        // the way left to report the failure.
        emit row->progress(row->info);
        emit row->error(row->info);
    }
}

// Makes one ended row per saved line. Such rows are neither active nor queued, so clearHistory
// removes them like any other ended row.
void DownloadsListView::readHistory()
{
    if (!environmentSettings)
        return;
    const QStringList lines = environmentSettings->userSetting(QLatin1String(historyKey))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(','));
        // A line without both an address and a path cannot make a row.
        if (fields.size() < 2)
            continue;
        auto *row = new DownloadsListViewItem(
                this, lastItem(), QUrl(fields[0]), Path(fields[1]), nullptr, 0);
        row->info.complete = true;
        // The text comes last and may hold commas itself, so the remaining fields are joined
        // again: "x" and "y" give back "x,y".
        row->info.text = fields.mid(2).join(QLatin1Char(','));
        row->statusText = finishedText(fields[1], row->info.url);
        connect(row, &DownloadsListViewItem::finished, this, &DownloadsListView::finished);
    }
}

void DownloadsListView::contextMenuRequested(Q3ListViewItem *, const QPoint &point, int)
{
    AmbrelPopupMenu menu(this);
    menu.insertItem(
            QStringLiteral("&View Containing Directory"), this, SLOT(viewContainingDirectory()));
    menu.insertItem(QStringLiteral("&Clear History"), this, SLOT(clearHistory()));
    menu.exec(point);
}

void DownloadsListView::clearHistory()
{
    // The rows are gathered first and deleted afterwards, because deleting an item during the walk
    // would destroy the one whose nextSibling() is needed.
    QList<DownloadsListViewItem *> ended;
    for (Q3ListViewItem *item = firstChild(); item; item = item->nextSibling()) {
        auto *row = dynamic_cast<DownloadsListViewItem *>(item);
        if (row && !row->active && !row->queued)
            ended << row;
    }
    qDeleteAll(ended);
    // Running and waiting rows are still in the list, so the next finished() writes them to the
    // history again.
    if (environmentSettings)
        environmentSettings->setUserSetting(QLatin1String(historyKey), QString());
}

void DownloadsListView::viewContainingDirectory()
{
    auto *row = dynamic_cast<DownloadsListViewItem *>(selectedItem());
    if (!row)
        return;
    // The menu acts on the selected row, and with no selection nothing opens. The folder is passed
    // as an encoded file address, so a space in it becomes "%20".
    const QString folder = QFileInfo(row->info.file.filePath()).absolutePath();
    Platform::desktopServices().openUrl(QUrl::fromLocalFile(folder).toEncoded());
}

DownloadsWindow::DownloadsWindow(QWidget *parent)
    : AmbrelDockWindow(parent)
    , m_list(new DownloadsListView(this))
{
    setObjectName(QStringLiteral("DownloadsWindow"));
    setWindowTitle(QStringLiteral("Downloads"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Saved rows are loaded before any download can be added, so new downloads follow them.
    m_list->readHistory();
}

// Adds the download and connects the caller's slots; a receiver or member that is null is skipped.
// The result points into the row, which owns it, and is invalid once the row is deleted, for
// example by clearHistory. An HException from addDownload passes through before anything is
// connected.
DownloadInfo *DownloadsWindow::download(const QUrl &url,
                                        const Path &folder,
                                        void *context,
                                        int flags,
                                        QObject *progressReceiver,
                                        const char *progressMember,
                                        QObject *finishedReceiver,
                                        const char *finishedMember,
                                        QObject *errorReceiver,
                                        const char *errorMember)
{
    DownloadsListViewItem *row = m_list->addDownload(url, folder, context, flags);
    connect(row, &DownloadsListViewItem::progress, this, &DownloadsWindow::progress);
    connect(row, &DownloadsListViewItem::finished, this, &DownloadsWindow::finished);
    // The string form of connect needs Qt's normalized signature, in which "const DownloadInfo &"
    // is written as "DownloadInfo".
    if (progressReceiver && progressMember)
        connect(row, SIGNAL(progress(DownloadInfo)), progressReceiver, progressMember);
    if (finishedReceiver && finishedMember)
        connect(row, SIGNAL(finished(DownloadInfo)), finishedReceiver, finishedMember);
    if (errorReceiver && errorMember)
        connect(row, SIGNAL(error(DownloadInfo)), errorReceiver, errorMember);
    return &row->info;
}

bool DownloadsWindow::download(const QUrl &url,
                               const Path &folder,
                               void *context,
                               int flags,
                               QObject *finishedReceiver,
                               const char *finishedMember,
                               QObject *errorReceiver,
                               const char *errorMember)
{
    return downloadWithProgress(url,
                                folder,
                                context,
                                flags,
                                nullptr,
                                nullptr,
                                finishedReceiver,
                                finishedMember,
                                errorReceiver,
                                errorMember);
}

bool DownloadsWindow::downloadWithProgress(const QUrl &url,
                                           const Path &folder,
                                           void *context,
                                           int flags,
                                           QObject *progressReceiver,
                                           const char *progressMember,
                                           QObject *finishedReceiver,
                                           const char *finishedMember,
                                           QObject *errorReceiver,
                                           const char *errorMember)
{
    // Turns the exception into the bool of the service interface. True means started or queued; a
    // later failure is reported through the error receiver.
    try {
        download(url,
                 folder,
                 context,
                 flags,
                 progressReceiver,
                 progressMember,
                 finishedReceiver,
                 finishedMember,
                 errorReceiver,
                 errorMember);
        return true;
    } catch (const HException &) {
        return false;
    }
}
