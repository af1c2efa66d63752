// Evaluating the short conditions that XML preprocessor directives carry once their macros are
// expanded, and that a breakpoint carries. Aim: a microsecond or less per evaluation with the
// parser made once. The peer is duktape on the same texts (they mean the same in its
// language), each side doing the same work: the text parsed (compiled) and evaluated every
// time, as the preprocessor does; and the text parsed once into a tree (compiled once into a
// function) that is evaluated (called) every time, as a breakpoint condition is.
// Per-evaluation times and the ratios are printed at the end.
#include "script/expressions/expression.h"
#include "script/expressions/simpleexpressionparser.h"

#include "support/ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#ifdef AMBREL_BENCH_DUKTAPE
#include <duktape.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QStringList &conditions()
{
    static const QStringList texts = {
            QStringLiteral("\"ARM\" == \"ARM\""),
            QStringLiteral("5 > 3"),
            QStringLiteral("1 == 1 && 2 < 3"),
            QStringLiteral("\"Cortex-M4\" != \"Cortex-M0\""),
            QStringLiteral("(0x10 & 0x4) == 0"),
            QStringLiteral("32 >= 16 || 0"),
    };
    return texts;
}

// Every condition above is true in both languages; a wrong answer stops the benchmark.
void conditionParserMadeOnce(benchmark::State &state)
{
    SimpleExpressionParser parser;
    const QStringList &texts = conditions();
    int i = 0;
    bool ok = false;
    for (auto _ : state) {
        if (!parser.evaluateBoolean(texts.at(i), &ok) || !ok) {
            state.SkipWithError("a condition evaluated wrongly");
            break;
        }
        if (++i == texts.size())
            i = 0;
    }
}
BENCHMARK(conditionParserMadeOnce)->Iterations(1000000);

// Each text parsed once into its tree; only the evaluations are timed.
void conditionTreeParsedOnce(benchmark::State &state)
{
    SimpleExpressionParser parser;
    std::vector<std::unique_ptr<Expression>> trees;
    for (const QString &text : conditions())
        trees.push_back(parser.parse(text));
    const int count = int(trees.size());
    int i = 0;
    for (auto _ : state) {
        if (trees[size_t(i)]->evaluate().toUnsigned() == 0) {
            state.SkipWithError("a condition evaluated wrongly");
            break;
        }
        if (++i == count)
            i = 0;
    }
}
BENCHMARK(conditionTreeParsedOnce)->Iterations(1000000);

// The preprocessor makes a parser for every condition, so making one must stay cheap too.
void conditionParserPerEvaluation(benchmark::State &state)
{
    const QStringList &texts = conditions();
    int i = 0;
    bool ok = false;
    for (auto _ : state) {
        SimpleExpressionParser parser;
        benchmark::DoNotOptimize(parser.evaluateBoolean(texts.at(i), &ok));
        if (++i == texts.size())
            i = 0;
    }
}
BENCHMARK(conditionParserPerEvaluation)->Iterations(100000);

void loopBoundUnsigned(benchmark::State &state)
{
    SimpleExpressionParser parser;
    bool ok = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.evaluateUnsigned(QStringLiteral("32"), &ok));
}
BENCHMARK(loopBoundUnsigned)->Iterations(1000000);

#ifdef AMBREL_BENCH_DUKTAPE

// One heap for the whole run, made before timing like our parser.
class Duktape
{
public:
    Duktape()
        : m_context(duk_create_heap_default())
    {}
    ~Duktape() { duk_destroy_heap(m_context); }
    Duktape(const Duktape &) = delete;
    Duktape &operator=(const Duktape &) = delete;

    duk_context *context() const { return m_context; }

private:
    duk_context *m_context;
};

const std::vector<QByteArray> &conditionBytes()
{
    static const std::vector<QByteArray> bytes = [] {
        std::vector<QByteArray> list;
        for (const QString &text : conditions())
            list.push_back(text.toUtf8());
        return list;
    }();
    return bytes;
}

// Each text compiled once into a function that returns its value; the functions stay on the
// value stack and only the calls are timed.
void duktapeCompiledOnce(benchmark::State &state)
{
    Duktape duktape;
    duk_context *ctx = duktape.context();
    const std::vector<QByteArray> &texts = conditionBytes();
    for (const QByteArray &text : texts) {
        const QByteArray source = "(function () { return (" + text + "); })";
        if (duk_peval_lstring(ctx, source.constData(), duk_size_t(source.size())) != 0) {
            state.SkipWithError("duktape could not compile a condition");
            return;
        }
    }
    const int count = int(texts.size());
    int i = 0;
    for (auto _ : state) {
        duk_dup(ctx, i);
        if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS || !duk_to_boolean(ctx, -1)) {
            state.SkipWithError("a condition evaluated wrongly");
            break;
        }
        duk_pop(ctx);
        if (++i == count)
            i = 0;
    }
}
BENCHMARK(duktapeCompiledOnce)->Iterations(1000000);

// The same work as our parser: the text is compiled and run on every evaluation.
void duktapeCompiledEachTime(benchmark::State &state)
{
    Duktape duktape;
    duk_context *ctx = duktape.context();
    const std::vector<QByteArray> &texts = conditionBytes();
    const int count = int(texts.size());
    int i = 0;
    for (auto _ : state) {
        const QByteArray &text = texts[size_t(i)];
        if (duk_peval_lstring(ctx, text.constData(), duk_size_t(text.size())) != 0
            || !duk_to_boolean(ctx, -1)) {
            state.SkipWithError("a condition evaluated wrongly");
            break;
        }
        duk_pop(ctx);
        if (++i == count)
            i = 0;
    }
}
BENCHMARK(duktapeCompiledEachTime)->Iterations(1000000);

#endif

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("conditions parsed each time / duktape, compiled each time",
                        "conditionParserMadeOnce",
                        "duktapeCompiledEachTime");
    reporter.printRatio("conditions parsed once / duktape, compiled once",
                        "conditionTreeParsedOnce",
                        "duktapeCompiledOnce");
    const double seconds = reporter.seconds("conditionParserMadeOnce");
    if (seconds > 0) {
        std::printf("\nPer evaluation, parser made once: %.3f us (aim: 1 us or less)\n",
                    seconds * 1e6);
    }
    return 0;
}
