#include "foundation/expressionmatcher.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <utility>

struct ExpressionMatcher::Engine
{
    ~Engine()
    {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(stack);
        pcre2_code_free(code);
    }

    pcre2_code *code = nullptr;
    pcre2_match_data *data = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *stack = nullptr;
};

ExpressionMatcher::ExpressionMatcher(const QString &pattern,
                                     QRegularExpression::PatternOptions options)
    : d(std::make_unique<Engine>())
{
    // What QRegularExpression asks of PCRE2 for the same options.
    static const std::pair<QRegularExpression::PatternOption, uint32_t> flags[]
            = {{QRegularExpression::CaseInsensitiveOption, PCRE2_CASELESS},
               {QRegularExpression::DotMatchesEverythingOption, PCRE2_DOTALL},
               {QRegularExpression::MultilineOption, PCRE2_MULTILINE},
               {QRegularExpression::ExtendedPatternSyntaxOption, PCRE2_EXTENDED},
               {QRegularExpression::InvertedGreedinessOption, PCRE2_UNGREEDY},
               {QRegularExpression::DontCaptureOption, PCRE2_NO_AUTO_CAPTURE},
               {QRegularExpression::UseUnicodePropertiesOption, PCRE2_UCP}};
    uint32_t compileOptions = PCRE2_UTF;
    for (const auto &[option, flag] : flags) {
        if (options & option)
            compileOptions |= flag;
    }
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    d->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                            PCRE2_SIZE(pattern.size()),
                            compileOptions,
                            &error,
                            &errorOffset,
                            nullptr);
    if (!d->code)
        return;
    // Without the JIT (a processor PCRE2 has none for) the same call interprets the pattern.
    pcre2_jit_compile(d->code, PCRE2_JIT_COMPLETE);
    d->data = pcre2_match_data_create_from_pattern(d->code, nullptr);
    d->context = pcre2_match_context_create(nullptr);
    // As much stack as QRegularExpression lets a match use.
    d->stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
    if (d->context && d->stack)
        pcre2_jit_stack_assign(d->context, nullptr, d->stack);
    if (!d->data || !d->context || !d->stack)
        d.reset(new Engine);
}

ExpressionMatcher::~ExpressionMatcher() = default;

bool ExpressionMatcher::isValid() const
{
    return d->code && d->data;
}

ExpressionMatcher::Result
ExpressionMatcher::match(const QChar *text, int size, int start, int &matchStart, int &matchEnd)
{
    if (!isValid() || start < 0 || start > size)
        return Result::NotFound;
    const int found = pcre2_match(d->code,
                                  reinterpret_cast<PCRE2_SPTR>(text),
                                  PCRE2_SIZE(size),
                                  PCRE2_SIZE(start),
                                  PCRE2_NO_UTF_CHECK,
                                  d->data,
                                  d->context);
    if (found == PCRE2_ERROR_NOMATCH)
        return Result::NotFound;
    if (found < 0)
        return Result::Failed;
    const PCRE2_SIZE *offsets = pcre2_get_ovector_pointer(d->data);
    matchStart = int(offsets[0]);
    matchEnd = int(offsets[1]);
    return Result::Found;
}
