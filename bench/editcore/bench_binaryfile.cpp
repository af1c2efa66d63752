// The binary editor's byte source on a 1 GiB file: open it, read the 4 KiB shown around the
// middle, change the byte in the middle and save. The limit it is held against is the same
// rewrite by the shell tools: cp copies the file beside it (in the kernel, as our save copies
// the unchanged pieces), dd changes the one byte, sync flushes the new file to disk (our save
// syncs too) and mv renames it into place. Both run on the same file with the same page
// cache; the peer runs first each time, and after each side the file must hold that side's
// byte at the middle and keep its size. Peak memory: the largest resident size of our
// process (Qt and the test file's generator included) and of the peer's processes, and the
// heap our side added.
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

// The bytes each side writes at the middle: different, so that each side's check sees its
// own save.
constexpr char PeerByte = char(0xab);
constexpr char OurByte = char(0xcd);

// Whether the file kept its size and holds the given byte at the middle.
bool changedInTheMiddle(char expected)
{
    QFile file(filePath());
    char byte = 0;
    return file.open(QIODevice::ReadOnly) && file.size() == FileSize && file.seek(FileSize / 2)
           && file.getChar(&byte) && byte == expected;
}

void Shell_CopyEditSave(benchmark::State &state)
{
    const QString script
            = QStringLiteral("set -e; f=\"$1\"; m=$2; cp \"$f\" \"$f.new\";"
                             " printf '\\253' | dd of=\"$f.new\" bs=1 seek=\"$m\" conv=notrunc"
                             " status=none; sync \"$f.new\"; mv \"$f.new\" \"$f\"");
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
    if (!changedInTheMiddle(PeerByte))
        state.SkipWithError("the shell tools wrote another file");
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
            || !data.setByte(middle, quint8(OurByte))) {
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
    if (!changedInTheMiddle(OurByte))
        state.SkipWithError("the save wrote another file");
    state.counters["peak_heap_mb"] = double(peak - start) / (1024 * 1024);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024;
}

} // namespace

BENCHMARK(Shell_CopyEditSave)->Unit(benchmark::kMillisecond)->Iterations(3);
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
    reporter.printRatio("FileBinaryEdit / cp, dd, sync, mv (time)",
                        "FileBinaryEdit_OpenEditSave",
                        "Shell_CopyEditSave");
    return 0;
}
