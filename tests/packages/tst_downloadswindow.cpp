/*
 * Drives the downloads window and its list: the choice of local names, the .part file and what
 * becomes of it, the limit on running downloads, the history setting, the row texts and the
 * painting. Transfers run against a loopback nginx, and DownloadRequester gathers the ended ones
 * through its slots while the QTRY macros turn the event loop. init() points the global
 * environmentSettings at fresh settings in a temporary folder; this has to happen before a window
 * is built, because a window reads its history from there. The painting tests grab widgets and
 * look at pixels.
 */
#include "editcore/punctuationprovider.h"
#include "foundation/hexception.h"
#include "foundation/service.h"
#include "loopbackwebserver.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/outputwindow.h"
#include "packages/downloads/downloader.h"
#include "packages/downloads/downloadslistview.h"
#include "packages/downloads/downloadslistviewitem.h"
#include "packages/downloads/downloadswindow.h"
#include "packages/packagesmainwindow.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A main window whose output window takes the panes it is given.
class OutputWindowMainWindow : public NullPackagesMainWindow
{
public:
    bool hasOutputWindow() const override { return true; }
    // Shows the pane as soon as it is added, which is why networkLogPane() can expect the log to
    // be the current pane.
    void addOutputPane(const QString &title, QWidget *pane) override
    {
        output->addPane(title, pane);
        output->showPane(title);
    }

    std::unique_ptr<OutputWindow> output = std::make_unique<OutputWindow>();
};

// Walks the top-level rows from first to last and takes the text of the first column.
static QStringList logRows(BuildLog *log)
{
    QStringList rows;
    for (Q3ListViewItem *row = log->listView()->firstChild(); row; row = row->nextSibling())
        rows << row->text(0);
    return rows;
}

// Collects what a requester of the downloads window is told.
class DownloadRequester : public QObject
{
    Q_OBJECT

public slots:
    // Both slots store copies, so the tests can look at an ended download whatever becomes of its
    // row. Some requests name them through SLOT() strings, which are matched at run time: a
    // changed name or parameter type would still compile but no longer connect.
    void downloadFinished(const DownloadInfo &info) { finished << info; }
    void downloadFailed(const DownloadInfo &info) { failed << info; }

public:
    QList<DownloadInfo> finished;
    QList<DownloadInfo> failed;
};

class tst_DownloadsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choosesLocalNames_data();
    void choosesLocalNames();
    void downloadsIntoPlaceAndKeepsHistory();
    void failureRemovesPartFile();
    void queuesTheFifthAndTrimsHistory();
    void partFileThatCannotBeCreated();
    void timeLeftTexts();
    void finishedRowsTellSizeDashAndHost_data();
    void finishedRowsTellSizeDashAndHost();
    void rendersRows();
    void theEmptyListSaysWhatShowsThere();
    void networkLogPane();

private:
    // Declared before the settings, whose two file paths lie inside this folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    // The global pointer as it was before the test; borrowed, not owned.
    EnvironmentSettings *m_previous = nullptr;
};

void tst_DownloadsWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("a.xml")),
                                                       Path(m_dir->filePath("b.xml")));
    // The option table is made before the settings become the global ones, so the windows under
    // test never see them without it.
    m_settings->makeOptionTable();
    m_previous = environmentSettings;
    environmentSettings = m_settings.get();
}

void tst_DownloadsWindow::cleanup()
{
    // Runs after a failed test too. The global pointer is put back before the settings it refers
    // to are destroyed, and the folder goes last.
    environmentSettings = m_previous;
    m_settings.reset();
    m_dir.reset();
}

void tst_DownloadsWindow::choosesLocalNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // With flags 0 or 4 the name comes from the last part of the address's path.
    QTest::newRow("fresh") << "http://h/p/pkg.tar.gz" << 4 << QStringList() << "pkg.tar.gz";
    // The first free number is taken: the plain name and (1) exist, so (2) is chosen. It goes
    // before ".tar.gz" as a whole, not just before ".gz".
    QTest::newRow("numbered past taken names")
            << "http://h/p/pkg.tar.gz" << 0 << QStringList{"pkg.tar.gz", "pkg(1).tar.gz"}
            << "pkg(2).tar.gz";
    // The same taken name as above, but with flag 4 it is kept and not numbered.
    QTest::newRow("replace keeps the name")
            << "http://h/p/pkg.tar.gz" << 4 << QStringList{"pkg.tar.gz"} << "pkg.tar.gz";
    // With no extension to put it before, the number goes at the end.
    QTest::newRow("no extension") << "http://h/README" << 0 << QStringList{"README"} << "README(1)";
    // Flag 8 is set in 13 = 8 + 4 + 1 and makes the whole address the name. Characters such as ':'
    // and '/' become their hexadecimal codes, 3a and 2f, so "a:b/c.xml" turns into "a" "3a" "b"
    // "2f" "c.xml".
    QTest::newRow("whole address") << "a:b/c.xml" << 13 << QStringList() << "a3ab2fc.xml";
    QTest::newRow("whole address with query")
            << "http://h/f?x=1" << 8 << QStringList() << "http3a2f2fh2ff3fx3d1";
    // The path ends in a slash and leaves no last part, so a fixed name is used.
    QTest::newRow("folder address") << "http://h/dir/" << 0 << QStringList() << "download";
    // The escapes decode to "..", which as a file name would mean the parent folder; the fixed
    // name is used here too.
    QTest::newRow("dot dot") << "http://h/a/%2E%2E" << 0 << QStringList() << "download";
    // %2F decodes to a slash, and just the part after it is kept, so an escaped slash cannot lead
    // into another folder.
    QTest::newRow("encoded slash") << "http://h/a%2Fb.txt" << 0 << QStringList() << "b.txt";
}

void tst_DownloadsWindow::choosesLocalNames()
{
    QFETCH(QString, url);
    QFETCH(int, flags);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    const QString folder = m_dir->filePath("new/folder");
    QDir().mkpath(folder);
    // Empty files are enough, as a name counts as taken when the file exists.
    for (const QString &name : existing) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const Path file = DownloadsListView::targetFile(QUrl(url), Path(folder), flags);
    QCOMPARE(QFileInfo(file.filePath()).fileName(), expected);
    // Whatever the address holds, the file must lie directly in the folder that was asked for.
    QCOMPARE(QFileInfo(file.filePath()).absolutePath(), QFileInfo(folder).absoluteFilePath());
}

void tst_DownloadsWindow::downloadsIntoPlaceAndKeepsHistory()
{
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    const QByteArray body = server.writeFile(QStringLiteral("pkg.tar.gz"), 200000);
    const QString folder = m_dir->filePath("downloads");
    QDir().mkpath(folder);
    // A file of the same name is already there; ReplaceTarget must put the new contents in its
    // place and not choose a numbered name.
    QFile old(folder + QStringLiteral("/pkg.tar.gz"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    DownloadsWindow window;
    DownloadRequester requester;
    QSignalSpy progress(&window, &DownloadsWindow::progress);
    // The requester serves both as the context pointer, which must come back unchanged in the
    // info, and as the receiver of both slots.
    DownloadInfo *info = window.download(QUrl(server.url(QStringLiteral("pkg.tar.gz"))),
                                         Path(folder),
                                         &requester,
                                         DownloadService::ReplaceTarget,
                                         nullptr,
                                         nullptr,
                                         &requester,
                                         SLOT(downloadFinished(DownloadInfo)),
                                         &requester,
                                         SLOT(downloadFailed(DownloadInfo)));
    QVERIFY(info);
    // No event has been handled since the request, so the transfer cannot have been reported as
    // ended yet.
    QVERIFY(!info->complete);
    QCOMPARE(info->file.filePath(), folder + QStringLiteral("/pkg.tar.gz"));
    QTRY_COMPARE(requester.finished.size(), 1);
    QVERIFY(requester.failed.isEmpty());
    const DownloadInfo done = requester.finished.first();
    QVERIFY(done.complete);
    QCOMPARE(done.error, QString());
    // An ended download has -1 as its total, not the 200000 bytes of the file.
    QCOMPARE(done.total, -1);
    QCOMPARE(done.context, static_cast<void *>(&requester));
    QFile file(folder + QStringLiteral("/pkg.tar.gz"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5),
             QCryptographicHash::hash(body, QCryptographicHash::Md5));
    // The .part file must be gone once its contents stand under the final name.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pkg.tar.gz.part")));
    QVERIFY(progress.size() >= 2);
    // A history entry is the address, a comma, the file and a closing comma. Several entries are
    // parted by line feeds, as the queue test relies on.
    QCOMPARE(m_settings->userSetting(QStringLiteral("Environment/Download History")),
             server.url(QStringLiteral("pkg.tar.gz")) + QLatin1Char(',') + folder
                     + QStringLiteral("/pkg.tar.gz,"));

    // A new window reads the history back as ended rows.
    DownloadsWindow again;
    // The row comes from the setting alone: this window has downloaded nothing itself.
    auto *row = dynamic_cast<DownloadsListViewItem *>(again.listView()->firstChild());
    QVERIFY(row);
    QVERIFY(row->info.complete);
    QCOMPARE(row->text(0), server.url(QStringLiteral("pkg.tar.gz")));
}

void tst_DownloadsWindow::failureRemovesPartFile()
{
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    DownloadsWindow window;
    DownloadRequester requester;
    const QString folder = m_dir->filePath("d");
    window.download(QUrl(server.url(QStringLiteral("missing.xml"))),
                    Path(folder),
                    nullptr,
                    0,
                    nullptr,
                    nullptr,
                    &requester,
                    SLOT(downloadFinished(DownloadInfo)),
                    &requester,
                    SLOT(downloadFailed(DownloadInfo)));
    // The folder was not made by the test, so download() has to create it. The .part file is there
    // as soon as the call returns, before the server has answered.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/missing.xml.part")));
    QTRY_COMPARE(requester.failed.size(), 1);
    // A failed download is told to both slots: "finished" means ended, with or without an error.
    QCOMPARE(requester.finished.size(), 1);
    QCOMPARE(requester.failed.first().error, QStringLiteral("HttpQueryInfo (status) failed"));
    QVERIFY(requester.failed.first().complete);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/missing.xml.part")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/missing.xml")));
}

void tst_DownloadsWindow::queuesTheFifthAndTrimsHistory()
{
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    // Smaller than the five downloads below, so that the trimming shows.
    m_settings->setUserSetting(QStringLiteral("Environment/Download History Size"),
                               QStringLiteral("3"));
    DownloadsWindow window;
    DownloadRequester requester;
    // Borrowed pointers; the rows belong to the list view and must not be used after the last
    // clearHistory().
    QList<DownloadsListViewItem *> rows;
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("f%1.bin").arg(i);
        // The sizes differ by one byte, so the check for 50004 bytes below can match f4.bin and
        // none of the others.
        server.writeFile(name, 50000 + i);
        rows << window.listView()->addDownload(
                QUrl(server.url(name)), Path(m_dir->filePath("q")), nullptr, 0);
        QObject::connect(rows.last(),
                         &DownloadsListViewItem::finished,
                         &requester,
                         &DownloadRequester::downloadFinished);
    }
    // The loop above handled no events, so nothing can have ended: four downloads run and the
    // fifth has to wait. The waiting row is hidden and has no .part file yet.
    QCOMPARE(window.listView()->activeCount, 4);
    QVERIFY(rows[4]->queued);
    QVERIFY(!rows[4]->active);
    QVERIFY(!rows[4]->isVisible());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("q/f4.bin.part")));

    // Clearing the history keeps the running and the waiting rows.
    window.listView()->clearHistory();
    QCOMPARE(window.listView()->childCount(), 5);

    // The fifth can end only after a running one has made room for it, so reaching five proves
    // that the queue moves on.
    QTRY_COMPARE(requester.finished.size(), 5);
    QTRY_COMPARE(window.listView()->activeCount, 0);
    QVERIFY(rows[4]->isVisible());
    QVERIFY(rows[4]->info.complete);
    QCOMPARE(QFileInfo(m_dir->filePath("q/f4.bin")).size(), 50004);
    const QStringList lines
            = m_settings->userSetting(QStringLiteral("Environment/Download History"))
                      .split(QLatin1Char('\n'));
    // Five downloads have ended, but the setting keeps three lines.
    QCOMPARE(lines.size(), 3);

    // The same call that kept all five rows while they were running or waiting now removes them
    // all, and it empties the stored history as well.
    window.listView()->clearHistory();
    QCOMPARE(window.listView()->childCount(), 0);
    QCOMPARE(m_settings->userSetting(QStringLiteral("Environment/Download History")), QString());
}

void tst_DownloadsWindow::partFileThatCannotBeCreated()
{
    const QString folder = m_dir->filePath("blocked");
    // A folder that has the .part file's name makes opening that file for writing fail.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/x.bin.part")));
    DownloadsWindow window;
    QString message;
    // The window's own download() reports the failure by an exception. If none came, the message
    // would stay empty and the comparison below would fail.
    try {
        window.download(QUrl(QStringLiteral("http://127.0.0.1:9/x.bin")),
                        Path(folder),
                        nullptr,
                        DownloadService::ReplaceTarget,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr);
    } catch (const HException &e) {
        message = QString::fromUtf8(e.message);
    }
    QCOMPARE(message, QStringLiteral("cannot open %1/x.bin.part for writing").arg(folder));
    // The failed start must not take one of the running places, or later downloads would wait for
    // a transfer that never ends. The row itself stays in the list.
    QCOMPARE(window.listView()->activeCount, 0);
    auto *row = dynamic_cast<DownloadsListViewItem *>(window.listView()->firstChild());
    QVERIFY(row);
    QVERIFY(!row->active && !row->queued);
    // The service form reports it as a download that did not start.
    DownloadService &service = window;
    QVERIFY(!service.download(QUrl(QStringLiteral("http://127.0.0.1:9/x.bin")),
                              Path(folder),
                              nullptr,
                              DownloadService::ReplaceTarget,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr));
}

void tst_DownloadsWindow::timeLeftTexts()
{
    DownloadsListView view;
    // Built directly and not started, so the numbers passed to readProgress() are the only
    // progress it sees. The view owns the row.
    auto *row = new DownloadsListViewItem(&view,
                                          nullptr,
                                          QUrl(QStringLiteral("http://h/a.bin")),
                                          Path(m_dir->filePath("a.bin")),
                                          nullptr,
                                          0);
    // The estimate is worked out from the time since the start, so the clock has to run before
    // progress is reported.
    row->startTime.start();
    QSignalSpy progress(row, &DownloadsListViewItem::progress);
    // Half is done after next to no time, so next to no time is left; the text still says one
    // minute, not zero.
    row->readProgress(500, 1000);
    QCOMPARE(row->statusText, QStringLiteral("1 minute remaining"));
    QCOMPARE(row->rowHeight, 64);
    QCOMPARE(row->info.done, 500);
    QCOMPARE(progress.size(), 1);
    // Gives the elapsed time a known lower bound. One byte in 30 ms leaves 999999 bytes at that
    // speed, about 30000 s or 500 minutes.
    QTest::qWait(30);
    // 1 byte in 30 ms, a million to go: far more than a minute.
    row->readProgress(1, 1000000);
    QVERIFY(row->statusText.endsWith(QStringLiteral(" minutes remaining")));
    QVERIFY(row->statusText.section(QLatin1Char(' '), 0, 0).toInt() > 1);
}

void tst_DownloadsWindow::finishedRowsTellSizeDashAndHost_data()
{
    QTest::addColumn<qint64>("size"); // -1: the file is gone
    QTest::addColumn<bool>("typographic");
    QTest::addColumn<QString>("text");
    const QString dash(QChar(0x2014));
    // 2048 / 1024 = 2.0, so a kilobyte counts 1024 bytes and not 1000.
    QTest::newRow("kilo in binary steps")
            << qint64(2048) << true << "2.0 KB " + dash + " packages.example";
    // The same size with typographic punctuation off: two hyphens stand in for the long dash.
    QTest::newRow("plain dash") << qint64(2048) << false << "2.0 KB -- packages.example";
    QTest::newRow("bytes") << qint64(500) << true << "500 bytes " + dash + " packages.example";
    // 1572864 is 1.5 times 1024 * 1024.
    QTest::newRow("mega") << qint64(1572864) << true << "1.5 MB " + dash + " packages.example";
    // 5 GiB is 5 * 1024 = 5120 MB: megabytes are the largest unit and thousands are grouped. A
    // size cut to 32 bits would wrap to 1 GiB and read 1,024 MB.
    QTest::newRow("past 4 GiB") << (qint64(5) << 30) << true
                                << "5,120 MB " + dash + " packages.example";
    // A missing file still gives a complete text, with a size of zero.
    QTest::newRow("file gone") << qint64(-1) << true << "0 bytes " + dash + " packages.example";
}

void tst_DownloadsWindow::finishedRowsTellSizeDashAndHost()
{
    QFETCH(qint64, size);
    QFETCH(bool, typographic);
    QFETCH(QString, text);
    const QString file = m_dir->filePath(QStringLiteral("done.bin"));
    if (size >= 0) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.resize(size)); // sparse: no disk is used
    }
    // Has to be set before the window is built, since the rows are made from it then. This entry
    // lacks the closing comma that the window itself writes and must be read all the same.
    m_settings->setUserSetting(QStringLiteral("Environment/Download History"),
                               QStringLiteral("http://packages.example/pkg/done.bin,") + file);
    PunctuationProvider &punctuation = PunctuationProvider::instance();
    // The provider is shared by the whole program, so its state is put back right after the window
    // is built, before any check can return early. The row's text was made while the wanted state
    // was on.
    const bool wasTypographic = punctuation.isTypographic();
    punctuation.setTypographic(typographic);
    DownloadsWindow window;
    punctuation.setTypographic(wasTypographic);
    auto *row = static_cast<DownloadsListViewItem *>(window.listView()->firstChild());
    QVERIFY(row);
    QCOMPARE(row->statusText, text);
}

void tst_DownloadsWindow::rendersRows()
{
    DownloadsWindow window;
    window.resize(640, 300);
    auto *view = window.listView();
    // Both rows are made by hand and nothing is fetched, so the picture depends on no server. The
    // second names the first as its predecessor and therefore stands below it.
    auto *running = new DownloadsListViewItem(
            view,
            nullptr,
            QUrl(QStringLiteral("http://packages.example/pkg/compiler-4.2.tar.gz")),
            Path(m_dir->filePath("c.tar.gz")),
            nullptr,
            2);
    running->startTime.start();
    // 3500000 of 9000000 bytes fills a little over a third of the bar.
    running->readProgress(3500000, 9000000);
    auto *ended = new DownloadsListViewItem(
            view,
            running,
            QUrl(QStringLiteral("http://packages.example/available_packages.xml")),
            Path(m_dir->filePath("p.xml")),
            nullptr,
            4);
    // Set by hand because there is no file whose size the row could tell.
    ended->statusText
            = QStringLiteral("12.4 KB ") + QChar(0x2014) + QStringLiteral(" packages.example");
    ended->info.complete = true;
    window.show();
    // The window has to be on screen before it is grabbed, or the picture might lack its final
    // layout.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    QVERIFY(!image.isNull());
    if (!qEnvironmentVariableIsEmpty("AMBREL_SCREENSHOT_DIR"))
        QVERIFY(image.save(qEnvironmentVariable("AMBREL_SCREENSHOT_DIR")
                           + QStringLiteral("/downloads-window.png")));
    // The running row draws its progress bar: blue pixels in its middle band.
    int blue = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, 32);
        // Greys have equal red and blue, so the margin of 40 leaves out text, borders and
        // background.
        if (c.blue() > c.red() + 40)
            ++blue;
    }
    QVERIFY(blue > 20);
}

// With nothing downloaded the list says what would show there and where it comes from, whole
// in a pane as narrow as the bottom one of a 1024 pixels wide window.
void tst_DownloadsWindow::theEmptyListSaysWhatShowsThere()
{
    DownloadsWindow window;
    window.resize(550, 180);
    const QString text = window.listView()->emptyText;
    QVERIFY2(text.startsWith(QStringLiteral("No downloads yet")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Packages > Package Manager")), qPrintable(text));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.listView()->viewport()->grab().toImage();
    // The badge is drawn in the middle: its dark fill spans every line of the text and stays
    // inside the pane.
    const QColor paper = image.pixelColor(2, 2);
    // Goes down the middle column: top keeps the first line that differs from the background,
    // bottom the last. If nothing is drawn both stay -1, and their difference of 0 fails the
    // height check.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(image.width() / 2, y) != paper) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    // Goes in from the left at half the badge's height. A result of 0 would mean that the badge
    // touches or passes the pane's edge, and -1 that it was not found.
    int left = -1;
    for (int x = 0; x < image.width() && left < 0; ++x) {
        if (image.pixelColor(x, (top + bottom) / 2) != paper)
            left = x;
    }
    // The text has one line more than it has line feeds, so two line feeds make three lines that
    // the badge must be tall enough to hold.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    QVERIFY2(bottom - top > lines * window.listView()->fontMetrics().height(),
             qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));
    QVERIFY2(left > 0, qPrintable(QString::number(left)));
}

void tst_DownloadsWindow::networkLogPane()
{
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    server.writeFile(QStringLiteral("compiler-4.2.tar.gz"), 150000);
    server.writeFile(QStringLiteral("available_packages.xml"), 3000);
    OutputWindowMainWindow mainWindow;
    // Makes the main window known as the service through which the log finds its output window.
    // Declared after mainWindow, it ends before the window is destroyed.
    Service<PackagesMainWindow>::Registration registration(&mainWindow);
    DownloadsWindow window;
    DownloadRequester requester;
    // Without a slot for failures, the missing file is counted through downloadFinished(), which
    // is told of failed downloads as well. That is how three requests give three entries.
    const auto fetch = [&](const QString &name) {
        window.download(QUrl(server.url(name)),
                        Path(m_dir->filePath("log")),
                        nullptr,
                        0,
                        nullptr,
                        nullptr,
                        &requester,
                        SLOT(downloadFinished(DownloadInfo)),
                        nullptr,
                        nullptr);
    };

    // Logging off: no pane is ever made.
    fetch(QStringLiteral("available_packages.xml"));
    QTRY_COMPARE(requester.finished.size(), 1);
    QCOMPARE(mainWindow.output->paneNames(), QStringList());

    // Changed while the window is open: the next download must follow it without a new window.
    m_settings->setUserSetting(QStringLiteral("Internet Options/Network Logging"),
                               QStringLiteral("Yes"));
    fetch(QStringLiteral("compiler-4.2.tar.gz"));
    fetch(QStringLiteral("missing.xml"));
    QTRY_COMPARE(requester.finished.size(), 3);
    // The name includes the ampersand, which marks the shortcut letter.
    QCOMPARE(mainWindow.output->paneNames(), QStringList{QStringLiteral("&Network Log")});
    BuildLog *log = networkLog();
    QVERIFY(log);
    QCOMPARE(mainWindow.output->currentPane(), log);
    const QStringList rows = logRows(log);
    // Just the first row has a fixed place. The two downloads run side by side and their rows may
    // mix, so the others are looked for anywhere in the log.
    QCOMPARE(rows.value(0),
             QStringLiteral("download: %1").arg(server.url(QStringLiteral("compiler-4.2.tar.gz"))));
    QVERIFY(rows.contains(QStringLiteral("readFinished: success")));
    QVERIFY(rows.contains(QStringLiteral("readFinished: renaming %1/compiler-4.2.tar.gz.part to "
                                         "%1/compiler-4.2.tar.gz")
                                  .arg(m_dir->filePath("log"))));
    // The row's text ends in a line feed, and the comparison needs it.
    QVERIFY(rows.contains(QStringLiteral("readFinished: error, removing file %1/missing.xml.part "
                                         "(error = HttpQueryInfo (status) failed)\n")
                                  .arg(m_dir->filePath("log"))));
    // The 150000 bytes are expected in more than one piece, and each piece has a row of its own.
    QVERIFY(rows.filter(QStringLiteral("dataReceived: bytes=")).size() >= 2);

    // The downloads window above the output window, as the main window docks them.
    window.resize(900, 260);
    mainWindow.output->resize(900, 380);
    window.show();
    mainWindow.output->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow.output.get()));
    // 260 for the downloads window and 380 for the output window below it make the height of 640.
    QImage image(900, 640, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.drawPixmap(0, 0, window.grab());
        painter.drawPixmap(0, 260, mainWindow.output->grab());
    }
    if (!qEnvironmentVariableIsEmpty("AMBREL_SCREENSHOT_DIR"))
        QVERIFY(image.save(qEnvironmentVariable("AMBREL_SCREENSHOT_DIR")
                           + QStringLiteral("/network-log.png")));
    // The log's rows are drawn: dark text pixels in the pane's list.
    const QImage pane = log->listView()->viewport()->grab().toImage();
    // Adds one for each pixel darker than grey 100 in the top 60 lines at most, where the first
    // rows stand. An empty pane would give next to none.
    int dark = 0;
    for (int y = 0; y < qMin(pane.height(), 60); ++y) {
        for (int x = 0; x < pane.width(); ++x)
            dark += qGray(pane.pixel(x, y)) < 100;
    }
    QVERIFY(dark > 50);
}

// As the two classes with Q_OBJECT are defined in this source file, its .moc is included at the
// end, after both.
QTEST_MAIN(tst_DownloadsWindow)
#include "tst_downloadswindow.moc"
