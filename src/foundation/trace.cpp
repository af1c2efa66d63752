#include "foundation/trace.h"

#include "platform/monotonicclock.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int traceLevelMask = 0;
quint32 traceStartTime = 0;
quint32 tracePreviousTime = 0;
const char *traceOutputPath = nullptr;

namespace {

constexpr int traceBufferSize = 65536;

struct TraceSink
{
    bool chosen = false;
    FILE *stream = nullptr;
};

TraceSink &traceSink()
{
    static TraceSink sink;
    return sink;
}

// Standard output and standard error always exist here, so there is never a console to make.
void writePiece(const char *text, size_t length)
{
    TraceSink &sink = traceSink();
    if (!sink.chosen) {
        const char *path = traceOutputPath;
        if (!path || std::strcmp(path, "-") == 0 || std::strcmp(path, "stdout") == 0)
            sink.stream = stdout;
        else if (std::strcmp(path, "stderr") == 0)
            sink.stream = stderr;
        else
            sink.stream = std::fopen(path, "w"); // kept open for the life of the process
        // A file that cannot be opened is not tried again: traces are dropped from then on.
        sink.chosen = true;
    }
    if (sink.stream && length > 0)
        std::fwrite(text, 1, length, sink.stream);
}

void writePiece(const char *text)
{
    writePiece(text, std::strlen(text));
}

void writePrefix(const char *category)
{
    if (traceStartTime != 0 || tracePreviousTime != 0) {
        const quint32 now = tickCount();
        char number[32];
        writePiece("[");
        if (traceStartTime != 0) {
            std::snprintf(number, sizeof number, "%dms", int(now - traceStartTime));
            writePiece(number);
            if (tracePreviousTime != 0)
                writePiece(" ");
        }
        if (tracePreviousTime != 0) {
            std::snprintf(number, sizeof number, "%5dms", int(now - tracePreviousTime));
            writePiece(number);
            tracePreviousTime = now;
        }
        writePiece("] ");
    }
    if (category) {
        writePiece(category);
        writePiece(": ");
    }
}

} // namespace

int traceMessage(const char *category, int flags, const char *format, ...)
{
    char buffer[traceBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length <= 0)
        return length < 0 ? -1 : 0;
    writePrefix(category);
    // The text the buffer could not hold is cut off; the result still counts all of it.
    writePiece(buffer, size_t(qMin(length, traceBufferSize - 1)));
    if (flags & 1)
        writePiece("\n");
    if (FILE *stream = traceSink().stream)
        std::fflush(stream);
    return length;
}

quint32 tickCount()
{
    return quint32(Platform::monotonicMilliseconds());
}

void preciseSleep(quint32 milliseconds)
{
    Platform::sleepMilliseconds(milliseconds);
}

int setEnvironmentVariable(const QString &name, const QString &value)
{
    if (name.isEmpty() || name.contains(QLatin1Char('=')))
        return -1;
    return qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit()) ? 0 : -1;
}
