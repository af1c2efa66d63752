// The auto-recovery store: one folder per document directory, owner-only folders and files,
// whole-file locks that keep another process (flock(1) here) and another editor of this
// process away, replacement that leaves no half-written copy, removal that stops at the store,
// and expiry by age in days.

#include "editcore/autorecoveryfile.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegExp>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

// Exercises the store on a real file system, with a new temporary directory for every test
// function and data row. Most tests take the same path: fileNameFor() maps a document to its copy,
// prepareFolder() makes the folder for it, and open() creates or takes over the copy and locks it.
// The results are then checked from outside, through file modes, directory listings, plain reads
// and a second opener. LockingProcess supplies a lock held by another process, and setAge() moves
// a file's times into the past for the expiry tests.
class tst_AutoRecoveryFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void documentsOfOneDirectoryShareAFolder_data();
    void documentsOfOneDirectoryShareAFolder();
    void foldersAreOwnerOnly();
    void foldersAndFilesOfOthersAreRefused();
    void twoEditorsOfOneProcessExcludeEachOther();
    void aCopyLockedByAnotherProcessIsLeftAlone();
    void replacingKeepsTheLockAndLeavesNothingBeside();
    void removalStopsAtTheStore();
    void unsavedDocumentsNeverShareACopy();
    void expiry_data();
    void expiry();

private:
    QString m_store;
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Uses lstat() so that a link reports its own mode and not that of its target. On failure it
// returns -1, which no masked mode can equal, so a missing path fails the comparison.
mode_t permissionsOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                      : mode_t(-1);
}

void setAge(const QString &path, int days)
{
    const qint64 when = QDateTime::currentDateTime().addDays(-days).toSecsSinceEpoch();
    const utimbuf times{time_t(when), time_t(when)};
    // A failed QCOMPARE returns from this helper only; the calling test is marked as failed but
    // runs on.
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// A flock(1) process that holds a whole-file lock on the file until it is let go.
class LockingProcess
{
public:
    explicit LockingProcess(const QString &path)
    {
        // flock starts the shell only once it has the lock, so the word "locked" proves that it is
        // held. With -o the lock stays with flock itself and is not passed on to the child, so
        // ending flock is enough to drop it. cat then waits until its input is closed.
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("-o"),
                         path,
                         QStringLiteral("sh"),
                         QStringLiteral("-c"),
                         QStringLiteral("echo locked; exec cat")});
    }
    ~LockingProcess() { release(); }
    bool waitUntilLocked()
    {
        QElapsedTimer timer;
        timer.start();
        // Waits in slices of a second until a whole line has arrived. When the deadline passes
        // first, for instance because flock cannot be started, the line read is empty and the
        // result is false.
        while (!m_process.canReadLine() && timer.elapsed() < childDeadlineMs)
            m_process.waitForReadyRead(1000);
        return m_process.readLine().trimmed() == "locked";
    }
    // Safe to call twice: after an explicit release the destructor finds the process not running
    // and returns.
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Closing the input ends cat, with it flock, and so the lock. The second wait below is for
        // a process that had to be killed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(childDeadlineMs))
            m_process.kill();
        m_process.waitForFinished(childDeadlineMs);
    }

private:
    QProcess m_process;
};

} // namespace

// Assigning the new directory deletes the previous one with its contents. The store is only named
// here, not created, so each test starts without one.
void tst_AutoRecoveryFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = m_dir->filePath(QStringLiteral("v3/backups"));
}

void tst_AutoRecoveryFile::documentsOfOneDirectoryShareAFolder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sameFolder");

    QTest::newRow("one directory") << "/work/a.c"
                                   << "/work/b.c" << true;
    QTest::newRow("equal names in two directories") << "/work/a.c"
                                                    << "/other/a.c" << false;
    // Latin-1 can hold none of these characters. A folder name derived from a Latin-1 conversion
    // would see the same replacement characters twice and put both documents together.
    QTest::newRow("directories outside Latin-1")
            << QString::fromUtf8("/proj/日本/a.c") << QString::fromUtf8("/proj/中国/a.c") << false;
    // A relative path says nothing reliable about a directory, so even the "sub" part makes no
    // difference.
    QTest::newRow("relative paths are unsaved") << "a.c"
                                                << "sub/b.c" << true;
}

void tst_AutoRecoveryFile::documentsOfOneDirectoryShareAFolder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sameFolder);
    const QFileInfo a(AutoRecoveryFile::fileNameFor(m_store, first));
    const QFileInfo b(AutoRecoveryFile::fileNameFor(m_store, second));
    QCOMPARE(a.path() == b.path(), sameFolder);
    QCOMPARE(a.fileName(), QFileInfo(first).fileName());
    // The document's folder lies directly in the store, with no levels between them.
    QCOMPARE(QFileInfo(a.path()).path(), m_store);
    // An absolute path leads to a folder named by 32 lowercase hexadecimal digits, a relative one
    // to the fixed folder "unsaved".
    if (first.startsWith(QLatin1Char('/')))
        QVERIFY(QFileInfo(a.path()).fileName().contains(QRegExp(QStringLiteral("^[0-9a-f]{32}$"))));
    else
        QCOMPARE(a.path(), m_store + QLatin1String("/unsaved"));
}

void tst_AutoRecoveryFile::foldersAreOwnerOnly()
{
    const QString file = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/a.c"));
    // Nothing of the path exists yet, so this call has to make the store as well as the document's
    // folder.
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, file));
    QCOMPARE(int(permissionsOf(m_store)), 0700);
    QCOMPARE(int(permissionsOf(QFileInfo(file).path())), 0700);

    AutoRecoveryFile copy;
    // The copy does not exist yet; passing true lets open() create it.
    QVERIFY(copy.open(file, true));
    QCOMPARE(int(permissionsOf(file)), 0600);
    copy.close();

    // A store that others could read is closed to them.
    QCOMPARE(::chmod(QFile::encodeName(m_store).constData(), 0755), 0);
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, file));
    QCOMPARE(int(permissionsOf(m_store)), 0700);
}

void tst_AutoRecoveryFile::foldersAndFilesOfOthersAreRefused()
{
    // A link put where the store's folder belongs is not followed.
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(m_store));
    const QString linked = m_store + QLatin1String("/linked");
    QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(),
                       QFile::encodeName(linked).constData()),
             0);
    QVERIFY(!AutoRecoveryFile::prepareFolder(m_store, linked + QLatin1String("/a.c")));
    AutoRecoveryFile copy;
    QVERIFY(!copy.open(linked + QLatin1String("/a.c"), true));
    // Still empty, so the refused open() did not create a.c through the link either.
    QVERIFY(QDir(elsewhere).isEmpty());

    // A link in place of the copy is not followed either.
    const QString file = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/a.c"));
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, file));
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    QVERIFY(writeBytes(victim, "keep"));
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(file).constData()),
             0);
    QVERIFY(!copy.open(file, true));
    // The content is unchanged, so the refused open() has not emptied the file behind the link.
    QCOMPARE(readBytes(victim), QByteArray("keep"));
    // Removes the link and not its target. Otherwise the write further down would go through the
    // link into victim.txt.
    QVERIFY(QFile::remove(file));

    // Giving files to another user takes root, so any other user ends the test here, with the link
    // checks done.
    if (::geteuid() != 0)
        return;
    // Folders and files another user made in the store are theirs, not the editor's.
    QVERIFY(writeBytes(file, "planted"));
    QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    QVERIFY(!copy.open(file, false));
    // The file is tested before its folder changes hands, so that its own owner is the reason for
    // the first refusal.
    QCOMPARE(::chown(QFile::encodeName(QFileInfo(file).path()).constData(), 65534, 65534), 0);
    QVERIFY(!AutoRecoveryFile::prepareFolder(m_store, file));
    QVERIFY(!AutoRecoveryFile::isOwnFolder(QFileInfo(file).path()));
}

void tst_AutoRecoveryFile::twoEditorsOfOneProcessExcludeEachOther()
{
    const QString file = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/a.c"));
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, file));
    AutoRecoveryFile first;
    QVERIFY(first.open(file, true));
    QVERIFY(first.replace("first editor's text"));
    AutoRecoveryFile second;
    // Locks that belong to a process, such as those of fcntl(), would let this second open
    // through, since both objects live in one process.
    QVERIFY(!second.open(file, true));
    QVERIFY(!second.isOpen());
    first.close();
    // Closing gives up the lock but keeps the copy, so it can be opened without creating it and
    // still has the text.
    QVERIFY(second.open(file, false));
    QCOMPARE(second.readAll(), QByteArray("first editor's text"));
}

void tst_AutoRecoveryFile::aCopyLockedByAnotherProcessIsLeftAlone()
{
    const QString file = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/a.c"));
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, file));
    QVERIFY(writeBytes(file, "another session's text"));
    ::chmod(QFile::encodeName(file).constData(), 0600);
    // Far beyond the 30 days used below, so the lock is the only thing that keeps removeExpired()
    // from deleting the file.
    setAge(file, 400);

    LockingProcess holder(file);
    QVERIFY(holder.waitUntilLocked());
    AutoRecoveryFile copy;
    QVERIFY(!copy.open(file, false));
    QCOMPARE(AutoRecoveryFile::removeExpired(m_store, 30, QDateTime::currentDateTime()), 0);
    // flock() locks are advisory, so a plain read works while the other process holds one.
    QCOMPARE(readBytes(file), QByteArray("another session's text"));

    holder.release();
    // The same call as before now succeeds, which shows that the lock was what stopped it.
    QVERIFY(copy.open(file, false));
    QCOMPARE(copy.readAll(), QByteArray("another session's text"));
}

void tst_AutoRecoveryFile::replacingKeepsTheLockAndLeavesNothingBeside()
{
    const QString file = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/a.c"));
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, file));
    AutoRecoveryFile copy;
    QVERIFY(copy.open(file, true));
    QVERIFY(copy.replace(QByteArray(10000, 'x')));
    // Much shorter than the text before it: a mere overwrite without truncation would leave a tail
    // of x characters.
    QVERIFY(copy.replace("short"));
    QCOMPARE(copy.readAll(), QByteArray("short"));
    QCOMPARE(readBytes(file), QByteArray("short"));
    QCOMPARE(int(permissionsOf(file)), 0600);
    // Hidden files are listed too, so a temporary file with a leading dot would show up.
    QCOMPARE(QDir(QFileInfo(file).path())
                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"a.c"});
    // The new file is the locked one.
    AutoRecoveryFile other;
    // A lock belongs to the opened file and not to its path. Had it stayed with the replaced file,
    // this open would succeed.
    QVERIFY(!other.open(file, false));
}

void tst_AutoRecoveryFile::removalStopsAtTheStore()
{
    const QString file = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/a.c"));
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, file));
    AutoRecoveryFile copy;
    QVERIFY(copy.open(file, true));
    // Deletes the copy, closes it and takes the emptied folder along; the argument marks where the
    // upward removal ends.
    copy.remove(m_store);
    QVERIFY(!copy.isOpen());
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(QFileInfo(file).path()));
    // The store and what lies above it stay, empty as they are.
    QVERIFY(QFileInfo(m_store).isDir());
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("v3"))).isDir());

    // A folder that still holds another document's copy stays too.
    const QString a = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/a.c"));
    const QString b = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/b.c"));
    // One call serves both copies, because documents of the same directory share a folder.
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, a));
    AutoRecoveryFile first;
    AutoRecoveryFile second;
    QVERIFY(first.open(a, true));
    QVERIFY(second.open(b, true));
    first.remove(m_store);
    QVERIFY(QFileInfo::exists(b));
}

void tst_AutoRecoveryFile::unsavedDocumentsNeverShareACopy()
{
    const QString first
            = AutoRecoveryFile::freeUnsavedFileName(m_store, QStringLiteral("Untitled"));
    QCOMPARE(first, m_store + QLatin1String("/unsaved/Untitled"));
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, first));
    AutoRecoveryFile one;
    QVERIFY(one.open(first, true));
    // Asked for while the first copy exists and is open, so the plain name is taken and the next
    // one gets the suffix .1.
    const QString second
            = AutoRecoveryFile::freeUnsavedFileName(m_store, QStringLiteral("Untitled"));
    QCOMPARE(second, first + QLatin1String(".1"));
    AutoRecoveryFile two;
    QVERIFY(two.open(second, true));
}

void tst_AutoRecoveryFile::expiry_data()
{
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<int>("fileAge");
    QTest::addColumn<bool>("removed");

    // By the time of the check the file is slightly more than three days old, yet it has to stay:
    // only a fourth full day puts it over the limit.
    QTest::newRow("exactly as old as the age stays") << 3 << 3 << false;
    QTest::newRow("a day older goes") << 3 << 4 << true;
    // An age of 0 switches expiry off; it does not mean that everything is too old.
    QTest::newRow("age 0 keeps everything") << 0 << 4000 << false;
}

void tst_AutoRecoveryFile::expiry()
{
    QFETCH(int, ageDays);
    QFETCH(int, fileAge);
    QFETCH(bool, removed);
    const QString old = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/work/old.c"));
    // Lies in another directory than old.c and so in another folder, which leaves the folder of
    // old.c empty once its copy is gone.
    const QString fresh = AutoRecoveryFile::fileNameFor(m_store, QStringLiteral("/else/new.c"));
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, old));
    QVERIFY(AutoRecoveryFile::prepareFolder(m_store, fresh));
    QVERIFY(writeBytes(old, "old"));
    QVERIFY(writeBytes(fresh, "new"));
    setAge(old, fileAge);

    // The return value is the number of copies removed, here at most the one whose times were set
    // back.
    QCOMPARE(AutoRecoveryFile::removeExpired(m_store, ageDays, QDateTime::currentDateTime()),
             removed ? 1 : 0);
    QCOMPARE(QFileInfo::exists(old), !removed);
    QCOMPARE(QFileInfo::exists(QFileInfo(old).path()), !removed);
    QVERIFY(QFileInfo::exists(fresh));
    QVERIFY(QFileInfo(m_store).isDir());
}

// Needs no window system: the tests run with a QCoreApplication, which is enough for QProcess.
QTEST_GUILESS_MAIN(tst_AutoRecoveryFile)
#include "tst_autorecoveryfile.moc"
