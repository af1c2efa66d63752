// Reading every member of a package archive, against the compression library alone and against
// the usual command-line tools on the same content stream. Two kinds of content: a few large
// members of generated text, and a real package of thousands of small files (the Qt headers
// installed on the machine). Prints the time ratios, and the page faults of our reading against
// those of the zlib-flate process, at the end.
#include "foundation/archive/packagearchive.h"

#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <bzlib.h>
#include <zlib.h>

#include <cstdio>

namespace {

// Filled once and then only read. Both paths stay empty when there was nothing to pack, and that
// is how readArchive and runTool know to skip.
struct Fixture
{
    QString archive;
    QString content; // the content stream alone, as the tools read it
    // Uncompressed size of all members together, the figure readArchive checks its total against
    // and the one the throughput is worked out from.
    qint64 bytes = 0;
};

// Made on the first call and removed with its contents at exit. It is first called while a fixture
// is being made, so the folder outlives the fixtures whose paths point into it.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The same size and seed give the same bytes on every run, so ratios from different runs compare
// like content. The text repeats letters enough to compress but is not a plain repetition.
QByteArray memberData(int size, uint seed)
{
    QByteArray data(size, Qt::Uninitialized);
    uint x = seed;
    for (int i = 0; i < size; ++i) {
        // A linear congruential step that relies on unsigned wrap-around at 32 bits.
        x = x * 1103515245u + 12345u;
        // The index comes from the higher bits because the low bits of such a generator repeat
        // after short periods. Bit 30 moves the letter up by one. With seed 1 the first x is
        // 1103527590: shifted by 16 it is 16838, which modulo 26 is 16, the 'f' of "fox", and bit
        // 30 is set, so the first byte is 'g'.
        data[i] = char("the quick brown fox jumps\n"[(x >> 16) % 26] + ((x >> 30) & 1));
    }
    return data;
}

// Copies the content stream, what follows the archive header, to a file of its own.
void writeContentStream(Fixture &fixture, int headerSize)
{
    QFile whole(fixture.archive);
    whole.open(QIODevice::ReadOnly);
    whole.seek(headerSize);
    QFile stream(fixture.content);
    stream.open(QIODevice::WriteOnly);
    // Copied in pieces of 1 MiB, so the whole archive is never held in memory.
    while (!whole.atEnd())
        stream.write(whole.read(1 << 20));
}

// Makes an archive of count members of memberSize bytes with the given algorithm.
Fixture makeFixture(int algorithm, int count, int memberSize)
{
    const QString dir = workDir().path();
    const QString tag = algorithm == 0 ? QStringLiteral("zlib") : QStringLiteral("bzip2");
    Fixture fixture;
    fixture.archive = dir + QStringLiteral("/%1.pkg").arg(tag);
    fixture.content = dir + QStringLiteral("/%1.stream").arg(tag);

    PackageArchive archive;
    if (algorithm != 0) {
        // An opened archive keeps its form: start from an empty version-2 bzip2 archive.
        QByteArray head(20, '\0');
        // In and out: the room in the buffer before the call, the compressed size after it. Only
        // that many bytes of stream are written below.
        unsigned int length = 1024;
        QByteArray stream(int(length), '\0');
        BZ2_bzBuffToBuffCompress(stream.data(), &length, head.data(), 20, 9, 0, 30);
        QByteArray header(8, '\0');
        qToLittleEndian<quint32>(0x71F5C6B1, header.data());
        // For algorithm 1 this is 4096 + 2 = 4098, or 0x1002, stored as the bytes 02 10 at offsets
        // 4 and 5. The last two of the eight header bytes stay zero.
        qToLittleEndian<quint16>(quint16(algorithm * 4096 + 2), header.data() + 4);
        QFile start(dir + QStringLiteral("/start.pkg"));
        start.open(QIODevice::WriteOnly);
        start.write(header + stream.left(int(length)));
        // Closed before the archive opens it by name, so that no bytes are still in this object's
        // buffer.
        start.close();
        archive.open(start.fileName());
    }
    // Member i is seeded with i + 1, so no two members hold the same run of text from the start.
    for (int i = 0; i < count; ++i) {
        const QString source = dir + QStringLiteral("/member%1").arg(i);
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(memberData(memberSize, uint(i + 1)));
        file.close();
        archive.addFile(source, QStringLiteral("data/member%1.bin").arg(i));
        fixture.bytes += memberSize;
    }
    // The member files are deleted only after save has returned, so it does not matter whether
    // addFile or save reads them.
    archive.save(fixture.archive, 6);
    for (int i = 0; i < count; ++i)
        QFile::remove(dir + QStringLiteral("/member%1").arg(i));
    // The header length depends on the form: 12 bytes for the zlib archive, 8 for the one started
    // from the hand-made header above. A wrong length would hand the tools a stream that does not
    // begin at its first byte.
    writeContentStream(fixture, algorithm == 0 ? 12 : 8);
    return fixture;
}

// An archive of every file below the Qt header directory, as a package of a library would be:
// thousands of members of a few kilobytes each, and some empty or of a few bytes.
Fixture makeHeaderFixture()
{
    Fixture fixture;
    const QString root = QLibraryInfo::location(QLibraryInfo::HeadersPath);
    if (!QFileInfo(root).isDir())
        return fixture;
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting gives the members the same order on every run.
    files.sort();
    PackageArchive archive;
    const QDir base(root);
    for (const QString &file : files) {
        archive.addFile(file, base.relativeFilePath(file));
        // Summed from the files on disk, so a header changed between here and save would show up
        // as a wrong size in readArchive.
        fixture.bytes += QFileInfo(file).size();
    }
    const QString dir = workDir().path();
    fixture.archive = dir + QStringLiteral("/headers.pkg");
    fixture.content = dir + QStringLiteral("/headers.stream");
    archive.save(fixture.archive, 6);
    writeContentStream(fixture, 12);
    return fixture;
}

// Built on first use and kept, since the benchmark library may call a benchmark several times
// while it looks for an iteration count. The callers fetch it before their timing starts, so
// making it is not timed.
const Fixture &zlibFixture()
{
    static const Fixture fixture = makeFixture(0, 50, 4 << 20); // 200 MiB
    return fixture;
}

// Has empty paths where the Qt headers are not installed; its two benchmarks are then skipped with
// an error.
const Fixture &headerFixture()
{
    static const Fixture fixture = makeHeaderFixture();
    return fixture;
}

const Fixture &bzip2Fixture()
{
    static const Fixture fixture = makeFixture(1, 10, 4 << 20); // 40 MiB
    return fixture;
}

// Reads the fixture once per iteration, timed by the wall clock.
template<typename Body>
void timed(benchmark::State &state, const Fixture &fixture, Body body)
{
    // Must run before the next line, as the iteration count is final only after the loop. The rate
    // is of uncompressed bytes: one iteration over the zlib fixture counts 50 * 4194304 =
    // 209715200.
    timeEachIteration(state, body);
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

// Opening the archive is part of each timed iteration, as starting the process is for the tools.
// Adding up the sizes proves that every member was read in full length; the bytes themselves are
// not compared.
void readArchive(benchmark::State &state, const Fixture &fixture)
{
    if (fixture.archive.isEmpty()) {
        state.SkipWithError("no content for this archive");
        return;
    }
    // Taken after the fixture exists, so the faults of making it are not counted.
    const long faultsBefore = ownMinorFaults();
    timed(state, fixture, [&] {
        PackageArchive archive(fixture.archive);
        qint64 total = 0;
        for (PackageArchiveFile *file : archive.files())
            total += archive.readFile(file).size();
        if (total != fixture.bytes)
            state.SkipWithError("archive read back the wrong size");
    });
    state.counters["faults"] = benchmark::Counter(double(ownMinorFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_ArchiveZlib(benchmark::State &state)
{
    readArchive(state, zlibFixture());
}

void BM_ArchiveHeaders(benchmark::State &state)
{
    readArchive(state, headerFixture());
}

void BM_ArchiveBzip2(benchmark::State &state)
{
    readArchive(state, bzip2Fixture());
}

// The library on its own: inflate the content stream into a reused buffer.
void BM_LibraryZlib(benchmark::State &state)
{
    const Fixture &fixture = zlibFixture();
    timed(state, fixture, [&] {
        FILE *file = std::fopen(QFile::encodeName(fixture.content).constData(), "rb");
        // Zeroed because inflateInit reads the allocator fields and the input fields; null
        // allocators select zlib's own.
        z_stream z{};
        inflateInit(&z);
        static unsigned char in[16384];
        static unsigned char out[1 << 20];
        int result = Z_OK;
        while (result != Z_STREAM_END) {
            // Refilled only once the last piece is used up: a full output buffer can end a call to
            // inflate with input left over, which the next call must go on from.
            if (z.avail_in == 0) {
                z.avail_in = uInt(std::fread(in, 1, sizeof in, file));
                z.next_in = in;
                // The file ended before the stream did; without this the loop would not end.
                if (z.avail_in == 0)
                    break;
            }
            z.next_out = out;
            z.avail_out = sizeof out;
            result = inflate(&z, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END)
                break;
        }
        inflateEnd(&z);
        std::fclose(file);
    });
}

void BM_LibraryBzip2(benchmark::State &state)
{
    const Fixture &fixture = bzip2Fixture();
    timed(state, fixture, [&] {
        FILE *file = std::fopen(QFile::encodeName(fixture.content).constData(), "rb");
        int error = BZ_OK;
        // The zero after the verbosity selects bzip2's faster decoder, which takes more memory
        // than its small mode.
        BZFILE *bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
        static char out[1 << 20];
        // The status turns to BZ_STREAM_END at the end and to an error code on failure, and either
        // one ends the loop.
        while (error == BZ_OK)
            BZ2_bzRead(&error, bz, out, sizeof out);
        // This frees the decoder but leaves the FILE open, hence the fclose after it.
        BZ2_bzReadClose(&error, bz);
        std::fclose(file);
    });
}

// Runs the program as a new process in every iteration, so its start-up is within the time. The
// faults are added up over the iterations and reported as an average, under the same counter name
// as in readArchive, so that main can set one against the other.
void runTool(benchmark::State &state,
             const Fixture &fixture,
             const QString &program,
             const QStringList &arguments)
{
    if (fixture.content.isEmpty()) {
        state.SkipWithError("no content for this archive");
        return;
    }
    long faults = 0;
    timed(state, fixture, [&] {
        const ChildRun run = runChild(program, arguments, fixture.content);
        if (!run.ok)
            state.SkipWithError("the tool failed");
        faults += run.minorFaults;
    });
    state.counters["faults"]
            = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}

void BM_ToolZlibFlate(benchmark::State &state)
{
    runTool(state, zlibFixture(), QStringLiteral("zlib-flate"), {QStringLiteral("-uncompress")});
}

void BM_ToolZlibFlateHeaders(benchmark::State &state)
{
    runTool(state, headerFixture(), QStringLiteral("zlib-flate"), {QStringLiteral("-uncompress")});
}

void BM_ToolBzip2(benchmark::State &state)
{
    runTool(state, bzip2Fixture(), QStringLiteral("bzip2"), {QStringLiteral("-dc")});
}

// Manual time makes the library use the times set by timed, and it raises the iteration count
// until they add up to at least two seconds.
BENCHMARK(BM_ArchiveZlib)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LibraryZlib)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolZlibFlate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ArchiveHeaders)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolZlibFlateHeaders)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ArchiveBzip2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LibraryBzip2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolBzip2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    // Collects the results during the run, so the ratios can only be printed after it. The names
    // passed below must match the registered functions letter for letter.
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("zlib, archive / library alone", "BM_ArchiveZlib", "BM_LibraryZlib");
    reporter.printRatio("zlib, archive / zlib-flate", "BM_ArchiveZlib", "BM_ToolZlibFlate");
    reporter.printRatio("zlib, Qt headers, archive / zlib-flate",
                        "BM_ArchiveHeaders",
                        "BM_ToolZlibFlateHeaders");
    reporter.printCounterRatio("zlib, Qt headers, page faults",
                               "faults",
                               "BM_ArchiveHeaders",
                               "BM_ToolZlibFlateHeaders");
    reporter.printCounterRatio("zlib, page faults", "faults", "BM_ArchiveZlib", "BM_ToolZlibFlate");
    reporter.printRatio("bzip2, archive / library alone", "BM_ArchiveBzip2", "BM_LibraryBzip2");
    reporter.printRatio("bzip2, archive / bzip2 -d", "BM_ArchiveBzip2", "BM_ToolBzip2");
    return 0;
}
