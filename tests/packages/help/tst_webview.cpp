/*
 * Tests the web views and the network layer under them: which addresses load inside, which pages
 * run scripts or see the script object, what is answered from memory, and how titles, links and
 * error pages are passed on. A typical test builds a documentation folder and a fake main window,
 * loads a page, and questions it through evaluate(). Tests that name web addresses also start a
 * loopback server, whose empty log shows that nothing was requested. The content tables, the trace
 * mask and the trace file are shared by the whole process, so initTestCase() prepares the trace
 * and cleanup() resets the rest after each test row.
 */
#include "../loopbackwebserver.h"
#include "foundation/trace.h"
#include "testregistry.h"
#include "webfixtures.h"
#include "webviews/ambrelnetworkaccessmanager.h"
#include "webviews/ambrelwebpage.h"
#include "webviews/ambrelwebview.h"
#include "webviews/helpheader.h"
#include "webviews/helpview.h"
#include "webviews/htmlpreviewpane.h"
#include "webviews/htmlview.h"
#include "webviews/staticcontentnetworkreply.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegExp>

namespace {

// Contains no script of its own, so the first script to run on it is the one a test evaluates.
const QByteArray plainPage = "<html><head><title>Plain</title></head><body>"
                             "<p id='p'>plain text</p></body></html>";

// Reads the whole reply in pieces of the given size; the read counts go to counts.
QByteArray readInPieces(QIODevice *device, int piece, QList<qint64> *counts)
{
    QByteArray all;
    // One buffer serves all reads, so after a short read its tail still holds older bytes. That is
    // why only the first got bytes are appended to the result.
    QByteArray buffer(piece, '\0');
    for (;;) {
        const qint64 got = device->read(buffer.data(), piece);
        // The count is recorded before the loop can end, so the list also holds the value that
        // ended it. A device with 250 bytes, read in pieces of 100, gives 100, 100, 50 and then
        // the end value.
        counts->append(got);
        if (got <= 0)
            break;
        all += buffer.left(int(got));
    }
    return all;
}

} // namespace

class tst_WebView : public QObject
{
    Q_OBJECT

private:
    // Absolute path of the trace file, set once in initTestCase().
    QString m_traceName;
    // Offset up to which newTrace() has already read the file.
    qint64 m_traceRead = 0;

    // Returns only what was written since the previous call: it seeks to the stored offset, reads
    // to the end and moves the offset on by the bytes read. With 40 bytes already read and a file
    // of 65, it returns 25 bytes and stores 65. A file that cannot be opened gives an empty result
    // and leaves the offset alone, so "no file" and "nothing new" look the same to the caller.
    QByteArray newTrace()
    {
        QFile log(m_traceName);
        if (!log.open(QIODevice::ReadOnly))
            return QByteArray();
        log.seek(m_traceRead);
        const QByteArray text = log.readAll();
        m_traceRead += text.size();
        return text;
    }

private slots:
    void initTestCase()
    {
        // Static because traceOutputPath is set from a pointer into these bytes, and tracing goes
        // on after this slot has returned. The member name is made from the same bytes, so reader
        // and writer use the same path even if the local encoding cannot hold every character.
        static QByteArray name = QDir::current().absoluteFilePath("trace.log").toLocal8Bit();
        m_traceName = QString::fromLocal8Bit(name);
        // Reading starts at offset 0, so lines left by an earlier run would otherwise count as new
        // output.
        QFile::remove(m_traceName);
        traceOutputPath = name.constData();
    }

    void cleanup()
    {
        // The tables are static and outlive any manager object. Entries left by one row would
        // answer requests in the next, and since cleanup() also runs after a failed row, resetting
        // here is more dependable than at the end of each test.
        AmbrelNetworkAccessManager::clearTables();
        traceLevelMask = 0;
    }

    // The web engine no longer receives security fixes: no web page loads inside, and the
    // desktop's browser opens every web address.
    void webAddressesOpenInTheDesktopsBrowser()
    {
        DocumentationFolder docs;
        WebMainWindowFake main;
        OpenedAddressRecorder desktop;
        LoopbackWebServer server(LoopbackWebServer::Nginx);
        QVERIFY(server.start());
        // The page really exists on the server, so a load that got through would have something to
        // show instead of just failing.
        QFile page(server.root() + QStringLiteral("/plain.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(plainPage);
        page.close();

        AmbrelWebView view;
        const QByteArray plain = server.url(QStringLiteral("plain.html")).toUtf8();
        // The iframe uses the same address as the second link. If the frame opened the desktop's
        // browser too, the list would hold more than the two clicked addresses.
        const QUrl start = docs.writePage(
                QStringLiteral("links.htm"),
                "<html><body><a id='secure' href='https://example.invalid/a?b=c'>s</a>"
                "<a id='plain' href='"
                        + plain + "'>p</a><iframe src='" + plain + "'></iframe></body></html>");
        QVERIFY(loadAndWait(&view, start));

        evaluate(&view, QStringLiteral("document.getElementById('secure').click()"));
        evaluate(&view, QStringLiteral("document.getElementById('plain').click()"));
        // The frame's page neither loads nor opens anything.
        QTRY_COMPARE(desktop.opened.size(), 2);
        // The entries come in click order, and the query of the first address must survive the
        // hand-over.
        QCOMPARE(desktop.opened.at(0), QByteArray("https://example.invalid/a?b=c"));
        QCOMPARE(desktop.opened.at(1), plain);
        QCOMPARE(view.url(), start);
        // A web address given to the view goes the same way.
        view.load(QUrl(QString::fromUtf8(plain)));
        QTRY_COMPARE(desktop.opened.size(), 3);
        QCOMPARE(view.url(), start);
        QCOMPARE(server.logLines(), QStringList());
    }

    // Scripts run on the environment's own pages only, never on other local files or on the
    // text of a preview, and nothing a page names is fetched from the network.
    void scriptsRunOnlyOnTheEnvironmentsPages_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("runs");
        // The "generated" and "preview" rows both set their HTML as text. They differ only in the
        // setScriptObjectOffered() call, which here decides whether scripts run as well.
        QTest::newRow("documentation file") << "docs" << true;
        QTest::newRow("generated") << "generated" << true;
        QTest::newRow("file outside the documentation") << "outside" << false;
        QTest::newRow("preview of the user's text") << "preview" << false;
    }
    void scriptsRunOnlyOnTheEnvironmentsPages()
    {
        QFETCH(QString, where);
        QFETCH(bool, runs);
        DocumentationFolder docs;
        WebMainWindowFake main;
        LoopbackWebServer server(LoopbackWebServer::Nginx);
        QVERIFY(server.start());
        const QByteArray remote = server.url(QStringLiteral("remote")).toUtf8();
        // The title shows whether scripts ran: it reads "before" until the inline script changes
        // it to "after". The script, stylesheet and image addresses all point at the loopback
        // server, giving three different ways in which a page could cause a request.
        const QByteArray html = "<html><head><title>before</title>"
                                "<script>document.title = 'after';</script>"
                                "<script src='"
                                + remote + ".js'></script><link rel='stylesheet' href='" + remote
                                + ".css'></head><body><img src='" + remote + ".png'></body></html>";
        AmbrelWebView view;
        if (where == QLatin1String("docs")) {
            QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("s.htm"), html)));
        } else if (where == QLatin1String("outside")) {
            // With false as the last argument the page is written outside the documentation
            // folder; its HTML is the same as in the "docs" row.
            QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("s.htm"), html, false)));
        } else {
            view.setScriptObjectOffered(where != QLatin1String("preview"));
            QVERIFY(setHtmlAndWait(&view, QString::fromUtf8(html)));
        }
        QTRY_COMPARE(view.title(), runs ? QStringLiteral("after") : QStringLiteral("before"));
        // Checked in every row, because a page that may run scripts must not fetch anything from
        // the network either.
        QCOMPARE(server.logLines(), QStringList());
    }

    // The script object reads and writes files and starts programs: only the environment's
    // own pages may see it.
    void scriptObjectOnlyForEnvironmentPages_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("offered");
        QTest::newRow("documentation file") << "docs" << true;
        QTest::newRow("generated without address") << "generated" << true;
        QTest::newRow("generated with documentation base") << "generated-docs" << true;
        QTest::newRow("file outside the documentation") << "outside" << false;
        // The link and dotdot addresses both begin with the documentation folder's path but lead
        // out of it. Comparing the start of the address alone would accept them, so these rows
        // need the real location of the file to be considered.
        QTest::newRow("link out of the documentation") << "symlink" << false;
        QTest::newRow("dotdot out of the documentation") << "dotdot" << false;
    }
    void scriptObjectOnlyForEnvironmentPages()
    {
        QFETCH(QString, where);
        QFETCH(bool, offered);
        DocumentationFolder docs;
        WebMainWindowFake main;
        AmbrelWebView view;
        // Connected before the load, so that no creation signal can be missed.
        QSignalSpy created(&view, &AmbrelWebView::javaScriptAmbrelObjectCreated);
        if (where == QLatin1String("docs")) {
            QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("a.htm"), plainPage)));
        } else if (where == QLatin1String("generated")) {
            QVERIFY(setHtmlAndWait(&view, QString::fromUtf8(plainPage)));
        } else if (where == QLatin1String("generated-docs")) {
            QVERIFY(setHtmlAndWait(&view,
                                   QString::fromUtf8(plainPage),
                                   QUrl::fromLocalFile(docs.root() + QStringLiteral("/"))));
        } else if (where == QLatin1String("outside")) {
            QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("b.htm"), plainPage, false)));
        } else if (where == QLatin1String("symlink")) {
            // The page itself lies outside; only the link to it lies in the documentation folder.
            // The load goes through the link's address.
            const QUrl target = docs.writePage(QStringLiteral("c.htm"), plainPage, false);
            const QString link = docs.root() + QStringLiteral("/c.htm");
            QVERIFY(QFile::link(target.toLocalFile(), link));
            QVERIFY(loadAndWait(&view, QUrl::fromLocalFile(link)));
        } else {
            docs.writePage(QStringLiteral("d.htm"), plainPage, false);
            // Built as text so that the dots are part of the address handed over. With a root of
            // /t/a/b it leads to /t/elsewhere/d.htm, so this row depends on where writePage() puts
            // outside pages in relation to the root.
            QUrl sneaky(QStringLiteral("file://") + docs.root()
                        + QStringLiteral("/../../elsewhere/d.htm"));
            QVERIFY(loadAndWait(&view, sneaky));
        }
        // Other pages run no scripts at all, so the question gets no answer there.
        QCOMPARE(evaluate(&view, QStringLiteral("typeof ambrel")),
                 offered ? QStringLiteral("object") : QString());
        // Has to follow the evaluate() call: the script object comes into being with the page's
        // first script, and plainPage has none.
        QCOMPARE(view.scriptObject() != nullptr, offered);
        QCOMPARE(created.count() > 0, offered);
    }

    void everyLoadGetsANewScriptObject()
    {
        DocumentationFolder docs;
        WebMainWindowFake main;
        AmbrelWebView view;
        QSignalSpy created(&view, &AmbrelWebView::javaScriptAmbrelObjectCreated);
        QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("one.htm"), plainPage)));
        // QtWebKit makes a page's window object when its first script runs.
        evaluate(&view, QStringLiteral("ambrel.marker = 1"));
        QCOMPARE(main.objects.size(), 1);
        // A QPointer turns null when its object is deleted. That lets the test check later that
        // the second load destroyed this object, where a plain pointer would dangle.
        QPointer<JavaScriptAmbrelObject> first = view.scriptObject();
        QVERIFY(first);
        QCOMPARE(first->parent(), &view);
        // The marker is still there in a second script on the same page, so its absence after the
        // next load means a new object and not merely a new script.
        QCOMPARE(evaluate(&view, QStringLiteral("ambrel.marker")), QStringLiteral("1"));

        QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("two.htm"), plainPage)));
        QCOMPARE(evaluate(&view, QStringLiteral("typeof ambrel.marker")),
                 QStringLiteral("undefined"));
        QVERIFY(first.isNull());
        QCOMPARE(main.objects.size(), 2);
        QVERIFY(view.scriptObject());
        QCOMPARE(created.count(), 2);
        // The signal carries the new object as its first argument, and it must be the same one
        // that scriptObject() returns.
        QCOMPARE(created.last().first().value<JavaScriptAmbrelObject *>(), view.scriptObject());
        // Each object was gone before the next one was asked for.
        QVERIFY(!main.previousAliveAtMake.contains(true));

        // Without a main window the view makes its own object.
        Service<PackagesMainWindow>::Registration none(nullptr);
        QVERIFY(loadAndWait(&view, docs.writePage(QStringLiteral("three.htm"), plainPage)));
        QCOMPARE(evaluate(&view, QStringLiteral("typeof ambrel.closeWindow")),
                 QStringLiteral("function"));
        QVERIFY(view.scriptObject());
        // Still 2: the object for the third page did not come from the fake main window.
        QCOMPARE(main.objects.size(), 2);
    }

    void hoveredLinksShowInTheStatusBar()
    {
        WebMainWindowFake main;
        AmbrelWebView view;
        // The second signal, with an empty link, is what QtWebKit sends when the pointer leaves a
        // link. It must be forwarded as an empty message, or the old address would stay in the
        // status bar.
        emit view.page()->linkHovered(QStringLiteral("file:///a/b.htm"), QString(), QString());
        emit view.page()->linkHovered(QString(), QString(), QString());
        QCOMPARE(main.statusMessages, QStringList({QStringLiteral("file:///a/b.htm"), QString()}));
    }

    void staticReplyReadsInPiecesAndEnds()
    {
        // The accented letter takes two bytes in UTF-8, so the text has 312 characters but 313
        // bytes. The length header and bytesAvailable() must report 313; counting characters would
        // cut off the last byte.
        const QString html
                = QStringLiteral("<p>caf\u00e9 %1</p>").arg(QString(300, QLatin1Char('x')));
        const QByteArray bytes = html.toUtf8();
        QNetworkRequest request(QUrl(QStringLiteral("dynamic://packages/x")));
        StaticContentNetworkReply reply(request, html, QNetworkAccessManager::GetOperation);
        QVERIFY(reply.isSequential());
        // Holds straight after construction, before any event has been processed.
        QVERIFY(reply.isFinished());
        QCOMPARE(reply.header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("text/html"));
        QCOMPARE(reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(),
                 qint64(bytes.size()));
        QCOMPARE(reply.bytesAvailable(), qint64(bytes.size()));

        QList<qint64> counts;
        QCOMPARE(readInPieces(&reply, 100, &counts), bytes);
        // Whole pieces, then the remainder, then the end.
        QCOMPARE(counts.size(), bytes.size() / 100 + 2);
        QCOMPARE(counts.at(counts.size() - 2), qint64(bytes.size() % 100));
        QCOMPARE(counts.last(), qint64(-1));
        QCOMPARE(reply.bytesAvailable(), qint64(0));
        // Aborting a reply that has been read to its end must be harmless, and later reads must
        // give nothing.
        reply.abort();
        QCOMPARE(reply.read(10), QByteArray());
    }

    void staticReplySignalsArriveAfterTheCallerConnected()
    {
        DocumentationFolder docs;
        // No file is written at this address, so the content can only come from the table.
        const QUrl address = QUrl::fromLocalFile(docs.root() + QStringLiteral("/generated.htm"));
        // The address is escaped because its dots, and perhaps characters of the folder's path,
        // have a meaning in a regular expression.
        AmbrelNetworkAccessManager::addStaticContent(QRegExp(QRegExp::escape(address.toString())),
                                                     QStringLiteral("<b>made</b>"));
        AmbrelNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(address)));
        QVERIFY(qobject_cast<StaticContentNetworkReply *>(reply.get()));
        // The spies are connected only after get() has returned. Signals sent while the reply was
        // being made would be lost and the wait would time out, so the reply has to send them
        // later, from the event loop.
        QSignalSpy ready(reply.get(), &QIODevice::readyRead);
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(eventDeadlineMs));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(reply->readAll(), QByteArray("<b>made</b>"));
    }

    void staticContentAnswersPostLikeGet()
    {
        DocumentationFolder docs;
        AmbrelNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral("file://.*/form.*")),
                                                     QStringLiteral("answer"));
        AmbrelNetworkAccessManager manager;
        const QNetworkRequest request(
                QUrl::fromLocalFile(docs.root() + QStringLiteral("/form.htm")));
        std::unique_ptr<QNetworkReply> get(manager.get(request));
        std::unique_ptr<QNetworkReply> post(manager.post(request, QByteArray("a=1&b=2")));
        std::unique_ptr<QNetworkReply> head(manager.head(request));
        // The method and the posted body make no difference to static content. Even the HEAD
        // request gets the full text, although an HTTP answer to HEAD carries no body.
        for (QNetworkReply *reply : {get.get(), post.get(), head.get()}) {
            QVERIFY(qobject_cast<StaticContentNetworkReply *>(reply));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->readAll(), QByteArray("answer"));
        }
    }

    // The tables are consulted in order, a null text answers nothing, and outside addresses
    // are never answered from memory.
    void staticContentTable_data()
    {
        QTest::addColumn<QString>("address"); // relative to the documentation folder
        QTest::addColumn<QByteArray>("expected");
        // For /first.htm the entries "one" and "two" both match and the earlier wins. /null.htm
        // meets its null entry first and goes on to the catch-all. /first.htm.bak matches the
        // first pattern only in part, so it too ends at the catch-all. The web address yields
        // nothing, although an entry fits it.
        QTest::newRow("first match wins") << "/first.htm" << QByteArray("one");
        QTest::newRow("null text skipped") << "/null.htm" << QByteArray("catch-all");
        QTest::newRow("whole address must match") << "/first.htm.bak" << QByteArray("catch-all");
        QTest::newRow("web address is refused") << "http" << QByteArray();
    }
    void staticContentTable()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, expected);
        DocumentationFolder docs;
        LoopbackWebServer server(LoopbackWebServer::Nginx);
        QVERIFY(server.start());
        // The server holds a file with its own text, so "served", "memory" and an empty answer can
        // be told apart in the web row.
        QFile served(server.root() + QStringLiteral("/x.htm"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write("served");
        served.close();
        AmbrelNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral(".*/first\\.htm")),
                                                     QStringLiteral("one"));
        AmbrelNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral(".*/first\\.htm")),
                                                     QStringLiteral("two"));
        AmbrelNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral(".*/null\\.htm")),
                                                     QString());
        // This pattern also fits the http address of x.htm. Without it, the web row would show
        // only that no entry matched, not that the address was refused.
        AmbrelNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral(".*/x\\.htm")),
                                                     QStringLiteral("memory"));
        // Must be added last: it matches every file address, so placed earlier it would hide the
        // entries after it.
        AmbrelNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral("file:.*")),
                                                     QStringLiteral("catch-all"));
        const QUrl url = address == QLatin1String("http")
                                 ? QUrl(server.url(QStringLiteral("x.htm")))
                                 : QUrl::fromLocalFile(docs.root() + address);
        AmbrelNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->readAll(), expected);
        QCOMPARE(server.logLines(), QStringList());
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("target"); // "server" for the loopback page
        QTest::addColumn<bool>("redirected");
        // The flag says whether the redirect takes effect, not whether its target is reached: here
        // it is followed and then refused.
        QTest::newRow("to a web address, refused") << ".*/old\\.htm"
                                                   << "server" << true;
        // An entry that leads back to the requested address must be ignored and the file itself
        // delivered; following it would never come to an end.
        QTest::newRow("to itself") << ".*/old\\.htm"
                                   << "self" << false;
        QTest::newRow("no entry matches") << ".*/other\\.htm"
                                          << "server" << false;
        QTest::newRow("empty tables") << ""
                                      << "" << false;
    }
    void redirects()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, target);
        QFETCH(bool, redirected);
        DocumentationFolder docs;
        LoopbackWebServer server(LoopbackWebServer::Nginx);
        QVERIFY(server.start());
        QFile served(server.root() + QStringLiteral("/new.htm"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write("new");
        served.close();
        const QUrl old = docs.writePage(QStringLiteral("old.htm"), "old");
        // The row with the empty pattern adds no entry, so the request runs against empty tables.
        if (!pattern.isEmpty()) {
            AmbrelNetworkAccessManager::addRedirect(
                    QRegExp(pattern),
                    target == QLatin1String("self") ? old
                                                    : QUrl(server.url(QStringLiteral("new.htm"))));
        }
        AmbrelNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(old)));
        QTRY_VERIFY(reply->isFinished());
        // Nothing leaves the machine: a redirect to the web ends in an error.
        QCOMPARE(reply->readAll(), redirected ? QByteArray() : QByteArray("old"));
        // The two outcomes exclude each other: a redirected request has an error and no content,
        // any other has the file's text and no error.
        QCOMPARE(reply->error() != QNetworkReply::NoError, redirected);
        if (!redirected)
            QCOMPARE(reply->url(), old);
        QCOMPARE(server.logLines(), QStringList());
    }

    void errorPage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("file") << "file" << true << QByteArray("<p>Gone \xc3\xa9</p>");
        // The page has been given an error page here, but the file cannot be read, so extension()
        // must return false and not deliver an empty page.
        QTest::newRow("missing file") << "missing" << false << QByteArray();
        QTest::newRow("text") << "text" << true << QByteArray("<p>No page</p>");
        QTest::newRow("none") << "none" << false << QByteArray();
    }
    void errorPage()
    {
        QFETCH(QString, kind);
        QFETCH(bool, handled);
        QFETCH(QByteArray, content);
        DocumentationFolder docs;
        AmbrelWebPage page;
        // Written for every kind but used only by "file". Its two escaped bytes are one accented
        // letter in UTF-8 and must come back unchanged.
        const QUrl file = docs.writePage(QStringLiteral("error.htm"), "<p>Gone \xc3\xa9</p>");
        // The "file" row also passes a text, which must lose to the file. The kind "none" matches
        // no branch and leaves the page without an error page.
        if (kind == QLatin1String("file"))
            page.setErrorPage(file, QStringLiteral("unused"));
        else if (kind == QLatin1String("missing"))
            page.setErrorPage(QUrl::fromLocalFile(docs.root() + QStringLiteral("/no.htm")),
                              QString());
        else if (kind == QLatin1String("text"))
            page.setErrorPage(QUrl(), QStringLiteral("<p>No page</p>"));
        // Without an error page of its own the page answers as QtWebKit does.
        QWebPage plain;
        // Support is announced as soon as an error page is set, even if its file is missing. Only
        // the extension() call below shows whether it could be delivered.
        QCOMPARE(page.supportsExtension(QWebPage::ErrorPageExtension),
                 kind != QLatin1String("none")
                         || plain.supportsExtension(QWebPage::ErrorPageExtension));

        QWebPage::ErrorPageExtensionOption option;
        option.url = QUrl(QStringLiteral("http://127.0.0.1:1/failed.htm"));
        QWebPage::ErrorPageExtensionReturn output;
        QCOMPARE(page.extension(QWebPage::ErrorPageExtension, &option, &output), handled);
        if (handled) {
            QCOMPARE(output.content, content);
            // Relative links in an error page file resolve against that file; a text has no
            // address of its own, so the failed address serves as its base.
            QCOMPARE(output.baseUrl, kind == QLatin1String("file") ? file : option.url);
        }
        // A null option or output must be answered with false in every row, including those where
        // an error page is available.
        QVERIFY(!page.extension(QWebPage::ErrorPageExtension, &option, nullptr));
        QVERIFY(!page.extension(QWebPage::ErrorPageExtension, nullptr, &output));
    }

    void failedLoadShowsTheErrorPage()
    {
        WebMainWindowFake main;
        AmbrelWebView view;
        view.ambrelPage()->setErrorPage(QUrl(), QStringLiteral("<p id='e'>Could not load</p>"));
        // The result is not checked because the load is meant to fail; what counts is the text
        // shown afterwards.
        loadAndWait(&view, QUrl::fromLocalFile(QDir::current().filePath("missing/x.htm")));
        QTRY_COMPARE(view.page()->mainFrame()->toPlainText(), QStringLiteral("Could not load"));
    }

    void consoleLinesAreTracedOnlyWithTheScriptBit()
    {
        AmbrelWebView view;
        QVERIFY(setHtmlAndWait(&view, QStringLiteral("<p>console</p>")));
        // The result is dropped on purpose: the call moves the read offset past everything traced
        // so far, so that the comparisons below see only their own lines.
        newTrace();
        // 0x3 sets the two lowest bits and leaves out 0x4, the bit that console lines need. The
        // first message must therefore leave no trace, while the second, under 0x4 alone, gives
        // one line in UTF-8.
        traceLevelMask = 0x3;
        evaluate(&view, QStringLiteral("console.log('quiet')"));
        QCOMPARE(newTrace(), QByteArray());
        traceLevelMask = 0x4;
        evaluate(&view, QStringLiteral("console.log('caf\u00e9 loud')"));
        QCOMPARE(newTrace(), QByteArray("JavaScript: caf\xc3\xa9 loud\n"));
    }

    void setContentTakesTitleAndTrail_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("base"); // relative to the documentation folder, or empty
        QTest::addColumn<bool>("headerShown");
        QTest::addColumn<QString>("headerTitle");
        QTest::addColumn<QStringList>("trail");
        // A trail is a flat list in which each address is followed by its title.
        const QStringList trail = {QStringLiteral("file:///h/index.htm"), QStringLiteral("Index")};
        // The header depends on the title: the given one comes first, then the page's own, and
        // with neither the header is hidden. The trail depends only on whether the base address
        // has a contents entry.
        QTest::newRow("no title anywhere") << "<p>x</p>"
                                           << ""
                                           << "" << false << "" << QStringList();
        QTest::newRow("page title") << "<title>Own</title><p>x</p>"
                                    << ""
                                    << "" << true << "Own" << QStringList();
        QTest::newRow("given title wins") << "<title>Own</title><p>x</p>"
                                          << "Given"
                                          << "" << true << "Given" << QStringList();
        QTest::newRow("base with contents entry") << "<p>x</p>"
                                                  << "Given"
                                                  << "/known.htm" << true << "Given" << trail;
        QTest::newRow("base without entry") << "<p>x</p>"
                                            << "Given"
                                            << "/unknown.htm" << true << "Given" << QStringList();
    }
    void setContentTakesTitleAndTrail()
    {
        QFETCH(QString, html);
        QFETCH(QString, title);
        QFETCH(QString, base);
        QFETCH(bool, headerShown);
        QFETCH(QString, headerTitle);
        QFETCH(QStringList, trail);
        DocumentationFolder docs;
        // The key is a plain path, while setContent() receives a file address, so the lookup works
        // only if the address is turned into a path first.
        docs.trails.insert(docs.root() + QStringLiteral("/known.htm"),
                           {QStringLiteral("file:///h/index.htm"), QStringLiteral("Index")});
        HelpView view;
        // Old values are put in first. On a fresh view an empty trail and an empty current file
        // would prove nothing; this way setContent() has to clear them.
        view.header()->setTrail({QStringLiteral("stale"), QStringLiteral("Stale")});
        view.setCurrentFile(QStringLiteral("file:///old.htm"));
        const QString baseAddress
                = base.isEmpty() ? QString() : QUrl::fromLocalFile(docs.root() + base).toString();
        view.setContent(html, title, baseAddress);
        QVERIFY(view.currentFile().isEmpty());
        QCOMPARE(!view.header()->isHidden(), headerShown);
        if (headerShown) {
            QCOMPARE(view.header()->title(), headerTitle);
            QCOMPARE(view.header()->trail(), trail);
        }
        // Read without waiting, so the text must be in the page when setContent() returns.
        QVERIFY(view.webView()->page()->mainFrame()->toPlainText().contains(QLatin1Char('x')));
    }

    void emptyHtmlEmptiesTheView()
    {
        HelpView view;
        // Gives the view a text and a visible header, so that the second call has something to
        // remove.
        view.setContent(QStringLiteral("<title>T</title><p>words</p>"), QString(), QString());
        view.setContent(QString(), QString(), QString());
        QVERIFY(view.webView()->page()->mainFrame()->toPlainText().isEmpty());
        QVERIFY(view.header()->isHidden());
    }

    void previewFollowsTheEditorAfterABurst()
    {
        WebMainWindowFake main;
        CodeEdit editor;
        HTMLPreviewPane pane;
        pane.resize(400, 300);
        pane.show();
        // The pane has to be visible, since a hidden one does not update.
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        editor.setText(QStringLiteral("<title>First</title><p>one</p>"));
        // No editor yet: nothing is scheduled.
        pane.editingFinished();
        QVERIFY(!pane.updateTimer()->isActive());

        pane.setSourceEditor(&editor);
        QSignalSpy loads(pane.helpView()->webView(), &QWebView::loadFinished);
        QElapsedTimer clock;
        clock.start();
        // Notifications come at about 0, 100, 200 and 300 ms, and each restarts the 500 ms timer,
        // so the update is due at about 800 ms. A timer that was not restarted would fire at about
        // 500 ms and miss the lower bound checked below.
        for (int i = 0; i < 4; ++i) {
            pane.editingFinished();
            QCOMPARE(pane.updateTimer()->interval(), 500);
            QVERIFY(pane.updateTimer()->isSingleShot());
            QTest::qWait(100);
        }
        QVERIFY(loads.isEmpty());
        QTRY_COMPARE(loads.count(), 1);
        // One update, at least half a second after the last notification.
        QVERIFY(clock.elapsed() >= 300 + 500);
        // Longer than the timer's interval, so a second update that was still pending would show
        // up in the count.
        QTest::qWait(600);
        QCOMPARE(loads.count(), 1);
        QCOMPARE(pane.helpView()->webView()->title(), QStringLiteral("First"));
        QCOMPARE(pane.helpView()->header()->title(), QStringLiteral("First"));
        // The user's HTML runs no scripts and gets no script object.
        QCOMPARE(evaluate(pane.helpView()->webView(), QStringLiteral("typeof ambrel")), QString());
        QVERIFY(main.objects.isEmpty());

        // A hidden pane does not update.
        pane.hide();
        editor.setText(QStringLiteral("<title>Second</title>"));
        pane.editingFinished();
        // Also longer than the interval: a scheduled update would have run by now and changed the
        // title to "Second".
        QTest::qWait(700);
        QCOMPARE(pane.helpView()->webView()->title(), QStringLiteral("First"));
    }

    void htmlViewForwardsLinksAsText_data()
    {
        QTest::addColumn<QUrl>("clicked");
        QTest::addColumn<QString>("forwarded");
        // A local file is forwarded as a decoded path, so %20 becomes a space, while the other
        // addresses keep scheme, query and fragment.
        QTest::newRow("local file")
                << QUrl(QStringLiteral("file:///tmp/a%20b.htm")) << QStringLiteral("/tmp/a b.htm");
        QTest::newRow("command") << QUrl(QStringLiteral("aw://install-package/x"))
                                 << QStringLiteral("aw://install-package/x");
        QTest::newRow("web") << QUrl(QStringLiteral("http://example.invalid/p?q=1#f"))
                             << QStringLiteral("http://example.invalid/p?q=1#f");
    }
    void htmlViewForwardsLinksAsText()
    {
        QFETCH(QUrl, clicked);
        QFETCH(QString, forwarded);
        HTMLView view;
        QSignalSpy links(&view, &HTMLView::linkClicked);
        // The address is escaped for HTML because it stands inside a quoted attribute, where a
        // quote or an ampersand would change it.
        QVERIFY(setHtmlAndWait(&view,
                               QStringLiteral("<a id='l' href='%1'>link</a>")
                                       .arg(clicked.toString().toHtmlEscaped())));
        evaluate(&view, QStringLiteral("document.getElementById('l').click()"));
        // Waits for the signal, since the click may be handled only when events are processed; the
        // count of 1 also rules out a link reported twice by then.
        QTRY_COMPARE(links.count(), 1);
        QCOMPARE(links.first().first().toString(), forwarded);
    }
};

QTEST_MAIN(tst_WebView)
#include "tst_webview.moc"
