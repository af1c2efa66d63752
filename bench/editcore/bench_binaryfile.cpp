// The binary editor's byte source on a 1 GiB file: open it, read the 4 KiB shown around the
// middle, change the byte in the middle and save. The limit it is held against is the plain
// streaming rewrite of the same file by the shell tools (head, printf, tail into a new file
// that is renamed into place), which does the same work: every byte read once and written
// once, one byte changed. Both run on the same file with the same page cache; the peer runs
// first each time. Peak memory: the largest resident size of our process (Qt and the test
// file's generator included) and of the peer's processes, and the heap our side added.
// Run: bench_binaryfile (a Release build), in a folder with 3 GiB free (TMPDIR).

#include "editcore/documentfile.h"
#include "editcore/filebinaryedit.h"
#include "support/ratioreporter.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 FileSize = qint64(1) << 30;

QTemporaryDir *folder()
{
    static QTemporaryDir dir;
    return &dir;
}

QString filePath()
{
    return folder()->filePath(QStringLiteral("image.bin"));
}

// A file of mixed content: runs of random bytes, text and zeros, as an executable or a disk
// image has.
bool makeFile()
{
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator random(1);
    QByteArray block(1 << 20, '\0');
    for (qint64 written = 0; written < FileSize; written += block.size()) {
        for (int i = 0; i < block.size(); i += 4096) {
            const int kind = int(random.bounded(3));
            for (int j = i; j < i + 4096; ++j)
                block[j] = kind == 0   ? char(random.bounded(256))
                           : kind == 1 ? char('a' + j % 26)
                                       : '\0';
        }
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void Shell_StreamEditSave(benchmark::State &state)
{
    const QString script
            = QStringLiteral("set -e; f=\"$1\"; m=$2; { head -c \"$m\" \"$f\"; printf '\\253';"
                             " tail -c +$((m + 2)) \"$f\"; } > \"$f.new\"; mv \"$f.new\" \"$f\"");
    for (auto _ : state) {
        const int code = QProcess::execute(QStringLiteral("/bin/sh"),
                                           {QStringLiteral("-c"),
                                            script,
                                            QStringLiteral("sh"),
                                            filePath(),
                                            QString::number(FileSize / 2)});
        if (code != 0) {
            state.SkipWithError("the shell tools failed");
            return;
        }
    }
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024;
}

void FileBinaryEdit_OpenEditSave(benchmark::State &state)
{
    DocumentFile::setBackupGenerations(0);
    const size_t start = heapInUse();
    size_t peak = start;
    for (auto _ : state) {
        FileBinaryEdit data{Path(filePath())};
        char view[4096];
        const qint64 middle = data.size() / 2;
        if (data.read(middle - 2048, view, sizeof view) != qint64(sizeof view)
            || !data.setByte(middle, 0xab)) {
            state.SkipWithError("the file could not be read");
            return;
        }
        peak = std::max(peak, heapInUse());
        if (!data.save()) {
            state.SkipWithError(qPrintable(data.errorString()));
            return;
        }
        peak = std::max(peak, heapInUse());
    }
    state.counters["peak_heap_mb"] = double(peak - start) / (1024 * 1024);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024;
}

} // namespace

BENCHMARK(Shell_StreamEditSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FileBinaryEdit_OpenEditSave)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (!folder()->isValid() || !makeFile()) {
        std::fprintf(stderr, "cannot write a 1 GiB file to %s\n", qPrintable(folder()->path()));
        return 1;
    }
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("FileBinaryEdit / shell streaming (time)",
                        "FileBinaryEdit_OpenEditSave",
                        "Shell_StreamEditSave");
    return 0;
}
