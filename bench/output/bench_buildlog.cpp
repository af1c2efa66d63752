// A build's output line by line into the build log, as a builder delivers it: 100,000 lines
// of coloured gcc output (progress lines, function context, warnings and notes with their
// source excerpts, now and then an error) through processOutput with the gcc parser, under
// one project group, with the list view shown; then the view is laid out and painted. The
// peer is the text log alone (the log's own plain-text view) receiving the same lines the same
// way, which is the echo every processOutput call does too; the difference is the cost of
// parsing and of the rows. Lines per second are printed for both.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_buildlog

#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/gccdiagnosticparser.h"
#include "output/outputlog.h"
#include "support/compileroutput.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QImage>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int LineCount = 100000;
const QSize ViewSize(900, 700);

const QStringList &input()
{
    static const QStringList lines = gccColouredOutput(LineCount, 4242, 10);
    return lines;
}

void paint(QWidget &view)
{
    QApplication::processEvents();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void TextLog_Lines100k(benchmark::State &state)
{
    timeEachIteration(state, [&] {
        OutputLog view;
        view.resize(ViewSize);
        view.show();
        view.append(QStringLiteral("Building robot (Debug)\n"));
        for (const QString &line : input())
            view.append(line + QLatin1Char('\n'));
        paint(view);
        if (view.lineCount() != LineCount + 2)
            state.SkipWithError("the text log lost lines");
    });
    state.SetItemsProcessed(state.iterations() * LineCount);
}

void BuildLog_ProcessOutput100k(benchmark::State &state)
{
    int rows = 0;
    timeEachIteration(state, [&] {
        BuildLog log;
        log.setParser(std::make_unique<GccDiagnosticParser>());
        log.resize(ViewSize);
        log.show();
        BuildLogItem *group = log.beginGroup(QStringLiteral("Building robot (Debug)"),
                                             BuildLogItem::Clock | BuildLogItem::OpenRow);
        for (const QString &line : input())
            log.processOutput(line, true);
        paint(log);
        rows = group->childCount();
        if (log.textView()->lineCount() != LineCount + 2 || log.locatedCount() != rows)
            state.SkipWithError("the build log lost lines or rows");
    });
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * LineCount);
}

} // namespace

// The peer runs first, so that our side never profits from a heap the peer has grown.
BENCHMARK(TextLog_Lines100k)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BuildLog_ProcessOutput100k)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    input();
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("BuildLog processOutput / text log (100k lines)",
                        "BuildLog_ProcessOutput100k",
                        "TextLog_Lines100k");
    const double ours = reporter.seconds("BuildLog_ProcessOutput100k");
    const double peer = reporter.seconds("TextLog_Lines100k");
    if (ours > 0 && peer > 0) {
        std::printf("Lines per second: build log %.0f, text log alone %.0f\n",
                    LineCount / ours,
                    LineCount / peer);
    }
    return 0;
}
