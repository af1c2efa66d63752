#include "ambrel/crashhandler.h"

#include "foundation/productinfo.h"

#include <client/linux/handler/exception_handler.h>
#include <client/linux/handler/minidump_descriptor.h>
#include <common/linux/linux_libc_support.h>
#include <third_party/lss/linux_syscall_support.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The reporter's path, prepared at install: the handler may not allocate.
char reporterPath[4096];
// The program's version, kept beside each dump so that a report offered at a later start
// names the version that crashed; and room for the name of that file.
char versionText[64];
char versionFilePath[4096 + 16];

// Writes the version into "<dump>.version", with async-signal-safe calls only. A dump whose
// version file is missing is still reported, without its version.
void writeVersionFile(const char *dumpPath)
{
    if (versionText[0] == '\0'
        || my_strlcpy(versionFilePath, dumpPath, sizeof versionFilePath) >= sizeof versionFilePath
        || my_strlcat(versionFilePath, ".version", sizeof versionFilePath)
                   >= sizeof versionFilePath)
        return;
    const int fd = sys_open(versionFilePath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    sys_write(fd, versionText, my_strlen(versionText));
    sys_close(fd);
}

std::unique_ptr<google_breakpad::ExceptionHandler> &handler()
{
    static std::unique_ptr<google_breakpad::ExceptionHandler> instance;
    return instance;
}

// Runs inside the failing process once the dump is written: starts the reporter on the dump
// and returns, so that the process ends.
bool dumpWritten(const google_breakpad::MinidumpDescriptor &descriptor, void *, bool succeeded)
{
    if (succeeded)
        writeVersionFile(descriptor.path());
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

// Room a folder must have for a dump: the environment's dumps, with its threads' stacks and a
// hundred modules, come to a few megabytes.
const unsigned long long MinimumFreeBytes = 16ull << 20;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folder, readable by this user alone, or takes the one there when it is this
// user's own, a real folder and private; why not otherwise.
QString privateFolderProblem(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return systemError(errno);
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return systemError(errno);
    if (!S_ISDIR(status.st_mode))
        return systemError(ENOTDIR);
    if (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)
        return systemError(EACCES);
    return CrashHandler::folderProblem(folder);
}

} // namespace

namespace CrashHandler {

QString folderProblem(const QString &folder)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder);
    struct stat status;
    if (::stat(path.constData(), &status) != 0)
        return systemError(errno);
    if (!S_ISDIR(status.st_mode))
        return systemError(ENOTDIR);
    // A dump is written as a new file: try one, with some bytes in it.
    QByteArray probe = path + "/.write-test-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return systemError(errno);
    const QByteArray bytes(4096, '\0');
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const int writeError = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (!written)
        return systemError(writeError);
    struct statvfs volume;
    if (::statvfs(path.constData(), &volume) == 0
        && (unsigned long long)volume.f_bavail * volume.f_frsize < MinimumFreeBytes) {
        return systemError(ENOSPC);
    }
    return QString();
}

QString fallbackFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat status;
    if (runtime.startsWith(QLatin1Char('/'))
        && ::stat(QFile::encodeName(runtime).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid()) {
        return runtime + QLatin1String("/ambrel-crashes");
    }
    // The temporary folder is everybody's: the folder's name is this user's.
    return QDir::tempPath() + QLatin1String("/ambrel-crashes-") + QString::number(::geteuid());
}

Installation install(const QString &preferredFolder, const QString &reporterPath_)
{
    Installation installation;
    const QString problem = folderProblem(preferredFolder);
    if (problem.isEmpty()) {
        installation.folder = preferredFolder;
    } else {
        const QString fallback = fallbackFolder();
        const QString fallbackProblem = privateFolderProblem(fallback);
        if (!fallbackProblem.isEmpty()) {
            // The reasons first: the status bar may show no more than the start.
            installation.problem = QStringLiteral("Crash reports cannot be written (%1: %2; "
                                                  "%3: %4): a crash will not be reported")
                                           .arg(problem,
                                                QDir::toNativeSeparators(preferredFolder),
                                                fallbackProblem,
                                                QDir::toNativeSeparators(fallback));
            return installation;
        }
        installation.folder = fallback;
        installation.problem = QStringLiteral("Crash reports cannot be written (%1: %2): they "
                                              "are kept in %3")
                                       .arg(problem,
                                            QDir::toNativeSeparators(preferredFolder),
                                            QDir::toNativeSeparators(fallback));
    }
    const QString dumpFolder = installation.folder;
    my_strlcpy(versionText, productVersion(), sizeof versionText);
    const QByteArray reporter = QFile::encodeName(reporterPath_);
    if (size_t(reporter.size()) >= sizeof reporterPath)
        reporterPath[0] = '\0';
    else
        std::memcpy(reporterPath, reporter.constData(), size_t(reporter.size()) + 1);
    const google_breakpad::MinidumpDescriptor descriptor(
            QFile::encodeName(dumpFolder).toStdString());
    handler() = std::make_unique<google_breakpad::ExceptionHandler>(
            descriptor, nullptr, dumpWritten, nullptr, true, -1);
    return installation;
}

void uninstall()
{
    handler().reset();
}

} // namespace CrashHandler
