#pragma once

// What the system's process table says about the processes a test started: read from /proc.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace ProcessLookup {

// The processes that run the executable now (zombies, which have no executable, are gone).
// None for an executable that is not there: its path would match every process whose
// executable cannot be read.
inline QList<qint64> processesRunning(const QString &executable)
{
    QList<qint64> found;
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    if (wanted.isEmpty())
        return found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number
            && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == wanted)
            found << pid;
    }
    return found;
}

// The name and the parent of a process, from its stat line; false when it is gone.
inline bool processNameAndParent(qint64 pid, QByteArray *name, qint64 *parent)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int open = text.indexOf('(');
    const int close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (open < 0 || close < open || fields.size() < 2)
        return false;
    *name = text.mid(open + 1, close - open - 1);
    *parent = fields.at(1).toLongLong();
    return true;
}

inline qint64 parentOfProcess(qint64 pid)
{
    QByteArray name;
    qint64 parent = 0;
    return processNameAndParent(pid, &name, &parent) ? parent : 0;
}

// The children of this test process with that name (as the kernel shortens it).
inline QList<qint64> childProcessesNamed(const QByteArray &wanted)
{
    QList<qint64> found;
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QByteArray name;
        qint64 parent = 0;
        if (number && processNameAndParent(pid, &name, &parent) && name == wanted && parent == self)
            found << pid;
    }
    return found;
}

} // namespace ProcessLookup
