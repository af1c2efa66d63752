// The program as a user meets it: started under a real X display with a solution and files,
// closed with its Exit key, and crashed on purpose so that the crash reporter mails a report
// whose stack names the failing function.
#include "testpaths.h"
#include "testregistry.h"

#include "../support/ambrelrun.h"
#include "../support/smtpmailbox.h"
#include "../support/xvfbdisplay.h"
#include "ambrel/ambrelprogram.h"
#include "crashreporter/reportmailsettings.h"
#include "foundation/productinfo.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstring>

#include <elf.h>
#include <unistd.h>

using namespace AmbrelRun;

class tst_AmbrelProgram : public QObject
{
    Q_OBJECT

private slots:
    void commandLineOptions_data();
    void commandLineOptions();
    void startsWithASolutionAndFilesAndExits();
    void startsDespiteAMissingFile_data();
    void startsDespiteAMissingFile();
    void theLayoutComesBackAfterARestart();
    void crashTestsDoNothingWithoutTheOption();
    void theCodeIsMappedNextToTheHeaders();
    void aCrashReachesTheReporterAndItsMail_data();
    void aCrashReachesTheReporterAndItsMail();
    void aStartOffersTheReportsOfEarlierCrashes();
};

void tst_AmbrelProgram::commandLineOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("crashTests");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("unknown");
    QTest::newRow("files") << QStringList{"a.c", "b.qvProject"} << false
                           << QStringList{"a.c", "b.qvProject"} << QStringList{};
    QTest::newRow("crash tests") << QStringList{"--enable-crash-tests", "a.c"} << true
                                 << QStringList{"a.c"} << QStringList{};
    QTest::newRow("a file named like an option")
            << QStringList{"--", "--enable-crash-tests"} << false
            << QStringList{"--enable-crash-tests"} << QStringList{};
    QTest::newRow("unknown") << QStringList{"--frobnicate", "x"} << false << QStringList{"x"}
                             << QStringList{"--frobnicate"};
}

void tst_AmbrelProgram::commandLineOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, crashTests);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, unknown);
    const AmbrelCommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.crashTests, crashTests);
    QCOMPARE(line.paths, paths);
    QCOMPARE(line.unknownOptions, unknown);
}

namespace {

// A setting of the windows' file the program wrote in the home folder.
QString windowSetting(const QString &home, const QString &name)
{
    QFile file(home + "/user/KORVEL Quillbay/v3/windows.xml");
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no settings)");
    QDomDocument document;
    if (!document.setContent(&file))
        return QStringLiteral("(damaged settings)");
    const QDomNodeList settings = document.elementsByTagName(QStringLiteral("setting"));
    for (int i = 0; i < settings.size(); ++i) {
        const QDomElement setting = settings.at(i).toElement();
        if (setting.attribute(QStringLiteral("name")) == name)
            return setting.text();
    }
    return QString();
}

} // namespace

void tst_AmbrelProgram::startsWithASolutionAndFilesAndExits()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString work = home.path() + "/blinky";
    QVERIFY(copyTree(blinkySolution, work));
    ProgramRun run(display, home.path());
    QVERIFY(run.start({work + "/blinky.qvProject",
                       work + "/app/main.c",
                       work + "/drivers/gpio.c",
                       work + "/app/board.h"}));
    const QString window = run.waitForWindow();
    if (window.isEmpty())
        run.keepScreenshot(QStringLiteral("starts"));
    QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
    QVERIFY2(!run.output().contains(QStringLiteral("Can't")), qPrintable(run.output()));
    QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
    QVERIFY(run.waitForEnd());
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    // The settings were written on the way out; the solution's load went to Standard.
    QVERIFY(QFileInfo::exists(home.path() + "/user/KORVEL Quillbay/v3/environment.xml"));
    QCOMPARE(windowSetting(home.path(), QStringLiteral("Environment/Main Window/Perspective")),
             QStringLiteral("Standard"));
}

void tst_AmbrelProgram::startsDespiteAMissingFile_data()
{
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<bool>("alsoAFile");
    QTest::addColumn<QString>("perspective");
    // A first start without a solution opens on the dashboard, unless it opened a file.
    QTest::newRow("only the missing file") << true << false << QStringLiteral("Welcome");
    QTest::newRow("and a file that opens") << true << true << QStringLiteral("Standard");
    QTest::newRow("nothing named") << false << false << QStringLiteral("Welcome");
}

void tst_AmbrelProgram::startsDespiteAMissingFile()
{
    QFETCH(bool, missingFile);
    QFETCH(bool, alsoAFile);
    QFETCH(QString, perspective);
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    QStringList files;
    if (missingFile)
        files << home.path() + "/no such file.c";
    if (alsoAFile) {
        files << home.path() + "/notes.txt";
        QFile notes(files.last());
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("a file the user named\n");
    }
    ProgramRun run(display, home.path());
    QVERIFY(run.start(files));
    const QString window = run.waitForWindow();
    QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
    QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
    QVERIFY(run.waitForEnd());
    QCOMPARE(run.process().exitCode(), 0);
    QCOMPARE(run.output().contains(QStringLiteral("no such file.c does not exist")), missingFile);
    QCOMPARE(windowSetting(home.path(), QStringLiteral("Environment/Main Window/Perspective")),
             perspective);
}

namespace {

// One key at a time through the menus: after each, the program shows so many windows (its
// main window and the menus open), which says that it has handled the key.
bool typeInMenus(const XvfbDisplay &display,
                 const ProgramRun &run,
                 const QString &window,
                 const QList<QPair<QString, int>> &keys)
{
    for (const auto &[key, windows] : keys) {
        if (!display.sendKeys(window, {key}) || !run.waitForVisibleWindows(windows))
            return false;
    }
    return true;
}

} // namespace

// Switched to Debug and with the left and right windows swapped, the program is closed and
// started again: it opens in Debug with the windows where they were, so that swapping them
// again brings the explorer back to the left.
void tst_AmbrelProgram::theLayoutComesBackAfterARestart()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString host
            = QStringLiteral("Environment/Project Explorer/Perspectives/Debug/Dock Site Host");
    for (const QString &expected : {QStringLiteral("Right"), QStringLiteral("Left")}) {
        ProgramRun run(display, home.path());
        QVERIFY(run.start({}));
        const QString window = run.waitForWindow();
        QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
        if (expected == QLatin1String("Right")) {
            // View, Perspective, the third entry: Debug.
            QVERIFY(typeInMenus(display,
                                run,
                                window,
                                {{"alt+v", 2}, {"p", 3}, {"Down", 3}, {"Down", 3}, {"Return", 1}}));
        }
        // View, Mirror Layout.
        QVERIFY(typeInMenus(display, run, window, {{"alt+v", 2}, {"m", 1}}));
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
        QVERIFY(run.waitForEnd());
        QCOMPARE(run.process().exitCode(), 0);
        QCOMPARE(windowSetting(home.path(), QStringLiteral("Environment/Main Window/Perspective")),
                 QStringLiteral("Debug"));
        // The explorer's default place in Debug, Left, is not stored.
        const QString stored = windowSetting(home.path(), host);
        QCOMPARE(stored.isEmpty() ? QStringLiteral("Left") : stored, expected);
    }
}

void tst_AmbrelProgram::crashTestsDoNothingWithoutTheOption()
{
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    ProgramRun run(display, home.path());
    QVERIFY(run.start({}));
    const QString window = run.waitForWindow();
    QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
    // The crash-test key, then Exit: events arrive in order, so a crash would come first.
    QVERIFY(display.sendKeys(window,
                             {QStringLiteral("ctrl+alt+shift+F12"), QStringLiteral("ctrl+q")}));
    QVERIFY(run.waitForEnd());
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    QVERIFY(QDir(run.crashFolder()).entryList({"*.dmp"}, QDir::Files).isEmpty());
}

// The crash handler names the program in a dump by the build identifier in its ELF headers,
// which it finds only when the code's mapping follows the headers' mapping without a gap: a
// gap makes the code a module of its own, without headers, and the report loses every
// function name of the program. Each loadable segment up to the code must start on the page
// where the one before it ends.
void tst_AmbrelProgram::theCodeIsMappedNextToTheHeaders()
{
    QFile file(program);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.read(1 << 20);
    Elf64_Ehdr header;
    QVERIFY(size_t(bytes.size()) >= sizeof header);
    std::memcpy(&header, bytes.constData(), sizeof header);
    QVERIFY(std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0);
    QCOMPARE(int(header.e_ident[EI_CLASS]), ELFCLASS64);
    QVERIFY(header.e_phoff + quint64(header.e_phnum) * sizeof(Elf64_Phdr) <= quint64(bytes.size()));
    const quint64 page = quint64(sysconf(_SC_PAGESIZE));
    quint64 end = 0;
    bool first = true;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(
                &segment, bytes.constData() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type != PT_LOAD)
            continue;
        const quint64 start = segment.p_vaddr & ~(page - 1);
        if (!first)
            QCOMPARE(start, end);
        first = false;
        end = (segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
        if (segment.p_flags & PF_X)
            return;
    }
    QFAIL("the program has no executable segment");
}

namespace {

// The report of this run among the mails the mailbox received: it names the run's home folder
// (another program on this machine may mail to the same port).
QString ownReport(const SmtpMailbox &mailbox, const QString &home)
{
    for (const QByteArray &text : mailbox.texts()) {
        const QString report = QString::fromUtf8(text);
        if (report.contains(home))
            return report;
    }
    return QString();
}

// Whether the report's stacks walk through the event loop to the program's main function: the
// frames of the system's libraries are found by their call-frame information, not guessed.
bool reachesMain(const QString &report)
{
    static const QRegularExpression main(QStringLiteral("\n *[0-9]+  ambrel!main \\["));
    return report.contains(main);
}

// The crash reporter's dialogs on the display.
QStringList reporterWindows(const XvfbDisplay &display)
{
    return display.searchWindows({QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"),
                                  QStringLiteral("Crash Reporter$")});
}

QStringList dumpsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files);
}

// Makes the dumps in the folder older than the time a reporter has to take its dump, so that
// a start sees them as left behind.
bool ageDumps(const QString &folder)
{
    for (const QString &name : dumpsIn(folder)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadWrite)
            || !file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime)) {
            return false;
        }
    }
    return true;
}

// An installation of the test's own, with the program and its files but without the crash
// reporter: bin/ holds the program itself, not a symbolic link (the installation root is found
// from the path of the running program), and symbolic links to the rest.
bool installWithoutReporter(const QString &root)
{
    const QString bin = root + QStringLiteral("/bin");
    if (!QDir().mkpath(bin))
        return false;
    // A hard link where the file system allows one: the program is large.
    const QString copy = bin + QStringLiteral("/ambrel");
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(copy).constData()) != 0
        && !QFile::copy(program, copy)) {
        return false;
    }
    const QString built = QFileInfo(program).path();
    for (const QString &name : {QStringLiteral("mainwindow.xml"),
                                QStringLiteral("keyboard.xml"),
                                QStringLiteral("symbols.sym")}) {
        if (!QFile::link(built + QLatin1Char('/') + name, bin + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

} // namespace

void tst_AmbrelProgram::aCrashReachesTheReporterAndItsMail_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("unusableFolder");
    QTest::addColumn<bool>("fromADialog");
    QTest::newRow("crash test") << QStringLiteral("ctrl+alt+shift+F12") << false << false;
    QTest::newRow("crash test in a thread")
            << QStringLiteral("ctrl+alt+shift+F11") << false << false;
    // A file where the crashes folder belongs: the program says so at start, and the dump
    // goes to a private folder under the runtime folder instead.
    QTest::newRow("crashes folder unusable")
            << QStringLiteral("ctrl+alt+shift+F12") << true << false;
    // The keys work from any focus: here the modal dialog of Open File.
    QTest::newRow("crash test from a modal dialog")
            << QStringLiteral("ctrl+alt+shift+F12") << false << true;
}

void tst_AmbrelProgram::aCrashReachesTheReporterAndItsMail()
{
    QFETCH(QString, key);
    QFETCH(bool, unusableFolder);
    QFETCH(bool, fromADialog);
    const QString host = QString::fromLatin1(reportMailHost);
    if (host != QLatin1String("localhost") && host != QLatin1String("127.0.0.1"))
        QSKIP("the reporter is built to mail another machine");
    // The reporter mails to the port it was built with: the mailbox listens there.
    SmtpMailbox mailbox(reportMailPort);
    if (!mailbox.isReady())
        QSKIP(qPrintable(QStringLiteral("the report port %1 is not free here: %2")
                                 .arg(reportMailPort)
                                 .arg(mailbox.serverOutput())));
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    ProgramRun run(display, home.path());
    QString crashes = run.crashFolder();
    if (unusableFolder) {
        QVERIFY(QDir().mkpath(QFileInfo(crashes).path()));
        QFile inTheWay(crashes);
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        crashes = home.path() + QStringLiteral("/runtime/ambrel-crashes");
    }
    QVERIFY(run.start({QStringLiteral("--enable-crash-tests")}));
    const QString window = run.waitForWindow();
    QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
    QString focus = window;
    if (fromADialog) {
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+o")}));
        QVERIFY(run.waitForVisibleWindows(2));
        QStringList windows = run.visibleWindows();
        windows.removeAll(window);
        QCOMPARE(windows.size(), 1);
        focus = windows.first();
    }
    QVERIFY(display.sendKeys(focus, {key}));
    QVERIFY(run.waitForEnd());
    QCOMPARE(run.process().exitStatus(), QProcess::CrashExit);
    const QString output = run.output();
    QCOMPARE(output.contains(QStringLiteral("Crash reports cannot be written (")), unusableFolder);
    // The reporter comes up on the dump; the user sends the report.
    const QString reporter = display.waitForWindow(QStringLiteral("Crash Reporter$"));
    if (reporter.isEmpty())
        run.keepScreenshot(QStringLiteral("crash-reporter"));
    QVERIFY2(!reporter.isEmpty(),
             qPrintable(output + QStringLiteral(" dumps: ") + dumpsIn(crashes).join(' ')));
    QCOMPARE(dumpsIn(crashes).size(), 1);
    QVERIFY(display.sendKeys(reporter, {QStringLiteral("alt+s")}));
    QTRY_VERIFY_WITH_TIMEOUT(!ownReport(mailbox, home.path()).isEmpty(), childDeadlineMs);
    const QString report = ownReport(mailbox, home.path());
    QVERIFY2(report.contains(QStringLiteral("crashTestFault")), qPrintable(report));
    QVERIFY2(reachesMain(report), qPrintable(report));
    // The reporter deletes the dump once the mail was accepted.
    QTRY_VERIFY(dumpsIn(crashes).isEmpty());
}

// Without its reporter the program still writes the dump of a crash, and says at its next start
// that reports cannot be sent. Once the reporter is back, a start offers the dumps one at a
// time, newest first, each once: a report whose mail failed stays for a later start, "Don't
// Send" deletes its dump, and a sent report's dump goes once the mail was accepted.
void tst_AmbrelProgram::aStartOffersTheReportsOfEarlierCrashes()
{
    const QString host = QString::fromLatin1(reportMailHost);
    if (host != QLatin1String("localhost") && host != QLatin1String("127.0.0.1"))
        QSKIP("the reporter is built to mail another machine");
    XvfbDisplay display;
    QVERIFY(display.isReady());
    QTemporaryDir home;
    const QString root = home.path() + QStringLiteral("/installation");
    QVERIFY(installWithoutReporter(root));
    const QString installed = root + QStringLiteral("/bin/ambrel");
    QString crashes;

    // Two crashes without a reporter: each leaves its dump.
    for (int crash = 1; crash <= 2; ++crash) {
        ProgramRun run(display, home.path());
        crashes = run.crashFolder();
        QVERIFY(run.start({QStringLiteral("--enable-crash-tests")}, installed));
        const QString window = run.waitForWindow();
        QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+alt+shift+F12")}));
        QVERIFY(run.waitForEnd());
        QCOMPARE(run.process().exitStatus(), QProcess::CrashExit);
        const QString output = run.output();
        QVERIFY2(output.contains(QStringLiteral("Crash reports cannot be sent: the crash "
                                                "reporter")),
                 qPrintable(output));
        QTRY_COMPARE(dumpsIn(crashes).size(), crash);
        QVERIFY(ageDumps(crashes));
    }
    // The older of the two is the one kept in the end.
    const QStringList both
            = QDir(crashes).entryList({QStringLiteral("*.dmp")}, QDir::Files, QDir::Time);
    QCOMPARE(both.size(), 2);
    QFile older(crashes + QLatin1Char('/') + both.last());
    QVERIFY(older.open(QIODevice::ReadWrite));
    QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                              QFileDevice::FileModificationTime));
    older.close();
    const QString newest = both.first();

    QVERIFY(QFile::copy(QFileInfo(program).path() + QStringLiteral("/crashreporter"),
                        root + QStringLiteral("/bin/crashreporter")));
    {
        // A mail server that refuses service: the newest report's mail fails and its dump
        // stays; the other is declined and its dump goes.
        QTcpServer refusing;
        if (!refusing.listen(QHostAddress::LocalHost, quint16(reportMailPort)))
            QSKIP(qPrintable(QStringLiteral("the report port %1 is not free here: %2")
                                     .arg(reportMailPort)
                                     .arg(refusing.errorString())));
        QObject::connect(&refusing, &QTcpServer::newConnection, &refusing, [&refusing]() {
            while (QTcpSocket *client = refusing.nextPendingConnection()) {
                client->write("554 no service here\r\n");
                client->disconnectFromHost();
            }
        });
        ProgramRun run(display, home.path());
        QVERIFY(run.start({}, installed));
        const QString window = run.waitForWindow();
        QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
        const QString first = display.waitForWindow(QStringLiteral("Crash Reporter$"));
        QVERIFY2(!first.isEmpty(), qPrintable(run.output()));
        QVERIFY(display.sendKeys(first, {QStringLiteral("alt+s")}));
        QTRY_VERIFY_WITH_TIMEOUT(!reporterWindows(display).contains(first), childDeadlineMs);
        QVERIFY(dumpsIn(crashes).contains(newest));
        const QString second = display.waitForWindow(QStringLiteral("Crash Reporter$"));
        QVERIFY(!second.isEmpty());
        QVERIFY(display.sendKeys(second, {QStringLiteral("alt+d")}));
        QTRY_COMPARE(dumpsIn(crashes), QStringList{newest});
        // The failed one is not offered a second time by this start.
        QTest::qWait(1500);
        QVERIFY(reporterWindows(display).isEmpty());
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
        QVERIFY(run.waitForEnd());
    }
    {
        SmtpMailbox mailbox(reportMailPort);
        if (!mailbox.isReady())
            QSKIP(qPrintable(QStringLiteral("the report port %1 is not free here: %2")
                                     .arg(reportMailPort)
                                     .arg(mailbox.serverOutput())));
        ProgramRun run(display, home.path());
        QVERIFY(run.start({}, installed));
        const QString window = run.waitForWindow();
        QVERIFY2(!window.isEmpty(), qPrintable(run.output()));
        const QString reporter = display.waitForWindow(QStringLiteral("Crash Reporter$"));
        QVERIFY2(!reporter.isEmpty(), qPrintable(run.output()));
        QVERIFY(display.sendKeys(reporter, {QStringLiteral("alt+s")}));
        QTRY_VERIFY_WITH_TIMEOUT(!ownReport(mailbox, home.path()).isEmpty(), childDeadlineMs);
        const QString report = ownReport(mailbox, home.path());
        QVERIFY2(report.contains(QStringLiteral("ID: ") + QFileInfo(newest).baseName()),
                 qPrintable(report));
        QVERIFY2(reachesMain(report), qPrintable(report));
        QTRY_VERIFY(dumpsIn(crashes).isEmpty());
        QVERIFY(display.sendKeys(window, {QStringLiteral("ctrl+q")}));
        QVERIFY(run.waitForEnd());
    }
}

QTEST_MAIN(tst_AmbrelProgram)
#include "tst_ambrelprogram.moc"
