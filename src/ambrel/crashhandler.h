#pragma once

#include <QString>

// The environment's crash handling: breakpad's client writes a minidump of the failing
// process into the crash folder and starts the crash reporter on it as a process of its own.
// Everything the failing process needs is prepared at install(): the handler itself runs in a
// signal context and calls only async-signal-safe functions.
namespace CrashHandler {

// Where the handler writes its dumps, and what the user must be told about it.
struct Installation
{
    // The folder that takes the dumps; empty when no folder could (no handler then).
    QString folder;
    // Empty when the preferred folder took the handler; else why it did not and where the
    // dumps go instead, for the status bar and the log.
    QString problem;
};

// Why the folder cannot take dumps (made when missing): the reason of the step that failed
// ("Not a directory", "Permission denied", "No space left on device"); empty when it can.
QString folderProblem(const QString &folder);
// The private folder that takes the dumps when the preferred one cannot: below the user's
// runtime folder, else below the temporary folder, readable by the user alone.
QString fallbackFolder();

// Installs the handler: dumps go into preferredFolder, or when it cannot take them into the
// fallback folder; the reporter is the program at reporterPath.
Installation install(const QString &preferredFolder, const QString &reporterPath);
// Removes the handler.
void uninstall();

} // namespace CrashHandler
