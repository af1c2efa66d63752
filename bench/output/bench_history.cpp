// Loading a history store: 30,000 and 100,000 stored records (file visits, a tenth of them
// repeating a location seen before) decoded with both duplicate rules, and a visit counted in
// a store of 100,000 entries. There is no peer; what matters is that the work grows with the
// number of records and no faster, so the time per record of the large store is printed
// against that of the small one (about 1.0 when loading is linear).
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_history

#include "output/bookmark.h"
#include "output/historymanager.h"
#include "support/ratioreporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

const QString &stored(int count)
{
    static std::map<int, QString> made;
    QString &text = made[count];
    if (text.isEmpty()) {
        QList<Bookmark> entries;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < count; ++i) {
            const int file = i % 10 == 9 ? i / 2 : i;
            Bookmark b(QStringLiteral("/home/dev/robot/src/module%1/source%2.c")
                               .arg(file % 97)
                               .arg(file),
                       i % 400 + 1);
            b.lastVisited = now.addSecs(-i);
            b.hits = i % 7;
            entries << b;
        }
        text = HistoryManager::encode(entries);
    }
    return text;
}

void decode(benchmark::State &state, int count, int rule)
{
    const QString &text = stored(count);
    int kept = 0;
    timeEachIteration(state, [&] {
        kept = HistoryManager::decode(text, rule).size();
        benchmark::DoNotOptimize(kept);
    });
    state.counters["kept"] = kept;
    state.SetItemsProcessed(state.iterations() * count);
}

void Decode30k_Rule0(benchmark::State &state)
{
    decode(state, 30000, 0);
}
void Decode100k_Rule0(benchmark::State &state)
{
    decode(state, 100000, 0);
}
void Decode30k_Rule1(benchmark::State &state)
{
    decode(state, 30000, 1);
}
void Decode100k_Rule1(benchmark::State &state)
{
    decode(state, 100000, 1);
}

void Visit_In100k(benchmark::State &state)
{
    HistoryManager store;
    for (Bookmark b : HistoryManager::decode(stored(100000), 0))
        store.updateEntry(b);
    int i = 0;
    timeEachIteration(state, [&] {
        Bookmark visit(QStringLiteral("/home/dev/robot/src/module%1/source%2.c")
                               .arg((i * 13) % 97)
                               .arg(i * 13),
                       5);
        store.addVisit(visit);
        ++i;
    });
}

} // namespace

BENCHMARK(Decode30k_Rule0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Decode100k_Rule0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Decode30k_Rule1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Decode100k_Rule1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Visit_In100k)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    stored(30000);
    stored(100000);
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *rule : {"Rule0", "Rule1"}) {
        const double small = reporter.seconds(std::string("Decode30k_") + rule) / 30000;
        const double large = reporter.seconds(std::string("Decode100k_") + rule) / 100000;
        if (small > 0 && large > 0)
            std::printf("%-44s %.3f\n",
                        (std::string("History load per record, 100k / 30k, ") + rule + ":").c_str(),
                        large / small);
    }
    return 0;
}
