// Path construction, cleaning and comparison against Qt's own cleaning and comparison of the
// same texts: fresh values against a case-insensitive compare, kept values (keys made before
// timing on both sides) against QString equality of the lower-case keys. The ratios are printed
// after the table.

#include "foundation/path.h"
#include "support/ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QStringList>

#include <malloc.h>

#include <vector>

namespace {

constexpr int pathCount = 100000;

// Bytes the heap hands out at this moment, to tell what kept values cost.
double heapInUse()
{
    return double(mallinfo2().uordblks);
}

// A mix of the paths projects and builds pass around: clean absolute ones, ones with "." and
// ".." parts, doubled separators and Windows-style texts from solution files.
const QStringList &typicalPaths()
{
    static const QStringList paths = [] {
        QStringList list;
        list.reserve(pathCount);
        for (int i = 0; i < pathCount; ++i) {
            const QString n = QString::number(i);
            switch (i % 5) {
            case 0:
                list << QStringLiteral("/home/user/projects/board/src/module") + n
                                + QStringLiteral("/main.c");
                break;
            case 1:
                list << QStringLiteral("/home/user/projects/board/src/../include/file") + n
                                + QStringLiteral(".h");
                break;
            case 2:
                list << QStringLiteral("C:\\Work\\Board\\.\\Output\\Debug\\obj") + n
                                + QStringLiteral(".o");
                break;
            case 3:
                list << QStringLiteral("./lib//part") + n + QStringLiteral("/./x/../y.a");
                break;
            default:
                list << QStringLiteral("/opt/ambrel/packages/CPU") + n
                                + QStringLiteral("_package.xml");
                break;
            }
        }
        return list;
    }();
    return paths;
}

const QStringList &otherCasePaths()
{
    static const QStringList paths = [] {
        QStringList list;
        for (const QString &text : typicalPaths())
            list << text.toUpper();
        return list;
    }();
    return paths;
}

void pathConstructAndClean(benchmark::State &state)
{
    const QStringList &paths = typicalPaths();
    for (auto _ : state) {
        for (const QString &text : paths) {
            const Path path(text);
            benchmark::DoNotOptimize(path.toString().size());
        }
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(pathConstructAndClean)->Unit(benchmark::kMillisecond);

void qdirCleanPath(benchmark::State &state)
{
    const QStringList &paths = typicalPaths();
    for (auto _ : state) {
        for (const QString &text : paths)
            benchmark::DoNotOptimize(QDir::cleanPath(text).size());
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(qdirCleanPath)->Unit(benchmark::kMillisecond);

// Fresh values every time: construction, cleaning and lower-casing all count.
void pathCompareFresh(benchmark::State &state)
{
    const QStringList &left = typicalPaths();
    const QStringList &right = otherCasePaths();
    for (auto _ : state) {
        int equal = 0;
        for (int i = 0; i < left.size(); ++i)
            equal += Path(left.at(i)) == Path(right.at(i));
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * left.size());
}
BENCHMARK(pathCompareFresh)->Unit(benchmark::kMillisecond);

// Values kept, as map keys are: the lower-case keys are made once and reused.
void pathCompareKept(benchmark::State &state)
{
    std::vector<Path> left;
    std::vector<Path> right;
    left.reserve(pathCount);
    right.reserve(pathCount);
    const double heapBefore = heapInUse();
    for (int i = 0; i < pathCount; ++i) {
        left.emplace_back(typicalPaths().at(i));
        right.emplace_back(otherCasePaths().at(i));
        // Keys made once by a first comparison, as a map's are.
        benchmark::DoNotOptimize(left.back() < right.back());
    }
    // What one kept path with its key costs: the record, its text and its key.
    state.counters["heap_bytes_per_path"] = (heapInUse() - heapBefore) / (2.0 * pathCount);
    for (auto _ : state) {
        int equal = 0;
        for (int i = 0; i < pathCount; ++i)
            equal += left[size_t(i)] == right[size_t(i)];
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * pathCount);
}
BENCHMARK(pathCompareKept)->Unit(benchmark::kMillisecond);

void qstringCompareCaseInsensitive(benchmark::State &state)
{
    const QStringList &left = typicalPaths();
    const QStringList &right = otherCasePaths();
    for (auto _ : state) {
        int equal = 0;
        for (int i = 0; i < left.size(); ++i)
            equal += QString::compare(left.at(i), right.at(i), Qt::CaseInsensitive) == 0;
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * left.size());
}
BENCHMARK(qstringCompareCaseInsensitive)->Unit(benchmark::kMillisecond);

// The peer of the kept comparison: the same lower-case keys made before timing, compared with
// QString's own equality.
void qstringEqualKept(benchmark::State &state)
{
    QStringList left;
    QStringList right;
    for (int i = 0; i < pathCount; ++i) {
        left << Path(typicalPaths().at(i)).toString().toLower();
        right << Path(otherCasePaths().at(i)).toString().toLower();
    }
    for (auto _ : state) {
        int equal = 0;
        for (int i = 0; i < pathCount; ++i)
            equal += left.at(i) == right.at(i);
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * pathCount);
}
BENCHMARK(qstringEqualKept)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("Path / QDir::cleanPath", "pathConstructAndClean", "qdirCleanPath");
    reporter.printRatio("Path compare, fresh / QString::compare",
                        "pathCompareFresh",
                        "qstringCompareCaseInsensitive");
    reporter.printRatio(
            "Path compare, kept / QString ==, kept", "pathCompareKept", "qstringEqualKept");
    return 0;
}
