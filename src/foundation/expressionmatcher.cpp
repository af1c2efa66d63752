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
    // Whether the JIT compiled the pattern: it is then matched without pcre2_match's checks of
    // its arguments, which cost about as much as a short match on a line.
    bool jit = false;
};

std::unique_ptr<ExpressionMatcher::Engine> ExpressionMatcher::compile(const QString &pattern,
                                                                      uint32_t options)
{
    auto engine = std::make_unique<Engine>();
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    engine->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                                 PCRE2_SIZE(pattern.size()),
                                 options,
                                 &error,
                                 &errorOffset,
                                 nullptr);
    if (!engine->code)
        return engine;
    // Without the JIT (a processor PCRE2 has none for) pcre2_match interprets the pattern.
    engine->jit = pcre2_jit_compile(engine->code, PCRE2_JIT_COMPLETE) == 0;
    engine->data = pcre2_match_data_create_from_pattern(engine->code, nullptr);
    engine->context = pcre2_match_context_create(nullptr);
    // As much stack as QRegularExpression lets a match use.
    engine->stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
    if (!engine->data || !engine->context || !engine->stack)
        return std::make_unique<Engine>();
    pcre2_jit_stack_assign(engine->context, nullptr, engine->stack);
    return engine;
}

ExpressionMatcher::ExpressionMatcher(const QString &pattern,
                                     QRegularExpression::PatternOptions options)
    : m_pattern(pattern)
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
    m_compileOptions = PCRE2_UTF;
    for (const auto &[option, flag] : flags) {
        if (options & option)
            m_compileOptions |= flag;
    }
    d = compile(pattern, m_compileOptions);
    // Ignoring case, the POSIX classes of upper and lower case letters take either case
    // without Unicode's properties and only their own with them.
    m_asciiAlike = (m_compileOptions & PCRE2_UCP) && !pattern.contains(QLatin1String("upper:"))
                   && !pattern.contains(QLatin1String("lower:"));
}

ExpressionMatcher::~ExpressionMatcher() = default;

bool ExpressionMatcher::isValid() const
{
    return d->code && d->data;
}

ExpressionMatcher::Result ExpressionMatcher::match(
        const QChar *text, int size, int start, int &matchStart, int &matchEnd, bool asciiText)
{
    if (!isValid() || start < 0 || start > size)
        return Result::NotFound;
    Engine *engine = d.get();
    if (asciiText && m_asciiAlike) {
        if (!m_ascii)
            m_ascii = compile(m_pattern, m_compileOptions & ~uint32_t(PCRE2_UCP));
        if (m_ascii->code && m_ascii->data)
            engine = m_ascii.get();
    }
    // The JIT's own entry takes the text as it is (checking no UTF-16) and the same limits.
    const int found = engine->jit ? pcre2_jit_match(engine->code,
                                                    reinterpret_cast<PCRE2_SPTR>(text),
                                                    PCRE2_SIZE(size),
                                                    PCRE2_SIZE(start),
                                                    0,
                                                    engine->data,
                                                    engine->context)
                                  : pcre2_match(engine->code,
                                                reinterpret_cast<PCRE2_SPTR>(text),
                                                PCRE2_SIZE(size),
                                                PCRE2_SIZE(start),
                                                PCRE2_NO_UTF_CHECK,
                                                engine->data,
                                                engine->context);
    if (found == PCRE2_ERROR_NOMATCH)
        return Result::NotFound;
    if (found < 0)
        return Result::Failed;
    const PCRE2_SIZE *offsets = pcre2_get_ovector_pointer(engine->data);
    matchStart = int(offsets[0]);
    matchEnd = int(offsets[1]);
    return Result::Found;
}
