#include "ambrel/crashhandler.h"

#include <client/linux/handler/exception_handler.h>
#include <client/linux/handler/minidump_descriptor.h>
#include <third_party/lss/linux_syscall_support.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// The reporter's path, prepared at install: the handler may not allocate.
char reporterPath[4096];

std::unique_ptr<google_breakpad::ExceptionHandler> &handler()
{
    static std::unique_ptr<google_breakpad::ExceptionHandler> instance;
    return instance;
}

// Runs inside the failing process once the dump is written: starts the reporter on the dump
// and returns, so that the process ends.
bool dumpWritten(const google_breakpad::MinidumpDescriptor &descriptor, void *, bool succeeded)
{
    if (!succeeded || reporterPath[0] == '\0')
        return succeeded;
    const pid_t child = sys_fork();
    if (child == 0) {
        // The reporter outlives this process: a session of its own keeps it from the
        // signals sent to ours.
        sys_setsid();
        const char *const arguments[] = {reporterPath, descriptor.path(), nullptr};
        sys_execve(reporterPath, arguments, const_cast<const char *const *>(environ));
        sys__exit(127);
    }
    return succeeded;
}

} // namespace

namespace CrashHandler {

bool install(const QString &dumpFolder, const QString &reporterPath_)
{
    if (!QDir().mkpath(dumpFolder))
        return false;
    const QByteArray reporter = QFile::encodeName(reporterPath_);
    if (size_t(reporter.size()) >= sizeof reporterPath)
        reporterPath[0] = '\0';
    else
        std::memcpy(reporterPath, reporter.constData(), size_t(reporter.size()) + 1);
    const google_breakpad::MinidumpDescriptor descriptor(
            QFile::encodeName(dumpFolder).toStdString());
    handler() = std::make_unique<google_breakpad::ExceptionHandler>(
            descriptor, nullptr, dumpWritten, nullptr, true, -1);
    return true;
}

void uninstall()
{
    handler().reset();
}

} // namespace CrashHandler
