// The editor's document on a large C file: a 1,000,000-line, 40 MB document is set as text,
// one character is inserted on every 1,000th line inside one edit batch, the characters are
// deleted again in a second batch, and the whole text is read back. The peer is
// QTextDocument, the model under QPlainTextEdit, doing the same edits through QTextCursor
// inside one edit block each; both keep their undo history. The heap in use is reported per
// line after the text is set (heap_per_line) and at its highest (peak_heap_mb).
// Line-adding edits: on documents of 10,000 and 1,000,000 lines (the first lines of the same
// text), after one untimed edit in the middle, 1,000 edits that each add a line, one every
// other line from the middle down as a replace walks the document, in one batch with undo;
// the 1,000,000-line time against the 10,000-line one says how much the document's length
// costs an edit (1.0 would be nothing). Timed on their own (no peer): the first edit in the
// middle of a freshly set 1,000,000-line document, the 1,000 edits at lines scattered over
// it, and a 10,000-line paste into its middle.
// Run: bench_linelist (a Release build); QT_QPA_PLATFORM is set to offscreen.

#include "editcore/codeeditmodel.h"
#include "support/ratioreporter.h"

#include <QGuiApplication>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int LineCount = 1000000;
constexpr int Step = 1000;

// Realistic C: functions of declarations, conditions, calls and comments, about 40
// characters a line, indented with tabs and blanks.
const QString &sourceText()
{
    static const QString text = [] {
        static const char *const shapes[] = {
                "static int %1_count = 0; /* entries */",
                "int %1_read(struct device *dev, int n)",
                "{",
                "\tunsigned long flags = dev->flags;",
                "\tif (n < 0 || n >= %1_count)",
                "\t\treturn -EINVAL; // out of range",
                "\tfor (int i = 0; i < n; ++i) {",
                "\t\tvalue += table_%1[i] * scale;",
                "\t\tprintf(\"%s: %d\\n\", name, value);",
                "\t}",
                "\treturn value;",
                "}",
                "",
                "#define %1_LIMIT (4096 * sizeof(long))",
        };
        const int shapeCount = int(sizeof shapes / sizeof shapes[0]);
        QString result;
        result.reserve(LineCount * 41);
        for (int i = 0; i < LineCount; ++i) {
            if (i > 0)
                result += QLatin1Char('\n');
            QString line = QString::fromLatin1(shapes[i % shapeCount]);
            line.replace(QLatin1String("%1"), QStringLiteral("unit%1").arg(i % 977));
            result += line;
        }
        return result;
    }();
    return text;
}

// Bytes in use in the heap, the large blocks that the allocator maps on their own included.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct HeapWatch
{
    size_t start = heapInUse();
    size_t peak = start;
    void sample() { peak = std::max(peak, heapInUse()); }
};

void report(benchmark::State &state, size_t afterSet, const HeapWatch &heap)
{
    state.counters["heap_per_line"]
            = double(afterSet > heap.start ? afterSet - heap.start : 0) / LineCount;
    state.counters["peak_heap_mb"] = double(heap.peak - heap.start) / (1024 * 1024);
}

void QTextDocument_SetEditText(benchmark::State &state)
{
    const QString &text = sourceText();
    size_t afterSet = 0;
    HeapWatch heap;
    timeEachIteration(state, [&] {
        heap = HeapWatch();
        QTextDocument document;
        document.setPlainText(text);
        afterSet = heapInUse();
        heap.sample();
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        for (int line = 0; line < LineCount; line += Step) {
            cursor.setPosition(document.findBlockByNumber(line).position());
            cursor.insertText(QStringLiteral("x"));
        }
        cursor.endEditBlock();
        heap.sample();
        cursor.beginEditBlock();
        for (int line = 0; line < LineCount; line += Step) {
            cursor.setPosition(document.findBlockByNumber(line).position());
            cursor.deleteChar();
        }
        cursor.endEditBlock();
        heap.sample();
        const QString back = document.toPlainText();
        heap.sample();
        if (back != text)
            state.SkipWithError("the peer's text differs");
    });
    report(state, afterSet, heap);
}

void CodeEditModel_SetEditText(benchmark::State &state)
{
    const QString &text = sourceText();
    size_t afterSet = 0;
    HeapWatch heap;
    timeEachIteration(state, [&] {
        heap = HeapWatch();
        CodeEditModel model;
        model.setText(text);
        afterSet = heapInUse();
        heap.sample();
        model.beginEdit();
        for (int line = 0; line < LineCount; line += Step)
            model.insertText({line, 0}, QStringLiteral("x"));
        model.endEdit();
        heap.sample();
        model.beginEdit();
        for (int line = 0; line < LineCount; line += Step)
            model.deleteText({line, 0}, {line, 1});
        model.endEdit();
        heap.sample();
        const QString back = model.text();
        heap.sample();
        if (back != text)
            state.SkipWithError("the text differs");
    });
    report(state, afterSet, heap);
}

// The first lines of the source text.
QString firstLines(int count)
{
    const QString &text = sourceText();
    int end = -1;
    for (int i = 0; i < count; ++i) {
        end = text.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            return text;
    }
    return text.left(end);
}

constexpr int AddedLines = 1000;

// Times edits made by body on a model of the first lines; the model is made before timing,
// and with warm one line-adding edit is made first in the middle, untimed, as an editing
// session has made edits there before (the line list's gap stands there then).
template<typename Body>
void timeEdits(benchmark::State &state, int lines, int addedLines, Body body, bool warm = true)
{
    const QString text = firstLines(lines);
    if (warm)
        ++addedLines;
    for (auto _ : state) {
        CodeEditModel model;
        model.setText(text);
        if (warm)
            model.insertText({lines / 2 - 1, 0}, QStringLiteral("y\n"));
        const auto start = std::chrono::steady_clock::now();
        model.beginEdit();
        body(model);
        model.endEdit();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (model.lineCount() != lines + addedLines)
            state.SkipWithError("lines went missing");
    }
}

void CodeEditModel_AddLines(benchmark::State &state, int lines)
{
    timeEdits(state, lines, AddedLines, [lines](CodeEditModel &model) {
        for (int i = 0; i < AddedLines; ++i)
            model.insertText({lines / 2 + 2 * i, 0}, QStringLiteral("x\n"));
    });
}

void CodeEditModel_FirstAddedLine(benchmark::State &state, int lines)
{
    timeEdits(
            state,
            lines,
            1,
            [lines](CodeEditModel &model) {
                model.insertText({lines / 2, 0}, QStringLiteral("x\n"));
            },
            false);
}

void CodeEditModel_AddLinesScattered(benchmark::State &state, int lines)
{
    timeEdits(state, lines, AddedLines, [lines](CodeEditModel &model) {
        unsigned place = 12345;
        for (int i = 0; i < AddedLines; ++i) {
            place = place * 1103515245u + 12345u;
            model.insertText({int(place % unsigned(lines)), 0}, QStringLiteral("x\n"));
        }
    });
}

void CodeEditModel_Paste10000Lines(benchmark::State &state, int lines)
{
    const QString pasted = firstLines(10000) + QLatin1Char('\n');
    timeEdits(
            state,
            lines,
            10000,
            [lines, &pasted](CodeEditModel &model) {
                model.insertText({lines / 2, 0}, pasted);
            },
            false);
}

} // namespace

// The peer runs first, so that our side never profits from a heap the peer has grown.
BENCHMARK(QTextDocument_SetEditText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CodeEditModel_SetEditText)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    sourceText();
    for (const int lines : {10000, LineCount}) {
        const std::string suffix = "_" + std::to_string(lines);
        // Each iteration sets the document first (untimed): a fixed count keeps the run short.
        benchmark::RegisterBenchmark(
                ("CodeEditModel_AddLines" + suffix).c_str(), CodeEditModel_AddLines, lines)
                ->UseManualTime()
                ->Iterations(lines == LineCount ? 5 : 200)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(
            "CodeEditModel_AddLinesScattered_1000000", CodeEditModel_AddLinesScattered, LineCount)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
            "CodeEditModel_FirstAddedLine_1000000", CodeEditModel_FirstAddedLine, LineCount)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
            "CodeEditModel_Paste10000Lines_1000000", CodeEditModel_Paste10000Lines, LineCount)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("CodeEditModel / QTextDocument (time)",
                        "CodeEditModel_SetEditText",
                        "QTextDocument_SetEditText");
    reporter.printCounterRatio("CodeEditModel / QTextDocument (heap per line)",
                               "heap_per_line",
                               "CodeEditModel_SetEditText",
                               "QTextDocument_SetEditText");
    reporter.printCounterRatio("CodeEditModel / QTextDocument (peak heap)",
                               "peak_heap_mb",
                               "CodeEditModel_SetEditText",
                               "QTextDocument_SetEditText");
    reporter.printRatio("line-adding edit, 1,000,000 / 10,000 lines",
                        "CodeEditModel_AddLines_1000000",
                        "CodeEditModel_AddLines_10000");
    const double scattered = reporter.seconds("CodeEditModel_AddLinesScattered_1000000");
    if (scattered > 0)
        std::printf("%-44s %.3f ms\n",
                    "line-adding edit at scattered lines, 1,000,000:",
                    scattered * 1000 / AddedLines);
    const double first = reporter.seconds("CodeEditModel_FirstAddedLine_1000000");
    if (first > 0)
        std::printf("%-44s %.2f ms\n",
                    "first line-adding edit in the middle, 1,000,000:",
                    first * 1000);
    const double paste = reporter.seconds("CodeEditModel_Paste10000Lines_1000000");
    if (paste > 0)
        std::printf("%-44s %.1f ms\n", "10,000-line paste at 1,000,000 lines:", paste * 1000);
    return 0;
}
