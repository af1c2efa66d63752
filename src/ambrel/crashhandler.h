#pragma once

#include <QString>

// The environment's crash handling: breakpad's client writes a minidump of the failing
// process into the crash folder and starts the crash reporter on it as a process of its own.
// Everything the failing process needs is prepared at install(): the handler itself runs in a
// signal context and calls only async-signal-safe functions.
namespace CrashHandler {

// Installs the handler: dumps go into dumpFolder (made when missing), the reporter is the
// program at reporterPath. False when the folder cannot be made (no handler then).
bool install(const QString &dumpFolder, const QString &reporterPath);
// Removes the handler.
void uninstall();

} // namespace CrashHandler
