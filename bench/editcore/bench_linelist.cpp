// The editor's document on a large C file: a 1,000,000-line, 40 MB document is set as text,
// one character is inserted on every 1,000th line inside one edit batch, the characters are
// deleted again in a second batch, and the whole text is read back. The peer is
// QTextDocument, the model under QPlainTextEdit, doing the same edits through QTextCursor
// inside one edit block each; both keep their undo history. The heap in use is reported per
// line after the text is set (heap_per_line) and at its highest (peak_heap_mb).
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

} // namespace

// The peer runs first, so that our side never profits from a heap the peer has grown.
BENCHMARK(QTextDocument_SetEditText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CodeEditModel_SetEditText)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    sourceText();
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
    return 0;
}
