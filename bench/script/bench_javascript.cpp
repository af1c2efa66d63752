// The JavaScript engine on small whole programs (numeric loop, property access, string
// building, function calls, array sort, sort with a comparator, push and join, additions)
// against duktape and mujs from Debian, each run in its own library on the same script text:
// every iteration makes a fresh engine, compiles the text and runs it, and the programs'
// results are checked to agree before timing. The same programs, and an empty one for the
// start-up, also run as whole processes: bench_jsrun (the engine and QtCore only) against the
// same small program on each peer.
#include "support/childprocess.h"
#include "support/ratioreporter.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifdef AMBREL_BENCH_DUKTAPE
#include <duktape.h>
#endif
#ifdef AMBREL_BENCH_MUJS
#include <mujs.h>
#endif

namespace {

struct Program
{
    const char *name;
    const char *source;
};

// Only the core language: no engine here has to supply a library function.
const Program programs[] = {
        {"NumericLoop",
         "function run() {"
         "  var s = 0;"
         "  for (var i = 0; i < 300000; i++) { s = (s + i * 3) % 1000003; }"
         "  return s;"
         "}"
         "run()"},
        {"PropertyAccess",
         "function run() {"
         "  var o = {x: 1, y: 2, z: 3, w: 4};"
         "  var t = 0;"
         "  for (var i = 0; i < 150000; i++) { o.x = o.y + i; o.w = o.x - o.z; t = t + o.w; }"
         "  return t;"
         "}"
         "run()"},
        {"StringBuilding",
         "function run() {"
         "  var last = '';"
         "  for (var j = 0; j < 40; j++) {"
         "    var s = '';"
         "    for (var i = 0; i < 500; i++) { s = s + 'item' + i + ','; }"
         "    last = s;"
         "  }"
         "  return last;"
         "}"
         "run()"},
        {"FunctionCalls",
         "function add(a, b) { return a + b; }"
         "function twice(f, x) { return f(x, x); }"
         "function run() {"
         "  var t = 0;"
         "  for (var i = 0; i < 100000; i++) { t = add(t, i) % 1000003; t = twice(add, t); }"
         "  return t;"
         "}"
         "run()"},
        {"ArraySort",
         "function sort(a, lo, hi) {"
         "  while (lo < hi) {"
         "    var p = a[(lo + hi) >> 1]; var i = lo; var j = hi;"
         "    while (i <= j) {"
         "      while (a[i] < p) i++;"
         "      while (a[j] > p) j--;"
         "      if (i <= j) { var t = a[i]; a[i] = a[j]; a[j] = t; i++; j--; }"
         "    }"
         "    if (j - lo < hi - i) { sort(a, lo, j); lo = i; } else { sort(a, i, hi); hi = j; }"
         "  }"
         "}"
         "function run() {"
         "  var n = 4000; var a = []; var seed = 7;"
         "  for (var i = 0; i < n; i++) { seed = (seed * 16807) % 2147483647; a[i] = seed % "
         "100000; }"
         "  sort(a, 0, n - 1);"
         "  var check = 0;"
         "  for (var k = 1; k < n; k++) { if (a[k - 1] > a[k]) check = check + 1; }"
         "  return check * 1000000 + a[0] + a[n - 1];"
         "}"
         "run()"},
        {"SortWithComparator",
         "var a = []; var seed = 7;"
         "for (var i = 0; i < 100000; i++) {"
         "  seed = (seed * 16807) % 2147483647; a[i] = seed % 1000000;"
         "}"
         "a.sort(function (x, y) { return x - y; });"
         "a[0] + ',' + a[50000] + ',' + a[99999]"},
        {"PushJoin",
         "var parts = [];"
         "for (var i = 0; i < 200000; i++) parts.push('item' + i);"
         "parts.join(',').length"},
        {"Additions",
         "function run() { var s = 0; for (var i = 0; i < 5000000; i++) s = s + i; return s; }"
         "run()"},
};

// A string built by appends to 10 million characters: each append copies only its piece. Run
// as whole processes against node alone: the other peers copy the whole string each time.
const Program stringAppends = {"StringAppends",
                               "var chunk = ''; for (var k = 0; k < 1000; k++) chunk += "
                               "'abcdefghij';"
                               "var s = ''; for (var i = 0; i < 1000; i++) s += chunk;"
                               "s.length + ',' + s.charAt(9999999) + ',' + s.charAt(5000000)"};

// A million numbers sorted with a comparator, against node alone (as whole processes).
const Program sortMillion = {"SortMillionWithComparator",
                             "var a = []; var seed = 7;"
                             "for (var i = 0; i < 1000000; i++) {"
                             "  seed = (seed * 16807) % 2147483647; a[i] = seed % 1000000;"
                             "}"
                             "a.sort(function (x, y) { return x - y; });"
                             "a[0] + ',' + a[500000] + ',' + a[999999]"};

// The programs run as whole processes, and the empty program for the start-up alone.
const char *const wholeProcessPrograms[] = {"SortWithComparator", "PushJoin", "Additions"};
const Program startUp = {"StartUp", "1"};

QTemporaryDir &scriptDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

QString scriptFile(const Program &p)
{
    const QString path = scriptDirectory().filePath(QString::fromLatin1(p.name) + ".js");
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(p.source);
    }
    return path;
}

QString runner(const char *suffix)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_jsrun")
           + QString::fromLatin1(suffix);
}

// What the runner prints for the program, or an empty text when it cannot run.
std::string wholeProcessResult(const QString &program, const Program &p)
{
    const QString output = scriptDirectory().filePath(QStringLiteral("output.txt"));
    if (!QFile::exists(program) || !runChild(program, {scriptFile(p)}, QString(), output).ok)
        return std::string();
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().trimmed().toStdString();
}

void wholeProcess(benchmark::State &state, QString program, const Program *p)
{
    const QString file = scriptFile(*p);
    for (auto _ : state) {
        if (!runChild(program, {file}).ok) {
            state.SkipWithError("the runner failed");
            break;
        }
    }
}

const Program *findProgram(const char *name)
{
    for (const Program &p : programs) {
        if (std::string(p.name) == name)
            return &p;
    }
    return nullptr;
}

// The program's result as text, or the error.
std::string runOurs(const char *source)
{
    ESContext context;
    context.initialise();
    const ESResult result = context.evaluate(QString(), QString::fromLatin1(source));
    if (result.kind != ESResult::Normal)
        return "error";
    return toString(&context, result.value).toStdString();
}

void ours(benchmark::State &state, const char *source)
{
    for (auto _ : state) {
        const std::string result = runOurs(source);
        benchmark::DoNotOptimize(result.data());
    }
}

#ifdef AMBREL_BENCH_DUKTAPE
std::string runDuktape(const char *source)
{
    duk_context *context = duk_create_heap_default();
    std::string result = "error";
    if (duk_peval_string(context, source) == 0)
        result = duk_safe_to_string(context, -1);
    duk_destroy_heap(context);
    return result;
}

void duktape(benchmark::State &state, const char *source)
{
    for (auto _ : state) {
        const std::string result = runDuktape(source);
        benchmark::DoNotOptimize(result.data());
    }
}
#endif

#ifdef AMBREL_BENCH_MUJS
std::string runMujs(const char *source)
{
    js_State *state = js_newstate(nullptr, nullptr, 0);
    std::string result = "error";
    if (js_ploadstring(state, "[bench]", source) == 0) {
        js_pushundefined(state);
        if (js_pcall(state, 0) == 0)
            result = js_tostring(state, -1);
    }
    js_freestate(state);
    return result;
}

void mujs(benchmark::State &state, const char *source)
{
    for (auto _ : state) {
        const std::string result = runMujs(source);
        benchmark::DoNotOptimize(result.data());
    }
}
#endif

// node prints a script's completion value the way bench_jsrun does.
QStringList nodeArguments(const Program &p)
{
    return {QStringLiteral("-e"),
            QStringLiteral("const fs = require('fs'), vm = require('vm');"
                           "process.stdout.write(String(vm.runInThisContext("
                           "fs.readFileSync(process.argv[1], 'latin1'))) + '\\n');"),
            scriptFile(p)};
}

// The same with the evaluation timed inside node, compiling included: a second line
// "evaluated in <ms> ms", as bench_jsrun --time prints it.
QStringList nodeTimedArguments(const Program &p)
{
    return {QStringLiteral("-e"),
            QStringLiteral("const fs = require('fs'), vm = require('vm');"
                           "const source = fs.readFileSync(process.argv[1], 'latin1');"
                           "const start = process.hrtime.bigint();"
                           "const value = vm.runInThisContext(source);"
                           "const ms = Number(process.hrtime.bigint() - start) / 1e6;"
                           "process.stdout.write(String(value) + '\\nevaluated in ' + "
                           "ms.toFixed(3) + ' ms\\n');"),
            scriptFile(p)};
}

// Runs a side that times its own evaluation; answers the seconds it printed, after checking
// that its result is the one expected.
double evaluationSeconds(const QString &program,
                         const QStringList &arguments,
                         const std::string &expected,
                         bool *ok)
{
    const QString output = scriptDirectory().filePath(QStringLiteral("timed-output.txt"));
    QFile::remove(output);
    const bool ran = runChild(program, arguments, QString(), output).ok;
    QFile file(output);
    const QList<QByteArray> lines = file.open(QIODevice::ReadOnly)
                                            ? file.readAll().trimmed().split('\n')
                                            : QList<QByteArray>();
    const QByteArray prefix("evaluated in ");
    bool parsed = false;
    double milliseconds = 0;
    if (lines.size() == 2 && lines.at(0).toStdString() == expected && lines.at(1).startsWith(prefix)
        && lines.at(1).endsWith(" ms"))
        milliseconds = lines.at(1)
                               .mid(prefix.size(), lines.at(1).size() - prefix.size() - 3)
                               .toDouble(&parsed);
    *ok = ran && parsed && *ok;
    return milliseconds / 1000;
}

double secondsOfRun(const QString &program, const QStringList &arguments, bool *ok)
{
    const auto start = std::chrono::steady_clock::now();
    *ok = runChild(program, arguments).ok && *ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs ours and node on the program in alternation, pairs times each, after both gave the same
// result, and prints the median of the pairs' ratios with their spread; then the same for the
// engines alone: each side times its own evaluation of the program (compiling included) in
// runs of their own in the same alternation. Node's start alone is a few hundred milliseconds
// and varies by more than a short program's whole evaluation, so taking a run of the empty
// program off a run of the program cannot measure it.
void alternateWithNode(const Program &p, int pairs)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        std::printf("%s, whole process, ours / node: node is not installed\n", p.name);
        return;
    }
    const QString output = scriptDirectory().filePath(QStringLiteral("node-output.txt"));
    std::string fromNode;
    if (runChild(node, nodeArguments(p), QString(), output).ok) {
        QFile file(output);
        if (file.open(QIODevice::ReadOnly))
            fromNode = file.readAll().trimmed().toStdString();
    }
    const std::string ours = wholeProcessResult(runner(""), p);
    if (ours.empty() || ours != fromNode) {
        std::fprintf(stderr,
                     "%s, whole process: node gives %s, bench_jsrun %s\n",
                     p.name,
                     fromNode.c_str(),
                     ours.c_str());
        return;
    }
    std::vector<double> ratios;
    std::vector<double> oursSeconds;
    std::vector<double> nodeSeconds;
    std::vector<double> engineRatios;
    std::vector<double> oursEngine;
    std::vector<double> nodeEngine;
    bool ok = true;
    for (int i = 0; i < pairs && ok; ++i) {
        oursSeconds.push_back(secondsOfRun(runner(""), {scriptFile(p)}, &ok));
        nodeSeconds.push_back(secondsOfRun(node, nodeArguments(p), &ok));
        ratios.push_back(oursSeconds.back() / nodeSeconds.back());
        oursEngine.push_back(std::max(
                evaluationSeconds(runner(""), {QStringLiteral("--time"), scriptFile(p)}, ours, &ok),
                1e-6));
        nodeEngine.push_back(
                std::max(evaluationSeconds(node, nodeTimedArguments(p), ours, &ok), 1e-6));
        engineRatios.push_back(oursEngine.back() / nodeEngine.back());
    }
    if (!ok) {
        std::fprintf(stderr, "%s, whole process: a run failed\n", p.name);
        return;
    }
    const auto median = &RatioReporter::medianOf;
    std::printf("%-44s %.3f (spread %.3f-%.3f over %d alternated pairs; %.1f ms against %.1f "
                "ms)\n",
                (std::string(p.name) + ", whole process, ours / node:").c_str(),
                median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()),
                pairs,
                median(oursSeconds) * 1000,
                median(nodeSeconds) * 1000);
    std::printf("%-44s %.3f (spread %.3f-%.3f over %d alternated pairs; %.1f ms against %.1f "
                "ms, each side's evaluation timed inside its process%s)\n",
                (std::string(p.name) + ", engine alone, ours / node:").c_str(),
                median(engineRatios),
                *std::min_element(engineRatios.begin(), engineRatios.end()),
                *std::max_element(engineRatios.begin(), engineRatios.end()),
                pairs,
                median(oursEngine) * 1000,
                median(nodeEngine) * 1000,
                RatioReporter::verdict(*std::min_element(engineRatios.begin(), engineRatios.end()),
                                       *std::max_element(engineRatios.begin(), engineRatios.end()),
                                       1.0)
                        .c_str());
}

} // namespace

// Registers the whole-process runs of the program on each runner whose output agrees with
// ours.
bool registerWholeProcess(const Program &p)
{
    const std::string expected = wholeProcessResult(runner(""), p);
    if (expected.empty()) {
        std::fprintf(stderr, "%s: bench_jsrun did not run\n", p.name);
        return false;
    }
    bool agree = true;
    const struct
    {
        const char *suffix;
        const char *label;
    } runners[] = {{"", "Ours"}, {"_duktape", "Duktape"}, {"_mujs", "Mujs"}};
    for (const auto &r : runners) {
        const QString program = runner(r.suffix);
        if (!QFile::exists(program))
            continue;
        const std::string result = wholeProcessResult(program, p);
        if (result != expected) {
            std::fprintf(stderr,
                         "%s, whole process: %s gives %s, bench_jsrun %s\n",
                         p.name,
                         r.label,
                         result.c_str(),
                         expected.c_str());
            agree = false;
            continue;
        }
        benchmark::RegisterBenchmark(
                (std::string("BM_Process") + r.label + p.name).c_str(), wholeProcess, program, &p)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    return agree;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bool agree = true;
    for (const Program &p : programs) {
        const std::string expected = runOurs(p.source);
        benchmark::RegisterBenchmark((std::string("BM_Ours") + p.name).c_str(), ours, p.source)
                ->Unit(benchmark::kMillisecond);
#ifdef AMBREL_BENCH_DUKTAPE
        const std::string fromDuktape = runDuktape(p.source);
        if (fromDuktape != expected) {
            std::fprintf(stderr,
                         "%s: duktape gives %s, this engine %s\n",
                         p.name,
                         fromDuktape.c_str(),
                         expected.c_str());
            agree = false;
        }
        benchmark::RegisterBenchmark(
                (std::string("BM_Duktape") + p.name).c_str(), duktape, p.source)
                ->Unit(benchmark::kMillisecond);
#endif
#ifdef AMBREL_BENCH_MUJS
        const std::string fromMujs = runMujs(p.source);
        if (fromMujs != expected) {
            std::fprintf(stderr,
                         "%s: mujs gives %s, this engine %s\n",
                         p.name,
                         fromMujs.c_str(),
                         expected.c_str());
            agree = false;
        }
        benchmark::RegisterBenchmark((std::string("BM_Mujs") + p.name).c_str(), mujs, p.source)
                ->Unit(benchmark::kMillisecond);
#endif
    }
    for (const char *name : wholeProcessPrograms)
        agree = registerWholeProcess(*findProgram(name)) && agree;
    agree = registerWholeProcess(startUp) && agree;
    if (!agree)
        return 1;
    RatioReporter reporter;
    runAlternated(reporter);
    for (const Program &p : programs) {
        const std::string name = p.name;
        reporter.printRatio(
                (name + ", ours / duktape").c_str(), "BM_Ours" + name, "BM_Duktape" + name);
        reporter.printRatio((name + ", ours / mujs").c_str(), "BM_Ours" + name, "BM_Mujs" + name);
    }
    std::vector<std::string> processNames(std::begin(wholeProcessPrograms),
                                          std::end(wholeProcessPrograms));
    processNames.push_back(startUp.name);
    for (const std::string &name : processNames) {
        reporter.printRatio((name + ", whole process, ours / duktape").c_str(),
                            "BM_ProcessOurs" + name,
                            "BM_ProcessDuktape" + name);
        reporter.printRatio((name + ", whole process, ours / mujs").c_str(),
                            "BM_ProcessOurs" + name,
                            "BM_ProcessMujs" + name);
    }
    alternateWithNode(stringAppends, 7);
    alternateWithNode(sortMillion, 7);
    benchmark::Shutdown();
    return 0;
}
