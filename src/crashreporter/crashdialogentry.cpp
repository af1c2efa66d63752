#include "crashreporter/crashdialogentry.h"

#include "crashreporter/crashreporter.h"

#include <QFile>

void runCrashDialog(const QByteArray &dumpPath)
{
    CrashReporter dialog(QFile::decodeName(dumpPath), nullptr);
    dialog.exec();
}
