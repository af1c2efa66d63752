// Replace All over a large file against sed making the same edits: 1 GB of 5-byte lines
// ("0000" to "9999" over and over, each with its line feed), every "0042" made "WXYZ" (21,475
// lines). Each side is a whole process that reads the file, replaces and writes the result to
// a file of its own: `sed s/0042/WXYZ/g`, and the code editor (this program started again with
// --replace) opening the file as a user does, running its Replace All (one undo step, with its
// progress shown as it would be) and saving a copy. The file is read once before timing, so
// both sides read it from the page cache; the two results are checked to be the same bytes.
// A second pair searches the same file for a text it does not hold, without match case and
// backwards, from the end round to it again: `grep -c -i -F WxYz` counting its lines, and the
// editor (--find) opening the file and running Find Previous with the progress it would show;
// both find nothing.
// AMBREL_BENCH_REPLACE_MB sets the file's size in megabytes (default 1024).
// Run: bench_replaceall (a Release build); QT_QPA_PLATFORM is set to offscreen. The file and
// the two results take three times its size on disk while it runs.

#include "editcore/codeeditfind.h"
#include "editcore/codeeditmodel.h"
#include "editors/codeedit.h"
#include "foundation/findparameters.h"
#include "foundation/path.h"
#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QString self;
QString input;
QString sedOutput;
QString ourOutput;
QString grepCount;
QString ourCount;

bool writeNumberedLines(const QString &path, qint64 size)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (int i = 0; i < 10000; ++i)
        block += QByteArray::number(10000 + i).mid(1) + '\n';
    for (qint64 written = 0; written < size; written += block.size()) {
        if (out.write(block) != block.size())
            return false;
    }
    return true;
}

// Reads a file through, so that each side finds it in the page cache.
bool readThrough(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        if (file.read(8 << 20).isEmpty() && !file.atEnd())
            return false;
    }
    return true;
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile x(a);
    QFile y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size())
        return false;
    while (!x.atEnd()) {
        if (x.read(8 << 20) != y.read(8 << 20))
            return false;
    }
    return true;
}

// The editor's side, in its own process: open, Replace All, save a copy; prints the number
// of occurrences replaced.
int replaceInEditor(int argc, char **argv, const QString &from, const QString &to)
{
    QApplication application(argc, argv);
    CodeEdit::setBackupGenerations(0);
    CodeEdit editor;
    editor.resize(1200, 900);
    if (!editor.load(Path(from), QStringLiteral("Default")))
        return 1;
    FindParameters parameters;
    parameters.findText = QStringLiteral("0042");
    parameters.replaceText = QStringLiteral("WXYZ");
    parameters.flags = FindParameters::MatchCase;
    int replaced = -1;
    QObject::connect(&editor, &CodeEdit::message, [&](const QString &text) {
        if (text.endsWith(QLatin1String(" occurrences have been replaced.")))
            replaced = text.section(QLatin1Char(' '), 0, 0).toInt();
    });
    editor.replaceAll(parameters);
    if (replaced < 0 || editor.model().undoList().size() != 1 || !editor.saveCopyAs(Path(to)))
        return 1;
    std::printf("%d\n", replaced);
    return 0;
}

// The editor's side of the search: open, Find Previous from the end without match case;
// prints 0 when nothing was found, as grep counts.
int findInEditor(int argc, char **argv, const QString &from)
{
    QApplication application(argc, argv);
    CodeEdit editor;
    editor.resize(1200, 900);
    if (!editor.load(Path(from), QStringLiteral("Default")))
        return 1;
    FindParameters parameters;
    parameters.findText = QStringLiteral("WxYz");
    parameters.flags = FindParameters::Backwards | FindParameters::WrapAround;
    const bool found
            = editor.find(editor.model().documentEndPosition(), parameters.findText, parameters);
    if (editor.findStopped())
        return 1;
    std::printf("%d\n", found ? 1 : 0);
    return 0;
}

void Grep_FindNothing(benchmark::State &state)
{
    timeEachIteration(state, [&] {
        // grep says "none" with status 1.
        if (!runChild(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("grep -c -i -F WxYz \"$0\"; [ $? -le 1 ]"),
                       input},
                      QString(),
                      grepCount)
                     .ok)
            state.SkipWithError("grep failed");
    });
}

void Editor_FindNothing(benchmark::State &state)
{
    timeEachIteration(state, [&] {
        if (!runChild(self, {QStringLiteral("--find"), input}, QString(), ourCount).ok)
            state.SkipWithError("the editor did not search");
    });
    if (!sameBytes(ourCount, grepCount))
        state.SkipWithError("the editor's result differs from grep's");
}

void Sed_ReplaceAll(benchmark::State &state)
{
    timeEachIteration(state, [&] {
        if (!runChild(QStringLiteral("sed"),
                      {QStringLiteral("s/0042/WXYZ/g"), input},
                      QString(),
                      sedOutput)
                     .ok)
            state.SkipWithError("sed failed");
    });
}

void Editor_ReplaceAll(benchmark::State &state)
{
    timeEachIteration(state, [&] {
        QFile::remove(ourOutput);
        if (!runChild(self, {QStringLiteral("--replace"), input, ourOutput}).ok)
            state.SkipWithError("the editor did not replace and save");
    });
    if (!sameBytes(ourOutput, sedOutput))
        state.SkipWithError("the editor's result differs from sed's");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && qstrcmp(argv[1], "--replace") == 0) {
        int childArgc = 1;
        return replaceInEditor(
                childArgc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--find") == 0) {
        int childArgc = 1;
        return findInEditor(childArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication application(argc, argv);
    self = QCoreApplication::applicationFilePath();
    const char *asked = std::getenv("AMBREL_BENCH_REPLACE_MB");
    const qint64 megabytes = asked && std::atoll(asked) > 0 ? std::atoll(asked) : 1024;
    QTemporaryDir folder;
    input = folder.filePath(QStringLiteral("numbers.txt"));
    sedOutput = folder.filePath(QStringLiteral("sed.txt"));
    ourOutput = folder.filePath(QStringLiteral("ours.txt"));
    grepCount = folder.filePath(QStringLiteral("grep.count"));
    ourCount = folder.filePath(QStringLiteral("ours.count"));
    if (!writeNumberedLines(input, megabytes << 20) || !readThrough(input)) {
        std::fprintf(stderr, "cannot write the file\n");
        return 1;
    }
    // The peer first, so that its result is there to check ours against.
    benchmark::RegisterBenchmark("Sed_ReplaceAll", Sed_ReplaceAll)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::RegisterBenchmark("Editor_ReplaceAll", Editor_ReplaceAll)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::RegisterBenchmark("Grep_FindNothing", Grep_FindNothing)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::RegisterBenchmark("Editor_FindNothing", Editor_FindNothing)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    const std::string label
            = "replace all in " + std::to_string(megabytes) + " MB, read and written / sed";
    reporter.printRatio(label.c_str(), "Editor_ReplaceAll", "Sed_ReplaceAll", 3.0);
    const std::string findLabel = "find nothing in " + std::to_string(megabytes)
                                  + " MB, any case, backwards, read / grep -c -i";
    reporter.printRatio(findLabel.c_str(), "Editor_FindNothing", "Grep_FindNothing", 3.0);
    return 0;
}
