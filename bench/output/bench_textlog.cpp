// A long build's output into the text log view: 1,000,000 lines of coloured compiler output
// appended in batches of 1,000 lines (about what one read of a pipe brings), then the last
// screen painted. The peer is QPlainTextEdit::appendPlainText with the same batches without
// the colours. The heap in use after the appends is reported per line (heap_per_line), and a
// third run caps the view at 100,000 lines to show that the heap stays bounded.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_textlog

#include "output/textlogwidget.h"
#include "support/compileroutput.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// DejaVu Sans Mono (Debian's fonts-dejavu-core): the offscreen platform's fixed system font
// does not resolve to a fixed-pitch face.
QFont monospaceFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

constexpr int LineCount = 1000000;
constexpr int BatchLines = 1000;
const QSize ViewSize(900, 700);

QStringList colouredLines()
{
    return gccColouredOutput(LineCount, 12345);
}

// Batches of whole lines. The text log takes text as a pipe delivers it, so each of its
// batches ends with the newline of its last line; appendPlainText starts a new line itself.
QStringList batches(const QStringList &lines, bool withColours)
{
    static const QRegularExpression sequence(QStringLiteral("\x1b\\[[0-9;]*[mK]"));
    QStringList result;
    for (int i = 0; i < lines.size(); i += BatchLines) {
        QString batch = lines.mid(i, BatchLines).join(QLatin1Char('\n'));
        if (withColours)
            batch += QLatin1Char('\n');
        else
            batch.remove(sequence);
        result << batch;
    }
    return result;
}

const QStringList &colouredBatches()
{
    static const QStringList result = batches(colouredLines(), true);
    return result;
}

const QStringList &plainBatches()
{
    static const QStringList result = batches(colouredLines(), false);
    return result;
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

QFont viewFont()
{
    return monospaceFont();
}

void reportHeap(benchmark::State &state, size_t before, size_t after)
{
    state.counters["heap_per_line"] = double(after > before ? after - before : 0) / LineCount;
}

void QPlainTextEdit_Append1MPaint(benchmark::State &state)
{
    const QStringList &input = plainBatches();
    timeEachIteration(state, [&] {
        const size_t before = heapInUse();
        QPlainTextEdit view;
        view.setReadOnly(true);
        view.setFont(viewFont());
        view.resize(ViewSize);
        view.show();
        for (const QString &batch : input)
            view.appendPlainText(batch);
        QApplication::processEvents();
        reportHeap(state, before, heapInUse());
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
        if (view.verticalScrollBar()->value() != view.verticalScrollBar()->maximum())
            state.SkipWithError("QPlainTextEdit did not show the end");
        if (view.blockCount() != LineCount)
            state.SkipWithError("QPlainTextEdit lost or merged lines");
    });
    state.SetItemsProcessed(state.iterations() * LineCount);
}

void runTextLog(benchmark::State &state, int maximumLines)
{
    const QStringList &input = colouredBatches();
    timeEachIteration(state, [&] {
        const size_t before = heapInUse();
        TextLogWidget view;
        view.setMaximumLines(maximumLines);
        view.setTextFont(viewFont());
        view.resize(ViewSize);
        view.show();
        for (const QString &batch : input)
            view.append(batch);
        QApplication::processEvents();
        reportHeap(state, before, heapInUse());
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        if (view.topLine() != view.lineCount() - view.visibleLines())
            state.SkipWithError("TextLogWidget did not show the end");
        // Every line of the input, and the empty line after the last newline.
        const int expected = (maximumLines > 0 ? qMin(maximumLines, LineCount + 1) : LineCount + 1);
        if (view.lineCount() != expected)
            state.SkipWithError("TextLogWidget lost or merged lines");
    });
    state.SetItemsProcessed(state.iterations() * LineCount);
}

void TextLogWidget_Append1MPaint(benchmark::State &state)
{
    runTextLog(state, 0);
}

void TextLogWidget_Append1MPaintCapped100k(benchmark::State &state)
{
    runTextLog(state, 100000);
}

} // namespace

// The peer runs first, so that our side never profits from a heap the peer has grown.
BENCHMARK(QPlainTextEdit_Append1MPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TextLogWidget_Append1MPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TextLogWidget_Append1MPaintCapped100k)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    colouredBatches();
    plainBatches();
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("TextLogWidget / QPlainTextEdit (1M lines)",
                        "TextLogWidget_Append1MPaint",
                        "QPlainTextEdit_Append1MPaint");
    return 0;
}
