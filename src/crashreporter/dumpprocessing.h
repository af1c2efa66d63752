#pragma once

#include <QByteArray>
#include <QString>

#include <sstream>

class SymbolArchive;

// Turns a minidump into the report's crash information, log and errors texts with the
// minidump processor, taking symbol files from the symbol archive.

// The capture streams: what the processor writes to the standard output, log and error
// streams while a dump is processed. They live as long as the process; each capture empties
// them first, so that a capture never repeats what an earlier one wrote.
std::ostringstream &logStream();
std::ostringstream &errorStream();

// Processes the dump with the standard streams pointed at the capture streams, then appends
// their texts. The streams are restored however processing ends; an HException from a
// damaged archive entry passes on, and then nothing is appended. The archive may be unopened.
// The dump file is named by its path's bytes, as the file system has them.
bool captureCrashReport(const QByteArray &dumpFile,
                        SymbolArchive *archive,
                        QString &crashInfo,
                        QString &log,
                        QString &errors);
bool captureCrashReport(const QString &dumpPath,
                        SymbolArchive *archive,
                        QString &crashInfo,
                        QString &log,
                        QString &errors);

// True when the dump was read and processed and its crash information printed.
bool processCrashDump(const QByteArray &dumpFile, SymbolArchive *archive);
bool processCrashDump(const QString &dumpPath, SymbolArchive *archive);
