/*
 * Passes warnings and errors to the trace, each gated by its own bit of traceLevelMask.
 */
#include "properties/propertytrace.h"

#include "foundation/trace.h"

namespace {

enum { TraceErrors = 0x1, TraceWarnings = 0x2, TraceLineEnd = 0x1 };

void write(const char *category, int bit, const QString &text)
{
    // Passed as an argument to "%s", so percent signs print literally.
    if (traceLevelMask & bit)
        traceMessage(category, TraceLineEnd, "%s", text.toUtf8().constData());
}

} // namespace

void propertyWarning(const QString &text)
{
    write("warning", TraceWarnings, text);
}

void propertyError(const QString &text)
{
    write("error", TraceErrors, text);
}
