// Evaluating the short conditions that XML preprocessor directives carry once their macros are
// expanded. Aim: a microsecond or less per evaluation with the parser made once.
#include "script/expressions/simpleexpressionparser.h"

#include <benchmark/benchmark.h>

#include <QStringList>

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

void conditionParserMadeOnce(benchmark::State &state)
{
    SimpleExpressionParser parser;
    const QStringList &texts = conditions();
    int i = 0;
    bool ok = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.evaluateBoolean(texts.at(i), &ok));
        if (++i == texts.size())
            i = 0;
    }
}
BENCHMARK(conditionParserMadeOnce)->Iterations(1000000);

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

} // namespace

BENCHMARK_MAIN();
