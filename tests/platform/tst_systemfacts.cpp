/*
 * Checks what is read from Linux about the system, its mounts and its processes. The parsers for
 * os-release text and the mount table, and the rule for volume kinds, get fixed input, so their
 * results do not depend on the host. The mount lookups and process states ask the running system,
 * with /proc and a forked child as known subjects. The tests share no state.
 */
#include "platform/systemfacts.h"
#include "testregistry.h"

#include <QCoreApplication>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

class tst_SystemFacts : public QObject
{
    Q_OBJECT

private slots:
    void distributionNameFromOsRelease_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("pretty name")
                << QByteArray("NAME=\"Debian GNU/Linux\"\n"
                              "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                              "VERSION_ID=\"12\"\n")
                << "Debian GNU/Linux 12 (bookworm)";
        QTest::newRow("single quotes")
                << QByteArray("PRETTY_NAME='Fedora Linux 39'\n") << "Fedora Linux 39";
        // Between the quotes stands Say \"hi\" \$x: each backslash goes and the character after it
        // stays. The comment line before it is skipped.
        QTest::newRow("bare and escaped")
                << QByteArray("# comment\nPRETTY_NAME=\"Say \\\"hi\\\" \\$x\"\n")
                << "Say \"hi\" $x";
        QTest::newRow("name and version")
                << QByteArray("NAME=Alpine\nVERSION=\"3.19 (edge)\"\n") << "Alpine 3.19 (edge)";
        // The last line has no newline and must still be read.
        QTest::newRow("name and version id")
                << QByteArray("NAME=Arch\nVERSION_ID=rolling") << "Arch rolling";
        QTest::newRow("name only") << QByteArray("NAME=Gentoo\n") << "Gentoo";
        // An unused key, a blank line and a line without a key give no name. QCOMPARE takes null
        // and empty strings as equal, so either passes.
        QTest::newRow("nothing") << QByteArray("ID=x\n\n=broken\n") << QString();
    }
    void distributionNameFromOsRelease()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QCOMPARE(Platform::osReleaseName(text), name);
    }

    void operatingSystemTextIsNeverEmpty() { QVERIFY(!Platform::operatingSystemText().isEmpty()); }

    void mountTableFieldsAreUnescaped()
    {
        // The escapes are octal: \040 is 32, a space, and \134 is 92, a backslash. The line
        // without fields is dropped, so four lines give three entries.
        const QList<Platform::MountEntry> entries
                = Platform::parseMountTable("/dev/sda1 / ext4 rw,relatime 0 0\n"
                                            "//srv/My\\040Share /mnt/my\\040share cifs rw 0 0\n"
                                            "tmpfs /tmp/back\\134slash tmpfs rw 0 0\n"
                                            "garbage\n");
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).device, QByteArray("/dev/sda1"));
        QCOMPARE(entries.at(0).mountPoint, QByteArray("/"));
        QCOMPARE(entries.at(0).fileSystemType, QByteArray("ext4"));
        QCOMPARE(entries.at(1).device, QByteArray("//srv/My Share"));
        QCOMPARE(entries.at(1).mountPoint, QByteArray("/mnt/my share"));
        QCOMPARE(entries.at(2).mountPoint, QByteArray("/tmp/back\\slash"));
    }

    void volumeKindsByFileSystem_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<int>("kind");
        QTest::newRow("fixed disk") << QByteArray("ext4") << false << 2;
        QTest::newRow("usb stick") << QByteArray("vfat") << true << 1;
        QTest::newRow("nfs") << QByteArray("nfs4") << false << 3;
        QTest::newRow("samba") << QByteArray("cifs") << false << 3;
        QTest::newRow("cd") << QByteArray("iso9660") << true << 4;
        // A disc's file system gives 4 with the flag off too, so this kind does not hang on the
        // device being removable.
        QTest::newRow("dvd") << QByteArray("udf") << false << 4;
        QTest::newRow("tmpfs") << QByteArray("tmpfs") << false << 5;
        QTest::newRow("proc") << QByteArray("proc") << false << 0;
        QTest::newRow("sysfs") << QByteArray("sysfs") << false << 0;
    }
    void volumeKindsByFileSystem()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, removable);
        QFETCH(int, kind);
        QCOMPARE(Platform::volumeKindFor(type, removable), kind);
    }

    void mountOfPaths()
    {
        // Both / and /proc contain this path; the deeper mount must win.
        QCOMPARE(Platform::mountEntryFor(QStringLiteral("/proc/self")).fileSystemType,
                 QByteArray("proc"));
        QCOMPARE(Platform::mountEntryFor(QStringLiteral("/")).mountPoint, QByteArray("/"));
        // A path that does not exist gets an empty entry instead of falling back to the root
        // mount.
        QVERIFY(Platform::mountEntryFor(QStringLiteral("/no/such/path")).mountPoint.isEmpty());
        QVERIFY(Platform::volumeLabel("/no/such/device").isNull());
        QVERIFY(!Platform::isRemovableDevice("proc"));
    }

    // A child that has ended shows as a zombie until it is collected, then not at all.
    void stateOfProcesses()
    {
        // The process is running while it reads its own state, hence R.
        QCOMPARE(Platform::processState(QCoreApplication::applicationPid()), 'R');
        const pid_t child = ::fork();
        // _exit leaves at once, without running exit handlers or flushing stdio buffers copied
        // from the parent.
        if (child == 0)
            ::_exit(0);
        QVERIFY(child > 0);
        // The child ends in its own time, so its state is polled. waitpid has to come after this,
        // since it collects the zombie.
        QTRY_COMPARE(Platform::processState(child), 'Z');
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QCOMPARE(Platform::processState(child), '\0');
        QCOMPARE(Platform::processState(0), '\0');
    }
};

QTEST_GUILESS_MAIN(tst_SystemFacts)
#include "tst_systemfacts.moc"
