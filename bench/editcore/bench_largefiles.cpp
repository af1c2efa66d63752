// Opening large text files in the code editor: a 100 MB C file to its first paint, a 100 MB
// file of 5-byte lines ("a=1;") to its first paint, and a 1 GB one to its first paint and an
// edit at its end (a line typed after the last one, painted), then that edit saved (with its
// backup, as the editor keeps one by default); the same save of the two 100 MB files. A save
// also reports the longest time the editor's event loop did not run during it (what the
// window waits for a repaint) and when its progress first showed.
// Each open is a whole process (this program started again with --open), against `wc -l`
// reading the same file as a whole process (the save against `cat` copying it and `sync`);
// both read the file from the page cache (it is read once before timing). The editor's
// process reports its own first-paint, edit and save times and its peak resident memory above
// what it had before the file was read, as a share of the file.
// The assembled program opened on the 100 MB and the 1 GB file, as a user meets it, is timed too:
// from exec to the first paint of its main window with the file open, under a private Xvfb
// (without Xvfb those rows are skipped).
// Run: bench_largefiles (a Release build); QT_QPA_PLATFORM is set to offscreen. The files are
// made in a temporary folder (3.2 GB of disk at the most, while the save's copy is made).

#include "editcore/builtinhighlighters.h"
#include "editcore/codeeditmodel.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "support/firstpaint.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#ifndef AMBREL
#define AMBREL ""
#endif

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

// Lines of five bytes, "a=1;" and its line feed, as many as make the size.
bool writeShortLines(const QString &path, qint64 size)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    while (block.size() < (8 << 20))
        block += "a=1;\n";
    for (qint64 written = 0; written < size; written += block.size()) {
        const QByteArray piece = block.left(int(qMin<qint64>(block.size(), size - written)));
        if (out.write(piece) != piece.size())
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

// The editor's side, in its own process: prints "<first paint ms> <edit ms> <peak growth KB>",
// and with save "<save ms> <longest event-loop gap ms> <first progress ms>" after them (-1
// when no progress showed).
int openInEditor(int argc, char **argv, const QString &path, bool edit, bool save)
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
    double saveTime = 0;
    double longestGap = 0;
    double firstProgress = -1;
    if (save) {
        // A timer of no interval runs at every turn of the event loop the save lets run.
        qint64 lastTurn = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const qint64 now = timer.nsecsElapsed();
            longestGap = std::max(longestGap, double(now - lastTurn) / 1e6);
            lastTurn = now;
        });
        QObject::connect(editor.get(), &CodeEdit::message, [&](const QString &text) {
            if (firstProgress < 0 && text.startsWith(QLatin1String("Saving")))
                firstProgress = double(timer.nsecsElapsed()) / 1e6;
        });
        turns.start();
        timer.restart();
        if (!editor->save())
            return 1;
        const qint64 end = timer.nsecsElapsed();
        saveTime = double(end) / 1e6;
        longestGap = std::max(longestGap, double(end - lastTurn) / 1e6);
    }
    const qint64 peak = statusKilobytes("VmHWM:") - before;
    std::printf("%.1f %.1f %lld", firstPaint, editTime, static_cast<long long>(peak));
    if (save)
        std::printf(" %.1f %.1f %.1f", saveTime, longestGap, firstProgress);
    std::printf("\n");
    return 0;
}

QString self;
// 100 MB of C, 1 GB of C, 100 MB of 5-byte lines.
QString files[3];
// Over every save of a file: the longest the event loop did not run, and the latest the
// progress first showed.
std::map<int, double> longestSaveGap;
std::map<int, double> latestFirstProgress;

// The editor's process: "view" opens, "edit" opens and edits, "save" edits and saves; the
// save row's time is the save's own, the others' the whole process.
void runEditor(benchmark::State &state, int which, const char *mode)
{
    const bool saving = qstrcmp(mode, "save") == 0;
    for (auto _ : state) {
        // Each save starts from the file as it was made, its backup gone.
        if (saving)
            QFile::remove(files[which] + QStringLiteral(".bak"));
        QProcess child;
        const auto start = std::chrono::steady_clock::now();
        child.start(self, {QStringLiteral("--open"), files[which], QString::fromLatin1(mode)});
        child.waitForFinished(-1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || figures.size() != (saving ? 6 : 3)) {
            state.SkipWithError("the editor did not open the file");
            return;
        }
        state.SetIterationTime(saving ? figures[3].toDouble() / 1000 : took.count());
        const double size = double(QFile(files[which]).size());
        state.counters["first_paint_ms"] = figures[0].toDouble();
        state.counters["edit_ms"] = figures[1].toDouble();
        state.counters["peak_over_file"] = figures[2].toDouble() * 1024 / size;
        if (saving) {
            double &gap = longestSaveGap[which];
            gap = std::max(gap, figures[4].toDouble());
            double &progress = latestFirstProgress[which];
            progress = std::max(progress, figures[5].toDouble());
        }
    }
    if (saving)
        QFile::remove(files[which] + QStringLiteral(".bak"));
}

// `cat` copying the file beside it, then `sync`: what writing the file once costs.
void runCatSync(benchmark::State &state, int which)
{
    const QString copy = files[which] + QStringLiteral(".copy");
    for (auto _ : state) {
        QProcess shell;
        const auto start = std::chrono::steady_clock::now();
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("cat \"$0\" > \"$1\" && sync"),
                     files[which],
                     copy});
        shell.waitForFinished(-1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (shell.exitCode() != 0) {
            state.SkipWithError("cat failed");
            return;
        }
        state.SetIterationTime(took.count());
        QFile::remove(copy);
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

// The private display of the program's rows; null when Xvfb did not start.
XvfbDisplay *programDisplay = nullptr;

// The assembled program started on the file: exec to the first paint with it open.
void runProgram(benchmark::State &state, int which)
{
    if (!programDisplay || qstrlen(AMBREL) == 0) {
        state.SkipWithError(programDisplay ? "the program is not built" : "Xvfb did not start");
        for (auto _ : state) {
        }
        return;
    }
    const ProgramStart start{"Program",
                             QStringLiteral(AMBREL),
                             {files[which]},
                             QStringLiteral("KORVEL Quillbay"),
                             QStringLiteral("1 documents open, no solution")};
    for (auto _ : state) {
        QString error;
        const double ms = timeFirstPaint(*programDisplay, start, &error);
        if (ms < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

void Wc_Open100MB(benchmark::State &state)
{
    runWc(state, 0);
}
void Editor_Open100MB(benchmark::State &state)
{
    runEditor(state, 0, "view");
}
void Wc_Open1GB(benchmark::State &state)
{
    runWc(state, 1);
}
void Editor_Open1GBEditEnd(benchmark::State &state)
{
    runEditor(state, 1, "edit");
}
void CatSync_Write1GB(benchmark::State &state)
{
    runCatSync(state, 1);
}
void Editor_Save1GB(benchmark::State &state)
{
    runEditor(state, 1, "save");
}
void CatSync_Write100MB(benchmark::State &state)
{
    runCatSync(state, 0);
}
void Editor_Save100MB(benchmark::State &state)
{
    runEditor(state, 0, "save");
}
void CatSync_Write100MBShortLines(benchmark::State &state)
{
    runCatSync(state, 2);
}
void Editor_Save100MBShortLines(benchmark::State &state)
{
    runEditor(state, 2, "save");
}
void Program_Open100MB(benchmark::State &state)
{
    runProgram(state, 0);
}
void Program_Open1GB(benchmark::State &state)
{
    runProgram(state, 1);
}
void Wc_Open100MBShortLines(benchmark::State &state)
{
    runWc(state, 2);
}
void Editor_Open100MBShortLines(benchmark::State &state)
{
    runEditor(state, 2, "view");
}

} // namespace

BENCHMARK(Wc_Open100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_Open100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Wc_Open1GB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_Open1GBEditEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CatSync_Write1GB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_Save1GB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CatSync_Write100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_Save100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CatSync_Write100MBShortLines)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
BENCHMARK(Editor_Save100MBShortLines)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
BENCHMARK(Program_Open100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Program_Open1GB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Wc_Open100MBShortLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Editor_Open100MBShortLines)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && qstrcmp(argv[1], "--open") == 0) {
        int childArgc = 1;
        const bool save = qstrcmp(argv[3], "save") == 0;
        return openInEditor(childArgc,
                            argv,
                            QString::fromLocal8Bit(argv[2]),
                            save || qstrcmp(argv[3], "edit") == 0,
                            save);
    }
    QCoreApplication application(argc, argv);
    self = QCoreApplication::applicationFilePath();
    QTemporaryDir folder;
    files[0] = folder.filePath(QStringLiteral("100MB.c"));
    files[1] = folder.filePath(QStringLiteral("1GB.c"));
    files[2] = folder.filePath(QStringLiteral("short-lines.c"));
    if (!writeSource(files[0], 100000000) || !writeSource(files[1], 1000000000)
        || !writeShortLines(files[2], 100000000)) {
        std::fprintf(stderr, "cannot write the files\n");
        return 1;
    }
    XvfbDisplay display;
    if (display.isReady())
        programDisplay = &display;
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("Open 100 MB to first paint, editor / wc -l (whole processes)",
                        "Editor_Open100MB",
                        "Wc_Open100MB");
    reporter.printRatio("Open 1 GB, first paint, edit at end, editor / wc -l (whole processes)",
                        "Editor_Open1GBEditEnd",
                        "Wc_Open1GB");
    // Every save at most 1.5 times what writing the file once costs, whatever its lines.
    reporter.printRatio("Save 1 GB after an edit at its end, with its backup, editor / cat + sync",
                        "Editor_Save1GB",
                        "CatSync_Write1GB",
                        1.5);
    reporter.printRatio("Save 100 MB of C after an edit at its end, with its backup, editor / "
                        "cat + sync",
                        "Editor_Save100MB",
                        "CatSync_Write100MB",
                        1.5);
    reporter.printRatio("Save 100 MB of 5-byte lines after an edit at its end, with its backup, "
                        "editor / cat + sync",
                        "Editor_Save100MBShortLines",
                        "CatSync_Write100MBShortLines",
                        1.5);
    reporter.printRatio("Open 100 MB, the program from exec to its first paint / wc -l",
                        "Program_Open100MB",
                        "Wc_Open100MB");
    reporter.printRatio("Open 1 GB, the program from exec to its first paint / wc -l",
                        "Program_Open1GB",
                        "Wc_Open1GB");
    // What a user waits for a 1 GB file: at most two seconds.
    reporter.printSeconds(
            "Open 1 GB, the program from exec to its first paint (s)", "Program_Open1GB", 2.0);
    reporter.printRatio("Open 100 MB of 5-byte lines to first paint, editor / wc -l",
                        "Editor_Open100MBShortLines",
                        "Wc_Open100MBShortLines");
    // Memory read from the editor's process: its peak resident growth over the file's size.
    reporter.printCounter(
            "Save 1 GB, the editor's peak memory / file size", "peak_over_file", "Editor_Save1GB");
    // The window repaints at least every 100 ms during a save and shows progress within
    // 200 ms: the worst of every save.
    const char *const saved[] = {"100 MB of C", "1 GB of C", "100 MB of 5-byte lines"};
    for (const auto &gap : longestSaveGap) {
        std::printf("%-44s %.1f (the longest of every save; aim 100)\n",
                    ("Save " + std::string(saved[gap.first]) + ", longest event-loop gap (ms):")
                            .c_str(),
                    gap.second);
    }
    for (const auto &progress : latestFirstProgress) {
        std::printf("%-44s %.1f (the latest of every save, 0 when none showed; aim 200)\n",
                    ("Save " + std::string(saved[progress.first]) + ", progress first shown (ms):")
                            .c_str(),
                    progress.second);
    }
    reporter.printCounter("Open 100 MB of C, the editor's peak memory / file size",
                          "peak_over_file",
                          "Editor_Open100MB");
    reporter.printCounter("Open 100 MB of 5-byte lines, peak memory / file size",
                          "peak_over_file",
                          "Editor_Open100MBShortLines");
    return 0;
}
