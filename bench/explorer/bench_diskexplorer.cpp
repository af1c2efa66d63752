// The disk explorer opening a folder of 100,000 files: the time from the change of folder to
// the first painted picture of the window with the whole folder (read a part at a time from
// the event loop, then filled, sorted and painted), with the longest time the window did not
// answer on the way (the counter "stall_ms": the longest gap between two turns of the event
// loop, the last one showing the rows included), and the time to open that folder's parent in
// the folder tree, which lists only its folders. There is no peer that does the same work.

#include "explorer/diskexplorerwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int fileCount = 100000;

struct LargeFolder
{
    LargeFolder()
    {
        folder = dir.filePath(QStringLiteral("large"));
        QDir().mkpath(folder);
        QDir().mkpath(dir.filePath(QStringLiteral("small")));
        for (int i = 0; i < fileCount; ++i) {
            QFile file(folder + QStringLiteral("/file%1.c").arg(i, 6, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
        }
    }
    QTemporaryDir dir;
    QString folder;
};

LargeFolder &largeFolder()
{
    static LargeFolder folder;
    return folder;
}

void DiskExplorer_LargeFolderToFirstPaint(benchmark::State &state)
{
    LargeFolder &large = largeFolder();
    double longestStall = 0;
    for (auto _ : state) {
        DiskExplorerWindow window(nullptr, large.dir.filePath(QStringLiteral("small")));
        window.resize(800, 600);
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        window.goTo(large.folder);
        while (window.isListing()) {
            longestStall = qMax(longestStall, double(sinceTurn.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            sinceTurn.restart();
        }
        benchmark::DoNotOptimize(window.grab());
        longestStall = qMax(longestStall, double(sinceTurn.nsecsElapsed()) / 1e6);
    }
    state.counters["stall_ms"] = longestStall;
}

void DiskExplorer_TreeOpensParentOfLargeFolder(benchmark::State &state)
{
    LargeFolder &large = largeFolder();
    for (auto _ : state) {
        // The tree walks to the folder and opens each parent on the way, the large folder's
        // parent listing only its two folders.
        DiskExplorerWindow window(nullptr, large.dir.filePath(QStringLiteral("small")));
        benchmark::DoNotOptimize(window.folderTree());
    }
}

} // namespace

BENCHMARK(DiskExplorer_LargeFolderToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DiskExplorer_TreeOpensParentOfLargeFolder)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    largeFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
