#pragma once

#include <QString>
#include <QtGlobal>

// The process-wide diagnostic trace writer and the small timing and environment services
// beside it. Traces come from the GUI thread; the state below is not guarded.

// Switches that callers test before writing optional traces: bit 0 errors, bit 1 warnings,
// further bits particular subsystems. The writer itself does not read it.
extern int traceLevelMask;
// Tick count at which tracing started, or 0: when set, every line shows the time since.
extern quint32 traceStartTime;
// Tick count of the previous trace line, or 0: when set, every line shows the time since it.
extern quint32 tracePreviousTime;
// Where traces go: null, "-" or "stdout" for standard output, "stderr" for standard error,
// anything else names a file that the first trace replaces. Read once, at the first trace.
extern const char *traceOutputPath;

// Writes one printf-formatted message, with the time prefix and "category: " when given, and
// a newline when bit 0 of flags is set. An empty message writes nothing. Returns the length of
// the formatted text (longer texts are cut at 65,535 characters) or -1 when formatting fails.
int traceMessage(const char *category, int flags, const char *format, ...)
        Q_ATTRIBUTE_FORMAT_PRINTF(3, 4);

// The millisecond tick count of the monotonic clock, wrapping at 32 bits.
quint32 tickCount();
// Sleeps for the given number of milliseconds, never waking early.
void preciseSleep(quint32 milliseconds);
// Sets a variable in the process environment, which child processes started later inherit.
// Returns 0 on success.
int setEnvironmentVariable(const QString &name, const QString &value);
