#include "crashreporter/crashreportermain.h"

#include "crashreporter/crashdialogentry.h"
#include "crashreporter/crashdumpqueue.h"
#include "crashreporter/displaywait.h"
#include "crashreporter/reportmail.h"
#include "crashreporter/reportmailsettings.h"
#include "crashreporter/systeminformation.h"
#include "foundation/directories.h"

#include <QApplication>
#include <QCoreApplication>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int portArgument(const char *text)
{
    // atoi's reading, without its undefined overflow: numbers beyond int are clamped and
    // then fail to connect like any other port outside the TCP range.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

QString testMailBody(int port)
{
    return composeSystemInformation() + QLatin1String("\nTesting port ") + QString::number(port)
           + QLatin1String(" - please ignore\n");
}

int crashReporterMain(int argc, char **argv)
{
    if (argc <= 1)
        return 0;

    if (std::strcmp(argv[1], "--test") == 0) {
        // The test mail shows no window, so it needs no display: it also runs on a server.
        QCoreApplication app(argc, argv);
        setApplicationPaths(executablePath(), 1);
        const int port = argc >= 3 ? portArgument(argv[2]) : reportMailPort;
        const QByteArray host = argc >= 4 ? QByteArray(argv[3]) : QByteArray(reportMailHost);
        const bool sent = sendCrashReportMail(testMailBody(port), port, host);
        std::fputs(sent ? "OK\n" : "FAILED\n", stdout);
        std::fflush(stdout);
        return 0;
    }

    // Held until the process ends, however it ends: a dump in hand is not offered again by an
    // environment that starts meanwhile, and one whose reporter died is.
    const CrashDumpLock lock{QByteArray(argv[1])};
    if (lock.heldElsewhere())
        return 0;
    // The environment that failed may have been the display's last client.
    DisplayHold display(5000);
    QApplication app(argc, argv);
    display.release();
    setApplicationPaths(executablePath(), 1);
    // The environment offers the dumps of earlier runs when it starts again, with this
    // second argument; the crash handler starts the reporter with the dump alone.
    runCrashDialog(QByteArray(argv[1]), argc >= 3 && std::strcmp(argv[2], earlierRunArgument) == 0);
    return 0;
}
