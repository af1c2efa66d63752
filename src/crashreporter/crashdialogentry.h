#pragma once

#include <QByteArray>

// Shows the crash dialog for the minidump at dumpPath, modally, and returns when it closes.
// The dialog sends the report itself; nothing is returned.
void runCrashDialog(const QByteArray &dumpPath);
