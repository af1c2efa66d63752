// Line diff of two files: DiffEngine against GNU diff on the same files. Both sides run as
// whole processes (our difftool reads, compares and prints like diff), each started fresh;
// the library call alone is timed too. The shapes: two versions of 20,000 and 200,000 lines of
// source text with a few hundred edits, the same with most lines one of a few recurring
// texts, and two unrelated files of 20,000 lines made of four distinct lines (braces, blank
// lines, "break;"), where a longest common subsequence is expensive to find. Before timing,
// both tools' outputs are checked against each other: ours must turn the left file into the
// right one under patch, and change as many lines as GNU diff does, or fewer.
// The largest resident set of each tool is reported as max_rss_kb.
#include "output/diff/diffengine.h"
#include "support/ratioreporter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Fixture
{
    QString leftPath;
    QString rightPath;
    QStringList left;
    QStringList right;
};

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The project's own sources, concatenated in a fixed order, as realistic line content.
QStringList sourceLines()
{
    static QStringList lines;
    if (lines.isEmpty()) {
        QStringList files;
        QDirIterator it(QStringLiteral(AMBREL_SOURCE_DIR "/src"),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString &name : files) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        }
    }
    return lines;
}

void writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

enum class Shape { Source, Repetitive, FourDistinct };

// A file of count lines and a second version with a few hundred scattered edits, or two
// unrelated files of four distinct lines.
const Fixture &fixture(const char *name, int count, Shape shape)
{
    static std::map<std::string, std::unique_ptr<Fixture>> made;
    auto &slot = made[name];
    if (slot)
        return *slot;
    slot = std::make_unique<Fixture>();
    Fixture &f = *slot;
    QRandomGenerator random(20000);
    const QStringList source = sourceLines();
    if (shape == Shape::FourDistinct) {
        static const char *const four[] = {"{", "}", "", "    break;"};
        for (int i = 0; i < count; ++i) {
            f.left << QString::fromLatin1(four[random.bounded(4)]);
            f.right << QString::fromLatin1(four[random.bounded(4)]);
        }
    }
    for (int i = 0; i < count && shape != Shape::FourDistinct; ++i) {
        if (shape == Shape::Repetitive) {
            // Blank lines, braces and a few recurring statements, as in generated code.
            static const char *const common[]
                    = {"", "", "", "}", "    }", "{", "    return 0;", "    break;"};
            f.left << (random.bounded(10) < 7 ? QString::fromLatin1(common[random.bounded(8)])
                                              : source[i % source.size()]);
        } else {
            f.left << source[i % source.size()];
        }
    }
    if (shape != Shape::FourDistinct)
        f.right = f.left;
    for (int e = 0; e < 300 && shape != Shape::FourDistinct; ++e) {
        const int at = random.bounded(f.right.size());
        switch (random.bounded(3)) {
        case 0:
            f.right.removeAt(at);
            break;
        case 1:
            f.right.insert(at, QStringLiteral("    inserted(%1);").arg(e));
            break;
        default:
            f.right[at] = QStringLiteral("    changed(%1);").arg(e);
            break;
        }
    }
    f.leftPath = workDir().filePath(QString::fromLatin1(name) + QStringLiteral(".left"));
    f.rightPath = workDir().filePath(QString::fromLatin1(name) + QStringLiteral(".right"));
    writeLines(f.leftPath, f.left);
    writeLines(f.rightPath, f.right);
    return f;
}

struct ChildRun
{
    bool ok = false;
    int exitCode = -1;
    long maxRssKb = 0;
    QByteArray output;
};

// Runs a program fresh with its output into a file (or nowhere), and reads how much memory
// it held at most.
ChildRun spawn(const QString &program, const QStringList &arguments, const QString &outputFile)
{
    ChildRun result;
    std::vector<std::string> words{program.toStdString()};
    for (const QString &argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out
            = outputFile.isEmpty() ? std::string("/dev/null") : outputFile.toStdString();
    posix_spawn_file_actions_addopen(
            &actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string errors = (outputFile.isEmpty() ? workDir().filePath(QStringLiteral("stderr"))
                                                     : outputFile + QStringLiteral(".stderr"))
                                       .toStdString();
    posix_spawn_file_actions_addopen(
            &actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return result;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return result;
    result.ok = true;
    result.exitCode = WEXITSTATUS(status);
    QFile errorText(QString::fromStdString(errors));
    if (errorText.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : errorText.readAll().split('\n')) {
            if (line.startsWith("peak-rss-kb "))
                result.maxRssKb = line.mid(12).toLong();
        }
    }
    if (!outputFile.isEmpty()) {
        QFile file(outputFile);
        if (file.open(QIODevice::ReadOnly))
            result.output = file.readAll();
    }
    return result;
}

QString peakRss()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_peakrss");
}

void runProcess(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    timeEachIteration(state, [&] {
        const ChildRun run = spawn(program, arguments, QString());
        // Both tools exit with 1 when the files differ.
        if (!run.ok || run.exitCode != 1)
            state.SkipWithError("the tool failed");
    });
    // The memory in a run of its own, through the launcher that reads it.
    const ChildRun measured = spawn(peakRss(), QStringList{program} + arguments, QString());
    state.counters["max_rss_kb"] = double(measured.maxRssKb);
}

void library(benchmark::State &state, const Fixture &f)
{
    timeEachIteration(state, [&] {
        DiffEngine engine;
        benchmark::DoNotOptimize(engine.diffLists(f.left, f.right));
    });
}

QString diffTool()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_difftool");
}

#define DIFF_BENCHMARKS(tag, count, shape) \
    void BM_Library_##tag(benchmark::State &state) \
    { \
        library(state, fixture(#tag, count, shape)); \
    } \
    void BM_Ours_##tag(benchmark::State &state) \
    { \
        const Fixture &f = fixture(#tag, count, shape); \
        runProcess(state, diffTool(), {f.leftPath, f.rightPath}); \
    } \
    void BM_GnuDiff_##tag(benchmark::State &state) \
    { \
        const Fixture &f = fixture(#tag, count, shape); \
        runProcess(state, QStringLiteral("diff"), {f.leftPath, f.rightPath}); \
    } \
    void BM_GnuDiffMinimal_##tag(benchmark::State &state) \
    { \
        const Fixture &f = fixture(#tag, count, shape); \
        runProcess(state, \
                   QStringLiteral("diff"), \
                   {QStringLiteral("--minimal"), f.leftPath, f.rightPath}); \
    } \
    BENCHMARK(BM_Library_##tag)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_Ours_##tag)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_GnuDiff_##tag)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_GnuDiffMinimal_##tag)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two one-line files that differ: what starting each tool costs, so that the ratios can also
// be read for the comparison work alone. Our tool loads Qt's libraries, GNU diff only libc.
const Fixture &startUpFixture()
{
    static Fixture f;
    if (f.leftPath.isEmpty()) {
        f.leftPath = workDir().filePath(QStringLiteral("startup.left"));
        f.rightPath = workDir().filePath(QStringLiteral("startup.right"));
        writeLines(f.leftPath, {QStringLiteral("a")});
        writeLines(f.rightPath, {QStringLiteral("b")});
    }
    return f;
}

void BM_Ours_StartUp(benchmark::State &state)
{
    runProcess(state, diffTool(), {startUpFixture().leftPath, startUpFixture().rightPath});
}
void BM_GnuDiff_StartUp(benchmark::State &state)
{
    runProcess(
            state, QStringLiteral("diff"), {startUpFixture().leftPath, startUpFixture().rightPath});
}
BENCHMARK(BM_Ours_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GnuDiff_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond);

DIFF_BENCHMARKS(Source20k, 20000, Shape::Source)
DIFF_BENCHMARKS(Source200k, 200000, Shape::Source)
DIFF_BENCHMARKS(Repeated20k, 20000, Shape::Repetitive)
DIFF_BENCHMARKS(Distinct4_20k, 20000, Shape::FourDistinct)

// The lines a normal-form diff changes: those it prints with "< " or "> ".
int changedLines(const QByteArray &output)
{
    int count = 0;
    for (const QByteArray &line : output.split('\n'))
        count += line.startsWith("< ") || line.startsWith("> ") ? 1 : 0;
    return count;
}

// Our tool's output on every shape must be a correct script and as short as GNU diff's:
// patch turns the left file into the right one with it.
bool outputsAgree(const char *tag, const Fixture &f)
{
    const QString ours = workDir().filePath(QStringLiteral("ours.diff"));
    const QString theirs = workDir().filePath(QStringLiteral("theirs.diff"));
    const QString minimal = workDir().filePath(QStringLiteral("minimal.diff"));
    const ChildRun a = spawn(diffTool(), {f.leftPath, f.rightPath}, ours);
    const ChildRun b = spawn(QStringLiteral("diff"), {f.leftPath, f.rightPath}, theirs);
    const ChildRun c = spawn(QStringLiteral("diff"),
                             {QStringLiteral("--minimal"), f.leftPath, f.rightPath},
                             minimal);
    if (!a.ok || !b.ok || !c.ok) {
        std::printf("%s: a tool did not run\n", tag);
        return false;
    }
    bool patched = true;
    if (!QStandardPaths::findExecutable(QStringLiteral("patch")).isEmpty()) {
        const QString copy = workDir().filePath(QStringLiteral("patched"));
        QFile::remove(copy);
        QFile::copy(f.leftPath, copy);
        const ChildRun p = spawn(QStringLiteral("patch"), {QStringLiteral("-s"), copy, ours}, {});
        QFile result(copy);
        QFile right(f.rightPath);
        patched = p.ok && p.exitCode == 0 && result.open(QIODevice::ReadOnly)
                  && right.open(QIODevice::ReadOnly) && result.readAll() == right.readAll();
    }
    const int oursCount = changedLines(a.output);
    const int theirCount = changedLines(b.output);
    std::printf("%-14s changed lines: difftool %d, diff %d, diff --minimal %d; %s; %s\n",
                tag,
                oursCount,
                theirCount,
                changedLines(c.output),
                patched ? "patch turns left into right" : "PATCH FAILED",
                a.output == b.output ? "outputs identical" : "outputs differ");
    return patched && oursCount <= theirCount;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool agree = outputsAgree("Source20k", fixture("Source20k", 20000, Shape::Source));
    agree = outputsAgree("Source200k", fixture("Source200k", 200000, Shape::Source)) && agree;
    agree = outputsAgree("Repeated20k", fixture("Repeated20k", 20000, Shape::Repetitive)) && agree;
    agree = outputsAgree("Distinct4_20k", fixture("Distinct4_20k", 20000, Shape::FourDistinct))
            && agree;
    if (!agree) {
        std::printf("The outputs disagree; no timing.\n");
        return 1;
    }
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *tag : {"Source20k", "Source200k", "Repeated20k", "Distinct4_20k"}) {
        const std::string t(tag);
        reporter.printRatio((t + ", difftool / diff").c_str(), "BM_Ours_" + t, "BM_GnuDiff_" + t);
        reporter.printRatio((t + ", difftool / diff --minimal").c_str(),
                            "BM_Ours_" + t,
                            "BM_GnuDiffMinimal_" + t);
        reporter.printCounterRatio(
                (t + ", memory / diff").c_str(), "max_rss_kb", "BM_Ours_" + t, "BM_GnuDiff_" + t);
        reporter.printCounterRatio((t + ", memory / diff --minimal").c_str(),
                                   "max_rss_kb",
                                   "BM_Ours_" + t,
                                   "BM_GnuDiffMinimal_" + t);
    }
    // The same runs with each tool's own start-up taken off: reading, comparing and printing.
    const double oursStart = reporter.seconds("BM_Ours_StartUp");
    const double diffStart = reporter.seconds("BM_GnuDiff_StartUp");
    for (const char *tag : {"Source20k", "Source200k", "Repeated20k", "Distinct4_20k"}) {
        const std::string t(tag);
        const double ours = reporter.seconds("BM_Ours_" + t) - oursStart;
        const double peer = reporter.seconds("BM_GnuDiff_" + t) - diffStart;
        if (oursStart > 0 && diffStart > 0 && ours > 0 && peer > 0)
            std::printf("%-44s %.3f\n",
                        (t + ", after start-up, difftool / diff:").c_str(),
                        ours / peer);
    }
    return 0;
}
