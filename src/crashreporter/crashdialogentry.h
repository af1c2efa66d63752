#pragma once

#include <QByteArray>

// Shows the crash dialog for the minidump at dumpPath, modally, and returns when it closes.
// The dialog sends the report itself; nothing is returned. A dump of an earlier run (offered
// when the environment starts again) is described as such.
void runCrashDialog(const QByteArray &dumpPath, bool earlierRun = false);
