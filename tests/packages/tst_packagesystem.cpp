/*
 * Runs a PackageSystem in a temporary directory, with a loopback web server where downloads are
 * needed, and checks how installed descriptions, the kept list and fetched files end up in the
 * package list and on disk. init() builds a fresh directory, settings and system for each row, and
 * cleanup() takes them down in the opposite order. Each packageListChanged signal appends the
 * list's current state to m_changes as a short text, so the tests compare whole sequences of
 * states. Fetching needs a running event loop, which is why results of downloads are awaited with
 * QTRY_COMPARE and local readings are compared directly.
 */
#include "foundation/service.h"
#include "loopbackwebserver.h"
#include "packagefixtures.h"
#include "packages/downloads/downloadinfo.h"
#include "packages/downloads/downloadswindow.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"
#include "projects/macroexpander.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Collects the download errors the package service passes on.
class ListErrorReceiver : public QObject
{
    Q_OBJECT

public slots:
    // Connected by name through SLOT(downloadFailed(DownloadInfo)), which matches because Qt drops
    // the const reference when it normalises signatures. A renamed slot would still compile and
    // only fail to connect at run time.
    void downloadFailed(const DownloadInfo &info) { errors << info.error; }

public:
    QStringList errors;
};

class tst_PackageSystem : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and, for functions with a
    // table, around each row, so nothing is carried over between rows.
    void init();
    void cleanup();

    void refreshReadsInstalledThenKeptList_data();
    void refreshReadsInstalledThenKeptList();
    void loadPackageListReports_data();
    void loadPackageListReports();
    void downloadsTheListFromTheServer();
    void corruptedDownloadIsNotInstalled_data();
    void corruptedDownloadIsNotInstalled();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // QVERIFY returns only from this helper. After a failed write the calling test goes on, but it
    // is already marked as failed.
    void writeText(const QString &name, const QByteArray &text)
    {
        QVERIFY(writeFixtureFile(path(name), text, 1500000000, 0644));
    }
    // The names of the list's records, each with "+" when installed and "*" when offered.
    QString listed() const
    {
        // An installed a that is also offered, an installed b and an offered c give "a+* b+ c*".
        // Going through byName() keeps the order the same whatever order the files were read in.
        QStringList names;
        for (const PackageSystemPackageInfo *record : m_system->packageList().byName()) {
            names << record->name + (record->installedVersion.isNull() ? "" : "+")
                             + (record->availableVersion.isNull() ? "" : "*");
        }
        return names.join(QLatin1Char(' '));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    // Not owned; it is only kept so that cleanup() can put the global pointer back.
    EnvironmentSettings *m_previousSettings = nullptr;
    std::unique_ptr<PackageSystem> m_system;
    // What the list held at each packageListChanged.
    QStringList m_changes;
};

void tst_PackageSystem::init()
{
    // Comes first, since path() resolves every other name against this directory.
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<EnvironmentSettings>(Path(path(QStringLiteral("a.xml"))),
                                                       Path(path(QStringLiteral("b.xml"))));
    m_settings->makeOptionTable();
    // The global pointer is redirected before the PackageSystem is built, so the system never sees
    // the settings of the surrounding process.
    m_previousSettings = environmentSettings;
    environmentSettings = m_settings.get();
    m_system = std::make_unique<PackageSystem>(path(QStringLiteral("root")));
    m_changes.clear();
    // The sender is new for each row and its deletion in cleanup() ends the connection. Otherwise
    // one signal would be recorded several times, as the test object itself lives on.
    connect(m_system.get(), &PackageSystem::packageListChanged, this, [this] {
        m_changes << listed();
    });
}

void tst_PackageSystem::cleanup()
{
    // The system goes while its settings still exist, the global pointer is put back before those
    // settings are deleted, and the directory goes last. Another order would leave the pointer or
    // the system with a deleted object.
    m_system.reset();
    environmentSettings = m_previousSettings;
    m_settings.reset();
    m_dir.reset();
}

// Each entry of the changes column is the list at one signal: first after the installed
// descriptions, then after the kept list.
void tst_PackageSystem::refreshReadsInstalledThenKeptList_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QStringList>("changes");
    const QByteArray offer = "<list><group><package name=\"a\" version=\"2.00\"/></group>"
                             "<package name=\"c\" version=\"1.00\" kqb_versions=\"8\"/>"
                             "<package name=\"other\" version=\"1.00\" kqb_versions=\"3\"/></list>";
    // The damaged description of "broken" is skipped without stopping the others. From the offers,
    // a is found inside its group, and "other" is left out because it is made for family 3.
    QTest::newRow("installed and offered")
            << QStringList{"a", "b", "broken"} << offer << QStringList{"a+ b+", "a+* b+ c*"};
    // With no installed package the first signal is not sent, so only the state after the kept
    // list appears.
    QTest::newRow("nothing installed") << QStringList() << offer << QStringList{"a* c*"};
    // The second signal comes even when there is no list to read, with the state unchanged. A
    // damaged list in the next row behaves the same and contributes no partial record.
    QTest::newRow("no kept list") << QStringList{"b"} << QByteArray() << QStringList{"b+", "b+"};
    QTest::newRow("damaged kept list")
            << QStringList{"b"} << QByteArray("<list><package name=\"c\"")
            << QStringList{"b+", "b+"};
}

void tst_PackageSystem::refreshReadsInstalledThenKeptList()
{
    QFETCH(QStringList, installed);
    QFETCH(QByteArray, kept);
    QFETCH(QStringList, changes);
    for (const QString &name : installed) {
        writeText(QStringLiteral("root/packages/%1_package.xml").arg(name),
                  name == QLatin1String("broken")
                          ? QByteArray("<packages><package name=")
                          : fixtureDescription(
                                  QStringLiteral("name=\"%1\" version=\"1.00\"").arg(name)));
    }
    // An empty value stands for no file at all, not for an empty file.
    if (!kept.isEmpty())
        writeText(QStringLiteral("root/downloads/available_packages.xml"), kept);
    m_system->refreshPackageList();
    // Compared without waiting: this refresh only reads local files and has sent its signals by
    // the time it returns.
    QCOMPARE(m_changes, changes);
    // A second refresh starts again from nothing: no record is there twice.
    m_changes.clear();
    m_system->refreshPackageList();
    QCOMPARE(m_changes, changes);
}

// The after column is the whole list, including the "old" package that the test loads beforehand,
// so a failed load must leave "old+" untouched.
void tst_PackageSystem::loadPackageListReports_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("after");
    QTest::newRow("good") << QByteArray("<list><package name=\"n\" version=\"1.00\"/></list>")
                          << true << "n* old+";
    QTest::newRow("bad XML") << QByteArray("<list><package name=\"n\"></list>") << false << "old+";
    QTest::newRow("missing") << QByteArray() << false << "old+";
    // The define has to be substituted before the packages are read. The table checks that the
    // text is accepted and the package is offered, not which version it got.
    QTest::newRow("preprocessed") << QByteArray("<list><define name=\"v\" value=\"3.00\"/>"
                                                "<package name=\"n\" version=\"$(v)\"/></list>")
                                  << true << "n* old+";
}

void tst_PackageSystem::loadPackageListReports()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(QString, after);
    writeText(QStringLiteral("old_package.xml"),
              fixtureDescription(QStringLiteral("name=\"old\" version=\"1.00\"")));
    // Loaded as installed, so that the second load meets a list that is not empty.
    QVERIFY(m_system->loadPackageList(path(QStringLiteral("old_package.xml")), true));
    if (!text.isEmpty())
        writeText(QStringLiteral("list.xml"), text);
    QCOMPARE(m_system->loadPackageList(path(QStringLiteral("list.xml")), false), read);
    QCOMPARE(listed(), after);
    // Loading a single file does not announce a change; the signals seen in the other tests come
    // from refreshing.
    QVERIFY(m_changes.isEmpty());
}

void tst_PackageSystem::downloadsTheListFromTheServer()
{
    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    QDir(server.root()).mkpath(QStringLiteral("packages"));
    QVERIFY(writeFixtureFile(server.root() + QStringLiteral("/packages/available_packages.xml"),
                             "<list><package name=\"a\" version=\"2.00\"/>"
                             "<package name=\"c\" version=\"1.00\"/></list>",
                             1500000000,
                             0644));
    writeText(QStringLiteral("root/packages/a_package.xml"),
              fixtureDescription(QStringLiteral("name=\"a\" version=\"1.00\"")));
    DownloadsWindow downloads;
    // The package system is given no pointer to the downloads; it finds them through this
    // registration, which is destroyed before the window it refers to.
    Service<DownloadService>::Registration registration(&downloads);
    // The server's address for an empty path ends in a slash. It is cut off because the option
    // below adds "/packages" itself and would otherwise give two slashes.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("TestServer"),
                                              server.url(QString()).chopped(1));
    // A failing check returns early, so the macro is cleared by a guard and cannot reach a later
    // test through the shared expander.
    const auto forget = qScopeGuard([] {
        MacroExpander::instance()->setSystemMacro(QStringLiteral("TestServer"), QString());
    });
    // As long as the option is unset, the built-in default is used.
    QCOMPARE(m_system->serverBase(), QString::fromLatin1(PackageSystem::defaultServer));
    // The option stores the macro unexpanded; serverBase() has to expand it on reading for the
    // next comparison to hold.
    m_settings->setUserSetting(QLatin1String(PackageSystem::serverOption),
                               QStringLiteral("$(TestServer)/packages"));
    QCOMPARE(m_system->serverBase(), server.url(QStringLiteral("packages")));

    // A forced refresh lists the installed package at once and the offer once it has come.
    ListErrorReceiver receiver;
    m_system->refresh(true, &receiver, SLOT(downloadFailed(DownloadInfo)));
    // Checked right after the call, before the event loop has run: the installed state must not
    // wait for the download. The second state can only arrive while QTRY_COMPARE processes events.
    QCOMPARE(m_changes, QStringList{"a+"});
    QTRY_COMPARE(m_changes, (QStringList{"a+", "a+* c*"}));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("root/downloads/available_packages.xml"))));
    QCOMPARE(server.logLines().size(), 1);
    QVERIFY(server.logLines().first().startsWith(
            QStringLiteral("GET /packages/available_packages.xml HTTP/1.1|")));

    // Without force or the option nothing is fetched: the kept copy is read.
    m_changes.clear();
    m_system->refreshPackageList();
    QCOMPARE(m_changes, (QStringList{"a+", "a+* c*"}));
    // The count is still 1, so the offers came from the copy on disk and not from a second
    // request.
    QCOMPARE(server.logLines().size(), 1);

    // The option fetches on every refresh; a failed download reaches the caller's receiver
    // and leaves the copy of the last one.
    m_settings->setUserSetting(QLatin1String(PackageSystem::autoCheckOption),
                               QStringLiteral("Yes"));
    // With the file gone the server has to answer with an error, which makes the next download
    // fail.
    QVERIFY(QFile::remove(server.root() + QStringLiteral("/packages/available_packages.xml")));
    m_changes.clear();
    m_system->refresh(false, &receiver, SLOT(downloadFailed(DownloadInfo)));
    // Two states are expected despite the failure: the installed packages, then the offers from
    // the copy that the first download left.
    QTRY_COMPARE(m_changes.size(), 2);
    QCOMPARE(m_changes.last(), QStringLiteral("a+* c*"));
    QCOMPARE(receiver.errors, QStringList{QStringLiteral("HttpQueryInfo (status) failed")});
    // The failed request is logged too, which proves that the option alone started a fetch with
    // force off.
    QCOMPARE(server.logLines().size(), 2);
}

// The digest columns choose how the list names the archive: "MD5" writes the digest in capitals,
// "md5" in small letters, and an empty value omits the attribute. An empty problem means that the
// package must install; %1 stands for the path of the downloaded archive.
void tst_PackageSystem::corruptedDownloadIsNotInstalled_data()
{
    QTest::addColumn<QString>("md5");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<bool>("corrupted");
    QTest::addColumn<QString>("problem");
    QTest::newRow("intact, MD5 in capitals") << "MD5"
                                             << "" << false << "";
    QTest::newRow("intact, both digests") << "md5"
                                          << "sha256" << false << "";
    QTest::newRow("corrupted in transit") << "md5"
                                          << "" << true << "%1 does not match its MD5 checksum";
    QTest::newRow("corrupted, caught by SHA-256")
            << ""
            << "sha256" << true << "%1 does not match its SHA-256 checksum";
    // The archive is intact here, yet it is refused, because without a digest there is nothing to
    // compare it with.
    QTest::newRow("no digest offered")
            << ""
            << "" << false << "the package list gives no checksum for tool";
}

void tst_PackageSystem::corruptedDownloadIsNotInstalled()
{
    QFETCH(QString, md5);
    QFETCH(QString, sha256);
    QFETCH(bool, corrupted);
    QFETCH(QString, problem);
    // The list names the digests of the archive as built; the server hands out a copy with
    // one byte changed on the way when corrupted.
    const QString built = path(QStringLiteral("built/tool.qvPackage"));
    QDir().mkpath(path(QStringLiteral("built")));
    writeFixtureArchive(built,
                        path(QStringLiteral("scratch")),
                        {{QStringLiteral("tool_package.xml"),
                          fixtureDescription(QStringLiteral("name=\"tool\" version=\"1.00\""))},
                         {QStringLiteral("bin/tool"), QByteArray(5000, 'x')}});
    // Both digests are taken from these bytes before one of them is changed, so the list always
    // describes the archive as built.
    QByteArray bytes = readFixtureFile(built);
    const QString md5Text
            = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    const QString shaText = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    QString attributes;
    if (!md5.isEmpty())
        attributes += QStringLiteral(" md5=\"%1\"").arg(md5 == "MD5" ? md5Text.toUpper() : md5Text);
    if (!sha256.isEmpty())
        attributes += QStringLiteral(" sha256=\"%1\"").arg(shaText);
    if (corrupted)
        bytes[bytes.size() - 3] = char(bytes.at(bytes.size() - 3) ^ 0x20);

    LoopbackWebServer server(LoopbackWebServer::Nginx);
    QVERIFY(server.start());
    QDir(server.root()).mkpath(QStringLiteral("packages"));
    QVERIFY(writeFixtureFile(server.root() + QStringLiteral("/packages/available_packages.xml"),
                             QStringLiteral("<list><package name=\"tool\" version=\"1.00\"%1/>"
                                            "</list>")
                                     .arg(attributes)
                                     .toUtf8(),
                             1500000000,
                             0644));
    QVERIFY(writeFixtureFile(
            server.root() + QStringLiteral("/packages/tool.qvPackage"), bytes, 1500000000, 0644));
    DownloadsWindow downloads;
    Service<DownloadService>::Registration registration(&downloads);
    m_settings->setUserSetting(QLatin1String(PackageSystem::serverOption),
                               server.url(QStringLiteral("packages")));
    // The list has to be fetched first, because the record passed to the installer gets its
    // digests from it.
    m_system->refresh(true);
    // Nothing is installed in this directory, so a single change is expected, once the list has
    // come.
    QTRY_COMPARE(m_changes.size(), 1);
    // The pointer leads into the package list. A refresh builds the list anew, so the record is
    // not used across one.
    PackageSystemPackageInfo *record = m_system->packageList().findPackage(QStringLiteral("tool"));
    QVERIFY(record);

    QList<DownloadInfo> fetched;
    // Connected after the list has come and before the archive is requested, so exactly one
    // finished download is counted.
    connect(&downloads, &DownloadsWindow::finished, this, [&](const DownloadInfo &info) {
        fetched << info;
    });
    downloads.download(QUrl(server.url(QStringLiteral("packages/tool.qvPackage"))),
                       Path(path(QStringLiteral("root/downloads"))),
                       nullptr,
                       DownloadService::Hidden | DownloadService::ReplaceTarget,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr);
    QTRY_COMPARE(fetched.size(), 1);
    // The path is taken from the download's own report, and the expected message must name this
    // same file.
    const QString archive = fetched.first().file.filePath();

    // Stands in for the real dialogs: it records each message box as text, so a refusal does not
    // wait for a user.
    ScriptedInstallDialogs dialogs;
    Service<PackageInstallDialogs>::Registration answers(&dialogs);
    QString name;
    const bool installed = m_system->installDownloadedPackage(*record, archive, name, false);
    QCOMPARE(installed, problem.isEmpty());
    if (installed) {
        QCOMPARE(readFixtureFile(path(QStringLiteral("root/bin/tool"))), QByteArray(5000, 'x'));
        // A successful installation must not show any box.
        QCOMPARE(dialogs.boxes, QStringList());
    } else {
        // The path is filled in only where the text has a %1, because QString::arg warns when
        // there is no place for its argument.
        QCOMPARE(dialogs.boxes,
                 QStringList{
                         QStringLiteral("3||Installation failed|Package installation error: ")
                         + (problem.contains(QLatin1String("%1")) ? problem.arg(archive) : problem)
                         + QStringLiteral("|1,0,0")});
        // The digest has to be checked before unpacking: neither the program directory nor the
        // package's description may have been written.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("root/bin"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("root/packages/tool_package.xml"))));
    }
}

// The event loop that the downloads depend on needs the application object created here.
QTEST_MAIN(tst_PackageSystem)
#include "tst_packagesystem.moc"
