/*
 * Checks how news feeds become rows of a feed list, from the text of one row up to feeds fetched
 * from a local web server. A helper builds the feeds as RSS text; one test loads them straight
 * into a history store, and the last one serves them as files and lets the fetcher download them.
 * In both, the feed list fills itself from the store once the event loop runs. init points the
 * user directory and the settings into a temporary folder, and cleanup puts the former settings
 * back.
 */
#include "compat/q3listview.h"
#include "foundation/service.h"
#include "loopbackwebserver.h"
#include "output/bookmark.h"
#include "output/historylistview.h"
#include "output/historymanager.h"
#include "output/rsslistviewitem.h"
#include "packages/downloads/downloadswindow.h"
#include "packages/news/dashboard.h"
#include "packages/news/dashboardfeeds.h"
#include "packages/news/linkicons.h"
#include "packages/news/newsfeedfetcher.h"
#include "packages/news/newsfeedreader.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "testpaths.h"
#include "testregistry.h"
#include "widgets/ambrellistview.h"
#include "widgets/imagecatalogue.h"
#include "widgets/richtextitem.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The titles of the title rows of a feed list, top to bottom.
QStringList feedRowTitles(Q3ListView *list)
{
    QStringList titles;
    // Only top-level rows are walked, so the description rows below them are left out.
    for (Q3ListViewItem *row = list->firstChild(); row; row = row->nextSibling()) {
        if (auto *title = dynamic_cast<RSSListViewItem *>(row))
            titles << title->link.title;
    }
    return titles;
}

// An RSS channel whose items are published one day apart, from firstDay days into 2024 on.
QByteArray
feedWithItems(const QString &channel, const QStringList &titles, int firstDay = 0, int padding = 0)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>"
                     + channel.toUtf8() + "</title>";
    // The day number also ends the link: with firstDay 2, the items A, B and Newest are dated 3, 4
    // and 5 January 2024 and link to /2, /3 and /4. Tests use this to tell which item a click
    // opened.
    int day = firstDay;
    for (const QString &title : titles) {
        const QDateTime published(QDate(2024, 1, 1).addDays(day), QTime(10, 0), Qt::UTC);
        // The C locale writes English day and month names on any system, as RSS dates need them.
        // Titles go in unescaped.
        xml += "<item><title>" + title.toUtf8() + "</title><link>https://news.example.test/"
               + QByteArray::number(day) + "</link><pubDate>"
               + QLocale::c()
                         .toString(published, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                         .toUtf8()
               + " GMT</pubDate><description>About " + title.toUtf8() + "</description></item>";
        ++day;
    }
    if (padding > 0)
        xml += "<!--" + QByteArray(padding, 'x') + "-->";
    return xml + "</channel></rss>\n";
}

// A failing check here marks the test as failed but returns only from this function, so the caller
// goes on.
void writeServedFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class tst_DashboardFeeds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void detailsLine_data();
    void detailsLine();
    void titleRowLayout();
    void feedListShowsNewestItemsAndFollowsClicks();
    void dashboardFillsFromServedFeeds();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    EnvironmentSettings *m_previousSettings = nullptr;
    LinkIcons m_icons;
    std::unique_ptr<Service<OutputServices::Packages>::Registration> m_iconsRegistration;
};

void tst_DashboardFeeds::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("DREVON_ROOT_USER_DIR", m_dir->path().toLocal8Bit());
    // Drops the remembered user directory, so that the next lookup reads the variable just set;
    // the downloads folder is then made below the temporary one.
    forgetRootUserDirectory();
    QDir().mkpath(userDownloadsDirectory());
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir->filePath("a.xml")),
                                                       Path(m_dir->filePath("b.xml")));
    m_settings->makeOptionTable();
    m_previousSettings = environmentSettings;
    environmentSettings = m_settings.get();
    m_iconsRegistration
            = std::make_unique<Service<OutputServices::Packages>::Registration>(&m_icons);
}

void tst_DashboardFeeds::cleanup()
{
    m_iconsRegistration.reset();
    // The global goes back before the settings it points to are deleted, and the folder is removed
    // last, after the remembered path into it is dropped.
    environmentSettings = m_previousSettings;
    m_settings.reset();
    forgetRootUserDirectory();
    m_dir.reset();
}

void tst_DashboardFeeds::detailsLine_data()
{
    // Only the end of the line is given here, since the start holds a date that detailsLine works
    // out itself. Without a channel the line ends right after the date.
    QTest::addColumn<QDateTime>("published");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("expectedTail");
    const QDateTime when(QDate(2015, 1, 5), QTime(9, 30));
    QTest::newRow("dated, with its feed")
            << when << "Quillbay News"
            << "</b>&nbsp;&nbsp; Feed: <b><u><a href=\"\">Quillbay News</a></u></b></font></p>";
    QTest::newRow("dated, without a feed") << when << QString() << "</b></font></p>";
    QTest::newRow("undated") << QDateTime() << "Tips"
                             << "Tips</a></u></b></font></p>";
    // A feed names its channel as it likes: its markup is shown as text.
    QTest::newRow("markup in the channel's name")
            << when << "<a href=\"action://Exit\">News</a> & \"more\""
            << "Feed: <b><u><a href=\"\">&lt;a href=&quot;action://Exit&quot;&gt;News&lt;/a&gt; "
               "&amp; &quot;more&quot;</a></u></b></font></p>";
}

void tst_DashboardFeeds::detailsLine()
{
    QFETCH(QDateTime, published);
    QFETCH(QString, channel);
    QFETCH(QString, expectedTail);
    Bookmark link;
    link.title = QStringLiteral("Item");
    link.published = published;
    link.channel = channel;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString text = RSSListViewItem::extraText(link);
    QVERIFY2(text.endsWith(expectedTail), qPrintable(text));
    QDateTime shown = published;
    if (published.isNull()) {
        // An undated item shows when its row was made, and keeps that time on the record.
        QVERIFY(link.hasCreateDate);
        QVERIFY(link.createDate >= before);
        shown = link.createDate;
        // A second call uses the stored time, so the text stays the same.
        QCOMPARE(RSSListViewItem::extraText(link), text);
    } else {
        QVERIFY(!link.hasCreateDate);
    }
    QVERIFY(text.startsWith(QStringLiteral("<p><font color=\"#808080\">Published: <b>")
                            + shown.toString(Qt::TextDate) + QStringLiteral("</b>")));
}

void tst_DashboardFeeds::titleRowLayout()
{
    AmbrelListView view;
    view.addColumn(QStringLiteral("Title"));
    view.resize(400, 600);
    Bookmark link;
    link.title = QStringLiteral("A long title that wraps over more than one line of the row "
                                "when the row is narrow enough");
    link.location = QStringLiteral("https://news.example.test/package-release");
    Bookmark other;
    other.title = QStringLiteral("B");
    // The rows are added in the order given and the last one is returned, here the row for B.
    Q3ListViewItem *last = addFeedRows(&view, nullptr, {link, other});
    auto *row = dynamic_cast<RSSListViewItem *>(view.firstChild());
    QVERIFY(row);
    QCOMPARE(last, view.firstChild()->nextSibling());
    // Every column shows the title and the feed picture; the details stand in a rich row.
    QCOMPARE(row->text(0), link.title);
    QCOMPARE(row->text(3), link.title);
    QCOMPARE(row->pixmap(2), rssPixmap());
    QCOMPARE(row->childCount(), 1);
    QVERIFY(dynamic_cast<RichTextItem *>(row->firstChild()));
    QVERIFY(!row->firstChild()->isSelectable());
    QCOMPARE(historyEntryOf(row)->location, link.location);

    for (const int width : {300, 900}) {
        // The first call changes the layout and returns true; the second, with the same width, has
        // nothing to do and returns false.
        QVERIFY(row->layoutForWidth(width));
        QVERIFY(!row->layoutForWidth(width));
        QCOMPARE(row->width(view.fontMetrics(), &view, 0), width);
        const QPixmap icon = row->link.choosePixmap(Bookmark::TitleColumn);
        // What remains for the title once the extra width, the icon and 32 pixels are taken off:
        // at width 300 that is 268 less extraWidth and the icon.
        QCOMPARE(row->titleWidth, width - row->extraWidth - icon.width() - 32);
        QFont bold = view.font();
        bold.setWeight(75);
        // The expected height is measured in bold with word wrap at titleWidth; the rectangle is
        // 99999 high so that only the width limits the text.
        const int wrapped = QFontMetrics(bold)
                                    .boundingRect(QRect(0, 0, row->titleWidth, 99999),
                                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                  link.title)
                                    .height();
        QCOMPARE(row->rowHeight, wrapped + 19);
        QCOMPARE(row->height(), row->rowHeight);
    }
    // The narrow row wraps its title: it is higher than the wide one.
    row->layoutForWidth(300);
    // The loop ended at 900, hence the new layout at 300; its height is kept before the next call
    // replaces it.
    const int narrow = row->rowHeight;
    row->layoutForWidth(900);
    QVERIFY(narrow > row->rowHeight);
}

void tst_DashboardFeeds::feedListShowsNewestItemsAndFollowsClicks()
{
    HistoryManager store;
    DashboardFeeds feeds(&store);
    QVERIFY(feedRowTitles(feeds.list()).isEmpty());
    QDomDocument first;
    QVERIFY(first.setContent(feedWithItems(QStringLiteral("One"), {"Old", "Newer"})));
    QDomDocument second;
    // Starts at day 2, after the first feed's items on days 0 and 1, so the expected order runs
    // across both channels.
    QVERIFY(second.setContent(feedWithItems(QStringLiteral("Two"), {"A", "B", "Newest"}, 2)));
    const int fills = feeds.fills();
    loadFeed(store, first);
    loadFeed(store, second);
    // Two reads in a row fill the list once, newest item first.
    QTRY_COMPARE_WITH_TIMEOUT(feeds.fills(), fills + 1, eventDeadlineMs);
    QCOMPARE(feedRowTitles(feeds.list()), QStringList({"Newest", "B", "A", "Newer", "Old"}));

    QSignalSpy clicked(&feeds, &DashboardFeeds::linkClicked);
    // Sent by hand in place of a mouse click. The first row is Newest, on day 4.
    emit feeds.list()->clicked(feeds.list()->firstChild());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toString(), QStringLiteral("https://news.example.test/4"));
    // The description row below is no link.
    emit feeds.list()->clicked(feeds.list()->firstChild()->firstChild());
    QCOMPARE(clicked.count(), 1);

    // A store with many items shows only the newest ones.
    QStringList many;
    // Thirty more than the limit, from day 10 on and so newer than the five items before; only the
    // number of rows is checked.
    for (int i = 0; i < DashboardFeeds::maximumRows + 30; ++i)
        many << QStringLiteral("Item %1").arg(i);
    QDomDocument big;
    QVERIFY(big.setContent(feedWithItems(QStringLiteral("Many"), many, 10)));
    loadFeed(store, big);
    QTRY_COMPARE_WITH_TIMEOUT(
            feedRowTitles(feeds.list()).size(), int(DashboardFeeds::maximumRows), eventDeadlineMs);
}

// Runs the whole way from server to dashboard with four feeds: one good, one damaged, one too
// large and one slow. The two refused ones are reported and leave the list alone, and the slow one
// is added when it is complete.
void tst_DashboardFeeds::dashboardFillsFromServedFeeds()
{
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    writeServedFile(server.root() + QStringLiteral("/news.rss"),
                    feedWithItems(QStringLiteral("Served"), {"First served", "Second served"}));
    // The rss and channel elements are not closed, so this is not well-formed XML.
    writeServedFile(server.root() + QStringLiteral("/broken.xml"),
                    "<rss><channel><item><title>Never shown</title></item>");
    // Over the size a feed may have, and one that trickles in at the server's slow rate.
    writeServedFile(server.root() + QStringLiteral("/huge.rss"),
                    feedWithItems(QStringLiteral("Huge"), {"Too big"}, 30, 17 << 20));
    // 3 << 20 is 3145728 bytes of padding, against 17825792 for the huge feed: within the limit
    // but long enough to arrive late. Its item is dated day 30 and therefore sorts first.
    writeServedFile(server.root() + QStringLiteral("/slow/late.rss"),
                    feedWithItems(QStringLiteral("Slow"), {"Came late"}, 30, 3 << 20));

    HistoryManager store;
    HistoryManager *previous = feedHistory;
    // Set before the dashboard is built, whose feed list is to show what this store holds.
    feedHistory = &store;
    DownloadsWindow downloads;
    // Registered before the first fetch. Locals are destroyed in reverse order, so the fetcher and
    // the dashboard are gone before the registration, the downloads window and the store.
    Service<DownloadService>::Registration registration(&downloads);
    Dashboard dashboard;
    NewsFeedFetcher fetcher;
    QSignalSpy unreadable(&fetcher, &NewsFeedFetcher::feedUnreadable);
    // The slow feed is asked for first and the good one last, so the good one can show early only
    // if feeds do not wait for one another.
    for (const char *name : {"slow/late.rss", "huge.rss", "broken.xml", "news.rss"})
        QVERIFY(fetcher.fetch(QUrl(server.url(QLatin1String(name)))));

    // The served feed shows while the slow one is still coming in.
    QTRY_COMPARE_WITH_TIMEOUT(feedRowTitles(dashboard.feeds()->list()),
                              QStringList({"Second served", "First served"}),
                              eventDeadlineMs);
    // The damaged and the oversized feed are refused and change nothing.
    QTRY_COMPARE_WITH_TIMEOUT(unreadable.count(), 2, eventDeadlineMs);
    // A set, because the two refusals may come in either order.
    QSet<QString> refused;
    for (const QList<QVariant> &call : qAsConst(unreadable))
        refused << call.at(0).toUrl().fileName();
    QCOMPARE(refused, QSet<QString>({"broken.xml", "huge.rss"}));
    QTRY_COMPARE_WITH_TIMEOUT(feedRowTitles(dashboard.feeds()->list()),
                              QStringList({"Came late", "Second served", "First served"}),
                              eventDeadlineMs);
    // Still two: the slow feed was late but not refused.
    QCOMPARE(unreadable.count(), 2);

    QSignalSpy followed(&dashboard, &Dashboard::feedLinkClicked);
    QSignalSpy ownLinks(&dashboard, qOverload<const QString &>(&Dashboard::linkClicked));
    Q3ListView *list = dashboard.feeds()->list();
    // The top row is Came late, from day 30. Its link goes out through feedLinkClicked alone,
    // apart from the dashboard's own linkClicked.
    emit list->clicked(list->firstChild());
    QCOMPARE(followed.count(), 1);
    QCOMPARE(followed.first().at(0).toString(), QStringLiteral("https://news.example.test/30"));
    QVERIFY(ownLinks.isEmpty());
    feedHistory = previous;
}

QTEST_MAIN(tst_DashboardFeeds)
#include "tst_dashboardfeeds.moc"
