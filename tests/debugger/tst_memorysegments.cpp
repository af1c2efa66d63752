/*
 * Checks the sorted list of address ranges, the collection of memory segments and the text form of
 * an address range. Range tests insert start, end and kind triples and compare a compact string of
 * the whole list, so order, merging and count are checked at once. Segment tests feed
 * collectSegmentInformation() from a fake executable and a fake project memory map, which is
 * visible only while its Service registration lives. Together they fix the order of sources: the
 * executable's segments, then the memory map, then the image's loaded parts.
 */
#include "testregistry.h"

#include "debugger/addressrangelist.h"
#include "debugger/segmentinformation.h"
#include "fakeexecutablefile.h"
#include "foundation/service.h"

#include <QTest>

namespace {

using Ranges = QVector<QVector<quint32>>; // {start, end, kind}

// Writes each range as start-end/kind in decimal, in list order, so one string comparison also
// shows a wrong order or a leftover range. Both ends are inclusive.
QString describe(const AddressRangeList &list)
{
    QStringList parts;
    for (int i = 0; i < list.count(); ++i) {
        const AddressRange &r = list.at(i);
        parts << QStringLiteral("%1-%2/%3").arg(r.start).arg(r.end).arg(r.kind);
    }
    return parts.join(QLatin1Char(' '));
}

// A project memory map with fixed contents that logs the configurations it is asked for. The
// ranges go in out of address order, and FLASH and BOOT share a start, so the caller's sorting and
// its handling of equal starts both show in the result.
class MemoryMapFake : public ProjectMemoryMap
{
public:
    bool segments(ProjectElement *, const QString &configuration, AddressRangeList &out) override
    {
        asked << configuration;
        if (!hasMap)
            return false;
        out.insert(0x20000000, 0x2000ffff, 0, false, "RAM");
        out.insert(0x08000000, 0x0807ffff, 0, false, "FLASH");
        out.insert(0x08000000, 0x08000fff, 0, false, "BOOT");
        return true;
    }
    bool hasMap = true;
    QStringList asked;
};

// Writes name@start+size with the start in hexadecimal and the size in decimal, so 0x1000 bytes at
// 0x08000000 read as @8000000+4096.
QString describe(const SegmentInformationList &segments)
{
    QStringList parts;
    for (const auto &s : segments)
        parts << QStringLiteral("%1@%2+%3").arg(s->name()).arg(s->start(), 0, 16).arg(s->size());
    return parts.join(QLatin1Char(' '));
}

} // namespace

class tst_MemorySegments : public QObject
{
    Q_OBJECT

private slots:
    void insertMergesRangesOfOneKind_data();
    void insertMergesRangesOfOneKind();
    void namesAreKeptAndOptional();
    void totalCountsBytesOrSpan();
    void segmentsComeFromTheExecutableFirst();
    void segmentsFallBackOnTheMemoryMap();
    void addressRangeUsesTheTargetAddressFormat_data();
    void addressRangeUsesTheTargetAddressFormat();
};

void tst_MemorySegments::insertMergesRangesOfOneKind_data()
{
    QTest::addColumn<Ranges>("before");
    QTest::addColumn<Ranges>("inserted");
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QString>("after");

    // 10-20 overlaps 15-30 and grows to 10-30, which then also takes in 21-25.
    QTest::newRow("overlaps join")
            << Ranges{{15, 30, 0}, {21, 25, 0}} << Ranges{{10, 20, 0}} << true << "10-30/0";
    QTest::newRow("other kinds stay apart")
            << Ranges{{15, 30, 1}, {21, 25, 1}} << Ranges{{10, 20, 0}} << true
            << "10-20/0 15-30/1 21-25/1";
    // Ends are inclusive, so 30 and 31 touch without sharing an address and still become one
    // range.
    QTest::newRow("adjacent after")
            << Ranges{{10, 30, 0}} << Ranges{{31, 40, 0}} << true << "10-40/0";
    QTest::newRow("adjacent before")
            << Ranges{{31, 40, 0}} << Ranges{{10, 30, 0}} << true << "10-40/0";
    // The new range touches both neighbours, 9 + 1 = 10 and 20 + 1 = 21, so three ranges become
    // one.
    QTest::newRow("bridges two") << Ranges{{0, 9, 0}, {21, 30, 0}} << Ranges{{10, 20, 0}} << true
                                 << "0-30/0";
    QTest::newRow("without merging stays sorted")
            << Ranges{{10, 30, 0}, {50, 60, 0}} << Ranges{{31, 40, 0}} << false
            << "10-30/0 31-40/0 50-60/0";
    QTest::newRow("swapped ends") << Ranges{} << Ranges{{40, 31, 0}} << true << "31-40/0";
    // In 32 bits, 0 - 1 wraps to 0xFFFFFFFF, the end of the other range. The adjacency test must
    // not take the two for neighbours.
    QTest::newRow("start 0 joins nothing below")
            << Ranges{{0xFFFFFFF0u, 0xFFFFFFFFu, 0}} << Ranges{{0, 9, 0}} << true
            << "0-9/0 4294967280-4294967295/0";
    // The mirror case: 0xFFFFFFFF + 1 wraps to 0, where the other range starts.
    QTest::newRow("top of the space joins nothing above")
            << Ranges{{0, 9, 0}} << Ranges{{0xFFFFFFF0u, 0xFFFFFFFFu, 0}} << true
            << "0-9/0 4294967280-4294967295/0";
    QTest::newRow("contained one is swallowed")
            << Ranges{{12, 14, 0}, {100, 200, 0}} << Ranges{{10, 20, 0}} << true
            << "10-20/0 100-200/0";
}

void tst_MemorySegments::insertMergesRangesOfOneKind()
{
    QFETCH(Ranges, before);
    QFETCH(Ranges, inserted);
    QFETCH(bool, merge);
    QFETCH(QString, after);
    AddressRangeList list;
    // The starting ranges go in without merging, so overlapping ones of the same kind are still
    // separate when the insertion under test runs.
    for (const auto &r : before)
        list.insert(r[0], r[1], int(r[2]), false, nullptr);
    for (const auto &r : inserted)
        list.insert(r[0], r[1], int(r[2]), merge, nullptr);
    QCOMPARE(describe(list), after);
}

void tst_MemorySegments::namesAreKeptAndOptional()
{
    AddressRangeList list;
    list.insert(0x100, 0x1ff, 2, true, "RAM");
    list.insert(0x000, 0x0ff);
    QCOMPARE(list.count(), 2);
    // The unnamed range was inserted last but comes first, because the list is ordered by start.
    // Its name is null and not just empty.
    QVERIFY(list.at(0).name.isNull());
    QCOMPARE(list.at(1).name, QByteArray("RAM"));
    list.clear();
    QVERIFY(list.isEmpty());
}

void tst_MemorySegments::totalCountsBytesOrSpan()
{
    AddressRangeList list;
    QCOMPARE(list.total(false), quint64(0));
    QCOMPARE(list.total(true), quint64(0));
    list.insert(40, 49);
    list.insert(10, 30);
    // Without the span flag the sizes add up: 10-30 is 21 bytes and 40-49 is 10, so 31. With it
    // the gap counts as well: 49 - 10 + 1 = 40.
    QCOMPARE(list.total(false), quint64(31));
    QCOMPARE(list.total(true), quint64(40));
    // The whole address space is counted without wrapping.
    AddressRangeList all;
    all.insert(0, 0xFFFFFFFFu);
    QCOMPARE(all.total(false), quint64(1) << 32);
}

void tst_MemorySegments::segmentsComeFromTheExecutableFirst()
{
    MemoryMapFake map;
    Service<ProjectMemoryMap>::Registration registration(&map);
    SegmentInformationList segments;
    // Without an executable the call fails and leaves the list empty, even though a memory map is
    // registered.
    QVERIFY(!collectSegmentInformation(nullptr, nullptr, "Debug", segments));
    QVERIFY(segments.empty());

    FakeExecutableFile file;
    file.segmentList = {{"RAM", 0x20000000, 0x8000},
                        {"FLASH", 0x08000000, 0x80000},
                        {"VECTORS", 0x08000000, 0x400},
                        {"CCM", 0x10000000, 0x10000}};
    QVERIFY(collectSegmentInformation(&file, nullptr, "Debug", segments));
    // Results are ordered by start. VECTORS and FLASH both start at 0x08000000, and the smaller
    // one, 0x400 bytes, is the one kept.
    QCOMPARE(describe(segments), "VECTORS@8000000+1024 CCM@10000000+65536 RAM@20000000+32768");
    // As soon as the executable has segments of its own, the memory map isn't even asked.
    QVERIFY(map.asked.isEmpty());
}

void tst_MemorySegments::segmentsFallBackOnTheMemoryMap()
{
    FakeExecutableFile file;
    SegmentInformationList segments;
    // Without a memory map there are no segments, and that is no failure.
    QVERIFY(collectSegmentInformation(&file, nullptr, "Debug", segments));
    QVERIFY(segments.empty());

    MemoryMapFake map;
    Service<ProjectMemoryMap>::Registration registration(&map);
    QVERIFY(collectSegmentInformation(&file, nullptr, "Release", segments));
    QCOMPARE(map.asked, QStringList{"Release"});
    // Inclusive ends become sizes: 0x08000fff - 0x08000000 + 1 = 4096. FLASH gives way to BOOT,
    // which is smaller and has the same start.
    QCOMPARE(describe(segments), "BOOT@8000000+4096 RAM@20000000+65536");
    for (const auto &s : segments) {
        QVERIFY(s->spaceName().isEmpty());
        QCOMPARE(s->used(), 0u);
    }
    // A registered map that reports failure counts like no map: the call still succeeds with an
    // empty list.
    map.hasMap = false;
    segments.clear();
    QVERIFY(collectSegmentInformation(&file, nullptr, "Release", segments));
    QVERIFY(segments.empty());

    // The image's loaded parts come last: after the memory map, never before it.
    file.loadSegmentList = {{"LOAD0 R-X", 0x08000000, 0x200}};
    QVERIFY(collectSegmentInformation(&file, nullptr, "Release", segments));
    QCOMPARE(describe(segments), "LOAD0 R-X@8000000+512");
    map.hasMap = true;
    segments.clear();
    QVERIFY(collectSegmentInformation(&file, nullptr, "Release", segments));
    QCOMPARE(describe(segments), "BOOT@8000000+4096 RAM@20000000+65536");
}

void tst_MemorySegments::addressRangeUsesTheTargetAddressFormat_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("size");
    QTest::addColumn<QString>("text");
    // The last address is start + size - 1, here 0x20000000 + 0x8000 - 1. Both ends are padded to
    // eight lower-case hexadecimal digits.
    QTest::newRow("range") << 0x20000000u << 0x8000u << "20000000-20007fff";
    // A size of 0 has no last address, so only the start is shown.
    QTest::newRow("no size") << 0xABCu << 0u << "00000abc";
    QTest::newRow("one byte") << 0x10u << 1u << "00000010-00000010";
    // Start + size is exactly 2^32 here and wraps to 0 in 32 bits; taking 1 away still has to give
    // ffffffff.
    QTest::newRow("top") << 0xFFFFFF00u << 0x100u << "ffffff00-ffffffff";
}

void tst_MemorySegments::addressRangeUsesTheTargetAddressFormat()
{
    QFETCH(quint32, start);
    QFETCH(quint32, size);
    QFETCH(QString, text);
    QCOMPARE(formatAddressRange(start, size), text);
}

// Nothing here needs widgets, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_MemorySegments)
#include "tst_memorysegments.moc"
