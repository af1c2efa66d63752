/*
 * Finds the running executable through /proc and the user's standard folders through Qt, except
 * the home folder, which comes from the HOME variable as it is set.
 */
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <climits>
#include <unistd.h>

namespace Platform {

QString executableFile()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the length. A result that
    // fills the buffer may have been cut and counts as a failure.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return QString();
    return QFile::decodeName(QByteArray(buffer, int(length)));
}

QString userFolder(UserFolder folder)
{
    switch (folder) {
    case UserFolder::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case UserFolder::Documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case UserFolder::Home:
        return QFile::decodeName(qgetenv("HOME"));
    case UserFolder::LocalAppData:
        // $XDG_DATA_HOME, or ~/.local/share when it is not set.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    return QString();
}

} // namespace Platform
