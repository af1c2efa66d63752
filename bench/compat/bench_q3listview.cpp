// Filling, sorting and painting a large tree: the Qt 3 list view against QTreeWidget on the
// same rows. Prints the time ratio at the end (below 1.0: the list view is faster).

#include "compat/q3listview.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

// Builds the same pseudo-random rows for two tree widgets, then times each one creating, filling,
// sorting and painting itself. The row texts are made before the timed loop, while the widget and
// its items are built and destroyed inside it. main runs both and prints their ratio.
static QStringList rowTexts(int n)
{
    QStringList texts;
    texts.reserve(n);
    quint32 x = 12345;
    for (int i = 0; i < n; ++i) {
        // A fixed seed and wrapping 32-bit arithmetic give the same rows on each call; the first
        // is "row 416254".
        x = x * 1103515245u + 12345u;
        // Padding to six digits makes text order equal number order: 42 becomes "row 000042".
        texts << QStringLiteral("row %1").arg(x % 1000000u, 6, 10, QLatin1Char('0'));
    }
    return texts;
}

static const QSize ViewSize(400, 600);

static void Q3ListView_InsertSortPaint(benchmark::State &state)
{
    const QStringList texts = rowTexts(int(state.range(0)));
    for (auto _ : state) {
        Q3ListView view;
        view.addColumn(QStringLiteral("Name"), 200);
        view.addColumn(QStringLiteral("Index"), 80);
        view.resize(ViewSize);
        Q3ListViewItem *after = nullptr;
        // Passing the previous item keeps the rows in list order.
        for (int i = 0; i < texts.size(); ++i)
            after = new Q3ListViewItem(&view, after, texts.at(i), QString::number(i));
        view.setSorting(0, true);
        // Paints at once without showing a window, including any work the view put off until
        // painting.
        const QPixmap shot = view.viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

static void QTreeWidget_InsertSortPaint(benchmark::State &state)
{
    const QStringList texts = rowTexts(int(state.range(0)));
    for (auto _ : state) {
        QTreeWidget view;
        view.setColumnCount(2);
        view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Index")});
        view.header()->resizeSection(0, 200);
        view.resize(ViewSize);
        QList<QTreeWidgetItem *> items;
        items.reserve(texts.size());
        for (int i = 0; i < texts.size(); ++i)
            items << new QTreeWidgetItem(QStringList({texts.at(i), QString::number(i)}));
        // Adds all rows in one step, sparing the model an insertion for each.
        view.addTopLevelItems(items);
        view.sortItems(0, Qt::AscendingOrder);
        const QPixmap shot = view.viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Q3ListView_InsertSortPaint)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(QTreeWidget_InsertSortPaint)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must come before QApplication, which reads the variable when it is constructed. A platform
    // already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("Q3ListView / QTreeWidget",
                        "Q3ListView_InsertSortPaint",
                        "QTreeWidget_InsertSortPaint");
    return 0;
}
