/*
 * Runs the downloaders that createDownloader() makes against servers on the loopback address and
 * compares what their owner is told: the bytes, the progress pairs, the completion flag and the
 * error text. DownloadRun starts a transfer and turns the event loop until it completes.
 * LoopbackWebServer is a real server whose request log can be read back, while LoopbackPeer plays
 * a script for answers that a well-behaved server would not give. The stall time-out is static and
 * the settings pointer is global, so init() resets the first before each test and a scope guard
 * restores the second.
 */
#include "loopbackpeer.h"
#include "loopbackwebserver.h"
#include "packages/downloads/curldownloader.h"
#include "packages/downloads/downloader.h"
#include "packages/downloads/threadeddownloader.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// What a downloader's owner sees of one run.
struct DownloadRun
{
    // The lambdas capture this and are connected without a context object, so a run must not be
    // copied or moved, and the downloader must emit nothing once the run is gone.
    explicit DownloadRun(Downloader *d)
        : downloader(d)
    {
        QObject::connect(d, &Downloader::dataReceived, [this](const QByteArray &b) { data += b; });
        QObject::connect(d, &Downloader::downloadProgress, [this](int done, int total) {
            progress << qMakePair(done, total);
        });
        QObject::connect(
                d, &Downloader::downloadComplete, [this](bool error) { completions << error; });
    }

    // afterStart runs right after the start, before any event of the run is handled.
    bool run(const QString &url, int offset, const std::function<void()> &afterStart = {})
    {
        // One object can make several runs; clearing before the start means that the lists
        // describe the latest run alone.
        data.clear();
        progress.clear();
        completions.clear();
        downloader->start(QUrl(url), offset);
        if (afterStart)
            afterStart();
        // The deadline turns a downloader that never completes into a failed check instead of a
        // hung test.
        QDeadlineTimer deadline(eventDeadlineMs);
        while (completions.isEmpty() && !deadline.hasExpired())
            QTest::qWait(10);
        // The extra wait gives a second completion or a late piece of data time to arrive. The
        // size test then rejects two completions as well as none.
        QTest::qWait(20);
        return completions.size() == 1;
    }

    // Not owned: the tests keep the downloader in a unique_ptr declared before the run.
    Downloader *downloader;
    QByteArray data;
    // Pairs of bytes done and total bytes, in the order they were reported.
    QList<QPair<int, int>> progress;
    // One entry for each downloadComplete; true means that the download failed.
    QList<bool> completions;
};

} // namespace

class tst_Downloader : public QObject
{
    Q_OBJECT

private slots:
    // Undoes the short time-outs that some tests set, since the value is static and would
    // otherwise carry over into later tests.
    void init() { CurlDownloader::setStallTimeout(60); }

    void sendsHeadersAndResumesWithRanges();
    void reportsServerErrors_data();
    void reportsServerErrors();
    void resumeAgainstServerIgnoringRanges();
    void resumeAfterServerRestart();
    void abortDropsData_data();
    void abortDropsData();
    void hostilePeers_data();
    void hostilePeers();
    void throughTheConfiguredProxy();
    void stallTimeOutIsTheTimeWithoutAByte_data();
    void stallTimeOutIsTheTimeWithoutAByte();
};

void tst_Downloader::sendsHeadersAndResumesWithRanges()
{
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    const QByteArray body = server.writeFile(QStringLiteral("pkg.tar.gz"), 100000);

    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    // Without the cache the request has to carry the no-cache directives looked for in the first
    // log line; the second run allows it and the log then shows "-" in that field.
    downloader->cacheAllowed = false;
    DownloadRun run(downloader.get());
    QVERIFY(run.run(server.url(QStringLiteral("pkg.tar.gz")), 0));
    QCOMPARE(run.completions.first(), false);
    QCOMPARE(run.data, body);
    QVERIFY(!run.progress.isEmpty());
    QCOMPARE(run.progress.last(), qMakePair(100000, 100000));

    // The same object resumes at an offset: a ranged request, progress counted from the
    // resource's start against its full length.
    downloader->cacheAllowed = true;
    QVERIFY(run.run(server.url(QStringLiteral("pkg.tar.gz")), 60000));
    QCOMPARE(run.completions.first(), false);
    QCOMPARE(run.data, body.mid(60000));
    // The offset is already counted in the first report: a first piece of n bytes gives 60000 + n,
    // not n.
    QVERIFY(run.progress.first().first > 60000);
    QCOMPARE(run.progress.first().second, 100000);
    QCOMPARE(run.progress.last(), qMakePair(100000, 100000));

    // A log line holds fields parted by '|': request line, agent, cache directives, range and
    // status. A "-" stands for a header that was not sent.
    const QStringList lines = server.logLines();
    QCOMPARE(lines.size(), 2);
    const QStringList first = lines[0].split(QLatin1Char('|'));
    const QStringList second = lines[1].split(QLatin1Char('|'));
    QCOMPARE(first[0], QStringLiteral("GET /pkg.tar.gz HTTP/1.1"));
    QCOMPARE(first[1], downloadUserAgent());
    QVERIFY(first[1].contains(QLatin1Char('/')) && first[1].endsWith(QStringLiteral(";x64;)")));
    QCOMPARE(first[2], QStringLiteral("no-cache, no-store, must-revalidate"));
    QCOMPARE(first[3], QStringLiteral("-"));
    QCOMPARE(first[4], QStringLiteral("200"));
    QCOMPARE(second[2], QStringLiteral("-"));
    QCOMPARE(second[3], QStringLiteral("bytes=60000-"));
    QCOMPARE(second[4], QStringLiteral("206"));
}

void tst_Downloader::reportsServerErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing file") << "missing.xml" << 0 << "HttpQueryInfo (status) failed";
    // Bytes of a 500 byte file are numbered 0 to 499, so an offset of 500 already has nothing to
    // fetch and must fail just like 9000.
    QTest::newRow("offset at the length") << "small.bin" << 500 << "offset beyond file length";
    QTest::newRow("offset past the length") << "small.bin" << 9000 << "offset beyond file length";
    // A redirect that leads back to itself has to end as a failed request instead of being
    // followed without end.
    QTest::newRow("redirect loop") << "loop" << 0 << "HttpSendRequest failed";
}

void tst_Downloader::reportsServerErrors()
{
    QFETCH(QString, name);
    QFETCH(int, offset);
    QFETCH(QString, error);
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    server.writeFile(QStringLiteral("small.bin"), 500);
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    DownloadRun run(downloader.get());
    QVERIFY(run.run(server.url(name), offset));
    QCOMPARE(run.completions.first(), true);
    QCOMPARE(downloader->errorString(), error);
    // An error answer can have a body of its own, such as an HTML page; none of it may reach the
    // owner as file data.
    QVERIFY(run.data.isEmpty());
}

void tst_Downloader::resumeAgainstServerIgnoringRanges()
{
    // The server answers a ranged request with the whole body: the bytes before the offset
    // are skipped, so that the owner's file does not get them twice.
    LoopbackWebServer server(LoopbackWebServer::PythonNoRanges);
    QVERIFY(server.start());
    const QByteArray body = server.writeFile(QStringLiteral("feed.xml"), 70000);
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    DownloadRun run(downloader.get());
    QVERIFY(run.run(server.url(QStringLiteral("feed.xml")), 33333));
    QCOMPARE(run.completions.first(), false);
    // The owner gets 70000 - 33333 = 36667 bytes, yet progress ends at 70000 of 70000 because the
    // skipped part counts as done.
    QCOMPARE(run.data, body.mid(33333));
    QCOMPARE(run.progress.last(), qMakePair(70000, 70000));
}

void tst_Downloader::resumeAfterServerRestart()
{
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    QDir(server.root()).mkpath(QStringLiteral("slow"));
    const QByteArray body = server.writeFile(QStringLiteral("slow/big.bin"), 600000);
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    DownloadRun run(downloader.get());

    // The server (sending at a bounded rate) goes away after the first pieces; the owner resumes
    // from what it has.
    QByteArray kept;
    bool stopped = false;
    // This connection stays for both runs, so kept grows across them while run.data is cleared at
    // the second start. The stopped flag matters in the second run: kept is past 32768 from its
    // first piece on and would stop the server again.
    QObject::connect(downloader.get(), &Downloader::dataReceived, [&](const QByteArray &b) {
        kept += b;
        if (!stopped && kept.size() >= 32768) {
            stopped = true;
            server.stop();
        }
    });
    QVERIFY(run.run(server.url(QStringLiteral("slow/big.bin")), 0));
    QCOMPARE(run.completions.first(), true);
    // Something must have arrived, but not everything; otherwise the resume below would have
    // nothing to prove.
    QVERIFY(!kept.isEmpty() && kept.size() < body.size());
    // The file is not written again, so it has to survive stop(). The address is asked for anew
    // after the restart rather than reused.
    QVERIFY(server.start());
    QVERIFY(run.run(server.url(QStringLiteral("slow/big.bin")), kept.size()));
    QVERIFY2(!run.completions.first(), qPrintable(downloader->errorString()));
    QCOMPARE(QCryptographicHash::hash(kept, QCryptographicHash::Md5),
             QCryptographicHash::hash(body, QCryptographicHash::Md5));
}

void tst_Downloader::abortDropsData_data()
{
    // Whether the worker has read the whole body before the owner, handling the first piece,
    // asks it to stop: the owner has not heard of the end yet, so the stop still counts.
    QTest::addColumn<bool>("workerDone");
    QTest::newRow("while the transfer runs") << false;
    QTest::newRow("after the worker has read everything") << true;
}

void tst_Downloader::abortDropsData()
{
    QFETCH(bool, workerDone);
    const QByteArray half(100000, 'd');
    LoopbackPeer peer([&](LoopbackPeer &p) {
        // Reads the request up to the blank line that ends its headers.
        while (!p.readLine(eventDeadlineMs).trimmed().isEmpty()) {
        }
        p.send("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\nConnection: close\r\n\r\n");
        p.send(half);
        // The running transfer waits for the rest until the client hangs up.
        if (!workerDone)
            p.readAll(eventDeadlineMs);
        p.send(half);
    });
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    // The cast is needed for isFinished(), by which the test sees the worker thread end.
    auto *threaded = qobject_cast<ThreadedDownloader *>(downloader.get());
    QVERIFY(threaded);
    DownloadRun run(downloader.get());
    int afterAbort = 0;
    bool abortedOnce = false;
    // Connected after DownloadRun's own lambda and therefore called after it, so the piece that
    // triggers the abort is already in run.data. The counter is tested before the flag is set,
    // which keeps that piece out of afterAbort.
    QObject::connect(downloader.get(), &Downloader::dataReceived, [&](const QByteArray &) {
        if (abortedOnce)
            ++afterAbort;
        if (!abortedOnce) {
            abortedOnce = true;
            downloader->abort();
        }
    });
    bool finishedFirst = false;
    // Passed as afterStart, this blocks the GUI thread between start() and the first event. What
    // the worker reports meanwhile stays queued, and abort() must still make the owner miss the
    // rest of it.
    const auto waitForWorker = [&] {
        if (!workerDone)
            return;
        // The GUI thread handles no event until the worker has ended.
        QDeadlineTimer deadline(eventDeadlineMs);
        while (!threaded->isFinished() && !deadline.hasExpired())
            QThread::msleep(5);
        finishedFirst = threaded->isFinished();
    };
    QVERIFY(run.run(
            QStringLiteral("http://127.0.0.1:%1/big.bin").arg(peer.port()), 0, waitForWorker));
    // In the row that does not wait, finishedFirst keeps its initial false.
    QCOMPARE(finishedFirst, workerDone);
    // An abort still completes exactly once, and as an error: the owner sees it as a failed read.
    QCOMPARE(run.completions, QList<bool>{true});
    QCOMPARE(afterAbort, 0);
    QVERIFY(!run.data.isEmpty() && run.data.size() < 2 * half.size());
    QCOMPARE(downloader->errorString(), QStringLiteral("InternetReadFile failed"));
}

void tst_Downloader::hostilePeers_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("endless");
    // The number of bytes that must be delivered by a run that succeeds, or -1 for a run that must
    // fail.
    QTest::addColumn<int>("kept");
    QTest::newRow("stalls after one byte")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n") << QByteArray("x")
            << false << -1;
    // Announces 10 bytes, then sends 4096 at a time. The run must succeed with the first 10 and
    // not wait for the peer to finish.
    QTest::newRow("sends past its announced length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n")
            << QByteArray(4096, 'y') << true << 10;
    // Used with an offset of 5: the answer is partial content but starts at byte 0, so accepting
    // it would put the wrong bytes into the owner's file.
    QTest::newRow("range from the wrong place")
            << QByteArray("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9/10\r\n"
                          "Content-Length: 10\r\n\r\n")
            << QByteArray(10, 'z') << false << -1;
}

void tst_Downloader::hostilePeers()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(bool, endless);
    QFETCH(int, kept);
    // One second lets the stalling row fail soon, well before the peer's own 10 second wait ends.
    CurlDownloader::setStallTimeout(1);
    LoopbackPeer peer([&](LoopbackPeer &p) {
        while (!p.readLine(eventDeadlineMs).trimmed().isEmpty()) {
        }
        p.send(head);
        p.send(body);
        // At most 2000 further sends, about 8 MB; a failed send means that the client has hung up
        // and ends the script early.
        for (int i = 0; endless && i < 2000; ++i) {
            if (!p.send(body))
                return;
        }
        // Silent until the client gives up.
        p.readAll(10000);
    });
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    DownloadRun run(downloader.get());
    // The offset is chosen by the row's name, so renaming the "range" row would quietly turn it
    // into a request from the start.
    const int offset = QByteArray(QTest::currentDataTag()).startsWith("range") ? 5 : 0;
    QVERIFY(run.run(QStringLiteral("http://127.0.0.1:%1/x").arg(peer.port()), offset));
    // A body past its announced length is cut there; the others fail.
    QCOMPARE(run.completions.first(), kept < 0);
    // A failing run may have passed on the single byte that came before the stall, but no more
    // than that.
    if (kept >= 0)
        QCOMPARE(run.data, QByteArray(kept, 'y'));
    else
        QVERIFY(run.data.size() <= 1);
}

void tst_Downloader::throughTheConfiguredProxy()
{
    LoopbackWebServer origin(LoopbackWebServer::Nginx);
    QVERIFY(origin.start());
    LoopbackWebServer proxy(LoopbackWebServer::NginxForwardProxy);
    QVERIFY(proxy.start());
    const QByteArray body = origin.writeFile(QStringLiteral("pkg.tar.gz"), 90000);

    QTemporaryDir folder;
    EnvironmentSettings settings(Path(folder.filePath(QStringLiteral("a.xml"))),
                                 Path(folder.filePath(QStringLiteral("b.xml"))));
    settings.makeOptionTable();
    EnvironmentSettings *previous = environmentSettings;
    environmentSettings = &settings;
    // Declared after settings and so run before they are destroyed, also when a failed check
    // returns early. The global pointer never outlives its object.
    const auto restore = qScopeGuard([previous] { environmentSettings = previous; });
    settings.setUserSetting(QStringLiteral("Internet Options/HTTP Proxy Host"),
                            QStringLiteral("127.0.0.1"));
    settings.setUserSetting(QStringLiteral("Internet Options/HTTP Proxy Port"),
                            QString::number(proxy.port()));

    // Made after the settings are swapped, so that it cannot pick up the earlier proxy options.
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    DownloadRun run(downloader.get());
    const QString url = origin.url(QStringLiteral("pkg.tar.gz"));
    QVERIFY(run.run(url, 0));
    QVERIFY2(!run.completions.first(), qPrintable(downloader->errorString()));
    QCOMPARE(run.data, body);
    QVERIFY(run.run(url, 50000));
    QVERIFY2(!run.completions.first(), qPrintable(downloader->errorString()));
    QCOMPARE(run.data, body.mid(50000));

    // The proxy is sent the whole address; the origin gets the path, the same agent and the
    // range, forwarded.
    const QStringList viaProxy = proxy.logLines();
    QCOMPARE(viaProxy.size(), 2);
    QCOMPARE(viaProxy[0].section(QLatin1Char('|'), 0, 0),
             QStringLiteral("GET %1 HTTP/1.1").arg(url));
    QCOMPARE(viaProxy[0].section(QLatin1Char('|'), 1, 1), downloadUserAgent());
    // Fields 3 and 4 together are the range and the status, joined by their separator.
    QCOMPARE(viaProxy[1].section(QLatin1Char('|'), 3, 4), QStringLiteral("bytes=50000-|206"));
    const QStringList atOrigin = origin.logLines();
    QCOMPARE(atOrigin.size(), 2);
    // The proxy speaks HTTP/1.0 to the origin although the client spoke 1.1 to the proxy, and it
    // sends the path in place of the whole address.
    QCOMPARE(atOrigin[0].section(QLatin1Char('|'), 0, 1),
             QStringLiteral("GET /pkg.tar.gz HTTP/1.0|") + downloadUserAgent());
    QCOMPARE(atOrigin[1].section(QLatin1Char('|'), 3, 4), QStringLiteral("bytes=50000-|206"));

    // A proxy that is not there fails the connection, not the read.
    proxy.stop();
    QVERIFY(run.run(url, 0));
    QCOMPARE(run.completions.first(), true);
    QCOMPARE(downloader->errorString(), QStringLiteral("InternetConnect failed"));
    QVERIFY(run.data.isEmpty());
}

void tst_Downloader::stallTimeOutIsTheTimeWithoutAByte_data()
{
    // An upstream behind a real nginx that sends its body a byte at a time with a pause
    // before each, shorter than the stall time-out (a trickle, slower than a byte a second on
    // average, that must complete), or that stops after its first byte.
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<bool>("stalls");
    // Three pauses of 1300 ms make 3.9 s in all, past the 2 s time-out, while no single gap
    // reaches it. A limit on the whole transfer would fail this row.
    QTest::newRow("trickle") << 1300 << false;
    QTest::newRow("stall after a byte") << 0 << true;
}

void tst_Downloader::stallTimeOutIsTheTimeWithoutAByte()
{
    QFETCH(int, pauseMs);
    QFETCH(bool, stalls);
    const QByteArray body("abcd");
    CurlDownloader::setStallTimeout(2);
    LoopbackPeer upstream([&](LoopbackPeer &p) {
        while (!p.readLine(eventDeadlineMs).trimmed().isEmpty()) {
        }
        p.send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n");
        for (int i = 0; i < body.size(); ++i) {
            // The first byte goes out at once; the pause comes before the second, third and
            // fourth.
            QThread::msleep(i == 0 ? 0 : pauseMs);
            if (!p.send(body.mid(i, 1)))
                return;
            if (stalls) {
                p.readAll(20000); // silent until the other side gives up
                return;
            }
        }
    });
    LoopbackWebServer proxy(LoopbackWebServer::NginxForwardProxy);
    QVERIFY(proxy.start());

    QTemporaryDir folder;
    EnvironmentSettings settings(Path(folder.filePath(QStringLiteral("a.xml"))),
                                 Path(folder.filePath(QStringLiteral("b.xml"))));
    settings.makeOptionTable();
    EnvironmentSettings *previous = environmentSettings;
    environmentSettings = &settings;
    const auto restore = qScopeGuard([previous] { environmentSettings = previous; });
    settings.setUserSetting(QStringLiteral("Internet Options/HTTP Proxy Host"),
                            QStringLiteral("127.0.0.1"));
    settings.setUserSetting(QStringLiteral("Internet Options/HTTP Proxy Port"),
                            QString::number(proxy.port()));

    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    DownloadRun run(downloader.get());
    // The address names the upstream, but the proxy settings send the request through nginx, which
    // passes the bytes on.
    QVERIFY(run.run(QStringLiteral("http://127.0.0.1:%1/x").arg(upstream.port()), 0));
    QCOMPARE(run.completions.first(), stalls);
    if (!stalls)
        QCOMPARE(run.data, body);
    else
        QVERIFY(run.data.size() <= 1);
}

// The class with Q_OBJECT is defined in a source file, so its generated .moc has to be included
// here, after the class.
QTEST_MAIN(tst_Downloader)
#include "tst_downloader.moc"
