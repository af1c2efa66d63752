/*
 * Installs and removes package archives through a PackageSystem rooted in a temporary folder and
 * checks what is left on disk. A test builds an archive from members held in memory, puts answers
 * into scripted dialogs, calls the system, and then compares the installed files, the description
 * stored below root/packages, the boxes shown and the package list. The system under test works on
 * process-wide state: the environmentSettings pointer, two service registrations and the macro
 * expander. init() sets these up before a test or data row and cleanup() undoes them in an order
 * that leaves no pointer to a destroyed object.
 */
#include "foundation/service.h"
#include "packagefixtures.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "projects/macroexpander.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"
#include "widgets/ambrelcheckmessagebox.h"
#include "widgets/ambrelmessagebox.h"

#include <QDomDocument>
#include <QDomElement>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The CRC-32/BZIP2 of the bytes, as Python's crcmod computes it.
QString crcmodText(const QByteArray &bytes)
{
    // The checksum comes from an independent implementation, so a mistake in the installer's own
    // CRC cannot hide on both sides of a comparison. The text is what Python's hex() prints: lower
    // case, with 0x in front and no padding zeros. Without python3 or crcmod the output is empty
    // and the comparisons with stored checksums fail.
    QProcess python;
    python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, crcmod.predefined as p; "
                            "print(hex(p.mkCrcFun('crc-32-bzip2')(sys.stdin.buffer.read())))")});
    python.write(bytes);
    // The script reads its input to the end, so it needs the end of file this gives it. With the
    // channel left open it would wait until the deadline below runs out.
    python.closeWriteChannel();
    python.waitForFinished(childDeadlineMs);
    return QString::fromLatin1(python.readAllStandardOutput().trimmed());
}

// The installed_file entries of a stored description, as "name=crc".
QStringList storedEntries(const QString &file)
{
    // The entries come in document order, so a caller that compares whole lists also checks the
    // order in which the installation wrote them. Text that does not parse as XML gives no nodes
    // and so an empty list; newerTargetsFollowTheAnswers() relies on this for a description that
    // was not stored.
    QDomDocument document;
    document.setContent(readFixtureFile(file));
    QStringList entries;
    const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("installed_file"));
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomElement e = nodes.at(i).toElement();
        entries << e.attribute(QStringLiteral("file_name")) + QLatin1Char('=')
                           + e.attribute(QStringLiteral("crc32"));
    }
    return entries;
}

// The first package element below the document's root. If there is none the result is a null
// element, whose attributes read as empty strings, so a comparison with an expected value fails
// instead of crashing. The element holds a reference to its own data and stays usable after the
// local document has gone.
QDomElement storedPackage(const QString &file)
{
    QDomDocument document;
    document.setContent(readFixtureFile(file));
    return document.documentElement().firstChildElement(QStringLiteral("package"));
}

// Every file below the folder, relative, hidden ones too.
QStringList filesBelow(const QString &folder)
{
    // Works by recursion, putting the folder's name before what the inner call returns. A folder
    // without files adds nothing to the list, so tests that care about empty folders look at them
    // with QFileInfo. A missing folder also gives an empty list.
    QStringList names;
    QDir dir(folder);
    // QDir::System brings in links whose target is missing; without it such a leftover would go
    // unseen.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden
                                                    | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &entry : entries) {
        // isDir() follows links, hence the second condition: a link to a folder is listed by its
        // own name and not entered. This keeps files outside the folder from the result and
        // prevents endless recursion through a link to a parent.
        if (entry.isDir() && !entry.isSymLink()) {
            for (const QString &inner : filesBelow(entry.filePath()))
                names << entry.fileName() + QLatin1Char('/') + inner;
        } else {
            names << entry.fileName();
        }
    }
    // The order within one folder is not enough, because the slash takes part in comparing the
    // joined names. A folder "a" holding "x" and a file "a.txt" give "a.txt" before "a/x", since a
    // dot sorts before a slash.
    names.sort();
    return names;
}

} // namespace

// QtTest runs the private slots in the order declared here. A slot with a partner ending in _data
// runs once for each row the partner adds, and init() and cleanup() surround each of these runs,
// so a row starts without the files and answers of the row before.
class tst_PackageInstallation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void installsFilesAndStoresDescription();
    void newerTargetsFollowTheAnswers_data();
    void newerTargetsFollowTheAnswers();
    void incompatiblePackagesWarn_data();
    void incompatiblePackagesWarn();
    void directoryPromptAndGlobalMacro();
    void unsafeArchivesAreRefused_data();
    void unsafeArchivesAreRefused();
    void fullDiskLeavesOldInstallation_data();
    void fullDiskLeavesOldInstallation();
    void secondInstallDuringAQuestionIsRefused();
    void installPackageFilesNotesWhatWasInstalled();
    void removalStaysInsideTheInstallation();
    void aNewVersionTakesTheOldOnesFilesItLacks();
    void damagedArchiveChangesNothing_data();
    void damagedArchiveChangesNothing();

private:
    // Joins a name to the temporary folder without creating anything. It dereferences m_dir and so
    // works between init() and cleanup() alone.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString archive(const QString &name, const QList<FixtureMember> &members);

    std::unique_ptr<QTemporaryDir> m_dir;
    // The global environmentSettings points to this object while a test runs, without owning it,
    // so the pointer must be put back before the object is freed.
    std::unique_ptr<EnvironmentSettings> m_settings;
    // What the global pointed to before init(); not owned here, just put back by cleanup().
    EnvironmentSettings *m_previousSettings = nullptr;
    std::unique_ptr<PackageSystem> m_system;
    // The same object serves the whole run, and its address is given to the registration below.
    // init() therefore assigns a fresh value to it instead of making a new object.
    ScriptedInstallDialogs m_dialogs;
    NoteKeepingMainWindow m_mainWindow;
    // Made in init() and dropped in cleanup(), before the PackageSystem goes. Both registrations
    // take the address of a member of this class, which outlives them.
    std::unique_ptr<Service<PackageInstallDialogs>::Registration> m_dialogsRegistration;
    std::unique_ptr<Service<PackagesMainWindow>::Registration> m_mainWindowRegistration;
};

// The temporary settings take the global's place before the PackageSystem is made, so the system
// does not start out with the settings that were there before. The old pointer has to be saved
// before it is overwritten, or cleanup() would have nothing to restore.
void tst_PackageInstallation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<EnvironmentSettings>(Path(path(QStringLiteral("a.xml"))),
                                                       Path(path(QStringLiteral("b.xml"))));
    m_settings->makeOptionTable();
    m_previousSettings = environmentSettings;
    environmentSettings = m_settings.get();
    m_system = std::make_unique<PackageSystem>(path(QStringLiteral("root")));
    // Clears the answers, recorded questions and hooks of the run before. Without this a question
    // hook left by secondInstallDuringAQuestionIsRefused() would still refer to local variables
    // that no longer exist.
    m_dialogs = ScriptedInstallDialogs();
    m_mainWindow = NoteKeepingMainWindow();
    m_dialogsRegistration
            = std::make_unique<Service<PackageInstallDialogs>::Registration>(&m_dialogs);
    m_mainWindowRegistration
            = std::make_unique<Service<PackagesMainWindow>::Registration>(&m_mainWindow);
    // Descriptions name their target as $(TestInstall), which leads into this run's temporary
    // folder. The folder itself is not created here, so a test can show that a cancelled
    // installation does not create it either.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("TestInstall"),
                                              path(QStringLiteral("install")));
}

// QtTest calls this after a failed test too, so the shared state is put back in either case. It
// runs roughly backwards through init().
void tst_PackageInstallation::cleanup()
{
    // The expander is a single object for the process and would otherwise keep a path into a
    // folder that is about to be deleted.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("TestInstall"), QString());
    m_mainWindowRegistration.reset();
    m_dialogsRegistration.reset();
    m_system.reset();
    // Must come before the next line: freeing the settings first would leave the global pointer
    // dangling.
    environmentSettings = m_previousSettings;
    m_settings.reset();
    // Read-only files and folders would keep the temporary folder from going.
    QProcess::execute(QStringLiteral("chmod"),
                      {QStringLiteral("-R"), QStringLiteral("u+w"), m_dir->path()});
    m_dir.reset();
}

// Writes the members into an archive and returns its path. Archives and scratch files have folders
// of their own, apart from "install" and "root", so listings of those two show just what the
// installation put there. The scratch folder carries the archive's name, which keeps two archives
// of one test from mixing their files.
QString tst_PackageInstallation::archive(const QString &name, const QList<FixtureMember> &members)
{
    const QString file = path(QStringLiteral("archives/") + name);
    QDir().mkpath(path(QStringLiteral("archives")));
    writeFixtureArchive(file, path(QStringLiteral("scratch/") + name), members);
    return file;
}

// Follows one complete installation: files with their times and modes, the stored description, the
// signals, the package list and the note to the main window. Then it installs the same archive
// again to show that up-to-date files are left alone.
void tst_PackageInstallation::installsFilesAndStoresDescription()
{
    const QByteArray tool(70000, 't');
    const QByteArray readme = "Read me\n";
    // The archive's own description claims a file it does not hold; only what the
    // installation puts in place is recorded, so a later removal cannot reach elsewhere.
    const QString file = archive(
            QStringLiteral("demo-1.2.qvPackage"),
            {{QStringLiteral("meta/demo_package.xml"),
              fixtureDescription(QStringLiteral("name=\"demo\" version=\"1.20\" title=\"Démo\" "
                                                "kqb_versions=\"8\" "
                                                "installation_directory=\"$(TestInstall)\""),
                                 QStringLiteral("<installed_file file_name=\"../../victim\" "
                                                "crc32=\"0x1\"/>"))},
             {QStringLiteral("bin/tool"), tool, 1400000000, 0555},
             {QStringLiteral("doc/readme.txt"), readme, 1400000100, 0644}});
    // Collects the record each packageInstalled signal carries. The lambda refers to this local
    // list, which is valid because installations run within this function, although the connection
    // lasts until m_system is destroyed.
    QList<PackageSystemPackageInfo *> installed;
    connect(m_system.get(),
            &PackageSystem::packageInstalled,
            this,
            [&](PackageSystemPackageInfo *r) { installed << r; });
    QSignalSpy progress(m_system.get(), &PackageSystem::progress);
    // The name is passed in and out: the value given here must be replaced by the one in the
    // description, "demo".
    QString name = QStringLiteral("given");
    QVERIFY(m_system->installPackageFile(file, name, true));
    QCOMPARE(name, QStringLiteral("demo"));
    QCOMPARE(m_dialogs.boxes, QStringList());

    const QString install = path(QStringLiteral("install"));
    // The description was the member meta/demo_package.xml, but it is not among the installed
    // files. It is recognised by its name and stored below root/packages without its folder.
    QCOMPARE(filesBelow(install), (QStringList{"bin/tool", "doc/readme.txt"}));
    QCOMPARE(readFixtureFile(install + QStringLiteral("/bin/tool")), tool);
    QCOMPARE(QFileInfo(install + QStringLiteral("/bin/tool")).lastModified().toSecsSinceEpoch(),
             1400000000);
    // Read-only by its mode (the tests may run as a user whom modes do not stop).
    const auto writable = [](const QString &file) {
        // A new QFileInfo for each call reads the mode from disk. One kept between calls could
        // answer from its cache after the mode changes further down.
        return bool(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    };
    QVERIFY(!writable(install + QStringLiteral("/bin/tool")));
    QVERIFY(writable(install + QStringLiteral("/doc/readme.txt")));

    const QString stored = path(QStringLiteral("root/packages/demo_package.xml"));
    // The list holds the two installed members with their checksums and then the description
    // itself, with its path counted from the root. Its checksum is 0x0, as a file cannot hold the
    // checksum of its own final text. The claimed "../../victim" must be missing.
    QCOMPARE(storedEntries(stored),
             (QStringList{QStringLiteral("bin/tool=") + crcmodText(tool),
                          QStringLiteral("doc/readme.txt=") + crcmodText(readme),
                          QStringLiteral("packages/demo_package.xml=0x0")}));
    const QDomElement package = storedPackage(stored);
    QCOMPARE(package.attribute(QStringLiteral("filetype")), QStringLiteral("qvPackage"));
    QCOMPARE(package.attribute(QStringLiteral("title")), QStringLiteral("Démo"));
    // xmllint returns 0 for well-formed XML. If the program cannot be started, execute() returns a
    // negative number, so the test needs xmllint to be present.
    QCOMPARE(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), stored}), 0);

    QCOMPARE(installed.size(), 1);
    PackageSystemPackageInfo *record = installed.first();
    QVERIFY(record);
    QCOMPARE(record->name, QStringLiteral("demo"));
    QCOMPARE(record->installedVersion.toString(), QStringLiteral("1.20"));
    // Compares pointers: the signal hands out the list's own record, not a copy.
    QCOMPARE(m_system->packageList().findPackage(QStringLiteral("demo")), record);
    // One step for each of the two files and one for the description, so the last signal says 3 of
    // 3.
    QCOMPARE(progress.size(), 3);
    QCOMPARE(progress.last(), (QVariantList{3, 3}));
    QCOMPARE(m_mainWindow.notes, QStringList{QStringLiteral("Installed package 'demo'")});

    // The same archive again: every file has its member's time, nothing is written, and the
    // list records the files found.
    QVERIFY(QFile::setPermissions(install + QStringLiteral("/doc/readme.txt"),
                                  QFileDevice::ReadOwner));
    // Sets the member's time again but takes the write permission away. The archive holds this
    // file with mode 0644, so writing it anew would make it writable; that it is still read-only
    // at the end proves the second installation did not touch it.
    QVERIFY(setFileTimeAndMode(install + QStringLiteral("/doc/readme.txt"), 1400000100, 0444));
    QVERIFY(m_system->installPackageFile(file, name, false));
    QCOMPARE(m_dialogs.boxes, QStringList());
    QCOMPARE(storedEntries(stored).size(), 3);
    QVERIFY(!writable(install + QStringLiteral("/doc/readme.txt")));
}

void tst_PackageInstallation::newerTargetsFollowTheAnswers_data()
{
    // The answers are used up in the order of the questions, and the questions column counts how
    // many boxes the row may show. A recorded list that is empty means that no description was
    // stored.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("questions");
    // What b and c (both older in the archive than on disk) hold afterwards.
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QStringList>("recorded");
    const QStringList all{"a", "b", "c", "d", "packages/p_package.xml"};
    // One answer covers both newer files: b is asked about, and c is replaced without a second
    // question.
    QTest::newRow("yes to all") << QList<int>{AmbrelCheckMessageBox::YesAll} << true << 1 << "new b"
                                << "new c" << all;
    // Files the user keeps are left out of the record, so the package does not claim them and a
    // later removal has no reason to delete them.
    QTest::newRow("no to all keeps the user's files unrecorded")
            << QList<int>{AmbrelCheckMessageBox::NoAll} << true << 1 << "mine b"
            << "mine c" << QStringList{"a", "d", "packages/p_package.xml"};
    QTest::newRow("yes then no") << QList<int>{AmbrelCheckMessageBox::Yes,
                                               AmbrelCheckMessageBox::No}
                                 << true << 2 << "new b"
                                 << "mine c"
                                 << QStringList{"a", "b", "d", "packages/p_package.xml"};
    // Even a, which needs no question, must keep its old contents. The installation therefore may
    // not replace a file before the questions have been answered.
    QTest::newRow("cancel changes nothing")
            << QList<int>{AmbrelCheckMessageBox::Cancel} << false << 1 << "mine b"
            << "mine c" << QStringList();
    // 0 is none of the box's buttons and stands for closing it, which has to end like Cancel.
    QTest::newRow("closing the box cancels") << QList<int>{0} << false << 1 << "mine b"
                                             << "mine c" << QStringList();
}

// The archive's members are dated 2000, and the four files on disk cover the three cases: older at
// 1000, newer at 3000 and equal at 2000. Just the newer ones lead to a question.
void tst_PackageInstallation::newerTargetsFollowTheAnswers()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, result);
    QFETCH(int, questions);
    QFETCH(QString, b);
    QFETCH(QString, c);
    QFETCH(QStringList, recorded);
    const QString install = path(QStringLiteral("install"));
    // a: older on disk (replaced without a question); b, c: newer on disk; d: the same time.
    QVERIFY(writeFixtureFile(install + QStringLiteral("/a"), "mine a", 1000, 0644));
    QVERIFY(writeFixtureFile(install + QStringLiteral("/b"), "mine b", 3000, 0644));
    // c is read-only besides being newer, so the "yes to all" row also shows that an approved
    // replacement succeeds over a file without write permission.
    QVERIFY(writeFixtureFile(install + QStringLiteral("/c"), "mine c", 3000, 0444));
    QVERIFY(writeFixtureFile(install + QStringLiteral("/d"), "mine d", 2000, 0644));
    const QString file = archive(
            QStringLiteral("p.qvArchive"),
            {{QStringLiteral("p_package.xml"),
              fixtureDescription(
                      QStringLiteral("name=\"p\" installation_directory=\"%1\"").arg(install))},
             {QStringLiteral("a"), "new a", 2000},
             {QStringLiteral("b"), "new b", 2000},
             {QStringLiteral("c"), "new c", 2000},
             {QStringLiteral("d"), "new d", 2000}});
    m_dialogs.overwriteAnswers = answers;
    QString name;
    QCOMPARE(m_system->installPackageFile(file, name, false), result);
    // This also guards the next check: a wrong count ends the test here, and as each row expects
    // at least one question, first() below is not called on an empty list.
    QCOMPARE(m_dialogs.overwriteQuestions.size(), questions);
    QCOMPARE(m_dialogs.overwriteQuestions.first(),
             QStringLiteral("Install Package|<p>The file <i>%1/b</i> exists and is dated later "
                            "than package file.</p><p>Do you want to overwrite this file?</p>")
                     .arg(install));
    QCOMPARE(readFixtureFile(install + QStringLiteral("/a")),
             QByteArray(result ? "new a" : "mine a"));
    QCOMPARE(readFixtureFile(install + QStringLiteral("/b")), b.toUtf8());
    QCOMPARE(readFixtureFile(install + QStringLiteral("/c")), c.toUtf8());
    QCOMPARE(readFixtureFile(install + QStringLiteral("/d")), QByteArray("mine d"));
    // Besides the four expected names this rules out temporary files left next to them, after
    // success as well as after a cancellation.
    QCOMPARE(filesBelow(install), (QStringList{"a", "b", "c", "d"}));

    const QString stored = path(QStringLiteral("root/packages/p_package.xml"));
    QCOMPARE(QFileInfo::exists(stored), result);
    QStringList names;
    // Cuts each "name=crc" entry at its first equals sign. For the cancelled rows there is no
    // stored file, and the list stays empty.
    for (const QString &entry : storedEntries(stored))
        names << entry.section(QLatin1Char('='), 0, 0);
    QCOMPARE(names, recorded);
    if (result) {
        // d has the member's time, so it was not written. The record must carry the checksum of
        // what is really on disk, "mine d", not that of the archive's "new d".
        QVERIFY2(storedEntries(stored).contains(QStringLiteral("d=") + crcmodText("mine d")),
                 qPrintable(storedEntries(stored).join(QLatin1Char(' '))));
        QCOMPARE(storedPackage(stored).attribute(QStringLiteral("filetype")),
                 QStringLiteral("qvArchive"));
    } else {
        // The cancellation is reported in one box, and the package does not enter the list.
        QCOMPARE(m_dialogs.boxes,
                 QStringList{QStringLiteral("3||Package installation cancelled|The package "
                                            "installation was cancelled.|1,0,0")});
        QVERIFY(!m_system->packageList().findPackage(QStringLiteral("p")));
    }
}

void tst_PackageInstallation::incompatiblePackagesWarn_data()
{
    // versions goes into the kqb_versions attribute. An empty warning means that no box may
    // appear; the answer of such a row is then not used.
    QTest::addColumn<QString>("versions");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("installed");
    const QString tail = QStringLiteral(
            "<p>We recommend that you terminate the installation as it is unlikely that the "
            "package will function correctly.</p><p>Click <b>Cancel</b> to cancel the "
            "installation or <b>OK</b> to continue.</p>");
    const QString family
            = QStringLiteral("<p>The package you are installing is incompatible with this "
                             "release of Drevon.</p>")
              + tail;
    // The 9.00 in this text is the lower bound in the rows that say "8:9.00-", while the row with
    // "8:4.00-" is satisfied by this release and gives no warning.
    const QString release = QStringLiteral("<p>The package you are installing is incompatible "
                                           "with this release of Drevon - version 9.00 or later "
                                           "is required.</p>")
                            + tail;
    QTest::newRow("this family, any release") << "8" << 0 << QString() << true;
    QTest::newRow("this family, a range with this release") << "8:4.00-" << 0 << QString() << true;
    QTest::newRow("another family, cancelled")
            << "7" << int(AmbrelDialog::Cancel) << family << false;
    // OK installs the files in spite of the warning, so installed is true here although the
    // package is not listed afterwards.
    QTest::newRow("another family, continued") << "7" << int(AmbrelDialog::Ok) << family << true;
    QTest::newRow("a later release, cancelled")
            << "8:9.00-" << int(AmbrelDialog::Cancel) << release << false;
    QTest::newRow("a later release, continued")
            << "8:9.00-" << int(AmbrelDialog::Ok) << release << true;
}

// Checks three things that depend on the row: the warning, whether the files reach the disk, and
// whether the signal carries a record.
void tst_PackageInstallation::incompatiblePackagesWarn()
{
    QFETCH(QString, versions);
    QFETCH(int, answer);
    QFETCH(QString, warning);
    QFETCH(bool, installed);
    const QString file = archive(
            QStringLiteral("old.qvPackage"),
            {{QStringLiteral("old_package.xml"),
              fixtureDescription(QStringLiteral("name=\"old\" kqb_versions=\"%1\"").arg(versions))},
             {QStringLiteral("lib/old.a"), "archive"}});
    m_dialogs.boxAnswers = {answer};
    QList<PackageSystemPackageInfo *> spy;
    connect(m_system.get(),
            &PackageSystem::packageInstalled,
            this,
            [&](PackageSystemPackageInfo *r) { spy << r; });
    QString name;
    QCOMPARE(m_system->installPackageFile(file, name, false), installed);
    if (warning.isEmpty()) {
        QCOMPARE(m_dialogs.boxes, QStringList());
    } else {
        QCOMPARE(m_dialogs.boxes,
                 QStringList{QStringLiteral("3|Package Manager|Installing incompatible package|")
                             + warning + QStringLiteral("|1,770,0")});
    }
    // Without a directory of its own the package goes below the packages folder.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("root/lib/old.a"))), installed);
    // The description goes to the packages folder below the root, and the member lib/old.a to lib
    // below that same root.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("root/packages/old_package.xml"))), installed);
    if (installed) {
        QCOMPARE(spy.size(), 1);
        // A package for another release is stored but not listed as installed.
        const bool listed = spy.first() != nullptr;
        // The signal is sent for a package of another release too, but with a null pointer, so
        // whoever connects to it must test the record before using it.
        QCOMPARE(listed, warning.isEmpty());
    } else {
        // A cancelled installation must not send the signal at all.
        QCOMPARE(spy.size(), 0);
    }
}

// Runs the same archive twice: first with the folder chooser cancelled, then with a folder chosen.
// The second run also checks that the folder becomes the value of a global macro and that the
// macros are written to the user's settings.
void tst_PackageInstallation::directoryPromptAndGlobalMacro()
{
    MacroExpander *expander = MacroExpander::instance();
    // This value holds both characters that need escaping in the stored option, the semicolon and
    // the backslash. It also shows that macros from elsewhere are kept when a package adds its
    // own.
    expander->setGlobalMacro(QStringLiteral("Z_OTHER"), QStringLiteral("x;y\\z"));
    // A failing QVERIFY or QCOMPARE returns from the function at once. The guard still removes the
    // macros then, which would otherwise stay in the shared expander for the tests that follow.
    const auto forget = qScopeGuard([expander] {
        expander->setGlobalMacro(QStringLiteral("Z_OTHER"), QString());
        expander->setGlobalMacro(QStringLiteral("BOARD_DIR"), QString());
    });
    const QString file = archive(
            QStringLiteral("board.qvPackage"),
            {{QStringLiteral("board_package.xml"),
              fixtureDescription(QStringLiteral(
                      "name=\"board\" installation_directory=\"$(TestInstall)/board\" "
                      "installation_directory_prompt=\"Where should the board files go?\" "
                      "installation_directory_global_macro_name=\"BOARD_DIR\""))},
             {QStringLiteral("board.h"), "#define BOARD 1\n"}});

    // A cancelled chooser ends the installation before anything is written.
    QString name;
    // No directory answer has been set since init(), and the scripted chooser treats that as
    // cancelled. The question must offer the description's directory with its macro already
    // expanded.
    QVERIFY(!m_system->installPackageFile(file, name, false));
    QCOMPARE(m_dialogs.directoryQuestions,
             QStringList{QStringLiteral("Where should the board files go?|")
                         + path(QStringLiteral("install/board"))});
    QCOMPARE(m_dialogs.boxes,
             QStringList{QStringLiteral(
                     "3||Installation cancelled|Package installation cancelled.|1,0,0")});
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("install"))));

    // The semicolon in the folder's name separates macros in the stored option, so the name
    // survives there only if it is escaped.
    const QString chosen = path(QStringLiteral("chosen;dir"));
    m_dialogs.directoryAnswer = chosen;
    // The boxes pile up over a test; the one from the cancelled run has to go before the next
    // comparison.
    m_dialogs.boxes.clear();
    QVERIFY(m_system->installPackageFile(file, name, false));
    QCOMPARE(m_dialogs.boxes, QStringList());
    QCOMPARE(readFixtureFile(chosen + QStringLiteral("/board.h")), QByteArray("#define BOARD 1\n"));
    QCOMPARE(expander->globalMacro(QStringLiteral("BOARD_DIR")), chosen);
    // The macro itself holds the plain path, the setting the escaped one: "chosen;dir" is stored
    // as "chosen\;dir", and "x;y\z" as "x\;y\\z". BOARD_DIR comes first in the setting although
    // Z_OTHER was set earlier.
    QString escapedChosen = chosen;
    escapedChosen.replace(QStringLiteral(";"), QStringLiteral("\\;"));
    QCOMPARE(m_settings->userSetting(QLatin1String(PackageSystem::globalMacrosOption)),
             QStringLiteral("BOARD_DIR=") + escapedChosen + QStringLiteral(";Z_OTHER=x\\;y\\\\z"));
}

void tst_PackageInstallation::unsafeArchivesAreRefused_data()
{
    // member is the name of the archive member that must be refused. described tells whether the
    // archive gets a description, and message is the error text expected in the box.
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("described");
    QTest::addColumn<QString>("message");
    const QString outside = QStringLiteral(
            "Package installation error: the package member &quot;%1&quot; would be installed "
            "outside its installation directory");
    QTest::newRow("parent folder") << "../escaped" << true << outside.arg("../escaped");
    // The name goes down into a, back up to the installation directory and then one level higher,
    // so it ends outside even though it does not begin with "..".
    QTest::newRow("deeper parent folder")
            << "a/../../escaped" << true << outside.arg("a/../../escaped");
    // Backslashes must count as separators. Taken as plain characters, this would be one odd but
    // harmless file name on Linux.
    QTest::newRow("backslashes") << "a\\..\\..\\escaped" << true
                                 << outside.arg("a\\..\\..\\escaped");
    QTest::newRow("absolute") << "/tmp/escaped" << true << outside.arg("/tmp/escaped");
    QTest::newRow("drive letter") << "c:/escaped" << true << outside.arg("c:/escaped");
    // Judged by its text this name stays inside. It leaves the directory through the link that the
    // test places there, so the check has to look at the disk as well.
    QTest::newRow("through a link") << "link/escaped" << true << outside.arg("link/escaped");
    // The %1 left in this text is filled in by the test, as the installation directory is not
    // known before init() has run.
    QTest::newRow("a file in a folder's place")
            << "occupied" << true
            << "Package installation error: the package file %1/occupied would replace a folder "
               "of the same name";
    QTest::newRow("no description")
            << "plain.txt" << false
            << "Package installation error: the package has no description file (*_package.xml)";
}

void tst_PackageInstallation::unsafeArchivesAreRefused()
{
    QFETCH(QString, member);
    QFETCH(bool, described);
    QFETCH(QString, message);
    // The directory lies one level below "deep", so that a file written to "../escaped" would turn
    // up in the listing of "deep" at the end.
    const QString install = path(QStringLiteral("deep/install"));
    QDir().mkpath(install);
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    QDir().mkpath(install + QStringLiteral("/occupied"));
    QVERIFY(writeFixtureFile(install + QStringLiteral("/occupied/kept.txt"), "kept", 1000, 0644));
    // Just the "occupied" row still holds a placeholder here; in the others it has been replaced,
    // and arg() would print a warning for them.
    if (message.contains(QLatin1String("%1")))
        message = message.arg(install);
    QVERIFY(QFile::link(path(QStringLiteral("elsewhere")), install + QStringLiteral("/link")));
    // The acceptable member comes before the refused one. As good.txt must not be on disk
    // afterwards, one bad name has to stop the installation before the first file is put in place.
    QList<FixtureMember> members{{QStringLiteral("good.txt"), "good"}, {member, "bad"}};
    if (described) {
        members.prepend({QStringLiteral("bad_package.xml"),
                         fixtureDescription(QStringLiteral("name=\"bad\" installation_directory="
                                                           "\"%1\"")
                                                    .arg(install))});
    }
    const QString file = archive(QStringLiteral("bad.qvPackage"), members);
    QString name;
    QVERIFY(!m_system->installPackageFile(file, name, false));
    QCOMPARE(m_dialogs.boxes,
             QStringList{QStringLiteral("3||Installation failed|") + message
                         + QStringLiteral("|1,0,0")});
    // The link is listed as an entry and not entered, so its target folder needs the separate
    // check that follows.
    QCOMPARE(filesBelow(path(QStringLiteral("deep"))),
             (QStringList{"install/link", "install/occupied/kept.txt"}));
    QCOMPARE(filesBelow(path(QStringLiteral("elsewhere"))), QStringList());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/escaped")));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("root/packages/bad_package.xml"))));
    QCOMPARE(m_system->packageList().count(), 0);
}

void tst_PackageInstallation::fullDiskLeavesOldInstallation_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel at the failed file") << int(AmbrelDialog::Cancel);
    QTest::newRow("go on without the file") << int(AmbrelDialog::Ok);
}

// The installation runs in a child process whose file size is limited. The parent then judges the
// result by the child's exit code and the files on disk, because changes to the child's memory,
// such as its package list, do not reach the parent.
void tst_PackageInstallation::fullDiskLeavesOldInstallation()
{
    QFETCH(int, answer);
    const QString install = path(QStringLiteral("install"));
    // 1 << 20 is 1048576 bytes, far more than the child's limit of 65536, while the header and the
    // notes stay well below it. So the library alone fails.
    const QByteArray big(1 << 20, 'n');
    const QString file
            = archive(QStringLiteral("sdk.qvPackage"),
                      {{QStringLiteral("sdk_package.xml"),
                        fixtureDescription(QStringLiteral("name=\"sdk\" version=\"2\" "
                                                          "installation_directory=\"%1\"")
                                                   .arg(install))},
                       {QStringLiteral("include/sdk.h"), "new header", 2000},
                       {QStringLiteral("lib/libsdk.a"), big, 2000},
                       {QStringLiteral("lib/notes.txt"), "new notes", 2000}});
    QVERIFY(writeFixtureFile(install + QStringLiteral("/include/sdk.h"), "old header", 1000, 0644));
    QVERIFY(writeFixtureFile(install + QStringLiteral("/lib/libsdk.a"), "old library", 1000, 0644));
    const QStringList before = filesBelow(install);

    // A child whose files may not grow past 64 KiB stands for a full disk: the library cannot
    // be written.
    m_dialogs.boxAnswers = {answer};
    // The child gets a copy of the fixture, including the answer set above, but works on the same
    // files on disk.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // 64 << 10 is 65536 bytes, for both the soft and the hard limit. It holds for the child
        // process alone, so the parent can go on writing larger files.
        const struct rlimit limit = {64 << 10, 64 << 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // By default this signal ends a process that writes past the limit. Ignored, it lets the
        // write fail with an error, and that is the path under test.
        std::signal(SIGXFSZ, SIG_IGN);
        QString name;
        const bool installed = m_system->installPackageFile(file, name, false);
        // The exit code is 3 if the expected box did not appear exactly once, otherwise 1 for
        // installed and 0 for not installed. The child leaves with _exit() because returning would
        // let it carry on with the test run and call cleanup(), which deletes the folder the
        // parent still needs.
        const bool asked = m_dialogs.boxes.size() == 1
                           && m_dialogs.boxes.first()
                                      == QStringLiteral("3||Package installation error|Cannot "
                                                        "create %1/lib/libsdk.a for "
                                                        "writing.|1,770,0")
                                                 .arg(install);
        ::_exit(!asked ? 3 : installed ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    const bool cancelled = answer == AmbrelDialog::Cancel;
    // Cancel must give 0, and OK must give 1: the installation counts as successful without the
    // library.
    QCOMPARE(WEXITSTATUS(status), cancelled ? 0 : 1);
    const QString stored = path(QStringLiteral("root/packages/sdk_package.xml"));
    if (cancelled) {
        // The new header would have fitted below the limit, yet it must not replace the old one. A
        // cancelled installation leaves the whole directory as it was, with no temporary files.
        QCOMPARE(filesBelow(install), before);
        QCOMPARE(readFixtureFile(install + QStringLiteral("/include/sdk.h")),
                 QByteArray("old header"));
        QVERIFY(!QFileInfo::exists(stored));
    } else {
        // The library stays as it was and is not claimed by the package.
        QCOMPARE(filesBelow(install),
                 (QStringList{"include/sdk.h", "lib/libsdk.a", "lib/notes.txt"}));
        QCOMPARE(readFixtureFile(install + QStringLiteral("/include/sdk.h")),
                 QByteArray("new header"));
        QStringList names;
        for (const QString &entry : storedEntries(stored))
            names << entry.section(QLatin1Char('='), 0, 0);
        QCOMPARE(names,
                 (QStringList{"include/sdk.h", "lib/notes.txt", "packages/sdk_package.xml"}));
    }
    // Holds for both answers: the failed write must not have damaged the library that was there.
    QCOMPARE(readFixtureFile(install + QStringLiteral("/lib/libsdk.a")), QByteArray("old library"));
}

// Starts a second installation from inside the first one's overwrite question, as can happen while
// a dialog runs its own event loop. The inner call must be refused without disturbing the outer
// one.
void tst_PackageInstallation::secondInstallDuringAQuestionIsRefused()
{
    const QString install = path(QStringLiteral("install"));
    // Dated 3000 against the member's 2000, so that the first installation has to ask and the hook
    // below gets its chance to run.
    QVERIFY(writeFixtureFile(install + QStringLiteral("/one.txt"), "mine", 3000, 0644));
    const QString first = archive(
            QStringLiteral("one.qvPackage"),
            {{QStringLiteral("one_package.xml"),
              fixtureDescription(
                      QStringLiteral("name=\"one\" installation_directory=\"%1\"").arg(install))},
             {QStringLiteral("one.txt"), "one", 2000}});
    const QString second = archive(
            QStringLiteral("two.qvPackage"),
            {{QStringLiteral("two_package.xml"),
              fixtureDescription(
                      QStringLiteral("name=\"two\" installation_directory=\"%1\"").arg(install))},
             {QStringLiteral("two.txt"), "two", 2000}});
    // Starts as true, so the check further down also fails if the hook did not run.
    bool secondResult = true;
    // The hook captures local variables by reference and stays set until the next init(). The last
    // installation in this test finds no newer file, asks nothing and so does not run it again.
    m_dialogs.duringQuestion = [&] {
        QString name;
        secondResult = m_system->installPackageFile(second, name, false);
    };
    m_dialogs.overwriteAnswers = {AmbrelCheckMessageBox::Yes};
    QString name;
    QVERIFY(m_system->installPackageFile(first, name, false));
    QVERIFY(!secondResult);
    // Exactly one box: the refusal of the inner installation. The outer one reports no failure.
    QCOMPARE(m_dialogs.headings, QStringList{QStringLiteral("Installation failed")});
    QVERIFY(m_dialogs.boxes.first().contains(
            QStringLiteral("another package installation is in progress")));
    QCOMPARE(readFixtureFile(install + QStringLiteral("/one.txt")), QByteArray("one"));
    QVERIFY(!QFileInfo::exists(install + QStringLiteral("/two.txt")));
    // The mark for a running installation must be cleared at the end, or later installations would
    // be refused too.
    QVERIFY(!m_system->isInstalling());
    // Once the first has ended the second installs.
    QVERIFY(m_system->installPackageFile(second, name, false));
    QCOMPARE(readFixtureFile(install + QStringLiteral("/two.txt")), QByteArray("two"));
}

void tst_PackageInstallation::installPackageFilesNotesWhatWasInstalled()
{
    // The two dots in the file's name tell apart two ways of shortening it: up to the first dot
    // for the package's name, and without the last suffix for the closing note.
    const QString good
            = archive(QStringLiteral("good.v1.qvPackage"),
                      {{QStringLiteral("good_package.xml"), fixtureDescription(QStringLiteral(""))},
                       {QStringLiteral("good.txt"), "good"}});
    // Has no member whose name ends in _package.xml and is therefore refused.
    const QString bad
            = archive(QStringLiteral("bad.qvPackage"), {{QStringLiteral("bad.txt"), "bad"}});
    m_settings->setUserSetting(QLatin1String(PackageSystem::lastFolderOption),
                               QStringLiteral("/start"));

    m_dialogs.fileAnswer = QStringList{good};
    m_system->installPackageFiles();
    QCOMPARE(m_dialogs.fileQuestions, QStringList{QStringLiteral("/start")});
    // The folder of the chosen archive replaces "/start", so the next file dialog opens there.
    QCOMPARE(m_settings->userSetting(QLatin1String(PackageSystem::lastFolderOption)),
             path(QStringLiteral("archives")));
    // The description had no name: it takes the file's name up to its first dot.
    QCOMPARE(storedPackage(path(QStringLiteral("root/packages/good_package.xml")))
                     .attribute(QStringLiteral("name")),
             QStringLiteral("good"));
    // The first note comes from the installation itself and uses the package's name. The second
    // closes the run and uses the archive's name, "good.v1".
    QCOMPARE(m_mainWindow.notes,
             (QStringList{QStringLiteral("Installed package 'good'"),
                          QStringLiteral("Installed package 'good.v1'")}));
    QCOMPARE(m_mainWindow.calls, QStringList{QStringLiteral("packages page")});

    m_mainWindow.notes.clear();
    // One archive fails and the other still counts. The closing note then changes its form and
    // names the file that was not installed.
    m_dialogs.fileAnswer = QStringList{good, bad};
    m_system->installPackageFiles();
    QCOMPARE(m_mainWindow.notes.last(),
             QStringLiteral("Installed 1 packages; not installed: bad.qvPackage"));

    m_mainWindow.notes.clear();
    // An empty list stands for a cancelled file dialog, which must leave no note behind.
    m_dialogs.fileAnswer.clear();
    m_system->installPackageFiles();
    QCOMPARE(m_mainWindow.notes, QStringList());
}

// Removal has to find the directory chosen at installation, delete the recorded files and the
// folders this empties, and leave the user's files, the installation directory and whatever lies
// outside it.
void tst_PackageInstallation::removalStaysInsideTheInstallation()
{
    // Differs from the directory in the description and is given as the chooser's answer. A
    // removal that looked at the description's directory alone would miss the files.
    const QString install = path(QStringLiteral("tools/install"));
    const QString file = archive(
            QStringLiteral("deep.qvPackage"),
            {{QStringLiteral("deep_package.xml"),
              fixtureDescription(QStringLiteral("name=\"deep\" version=\"1.00\" "
                                                "installation_directory=\"$(TestInstall)\" "
                                                "installation_directory_prompt=\"Where?\""))},
             {QStringLiteral("a/b/c/deep.txt"), "deep", 2000, 0444},
             {QStringLiteral("top.txt"), "top", 2000}});
    m_dialogs.directoryAnswer = install;
    QString name;
    QVERIFY(m_system->installPackageFile(file, name, false));
    QVERIFY(writeFixtureFile(install + QStringLiteral("/a/mine.txt"), "mine", 1000, 0644));
    // From tools/install the name "../../victim" leads up two levels to this very file, so
    // following the record would delete it.
    QVERIFY(writeFixtureFile(path(QStringLiteral("victim")), "victim", 1000, 0644));
    // A record that claims a file outside (as a tampered description would) is not followed.
    m_system->packageList()
            .findPackage(QStringLiteral("deep"))
            ->installedFiles.insert(QStringLiteral("../../victim"), 0);

    QSignalSpy progress(m_system.get(), &PackageSystem::progress);
    QList<PackageSystemPackageInfo *> removed;
    connect(m_system.get(), &PackageSystem::packageRemoved, this, [&](PackageSystemPackageInfo *r) {
        removed << r;
    });
    // The result lists the recorded files that were not removed. The rest of the package goes all
    // the same, including deep.txt, which is read-only.
    QCOMPARE(m_system->removePackage(QStringLiteral("deep")),
             QStringList{QStringLiteral("../../victim")});
    QCOMPARE(removed.size(), 1);
    // The record is still valid when the signal arrives, but its installed version has already
    // been cleared.
    QVERIFY(removed.first()->installedVersion.isNull());
    // Four recorded entries: the two files, the description and the added "../../victim". The
    // refused one counts as a step too.
    QCOMPARE(progress.size(), 4);
    QCOMPARE(progress.last(), (QVariantList{4, 4}));
    // The empty folders went; the folder with the user's file and the installation directory
    // itself stay.
    QCOMPARE(filesBelow(path(QStringLiteral("tools"))), QStringList{"install/a/mine.txt"});
    QVERIFY(!QFileInfo::exists(install + QStringLiteral("/a/b")));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("root/packages/deep_package.xml"))));
    QCOMPARE(readFixtureFile(path(QStringLiteral("victim"))), QByteArray("victim"));

    // Removing everything leaves the installation directory, empty.
    QVERIFY(m_system->installPackageFile(file, name, false));
    // With the user's file gone, the folder a can become empty and must now disappear as well.
    QVERIFY(QFile::remove(install + QStringLiteral("/a/mine.txt")));
    QCOMPARE(m_system->removePackage(QStringLiteral("deep")), QStringList());
    QCOMPARE(filesBelow(path(QStringLiteral("tools"))), QStringList());
    QVERIFY(QFileInfo(install).isDir());
    // Nothing happens for a package that is not installed.
    QCOMPARE(m_system->removePackage(QStringLiteral("deep")), QStringList());
    // Two removals so far, so the third call sent no signal.
    QCOMPARE(removed.size(), 2);
}

// The second version is installed over the first without removing it. The test covers the files
// the new version lacks, one untouched and one edited by the user.
void tst_PackageInstallation::aNewVersionTakesTheOldOnesFilesItLacks()
{
    const auto description = [](const char *version) {
        return fixtureDescription(QStringLiteral("name=\"demo\" version=\"%1\" "
                                                 "installation_directory=\"$(TestInstall)\"")
                                          .arg(QLatin1String(version)));
    };
    const QString first = archive(QStringLiteral("demo-1.qvPackage"),
                                  {{QStringLiteral("demo_package.xml"), description("1.00")},
                                   {QStringLiteral("kept.txt"), "one", 2000},
                                   {QStringLiteral("old/gone.txt"), "gone", 2000},
                                   {QStringLiteral("edited.txt"), "edit me", 2000}});
    // kept.txt is dated 3000 here and 2000 on disk, so it is replaced without a question, and the
    // test needs no prepared answers.
    const QString second = archive(QStringLiteral("demo-2.qvPackage"),
                                   {{QStringLiteral("demo_package.xml"), description("2.00")},
                                    {QStringLiteral("kept.txt"), "two", 3000},
                                    {QStringLiteral("new.txt"), "new", 3000}});
    const QString install = path(QStringLiteral("install"));
    QString name;
    QVERIFY(m_system->installPackageFile(first, name, false));
    // Both the text and the time differ from the member of the first version, which marks the file
    // as the user's work.
    QVERIFY(writeFixtureFile(install + QStringLiteral("/edited.txt"), "the user's", 2500, 0644));

    // Straight over the old version: its unchanged file that the new one lacks goes; the one
    // the user edited stays, recorded, so that removing the package still takes it.
    QVERIFY(m_system->installPackageFile(second, name, false));
    QCOMPARE(filesBelow(install), (QStringList{"edited.txt", "kept.txt", "new.txt"}));
    const QStringList entries
            = storedEntries(path(QStringLiteral("root/packages/demo_package.xml")));
    // edited.txt, kept.txt, new.txt and the description itself; old/gone.txt must no longer be
    // recorded.
    QCOMPARE(entries.size(), 4);
    QVERIFY2(entries.first().startsWith(QStringLiteral("edited.txt=")),
             qPrintable(entries.join(' ')));
    // The new record must still show the file as modified, so the user's text has not been taken
    // over as the package's own version.
    QVERIFY(m_system->packageList()
                    .findPackage(QStringLiteral("demo"))
                    ->modifiedFiles()
                    .contains(QStringLiteral("edited.txt")));

    QCOMPARE(m_system->removePackage(QStringLiteral("demo")), QStringList());
    QCOMPARE(filesBelow(install), QStringList());
}

void tst_PackageInstallation::damagedArchiveChangesNothing_data()
{
    // The share of the archive's length that is kept: 0.9 of 1000 bytes would leave the first 900.
    QTest::addColumn<double>("kept");
    QTest::newRow("cut after the header") << 0.1;
    QTest::newRow("cut in the last member") << 0.9;
}

void tst_PackageInstallation::damagedArchiveChangesNothing()
{
    QFETCH(double, kept);
    const QString install = path(QStringLiteral("install"));
    QByteArray noise(200000, '\0');
    // Fills the array with varied bytes that are the same in every run. The unsigned product wraps
    // at 32 bits and its top byte is taken: i = 1 gives 0x9E3779B1 and so 0x9E, i = 2 wraps to
    // 0x3C6EF362 and gives 0x3C.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((quint32(i) * 2654435761u) >> 24);
    const QString file = archive(
            QStringLiteral("cut.qvPackage"),
            {{QStringLiteral("cut_package.xml"),
              fixtureDescription(
                      QStringLiteral("name=\"cut\" installation_directory=\"%1\"").arg(install))},
             {QStringLiteral("first.txt"), "first", 2000},
             {QStringLiteral("noise.bin"), noise, 2000}});
    // Older than the archive's first.txt, so an intact archive would replace it without asking.
    // That it keeps its text shows that damage further on stops the installation before files are
    // replaced.
    QVERIFY(writeFixtureFile(install + QStringLiteral("/first.txt"), "old first", 1000, 0644));
    QFile cut(file);
    // Both size() and resize() work by the file's name here, without opening it. The conversion to
    // qint64 drops the fraction of a byte.
    QVERIFY(cut.resize(qint64(cut.size() * kept)));
    QString name;
    QVERIFY(!m_system->installPackageFile(file, name, false));
    QCOMPARE(m_dialogs.headings, QStringList{QStringLiteral("Installation failed")});
    QCOMPARE(filesBelow(install), QStringList{QStringLiteral("first.txt")});
    QCOMPARE(readFixtureFile(install + QStringLiteral("/first.txt")), QByteArray("old first"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("root/packages/cut_package.xml"))));
}

// Q_OBJECT is used in a source file, not a header, so the generated meta-object code has to be
// included after the class. Without it the program would not link.
QTEST_MAIN(tst_PackageInstallation)
#include "tst_packageinstallation.moc"
