#include "crashreporter/crashdumpqueue.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What every minidump starts with: "MDMP" read as a little-endian number.
const char MinidumpSignature[4] = {'M', 'D', 'M', 'P'};

struct Candidate
{
    QByteArray path;
    qint64 modified;
};

bool startsAsMinidump(int fd)
{
    char signature[sizeof MinidumpSignature];
    return ::pread(fd, signature, sizeof signature, 0) == ssize_t(sizeof signature)
           && std::memcmp(signature, MinidumpSignature, sizeof signature) == 0;
}

} // namespace

CrashDumpLock::CrashDumpLock(const QByteArray &dumpPath)
{
    // Not blocking: a FIFO in the dump's place would wait for a writer for ever.
    const int fd = ::open(dumpPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

CrashDumpLock::~CrashDumpLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace CrashDumpQueue {

QList<QByteArray> pendingDumps(const QByteArray &folder, const QDateTime &now)
{
    QList<Candidate> found;
    DIR *directory = ::opendir(folder.constData());
    if (!directory)
        return {};
    const qint64 latest = now.toSecsSinceEpoch() - settleSeconds;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (!name.endsWith(".dmp"))
            continue;
        // The reporter is started with the path as text: a name that does not survive the
        // way there would name another file, or none.
        if (QFile::encodeName(QFile::decodeName(name)) != name)
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat status;
        if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (qint64(status.st_mtime) > latest)
            continue;
        CrashDumpLock lock(path);
        if (!lock.isHeld())
            continue;
        int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        const bool dump = startsAsMinidump(fd);
        ::close(fd);
        if (dump)
            found.append({path, qint64(status.st_mtime)});
    }
    ::closedir(directory);
    std::sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    QList<QByteArray> paths;
    for (const Candidate &candidate : found)
        paths.append(candidate.path);
    return paths;
}

} // namespace CrashDumpQueue
