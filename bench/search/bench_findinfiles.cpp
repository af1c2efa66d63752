// Find in files over a generated tree of 20,000 C sources (400 MB) as whole processes: our
// engine (bench_findtool), GNU grep and ripgrep on the same tree with a warm cache. A generated
// tree is not real code, so two real ones are searched as well, /usr/include (160 MB, about
// 10,000 files) and Qt's headers (17 MB, 1,900 files, most of them small). Each tree is searched
// for a rare and a common literal and a rare and a common expression: the common expression's
// literal '(' is on most lines, which takes the path that decodes and searches every piece.
// Two modes are timed. Counts: each side counts the matching lines of each file (ours without
// making rows) against "rg -c"; the per-file counts are checked equal to rg's, and their total
// to grep's, before anything is timed. Rows: the find window makes a row of each matching line
// (its file, number and text), so ours also prints every line as path:number:text against
// "rg -n", the same rows, sorted and checked equal byte for byte. Each row against rg is given
// in wall time and in CPU time (the child's user and system time, all its threads), which a
// loaded machine disturbs less. The engine is also timed inside this process, as the find
// window runs it (no process start, which for a program loading QtCore is about 15 ms), against
// the same whole-process peers. grep and "rg -j1" are timed on the generated tree's rare
// literal and expression only.

#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include "foundation/findparameters.h"
#include "search/findinfilesengine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <sched.h>

namespace {

constexpr int fileCount = 20000;
constexpr int bytesPerFile = 20 * 1024;

std::unique_ptr<QTemporaryDir> tree;
QString toolPath;
// What is searched: a text in a tree, the generated one (which keeps to its "*.c" files) or a
// real one.
struct Case
{
    const char *name;
    bool expression;
    const char *root;
    const char *text;
    // Timed against grep and "rg -j1" too.
    bool singleThreadPeers = false;
};
const char *const generated = nullptr;
const char *const systemHeaders = "/usr/include";
const char *const qtHeaders = "/usr/include/x86_64-linux-gnu/qt5";
const Case cases[] = {
        {"Literal", false, generated, "needle_marker", true},
        {"CommonLiteral", false, generated, "return"},
        {"Expression", true, generated, "[A-Z][a-z]+_[0-9]+\\(", true},
        {"CommonExpression", true, generated, "[a-z]+_[0-9]+ "},
        {"IncludeRareLiteral", false, systemHeaders, "PTHREAD_MUTEX_INITIALIZER"},
        {"IncludeCommonLiteral", false, systemHeaders, "return"},
        {"IncludeRareExpression", true, systemHeaders, "[A-Z]+_MAX\\b"},
        {"IncludeCommonExpression", true, systemHeaders, "\\w+\\("},
        {"QtRareLiteral", false, qtHeaders, "qRegisterMetaType"},
        {"QtCommonLiteral", false, qtHeaders, "const"},
        {"QtRareExpression", true, qtHeaders, "qRegister\\w+<"},
        {"QtCommonExpression", true, qtHeaders, "\\w+\\("},
};
QString rootOf(const Case &c)
{
    return c.root ? QString::fromLatin1(c.root) : tree->path();
}
// The matching lines every side found, for each case.
long agreedLines[sizeof cases / sizeof *cases] = {};

const char *const words[]
        = {"int",    "return", "static",   "const",  "buffer", "length", "index",  "value",
           "result", "struct", "node",     "count",  "if",     "else",   "for",    "while",
           "size_t", "char",   "unsigned", "offset", "handle", "error",  "status", "flags"};

// One C-like line of about 60 characters; now and then one carries the literal or a call that
// the expression finds.
QByteArray sourceLine(std::mt19937 &random)
{
    QByteArray line;
    const int indent = int(random() % 3) * 4;
    line.fill(' ', indent);
    while (line.size() < 56) {
        line += words[random() % (sizeof words / sizeof *words)];
        if (random() % 5 == 0)
            line += '_' + QByteArray::number(int(random() % 100));
        line += ' ';
    }
    const unsigned roll = random() % 1000;
    if (roll == 0)
        line += "/* needle_marker */";
    else if (roll < 4)
        line += "Widget_42(handle);";
    else
        line += ';';
    line += '\n';
    return line;
}

bool makeTree()
{
    tree = std::make_unique<QTemporaryDir>();
    if (!tree->isValid())
        return false;
    std::mt19937 random(20261215);
    for (int n = 0; n < fileCount; ++n) {
        const QString folder = tree->path() + QStringLiteral("/d%1/e%2").arg(n / 1000).arg(n / 100);
        if (n % 100 == 0)
            QDir().mkpath(folder);
        QByteArray bytes;
        bytes.reserve(bytesPerFile + 100);
        while (bytes.size() < bytesPerFile)
            bytes += sourceLine(random);
        QFile file(folder + QStringLiteral("/f%1.c").arg(n));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

struct Tool
{
    QString program;
    QStringList arguments;
};

Tool tool(const std::string &side, const Case &c)
{
    const bool expression = c.expression;
    const QString text = QString::fromLatin1(c.text);
    const QString root = rootOf(c);
    const bool generatedTree = c.root == generated;
    if (side == "Ours" || side == "OursLines") {
        QStringList arguments;
        if (side == "OursLines")
            arguments << QStringLiteral("-n");
        if (expression)
            arguments << QStringLiteral("-e");
        arguments << text << root;
        if (generatedTree)
            arguments << QStringLiteral("*.c");
        return {toolPath, arguments};
    }
    if (side == "Grep")
        return {QStringLiteral("grep"),
                {QStringLiteral("-r"),
                 QStringLiteral("-c"),
                 QStringLiteral("-I"),
                 expression ? QStringLiteral("-E") : QStringLiteral("-F"),
                 QStringLiteral("-e"),
                 text,
                 root}};
    QStringList arguments{QStringLiteral("--no-ignore"),
                          side == "RipgrepLines" ? QStringLiteral("-n") : QStringLiteral("-c"),
                          expression ? QStringLiteral("-e") : QStringLiteral("-F"),
                          text,
                          root};
    if (side == "RipgrepOneThread")
        arguments.prepend(QStringLiteral("-j1"));
    if (side == "RipgrepLines")
        arguments.prepend(QStringLiteral("--no-heading"));
    return {QStringLiteral("rg"), arguments};
}

// The CPU time of each pass of each benchmark run by runTool, a mean over its iterations, by
// name: the passes alternate the sides as the wall times do.
std::map<std::string, std::vector<double>> cpuSeconds;
// The CPU time of the last run of each benchmark: Google Benchmark may run one several times in
// a pass (first to learn how many iterations to make), and only its last run is reported.
std::map<std::string, double> lastCpuSeconds;

// Keeps, as each benchmark is reported, its last run's CPU time for the pass.
class CpuKeepingReporter : public RatioReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto last = lastCpuSeconds.find(run.run_name.function_name);
            if (last != lastCpuSeconds.end() && !run.error_occurred) {
                cpuSeconds[last->first].push_back(last->second);
                lastCpuSeconds.erase(last);
            }
        }
        RatioReporter::ReportRuns(runs);
    }
};

// The total of the per-file counts a tool printed.
long countsOf(const QString &output)
{
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    long total = 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        total += line.mid(line.lastIndexOf(':') + 1).toLong();
    return total;
}

void runTool(benchmark::State &state,
             const std::string &name,
             const std::string &side,
             const Case &c)
{
    const Tool t = tool(side, c);
    double cpu = 0;
    long iterations = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ChildRun run = runChild(t.program, t.arguments);
        const auto end = std::chrono::steady_clock::now();
        if (!run.ok) {
            state.SkipWithError("the tool failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cpu += run.cpuSeconds;
        ++iterations;
    }
    if (iterations > 0)
        lastCpuSeconds[name] = cpu / double(iterations);
}

// Prints "<label>: <ours / peer> (spread ...)" of the CPU times of two benchmarks, as
// RatioReporter::printRatio does of their wall times, with the median times.
void printCpuRatio(const std::string &label,
                   const std::string &ours,
                   const std::string &peer,
                   double aim)
{
    const auto a = cpuSeconds.find(ours);
    const auto b = cpuSeconds.find(peer);
    if (a == cpuSeconds.end() || b == cpuSeconds.end())
        return;
    char note[80];
    std::snprintf(note,
                  sizeof note,
                  "; %.0f ms against %.0f ms",
                  RatioReporter::medianOf(a->second) * 1000,
                  RatioReporter::medianOf(b->second) * 1000);
    RatioReporter::printPairedRatio(label.c_str(), a->second, b->second, aim, note);
}

// The engine in this process, over the same tree with the same pattern and file types.
void runEngine(benchmark::State &state, const Case &c)
{
    FindInFiles::Request request;
    request.flags = FindParameters::MatchCase;
    if (c.expression)
        request.flags |= FindParameters::RegularExpression;
    request.findText = QString::fromLatin1(c.text);
    request.folder = rootOf(c);
    request.walkFolder = true;
    request.recursive = true;
    if (c.root == generated)
        request.patterns = QStringList{QStringLiteral("*.c")};
    const std::atomic<bool> cancel{false};
    long lines = 0;
    for (auto _ : state) {
        lines = 0;
        const auto start = std::chrono::steady_clock::now();
        FindInFiles::run(request, cancel, [&lines](FindInFiles::FileMatches &&file) {
            lines += file.matches.size();
        });
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (lines != agreedLines[&c - cases])
        state.SkipWithError("the engine found other lines");
}

// The benchmarks of every side for each case, registered by name: BM_<side>_<case>.
void registerBenchmarks()
{
    for (const Case &c : cases) {
        benchmark::RegisterBenchmark(("BM_OursInProcess_" + std::string(c.name)).c_str(),
                                     [&c](benchmark::State &state) { runEngine(state, c); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        for (const char *side :
             {"Ours", "Grep", "Ripgrep", "RipgrepOneThread", "OursLines", "RipgrepLines"}) {
            const std::string s(side);
            if ((s == "Grep" || s == "RipgrepOneThread") && !c.singleThreadPeers)
                continue;
            const std::string name = "BM_" + s + "_" + c.name;
            benchmark::RegisterBenchmark(
                    name.c_str(),
                    [name, s, &c](benchmark::State &state) { runTool(state, name, s, c); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
        }
    }
}

// The lines a tool printed, sorted: the tools print files in different orders.
QList<QByteArray> sortedLines(const QString &output)
{
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Ours and rg print the same lines: the same rows (OursLines against rg -n) or the same
// per-file counts (Ours against rg -c).
bool outputsAgree(const Case &c, const char *ourSide, const char *theirSide, const QString &output)
{
    const Tool ours = tool(ourSide, c);
    runChild(ours.program, ours.arguments, QString(), output);
    const QList<QByteArray> ourRows = sortedLines(output);
    const Tool rg = tool(theirSide, c);
    runChild(rg.program, rg.arguments, QString(), output);
    const QList<QByteArray> theirRows = sortedLines(output);
    if (ourRows == theirRows)
        return true;
    for (int i = 0; i < qMin(ourRows.size(), theirRows.size()); ++i) {
        if (ourRows.at(i) != theirRows.at(i)) {
            std::printf("%s: %s differs, ours \"%s\" against rg's \"%s\"\n",
                        c.name,
                        ourSide,
                        ourRows.at(i).left(200).constData(),
                        theirRows.at(i).left(200).constData());
            return false;
        }
    }
    std::printf("%s: %s has %d lines against rg's %d\n",
                c.name,
                ourSide,
                ourRows.size(),
                theirRows.size());
    return false;
}

// Every side finds the same lines, ours and rg -c the same counts of each file, and ours and
// rg -n the same rows; this also warms the cache.
bool countsAgree()
{
    bool agree = true;
    const QString output = tree->path() + QStringLiteral("/../findinfiles-counts.txt");
    for (const Case &c : cases) {
        std::map<std::string, long> counts;
        for (const char *side : {"Ours", "Grep", "Ripgrep"}) {
            const Tool t = tool(side, c);
            runChild(t.program, t.arguments, QString(), output);
            counts[side] = countsOf(output);
        }
        std::printf("%s: %ld lines (grep %ld, rg %ld)\n",
                    c.name,
                    counts["Ours"],
                    counts["Grep"],
                    counts["Ripgrep"]);
        agree = agree && counts["Ours"] > 0 && counts["Ours"] == counts["Grep"]
                && counts["Ours"] == counts["Ripgrep"];
        agreedLines[&c - cases] = counts["Ours"];
        agree = agree && outputsAgree(c, "Ours", "Ripgrep", output)
                && outputsAgree(c, "OursLines", "RipgrepLines", output);
    }
    QFile::remove(output);
    return agree;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    toolPath = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_findtool");
    if (QStandardPaths::findExecutable(QStringLiteral("rg")).isEmpty()) {
        std::printf("ripgrep (rg) is missing; scripts/install-deps installs it.\n");
        return 1;
    }
    if (!QDir(QString::fromLatin1(qtHeaders)).exists()) {
        std::printf("Qt's headers are missing from %s.\n", qtHeaders);
        return 1;
    }
    std::printf("Generating %d files of %d KiB...\n", fileCount, bytesPerFile / 1024);
    if (!makeTree()) {
        std::printf("Could not write the tree.\n");
        return 1;
    }
    if (!countsAgree()) {
        std::printf("The counts disagree; no timing.\n");
        return 1;
    }
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    CpuKeepingReporter reporter;
    runAlternated(reporter);
    // Ours and rg both use every core they may run on; the rows say how many that was.
    cpu_set_t cpus;
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    const std::string onCores = " (" + std::to_string(cores) + " cores)";
    // Every row against rg aims at 1.0 at most, counts and rows, wall and CPU time.
    const double aim = 1.0;
    for (const Case &c : cases) {
        const std::string k(c.name);
        if (c.singleThreadPeers)
            reporter.printRatio(
                    (k + ", ours / grep -r" + onCores).c_str(), "BM_Ours_" + k, "BM_Grep_" + k);
        // A row in wall time, and the same in CPU time.
        const auto printBoth = [&](const std::string &label, const char *ours, const char *peer) {
            reporter.printRatio((k + label + onCores).c_str(), ours + k, peer + k, aim);
            printCpuRatio(k + label + ", CPU" + onCores, ours + k, peer + k, aim);
        };
        printBoth(", counts, ours / rg -c", "BM_Ours_", "BM_Ripgrep_");
        if (c.singleThreadPeers)
            reporter.printRatio((k + ", ours / rg -j1" + onCores).c_str(),
                                "BM_Ours_" + k,
                                "BM_RipgrepOneThread_" + k);
        printBoth(", rows, ours / rg -n", "BM_OursLines_", "BM_RipgrepLines_");
        reporter.printRatio((k + ", engine in process / rg" + onCores).c_str(),
                            "BM_OursInProcess_" + k,
                            "BM_Ripgrep_" + k);
    }
    return 0;
}
