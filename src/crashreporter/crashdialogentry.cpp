#include "crashreporter/crashdialogentry.h"

#include "crashreporter/crashreporter.h"

#include <QByteArray>

void runCrashDialog(const QByteArray &dumpPath, bool earlierRun)
{
    // The path's bytes as given: a name that is not valid text in the locale's encoding
    // still names the file.
    CrashReporter dialog(dumpPath, nullptr);
    if (earlierRun)
        dialog.describeEarlierRun();
    dialog.exec();
}
