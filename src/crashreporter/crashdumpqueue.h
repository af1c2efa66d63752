#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The reports that wait: dumps of crashes whose reporter never finished (it could not start,
// or it died with the display), which the environment offers at its next start. A reporter
// holds a lock on the dump it handles for as long as it runs, so that a dump in hand is
// never offered a second time, by this start or by another program starting beside it.
namespace CrashDumpQueue {

// How old a dump must be before it counts as left behind: a reporter takes its lock a moment
// after the dump is written, and the writer may not have finished before that.
constexpr qint64 settleSeconds = 10;

// The dumps in folder that no reporter handles, newest first (ties by name): regular files
// (no links) named "*.dmp" that start as a minidump does, written at least settleSeconds
// before now. Names the program could not hand to the reporter as text are left out. Paths
// are the file system's bytes, folder + "/" + name.
QList<QByteArray> pendingDumps(const QByteArray &folder, const QDateTime &now);

} // namespace CrashDumpQueue

// A reporter's hold on the dump it reports. Taken without waiting; released when the object
// goes or the process ends, however it ends.
class CrashDumpLock
{
public:
    explicit CrashDumpLock(const QByteArray &dumpPath);
    ~CrashDumpLock();
    CrashDumpLock(const CrashDumpLock &) = delete;
    CrashDumpLock &operator=(const CrashDumpLock &) = delete;

    // Whether this object holds the dump.
    bool isHeld() const { return m_fd >= 0; }
    // Whether another holder has the dump: a reporter handles it now.
    bool heldElsewhere() const { return m_heldElsewhere; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
};
