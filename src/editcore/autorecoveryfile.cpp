#include "editcore/autorecoveryfile.h"

#include "foundation/checksums.h"
#include "foundation/fileutils.h"
#include "platform/filelocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Makes one folder owner-only, or checks that an existing one is this user's own; an existing
// folder of this user's that others may read is closed to them.
bool makeOwnFolder(const QString &path)
{
    const QByteArray name = nativeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != ::geteuid())
        return false;
    if ((status.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return false;
    return true;
}

// Opens an existing plain file of this user's for reading and writing without following a
// link; -1 otherwise.
int openOwnFile(const QString &path, int extraFlags)
{
    const int fd = ::open(
            nativeName(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | extraFlags, 0600);
    if (fd < 0)
        return -1;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
        || status.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the folders from the given one upwards while they are empty, stopping below the
// store.
void removeEmptyFoldersBelow(const QString &store, QString folder)
{
    const QString root = QDir::cleanPath(store);
    folder = QDir::cleanPath(folder);
    while (folder.startsWith(root + QLatin1Char('/'))) {
        if (::rmdir(nativeName(folder).constData()) != 0)
            return;
        folder = folderOf(folder);
    }
}

} // namespace

AutoRecoveryFile::~AutoRecoveryFile()
{
    close();
}

QString AutoRecoveryFile::fileNameFor(const QString &store, const QString &documentPath)
{
    const int slash = documentPath.lastIndexOf(QLatin1Char('/'));
    const QString name = documentPath.mid(slash + 1);
    if (slash < 0 || !documentPath.startsWith(QLatin1Char('/')))
        return store + QLatin1String("/unsaved/") + name;
    // The digest is taken of the path's UTF-8 bytes, so that directories whose names differ
    // only in characters outside Latin-1 get folders of their own.
    const QByteArray directory = documentPath.left(slash > 0 ? slash : 1).toUtf8();
    MD5Sum digest(directory.constData(), quint32(directory.size()));
    return store + QLatin1Char('/') + QString::fromLatin1(digest.hexDigest()) + QLatin1Char('/')
           + name;
}

QString AutoRecoveryFile::freeUnsavedFileName(const QString &store, const QString &name)
{
    const QString base = store + QLatin1String("/unsaved/") + name;
    QString candidate = base;
    for (int n = 1; n < 10000; ++n) {
        struct stat status = {};
        if (::lstat(nativeName(candidate).constData(), &status) != 0)
            return candidate;
        candidate = base + QLatin1Char('.') + QString::number(n);
    }
    return candidate;
}

bool AutoRecoveryFile::prepareFolder(const QString &store, const QString &fileName)
{
    QDir().mkpath(folderOf(store));
    return makeOwnFolder(store) && makeOwnFolder(folderOf(fileName));
}

bool AutoRecoveryFile::isOwnFolder(const QString &path)
{
    struct stat status = {};
    return ::lstat(nativeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid();
}

bool AutoRecoveryFile::open(const QString &fileName, bool create)
{
    close();
    if (!isOwnFolder(folderOf(fileName)))
        return false;
    const int fd = openOwnFile(fileName, create ? O_CREAT : 0);
    if (fd < 0)
        return false;
    // The name must still lead to the locked file: a holder that just replaced or removed it
    // leaves this descriptor on a file nobody will look at again.
    if (!Platform::lockWholeFile(fd) || !Platform::pathNamesOpenFile(fd, fileName)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_fileName = fileName;
    return true;
}

QByteArray AutoRecoveryFile::readAll() const
{
    QByteArray bytes;
    if (m_fd < 0)
        return bytes;
    struct stat status = {};
    if (::fstat(m_fd, &status) != 0)
        return bytes;
    bytes.resize(int(status.st_size));
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(m_fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    bytes.resize(int(done));
    return bytes;
}

bool AutoRecoveryFile::replace(const QByteArray &bytes)
{
    if (m_fd < 0)
        return false;
    QByteArray pattern = nativeName(m_fileName + QLatin1String(".XXXXXX"));
    const int slash = pattern.lastIndexOf('/');
    pattern.insert(slash + 1, '.');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = Platform::lockWholeFile(fd)
                    && writeAllToDescriptor(fd, bytes.constData(), bytes.size())
                    && Platform::syncFileData(fd)
                    && ::rename(pattern.constData(), nativeName(m_fileName).constData()) == 0;
    if (!ok) {
        ::unlink(pattern.constData());
        ::close(fd);
        return false;
    }
    ::close(m_fd);
    m_fd = fd;
    return true;
}

void AutoRecoveryFile::close()
{
    if (m_fd < 0)
        return;
    Platform::unlockWholeFile(m_fd);
    ::close(m_fd);
    m_fd = -1;
}

void AutoRecoveryFile::remove(const QString &store)
{
    if (m_fd < 0)
        return;
    // The name goes while the lock is held, so that nobody opens it in between.
    ::unlink(nativeName(m_fileName).constData());
    close();
    removeEmptyFoldersBelow(store, folderOf(m_fileName));
}

int AutoRecoveryFile::removeExpired(const QString &store, int ageDays, const QDateTime &now)
{
    if (ageDays <= 0 || !isOwnFolder(store))
        return 0;
    int removed = 0;
    const QDir storeDir(store);
    const QStringList folders = storeDir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks
                                                   | QDir::NoDotAndDotDot);
    for (const QString &folderName : folders) {
        const QString folder = store + QLatin1Char('/') + folderName;
        if (!isOwnFolder(folder))
            continue;
        int removedHere = 0;
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden
                                                               | QDir::System | QDir::NoSymLinks);
        for (const QFileInfo &file : files) {
            if (file.lastModified().daysTo(now) <= ageDays)
                continue;
            // A file another environment holds is in use, however old it is.
            const int fd = openOwnFile(file.absoluteFilePath(), 0);
            if (fd < 0)
                continue;
            if (Platform::lockWholeFile(fd)
                && ::unlink(nativeName(file.absoluteFilePath()).constData()) == 0)
                ++removedHere;
            ::close(fd);
        }
        if (removedHere > 0)
            removeEmptyFoldersBelow(store, folder);
        removed += removedHere;
    }
    return removed;
}
