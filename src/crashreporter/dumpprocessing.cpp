/*
 * Runs a minidump through Breakpad and hands the result back as text. captureCrashReport points
 * the standard streams at three string streams while processCrashDump works, then appends their
 * contents to the caller's strings. The streams are shared by the whole process, so two captures
 * must not run at once.
 */
#include "crashreporter/dumpprocessing.h"

#include "crashreporter/crashinformation.h"
#include "crashreporter/symbolarchive.h"
#include "crashreporter/symbolarchivesymbolsupplier.h"

#include <google_breakpad/processor/basic_source_line_resolver.h>
#include <google_breakpad/processor/minidump.h>
#include <google_breakpad/processor/minidump_processor.h>
#include <google_breakpad/processor/process_state.h>

#include <QFile>

#include <iostream>

namespace {

// Points a standard stream at a capture stream for as long as it lives.
class StreamRedirect
{
public:
    // rdbuf swaps in the capture's buffer and returns the old one, which the destructor puts back.
    StreamRedirect(std::ostream &stream, std::ostringstream &capture)
        : m_stream(stream)
        , m_capture(capture)
        , m_previous(stream.rdbuf(capture.rdbuf()))
    {}
    ~StreamRedirect()
    {
        m_stream.rdbuf(m_previous);
        m_capture.clear();
    }
    Q_DISABLE_COPY(StreamRedirect)

private:
    std::ostream &m_stream;
    std::ostringstream &m_capture;
    std::streambuf *m_previous;
};

// The captured text, up to its first zero byte.
QString textOf(const std::ostringstream &stream)
{
    // Going through c_str() is what cuts the text at a zero byte.
    return QString::fromLocal8Bit(stream.str().c_str());
}

} // namespace

std::ostringstream &logStream()
{
    static std::ostringstream stream;
    return stream;
}

std::ostringstream &errorStream()
{
    static std::ostringstream stream;
    return stream;
}

bool captureCrashReport(const QByteArray &dumpFile,
                        SymbolArchive *archive,
                        QString &crashInfo,
                        QString &log,
                        QString &errors)
{
    // Removes what an earlier call left behind, such as the partial output of an attempt that
    // threw.
    for (std::ostringstream *stream : {&crashInfoStream(), &logStream(), &errorStream()}) {
        stream->str(std::string());
        stream->clear();
    }
    bool processed = false;
    {
        // The inner block ends the redirection before the text is read. The destructors restore
        // the streams on an exception as well, and the appends below are then skipped, leaving the
        // caller's strings unchanged.
        const StreamRedirect out(std::cout, crashInfoStream());
        const StreamRedirect logged(std::clog, logStream());
        const StreamRedirect failed(std::cerr, errorStream());
        processed = processCrashDump(dumpFile, archive);
        std::cout.flush();
        std::clog.flush();
        std::cerr.flush();
    }
    // Appends, so text the caller has already put there, like composeReport's ID line, stays in
    // front.
    crashInfo += textOf(crashInfoStream());
    log += textOf(logStream());
    errors += textOf(errorStream());
    return processed;
}

bool captureCrashReport(const QString &dumpPath,
                        SymbolArchive *archive,
                        QString &crashInfo,
                        QString &log,
                        QString &errors)
{
    return captureCrashReport(QFile::encodeName(dumpPath), archive, crashInfo, log, errors);
}

bool processCrashDump(const QString &dumpPath, SymbolArchive *archive)
{
    return processCrashDump(QFile::encodeName(dumpPath), archive);
}

bool processCrashDump(const QByteArray &dumpFile, SymbolArchive *archive)
{
    // The processor keeps plain pointers to the supplier and the resolver, so both are declared
    // before it and outlive it.
    SymbolArchiveSymbolSupplier supplier(archive);
    google_breakpad::BasicSourceLineResolver resolver;
    google_breakpad::MinidumpProcessor processor(&supplier, &resolver);
    google_breakpad::Minidump dump(dumpFile.toStdString());
    if (!dump.Read())
        return false;
    google_breakpad::ProcessState state;
    // Any result but PROCESS_OK returns before printing, so a failed dump adds no process state to
    // the report.
    if (processor.Process(&dump, &state) != google_breakpad::PROCESS_OK)
        return false;
    printProcessState(state);
    return true;
}
