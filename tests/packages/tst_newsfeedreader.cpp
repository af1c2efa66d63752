/*
 * Reads RSS and Atom feeds into a HistoryManager and checks the records that come out. Fixture
 * files go through loadFeedFile(), small feeds written in place go through feedDocument() and
 * loadFeed(), and the last test drives the same reading from a finished download. One test
 * compares the records with those of a Python script that reads the same files. Each test makes
 * its own stores, but the time zone and user directory are process-wide and are set once in
 * initTestCase().
 */
#include "fakedownloadservice.h"
#include "output/bookmark.h"
#include "output/historymanager.h"
#include "packages/news/newsfeedfetcher.h"
#include "packages/news/newsfeedreader.h"
#include "properties/userdirectories.h"
#include "testdeadlines.h"
#include "testfiles.h"
#include "testpaths.h"
#include "testregistry.h"

#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// TESTS_SOURCE_DIR has to be a string literal, because the compiler joins it to the folder name
// after it.
QString feedFixture(const QString &name)
{
    return QStringLiteral(TESTS_SOURCE_DIR "/feeds/") + name;
}

// Gives the time in UTC without a zone mark, and an empty string for an invalid time. Expected
// texts can therefore say "no date" with an empty string.
QString utcText(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                          : QString();
}

// Parses XML written in a test. A mistake there is a mistake in the test itself, so it ends the
// whole run; QVERIFY is no choice here, as it returns without a value.
QDomDocument feedDocument(const QString &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        qFatal("bad feed fixture");
    return document;
}

// Sorting by title gives the records fixed positions, so that a test can use at(0) and at(1)
// whatever order the store keeps.
QList<Bookmark> entriesByTitle(const HistoryManager &store)
{
    QList<Bookmark> entries = store.entries().values();
    std::sort(entries.begin(), entries.end(), [](const Bookmark &a, const Bookmark &b) {
        return a.title < b.title;
    });
    return entries;
}

// Returns the first record with exactly this title, or a default Bookmark when there is none. A
// missing record does not fail by itself, so callers compare a field that a default record would
// not match.
Bookmark entryTitled(const HistoryManager &store, const QString &title)
{
    for (const Bookmark &entry : store.entries()) {
        if (entry.title == title)
            return entry;
    }
    return Bookmark();
}

// Both arguments go into the XML as they are, so a caller has to escape special characters itself.
QString rss(const QString &channelTitle, const QString &items)
{
    // A null title leaves the channel without a title element.
    const QString title = channelTitle.isNull()
                                  ? QString()
                                  : QStringLiteral("<title>%1</title>").arg(channelTitle);
    // Passing both texts in one arg() call fills the places in a single pass, so a percent sign
    // and digit inside the title are not taken for a place to fill.
    return QStringLiteral("<rss version='2.0'><channel>%1%2</channel></rss>").arg(title, items);
}

} // namespace

class tst_NewsFeedReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithFeedparser_data();
    void agreesWithFeedparser();
    void readsRssFields();
    void readsAtomFields();
    void untitledChannelIsNamed();
    void readsRssDates_data();
    void readsRssDates();
    void rereadRefreshesItemsInPlace();
    void announcesEachReadOnce();
    void refusesHostileFeeds_data();
    void refusesHostileFeeds();
    void recognisesAuthors_data();
    void recognisesAuthors();
    void fetchesThroughTheDownloadService();

private:
    // Stands in for the user's directory through the environment variable set in initTestCase(),
    // and is removed with the test object.
    QTemporaryDir m_userRoot;
};

// In a TZ value of this form the sign counts hours west of Greenwich, so -3 lies east: 04:00 local
// time is 01:00 UTC, the figure readsRssDates() relies on. Both variables are set before the other
// test functions run.
void tst_NewsFeedReader::initTestCase()
{
    // Three hours east of UTC all year, so that local and universal times differ.
    qputenv("TZ", "XST-3");
    qputenv("DREVON_ROOT_USER_DIR", m_userRoot.path().toLocal8Bit());
}

void tst_NewsFeedReader::agreesWithFeedparser_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("RSS 2.0") << "news.rss";
    QTest::newRow("Atom") << "news.atom";
}

// Turns each record into one line of title, link and UTC time, does the same with the script's
// JSON, and compares the two lists. A difference in one of the three fields then shows up as two
// readable strings.
void tst_NewsFeedReader::agreesWithFeedparser()
{
    QFETCH(QString, file);

    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TESTS_SOURCE_DIR "/feedoracle.py"), feedFixture(file)});
    // Also fails when the interpreter could not be started. A script that ran but failed is caught
    // by the exit code below, with its error output as the message.
    QVERIFY(oracle.waitForFinished(childDeadlineMs));
    QVERIFY2(oracle.exitCode() == 0, oracle.readAllStandardError().constData());
    const QJsonObject expected = QJsonDocument::fromJson(oracle.readAllStandardOutput()).object();

    HistoryManager store;
    QString error;
    QVERIFY2(loadFeedFile(store, feedFixture(file), &error), qPrintable(error));

    QStringList ours;
    for (const Bookmark &entry : store.entries()) {
        // The channel is compared here and not in the line, since it is one value for the whole
        // feed.
        QCOMPARE(entry.channel, expected.value("channel").toString());
        ours << entry.title + " | " + entry.location + " | " + utcText(entry.published);
    }
    QStringList theirs;
    for (const QJsonValue &value : expected.value("entries").toArray()) {
        const QJsonObject entry = value.toObject();
        // An item without a title leaves no record.
        if (entry.value("title").toString().isEmpty())
            continue;
        theirs << entry.value("title").toString() + " | " + entry.value("link").toString() + " | "
                          + entry.value("published").toString();
    }
    // The store does not promise the order of the feed, so both lists are sorted before they are
    // compared.
    ours.sort();
    theirs.sort();
    // Two empty lists would compare equal. Asking for at least three entries keeps output that
    // held no usable JSON from passing as agreement.
    QVERIFY(theirs.size() >= 3);
    QCOMPARE(ours, theirs);
}

void tst_NewsFeedReader::readsRssFields()
{
    HistoryManager store;
    QVERIFY(loadFeedFile(store, feedFixture(QStringLiteral("news.rss"))));
    const Bookmark release = entryTitled(store, QStringLiteral("Release 4.52 is out"));
    QCOMPARE(release.category, QStringLiteral("Releases"));
    QCOMPARE(release.content, QStringLiteral("<p>Text</p>"));
    // RSS records carry no content type, while the Atom ones in readsAtomFields() have html or
    // xhtml.
    QVERIFY(release.contentType.isEmpty());
    QVERIFY(release.hasUuid);
    QCOMPARE(release.line, -1);
    // Without a category of its own an item takes the channel's title.
    const Bookmark webinar = entryTitled(store, QStringLiteral("Webinar on RTOS tracing"));
    QCOMPARE(webinar.category, QStringLiteral("Quillbay News"));
    // The paragraph tags are put around the text even when there is none.
    QCOMPARE(webinar.content, QStringLiteral("<p></p>"));

    // An RSS title keeps the entity text that XML leaves in it.
    loadFeed(store,
             feedDocument(rss(QStringLiteral("C"),
                              QStringLiteral("<item><title>Fish &amp;amp; Chips</title>"
                                             "<link>l</link></item>"))));
    // The feed escapes the ampersand twice and parsing removes one level, so the other has to
    // remain in the title. A non-empty location proves the record was found, since a default
    // Bookmark has none.
    QVERIFY(!entryTitled(store, QStringLiteral("Fish &amp; Chips")).location.isEmpty());
}

void tst_NewsFeedReader::readsAtomFields()
{
    HistoryManager store;
    QVERIFY(loadFeedFile(store, feedFixture(QStringLiteral("news.atom"))));
    // Here the title ends up with a bare ampersand, unlike the RSS title in readsRssFields(),
    // which keeps its entity text.
    const Bookmark fish = entryTitled(store, QStringLiteral("Fish & Chips"));
    QCOMPARE(fish.location, QStringLiteral("https://blog.example.test/fish"));
    QCOMPARE(fish.category, QStringLiteral("Quillbay Blog"));
    QCOMPARE(fish.contentType, QStringLiteral("html"));
    QCOMPARE(fish.content, QStringLiteral("<p>Body</p>"));
    // Content that starts with markup gives no description.
    const Bookmark markup = entryTitled(store, QStringLiteral("Offsets are kept"));
    QCOMPARE(markup.contentType, QStringLiteral("xhtml"));
    QVERIFY(markup.content.isEmpty());
    const Bookmark plain = entryTitled(store, QStringLiteral("Release notes - Bob"));
    QCOMPARE(plain.content, QStringLiteral("Plain text, no link, no date."));
    // An entry needs neither a link nor a date to be stored; the fields are left empty and
    // invalid.
    QVERIFY(plain.location.isEmpty());
    QVERIFY(!plain.published.isValid());
}

// The replacement name serves twice: as the channel of both items, and as the category of B, which
// has none of its own. A keeps its own category.
void tst_NewsFeedReader::untitledChannelIsNamed()
{
    HistoryManager store;
    loadFeed(store,
             feedDocument(rss(QString(),
                              QStringLiteral("<item><title>A</title><link>a</link>"
                                             "<category>Own</category></item>"
                                             "<item><title>B</title><link>b</link></item>"))));
    const QList<Bookmark> entries = entriesByTitle(store);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).channel, QStringLiteral("(No channel)"));
    QCOMPARE(entries.at(0).category, QStringLiteral("Own"));
    QCOMPARE(entries.at(1).channel, QStringLiteral("(No channel)"));
    QCOMPARE(entries.at(1).category, QStringLiteral("(No channel)"));

    // The same for an Atom feed without a title.
    HistoryManager atom;
    // A title is enough for an entry to be stored, even in a feed element without a namespace.
    loadFeed(atom, feedDocument(QStringLiteral("<feed><entry><title>E</title></entry></feed>")));
    QCOMPARE(atom.entries().first().channel, QStringLiteral("(No channel)"));
}

// Pairs a date text with the time it should give. Rows expecting an empty text stand for dates
// that have to come out invalid rather than be moved to a nearby valid day or hour.
void tst_NewsFeedReader::readsRssDates_data()
{
    QTest::addColumn<QString>("text");
    // The time in UTC; "local " and the local time for a date without a zone; empty when
    // the text is no date.
    QTest::addColumn<QString>("expected");

    QTest::newRow("GMT") << "Tue, 10 Jun 2003 04:00:00 GMT"
                         << "2003-06-10T04:00:00";
    QTest::newRow("offset") << "Mon, 05 Jan 2015 09:30:00 +0000"
                            << "2015-01-05T09:30:00";
    // A zone west of UTC is behind it, so the offset is added: 08:00 at -0500 is 13:00 UTC. The
    // next two rows write the same moment with a colon and as EST.
    QTest::newRow("west") << "Wed, 02 Oct 2002 08:00:00 -0500"
                          << "2002-10-02T13:00:00";
    QTest::newRow("offset with colon") << "Wed, 02 Oct 2002 08:00:00 -05:00"
                                       << "2002-10-02T13:00:00";
    QTest::newRow("zone name") << "Wed, 02 Oct 2002 08:00:00 EST"
                               << "2002-10-02T13:00:00";
    // East of UTC the offset is taken away: 23:15 less 5:30 is 17:45, still on the leap day.
    QTest::newRow("half hours, no seconds") << "Sat, 29 Feb 2020 23:15 +0530"
                                            << "2020-02-29T17:45:00";
    QTest::newRow("no weekday") << "10 Jun 2003 04:00:00 GMT"
                                << "2003-06-10T04:00:00";
    QTest::newRow("two-digit year") << "Tue, 10 Jun 03 04:00:00 GMT"
                                    << "2003-06-10T04:00:00";
    QTest::newRow("full month name") << "Tue, 10 June 2003 04:00:00 UT"
                                     << "2003-06-10T04:00:00";
    // A zone name that is not recognised does not spoil the date. Only a text without a zone at
    // all, as in the next row, is read as local time.
    QTest::newRow("unknown zone is UTC") << "Tue, 10 Jun 2003 04:00:00 XYZ"
                                         << "2003-06-10T04:00:00";
    QTest::newRow("no zone: local time") << "Tue, 10 Jun 2003 04:00:00"
                                         << "local 2003-06-10T04:00:00";
    QTest::newRow("too short") << "Tue, 10 Jun 2003"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    // The day is within 1 to 31 but February 2003 has 28 days, so the check has to look at month
    // and year too.
    QTest::newRow("no such day") << "Mon, 31 Feb 2003 04:00:00 GMT"
                                 << "";
    QTest::newRow("no such month") << "Tue, 10 Foo 2003 04:00:00 GMT"
                                   << "";
    QTest::newRow("no such hour") << "Tue, 10 Jun 2003 25:00:00 GMT"
                                  << "";
    QTest::newRow("no such offset") << "Tue, 10 Jun 2003 04:00:00 +9999"
                                    << "";
    QTest::newRow("words") << "yesterday at noon, more or less"
                           << "";
}

// Rows marked "local " are checked for their time specification as well, because comparing UTC
// texts alone would not show that the result is kept as local time.
void tst_NewsFeedReader::readsRssDates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QDateTime time = parseRssDate(text);
    if (expected.startsWith(QLatin1String("local "))) {
        QCOMPARE(time.timeSpec(), Qt::LocalTime);
        // Cuts off the six characters of "local ", leaving the ISO text.
        QCOMPARE(time.toString(Qt::ISODate), expected.mid(6));
        // Holds for the one local row, 04:00 less the three hours set in initTestCase(). Another
        // local row with a different time would need its own UTC text.
        QCOMPARE(utcText(time), QStringLiteral("2003-06-10T01:00:00"));
    } else {
        QCOMPARE(utcText(time), expected);
    }
}

// Follows one record through three reads. What the feed supplies is replaced each time, while the
// uuid, the visit count and the pin stay with the record.
void tst_NewsFeedReader::rereadRefreshesItemsInPlace()
{
    HistoryManager store;
    const QString file = feedFixture(QStringLiteral("news.rss"));
    QVERIFY(loadFeedFile(store, file));
    const int count = store.entries().size();
    QCOMPARE(count, 7);

    // What the user did with an item survives the next read of its feed.
    Bookmark read = entryTitled(store, QStringLiteral("Leap-day offer"));
    store.addVisit(read);
    store.setPinned(read, true);
    QVERIFY(loadFeedFile(store, file));
    // Reading the same file again matches its items to the seven stored records instead of adding
    // seven more.
    QCOMPARE(store.entries().size(), count);
    const Bookmark again = entryTitled(store, QStringLiteral("Leap-day offer"));
    // The unchanged uuid shows that the record was updated, not removed and added anew.
    QCOMPARE(again.uuid, read.uuid);
    QCOMPARE(again.hits, 1);
    QVERIFY(again.pinned);

    // Two items of one feed with the same link and title: the later one's texts remain.
    // An item with the same link and another title is another item.
    loadFeed(store,
             feedDocument(
                     rss(QStringLiteral("Second"),
                         QStringLiteral("<item><title>Leap-day offer</title>"
                                        "<link>https://news.example.test/offer</link>"
                                        "<description>first</description></item>"
                                        "<item><title>Leap-day offer</title>"
                                        "<link>https://news.example.test/offer</link>"
                                        "<description>second</description></item>"
                                        "<item><title>Leap-day offer, updated</title>"
                                        "<link>https://news.example.test/offer</link></item>"))));
    // Of the three items, two have the link and title of the stored offer and refresh it, and the
    // one with a new title is added, giving 7 + 1 = 8. The match works across feeds, as this one
    // has another channel title.
    QCOMPARE(store.entries().size(), count + 1);
    const Bookmark refreshed = entryTitled(store, QStringLiteral("Leap-day offer"));
    QCOMPARE(refreshed.content, QStringLiteral("<p>second</p>"));
    QCOMPARE(refreshed.channel, QStringLiteral("Second"));
    // The second feed gives no date, so the record has none now, even though its pin below is
    // kept.
    QVERIFY(!refreshed.published.isValid());
    QCOMPARE(refreshed.uuid, read.uuid);
    QVERIFY(refreshed.pinned);
}

// The signal belongs to the read and not to the record: seven new records give one signal, and a
// second read that adds none gives one more. A listener can refresh once for each feed.
void tst_NewsFeedReader::announcesEachReadOnce()
{
    HistoryManager store;
    QSignalSpy changed(&store, &HistoryManager::changed);
    QVERIFY(loadFeedFile(store, feedFixture(QStringLiteral("news.rss"))));
    QCOMPARE(changed.count(), 1);
    QVERIFY(loadFeedFile(store, feedFixture(QStringLiteral("news.rss"))));
    QCOMPARE(changed.count(), 2);
    // A document that is no feed stores nothing and still announces the read.
    loadFeed(store, feedDocument(QStringLiteral("<html><body/></html>")));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(store.entries().size(), 7);
}

// Each row gives the first bytes of a file, its full size and a part of the expected error. The
// reason matters: a feed refused for something other than the limit under test would otherwise
// pass.
void tst_NewsFeedReader::refusesHostileFeeds_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("reason");

    // 200 << 20 is 209,715,200 bytes, well over the 16,777,216 allowed. Only the short start is
    // written; the size is set in refusesHostileFeeds().
    QTest::newRow("200 MB") << QByteArray("<rss><channel><item><title>x</title>")
                            << qint64(200 << 20) << "is larger than 16777216 bytes";
    // Entity a is ten characters and each letter from b to j is ten references to the one before
    // it, so j would expand to 10 to the power of 10 characters. The file itself stays small and
    // passes the size limit, which leaves the declarations as the reason to refuse it.
    QByteArray bomb = "<!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        bomb += QByteArray("<!ENTITY ") + c + " \""
                + QByteArray("&").append(char(c - 1)).append(';').repeated(10) + "\">";
    }
    bomb += "]><rss><channel><item><title>&j;</title></item></channel></rss>";
    QTest::newRow("entity bomb") << bomb << qint64(bomb.size()) << "declares entities";
    // This document is well formed and under the size limit, so only its depth can have it
    // refused. Code that calls itself for each level would go 100,000 calls deep.
    const QByteArray deep = "<rss><channel><item><title>deep</title>"
                            + QByteArray("<b>").repeated(100000)
                            + QByteArray("</b>").repeated(100000) + "</item></channel></rss>";
    QTest::newRow("100,000 levels") << deep << qint64(deep.size()) << "nest deeper";
    // 15 is the exact length of the text, so setting the size adds no zero bytes behind it.
    QTest::newRow("not XML") << QByteArray("<html><p>broken") << qint64(15) << "line 1";
}

void tst_NewsFeedReader::refusesHostileFeeds()
{
    QFETCH(QByteArray, start);
    QFETCH(qint64, size);
    QFETCH(QString, reason);

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("feed.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(start);
    QVERIFY(file.resize(size)); // a large file stays sparse
    // Closing writes out what is still buffered, so the reader sees the whole file.
    file.close();

    HistoryManager store;
    QSignalSpy changed(&store, &HistoryManager::changed);
    QString error;
    QVERIFY(!loadFeedFile(store, path, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A refused file leaves the store as it was, with no records from the part before the fault.
    QVERIFY(store.entries().isEmpty());
    // A file that is refused is not announced. That differs from a well-formed document that is no
    // feed, which announcesEachReadOnce() expects to be announced.
    QCOMPARE(changed.count(), 0);
}

// The two accepted forms differ in their blanks: "- comment added by" may follow a word directly,
// but a plain dash before the name needs a blank in front of it. The name has to match in letter
// case.
void tst_NewsFeedReader::recognisesAuthors_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("authored");

    QTest::newRow("dash") << "Release notes - Bob"
                          << "Bob" << true;
    QTest::newRow("comment") << "Late build- comment added by Ann"
                             << "Ann" << true;
    QTest::newRow("letter case counts") << "Release notes - bob"
                                        << "Bob" << false;
    QTest::newRow("no blank before the dash") << "Release notes- Bob"
                                              << "Bob" << false;
    QTest::newRow("name elsewhere") << "Bob writes"
                                    << "Bob" << false;
}

// Only the title is filled in, so the answer cannot come from another field of the record.
void tst_NewsFeedReader::recognisesAuthors()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(bool, authored);
    Bookmark item;
    item.title = title;
    QCOMPARE(itemAuthoredBy(item, name), authored);
}

// Goes from the request to the stored records without a network: fetch() leaves a request with the
// fake service, and finish() plays the completed download by naming a fixture as the file that
// arrived.
void tst_NewsFeedReader::fetchesThroughTheDownloadService()
{
    HistoryManager store;
    NewsFeedFetcher fetcher(&store);
    const QUrl address(QStringLiteral("https://news.example.test/feed.rss"));
    // Without a download service nothing is fetched.
    QVERIFY(!fetcher.fetch(address));

    FakeDownloadService downloads;
    // The same call that failed above succeeds now that a download service exists, with no change
    // to the fetcher.
    QVERIFY(fetcher.fetch(address));
    QCOMPARE(downloads.requests.size(), 1);
    const FakeDownloadService::Request request = downloads.requests.first();
    QCOMPARE(request.url, address);
    QCOMPARE(request.folder, userDownloadsDirectory());
    // The flags are compared as a whole, so an extra flag fails the test just as a missing one
    // does.
    QCOMPARE(request.flags,
             DownloadService::Hidden | DownloadService::ReplaceTarget
                     | DownloadService::NameFromWholeUrl);
    QSignalSpy unreadable(&fetcher, &NewsFeedFetcher::feedUnreadable);
    QVERIFY(downloads.finish(request, feedFixture(QStringLiteral("news.rss"))));
    // The records are there as soon as finish() returns; the test does not wait for them.
    QCOMPARE(store.entries().size(), 7);
    QVERIFY(unreadable.isEmpty());

    // Finishes the same request again with a file that does not exist. The signal carries the
    // feed's address rather than the file's path, and the seven records already stored remain.
    QVERIFY(downloads.finish(request, m_userRoot.filePath(QStringLiteral("missing.rss"))));
    QCOMPARE(unreadable.count(), 1);
    QCOMPARE(unreadable.first().at(0).toUrl(), address);
    QCOMPARE(store.entries().size(), 7);

    // Without a store of its own the fetcher fills the environment's feed store.
    HistoryManager feeds;
    // Set before the fetcher without a store is made, and left in place until its download has
    // finished, so it covers each step at which the fetcher could look it up.
    feedHistory = &feeds;
    NewsFeedFetcher global;
    QVERIFY(global.fetch(address));
    QVERIFY(downloads.finish(downloads.requests.last(), feedFixture(QStringLiteral("news.atom"))));
    // Cleared because feeds lives only until this function returns, while the pointer is global.
    feedHistory = nullptr;
    QCOMPARE(feeds.entries().size(), 3);
}

// Nothing here draws or makes a pixmap, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_NewsFeedReader)
#include "tst_newsfeedreader.moc"
