// Processing one minidump with its symbols, a whole process against a whole process: our small
// driver program reading the symbols from the symbol archive, and the minidump processor's own
// command-line tool reading the same symbol files from a directory tree. Two dumps: a crash in
// a small program (symbol files of about a megabyte) and one inside a large library whose symbol
// file comes to tens of megabytes, so that loading symbols counts. Before timing, both sides'
// outputs are checked equal. Prints the ratios.
#include "crashreporter/symbolarchive.h"

#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Fixture
{
    QString dump;
    QString archive;
    QString symbolTree;
    qint64 symbolBytes = 0;
    bool ok = false;
};

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

// The libraries the program loads whose file names start with one of the prefixes, from ldd.
QStringList librariesOf(const QString &program, const QStringList &prefixes)
{
    QStringList found;
    for (const QByteArray &line : run(QStringLiteral("ldd"), {program}).split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() < 3 || fields.at(1) != "=>")
            continue;
        const QString name = QString::fromLocal8Bit(fields.at(0));
        for (const QString &prefix : prefixes) {
            if (name.startsWith(prefix))
                found << QString::fromLocal8Bit(fields.at(2));
        }
    }
    return found;
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Crashes the sample, writes the symbol files of the modules on its stack, packs them into a
// symbol archive and lays them out as the tool's directory tree.
Fixture makeFixture(const QString &tag, const QString &sample, const QStringList &libraries)
{
    Fixture made;
    const QString dir = workDir().filePath(tag);
    QDir().mkpath(dir + QStringLiteral("/dumps"));
    made.dump = QString::fromLocal8Bit(run(sample, {dir + QStringLiteral("/dumps")})).trimmed();
    made.archive = dir + QStringLiteral("/symbols.sym");
    made.symbolTree = dir + QStringLiteral("/tree");
    QStringList symbolFiles;
    const QStringList modules = QStringList(sample) + librariesOf(sample, libraries);
    for (int i = 0; i < modules.size(); ++i) {
        const QByteArray symbols = run(QStringLiteral(DUMP_SYMS), {modules.at(i)});
        const QList<QByteArray> head = symbols.left(symbols.indexOf('\n')).split(' ');
        if (head.size() < 5)
            return made;
        const QString text = dir + QStringLiteral("/module%1.sym").arg(i);
        QFile file(text);
        if (!file.open(QIODevice::WriteOnly) || file.write(symbols) != symbols.size())
            return made;
        file.close();
        symbolFiles << text;
        made.symbolBytes += symbols.size();
        const QString entry = made.symbolTree + QLatin1Char('/')
                              + SymbolArchive::entryName(QString::fromLatin1(head.at(4)),
                                                         QString::fromLatin1(head.at(3)));
        QDir().mkpath(QFileInfo(entry).absolutePath());
        QFile::copy(text, entry);
    }
    run(QStringLiteral(PACK_SYMBOLS), QStringList(made.archive) + symbolFiles);
    made.ok = QFile::exists(made.dump) && QFile::exists(made.archive);
    return made;
}

const Fixture &smallFixture()
{
    static const Fixture f = makeFixture(
            QStringLiteral("small"), QStringLiteral(CRASH_SAMPLE), {QStringLiteral("libc.so")});
    return f;
}

const Fixture &largeFixture()
{
    static const Fixture f
            = makeFixture(QStringLiteral("large"),
                          QStringLiteral(LARGE_MODULE_SAMPLE),
                          {QStringLiteral("libc.so"), QStringLiteral("libQt5WebKit.so")});
    return f;
}

void runEach(benchmark::State &state,
             const Fixture &fixture,
             const QString &program,
             const QStringList &arguments)
{
    if (!fixture.ok) {
        state.SkipWithError("the sample dump or its symbols could not be made");
        return;
    }
    long faults = 0;
    timeEachIteration(state, [&] {
        const ChildRun run = runChild(program, arguments);
        if (!run.ok)
            state.SkipWithError("processing failed");
        faults += run.minorFaults;
    });
    state.counters["faults"]
            = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
    state.counters["symbolMB"] = double(fixture.symbolBytes) / (1 << 20);
}

void BM_DriverSmall(benchmark::State &state)
{
    const Fixture &f = smallFixture();
    runEach(state, f, QStringLiteral(DRIVER), {f.archive, f.dump});
}

void BM_StackwalkSmall(benchmark::State &state)
{
    const Fixture &f = smallFixture();
    runEach(state, f, QStringLiteral(MINIDUMP_STACKWALK), {f.dump, f.symbolTree});
}

void BM_DriverLarge(benchmark::State &state)
{
    const Fixture &f = largeFixture();
    runEach(state, f, QStringLiteral(DRIVER), {f.archive, f.dump});
}

void BM_StackwalkLarge(benchmark::State &state)
{
    const Fixture &f = largeFixture();
    runEach(state, f, QStringLiteral(MINIDUMP_STACKWALK), {f.dump, f.symbolTree});
}

BENCHMARK(BM_DriverSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StackwalkSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DriverLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(4);
BENCHMARK(BM_StackwalkLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(4);

// Both sides must tell the same: our driver's crash information and the tool's report, byte for
// byte, but for the tool's "GPU:" paragraph, which the crash information leaves out (a
// minidump of these systems holds no GPU stream, so it only ever says "UNKNOWN").
bool outputsAgree(const char *tag, const Fixture &f)
{
    if (!f.ok) {
        std::printf("%s: the sample dump or its symbols could not be made\n", tag);
        return false;
    }
    const QString ours = workDir().filePath(QStringLiteral("%1.ours.txt").arg(tag));
    const QString theirs = workDir().filePath(QStringLiteral("%1.theirs.txt").arg(tag));
    const ChildRun a = runChild(QStringLiteral(DRIVER), {f.archive, f.dump}, QString(), ours);
    const ChildRun b = runChild(
            QStringLiteral(MINIDUMP_STACKWALK), {f.dump, f.symbolTree}, QString(), theirs);
    QFile oursFile(ours);
    QFile theirsFile(theirs);
    if (!a.ok || !b.ok || !oursFile.open(QIODevice::ReadOnly)
        || !theirsFile.open(QIODevice::ReadOnly)) {
        std::printf("%s: a side did not run\n", tag);
        return false;
    }
    const QByteArray mine = oursFile.readAll();
    QByteArray peer = theirsFile.readAll();
    peer.replace("\nGPU: UNKNOWN\n\n", "\n");
    const bool same = !mine.isEmpty() && mine == peer;
    const int frames = mine.count("\n    Found by: ");
    std::printf("%-6s outputs %s (%d bytes, %d frames with their registers)\n",
                tag,
                same ? "identical" : "DIFFER",
                int(mine.size()),
                frames);
    return same && frames > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const bool small = outputsAgree("small", smallFixture());
    const bool large = outputsAgree("large", largeFixture());
    if (!small || !large) {
        std::printf("The outputs disagree; no timing.\n");
        return 1;
    }
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio(
            "small program, driver / minidump_stackwalk", "BM_DriverSmall", "BM_StackwalkSmall");
    reporter.printRatio(
            "large library, driver / minidump_stackwalk", "BM_DriverLarge", "BM_StackwalkLarge");
    reporter.printCounterRatio(
            "large library, page faults", "faults", "BM_DriverLarge", "BM_StackwalkLarge");
    return 0;
}
