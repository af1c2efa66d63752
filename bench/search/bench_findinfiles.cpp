// Find in files over a generated tree of 20,000 C sources (400 MB), a literal and a regular
// expression, as whole processes: our engine (bench_findtool), GNU grep and ripgrep on the same
// tree with a warm cache. Each side finds every matching line and counts them per file; the
// counts are checked to agree before anything is timed. The engine is also timed inside this
// process, as the find window runs it (no process start, which for a program loading QtCore
// is about 15 ms), against the same whole-process peers.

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
// The matching lines every side found, for the literal and for the expression.
long agreedLines[2] = {0, 0};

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

Tool tool(const std::string &side, bool expression)
{
    const QString literal = QStringLiteral("needle_marker");
    const QString pattern = QStringLiteral("[A-Z][a-z]+_[0-9]+\\(");
    const QString text = expression ? pattern : literal;
    const QString root = tree->path();
    if (side == "Ours") {
        QStringList arguments;
        if (expression)
            arguments << QStringLiteral("-e");
        return {toolPath, arguments << text << root << QStringLiteral("*.c")};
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
                          QStringLiteral("-c"),
                          expression ? QStringLiteral("-e") : QStringLiteral("-F"),
                          text,
                          root};
    if (side == "RipgrepOneThread")
        arguments.prepend(QStringLiteral("-j1"));
    return {QStringLiteral("rg"), arguments};
}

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

void runTool(benchmark::State &state, const std::string &side, bool expression)
{
    const Tool t = tool(side, expression);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ChildRun run = runChild(t.program, t.arguments);
        const auto end = std::chrono::steady_clock::now();
        if (!run.ok) {
            state.SkipWithError("the tool failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The engine in this process, over the same tree with the same pattern and file types.
void runEngine(benchmark::State &state, bool expression)
{
    FindInFiles::Request request;
    request.flags = FindParameters::MatchCase;
    if (expression)
        request.flags |= FindParameters::RegularExpression;
    const Tool t = tool("Ours", expression);
    request.findText = t.arguments.at(t.arguments.size() - 3);
    request.folder = tree->path();
    request.walkFolder = true;
    request.recursive = true;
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
    if (lines != agreedLines[expression ? 1 : 0])
        state.SkipWithError("the engine found other lines");
}

void BM_OursInProcess_Literal(benchmark::State &state)
{
    runEngine(state, false);
}
void BM_OursInProcess_Expression(benchmark::State &state)
{
    runEngine(state, true);
}
BENCHMARK(BM_OursInProcess_Literal)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursInProcess_Expression)->UseManualTime()->Unit(benchmark::kMillisecond);

#define FIND_BENCHMARKS(side) \
    void BM_##side##_Literal(benchmark::State &state) \
    { \
        runTool(state, #side, false); \
    } \
    void BM_##side##_Expression(benchmark::State &state) \
    { \
        runTool(state, #side, true); \
    } \
    BENCHMARK(BM_##side##_Literal)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK(BM_##side##_Expression)->UseManualTime()->Unit(benchmark::kMillisecond);

FIND_BENCHMARKS(Ours)
FIND_BENCHMARKS(Grep)
FIND_BENCHMARKS(Ripgrep)
FIND_BENCHMARKS(RipgrepOneThread)

// Every side finds the same lines; this also warms the cache.
bool countsAgree()
{
    bool agree = true;
    const QString output = tree->path() + QStringLiteral("/../findinfiles-counts.txt");
    for (bool expression : {false, true}) {
        std::map<std::string, long> counts;
        for (const char *side : {"Ours", "Grep", "Ripgrep"}) {
            const Tool t = tool(side, expression);
            runChild(t.program, t.arguments, QString(), output);
            counts[side] = countsOf(output);
        }
        std::printf("%s: %ld lines (grep %ld, rg %ld)\n",
                    expression ? "expression" : "literal",
                    counts["Ours"],
                    counts["Grep"],
                    counts["Ripgrep"]);
        agree = agree && counts["Ours"] > 0 && counts["Ours"] == counts["Grep"]
                && counts["Ours"] == counts["Ripgrep"];
        agreedLines[expression ? 1 : 0] = counts["Ours"];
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
    std::printf("Generating %d files of %d KiB...\n", fileCount, bytesPerFile / 1024);
    if (!makeTree()) {
        std::printf("Could not write the tree.\n");
        return 1;
    }
    if (!countsAgree()) {
        std::printf("The counts disagree; no timing.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ours and rg both use every core they may run on; the rows say how many that was.
    cpu_set_t cpus;
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    const std::string onCores = " (" + std::to_string(cores) + " cores)";
    for (const char *kind : {"Literal", "Expression"}) {
        const std::string k(kind);
        reporter.printRatio(
                (k + ", ours / grep -r" + onCores).c_str(), "BM_Ours_" + k, "BM_Grep_" + k);
        reporter.printRatio(
                (k + ", ours / rg" + onCores).c_str(), "BM_Ours_" + k, "BM_Ripgrep_" + k);
        reporter.printRatio((k + ", ours / rg -j1" + onCores).c_str(),
                            "BM_Ours_" + k,
                            "BM_RipgrepOneThread_" + k);
        reporter.printRatio((k + ", engine in process / rg" + onCores).c_str(),
                            "BM_OursInProcess_" + k,
                            "BM_Ripgrep_" + k);
    }
    return 0;
}
