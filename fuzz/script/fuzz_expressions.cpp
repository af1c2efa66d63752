// Evaluates arbitrary text with the expression language: every input must end in a value or
// a ParserException, never in a crash, a hang or undefined behaviour.
#include "script/expressions/simpleexpressionparser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SimpleExpressionParser parser;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    try {
        int position = 0;
        const ExpressionValue value = parser.evaluate(text, &position);
        for (int radix : {2, 8, 10, 16})
            value.toString(radix);
        value.toString(10, true, true, QStringLiteral("%.3f"));
    } catch (const ParserException &) {
    }
    bool ok = false;
    parser.evaluateBoolean(text, &ok);
    parser.evaluateUnsigned(text, &ok);
    return 0;
}
