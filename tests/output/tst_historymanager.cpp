/*
 * Tests a store of bookmarks that is kept as one text value in the environment's settings. Tests
 * that save or load first make a HistorySettings, which installs temporary settings, and then
 * build a named HistoryManager, because a store reads its text while it is constructed. The others
 * use an unnamed store and watch its entries and the count of its change signals. Entries are
 * keyed by uuid: adding a record writes the uuid into the caller's own object, and the setters
 * find the entry again by it.
 */
#include "foundation/path.h"
#include "output/historymanager.h"
#include "properties/environmentsettings.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QDataStream>
#include <QDateTime>
#include <QLoggingCategory>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The environment's settings over two stores in a folder of their own, the program's settings
// while the object lives. History stores keep their entries in the second store.
class HistorySettings
{
public:
    HistorySettings() { make(); }
    // The global pointer is cleared in the destructor body, which runs before the members are
    // destroyed, so it does not outlive the settings it points to.
    ~HistorySettings() { environmentSettings = nullptr; }

    // The text a store keeps, and a text put there before a store is made.
    QString value(const QString &name) const { return m_settings->store(1)->value(name); }
    void setValue(const QString &name, const QString &text)
    {
        m_settings->store(1)->setValue(name, text);
    }
    EnvironmentSettings &settings() { return *m_settings; }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Writes both stores and reads them back into new settings, as the next run would.
    bool restart()
    {
        // Saving has to come before make(), which destroys the current settings together with
        // whatever was not written yet. The result is held back so that the caller can still check
        // the save after the reload.
        const bool saved = m_settings->saveSettings();
        make();
        return saved;
    }

private:
    void make()
    {
        // Resetting first destroys the old settings before new ones are built on the same two
        // files. Assigning the result of make_unique alone would create the new object while the
        // old one still existed.
        m_settings.reset();
        m_settings = std::make_unique<EnvironmentSettings>(Path(file("environment.xml")),
                                                           Path(file("windows.xml")));
        m_settings->setSavingEnabled(true);
        environmentSettings = m_settings.get();
    }

    // Declared before m_settings so that it is destroyed after it: the folder and its files are
    // still there while the settings go away.
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
};

Bookmark place(const QString &location, const QString &title = QString())
{
    return Bookmark(location, -1, -1, title);
}

QStringList locations(const QList<Bookmark> &list)
{
    QStringList result;
    for (const Bookmark &b : list)
        result << b.location;
    return result;
}

// The entries come out in uuid order, which says nothing about the order they were added in.
// Sorting the locations gives a list that can be compared with a fixed one.
QStringList storedLocations(const HistoryManager &store)
{
    QStringList result = locations(store.entries().values());
    result.sort();
    return result;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the test it is named after, which then runs once per row, so the two names have to change
// together.
class TestHistoryManager : public QObject
{
    Q_OBJECT

private slots:
    void storesAndLoadsThroughTheSetting();
    void storedTextIsVersionTenAndRecords();
    void loadDropsDuplicates_data();
    void loadDropsDuplicates();
    void loadDropsOldEntries_data();
    void loadDropsOldEntries();
    void damagedStoredValues_data();
    void damagedStoredValues();
    void cutRecordsKeepWhatWasRead();
    void addVisitCountsAndKeepsStoredValues();
    void disabledStoreRecordsNothing();
    void identityRule();
    void removals();
    void removePackageEntriesMatchesWholeNames();
    void addPackageFileTwiceGivesOneEntry();
    void sortedEntries();
    void waypoints();
    void unnamedStoreIsNeverSaved();
};

void TestHistoryManager::storesAndLoadsThroughTheSetting()
{
    HistorySettings settings;
    {
        // The store lives in a block of its own so that it is gone before restart() replaces the
        // settings it was built on. The second store then has only the files to take its entries
        // from.
        HistoryManager store(QStringLiteral("History/Files"), 0);
        Bookmark a = place("/src/a.cpp", "A");
        Bookmark b = place("http://example.org/", "Ex");
        store.addVisit(a);
        store.addVisit(b);
        // Pinning comes after the visits because addVisit() gives b its uuid. Before that the
        // setter would find no entry to change.
        store.setPinned(b, true);
        HistoryManager::saveAllBookmarks();
    }
    QVERIFY(!settings.value("History/Files").isEmpty());
    // Kept in the second store across runs, and never listed among the options.
    QVERIFY(settings.restart());
    QVERIFY(readBytes(settings.file("windows.xml")).contains("History/Files"));
    QVERIFY(!readBytes(settings.file("environment.xml")).contains("History/Files"));
    QVERIFY(settings.settings().pages().isEmpty());
    HistoryManager again(QStringLiteral("History/Files"), 0);
    QCOMPARE(storedLocations(again), (QStringList{"/src/a.cpp", "http://example.org/"}));
    for (const Bookmark &e : again.entries()) {
        QCOMPARE(e.hits, 1);
        QVERIFY(e.lastVisited.isValid());
        // Only the web address was pinned, so this shows both that the pin was saved and that it
        // did not spread to the other entry.
        QCOMPARE(e.pinned, e.location.startsWith("http"));
        QVERIFY(e.hasUuid);
    }
}

void TestHistoryManager::storedTextIsVersionTenAndRecords()
{
    HistorySettings settings;
    HistoryManager store(QStringLiteral("S"), 0);
    Bookmark a = place("/a");
    Bookmark b = place("/b");
    store.updateEntry(a);
    store.updateEntry(b);
    HistoryManager::saveAllBookmarks();

    // Builds the saved form by hand: a big-endian 32-bit version, the bytes 00 00 00 0a, then the
    // records back to back with no count before them. The stream version is fixed because it
    // decides how dates are laid out, and a change there would make texts already stored
    // unreadable.
    QByteArray expected;
    QDataStream stream(&expected, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << qint32(10);
    for (const Bookmark &e : store.entries()) // identity order
        e.write(stream);
    QCOMPARE(settings.value("S"), QString::fromLatin1(expected.toBase64()));
}

void TestHistoryManager::loadDropsDuplicates_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QStringList>("titles");
    // Three records are loaded: first, second and first again, all for /x. Rule 0 looks at the
    // location alone and keeps one. Rule 1 also looks at the title, so only the repeated third
    // record is dropped.
    QTest::newRow("rule 0: one per location, the first") << 0 << QStringList{"first"};
    QTest::newRow("rule 1: one per location and title") << 1 << QStringList{"first", "second"};
}

void TestHistoryManager::loadDropsDuplicates()
{
    QFETCH(int, rule);
    QFETCH(QStringList, titles);
    HistorySettings settings;
    settings.setValue("D",
                      HistoryManager::encode(
                              {place("/x", "first"), place("/x", "second"), place("/x", "first")}));
    HistoryManager store(QStringLiteral("D"), rule);
    QStringList loaded;
    for (const Bookmark &e : store.entries())
        loaded << e.title;
    loaded.sort();
    QCOMPARE(loaded, titles);
}

void TestHistoryManager::loadDropsOldEntries_data()
{
    QTest::addColumn<int>("visitedDaysAgo");
    QTest::addColumn<int>("publishedDaysAgo");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<QString>("packages");
    QTest::addColumn<bool>("kept");
    // The limit lies between 60 and 61 days, and -1 leaves a time unset. A record without times
    // does not expire, and a pin protects a record of any age in this table, while a package name
    // does not.
    QTest::newRow("visited 60 days ago") << 60 << -1 << false << "" << true;
    QTest::newRow("visited 61 days ago") << 61 << -1 << false << "" << false;
    QTest::newRow("published 61 days ago") << -1 << 61 << false << "" << false;
    QTest::newRow("published 60 days ago") << -1 << 60 << false << "" << true;
    QTest::newRow("no times") << -1 << -1 << false << "" << true;
    QTest::newRow("pinned, 400 days") << 400 << -1 << true << "" << true;
    // The record of an installed file expires like any other, so that a store of installed
    // files does not grow with every package ever installed.
    QTest::newRow("installed by a package, 61 days") << 61 << -1 << false << "pkg" << false;
    QTest::newRow("installed by a package, 60 days") << 60 << -1 << false << "pkg" << true;
}

void TestHistoryManager::loadDropsOldEntries()
{
    QFETCH(int, visitedDaysAgo);
    QFETCH(int, publishedDaysAgo);
    QFETCH(bool, pinned);
    QFETCH(QString, packages);
    QFETCH(bool, kept);
    HistorySettings settings;
    Bookmark b = place("/old");
    // Taken before the store loads, so a record from 60 days ago can be a little older than that
    // by the time its age is checked. The 60-day rows must be kept all the same.
    const QDateTime now = QDateTime::currentDateTime();
    if (visitedDaysAgo >= 0)
        b.lastVisited = now.addDays(-visitedDaysAgo);
    if (publishedDaysAgo >= 0)
        b.published = now.addDays(-publishedDaysAgo);
    b.pinned = pinned;
    b.packages = packages;
    // The second record has no times and is kept in each row, so the store ends with two entries
    // or with one. A load that failed altogether would give none and could not pass for an expired
    // entry.
    settings.setValue("O", HistoryManager::encode({b, place("/new")}));
    HistoryManager store(QStringLiteral("O"), 0);
    QCOMPARE(store.entries().size(), kept ? 2 : 1);
}

void TestHistoryManager::damagedStoredValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warns");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("not base64") << "!!not*base64!!" << true;
    // Four bytes that form a complete version number, only not the 10 that is written today. The
    // next row has two bytes, too few for a version at all.
    QTest::newRow("version 9") << QString::fromLatin1(QByteArray::fromHex("00000009").toBase64())
                               << true;
    QTest::newRow("only part of a version")
            << QString::fromLatin1(QByteArray::fromHex("0000").toBase64()) << true;
    QByteArray random(300, '\0');
    // The fixed seed gives the same 300 bytes in every run, so a failure can be repeated.
    QRandomGenerator generator(7);
    for (char &c : random)
        c = char(generator.bounded(256));
    QTest::newRow("random bytes") << QString::fromLatin1(random.toBase64()) << true;
}

void TestHistoryManager::damagedStoredValues()
{
    QFETCH(QString, text);
    QFETCH(bool, warns);
    HistorySettings settings;
    settings.setValue("X", text);
    // The expected message has to be announced before the store is made, since the constructor
    // does the loading. A message announced here that never comes fails the test, so the row also
    // proves that the warning is given.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored history"));
    HistoryManager store(QStringLiteral("X"), 0);
    QVERIFY(store.entries().isEmpty());
}

void TestHistoryManager::cutRecordsKeepWhatWasRead()
{
    QList<Bookmark> list;
    for (int i = 0; i < 5; ++i)
        list << place(QStringLiteral("/file%1").arg(i), QStringLiteral("title %1").arg(i));
    const QByteArray full = QByteArray::fromBase64(HistoryManager::encode(list).toLatin1());
    // Cut inside the last record: the whole records and the part read are kept.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ends inside a record"));
    // Three bytes off the end damage only the tail of the fifth record. Its location stands at the
    // start and is still read, so five records come back instead of four.
    const QList<Bookmark> lastCut
            = HistoryManager::decode(QString::fromLatin1(full.left(full.size() - 3).toBase64()), 1);
    QCOMPARE(lastCut.size(), 5);
    QCOMPARE(lastCut[4].location, list[4].location);

    // Every other cut point: never more records than were written, the whole ones intact.
    QLoggingCategory::setFilterRules(QStringLiteral("ambrel.history.warning=false"));
    // Starts at 4, where just the version is left, and goes on in steps of 3 so that cuts fall at
    // many places inside the fields. Warnings are switched off for the loop, and only after the
    // check above, which needs its warning to arrive.
    for (int cut = 4; cut < full.size(); cut += 3) {
        const auto loaded
                = HistoryManager::decode(QString::fromLatin1(full.left(cut).toBase64()), 1);
        QVERIFY(loaded.size() <= 5);
        // The condition i + 1 < size leaves out the last record, which may have been cut before
        // its title was complete.
        for (int i = 0; i + 1 < loaded.size(); ++i)
            QCOMPARE(loaded[i].title, list[i].title);
    }
    // The rules hold for the whole process, so they are cleared here for the tests that run
    // afterwards.
    QLoggingCategory::setFilterRules(QString());
}

void TestHistoryManager::addVisitCountsAndKeepsStoredValues()
{
    HistoryManager store;
    QSignalSpy spy(&store, &HistoryManager::changed);
    Bookmark first(QStringLiteral("/a.cpp"), 10, 1, QStringLiteral("A"));
    store.addVisit(first);
    QVERIFY(first.hasUuid);
    QCOMPARE(spy.count(), 1);

    Bookmark again(QStringLiteral("/a.cpp"), -1, 1, QStringLiteral("A"));
    again.title.clear();
    store.addVisit(again);
    QCOMPARE(store.entries().size(), 1);
    Bookmark stored = store.entries().first();
    QCOMPARE(stored.hits, 2);
    QCOMPARE(stored.line, 10);
    QCOMPARE(stored.title, QStringLiteral("A"));
    QVERIFY(!again.hasUuid); // the location was known: the record was not added

    Bookmark moved(QStringLiteral("/a.cpp"), 0, 1, QStringLiteral("B"));
    store.addVisit(moved);
    stored = store.entries().first();
    QCOMPARE(stored.line, 0);
    QCOMPARE(stored.title, QStringLiteral("B"));

    // Two entries with one location (possible after a load under rule 1) both count.
    Bookmark twin(QStringLiteral("/a.cpp"), 1, 1, QStringLiteral("twin"));
    store.updateEntry(twin);
    store.addVisit(moved);
    for (const Bookmark &e : store.entries())
        QCOMPARE(e.title, QStringLiteral("B"));
    // updateEntry() stores the twin without counting a visit, so its hits go from 0 to 1 with the
    // one addVisit() that follows.
    QCOMPARE(store.entries().value(twin.uuid).hits, 1);
}

void TestHistoryManager::disabledStoreRecordsNothing()
{
    HistoryManager store;
    Bookmark a = place("/a");
    store.updateEntry(a);
    QSignalSpy spy(&store, &HistoryManager::changed);
    // One entry is stored before the store is switched off, so that the setters below have
    // something they could change. Without it they would do nothing even in an enabled store.
    store.setEnabled(false);
    Bookmark b = place("/b");
    store.addVisit(b);
    store.updateEntry(b);
    store.setPinned(a, true);
    store.setImportance(a, 5);
    store.setCategory(a, "C");
    QCOMPARE(spy.count(), 0);
    QCOMPARE(store.entries().size(), 1);
    QVERIFY(!store.isPinned(a));
    store.removeEntry(a); // removing still works
    QCOMPARE(spy.count(), 1);
    // The store is already empty here, and clear() signals all the same. removeFrom(),
    // removeFile() and removePackageEntries() differ: they stay silent when nothing was removed.
    store.clear();
    QCOMPARE(spy.count(), 2);
}

void TestHistoryManager::identityRule()
{
    HistoryManager store;
    Bookmark a = place("/a");
    store.updateEntry(a);
    QSignalSpy spy(&store, &HistoryManager::changed);

    // Has the location of a stored entry but no uuid. The setter gives it a new uuid, finds no
    // entry under that, and changes nothing: a shared location does not make two records the same.
    Bookmark stranger = place("/a");
    store.setCategory(stranger, "Work");
    QVERIFY(stranger.hasUuid);
    QVERIFY(stranger.uuid != a.uuid);
    QCOMPARE(spy.count(), 0);

    store.setCategory(a, "Work");
    store.setCategory(a, "Work"); // unchanged: no signal
    store.setImportance(a, 2);
    store.setPinned(a, true);
    // Four calls, three signals: the category once, the importance and the pin.
    QCOMPARE(spy.count(), 3);
    QVERIFY(a.category.isEmpty()); // the record passed in stays as it was
    QVERIFY(store.isPinned(a));
    QCOMPARE(store.entries().value(a.uuid).category, QStringLiteral("Work"));
    QCOMPARE(store.entries().value(a.uuid).importance, 2);

    store.removeEntry(stranger);
    QCOMPARE(spy.count(), 3);
}

void TestHistoryManager::removals()
{
    HistoryManager store;
    QList<Bookmark> trail;
    for (int i = 0; i < 4; ++i) {
        trail << place(QStringLiteral("/w%1").arg(i));
        // The list element itself is passed, not a copy, so the uuid the store assigns ends up in
        // the trail and can be used for the removals below.
        store.updateEntry(trail.last());
    }
    QSignalSpy spy(&store, &HistoryManager::changed);
    store.removeFrom(Bookmark()); // an empty location removes nothing
    QCOMPARE(store.entries().size(), 4);
    // Removes this entry and those created after it, here /w2 and /w3, with a single signal for
    // both.
    store.removeFrom(trail[2]);
    QCOMPARE(storedLocations(store), (QStringList{"/w0", "/w1"}));
    store.removeFrom(trail[3]); // nothing at or after it any more: no signal
    QCOMPARE(spy.count(), 1);
    store.removeFrom(trail[0]);
    QVERIFY(store.entries().isEmpty());

    Bookmark x = place("/dup", "1");
    Bookmark y = place("/dup", "2");
    store.updateEntry(x);
    store.updateEntry(y);
    spy.clear();
    store.removeFile("/none");
    QCOMPARE(spy.count(), 0);
    store.removeFile("/dup");
    QCOMPARE(store.entries().size(), 1);
    // Only one of the two entries for /dup is removed, the one with the smaller uuid. The test
    // compares uuids, not titles, because it is not fixed which title gets the smaller one.
    QCOMPARE(store.entries().firstKey(), qMax(x.uuid, y.uuid)); // the first in identity order
    QCOMPARE(spy.count(), 1);
}

void TestHistoryManager::removePackageEntriesMatchesWholeNames()
{
    HistoryManager store;
    // The field is a list of names split at semicolons, in which empty parts do no harm. Removing
    // foo takes the first, second and last of these. The name foobar only begins with it, and Foo
    // differs in case.
    const QStringList packages{"foo", ";;bar;foo;", "foobar", "bar;Foo", "", "foo;foo"};
    for (const QString &p : packages) {
        Bookmark b = place("/" + p);
        b.packages = p;
        store.updateEntry(b);
    }
    QSignalSpy spy(&store, &HistoryManager::changed);
    store.removePackageEntries("foo");
    QCOMPARE(spy.count(), 1);
    QStringList left;
    for (const Bookmark &e : store.entries())
        left << e.packages;
    left.sort();
    QCOMPARE(left, (QStringList{"", "bar;Foo", "foobar"}));
    store.removePackageEntries("foo");
    QCOMPARE(spy.count(), 1);
}

void TestHistoryManager::addPackageFileTwiceGivesOneEntry()
{
    HistoryManager store;
    store.addPackageFile("Readme", "/pkg/readme.txt", "Docs", 4, true, "p1");
    store.addPackageFile("Readme", "/pkg/readme.txt", "Docs", 5, false, "p1;p2");
    // Another title for a known location does not make a second entry. The title is replaced and
    // the hits rise to 3.
    store.addPackageFile("Other", "/pkg/readme.txt", "Docs", 1, false, "p3");
    QCOMPARE(store.entries().size(), 1); // one per location: the visit only counts
    const Bookmark e = store.entries().first();
    QCOMPARE(e.title, QStringLiteral("Other"));
    QCOMPARE(e.hits, 3);

    HistoryManager byTitle;
    byTitle.addPackageFile("Readme", "/pkg/readme.txt", "Docs", 4, true, "p1");
    // Same title and location as the call before, but a different category, rating, pin and
    // package list. The entry takes over all four from the later call, even where that removes the
    // pin.
    byTitle.addPackageFile("Readme", "/pkg/readme.txt", "Help", 5, false, "p1;p2");
    QCOMPARE(byTitle.entries().size(), 1);
    const Bookmark r = byTitle.entries().first();
    QCOMPARE(r.category, QStringLiteral("Help"));
    QCOMPARE(r.importance, 5);
    QVERIFY(!r.pinned);
    QCOMPARE(r.packages, QStringLiteral("p1;p2"));
    QCOMPARE(r.hits, 2);
}

void TestHistoryManager::sortedEntries()
{
    HistoryManager store;
    QList<int> sequences;
    for (int i = 0; i < 5; ++i) {
        Bookmark b = place(QStringLiteral("/s%1").arg(i));
        b.hits = i % 2;
        sequences << b.sequence;
        store.updateEntry(b);
    }
    const QList<Bookmark> lowest = store.sortedEntries({24, 0, 0}, 3);
    QCOMPARE(locations(lowest), (QStringList{"/s0", "/s1", "/s2"}));
    // With all three keys 0 nothing is sorted, and the limit of 3 does not apply either: all five
    // entries come back in uuid order.
    const QList<Bookmark> all = store.sortedEntries({0, 0, 0}, 3);
    QCOMPARE(all.size(), 5);
    QCOMPARE(locations(all), locations(store.entries().values()));
    // The hits are 0, 1, 0, 1, 0 for /s0 to /s4. The two visited entries come first, and equal
    // ones follow by location. A first key of 0 does not keep the other two from being used.
    const QList<Bookmark> byHits = store.sortedEntries({0, 6, 4}, 9999);
    QCOMPARE(locations(byHits), (QStringList{"/s1", "/s3", "/s0", "/s2", "/s4"}));
    Bookmark probe;
    QVERIFY(!(probe < probe)); // no definition is left installed
}

void TestHistoryManager::waypoints()
{
    HistoryManager store;
    QList<Bookmark> trail;
    for (int i = 0; i < 3; ++i) {
        trail << place(QStringLiteral("/w%1").arg(i));
        Bookmark unrelated; // sequence numbers need not be consecutive
        Q_UNUSED(unrelated);
        store.updateEntry(trail.last());
    }
    // Each unrelated bookmark leaves a gap in the numbering, so the neighbour must be found as the
    // nearest entry in order, not by adding one. At either end the result is a bookmark with an
    // empty location.
    QCOMPARE(store.nextEntry(trail[0]).location, QStringLiteral("/w1"));
    QCOMPARE(store.nextEntry(trail[1]).location, QStringLiteral("/w2"));
    QVERIFY(store.nextEntry(trail[2]).location.isEmpty());
    QCOMPARE(store.previousEntry(trail[2]).location, QStringLiteral("/w1"));
    QVERIFY(store.previousEntry(trail[0]).location.isEmpty());
    // A new, empty bookmark counts as standing after the whole trail, so its previous entry is the
    // newest one.
    QCOMPARE(store.previousEntry(Bookmark()).location, QStringLiteral("/w2"));
}

void TestHistoryManager::unnamedStoreIsNeverSaved()
{
    HistorySettings settings;
    // Without a name the store has no setting to write to. The settings object above is still
    // needed, so that there is a second store in which a stray value would show up.
    HistoryManager store;
    Bookmark a = place("/a");
    store.addVisit(a);
    HistoryManager::saveAllBookmarks();
    QVERIFY(settings.settings().store(1)->entries().isEmpty());
}

// The test class is defined in a source file, so the code moc generates for it has to be included
// after it, as the next line does.
QTEST_MAIN(TestHistoryManager)
#include "tst_historymanager.moc"
