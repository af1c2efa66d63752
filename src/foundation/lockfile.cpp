#include "foundation/lockfile.h"

#include "platform/filelocks.h"

#include <QFileInfo>
#include <QThread>

#include <unistd.h>

bool lockFileHandle(QFile &file)
{
    return Platform::lockWholeFile(file.handle());
}

bool unlockFileHandle(QFile &file)
{
    return Platform::unlockWholeFile(file.handle());
}

namespace {

// Whether the file can never be opened for writing here, whoever holds it: it exists without
// the permission, or its folder takes no new file.
bool cannotBeOpenedForWriting(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::access(name.constData(), F_OK) == 0)
        return ::access(name.constData(), R_OK | W_OK) != 0;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) != 0;
}

} // namespace

namespace QTx {

LockFile::LockFile(const QString &fileName)
    : m_file(fileName)
{}

LockFile::~LockFile()
{
    if (!m_locked)
        return;
    // The name goes while the lock is still held, and only then is the lock released: a
    // process waiting on the old file finds, once it gets it, that the name no longer leads
    // there and starts again, so no two holders ever both believe they have the lock.
    QFile::remove(m_file.fileName());
    m_file.close();
    m_locked = false;
}

bool LockFile::lock(unsigned timeoutMs)
{
    unsigned attemptsLeft = timeoutMs / 10 + 1;
    m_cannotBeMade = false;
    for (;;) {
        if (m_locked)
            return true;
        if (m_file.open(QIODevice::ReadWrite)) {
            if (lockFileHandle(m_file)) {
                if (Platform::pathNamesOpenFile(m_file.handle(), m_file.fileName())) {
                    m_locked = true;
                    return true;
                }
                // The holder before us removed this file as it let go: take the new one.
                m_file.close();
                if (--attemptsLeft == 0)
                    return false;
                continue;
            }
            m_file.close();
        } else if (cannotBeOpenedForWriting(m_file.fileName())) {
            m_cannotBeMade = true;
            return false;
        }
        if (--attemptsLeft == 0)
            return false;
        QThread::msleep(10);
    }
}

} // namespace QTx
