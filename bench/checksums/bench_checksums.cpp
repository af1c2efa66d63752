// CRC-32/BZIP2 and MD5 of a large file, beside zlib's CRC-32 (the same table-driven work with
// another polynomial) and the md5sum program on the same file. The ratios are printed at the
// end; a ratio of 1 or less means ours is at least as fast.
//
// The file size in MiB is taken from AMBREL_BENCH_MIB (default 256).

#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "support/ratioreporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

QString g_file;

void crc32Bzip2OfFile(benchmark::State &state)
{
    for (auto _ : state) {
        quint32 crc = 0;
        if (!fileCrc32(Path(g_file), crc))
            state.SkipWithError("cannot read the file");
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_file).size());
}

void zlibCrc32OfFile(benchmark::State &state)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        // Read in blocks like our file digests, so both do the same reading.
        QFile file(g_file);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        uLong crc = crc32(0L, Z_NULL, 0);
        qint64 got;
        while ((got = file.read(block.data(), block.size())) > 0)
            crc = crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), uInt(got));
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_file).size());
}

void md5OfFile(benchmark::State &state)
{
    for (auto _ : state) {
        const QString digest = fileMd5(Path(g_file));
        if (digest.isEmpty())
            state.SkipWithError("cannot read the file");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_file).size());
}

void md5sumProgram(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("md5sum"), {g_file});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            state.SkipWithError("md5sum failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_file).size());
}

BENCHMARK(crc32Bzip2OfFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(zlibCrc32OfFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(md5OfFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(md5sumProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    const qint64 mib = qEnvironmentVariableIsSet("AMBREL_BENCH_MIB")
                               ? qEnvironmentVariableIntValue("AMBREL_BENCH_MIB")
                               : 256;
    QTemporaryDir dir;
    g_file = dir.filePath(QStringLiteral("data.bin"));
    {
        QFile file(g_file);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QRandomGenerator generator(1);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 i = 0; i < mib; ++i) {
            generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            file.write(block);
        }
    }

    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("CRC-32/BZIP2 / zlib crc32", "crc32Bzip2OfFile", "zlibCrc32OfFile");
    reporter.printRatio("MD5 / md5sum", "md5OfFile", "md5sumProgram");
    return 0;
}
