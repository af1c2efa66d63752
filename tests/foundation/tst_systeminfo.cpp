/*
 * Checks what the system queries report on a Linux machine against independent sources: `uname`,
 * `getconf`, `stat`, `/etc/os-release` and `/sys/class/net`. The Windows naming rules are tested
 * apart from the host, by passing hand-filled facts to `windowsVersionTextFor`. Expectations that
 * depend on the machine are skipped or widened where it does not offer the case.
 */
#include "foundation/systeminfo.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/utsname.h>

namespace {

// Ignores the exit code and error output. A program that cannot be started yields an empty array,
// which callers must take into account.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(childDeadlineMs);
    return process.readAllStandardOutput().trimmed();
}

// Reads exactly six bytes, so `address` must point to at least that many. The lower-case,
// colon-separated form matches what the kernel writes in sysfs, so the two compare as plain text:
// bytes 0x02, 0x0a, ... become "02:0a:...".
QString macText(const quint8 *address)
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QString::asprintf(i ? ":%02x" : "%02x", address[i]);
    return text;
}

} // namespace

// Lets the struct travel through a test data column and `QFETCH`; it has to be declared before the
// first use there.
Q_DECLARE_METATYPE(WindowsVersionFacts)

class tst_SystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void windowsVersionNames_data()
    {
        QTest::addColumn<WindowsVersionFacts>("facts");
        QTest::addColumn<QString>("name");
        // Fields not set here keep the struct's own defaults. In the rows below, product types 2
        // and 3 both stand for a server, and the default 1 for a workstation.
        const auto nt = [](int major, int minor, int type = 1) {
            WindowsVersionFacts f;
            f.majorVersion = major;
            f.minorVersion = minor;
            f.productType = type;
            return f;
        };
        WindowsVersionFacts failed;
        failed.queried = false;
        QTest::newRow("query failed") << failed << "Unknown";
        QTest::newRow("NT 3") << nt(3, 51) << "Windows NT 3.51";
        QTest::newRow("NT 4") << nt(4, 0) << "Windows NT 4.0";
        QTest::newRow("2000") << nt(5, 0) << "Windows 2000";
        QTest::newRow("XP") << nt(5, 1) << "Windows XP";
        // Version 5.2 is shared by several products: with product type 1, architecture 9 selects
        // the XP x64 name, while the same facts without it give "Windows Server 2003" further
        // down.
        WindowsVersionFacts xp64 = nt(5, 2);
        xp64.processorArchitecture = 9;
        QTest::newRow("XP x64") << xp64 << "Windows XP Professional x64 Edition";
        // Both the suite bit and `serverR2` are set, so this row fixes the order of the checks:
        // the suite wins over R2.
        WindowsVersionFacts home = nt(5, 2, 3);
        home.suiteMask = 0x8000;
        home.serverR2 = true;
        QTest::newRow("Home Server before R2") << home << "Windows Home Server";
        WindowsVersionFacts r2 = nt(5, 2, 3);
        r2.serverR2 = true;
        QTest::newRow("2003 R2") << r2 << "Windows Server 2003 R2";
        QTest::newRow("2003") << nt(5, 2, 3) << "Windows Server 2003";
        QTest::newRow("x86 workstation 5.2") << nt(5, 2) << "Windows Server 2003";
        QTest::newRow("Vista") << nt(6, 0) << "Windows Vista";
        QTest::newRow("2008") << nt(6, 0, 3) << "Windows Server 2008";
        QTest::newRow("7") << nt(6, 1) << "Windows 7";
        QTest::newRow("2008 R2") << nt(6, 1, 2) << "Windows Server 2008 R2";
        QTest::newRow("8") << nt(6, 2) << "Windows 8";
        QTest::newRow("2012") << nt(6, 2, 3) << "Windows Server 2012";
        // The flag outranks both the reported minor version and the product type: 6.2 with type 3
        // alone is "Windows Server 2012", but with the flag it is "Windows 8.1".
        WindowsVersionFacts confirmed = nt(6, 2, 3);
        confirmed.minorAtLeast3 = true;
        QTest::newRow("8.1 confirmed") << confirmed << "Windows 8.1";
        QTest::newRow("8.1") << nt(6, 3) << "Windows 8.1";
        QTest::newRow("2012 R2") << nt(6, 3, 3) << "Windows Server 2012 R2";
        QTest::newRow("10") << nt(10, 0) << "Windows 10";
        WindowsVersionFacts release = nt(10, 0);
        release.releaseId = QStringLiteral("1909");
        QTest::newRow("10 with release") << release << "Windows 10 1909";
        WindowsVersionFacts server = nt(10, 0, 2);
        server.releaseId = QStringLiteral("1809");
        QTest::newRow("server 10 with release") << server << "Windows Server 2016 1809";
        QTest::newRow("server 10") << nt(10, 0, 3) << "Windows Server 2016";
        // Versions without a name of their own fall back to their numbers: 10.1 gives "Windows
        // 10.1", 6.4 gives "Windows 6.4", and a server 11.0 keeps the word "Server".
        QTest::newRow("10.1") << nt(10, 1) << "Windows 10.1";
        QTest::newRow("server 11.0") << nt(11, 0, 3) << "Windows Server 11.0";
        QTest::newRow("6.4") << nt(6, 4) << "Windows 6.4";
        // Platform 1 has its own names: 4.0 is "Windows 95" here but "Windows NT 4.0" in the `nt`
        // row above.
        const auto nine = [](int minor) {
            WindowsVersionFacts f;
            f.platformId = 1;
            f.majorVersion = 4;
            f.minorVersion = minor;
            return f;
        };
        QTest::newRow("Me") << nine(90) << "Windows 9x 4.90";
        QTest::newRow("98") << nine(10) << "Windows 98";
        QTest::newRow("95") << nine(0) << "Windows 95";
        WindowsVersionFacts other = nt(3, 10);
        other.platformId = 0;
        QTest::newRow("other platform") << other << "Windows 3.10";
    }
    void windowsVersionNames()
    {
        QFETCH(WindowsVersionFacts, facts);
        QFETCH(QString, name);
        QCOMPARE(windowsVersionTextFor(facts), name);
    }

    void runningSystemIsNamedByDistributionAndKernel()
    {
        const QString text = windowsVersionText();
        QVERIFY(!text.isEmpty());
        utsname u{};
        QCOMPARE(uname(&u), 0);
        QVERIFY2(text.endsWith(QStringLiteral("Linux ") + QString::fromLocal8Bit(u.release)),
                 qPrintable(text));
        // The shell sources the file, so quoting in it is resolved as the format intends. Without
        // the file the output is empty and the prefix check below is skipped.
        const QString pretty = QString::fromUtf8(
                runTool(QStringLiteral("sh"),
                        {"-c", ". /etc/os-release 2>/dev/null && printf %s \"$PRETTY_NAME\""}));
        if (!pretty.isEmpty())
            QVERIFY2(text.startsWith(pretty + QLatin1String(", ")), qPrintable(text));
        // On Linux the version test still answers true, while there is no release id to report.
        QVERIFY(isWindows7OrLater());
        QVERIFY(windowsReleaseId().isEmpty());
    }

    void processorArchitectureOfThisMachine()
    {
        const QByteArray machine = runTool(QStringLiteral("uname"), {QStringLiteral("-m")});
        const QString text = processorArchitectureText();
        // Only x86_64 has its exact name checked; on other machines the text just has to be one of
        // the known names.
        if (machine == "x86_64")
            QCOMPARE(text, QStringLiteral("x64"));
        QVERIFY(QStringList({"x86", "x64", "arm", "ia64", "unknown"}).contains(text));
    }

    void processorCountIsTheOnlineCount()
    {
        const QByteArray online
                = runTool(QStringLiteral("getconf"), {QStringLiteral("_NPROCESSORS_ONLN")});
        // If `getconf` gave nothing, `toInt()` would yield 0 and the comparison would fail unless
        // the count were 0 too.
        QCOMPARE(processorCount(), online.toInt());
    }

    // The kernel's own list of interfaces: type 1 (Ethernet) with its address.
    void adaptersAreTheEthernetInterfaces()
    {
        // Keyed by interface name, so the order in which adapters are reported does not matter.
        QMap<QString, QString> expected;
        const QDir net(QStringLiteral("/sys/class/net"));
        for (const QString &name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile type(net.filePath(name + QLatin1String("/type")));
            QFile address(net.filePath(name + QLatin1String("/address")));
            if (!type.open(QIODevice::ReadOnly) || !address.open(QIODevice::ReadOnly))
                continue;
            if (type.readAll().trimmed() == "1")
                expected.insert(name, QString::fromLatin1(address.readAll().trimmed()));
        }

        QList<NetworkAdapter> all;
        all.append(NetworkAdapter{}); // records are appended after what is there
        networkAdapters(all, false);
        // The extra one is the blank record put in first, which the loop below skips by starting
        // at 1. Comparing sizes also catches an adapter reported twice, which the map would hide.
        QCOMPARE(all.size(), expected.size() + 1);
        QMap<QString, QString> seen;
        for (int i = 1; i < all.size(); ++i)
            seen.insert(QString::fromLatin1(all.at(i).description), macText(all.at(i).address));
        QCOMPARE(seen, expected);

        QList<NetworkAdapter> physical;
        networkAdapters(physical, true);
        int global = 0;
        // Bit 0x02 of the first byte marks a locally administered address, as virtual interfaces
        // often have. "02:..." has it set and is not counted; "00:..." is counted as physical.
        for (const QString &mac : expected)
            global += (mac.left(2).toInt(nullptr, 16) & 0x02) ? 0 : 1;
        QCOMPARE(physical.size(), global);
        for (const NetworkAdapter &adapter : physical)
            QCOMPARE(adapter.address[0] & 0x02, 0);
    }

    void volumeOfPaths()
    {
        // Both outputs start with values the call must overwrite, so a result left untouched would
        // be noticed.
        QString label = QStringLiteral("stale");
        int kind = -1;
        volumeInformation(QStringLiteral("/no/such/drive"), label, kind);
        QCOMPARE(kind, 0);
        QVERIFY(label.isNull());

        // Kind 0 is not limited to missing paths: `/proc` exists and gets it as well.
        volumeInformation(QStringLiteral("/proc"), label, kind);
        QCOMPARE(kind, 0);

        // Kind 5 is expected only where `/dev/shm` really is a tmpfs; elsewhere the check is
        // skipped.
        const QByteArray shmType = runTool(QStringLiteral("stat"), {"-f", "-c", "%T", "/dev/shm"});
        if (shmType == "tmpfs") {
            volumeInformation(QStringLiteral("/dev/shm"), label, kind);
            QCOMPARE(kind, 5);
        }
        // The tests may run on any kind of disk, so only the range 1 to 5 is required, which still
        // rules out 0.
        volumeInformation(QDir::currentPath(), label, kind);
        QVERIFY2(kind >= 1 && kind <= 5, qPrintable(QString::number(kind)));
    }
};

QTEST_GUILESS_MAIN(tst_SystemInfo)
#include "tst_systeminfo.moc"
