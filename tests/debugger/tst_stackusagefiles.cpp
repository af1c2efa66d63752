/*
 * Checks the readers for gcc's call graph and stack usage output, the search for those files below
 * a folder, and the memory regions an ELF executable takes from the linker's map. The parser tests
 * pass text straight to the static parse functions, so they need no files. The last two tests
 * build a temporary folder and let the code under test read from disk; the map test also compiles
 * a program. Results are flattened to strings where possible, so one comparison covers names,
 * order and numbers together.
 */
#include "testprogram.h"
#include "testregistry.h"

#include "debugger/elfexecutablefile.h"
#include "debugger/stackusagefiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opening for writing truncates, so a second call on the same path replaces the content, which the
// link map test relies on. A short write counts as failure. The file is closed when the function
// returns, so a reader that follows sees the whole text.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// "name frame [callee,callee]" per function, in order.
QString describeGraph(const StackUsageFiles::CallGraph &graph)
{
    QStringList parts;
    for (const StackUsageFiles::Function &f : graph.functions) {
        QStringList callees;
        // Callees are indices into graph.functions, not names, so an index is only meaningful
        // together with its own graph.
        for (int callee : f.callees)
            callees << graph.functions.at(callee).name;
        // A local function of 64 bytes that calls f and g reads "static name 64 [f,g]"; an unknown
        // frame size shows as -1.
        parts << (f.local ? QStringLiteral("static ") : QString()) + f.name + QLatin1Char(' ')
                         + QString::number(f.frameSize) + QStringLiteral(" [")
                         + callees.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

// Qt Test runs the private slots in the order of declaration; callGraphFiles_data supplies the
// rows that callGraphFiles fetches by column name.
class tst_StackUsageFiles : public QObject
{
    Q_OBJECT

private slots:
    void callGraphFiles_data();
    void callGraphFiles();
    void stackUsageLines();
    void oneFunctionWithManyCallees();
    void nearMissStackUsageLines();
    void findsFilesBelowTheFolder();
    void memoryRegionsComeFromTheLinkMap();
};

void tst_StackUsageFiles::callGraphFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isGraph");
    QTest::addColumn<QString>("functions");

    // As g++ 12 writes them: assembler names, "unit:" before names that are not public, and
    // functions that are only called without a frame size.
    QTest::newRow("c++ unit") << QByteArray(
            "graph: { title: \"b.cpp\"\n"
            "node: { title: \"_ZN2ns5twiceEi\" label: \"int ns::twice(int)\\nb.cpp:2:20\\n16 "
            "bytes (static)\" }\n"
            "node: { title: \"b.cpp:_ZL3loci\" label: \"int loc(int)\\nb.cpp:5:12\\n64 bytes "
            "(dynamic,bounded)\" }\n"
            "edge: { sourcename: \"b.cpp:_ZL3loci\" targetname: \"_ZN2ns5twiceEi\" label: "
            "\"b.cpp:5:40\" }\n"
            "edge: { sourcename: \"b.cpp:_ZL3loci\" targetname: \"ext\" label: \"b.cpp:5:49\" }\n"
            "edge: { sourcename: \"b.cpp:_ZL3loci\" targetname: \"_ZN2ns5twiceEi\" label: "
            "\"b.cpp:5:60\" }\n"
            "node: { title: \"ext\" label: \"int ext(int)\\nb.cpp:4:16\" shape : ellipse }\n"
            "node: { title: \"__indirect_call\" label: \"Indirect Call Placeholder\" shape : "
            "ellipse }\n"
            "edge: { sourcename: \"b.cpp:_ZL3loci\" targetname: \"__indirect_call\" label: "
            "\"b.cpp:5:70\" }\n"
            "}\n") << true
                              << QStringLiteral("_ZN2ns5twiceEi 16 []; static _ZL3loci 64 "
                                                "[_ZN2ns5twiceEi,ext]; ext -1 []");
    // The reader must salvage what it can. The empty title and the edge without target add
    // nothing. The title "broken label: " is closed, so it becomes a function without frame size,
    // and its trailing blank explains the two blanks in the expected text. The overflowing size of
    // "huge" becomes -1, not a wrapped number. The last edge counts even though its closing brace
    // is cut off.
    QTest::newRow("damaged and truncated lines are skipped")
            << QByteArray("graph: { title: \"a.c\"\n"
                          "node: { title: \"main\" label: \"main\\na.c:1:5\\n32 bytes\" }\n"
                          "node: { title: \"\" label: \"nothing\" }\n"
                          "node: { title: \"broken label: \"x\n"
                          "edge: { sourcename: \"main\" }\n"
                          "node: { title: \"huge\" label: \"huge\\na.c:9:1\\n"
                          "99999999999999999999 bytes\" }\n"
                          "edge: { sourcename: \"main\" targetname: \"main\"")
            << true << QStringLiteral("main 32 [main]; broken label:  -1 []; huge -1 []");
    // A well-formed stack usage line is still no call graph, so the parser must say no and not
    // return an empty graph as success.
    QTest::newRow("no graph") << QByteArray("a.c:1:5:main\t32\tstatic\n") << false << QString();
    // The literal is split because \x7f would otherwise take the E as another hex digit. The
    // explicit length keeps the bytes after the embedded null: eight written bytes and the
    // terminator make 9.
    QTest::newRow("binary bytes") << QByteArray("\x7f"
                                                "ELF\x00\x01\xff\xfe",
                                                9)
                                  << false << QString();
}

void tst_StackUsageFiles::callGraphFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, isGraph);
    QFETCH(QString, functions);
    StackUsageFiles::CallGraph graph;
    // The return value tells whether the text is a graph at all; the content of the graph is
    // compared only when it is.
    QCOMPARE(StackUsageFiles::parseCallGraph(text, graph), isGraph);
    if (isGraph)
        QCOMPARE(describeGraph(graph), functions);
}

void tst_StackUsageFiles::stackUsageLines()
{
    // Three of the six lines are complete. "x" is no line number, and the last line ends after the
    // size without the qualifier field. The drive letter and the "::" show that neither the first
    // nor the last colon can be taken as the separator.
    const QVector<StackUsageFiles::StackUsage> usages
            = StackUsageFiles::parseStackUsage("a.c:1:5:fact\t80\tstatic\n"
                                               "C:/src/b.c:12:3:helper\t160\tdynamic,bounded\n"
                                               "b.cpp:3:16:int S::m(int)\t32\tstatic\n"
                                               "garbage line\n"
                                               "a.c:x:5:bad\t1\tstatic\n"
                                               "a.c:7:5:main\t240");
    // A failed comparison leaves the function, so this check also protects the indexing below.
    QCOMPARE(usages.size(), 3);
    QCOMPARE(usages[0].file, QStringLiteral("a.c"));
    QCOMPARE(usages[0].name, QStringLiteral("fact"));
    QCOMPARE(usages[0].frameSize, 80);
    QCOMPARE(usages[1].file, QStringLiteral("C:/src/b.c"));
    QCOMPARE(usages[1].line, 12);
    QCOMPARE(usages[2].name, QStringLiteral("int S::m(int)"));
}

void tst_StackUsageFiles::oneFunctionWithManyCallees()
{
    // Each callee of main twice, and a line whose value never closes: every callee is read
    // once, in call order, and the reader stays linear in the edges.
    enum { Callees = 250000 };
    // The callees get no node lines of their own, so they enter the graph through the edges alone.
    QByteArray text("graph: { title: \"big.c\"\n"
                    "node: { title: \"main\" label: \"main\\nbig.c:1:5\\n48 bytes\" }\n");
    // A capacity hint of 27.5 million bytes that saves most reallocations; appending beyond it
    // just grows the array.
    text.reserve(Callees * 110);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < Callees; ++i) {
            text += "edge: { sourcename: \"main\" targetname: \"f";
            text += QByteArray::number(i);
            text += "\" label: \"big.c:2:3\" }\n";
        }
    }
    text += "node: { title" + QByteArray(": \"never closed ", 1) + QByteArray(200000, 'x') + '\n';
    text += "}\n";
    StackUsageFiles::CallGraph graph;
    QVERIFY(StackUsageFiles::parseCallGraph(text, graph));
    // One entry for main and one for each distinct callee: the second round of edges must neither
    // add functions nor repeat callees.
    QCOMPARE(graph.functions.size(), Callees + 1);
    const StackUsageFiles::Function &main = graph.functions.at(0);
    QCOMPARE(main.name, QStringLiteral("main"));
    QCOMPARE(main.frameSize, 48);
    QCOMPARE(main.callees.size(), int(Callees));
    // The position is the check: callee i must be named "f" followed by i. A plain comparison with
    // QFAIL names the first index that is out of order.
    for (int i = 0; i < Callees; ++i) {
        if (graph.functions.at(main.callees.at(i)).name != QStringLiteral("f%1").arg(i))
            QFAIL(qPrintable(QStringLiteral("callee %1 is out of order").arg(i)));
    }
}

void tst_StackUsageFiles::nearMissStackUsageLines()
{
    // Lines that almost have the form, long enough that a reader trying every colon against
    // the rest of the line would not end; the good lines around them are read.
    QByteArray text("a.c:1:5:first\t16\tstatic\n");
    // Each long line holds 1.5 million colons. The first has no tab at all, the second has tabs
    // but no number between them.
    text += QByteArray("a:1:1:").repeated(500000) + "x\n";
    text += QByteArray("a:1:1:").repeated(500000) + "\tx\t\n";
    // A proper file, line and column, followed by 400000 tabs with no name in front of them.
    text += "b.c:2:5:" + QByteArray("\t1\t").repeated(200000) + '\n';
    // This line is good: a tab inside the path belongs to the file name, so the reader cannot
    // simply cut at the first tab.
    text += "dir\twith tab/c.c:3:7:ns::f\t24\tstatic\n";
    text += QByteArray(":", 1).repeated(1000000) + "\t8\t\n";
    text += "d.c:4:1:last\t32\tdynamic\n";
    const QVector<StackUsageFiles::StackUsage> usages = StackUsageFiles::parseStackUsage(text);
    // The name is cut to 40 characters so that a long line read by mistake gives a failure message
    // of bearable size.
    QStringList read;
    for (const StackUsageFiles::StackUsage &usage : usages)
        read << QStringLiteral("%1|%2|%3|%4")
                        .arg(usage.file)
                        .arg(usage.line)
                        .arg(usage.name.left(40))
                        .arg(usage.frameSize);
    QCOMPARE(read,
             QStringList({QStringLiteral("a.c|1|first|16"),
                          QStringLiteral("dir\twith tab/c.c|3|ns::f|24"),
                          QStringLiteral("d.c|4|last|32")}));
}

void tst_StackUsageFiles::findsFilesBelowTheFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("obj/sub")));
    QVERIFY(root.mkpath(QStringLiteral(".hidden")));
    // Eight folders deep. The file put there is expected to be missing from the result, so the
    // walk must give up before this depth.
    QVERIFY(root.mkpath(QStringLiteral("a/b/c/d/e/f/g/h")));
    QVERIFY(writeText(dir.filePath(QStringLiteral("obj/sub/x.ci")), "graph: { title: \"x.c\"\n}"));
    QVERIFY(writeText(dir.filePath(QStringLiteral("obj/x.su")), "x.c:1:1:x\t8\tstatic\n"));
    // Right suffix, but in a hidden folder, which the walk must skip.
    QVERIFY(writeText(dir.filePath(QStringLiteral(".hidden/y.ci")), ""));
    QVERIFY(writeText(dir.filePath(QStringLiteral("a/b/c/d/e/f/g/h/deep.ci")), ""));
    QVERIFY(writeText(dir.filePath(QStringLiteral("obj/notes.txt")), ""));
    // A link back up must not make the walk go round.
    QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("obj/loop"))));
    QStringList found = StackUsageFiles::findFiles(dir.path());
    // Relative paths take the random folder name out of the comparison, and sorting makes it
    // independent of the order in which the folders are walked.
    for (QString &path : found)
        path = root.relativeFilePath(path);
    found.sort();
    QCOMPARE(found, QStringList({QStringLiteral("obj/sub/x.ci"), QStringLiteral("obj/x.su")}));
}

void tst_StackUsageFiles::memoryRegionsComeFromTheLinkMap()
{
    // A map whose region name is too long for its column continues on the next line; a map
    // written for another output is not this executable's. The folder's name has a blank, as
    // the linker writes it into the map.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/linked program-XXXXXX"));
    QVERIFY(dir.isValid());
    QString error;
    // An empty path means that the compiler failed; the reason is then in error.
    const QString program = compileProgram(
            dir, "int main(void) { return 0; }\n", QStringLiteral("prog.elf"), error);
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    // Two real regions, one of them broken over two lines. The closing "*default*" row covers the
    // whole address space and must not be reported as a region.
    const QByteArray map = "Archive member included\n\n"
                           "Memory Configuration\n\n"
                           "Name             Origin             Length             Attributes\n"
                           "FLASH            0x0000000008000000 0x0000000000010000 xr\n"
                           "EXTERNAL_SDRAM_BANK1\n"
                           "                 0x00000000c0000000 0x0000000000800000 xrw\n"
                           "*default*        0x0000000000000000 0xffffffffffffffff\n\n"
                           "Linker script and memory map\n\n";
    // The map sits beside prog.elf under the same base name, yet its OUTPUT line names other.elf,
    // so no regions may be taken from it.
    QVERIFY(writeText(dir.filePath(QStringLiteral("prog.map")),
                      map + "OUTPUT(" + dir.filePath(QStringLiteral("other.elf")).toUtf8()
                              + " elf32-littlearm)\n"));
    std::unique_ptr<ElfExecutableFile> elf = ElfExecutableFile::open(program, error);
    QVERIFY2(elf, qPrintable(error));
    QVERIFY(elf->memoryRegions().isEmpty());

    // Same map, now with the right output. The program is opened again afterwards, so the new text
    // is read by a fresh object.
    QVERIFY(writeText(dir.filePath(QStringLiteral("prog.map")),
                      map + "OUTPUT(" + program.toUtf8() + " elf32-littlearm)\n"));
    elf = ElfExecutableFile::open(program, error);
    QVERIFY2(elf, qPrintable(error));
    const QVector<ElfExecutableFile::MemoryRegion> &regions = elf->memoryRegions();
    QCOMPARE(regions.size(), 2);
    QCOMPARE(regions[0].name, QStringLiteral("FLASH"));
    QCOMPARE(regions[0].origin, 0x08000000ull);
    QCOMPARE(regions[0].length, 0x10000ull);
    QCOMPARE(regions[1].name, QStringLiteral("EXTERNAL_SDRAM_BANK1"));
    QCOMPARE(regions[1].origin, 0xc0000000ull);
    SegmentInformationList segments;
    // With regions known, the segments are the regions: the second one has the continued name and
    // the length 0x800000 from the map.
    elf->segments(segments);
    QCOMPARE(int(segments.size()), 2);
    QCOMPARE(segments[1]->name(), QStringLiteral("EXTERNAL_SDRAM_BANK1"));
    QCOMPARE(segments[1]->size(), 0x800000u);
}

// The guiless main creates no GUI application, so the test runs without a display. The moc file is
// included because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_StackUsageFiles)
#include "tst_stackusagefiles.moc"
