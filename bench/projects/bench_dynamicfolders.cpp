// Filling a dynamic folder from a generated source tree, against find(1) walking the same tree
// with the same patterns: 100,000 files in 1,000 directories, and 100,000 files in one
// directory (where appending each file by walking the folder's children would be quadratic).
// Both sides list every directory, keep the files matching "*.c;*.h" and leave out those
// matching "*_test.c"; find prints the names, the folder makes one element per name. Both
// trees are made and walked once before anything is timed, so that both sides find the
// directories in the cache. Prints the time ratios at the end; on a busy machine run it with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true, which keeps the
// medians.
#include "projects/projectelement.h"
#include "projects/standardprojectsystem.h"
#include "properties/propertyclass.h"

#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <climits>
#include <cstdio>

namespace {

constexpr int FileCount = 100000;
constexpr int DirectoryCount = 1000;

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The names repeat a pattern of five: two .c, a .h, a test file and a text file, so three in
// five are kept.
QString fileName(int i)
{
    static const char *const forms[]
            = {"unit%1.c", "unit%1.h", "unit%1_test.c", "notes%1.txt", "main%1.c"};
    return QString::fromLatin1(forms[i % 5]).arg(i);
}

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Made once per program run: root/d0000 … d0999 with 100 files each, and flat/ with all
// 100,000 files.
QString makeTree(bool flat)
{
    const QString root = workDir().filePath(flat ? QStringLiteral("flat") : QStringLiteral("tree"));
    if (QFileInfo(root).isDir())
        return root;
    QDir().mkpath(root);
    const int perDirectory = FileCount / DirectoryCount;
    for (int i = 0; i < FileCount; ++i) {
        QString directory = root;
        if (!flat) {
            directory += QStringLiteral("/d%1").arg(i / perDirectory, 4, 10, QLatin1Char('0'));
            if (i % perDirectory == 0)
                QDir().mkpath(directory);
        }
        if (!touch(directory + QLatin1Char('/') + fileName(i)))
            return QString();
    }
    return root;
}

void populate(benchmark::State &state, bool flat)
{
    const QString root = makeTree(flat);
    if (root.isEmpty()) {
        state.SkipWithError("cannot write the source tree");
        return;
    }
    StandardProjectSystem system;
    int files = 0;
    for (auto _ : state) {
        ProjectElement folder("folder");
        folder.setProperty(system.dynamicFolderSourceClass->name(), root);
        folder.setProperty(system.dynamicFolderFilterClass->name(), QStringLiteral("*.c;*.h"));
        folder.setProperty(system.dynamicFolderExcludeClass->name(), QStringLiteral("*_test.c"));
        folder.setProperty(system.dynamicFolderRecurseClass->name(), QStringLiteral("Yes"));
        const auto start = std::chrono::steady_clock::now();
        system.populateDynamicFolder(&folder);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        files = ProjectSystem::countFiles(&folder);
    }
    if (files != FileCount / 5 * 3)
        state.SkipWithError("the folder does not hold the expected files");
    state.SetItemsProcessed(state.iterations() * FileCount);
}

QStringList findArguments(const QString &root)
{
    return {root,
            QStringLiteral("-mindepth"),
            QStringLiteral("1"),
            QStringLiteral("-name"),
            QStringLiteral("*_test.c"),
            QStringLiteral("-prune"),
            QStringLiteral("-o"),
            QStringLiteral("-type"),
            QStringLiteral("f"),
            QStringLiteral("("),
            QStringLiteral("-name"),
            QStringLiteral("*.c"),
            QStringLiteral("-o"),
            QStringLiteral("-name"),
            QStringLiteral("*.h"),
            QStringLiteral(")"),
            QStringLiteral("-print")};
}

void find(benchmark::State &state, bool flat)
{
    const QString root = makeTree(flat);
    if (root.isEmpty()) {
        state.SkipWithError("cannot write the source tree");
        return;
    }
    const QString output = workDir().filePath(QStringLiteral("found.txt"));
    const QStringList arguments = findArguments(root);
    bool ok = true;
    timeEachIteration(state, [&] { ok = runChild("find", arguments, QString(), output).ok && ok; });
    if (!ok)
        state.SkipWithError("find failed");
    state.SetItemsProcessed(state.iterations() * FileCount);
}

void BM_PopulateTree(benchmark::State &state)
{
    populate(state, false);
}
void BM_FindTree(benchmark::State &state)
{
    find(state, false);
}
void BM_PopulateFlat(benchmark::State &state)
{
    populate(state, true);
}
void BM_FindFlat(benchmark::State &state)
{
    find(state, true);
}

BENCHMARK(BM_PopulateTree)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTree)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulateFlat)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFlat)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // The fill's limits (a folder that names a whole file system) lie below these trees: both
    // sides walk all of them.
    ProjectSystem::dynamicFolderEntryLimit = INT_MAX;
    ProjectSystem::dynamicFolderListingLimit = INT_MAX;
    // Made and read once before timing: neither side pays for the files just written.
    for (const bool flat : {false, true}) {
        const QString root = makeTree(flat);
        if (!root.isEmpty())
            runChild("find",
                     findArguments(root),
                     QString(),
                     workDir().filePath(QStringLiteral("warm.txt")));
    }
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio(
            "populate 100,000 files in 1,000 folders / find", "BM_PopulateTree", "BM_FindTree");
    reporter.printRatio(
            "populate 100,000 files in one folder / find", "BM_PopulateFlat", "BM_FindFlat");
    return 0;
}
