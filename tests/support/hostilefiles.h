#pragma once

// What a project folder that arrives from elsewhere (an archive, a clone) may hold in place
// of a file the program writes or reads: a symbolic link to a file outside it, a FIFO, a
// folder or a device. And a watch that tells when something waited for good in open() on a
// FIFO, and frees it, so that a test of such a fault fails rather than hangs.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace HostileFiles {

// The bytes the file outside the project holds, which nothing may change.
inline QByteArray outsideBytes()
{
    return QByteArrayLiteral("the user's own file\n");
}

// The hostile kinds, each with the words for a row's name.
inline QList<QPair<QString, QString>> kinds()
{
    return {{QStringLiteral("a link to a file outside"), QStringLiteral("link")},
            {QStringLiteral("a FIFO"), QStringLiteral("fifo")},
            {QStringLiteral("a folder"), QStringLiteral("folder")},
            {QStringLiteral("a device"), QStringLiteral("device")}};
}

// Puts a thing of the kind at path, replacing what was there; a link names outside, which is
// made holding outsideBytes(). The device is the null device, whose node only the super-user
// may make: false, with why, where it cannot be made.
inline bool make(const QString &kind, const QString &path, const QString &outside, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    ::rmdir(name.constData());
    QDir().mkpath(QFileInfo(path).absolutePath());
    int result = -1;
    if (kind == QLatin1String("link")) {
        QFile file(outside);
        if (!file.open(QIODevice::WriteOnly) || file.write(outsideBytes()) != outsideBytes().size())
            return false;
        file.close();
        result = ::symlink(QFile::encodeName(outside).constData(), name.constData());
    } else if (kind == QLatin1String("fifo")) {
        result = ::mkfifo(name.constData(), 0600);
    } else if (kind == QLatin1String("folder")) {
        result = ::mkdir(name.constData(), 0700);
    } else if (kind == QLatin1String("device")) {
        result = ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3));
    }
    if (result != 0 && why)
        *why = QStringLiteral("%1 cannot be made here: %2").arg(kind, qt_error_string(errno));
    return result == 0;
}

// The kind of thing at path now: "file", "link", "fifo", "folder", "device" or "none".
inline QString kindAt(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("none");
    if (S_ISREG(status.st_mode))
        return QStringLiteral("file");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("device");
}

} // namespace HostileFiles

// Watches a FIFO while it lives: once the deadline passes, whoever waits in open() on it is
// freed (an open for reading and writing at once never waits and meets both ends), and
// fired() tells that it had to be. Nothing happens to a path that is no FIFO.
class HangWatch
{
public:
    explicit HangWatch(const QString &fifo, int seconds = 30)
        : m_name(QFile::encodeName(fifo))
        , m_thread([this, seconds] { watch(seconds); })
    {}
    ~HangWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    HangWatch(const HangWatch &) = delete;
    HangWatch &operator=(const HangWatch &) = delete;

    bool fired() const { return m_fired; }

private:
    void watch(int seconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!m_done) {
            if (m_wake.wait_until(lock, end) == std::cv_status::timeout)
                break;
        }
        // Freed again and again until the test is over: a program may open the FIFO more
        // than once.
        while (!m_done) {
            struct stat status = {};
            if (::lstat(m_name.constData(), &status) == 0 && S_ISFIFO(status.st_mode)) {
                const int fd = ::open(m_name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_fired = true;
                    ::usleep(100000);
                    ::close(fd);
                }
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
        }
    }

    QByteArray m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
