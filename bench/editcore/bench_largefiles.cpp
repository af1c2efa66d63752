// Opening large text files in the code editor: a 100 MB C file to its first paint, and a 1 GB
// one to its first paint and an edit at its end (a line typed after the last one, painted).
// Each open is a whole process (this program started again with --open), against `wc -l`
// reading the same file as a whole process; both read the file from the page cache (it is read
// once before timing). The editor's process reports its own first-paint and edit times and its
// peak resident memory above what it had before the file was read, as a share of the file.
// Run: bench_largefiles (a Release build); QT_QPA_PLATFORM is set to offscreen. The files are
// made in a temporary folder (1.1 GB of disk).

#include "editcore/builtinhighlighters.h"
#include "editcore/codeeditmodel.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Realistic C of about 38 bytes a line (2.7M lines in 100 MB), as many lines as make the size.
bool writeSource(const QString &path, qint64 size)
{
    static const char *const shapes[] = {
            "static int @_count = 0; /* entries in the table of this unit */",
            "int @_read(struct device *dev, int n, unsigned long flags)",
            "{",
            "\tunsigned long flags = dev->flags | DEVICE_READ_FLAG_MASK;",
            "\tif (n < 0 || n >= @_count) /* out of range: refuse */",
            "\t\treturn -EINVAL; // out of range for this device",
            "\tfor (int i = 0; i < n; ++i) {",
            "\t\tvalue += table_@[i] * scale + offset_@[i];",
            "\t\tprintf(\"%s: %d (%d)\\n\", name, value, i);",
            "\t}",
            "\treturn value;",
            "}",
            "",
            "#define @_LIMIT (4096 * sizeof(long)) /* bytes of one page */",
    };
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (int i = 0; block.size() < (8 << 20); ++i) {
        QByteArray line(shapes[i % 14]);
        line.replace('@', "unit" + QByteArray::number(i % 977));
        block += line + '\n';
    }
    for (qint64 written = 0; written < size; written += block.size()) {
        if (out.write(block) != block.size())
            return false;
    }
    return true;
}

qint64 statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The editor's side, in its own process: prints "<first paint ms> <edit ms> <peak growth KB>".
int openInEditor(int argc, char **argv, const QString &path, bool edit)
{
    QApplication application(argc, argv);
    registerBuiltInHighlighters();
    auto editor = std::make_unique<CodeEdit>();
    editor->resize(1200, 900);
    QImage image(editor->size(), QImage::Format_ARGB32_Premultiplied);
    const qint64 before = statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    if (!editor->load(Path(path), QStringLiteral("Default")))
        return 1;
    editor->render(&image);
    const double firstPaint = double(timer.nsecsElapsed()) / 1e6;
    double editTime = 0;
    if (edit) {
        timer.restart();
        const int last = editor->model().lineCount() - 1;
        editor->model().setCaretPosition({last, editor->model().lines().lineLength(last)});
        editor->model().insertText(editor->model().caret(), QStringLiteral("int added;\n"));
        editor->render(&image);
        editTime = double(timer.nsecsElapsed()) / 1e6;
    }
    const qint64 peak = statusKilobytes("VmHWM:") - before;
    std::printf("%.1f %.1f %lld\n", firstPaint, editTime, static_cast<long long>(peak));
    return 0;
}

QString self;
QString files[2];
std::map<std::string, double> editorFigures;

void runEditor(benchmark::State &state, int which)
{
    for (auto _ : state) {
        QProcess child;
        const auto start = std::chrono::steady_clock::now();
        child.start(self, {QStringLiteral("--open"), files[which], which ? "edit" : "view"});
        child.waitForFinished(-1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || figures.size() != 3) {
            state.SkipWithError("the editor did not open the file");
            return;
        }
        state.SetIterationTime(took.count());
        const double size = double(QFile(files[which]).size());
        state.counters["first_paint_ms"] = figures[0].toDouble();
        state.counters["edit_ms"] = figures[1].toDouble();
        state.counters["peak_over_file"] = figures[2].toDouble() * 1024 / size;
    }
}

void runWc(benchmark::State &state, int which)
{
    for (auto _ : state) {
        QProcess wc;
        const auto start = std::chrono::steady_clock::now();
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), files[which]});
        wc.waitForFinished(-1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (wc.exitCode() != 0 || wc.readAllStandardOutput().isEmpty()) {
            state.SkipWithError("wc failed");
            return;
        }
        state.SetIterationTime(took.count());
    }
}

void Wc_Open100MB(benchmark::State &state)
{
    runWc(state, 0);
}
void Editor_Open100MB(benchmark::State &state)
{
    runEditor(state, 0);
}
void Wc_Open1GB(benchmark::State &state)
{
    runWc(state, 1);
}
void Editor_Open1GBEditEnd(benchmark::State &state)
{
    runEditor(state, 1);
}

} // namespace

BENCHMARK(Wc_Open100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_Open100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Wc_Open1GB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_Open1GBEditEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && qstrcmp(argv[1], "--open") == 0) {
        int childArgc = 1;
        return openInEditor(
                childArgc, argv, QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "edit") == 0);
    }
    QCoreApplication application(argc, argv);
    self = QCoreApplication::applicationFilePath();
    QTemporaryDir folder;
    files[0] = folder.filePath(QStringLiteral("100MB.c"));
    files[1] = folder.filePath(QStringLiteral("1GB.c"));
    if (!writeSource(files[0], 100000000) || !writeSource(files[1], 1000000000)) {
        std::fprintf(stderr, "cannot write the files\n");
        return 1;
    }
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("Open 100 MB to first paint, editor / wc -l (whole processes)",
                        "Editor_Open100MB",
                        "Wc_Open100MB");
    reporter.printRatio("Open 1 GB, first paint, edit at end, editor / wc -l (whole processes)",
                        "Editor_Open1GBEditEnd",
                        "Wc_Open1GB");
    return 0;
}
