// Where the crash handler writes its dumps: the user's crashes folder when it can take them,
// else a private folder of the user's under the runtime folder, and the user is told why.
#include "testregistry.h"

#include "ambrel/crashhandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the wording the expected messages are built from. It comes from strerror at run time
// rather than a fixed string, so the comparisons hold in whatever language the C library answers.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The parent folder must already exist, since opening a QFile for writing makes no folders. True
// only when the file opened and took the text.
bool makeFileInTheWay(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("in the way\n") > 0;
}

} // namespace

class tst_CrashHandler : public QObject
{
    Q_OBJECT

private slots:
    void aFolderTakesDumpsOrSaysWhyNot_data();
    void aFolderTakesDumpsOrSaysWhyNot();
    void theFallbackIsTheUsersOwnRuntimeFolder();
    void anUnusableFolderFallsBackAndSaysSo();
    void aFallbackOthersCanReachIsNotUsed_data();
    void aFallbackOthersCanReachIsNotUsed();
};

// A setup reads "kind:path", with the path relative to the test's temporary folder; an empty one
// prepares nothing. The error is the errno whose text is expected, 0 standing for a folder that
// takes dumps.
void tst_CrashHandler::aFolderTakesDumpsOrSaysWhyNot_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("error");
    // Neither "user" nor "crashes" exists here, so both levels have to be made.
    QTest::newRow("made when missing") << ""
                                       << "user/crashes" << 0;
    QTest::newRow("a file in its place") << "file:user/crashes"
                                         << "user/crashes" << ENOTDIR;
    QTest::newRow("a file above it") << "file:user"
                                     << "user/crashes" << ENOTDIR;
    QTest::newRow("not writable") << "readonly:user/crashes"
                                  << "user/crashes" << EACCES;
}

void tst_CrashHandler::aFolderTakesDumpsOrSaysWhyNot()
{
    QFETCH(QString, setup);
    QFETCH(QString, folder);
    QFETCH(int, error);
    QTemporaryDir dir;
    // Everything after the first colon: "file:user/crashes" gives "user/crashes". With an empty
    // setup neither branch below uses the result.
    const QString target = dir.filePath(setup.section(QLatin1Char(':'), 1));
    if (setup.startsWith(QLatin1String("file:"))) {
        // For "file:user" the parent is the temporary folder itself; mkpath also succeeds on a
        // folder that exists.
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(makeFileInTheWay(target));
    } else if (setup.startsWith(QLatin1String("readonly:"))) {
        // Permissions do not hold back root.
        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
        QVERIFY(QDir().mkpath(target));
        // 0500 lets the owner list and enter the folder but create nothing in it, which gives the
        // EACCES of this row.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0500) == 0);
    }
    const QString problem = CrashHandler::folderProblem(dir.filePath(folder));
    QCOMPARE(problem, error ? systemReason(error) : QString());
    if (!error) {
        // Nothing in the setup made this folder, so the check itself must have.
        QVERIFY(QFileInfo(dir.filePath(folder)).isDir());
        // The write test leaves nothing behind.
        QCOMPARE(QDir(dir.filePath(folder))
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

void tst_CrashHandler::theFallbackIsTheUsersOwnRuntimeFolder()
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCOMPARE(CrashHandler::fallbackFolder(), runtime.path() + "/ambrel-crashes");
    // No runtime folder, or one that is not there: the temporary folder, with the user's
    // number in the name.
    const QString temporary = QDir::tempPath() + "/ambrel-crashes-" + QString::number(::geteuid());
    // This folder is never created, so the variable is set but leads nowhere.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path() + "/missing"));
    QCOMPARE(CrashHandler::fallbackFolder(), temporary);
    qputenv("XDG_RUNTIME_DIR", "relative/folder");
    QCOMPARE(CrashHandler::fallbackFolder(), temporary);
    qputenv("XDG_RUNTIME_DIR", saved);
}

void tst_CrashHandler::anUnusableFolderFallsBackAndSaysSo()
{
    QTemporaryDir dir;
    const QString crashes = dir.filePath("crashes");
    QVERIFY(makeFileInTheWay(crashes));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // Only "runtime" is made here; its "ambrel-crashes" is left for the installation to create.
    QVERIFY(QDir().mkpath(dir.filePath("runtime")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("runtime")));
    const CrashHandler::Installation installation = CrashHandler::install(crashes, "/bin/true");
    // The handler and the variable are both put back before the first comparison, because a
    // failing QCOMPARE leaves the function at once. The checks need only the returned values and
    // the folder on disk.
    CrashHandler::uninstall();
    qputenv("XDG_RUNTIME_DIR", saved);
    const QString fallback = dir.filePath("runtime/ambrel-crashes");
    QCOMPARE(installation.folder, fallback);
    // The three-argument arg() fills all places in one pass, so a percent sign in a path is not
    // taken for another place.
    QCOMPARE(installation.problem,
             QStringLiteral("Crash reports cannot be written (%1: %2): they are kept in %3")
                     .arg(systemReason(ENOTDIR), crashes, fallback));
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(fallback).constData(), &status) == 0);
    // The mask drops the file type bits: 040700 becomes 0700. A folder made with the usual 0755
    // would fail here.
    QCOMPARE(int(status.st_mode & 0777), 0700);
    // The user's file is left as it was.
    QVERIFY(QFileInfo(crashes).isFile());
}

// A folder of the fallback's name that others may reach (made by someone else in a shared
// temporary folder) is not taken: no handler then, and the user is told. The user's own
// private folder is taken.
void tst_CrashHandler::aFallbackOthersCanReachIsNotUsed_data()
{
    // What decides is any bit within 077: 0701 leaves 01 and is refused, 0700 leaves nothing and
    // is taken.
    QTest::addColumn<int>("mode");
    QTest::newRow("0777: everybody") << 0777;
    QTest::newRow("0770: the group writes") << 0770;
    QTest::newRow("0750: the group reads") << 0750;
    QTest::newRow("0707: others write") << 0707;
    QTest::newRow("0701: others pass through") << 0701;
    QTest::newRow("0700: private, taken") << 0700;
}

void tst_CrashHandler::aFallbackOthersCanReachIsNotUsed()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString crashes = dir.filePath("crashes");
    // The first choice is unusable in every row, so the installation always gets as far as the
    // fallback.
    QVERIFY(makeFileInTheWay(crashes));
    const QString fallback = dir.filePath("runtime/ambrel-crashes");
    QVERIFY(QDir().mkpath(fallback));
    // Set separately, since the mode mkpath gives is cut by the umask while chmod sets these exact
    // bits.
    QVERIFY(::chmod(QFile::encodeName(fallback).constData(), mode_t(mode)) == 0);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("runtime")));
    const CrashHandler::Installation installation = CrashHandler::install(crashes, "/bin/true");
    CrashHandler::uninstall();
    qputenv("XDG_RUNTIME_DIR", saved);
    if (mode == 0700) {
        QCOMPARE(installation.folder, fallback);
        QCOMPARE(installation.problem,
                 QStringLiteral("Crash reports cannot be written (%1: %2): they are kept in %3")
                         .arg(systemReason(ENOTDIR), crashes, fallback));
        return;
    }
    QVERIFY(installation.folder.isEmpty());
    // Both refusals are named, each with its folder. The fallback's reason is EACCES even though
    // the user owns that folder and could write there: it is the mode that rules it out.
    QCOMPARE(installation.problem,
             QStringLiteral("Crash reports cannot be written (%1: %2; %3: %4): a crash will not "
                            "be reported")
                     .arg(systemReason(ENOTDIR), crashes, systemReason(EACCES), fallback));
    // The folder is left as it was found.
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(fallback).constData(), &status) == 0);
    // A refused folder is not tightened to 0700 either: one found as 0750 must still be 0750.
    QCOMPARE(int(status.st_mode & 0777), mode);
}

QTEST_MAIN(tst_CrashHandler)
#include "tst_crashhandler.moc"
