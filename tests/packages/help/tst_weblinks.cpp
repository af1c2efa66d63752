/*
 * Checks what the help widgets do with clicked links and page titles. The link tests create a
 * WebMainWindowFake, trigger a link in the widget and compare what the fake recorded, then check
 * that the widget still shows its own page. The title test loads a page into a dock window and
 * reads the window title back. Slots ending in _data supply the rows for the test of the same
 * name.
 */
#include "packages/help/simpletextbrowser.h"
#include "testregistry.h"
#include "webfixtures.h"
#include "webviews/ambrelwebviewdockwindow.h"
#include "webviews/webdashboard.h"

class tst_WebLinks : public QObject
{
    Q_OBJECT

private slots:
    void dashboardLinksReachTheMainWindow_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("forwarded");
        // Only the file address changes form: it arrives as a bare path without its scheme, while
        // the aw and http addresses arrive unchanged, query included.
        QTest::newRow("local file as its path") << "file:///home/user/Samples/blinky.qvProject"
                                                << "/home/user/Samples/blinky.qvProject";
        QTest::newRow("command") << "aw://install-package/board"
                                 << "aw://install-package/board";
        QTest::newRow("web") << "http://example.invalid/news?id=3"
                             << "http://example.invalid/news?id=3";
    }
    void dashboardLinksReachTheMainWindow()
    {
        QFETCH(QString, href);
        QFETCH(QString, forwarded);
        WebMainWindowFake main;
        WebDashboard dashboard;
        dashboard.populatePackages();
        dashboard.populateSoftwareUpdates();
        dashboard.populateTasks();
        QVERIFY(setHtmlAndWait(&dashboard,
                               QStringLiteral("<a id='l' href='%1'>link</a>").arg(href)));
        // Taken after the load, so the last comparison shows that the click did not navigate the
        // dashboard.
        const QUrl shown = dashboard.url();
        evaluate(&dashboard, QStringLiteral("document.getElementById('l').click()"));
        QTRY_COMPARE(main.clickedLinks, QStringList{forwarded});
        QCOMPARE(dashboard.url(), shown);
    }

    void textBrowserLinksOpenOutside()
    {
        WebMainWindowFake main;
        SimpleTextBrowser browser;
        browser.setHtml(QStringLiteral("<p><a href='http://example.invalid/a'>a</a></p>"));
        // Emitting the signal directly needs no mouse event. The next line does not wait, so the
        // address must be recorded before emit returns.
        emit browser.anchorClicked(QUrl(QStringLiteral("http://example.invalid/a")));
        QCOMPARE(main.browserAddresses, QStringList{QStringLiteral("http://example.invalid/a")});
        // The browser itself stays on its text.
        QVERIFY(browser.source().isEmpty());
        QVERIFY(browser.toPlainText().startsWith(QLatin1Char('a')));
    }

    void dockWindowTitleFollowsThePage_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("follows") << true << "<title>Release notes</title>"
                                 << "Release notes";
        QTest::newRow("does not follow") << false << "<title>Release notes</title>"
                                         << "Start";
        QTest::newRow("empty page title") << true << "<p>no title</p>"
                                          << "Start";
    }
    void dockWindowTitleFollowsThePage()
    {
        QFETCH(bool, follows);
        QFETCH(QString, page);
        QFETCH(QString, title);
        AmbrelWebViewDockWindow window;
        // Set before the load, so "Start" is what remains when the page title is ignored or
        // missing.
        window.setWindowTitle(QStringLiteral("Start"));
        window.setFollowsPageTitle(follows);
        QVERIFY(setHtmlAndWait(window.webView(), page));
        QCOMPARE(window.windowTitle(), title);
    }
};

QTEST_MAIN(tst_WebLinks)
#include "tst_weblinks.moc"
