// Writing a document's file whole or not at all: permissions, owner, links and backups are
// kept, and a full disk (a child process limited by RLIMIT_FSIZE) or a folder the user may
// not write leaves the old file as it was, with nothing beside it. Pieces may be ranges of
// another file, copied by the system, also of the very file written over in place.

#include "../support/hostilefiles.h"
#include "editcore/bytestore.h"
#include "editcore/documentfile.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <grp.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class tst_DocumentFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheFileKeepingItsPermissions_data();
    void replacesTheFileKeepingItsPermissions();
    void aNewFileTakesTheUsualPermissions();
    void aLinkIsSavedThroughToItsTarget();
    void oneGenerationKeepsTheFormerVersion();
    void aHostileBackupNameIsNeitherOpenedNorWrittenThrough_data();
    void aHostileBackupNameIsNeitherOpenedNorWrittenThrough();
    void whatADeadSaveLeftIsRemovedByTheNext();
    void threeGenerationsRotate();
    void aFileWithSeveralNamesIsWrittenInPlace();
    void aFullDiskLeavesTheFileAsItWas_data();
    void aFullDiskLeavesTheFileAsItWas();
    void aFileInAFolderTheUserMayNotWriteIsWrittenInPlace_data();
    void aFileInAFolderTheUserMayNotWriteIsWrittenInPlace();
    void anotherUsersFileKeepsItsOwner();
    void togglingWritePermissionKeepsTheOtherBits();
    void piecesAreWrittenAsTheyAreMade_data();
    void piecesAreWrittenAsTheyAreMade();
    void rangesOfTheFileItselfAreReadBeforeItIsWrittenOver();
    void theCallerRunsWhileAnInPlaceWriteKeepsTheOldBytes();
    void theCallerRunsWhileTheWriteWaitsForTheDisk_data();
    void theCallerRunsWhileTheWriteWaitsForTheDisk();
};

namespace {

constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                     : mode_t(-1);
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Runs a function in a child process and answers its exit code (-1 when it did not exit).
// With asOtherUser and run by root, the child first becomes an ordinary user.
int inChild(const std::function<int()> &run, bool asOtherUser = false)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asOtherUser && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(otherGroup, otherGroup, otherGroup) != 0
                || ::setresuid(otherUser, otherUser, otherUser) != 0)
                ::_exit(100);
        }
        ::_exit(run());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A folder under /tmp that an ordinary user can reach, owned by the user the child becomes.
struct SharedFolder
{
    QTemporaryDir dir{QStringLiteral("/tmp/documentfile-XXXXXX")};
    SharedFolder()
    {
        if (::geteuid() == 0) {
            ::chown(QFile::encodeName(dir.path()).constData(), otherUser, otherGroup);
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        }
    }
    ~SharedFolder() { ::chmod(QFile::encodeName(dir.path()).constData(), 0700); }
    QString filePath(const QString &name) const { return dir.filePath(name); }
};

void chownIfRoot(const QString &path, uid_t user, gid_t group)
{
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(path).constData(), user, group), 0);
}

} // namespace

void tst_DocumentFile::replacesTheFileKeepingItsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0640") << 0640;
    QTest::newRow("a script keeps +x") << 0755;
    QTest::newRow("0600") << 0600;
}

void tst_DocumentFile::replacesTheFileKeepingItsPermissions()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("main.c"));
    QVERIFY(writeBytes(path, "old contents, longer than the new ones\n"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    const DocumentFile::WriteResult result = DocumentFile::write(path, "new\n", 0);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(readBytes(path), QByteArray("new\n"));
    QCOMPARE(int(modeOf(path)), mode);
    QCOMPARE(entries(dir.path()), QStringList{"main.c"});
}

void tst_DocumentFile::aNewFileTakesTheUsualPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.c"));
    const mode_t mask = ::umask(022);
    QVERIFY(DocumentFile::write(path, "x", 1).ok());
    ::umask(mask);
    QCOMPARE(int(modeOf(path)), 0644);
    // A new file has no former version to keep.
    QCOMPARE(entries(dir.path()), QStringList{"new.c"});
}

void tst_DocumentFile::aLinkIsSavedThroughToItsTarget()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/file.c"));
    QVERIFY(writeBytes(target, "old"));
    const QString link = dir.filePath(QStringLiteral("link.c"));
    QCOMPARE(::symlink("real/file.c", QFile::encodeName(link).constData()), 0);
    QCOMPARE(DocumentFile::resolvedTarget(link), target);

    QVERIFY(DocumentFile::write(link, "new", 1).ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("new"));
    QCOMPARE(readBytes(target + ".bak"), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList{"link.c"});

    // A link whose target does not exist yet makes the target.
    const QString dangling = dir.filePath(QStringLiteral("later.c"));
    QCOMPARE(::symlink("real/later.c", QFile::encodeName(dangling).constData()), 0);
    QVERIFY(DocumentFile::write(dangling, "made", 1).ok());
    QVERIFY(QFileInfo(dangling).isSymLink());
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("real/later.c"))), QByteArray("made"));
}

void tst_DocumentFile::oneGenerationKeepsTheFormerVersion()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    QVERIFY(writeBytes(path, "first"));
    QVERIFY(DocumentFile::write(path, "second", 1).ok());
    QVERIFY(DocumentFile::write(path, "third", 1).ok());
    QCOMPARE(entries(dir.path()), (QStringList{"file.c", "file.c.bak"}));
    QCOMPARE(readBytes(path), QByteArray("third"));
    QCOMPARE(readBytes(path + ".bak"), QByteArray("second"));
}

void tst_DocumentFile::aHostileBackupNameIsNeitherOpenedNorWrittenThrough_data()
{
    QTest::addColumn<QString>("kind");
    for (const auto &kind : HostileFiles::kinds())
        QTest::newRow(qPrintable(kind.first)) << kind.second;
}

void tst_DocumentFile::aHostileBackupNameIsNeitherOpenedNorWrittenThrough()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    QVERIFY(writeBytes(path, "old"));
    const QString backup = DocumentFile::backupFileName(path, 1);
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    QString why;
    if (!HostileFiles::make(kind, backup, outside, &why))
        QSKIP(qPrintable(why));
    {
        const HangWatch watch(backup);
        QVERIFY(DocumentFile::write(path, "new", 1).ok());
        QVERIFY(!watch.fired());
    }
    QCOMPARE(readBytes(path), QByteArray("new"));
    if (kind == "link")
        QCOMPARE(readBytes(outside), HostileFiles::outsideBytes());
    // A folder in its place is left, and the backup with it; anything else makes way.
    if (kind != "folder")
        QCOMPARE(readBytes(backup), QByteArray("old"));
}

// A save killed half way leaves its temporary file beside the file, as large as it got: the
// next save of the file removes it, but not the one of a save still under way.
void tst_DocumentFile::whatADeadSaveLeftIsRemovedByTheNext()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.c"));
    QVERIFY(writeBytes(path, "old\n"));
    const int status = inChild([&] {
        bool first = true;
        DocumentFile::write(
                path,
                [&first](DocumentFile::Piece &piece, QString *) {
                    if (!first)
                        ::raise(SIGKILL);
                    first = false;
                    piece.bytes = QByteArray(100000, 'n');
                    return true;
                },
                0);
        return 0;
    });
    QCOMPARE(status, -1);
    QCOMPARE(readBytes(path), QByteArray("old\n"));
    const QStringList dead = entries(dir.path());
    QCOMPARE(dead.size(), 2);

    // Another save of the same file, in a process of its own, waits half way.
    int ready[2];
    int release[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
    const pid_t peer = ::fork();
    if (peer == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        bool first = true;
        const DocumentFile::WriteResult result = DocumentFile::write(
                path,
                [&](DocumentFile::Piece &piece, QString *) {
                    if (first) {
                        first = false;
                        piece.bytes = "the peer's\n";
                        return true;
                    }
                    char byte = 'r';
                    if (::write(ready[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) != 1)
                        return false;
                    return true;
                },
                0);
        ::_exit(result.ok() ? 0 : 1);
    }
    QVERIFY(peer > 0);
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    // Blocks until the peer is half way; an early end of the peer ends the wait too.
    const bool waiting = ::read(ready[0], &byte, 1) == 1;
    QStringList live = entries(dir.path());
    for (const QString &name : dead)
        live.removeAll(name);

    const DocumentFile::WriteResult result = DocumentFile::write(path, "new\n", 0);
    const QStringList after = entries(dir.path());
    ::write(release[1], &byte, 1);
    ::close(release[1]);
    ::close(ready[0]);
    int peerStatus = 0;
    QCOMPARE(::waitpid(peer, &peerStatus, 0), peer);
    QVERIFY(waiting);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(live.size(), 1);
    QStringList expected{QStringLiteral("big.c"), live.first()};
    expected.sort();
    QStringList left = after;
    left.sort();
    QCOMPARE(left, expected);
    QVERIFY(WIFEXITED(peerStatus) && WEXITSTATUS(peerStatus) == 0);
    QCOMPARE(entries(dir.path()), QStringList{"big.c"});
    QCOMPARE(readBytes(path), QByteArray("the peer's\n"));
}

void tst_DocumentFile::threeGenerationsRotate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    QVERIFY(writeBytes(path, "v4"));
    QVERIFY(writeBytes(DocumentFile::backupFileName(path, 1), "v3"));
    QVERIFY(writeBytes(DocumentFile::backupFileName(path, 2), "v2"));
    QVERIFY(writeBytes(DocumentFile::backupFileName(path, 3), "v1"));
    QCOMPARE(DocumentFile::backupFileName(path, 3), path + ".bak.3");

    QVERIFY(DocumentFile::write(path, "v5", 3).ok());
    QCOMPARE(readBytes(path), QByteArray("v5"));
    QCOMPARE(readBytes(path + ".bak"), QByteArray("v4"));
    QCOMPARE(readBytes(path + ".bak.2"), QByteArray("v3"));
    QCOMPARE(readBytes(path + ".bak.3"), QByteArray("v2"));
    QCOMPARE(entries(dir.path()).size(), 4);
}

void tst_DocumentFile::aFileWithSeveralNamesIsWrittenInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    const QString other = dir.filePath(QStringLiteral("other-name.c"));
    QVERIFY(writeBytes(path, "old"));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    QVERIFY(DocumentFile::write(path, "new and longer", 1).ok());
    QCOMPARE(readBytes(other), QByteArray("new and longer"));
    QCOMPARE(readBytes(path + ".bak"), QByteArray("old"));
    QCOMPARE(entries(dir.path()), (QStringList{"file.c", "file.c.bak", "other-name.c"}));
    QVERIFY(DocumentFile::write(path, "short", 0).ok());
    QCOMPARE(readBytes(other), QByteArray("short"));
}

void tst_DocumentFile::aFullDiskLeavesTheFileAsItWas_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("copied"); // the new text copied from another file by the system
    QTest::newRow("replaced beside") << false << false;
    QTest::newRow("written in place") << true << false;
    QTest::newRow("replaced beside, copied") << false << true;
    QTest::newRow("written in place, copied") << true << true;
}

void tst_DocumentFile::aFullDiskLeavesTheFileAsItWas()
{
    QFETCH(bool, hardLinked);
    QFETCH(bool, copied);
    QTemporaryDir elsewhere;
    const QString sourcePath = elsewhere.filePath(QStringLiteral("source"));
    QVERIFY(writeBytes(sourcePath, QByteArray(64 * 1024, 'n')));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    const QByteArray old(3000, 'o');
    QVERIFY(writeBytes(path, old));
    QStringList before{"file.c"};
    if (hardLinked) {
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("alias.c"))).constData()),
                 0);
        before.prepend(QStringLiteral("alias.c"));
    }

    // No file of the child may grow beyond 4 KB: the 64 KB of new text do not fit.
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 101;
        if (!copied)
            return int(DocumentFile::write(path, QByteArray(64 * 1024, 'n'), 1).status);
        QString error;
        const std::shared_ptr<FileByteStore> store = FileByteStore::open(sourcePath, &error);
        if (!store)
            return 102;
        bool given = false;
        const auto produce = [&](DocumentFile::Piece &piece, QString *) {
            if (!given) {
                piece.bytes = "start ";
                piece.store = store.get();
                piece.count = store->size();
            }
            given = true;
            return true;
        };
        return int(DocumentFile::write(path, produce, 1).status);
    });
    QCOMPARE(status, int(DocumentFile::WriteResult::WriteFailed));
    QCOMPARE(readBytes(path), old);
    QCOMPARE(entries(dir.path()), before);
}

void tst_DocumentFile::aFileInAFolderTheUserMayNotWriteIsWrittenInPlace_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("saved") << false;
    QTest::newRow("full disk") << true;
}

void tst_DocumentFile::aFileInAFolderTheUserMayNotWriteIsWrittenInPlace()
{
    QFETCH(bool, fullDisk);
    SharedFolder folder;
    QVERIFY(folder.dir.isValid());
    const QString path = folder.filePath(QStringLiteral("file.c"));
    const QByteArray old(3000, 'o');
    QVERIFY(writeBytes(path, old));
    chownIfRoot(path, otherUser, otherGroup);
    // The file itself may be written; its folder may not.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder.dir.path()).constData(), 0555), 0);

    const QByteArray bytes(fullDisk ? 64 * 1024 : 5000, 'n');
    const int status = inChild(
            [&] {
                // With a full disk no file of the child may grow beyond 4 KB.
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{4096, 4096};
                if (fullDisk && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return 101;
                // The copy of the old bytes goes to the temporary folder of the user.
                qputenv("TMPDIR", "/tmp");
                return int(DocumentFile::write(path, bytes, 1).status);
            },
            true);
    QCOMPARE(status,
             int(fullDisk ? DocumentFile::WriteResult::WriteFailed
                          : DocumentFile::WriteResult::Written));
    QCOMPARE(readBytes(path), fullDisk ? old : bytes);
    QCOMPARE(modeOf(path), mode_t(0644));
    QCOMPARE(entries(folder.dir.path()), QStringList{"file.c"});
}

void tst_DocumentFile::anotherUsersFileKeepsItsOwner()
{
    if (::geteuid() != 0)
        QSKIP("needs root to make a file of another user");
    SharedFolder folder;
    QVERIFY(folder.dir.isValid());
    // root's file that everybody may write, in a folder of the ordinary user: replacing it by
    // a new file would make it the ordinary user's.
    const QString path = folder.filePath(QStringLiteral("shared.c"));
    QVERIFY(writeBytes(path, "old"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const int status
            = inChild([&] { return int(DocumentFile::write(path, "new", 0).status); }, true);
    QCOMPARE(status, int(DocumentFile::WriteResult::Written));
    QCOMPARE(readBytes(path), QByteArray("new"));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(0));
    QCOMPARE(int(info.st_mode & 07777), 0666);

    // And root, saving the ordinary user's file, leaves it theirs.
    const QString theirs = folder.filePath(QStringLiteral("theirs.c"));
    QVERIFY(writeBytes(theirs, "old"));
    chownIfRoot(theirs, otherUser, otherGroup);
    QVERIFY(DocumentFile::write(theirs, "new", 1).ok());
    QCOMPARE(::stat(QFile::encodeName(theirs).constData(), &info), 0);
    QCOMPARE(info.st_uid, otherUser);
    QCOMPARE(info.st_gid, otherGroup);
}

void tst_DocumentFile::togglingWritePermissionKeepsTheOtherBits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.sh"));
    QVERIFY(writeBytes(path, "#!/bin/sh\n"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    QVERIFY(DocumentFile::toggleOwnerWrite(path));
    QCOMPARE(int(modeOf(path)), 0555);
    QVERIFY(DocumentFile::toggleOwnerWrite(path));
    QCOMPARE(int(modeOf(path)), 0755);
    QVERIFY(!DocumentFile::toggleOwnerWrite(dir.filePath(QStringLiteral("missing"))));
}

QTEST_GUILESS_MAIN(tst_DocumentFile)
void tst_DocumentFile::piecesAreWrittenAsTheyAreMade_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("readsTarget");
    QTest::addColumn<int>("failAt");  // the piece whose making fails, -1 for none
    QTest::addColumn<bool>("ranges"); // pieces end with a range of another file
    for (const bool ranges : {false, true}) {
        const char *const kind = ranges ? ", ranges of a file" : "";
        QTest::addRow("replaced beside%s", kind) << false << false << -1 << ranges;
        QTest::addRow("written in place%s", kind) << true << false << -1 << ranges;
        QTest::addRow("in place, from the file itself%s", kind) << true << true << -1 << ranges;
        QTest::addRow("replaced beside, the third piece fails%s", kind)
                << false << false << 2 << ranges;
        QTest::addRow("in place, the third piece fails%s", kind) << true << false << 2 << ranges;
        QTest::addRow("in place from itself, the third piece fails%s", kind)
                << true << true << 2 << ranges;
    }
}

void tst_DocumentFile::piecesAreWrittenAsTheyAreMade()
{
    QFETCH(bool, hardLinked);
    QFETCH(bool, readsTarget);
    QFETCH(int, failAt);
    QFETCH(bool, ranges);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    const QByteArray old = "old text, longer than the new one\n";
    QVERIFY(writeBytes(path, old));
    const QString sourcePath = dir.filePath(QStringLiteral("source"));
    QVERIFY(writeBytes(sourcePath, "two four"));
    QString error;
    const std::shared_ptr<FileByteStore> store = FileByteStore::open(sourcePath, &error);
    QVERIFY2(store, qPrintable(error));
    if (hardLinked)
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("alias.c"))).constData()),
                 0);
    const QList<QByteArray> pieces = ranges ? QList<QByteArray>{"one ", "three\n"}
                                            : QList<QByteArray>{"one ", "two ", "three\n", "four"};
    int made = 0;
    // Each piece is made while the ones before it are already in the file, unless the
    // producer reads the file it replaces.
    QByteArray startWhenSecondMade;
    const DocumentFile::WriteResult result = DocumentFile::write(
            path,
            [&](DocumentFile::Piece &piece, QString *reason) {
                if (made == 1)
                    startWhenSecondMade = readBytes(path).left(4);
                if (made == failAt) {
                    *reason = QStringLiteral("the source is gone");
                    return false;
                }
                // With ranges, "two " and "four" come from the other file.
                if (ranges && made < pieces.size()) {
                    piece.store = store.get();
                    piece.offset = made * 4;
                    piece.count = 4;
                }
                piece.bytes = pieces.value(made++);
                return true;
            },
            1,
            readsTarget);
    if (failAt >= 0) {
        QCOMPARE(int(result.status), int(DocumentFile::WriteResult::SourceFailed));
        QCOMPARE(result.reason, QStringLiteral("the source is gone"));
        QCOMPARE(readBytes(path), old);
        QVERIFY(!QFile::exists(path + ".bak"));
        return;
    }
    QVERIFY(result.ok());
    QCOMPARE(result.written, qint64(18));
    QCOMPARE(readBytes(path), QByteArray("one two three\nfour"));
    QCOMPARE(readBytes(path + ".bak"), old);
    if (hardLinked) {
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("alias.c"))), readBytes(path));
        // In place the first piece is in the file before the second is made; a producer
        // that reads the file is drained first.
        QCOMPARE(startWhenSecondMade, readsTarget ? old.left(4) : QByteArray("one "));
    }
}

void tst_DocumentFile::rangesOfTheFileItselfAreReadBeforeItIsWrittenOver()
{
    // A file with a second name is written over in place; pieces that copy ranges of it come
    // from its old bytes, not from what the pieces before them wrote there.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    const QByteArray old = "old text, longer than the new one\n";
    QVERIFY(writeBytes(path, old));
    QCOMPARE(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(dir.filePath(QStringLiteral("alias.c"))).constData()),
             0);
    QString error;
    const std::shared_ptr<FileByteStore> store = FileByteStore::open(path, &error);
    QVERIFY2(store, qPrintable(error));
    int made = 0;
    const DocumentFile::WriteResult result = DocumentFile::write(
            path,
            [&](DocumentFile::Piece &piece, QString *) {
                if (made == 0) {
                    piece.bytes = "new: ";
                    piece.store = store.get();
                    piece.offset = 4;
                    piece.count = 26; // "text, longer than the new "
                } else if (made == 1) {
                    piece.bytes = "end, ";
                    piece.store = store.get();
                    piece.offset = 0;
                    piece.count = 3; // "old"
                }
                ++made;
                return true;
            },
            0,
            true);
    QVERIFY2(result.ok(), qPrintable(result.reason));
    const QByteArray expected = "new: text, longer than the new end, old";
    QCOMPARE(result.written, qint64(expected.size()));
    QCOMPARE(readBytes(path), expected);
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("alias.c"))), expected);
}

void tst_DocumentFile::theCallerRunsWhileAnInPlaceWriteKeepsTheOldBytes()
{
    // Written in place, the old bytes are copied aside and flushed before the first new byte
    // is made: with a large file the caller runs during that copy too, and the file is
    // replaced whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    QVERIFY(writeBytes(path, QByteArray(int(4 * DocumentFile::copyPieceSize), 'o')));
    QCOMPARE(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(dir.filePath(QStringLiteral("alias.c"))).constData()),
             0);
    int calls = 0;
    int callsAtTheFirstPiece = -1;
    const DocumentFile::WriteResult result = DocumentFile::write(
            path,
            [&](DocumentFile::Piece &piece, QString *) {
                if (callsAtTheFirstPiece < 0) {
                    callsAtTheFirstPiece = calls;
                    piece.bytes = "new\n";
                }
                return true;
            },
            1,
            false,
            [&calls] { ++calls; });
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QVERIFY2(callsAtTheFirstPiece > 0, qPrintable(QString::number(callsAtTheFirstPiece)));
    QCOMPARE(readBytes(path), QByteArray("new\n"));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("alias.c"))), QByteArray("new\n"));
    QCOMPARE(readBytes(DocumentFile::backupFileName(path, 1)),
             QByteArray(int(4 * DocumentFile::copyPieceSize), 'o'));
}

void tst_DocumentFile::theCallerRunsWhileTheWriteWaitsForTheDisk_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("ranges"); // pieces copy ranges of another file
    QTest::addRow("replaced beside") << false << false;
    QTest::addRow("written in place") << true << false;
    QTest::addRow("replaced beside, ranges of a file") << false << true;
    QTest::addRow("written in place, ranges of a file") << true << true;
}

void tst_DocumentFile::theCallerRunsWhileTheWriteWaitsForTheDisk()
{
    // A long write hands large pieces to the disk and waits for it to take what it wrote a
    // while ago; the caller (a window that repaints) runs during those writes and waits, not
    // only during the flush at the end, and the bytes are written as made.
    QFETCH(bool, hardLinked);
    QFETCH(bool, ranges);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.c"));
    QVERIFY(writeBytes(path, "old\n"));
    if (hardLinked)
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("alias.c"))).constData()),
                 0);
    QByteArray block(int(DocumentFile::copyPieceSize), Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char('a' + i % 23);
    const QString sourcePath = dir.filePath(QStringLiteral("source"));
    const QByteArray source = block + block;
    QVERIFY(writeBytes(sourcePath, source));
    QString error;
    const std::shared_ptr<FileByteStore> store = FileByteStore::open(sourcePath, &error);
    QVERIFY2(store, qPrintable(error));
    const int pieceCount = 24;
    int made = 0;
    int calls = 0;
    int callsBeforeTheEnd = -1;
    QByteArray expected;
    const DocumentFile::WriteResult result = DocumentFile::write(
            path,
            [&](DocumentFile::Piece &piece, QString *) {
                if (made++ == pieceCount) {
                    callsBeforeTheEnd = calls;
                    return true;
                }
                piece.bytes = QByteArray::number(made);
                expected += piece.bytes;
                if (ranges) {
                    piece.store = store.get();
                    piece.offset = made;
                    piece.count = block.size();
                    expected += source.mid(made, block.size());
                } else {
                    piece.bytes += block;
                    expected += block;
                }
                return true;
            },
            0,
            false,
            [&calls] { ++calls; });
    QVERIFY2(result.ok(), qPrintable(result.reason));
    QCOMPARE(result.written, qint64(expected.size()));
    QVERIFY(readBytes(path) == expected);
    QVERIFY2(callsBeforeTheEnd >= pieceCount, qPrintable(QString::number(callsBeforeTheEnd)));
    QVERIFY(calls > callsBeforeTheEnd);
}

#include "tst_documentfile.moc"
