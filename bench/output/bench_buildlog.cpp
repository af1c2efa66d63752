// A build's diagnostics into the build log, as a builder delivers them: 200,000 one-line gcc
// diagnostics (warnings, errors and notes in many files, every line a diagnostic) through
// processOutput with the gcc parser, under one project group, with the tree shown; then the
// view is laid out and painted. The peer does the same work with Qt's own widgets: the lines
// into a QPlainTextEdit (the plain text every build log keeps too; a thousand lines per
// append, which spares it most of its per-line cost) and a QTreeWidget under one group row,
// filled by a regular-expression parse of each line into a message and a "file:line" column.
// Time and the heap each side keeps are printed as ratios.
// A second pair runs 100,000 lines of coloured gcc output, where most lines are no diagnostic,
// against the text alone.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_buildlog

#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/gccdiagnosticparser.h"
#include "output/outputlog.h"
#include "support/compileroutput.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QStringList>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int DiagnosticCount = 200000;
constexpr int ColouredLineCount = 100000;
const QSize ViewSize(900, 700);

// Every line a diagnostic, as gcc writes them without colour: warnings mostly, now and then
// an error with its note.
const QStringList &diagnostics()
{
    static const QStringList lines = [] {
        QStringList result;
        result.reserve(DiagnosticCount);
        quint32 x = 31337;
        const auto next = [&x] {
            x = x * 1103515245u + 12345u;
            return (x >> 8) % 100000u;
        };
        while (result.size() < DiagnosticCount) {
            const QString file
                    = QStringLiteral("src/module%1/source%2.c").arg(next() % 40).arg(next() % 500);
            const int line = int(next() % 2000) + 1;
            const int column = int(next() % 60) + 1;
            const uint kind = next() % 10;
            if (kind < 7) {
                result << QStringLiteral("%1:%2:%3: warning: unused variable 'value%4' "
                                         "[-Wunused-variable]")
                                  .arg(file)
                                  .arg(line)
                                  .arg(column)
                                  .arg(next());
            } else {
                result << QStringLiteral("%1:%2:%3: error: 'value%4' undeclared (first use in "
                                         "this function)")
                                  .arg(file)
                                  .arg(line)
                                  .arg(column)
                                  .arg(next());
                result << QStringLiteral("%1:%2:%3: note: each undeclared identifier is "
                                         "reported only once for each function it appears in")
                                  .arg(file)
                                  .arg(line)
                                  .arg(column);
            }
        }
        result.erase(result.begin() + DiagnosticCount, result.end());
        return result;
    }();
    return lines;
}

const QStringList &colouredOutput()
{
    static const QStringList lines = gccColouredOutput(ColouredLineCount, 4242, 10);
    return lines;
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void reportHeap(benchmark::State &state, size_t before, size_t after, int lines)
{
    state.counters["heap_bytes"] = double(after > before ? after - before : 0);
    state.counters["heap_per_line"] = double(after > before ? after - before : 0) / lines;
}

void paint(QWidget &view)
{
    QApplication::processEvents();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// The peer: Qt's text and tree widgets side by side, the tree filled by one regular
// expression per line.
void QtWidgets_Diagnostics200k(benchmark::State &state)
{
    static const QRegularExpression diagnostic(
            QStringLiteral("^(.+?):(\\d+):(\\d+): (fatal error|error|warning|note): (.*)$"));
    int rows = 0;
    timeEachIteration(state, [&] {
        const size_t before = heapInUse();
        {
            QSplitter window;
            auto *text = new QPlainTextEdit(&window);
            text->setReadOnly(true);
            auto *tree = new QTreeWidget(&window);
            tree->setColumnCount(2);
            tree->header()->hide();
            tree->setUniformRowHeights(true);
            window.resize(ViewSize);
            window.show();
            auto *group = new QTreeWidgetItem(tree, {QStringLiteral("Building robot (Debug)")});
            group->setExpanded(true);
            // The text goes in a thousand lines at a time, as a pipe's reads bring them:
            // line by line QPlainTextEdit lays out and scrolls for each, ten times slower.
            QStringList batch;
            for (const QString &line : diagnostics()) {
                batch << line;
                if (batch.size() == 1000) {
                    text->appendPlainText(batch.join(QLatin1Char('\n')));
                    batch.clear();
                }
                const QRegularExpressionMatch match = diagnostic.match(line);
                if (!match.hasMatch())
                    continue;
                auto *row = new QTreeWidgetItem(group);
                row->setText(0, match.captured(5));
                row->setText(1,
                             QFileInfo(match.captured(1)).fileName() + QLatin1Char(':')
                                     + match.captured(2));
            }
            if (!batch.isEmpty())
                text->appendPlainText(batch.join(QLatin1Char('\n')));
            paint(window);
            reportHeap(state, before, heapInUse(), DiagnosticCount);
            rows = group->childCount();
        }
    });
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * DiagnosticCount);
}

void BuildLog_Diagnostics200k(benchmark::State &state)
{
    int rows = 0;
    timeEachIteration(state, [&] {
        const size_t before = heapInUse();
        {
            BuildLog log;
            log.setParser(std::make_unique<GccDiagnosticParser>());
            log.resize(ViewSize);
            log.show();
            BuildLogItem *group = log.beginGroup(QStringLiteral("Building robot (Debug)"),
                                                 BuildLogItem::Clock | BuildLogItem::OpenRow);
            for (const QString &line : diagnostics())
                log.processOutput(line, true);
            paint(log);
            reportHeap(state, before, heapInUse(), DiagnosticCount);
            rows = group->childCount();
            if (rows != DiagnosticCount || log.locatedCount() != rows)
                state.SkipWithError("the build log lost rows");
        }
    });
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * DiagnosticCount);
}

void TextLog_Coloured100k(benchmark::State &state)
{
    timeEachIteration(state, [&] {
        OutputLog view;
        view.resize(ViewSize);
        view.show();
        view.append(QStringLiteral("Building robot (Debug)\n"));
        for (const QString &line : colouredOutput())
            view.append(line + QLatin1Char('\n'));
        paint(view);
        if (view.lineCount() != ColouredLineCount + 2)
            state.SkipWithError("the text log lost lines");
    });
    state.SetItemsProcessed(state.iterations() * ColouredLineCount);
}

void BuildLog_Coloured100k(benchmark::State &state)
{
    int rows = 0;
    timeEachIteration(state, [&] {
        BuildLog log;
        log.setParser(std::make_unique<GccDiagnosticParser>());
        log.resize(ViewSize);
        log.show();
        BuildLogItem *group = log.beginGroup(QStringLiteral("Building robot (Debug)"),
                                             BuildLogItem::Clock | BuildLogItem::OpenRow);
        for (const QString &line : colouredOutput())
            log.processOutput(line, true);
        paint(log);
        rows = group->childCount();
        // The text keeps its newest lines, under the line that says how many went.
        const int kept = std::min(ColouredLineCount + 2, BuildLog::MaximumTextLines);
        if (log.textView()->lineCount() != kept || log.locatedCount() != rows)
            state.SkipWithError("the build log lost lines or rows");
    });
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * ColouredLineCount);
}

} // namespace

// Each peer runs before our side, so that ours never profits from a heap the peer has grown.
BENCHMARK(QtWidgets_Diagnostics200k)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BuildLog_Diagnostics200k)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TextLog_Coloured100k)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BuildLog_Coloured100k)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    diagnostics();
    colouredOutput();
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("BuildLog / Qt text+tree, 200k diagnostics",
                        "BuildLog_Diagnostics200k",
                        "QtWidgets_Diagnostics200k");
    reporter.printCounterRatio("BuildLog / Qt text+tree, heap",
                               "heap_bytes",
                               "BuildLog_Diagnostics200k",
                               "QtWidgets_Diagnostics200k");
    reporter.printRatio("BuildLog / text log alone, 100k coloured lines",
                        "BuildLog_Coloured100k",
                        "TextLog_Coloured100k");
    const double ours = reporter.seconds("BuildLog_Diagnostics200k");
    const double peer = reporter.seconds("QtWidgets_Diagnostics200k");
    if (ours > 0 && peer > 0) {
        std::printf("Diagnostics per second: build log %.0f, Qt text+tree %.0f\n",
                    DiagnosticCount / ours,
                    DiagnosticCount / peer);
    }
    return 0;
}
