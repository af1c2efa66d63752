// The JavaScript engine on small whole programs (numeric loop, property access, string
// building, function calls, array sort) against duktape and mujs from Debian, each run in
// its own library on the same script text: every iteration makes a fresh engine, compiles
// the text and runs it, and the programs' results are checked to agree before timing.
#include "support/ratioreporter.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>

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
};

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

} // namespace

int main(int argc, char **argv)
{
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
    if (!agree)
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Program &p : programs) {
        const std::string name = p.name;
        reporter.printRatio(
                (name + ", ours / duktape").c_str(), "BM_Ours" + name, "BM_Duktape" + name);
        reporter.printRatio((name + ", ours / mujs").c_str(), "BM_Ours" + name, "BM_Mujs" + name);
    }
    benchmark::Shutdown();
    return 0;
}
