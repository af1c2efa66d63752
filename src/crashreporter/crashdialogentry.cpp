#include "crashreporter/crashdialogentry.h"

// The crash dialog (CrashReporter) is not part of this build yet. Once it is, this is the one
// place that makes it: "CrashReporter dialog(dumpPath, nullptr); dialog.exec();".
void runCrashDialog(const QByteArray &dumpPath)
{
    Q_UNUSED(dumpPath)
}
