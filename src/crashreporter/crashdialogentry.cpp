#include "crashreporter/crashdialogentry.h"

#include "crashreporter/crashreporter.h"

#include <QByteArray>

void runCrashDialog(const QByteArray &dumpPath)
{
    // The path's bytes as given: a name that is not valid text in the locale's encoding
    // still names the file.
    CrashReporter dialog(dumpPath, nullptr);
    dialog.exec();
}
