// Line diff of two versions of a source file: DiffEngine against GNU diff on the same files.
// Both sides run as whole processes (our difftool reads, compares and prints like diff);
// the library call alone is timed too.
#include "output/diff/diffengine.h"
#include "support/ratioreporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>
#include <memory>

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

// A file of count lines and a second version with a few hundred scattered edits.
const Fixture &fixture(const char *name, int count, bool repetitive)
{
    static std::map<std::string, std::unique_ptr<Fixture>> made;
    auto &slot = made[name];
    if (slot)
        return *slot;
    slot = std::make_unique<Fixture>();
    Fixture &f = *slot;
    QRandomGenerator random(20000);
    const QStringList source = sourceLines();
    for (int i = 0; i < count; ++i) {
        if (repetitive) {
            // Blank lines, braces and a few recurring statements, as in generated code.
            static const char *const common[]
                    = {"", "", "", "}", "    }", "{", "    return 0;", "    break;"};
            f.left << (random.bounded(10) < 7 ? QString::fromLatin1(common[random.bounded(8)])
                                              : source[i % source.size()]);
        } else {
            f.left << source[i % source.size()];
        }
    }
    f.right = f.left;
    for (int e = 0; e < 300; ++e) {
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

void runProcess(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    timeEachIteration(state, [&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        // Both tools exit with 1 when the files differ.
        if (!process.waitForFinished(-1) || process.exitCode() != 1)
            state.SkipWithError("the tool failed");
    });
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

#define DIFF_BENCHMARKS(tag, count, repetitive) \
    void BM_Library_##tag(benchmark::State &state) \
    { \
        library(state, fixture(#tag, count, repetitive)); \
    } \
    void BM_Ours_##tag(benchmark::State &state) \
    { \
        const Fixture &f = fixture(#tag, count, repetitive); \
        runProcess(state, diffTool(), {f.leftPath, f.rightPath}); \
    } \
    void BM_GnuDiff_##tag(benchmark::State &state) \
    { \
        const Fixture &f = fixture(#tag, count, repetitive); \
        runProcess(state, QStringLiteral("diff"), {f.leftPath, f.rightPath}); \
    } \
    void BM_GnuDiffMinimal_##tag(benchmark::State &state) \
    { \
        const Fixture &f = fixture(#tag, count, repetitive); \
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

DIFF_BENCHMARKS(Source20k, 20000, false)
DIFF_BENCHMARKS(Source200k, 200000, false)
DIFF_BENCHMARKS(Repeated20k, 20000, true)

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char *tag : {"Source20k", "Source200k", "Repeated20k"}) {
        const std::string t(tag);
        reporter.printRatio((t + ", difftool / diff").c_str(), "BM_Ours_" + t, "BM_GnuDiff_" + t);
        reporter.printRatio((t + ", difftool / diff --minimal").c_str(),
                            "BM_Ours_" + t,
                            "BM_GnuDiffMinimal_" + t);
    }
    // The same runs with each tool's own start-up taken off: reading, comparing and printing.
    const double oursStart = reporter.seconds("BM_Ours_StartUp");
    const double diffStart = reporter.seconds("BM_GnuDiff_StartUp");
    for (const char *tag : {"Source20k", "Source200k", "Repeated20k"}) {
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
