#include "foundation/lockfile.h"
#include "platform/filelocks.h"
#include "testregistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

class tst_LockFile : public QObject
{
    Q_OBJECT

private slots:
    void secondHolderWaitsForTheFirst();
    void releaseRemovesTheLockFile();
    void takesLeftoverUnlockedFile();
    void oldFileNoLongerNamedAfterRelease();
    void lockingNeedsAnOpenFile();
    void aLockFileThatCannotBeMadeFailsAtOnce();
};

void tst_LockFile::aLockFileThatCannotBeMadeFailsAtOnce()
{
    // A folder that cannot exist (its parent is a file), as a read-only settings folder is for
    // the user: waiting the time-out out would only slow the start-up down.
    const QString plain = QDir::current().absoluteFilePath("plain");
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTx::LockFile lock(plain + "/settings/x.lck");
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!lock.lock(5000));
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(lock.cannotBeMade());

    // A lock that another holder has is waited for, and is no such failure.
    const QString name = QDir::current().absoluteFilePath("held.lck");
    QTx::LockFile holder(name);
    QVERIFY(holder.lock(0));
    QTx::LockFile waiting(name);
    QVERIFY(!waiting.lock(30));
    QVERIFY(!waiting.cannotBeMade());
}

void tst_LockFile::secondHolderWaitsForTheFirst()
{
    const QString name = QDir::current().absoluteFilePath("one.lck");
    auto first = std::make_unique<QTx::LockFile>(name);
    QVERIFY(first->lock(0));
    QVERIFY(first->lock(0)); // held already
    QVERIFY(first->isLocked());

    QTx::LockFile second(name);
    QVERIFY(!second.lock(0));
    QVERIFY(!second.lock(30));
    QVERIFY(!second.isLocked());
    QVERIFY(QFileInfo::exists(name)); // the holder's file stays

    first.reset();
    QVERIFY(second.lock(0));
}

void tst_LockFile::releaseRemovesTheLockFile()
{
    const QString name = QDir::current().absoluteFilePath("two.lck");
    {
        QTx::LockFile lock(name);
        QVERIFY(lock.lock(100));
        QVERIFY(QFileInfo::exists(name));
    }
    QVERIFY(!QFileInfo::exists(name));
    {
        // One that never got the lock removes nothing.
        QTx::LockFile holder(name);
        QVERIFY(holder.lock(0));
        {
            QTx::LockFile loser(name);
            QVERIFY(!loser.lock(0));
        }
        QVERIFY(QFileInfo::exists(name));
    }
}

void tst_LockFile::takesLeftoverUnlockedFile()
{
    const QString name = QDir::current().absoluteFilePath("left.lck");
    QFile leftover(name);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QTx::LockFile lock(name);
    QVERIFY(lock.lock(0));
}

void tst_LockFile::oldFileNoLongerNamedAfterRelease()
{
    // What a process that opened the lock file just before the holder let go finds: the
    // old file can be locked, but the name leads elsewhere, so it must try again.
    const QString name = QDir::current().absoluteFilePath("race.lck");
    auto holder = std::make_unique<QTx::LockFile>(name);
    QVERIFY(holder->lock(0));
    QFile waiter(name);
    QVERIFY(waiter.open(QIODevice::ReadWrite));
    QVERIFY(Platform::pathNamesOpenFile(waiter.handle(), name));
    QVERIFY(!lockFileHandle(waiter));
    holder.reset();
    QVERIFY(lockFileHandle(waiter));
    QVERIFY(!Platform::pathNamesOpenFile(waiter.handle(), name));

    QTx::LockFile next(name);
    QVERIFY(next.lock(0)); // a new file under the name, not the one the waiter holds
    QVERIFY(unlockFileHandle(waiter));
}

void tst_LockFile::lockingNeedsAnOpenFile()
{
    QFile closed(QDir::current().absoluteFilePath("closed"));
    QVERIFY(!lockFileHandle(closed));
    QVERIFY(!unlockFileHandle(closed));
    QTx::LockFile nowhere(QDir::current().absoluteFilePath("no/such/dir/x.lck"));
    QVERIFY(!nowhere.lock(20));
}

QTEST_GUILESS_MAIN(tst_LockFile)
#include "tst_lockfile.moc"
