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

QStringList compilerLines()
{
    QStringList lines;
    lines.reserve(LineCount + 16);
    quint32 x = 4242;
    const auto next = [&x] {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % 100000u;
    };
    int block = 0;
    while (lines.size() < LineCount) {
        const QString file = QStringLiteral("src/module%1/source%2.c").arg(next() % 40).arg(next());
        const QString name = QStringLiteral("value%1").arg(next());
        const int line = int(next() % 2000) + 1;
        const int column = int(next() % 60) + 1;
        lines << QStringLiteral("\x1b[32m[ %1%]\x1b[0m Building C object %2.o")
                         .arg(next() % 100, 3)
                         .arg(file);
        lines << QStringLiteral("\x1b[01m\x1b[K%1:\x1b[m\x1b[K In function '\x1b[01m\x1b[Kmain"
                                "\x1b[m\x1b[K':")
                         .arg(file);
        lines << QStringLiteral("\x1b[01m\x1b[K%1:%2:%3:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: "
                                "\x1b[m\x1b[Kunused variable '\x1b[01m\x1b[K%4\x1b[m\x1b[K' "
                                "[\x1b[01;35m\x1b[K-Wunused-variable\x1b[m\x1b[K]")
                         .arg(file)
                         .arg(line)
                         .arg(column)
                         .arg(name);
        lines << QStringLiteral(" %1 |     int \x1b[01;35m\x1b[K%2\x1b[m\x1b[K = 0;")
                         .arg(line, 4)
                         .arg(name);
        lines << QStringLiteral("      |         \x1b[01;35m\x1b[K^~~~~~~~\x1b[m\x1b[K");
        if (++block % 10 == 0) {
            lines << QStringLiteral("\x1b[01m\x1b[K%1:%2:%3:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: "
                                    "\x1b[m\x1b[K'\x1b[01m\x1b[K%4\x1b[m\x1b[K' undeclared "
                                    "(first use in this function)")
                             .arg(file)
                             .arg(line + 3)
                             .arg(column)
                             .arg(name);
            lines << QStringLiteral("\x1b[01m\x1b[K%1:%2:%3:\x1b[m\x1b[K \x1b[01;36m\x1b[Knote: "
                                    "\x1b[m\x1b[Keach undeclared identifier is reported only "
                                    "once for each function it appears in")
                             .arg(file)
                             .arg(line + 3)
                             .arg(column);
        }
    }
    lines.erase(lines.begin() + LineCount, lines.end());
    return lines;
}

const QStringList &input()
{
    static const QStringList lines = compilerLines();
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
