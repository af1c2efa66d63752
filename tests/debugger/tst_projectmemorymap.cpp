/*
 * Checks how a memory map in XML becomes a list of address ranges, first straight from a file and
 * then through a project's property. The table-driven test writes each content to a temporary
 * file, reads it and compares the ranges as one line of text. The project test sets the file name
 * for one configuration and asks for the segments of that and of another. A return value of false
 * means there is no map, which is distinct from a map whose segments were left out.
 */
#include "../explorer/explorerfixture.h"
#include "testregistry.h"

#include "debugger/addressrangelist.h"
#include "debugger/executablefile.h"
#include "debugger/views/projectfilememorymap.h"
#include "foundation/service.h"
#include "projects/projectsystem.h"

#include <QTest>

namespace {

// Joins the ranges in list order as name@start-end, in hexadecimal without prefix or padding. The
// end is the last address inside the range, so 0x08000000 with size 0x80000 gives
// FLASH@8000000-807ffff.
QString describeMemoryMap(const AddressRangeList &list)
{
    QStringList parts;
    for (int i = 0; i < list.count(); ++i) {
        const AddressRange &range = list.at(i);
        parts << QStringLiteral("%1@%2-%3")
                         .arg(QString::fromUtf8(range.name))
                         .arg(range.start, 0, 16)
                         .arg(range.end, 0, 16);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class tst_ProjectMemoryMap : public QObject
{
    Q_OBJECT

private slots:
    void readsSegmentsOfAFile_data();
    void readsSegmentsOfAFile();
    void projectPropertyNamesTheFile();
};

void tst_ProjectMemoryMap::readsSegmentsOfAFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("hasMap");
    QTest::addColumn<QString>("segments");

    // Segments count at any of the depths used here, and numbers follow the C prefixes: 536870912
    // is 0x20000000, and the leading zero makes 0100000 octal, which is 0x8000. RAM therefore ends
    // at 20007fff.
    QTest::newRow("nested, bases")
            << QByteArray("<!DOCTYPE Board_Memory_Definition_File>\n"
                          "<Root name=\"board\">\n"
                          " <MemorySegment name=\"FLASH\" start=\"0x08000000\""
                          " size=\"0x80000\" access=\"ReadOnly\">\n"
                          "  <RegisterGroup name=\"none\"/>\n"
                          " </MemorySegment>\n"
                          " <Group><MemorySegment name=\"RAM\" start=\"536870912\""
                          " size=\"0100000\"/></Group>\n"
                          "</Root>\n")
            << true << "FLASH@8000000-807ffff RAM@20000000-20007fff";
    // A lacks a size, B lacks a start, C is empty and D starts above 32 bits, so all four are
    // dropped. E would run to 0x1000000ef and is cut at ffffffff instead of wrapping round.
    QTest::newRow("no size, no start, empty, past the end")
            << QByteArray("<Root><MemorySegment name=\"A\" start=\"0x100\"/>"
                          "<MemorySegment name=\"B\" size=\"16\"/>"
                          "<MemorySegment name=\"C\" start=\"0x100\" size=\"0\"/>"
                          "<MemorySegment name=\"D\" start=\"0x1ffffffff\" size=\"4\"/>"
                          "<MemorySegment name=\"E\" start=\"0xfffffff0\" size=\"0x100\"/></Root>")
            << true << "E@fffffff0-ffffffff";
    // The text stops inside a tag, so the reading fails as a whole and segment A does not reach
    // the list.
    QTest::newRow("damaged") << QByteArray("<Root><MemorySegment name=\"A\" start=\"0\"") << false
                             << "";
    QTest::newRow("empty file") << QByteArray() << false << "";
}

void tst_ProjectMemoryMap::readsSegmentsOfAFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, hasMap);
    QFETCH(QString, segments);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board_MemoryMap.xml"));
    QVERIFY(ExplorerFixture::writeFile(path, content));
    AddressRangeList list;
    // The list is compared after a failed reading too, since that must leave it empty.
    QCOMPARE(ProjectFileMemoryMap::readFile(path, list), hasMap);
    QCOMPARE(describeMemoryMap(list), segments);
}

void tst_ProjectMemoryMap::projectPropertyNamesTheFile()
{
    ExplorerFixture::Solution solution;
    ProjectFileMemoryMap map;
    AddressRangeList list;
    // No property, no memory map.
    QVERIFY(!map.segments(solution.app, QStringLiteral("Debug"), list));
    // A null project is answered with false, as is a project without the property.
    QVERIFY(!map.segments(nullptr, QStringLiteral("Debug"), list));
    QVERIFY(ExplorerFixture::writeFile(solution.dir.filePath(QStringLiteral("app/board.xml")),
                                       "<Root><MemorySegment name=\"RAM\" start=\"0x20000000\""
                                       " size=\"0x8000\"/></Root>"));
    // A relative name is taken from the project's folder, macros expanded.
    ExplorerFixture::set(solution.app,
                         QStringLiteral("Debug"),
                         QStringLiteral("linker_memory_map_file"),
                         QStringLiteral("$(ProjectDir)/board.xml"));
    QVERIFY(map.segments(solution.app, QStringLiteral("Debug"), list));
    QCOMPARE(describeMemoryMap(list), QStringLiteral("RAM@20000000-20007fff"));
    // Emptied so that the count of 1 below can come from the second reading alone.
    list.clear();
    ExplorerFixture::set(solution.app,
                         QStringLiteral("Debug"),
                         QStringLiteral("linker_memory_map_file"),
                         QStringLiteral("board.xml"));
    // The bare name gives the same file as the one with the macro, though the test does not run in
    // the project's folder.
    QVERIFY(map.segments(solution.app, QStringLiteral("Debug"), list));
    QCOMPARE(list.count(), 1);
    // Another configuration names no file; a missing file is no memory map.
    QVERIFY(!map.segments(solution.app, QStringLiteral("Release"), list));
    ExplorerFixture::set(solution.app,
                         QStringLiteral("Debug"),
                         QStringLiteral("linker_memory_map_file"),
                         QStringLiteral("gone.xml"));
    // The property is set here, so this false comes from the file that cannot be found, unlike the
    // first check of this test.
    QVERIFY(!map.segments(solution.app, QStringLiteral("Debug"), list));
}

QTEST_GUILESS_MAIN(tst_ProjectMemoryMap)
#include "tst_projectmemorymap.moc"
