#include "foundation/path.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/outputservices.h"
#include "testregistry.h"
#include "widgets/ambrellistview.h"
#include "widgets/hyperlinklistviewitem.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// The history view as far as a row of the kit reads it.
class HistoryView : public AmbrelListView
{
public:
    using AmbrelListView::AmbrelListView;
    // Names the Bookmark column behind each visible column, in the same order. The first key of
    // sortSpec decides which kind of picture the row asks for, as kitRowShowsBookmark() checks.
    std::vector<int> columnIds;
    BookmarkSortKeys sortSpec;
};

// The stream version is pinned because Qt has changed how it writes types such as QDateTime. The
// expected bytes in this file hold for Qt_4_8, and readBack() must use the same setting.
QByteArray written(const Bookmark &b)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    b.write(stream);
    return bytes;
}

// The version argument is that of the bookmark record and tells read() which items to expect. It
// is independent of the stream version set here.
Bookmark readBack(const QByteArray &bytes, int version)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    Bookmark b;
    b.read(stream, version);
    return b;
}

// Big-endian pieces of a stored record, built by hand after the documented layout.
QByteArray int32(qint32 v)
{
    // Puts the highest byte first: 12 becomes 00 00 00 0c. The cast to unsigned makes the shift
    // well defined for negative numbers, so -1 becomes ff ff ff ff.
    QByteArray a(4, '\0');
    for (int i = 0; i < 4; ++i)
        a[i] = char((quint32(v) >> (24 - 8 * i)) & 0xff);
    return a;
}

QByteArray text(const QString &s)
{
    // QDataStream tells a null string from an empty one: null is stored as length -1, empty as
    // length 0. goldenBytes() relies on that difference.
    if (s.isNull())
        return int32(-1);
    // The length counts bytes, not characters, and each UTF-16 unit takes two, high byte first.
    // "T" thus becomes 00 00 00 02 00 54.
    QByteArray a = int32(s.size() * 2);
    for (const QChar c : s)
        a += char(c.unicode() >> 8), a += char(c.unicode() & 0xff);
    return a;
}

// The Qt_4_8 form of a QDateTime: the Julian day, the milliseconds since midnight and one byte for
// the time specification. That byte is 2 for UTC. An invalid time is stored as day 0, -1
// milliseconds and ff.
QByteArray time(qint32 julianDay, qint32 msecs, char timeSpec)
{
    return int32(julianDay) + int32(msecs) + QByteArray(1, timeSpec);
}

// Sets almost every stored item to a value that differs from its default, so an item lost on the
// way shows up. lastVisited is left invalid. Times are in UTC, which keeps the stored bytes the
// same in every time zone.
Bookmark fullRecord()
{
    Bookmark b(QStringLiteral("/src/main.cpp"), 12, 3, QStringLiteral("main"));
    b.hits = 2;
    b.lastClosed = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    b.importance = 4;
    b.pinned = true;
    b.extraTexts = QStringList{QStringLiteral("e1"), QStringLiteral("e2")};
    b.packages = QStringLiteral("pkg");
    b.channel = QStringLiteral("ch");
    b.content = QStringLiteral("<p>x</p>");
    b.contentType = QStringLiteral("html");
    b.published = QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC);
    b.severity = 3;
    b.flag = 7;
    b.category = QStringLiteral("Work");
    return b;
}

// The package layer's bookmark pictures, as a function of the sort kind.
class PackagePictures : public OutputServices::Packages
{
public:
    // Counts the requests so that a test can tell a kept picture from a newly chosen one.
    const QPixmap *bookmarkPixmap(const Bookmark &, int kind) override
    {
        ++calls;
        return choose(kind);
    }

    // Must be set before the service is asked for a picture, since calling an empty std::function
    // throws.
    std::function<const QPixmap *(int kind)> choose;
    int calls = 0;
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it runs
// before the slot of the same name, which is then called once for each row it added.
class TestBookmark : public QObject
{
    Q_OBJECT

private slots:
    void columns_data();
    void columns();
    void columnNamesOutsideTheTableAreEmpty();
    void constructionTakesTitleFromLocation();
    void everyConstructionTakesASequenceNumber();
    void site_data();
    void site();
    void siteIsCachedUntilTheFlagsAreCleared();
    void sortOrder_data();
    void sortOrder();
    void operatorLessUsesTheScopedSortKeys();
    void roundTripKeepsStoredItems();
    void goldenBytes();
    void olderVersionsReadTheirGroups_data();
    void olderVersionsReadTheirGroups();
    void readNormalisesLocations_data();
    void readNormalisesLocations();
    void truncatedRecordsReadWithoutCrash();
    void fileTypeComesFromTheRegistryAndPictureFromThePackages();
    void kitRowShowsBookmark();
};

// The column numbers are written as digits rather than taken from the enumeration, so renumbering
// a column breaks a row here.
void TestBookmark::columns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("importance");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    // The rows for columns 7 and 12 use this time as a placeholder. columns() replaces it with the
    // bookmark's own times, which are taken a little later and would not compare equal.
    const QDateTime today = QDateTime::currentDateTime();
    QTest::newRow("0") << 0 << 0 << "Title" << QVariant(QString("")) << "";
    QTest::newRow("1 title") << 1 << 0 << "Title" << QVariant(QString("Main")) << "Main";
    // The same unrated bookmark reads differently in two columns: as importance it counts as 3,
    // "Normal", while as rating it stays 0, "Unrated".
    QTest::newRow("2 unrated") << 2 << 0 << "Importance" << QVariant(3) << "Normal";
    QTest::newRow("2 high") << 2 << 4 << "Importance" << QVariant(4) << "High";
    QTest::newRow("2 lowest") << 2 << 1 << "Importance" << QVariant(1) << "Lowest";
    QTest::newRow("3 unrated") << 3 << 0 << "Rating" << QVariant(0) << "Unrated";
    QTest::newRow("3 five") << 3 << 5 << "Rating" << QVariant(5) << "5 Stars";
    QTest::newRow("3 one") << 3 << 1 << "Rating" << QVariant(1) << "1 Star";
    QTest::newRow("4") << 4 << 0 << "" << QVariant(QString("/src/a b/main.cpp"))
                       << "/src/a b/main.cpp";
    QTest::newRow("5") << 5 << 0 << "File" << QVariant(QString("main.cpp")) << "main.cpp";
    QTest::newRow("6") << 6 << 0 << "" << QVariant(7) << "7";
    QTest::newRow("7") << 7 << 0 << "Last Visited" << QVariant(today) << "Today";
    QTest::newRow("8 none") << 8 << 0 << "Last Closed" << QVariant(QDateTime()) << "";
    // An invalid time is still a QDateTime inside the variant, so the type check in columns()
    // passes while the text is empty.
    QTest::newRow("9") << 9 << 0 << "Category" << QVariant(QString("Uncategorized"))
                       << "Uncategorized";
    QTest::newRow("10") << 10 << 0 << "Pin" << QVariant(true) << "Pinned";
    QTest::newRow("11") << 11 << 0 << "Site" << QVariant(QString("/src/a b")) << "/src/a b";
    QTest::newRow("12") << 12 << 0 << "Published" << QVariant(today.addDays(-1)) << "Yesterday";
    // Columns 15 and 16 have different names but both show the channel.
    QTest::newRow("15") << 15 << 0 << "Project" << QVariant(QString("proj")) << "proj";
    QTest::newRow("16") << 16 << 0 << "Channel" << QVariant(QString("proj")) << "proj";
    QTest::newRow("17") << 17 << 0 << "" << QVariant(QString("a;b")) << "a;b";
    QTest::newRow("19") << 19 << 0 << "Severity" << QVariant(3) << "Warning";
    QTest::newRow("20") << 20 << 0 << "Line" << QVariant(12) << "12";
    // Columns 10 and 21 hold the same pinned value. Column 10 words it as "Pinned", this one as
    // plain "true".
    QTest::newRow("21") << 21 << 0 << "" << QVariant(true) << "true";
    QTest::newRow("23") << 23 << 0 << "" << QVariant(QDateTime()) << "";
    // The file-type registry's name of the extension.
    QTest::newRow("25") << 25 << 0 << "File Type" << QVariant(QString("C and C++ Files"))
                        << "C and C++ Files";
    QTest::newRow("26") << 26 << 0 << "Relevance" << QVariant(7) << "7 hits";
}

void TestBookmark::columns()
{
    QFETCH(int, column);
    QFETCH(int, importance);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    Bookmark b(QStringLiteral("/src/a b/main.cpp"), 12, 1, QStringLiteral("Main"), 3);
    b.importance = importance;
    b.hits = 7;
    b.pinned = true;
    b.channel = QStringLiteral("proj");
    b.packages = QStringLiteral("a;b");
    b.lastVisited = QDateTime::currentDateTime();
    b.published = b.lastVisited.addDays(-1);
    // Takes the expected times from the bookmark, as they come from the clock. The texts "Today"
    // and "Yesterday" are still checked from the table.
    if (column == 7)
        value = b.lastVisited;
    if (column == 12)
        value = b.published;

    QCOMPARE(Bookmark::fieldName(column), name);
    QCOMPARE(b.fieldValue(column), value);
    // Two variants of different numeric types can compare equal, such as 1 and 1.0, so the type
    // needs a check of its own.
    QCOMPARE(b.fieldValue(column).userType(), value.userType());
    QCOMPARE(b.fieldText(column), text);
}

void TestBookmark::columnNamesOutsideTheTableAreEmpty()
{
    // Covers the gaps between the known columns as well as numbers beyond either end.
    for (const int id : {13, 14, 18, 27, 100, -1})
        QVERIFY2(Bookmark::fieldName(id).isEmpty(), qPrintable(QString::number(id)));
    // These two values differ from one bookmark to the next, so they are compared with the
    // object's own members instead of a table row.
    Bookmark b;
    QCOMPARE(b.fieldText(22), b.uuid.toString());
    QCOMPARE(b.fieldValue(24), QVariant(b.sequence));
}

void TestBookmark::constructionTakesTitleFromLocation()
{
    // Without a title the part after the last slash is used, so a location that ends in a slash
    // gives an empty title. A title that is passed in takes precedence.
    QCOMPARE(Bookmark(QStringLiteral("/home/u/notes.txt")).title, QStringLiteral("notes.txt"));
    QCOMPARE(Bookmark(QStringLiteral("/home/u/")).title, QString());
    QCOMPARE(Bookmark(QStringLiteral("/a/b.c"), 1, 1, QStringLiteral("T")).title,
             QStringLiteral("T"));
    // The expected location goes through Path as well, so the test requires the same text as Path
    // gives and does not fix how ".." is treated.
    const Bookmark fromPath(Path(QStringLiteral("/home/u/../u/x.h")), 5);
    QCOMPARE(fromPath.location, Path(QStringLiteral("/home/u/../u/x.h")).toString());
    QCOMPARE(fromPath.line, 5);
    QCOMPARE(fromPath.column, -1);
    // -1 stands for a line or column that is not set.
    const Bookmark d;
    QCOMPARE(d.line, -1);
    QCOMPARE(d.column, -1);
    QVERIFY(!d.hasUuid && !d.pinned && d.hits == 0 && !d.lastVisited.isValid());
}

void TestBookmark::everyConstructionTakesASequenceNumber()
{
    // nextSequence() tells which number the next bookmark will get without using it up: a receives
    // exactly this value.
    const int before = Bookmark::nextSequence();
    const Bookmark a;
    const Bookmark b(QStringLiteral("/x"));
    const Bookmark c(Path(QStringLiteral("/y")));
    QCOMPARE(a.sequence, before);
    QCOMPARE(b.sequence, before + 1);
    QCOMPARE(c.sequence, before + 2);
    // A copy keeps the number of its source. assigned takes a number of its own when constructed
    // and loses it to that of c. The counter is read between the two steps, so the last check
    // shows that assignment uses up no number.
    const Bookmark copy = b;
    Bookmark assigned;
    const int afterAssignedMade = Bookmark::nextSequence();
    assigned = c;
    QCOMPARE(copy.sequence, b.sequence);
    QCOMPARE(assigned.sequence, c.sequence);
    QCOMPARE(Bookmark::nextSequence(), afterAssignedMade);
}

// A local file's site is its folder, a web address's site is its host.
void TestBookmark::site_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("site");
    QTest::newRow("plain path") << "/home/u/src/a.cpp"
                                << "/home/u/src";
    QTest::newRow("file url") << "file:///home/u/src/a.cpp"
                              << "/home/u/src";
    QTest::newRow("www stripped") << "http://www.example.org/a/b.html"
                                  << "example.org";
    QTest::newRow("only first www") << "https://www.www.example.org/"
                                    << "www.example.org";
    QTest::newRow("other host whole") << "https://docs.example.org/x"
                                      << "docs.example.org";
    // QUrl turns a host name into lower case, so this row makes sure that the spelling of the
    // location survives.
    QTest::newRow("host as written") << "http://Docs.Example.ORG/a"
                                     << "Docs.Example.ORG";
    QTest::newRow("www rule is case-sensitive") << "http://WWW.Example.org/"
                                                << "WWW.Example.org";
    QTest::newRow("user and port left out") << "http://me@www.Example.org:8080/x?q#f"
                                            << "Example.org";
}

void TestBookmark::site()
{
    QFETCH(QString, location);
    QFETCH(QString, site);
    const Bookmark b(location);
    QCOMPARE(b.fieldValue(Bookmark::SiteColumn).toString(), site);
}

void TestBookmark::siteIsCachedUntilTheFlagsAreCleared()
{
    Bookmark b(QStringLiteral("http://www.example.org/"));
    QCOMPARE(b.fieldText(11), QStringLiteral("example.org"));
    QVERIFY(b.hasSite);
    // Reading the site stored it and set hasSite. Changing the location does not undo that, so
    // code that changes the location after the site was read has to clear the flag to get the new
    // one.
    b.location = QStringLiteral("http://other.org/");
    QCOMPARE(b.fieldText(11), QStringLiteral("example.org"));
    b.hasSite = false;
    QCOMPARE(b.fieldText(11), QStringLiteral("other.org"));
}

// The key is a column number and aFirst says whether a comes before b. Title order goes by
// character code: "B" is 0x42 and "a" is 0x61, so "B" comes first, where an order that ignores
// case would put "a" first.
void TestBookmark::sortOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("aFirst");
    // a: title "B", visited yesterday, importance 0 (sorts as 3), 1 hit, unpinned, line 9.
    // b: title "a", visited today, importance 2, 5 hits, pinned, line 10.
    QTest::newRow("title ascending, case-sensitive") << 1 << true;
    QTest::newRow("newest visit first") << 7 << false;
    // Higher importance comes first: a is unrated and counts as 3, which beats the 2 of b. Under
    // the rating key in the next row a stays 0 and comes last.
    QTest::newRow("importance: unrated counts as 3") << 2 << true;
    QTest::newRow("rating: unrated last") << 3 << false;
    QTest::newRow("most hits first") << 6 << false;
    QTest::newRow("pin: pinned first") << 10 << false;
    QTest::newRow("pinned value: unpinned first") << 21 << true;
    // Lines compare as numbers, so 9 comes before 10. Compared as text, "10" would come first.
    QTest::newRow("line ascending") << 20 << true;
    QTest::newRow("closed: a valid time before none") << 8 << true;
}

void TestBookmark::sortOrder()
{
    QFETCH(int, key);
    QFETCH(bool, aFirst);
    Bookmark a(QStringLiteral("/a"), 9, 1, QStringLiteral("B"));
    Bookmark b(QStringLiteral("/b"), 10, 1, QStringLiteral("a"));
    a.lastVisited = QDateTime::currentDateTime().addDays(-1);
    b.lastVisited = QDateTime::currentDateTime();
    a.lastClosed = QDateTime::currentDateTime();
    b.importance = 2;
    a.hits = 1;
    b.hits = 5;
    b.pinned = true;
    const BookmarkSortKeys keys{key, 0, 0};
    // Checked both ways round and against itself. Sorting needs a strict order, in which exactly
    // one of two different bookmarks comes first and none comes before itself.
    QCOMPARE(Bookmark::lessThan(a, b, keys), aFirst);
    QCOMPARE(Bookmark::lessThan(b, a, keys), !aFirst);
    QVERIFY(!Bookmark::lessThan(a, a, keys));
}

void TestBookmark::operatorLessUsesTheScopedSortKeys()
{
    Bookmark a(QStringLiteral("/a"), 1, 1, QStringLiteral("x"));
    Bookmark b(QStringLiteral("/b"), 1, 1, QStringLiteral("x"));
    a.hits = 1;
    b.hits = 2;
    // Without a scope there are no keys to compare, so neither bookmark is less than the other.
    QVERIFY(!(a < b) && !(b < a)); // no sort in progress
    {
        // Equal on the first key, so the second decides; the third is never reached.
        const BookmarkSortScope scope({1, 6, 4});
        // The titles are equal, so column 6 decides, and it puts the most hits first: b has 2, a
        // has 1.
        QVERIFY(b < a);
        {
            // An inner scope replaces the keys instead of adding to them. Column 4 is the
            // location, and "/a" comes before "/b".
            const BookmarkSortScope inner({4, 0, 0});
            QVERIFY(a < b);
        }
        // The end of the inner scope brings back the keys of the outer one, so scopes have to end
        // in the reverse order of their start.
        QVERIFY(b < a);
    }
    QVERIFY(!(b < a));
}

void TestBookmark::roundTripKeepsStoredItems()
{
    Bookmark source = fullRecord();
    // The uuid and the length are set here to show that they are not stored: the bookmark read
    // back has no uuid and a length of 0. The column 3 from fullRecord() likewise comes back as
    // -1.
    source.identity();
    source.length = 5;
    source.lastVisited = QDateTime(QDate(2022, 2, 3), QTime(4, 5, 6, 7), Qt::LocalTime);
    // Read before readBack() constructs its bookmark. That bookmark takes the next number like any
    // other, so the sequence does not come from the record.
    const int sequenceBefore = Bookmark::nextSequence();
    const Bookmark b = readBack(written(source), Bookmark::StoredVersion);

    QCOMPARE(b.location, source.location);
    QCOMPARE(b.title, source.title);
    QCOMPARE(b.hits, 2);
    QCOMPARE(b.lastVisited, source.lastVisited);
    QCOMPARE(b.lastClosed, source.lastClosed);
    QCOMPARE(b.importance, 4);
    QCOMPARE(b.category, QStringLiteral("Work"));
    QVERIFY(b.pinned);
    QCOMPARE(b.extraTexts, source.extraTexts);
    QCOMPARE(b.packages, source.packages);
    QCOMPARE(b.channel, source.channel);
    QCOMPARE(b.content, source.content);
    QCOMPARE(b.contentType, source.contentType);
    QCOMPARE(b.published, source.published);
    QCOMPARE(b.severity, 3);
    QCOMPARE(b.flag, 7);
    QCOMPARE(b.line, 12);
    QCOMPARE(b.column, -1);
    QCOMPARE(b.length, 0);
    QCOMPARE(b.sequence, sequenceBefore);
    QVERIFY(!b.hasUuid);

    // An empty category is replaced when writing, as goldenBytes() shows, so it comes back as
    // "Uncategorized" and not empty.
    Bookmark uncategorized = fullRecord();
    uncategorized.category.clear();
    QCOMPARE(readBack(written(uncategorized), 10).category, QStringLiteral("Uncategorized"));
}

void TestBookmark::goldenBytes()
{
    Bookmark b = fullRecord();
    b.location = QStringLiteral("/x");
    b.title = QStringLiteral("T");
    b.extraTexts = QStringList{QStringLiteral("e")};
    // packages, channel and content are null, while contentType is empty but not null. The stored
    // lengths differ, -1 against 0, and the expected bytes cover both.
    b.packages = QString();
    b.channel = QString();
    b.content = QString();
    b.contentType = QStringLiteral("");
    b.published = QDateTime();
    b.category.clear();
    b.line = -1;

    // The items must stand in exactly this order, as a record holds no names or tags. The closing
    // time is day 2458851 and 3 * 3600 + 4 * 60 + 5 = 11045 seconds, hence 11045000 milliseconds.
    const QByteArray expected = text("/x") + text("T") + int32(2)
                                + time(0, -1, char(0xff))          // no last visit
                                + time(2458851, 11045000, 2)       // 2020-01-02 03:04:05 UTC
                                + int32(4) + text("Uncategorized") // importance, category
                                + int32(1)                         // pinned
                                + int32(1) + text("e")             // extra texts
                                + text(QString()) + text(QString()) + text(QString()) + text("")
                                + time(0, -1, char(0xff)) // published
                                + int32(3) + int32(7) + int32(-1) + int32(-1);
    // Compared as hex so that a mismatch prints as readable digits instead of raw bytes.
    QCOMPARE(written(b).toHex(), expected.toHex());
}

void TestBookmark::olderVersionsReadTheirGroups_data()
{
    QTest::addColumn<int>("version");
    // A record of version n holds the first n groups. There are nine groups, so versions 9 and 10
    // read the same bytes.
    for (int v = 1; v <= 10; ++v)
        QTest::newRow(qPrintable(QString::number(v))) << v;
}

void TestBookmark::olderVersionsReadTheirGroups()
{
    QFETCH(int, version);
    const Bookmark source = fullRecord();
    // The groups of fullRecord() as each record version added them.
    const QByteArray groups[] = {
            text("/src/main.cpp") + text("main") + int32(2) + time(0, -1, char(0xff))
                    + time(2458851, 11045000, 2),
            int32(4) + text("Work"),
            int32(1),
            int32(2) + text("e1") + text("e2") + text("pkg"),
            text("ch") + text("<p>x</p>") + text("html") + time(2459341, 25689000, 2),
            int32(3),
            int32(7),
            int32(-1),
            int32(12),
    };
    QByteArray all;
    QByteArray older;
    for (int g = 0; g < 9; ++g) {
        all += groups[g];
        // For version 3 this takes groups 0 to 2: the basic items, the importance with its
        // category, and the pin.
        if (g < version)
            older += groups[g];
    }
    // Shows first that the groups put together are what write() produces, so that their beginnings
    // can stand for older records.
    QCOMPARE(written(source).toHex(), all.toHex());

    // The bytes after an older record belong to the next one and must stay unread.
    QDataStream stream(older + QByteArray("NEXT"));
    stream.setVersion(QDataStream::Qt_4_8);
    Bookmark b;
    b.read(stream, version);
    // QDataStream does not read ahead, so the device position tells exactly how many bytes read()
    // took.
    QCOMPARE(stream.device()->pos(), qint64(older.size()));
    QCOMPARE(stream.status(), QDataStream::Ok);

    QCOMPARE(b.location, source.location);
    QCOMPARE(b.lastClosed, source.lastClosed);
    // Items that the version lacks keep the value the constructor gave them. In version 1 the
    // category therefore stays empty and does not become "Uncategorized".
    QCOMPARE(b.importance, version > 1 ? 4 : 0);
    QCOMPARE(b.category, version > 1 ? QStringLiteral("Work") : QString());
    QCOMPARE(b.pinned, version > 2);
    QCOMPARE(b.extraTexts, version > 3 ? source.extraTexts : QStringList());
    QCOMPARE(b.packages, version > 3 ? source.packages : QString());
    QCOMPARE(b.content, version > 4 ? source.content : QString());
    QCOMPARE(b.published, version > 4 ? source.published : QDateTime());
    QCOMPARE(b.severity, version > 5 ? 3 : 0);
    QCOMPARE(b.flag, version > 6 ? 7 : 0);
    QCOMPARE(b.line, version > 8 ? 12 : -1);
}

void TestBookmark::readNormalisesLocations_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("location");
    // In a plain path '#' is part of the file name and must stay. In a file URL it starts a
    // reference, which is removed together with the protocol.
    QTest::newRow("plain path kept whole") << "/home/u/issue#12.txt"
                                           << "/home/u/issue#12.txt";
    QTest::newRow("file url loses protocol and reference") << "file:///home/u/a.html#top"
                                                           << "/home/u/a.html";
    QTest::newRow("web address whole") << "https://example.org/a?b=1#c"
                                       << "https://example.org/a?b=1#c";
}

void TestBookmark::readNormalisesLocations()
{
    QFETCH(QString, stored);
    QFETCH(QString, location);
    Bookmark b;
    // Set on the member directly, so the text is stored as it stands and the change can be seen to
    // happen in read().
    b.location = stored;
    QCOMPARE(readBack(written(b), 10).location, location);
}

void TestBookmark::truncatedRecordsReadWithoutCrash()
{
    const QByteArray all = written(fullRecord());
    // Cuts the record at every length from 0 up to one byte short of complete, so the data ends at
    // least once inside each item. The list can then hold at most the two texts that were stored.
    for (int cut = 0; cut < all.size(); ++cut) {
        const Bookmark b = readBack(all.left(cut), Bookmark::AllItemsVersion);
        QVERIFY(b.extraTexts.size() <= 2);
    }
    // A huge count of extra texts stops at the end of the stream.
    QByteArray huge = text("/x") + text("t") + int32(0) + time(0, -1, 0) + time(0, -1, 0) + int32(0)
                      + text("c") + int32(0) + int32(0x7fffffff) + text("only");
    // The count claims 2147483647 texts but one follows. The reader has to stop when the stream
    // runs out rather than trust the count, and it keeps the text it got.
    const Bookmark b = readBack(huge, 10);
    QCOMPARE(b.extraTexts, QStringList{QStringLiteral("only")});
    // An odd byte count of a text is corrupt data, not a crash.
    const Bookmark odd = readBack(int32(3) + QByteArray("abc"), 10);
    QVERIFY(odd.location.isEmpty());
}

void TestBookmark::fileTypeComesFromTheRegistryAndPictureFromThePackages()
{
    // Neither the ending .tar.gz nor the name MAKEFILE, which has no extension, has a type of its
    // own in the registry, so both fall into the group for other files.
    Bookmark archive(QStringLiteral("/src/archive.tar.gz"));
    QCOMPARE(archive.fieldText(25), QStringLiteral("(Other Files)"));
    QCOMPARE(Bookmark(QStringLiteral("/src/main.c")).fieldText(25),
             QStringLiteral("C Source Files"));
    QCOMPARE(Bookmark(QStringLiteral("/src/MAKEFILE")).fieldText(25),
             QStringLiteral("(Other Files)"));
    // No picture service is registered yet, and the bookmark then returns a null pixmap.
    QVERIFY(archive.choosePixmap(1).isNull());

    QPixmap picture(4, 4);
    // A new pixmap has undefined content, so it is filled before its image is compared.
    picture.fill(Qt::red);
    PackagePictures pictures;
    pictures.choose = [&](int kind) {
        return kind == 7 ? &picture : nullptr;
    };
    // Ends the registration when it goes out of scope. It is declared after pictures and so is
    // destroyed first, which means the service is not left pointing to a dead object.
    Service<OutputServices::Packages>::Registration registration(&pictures);
    QCOMPARE(archive.choosePixmap(7).toImage(), picture.toImage());
    QCOMPARE(archive.choosePixmap(7).toImage(), picture.toImage());
    QCOMPARE(pictures.calls, 1); // the picture is kept for the kind it was chosen for
    // Asking for another kind must not return the picture kept for kind 7.
    QVERIFY(archive.choosePixmap(1).isNull());
}

void TestBookmark::kitRowShowsBookmark()
{
    HistoryView view;
    view.addColumn(QStringLiteral("Title"));
    view.addColumn(QStringLiteral("Severity"));
    view.addColumn(QStringLiteral("Pin"));
    // Must match the three addColumn() calls above in number and order, as row->text(1) is looked
    // up through the second entry.
    view.columnIds = {Bookmark::TitleColumn, Bookmark::SeverityColumn, Bookmark::PinColumn};
    view.sortSpec = {Bookmark::LastVisitedColumn, 0, 0};
    Bookmark b(QStringLiteral("/src/x.cpp"), 3, 1, QStringLiteral("x.cpp"), 4);
    b.pinned = true;
    QPixmap picture(2, 2);
    // Starts with a value that is no column, so the check below fails if the row does not ask for
    // a picture.
    int chosenKind = -1;
    PackagePictures pictures;
    pictures.choose = [&](int kind) {
        chosenKind = kind;
        return &picture;
    };
    Service<OutputServices::Packages>::Registration registration(&pictures);
    auto *row = new HyperlinkListViewItem<Bookmark, HistoryView>(&view, nullptr, b);
    QCOMPARE(row->text(0), QStringLiteral("x.cpp"));
    QCOMPARE(row->text(1), QStringLiteral("Error"));
    QVERIFY(row->pixmap(0));
    // The kind passed to the service is the first sort key of the view, not the column in which
    // the picture appears.
    QCOMPARE(chosenKind, int(Bookmark::LastVisitedColumn));
    // The pin column shows a picture too, because the bookmark is pinned.
    QVERIFY(row->pixmap(2));
}

// The generated main creates the application object that the widgets and pixmaps need. The moc
// file is included because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestBookmark)
#include "tst_bookmark.moc"
