#pragma once

#include <QFile>
#include <QString>

// Locks and unlocks a whole open file, failing at once when another holder has it.
// False when the file has no system handle.
bool lockFileHandle(QFile &file);
bool unlockFileHandle(QFile &file);

namespace QTx {

// A scope guard over a lock file: the lock is taken by lock() and given up, with the lock
// file removed, when the object is destroyed.
class LockFile
{
public:
    explicit LockFile(const QString &fileName);
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    virtual ~LockFile();

    // Tries every 10 ms until the time-out has passed; true when the lock is held. A lock
    // file that cannot be made at all (its folder is not writable, or missing) fails at once:
    // waiting would not help.
    bool lock(unsigned timeoutMs);
    bool isLocked() const { return m_locked; }
    // The last lock() failed because the lock file cannot be made, not because another
    // holder has it.
    bool cannotBeMade() const { return m_cannotBeMade; }

private:
    QFile m_file;
    bool m_locked = false;
    bool m_cannotBeMade = false;
};

} // namespace QTx
