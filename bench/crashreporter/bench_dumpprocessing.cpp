// Processing one minidump with its symbols through the symbol archive, against the minidump
// processor's own command-line tool on the same dump and symbol text. Prints the ratio.
#include "crashreporter/crashinformation.h"
#include "crashreporter/dumpprocessing.h"
#include "crashreporter/symbolarchive.h"

#include "support/ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

struct Fixture
{
    QString dump;
    QString archive;
    QString symbolTree;
    bool ok = false;
};

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

const Fixture &fixture()
{
    static QTemporaryDir dir;
    static Fixture f = [] {
        Fixture made;
        QDir().mkpath(dir.filePath("dumps"));
        made.dump = QString::fromLocal8Bit(run(CRASH_SAMPLE, {dir.filePath("dumps")})).trimmed();
        const QByteArray symbols = run(DUMP_SYMS, {CRASH_SAMPLE});
        const QString identifier = QString::fromLatin1(symbols.split(' ').value(3));
        const QString text = dir.filePath("crashsample.sym");
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        file.write(symbols);
        file.close();
        made.archive = dir.filePath("symbols.sym");
        run(PACK_SYMBOLS, {made.archive, text});
        made.symbolTree = dir.filePath("tree");
        const QString entry
                = made.symbolTree + '/' + SymbolArchive::entryName("crashsample", identifier);
        QDir().mkpath(QFileInfo(entry).absolutePath());
        QFile::copy(text, entry);
        made.ok = QFile::exists(made.dump) && QFile::exists(made.archive);
        return made;
    }();
    return f;
}

template<typename Body>
void timed(benchmark::State &state, Body body)
{
    if (!fixture().ok) {
        state.SkipWithError("the sample dump or its symbols could not be made");
        return;
    }
    timeEachIteration(state, body);
}

void BM_ArchiveProcessing(benchmark::State &state)
{
    std::ostringstream sink;
    std::streambuf *log = std::clog.rdbuf(sink.rdbuf());
    std::streambuf *err = std::cerr.rdbuf(sink.rdbuf());
    timed(state, [&] {
        SymbolArchive archive;
        archive.open(fixture().archive);
        if (!processCrashDump(fixture().dump, &archive))
            state.SkipWithError("the dump was not processed");
        crashInfoStream().str(std::string());
        sink.str(std::string());
    });
    std::clog.rdbuf(log);
    std::cerr.rdbuf(err);
}

void BM_ProcessorTool(benchmark::State &state)
{
    timed(state, [&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(MINIDUMP_STACKWALK, {fixture().dump, fixture().symbolTree});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            state.SkipWithError("minidump_stackwalk failed");
    });
}

BENCHMARK(BM_ArchiveProcessing)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessorTool)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("processing through the archive / minidump_stackwalk",
                        "BM_ArchiveProcessing",
                        "BM_ProcessorTool");
    return 0;
}
