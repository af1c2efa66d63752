/*
 * Checks the text block that composeSystemInformation() builds: its lines and their order, the UTC
 * and local times, and the two installation lines that appear only when the installation file
 * exists. initTestCase() fixes the time zone and points the application paths at a temporary root,
 * which the other tests depend on. The age tests create the installation file there with a chosen
 * modification time, and cleanup() removes it again, so the tests do not depend on their order.
 */
#include "crashreporter/systeminformation.h"
#include "foundation/directories.h"
#include "foundation/productinfo.h"
#include "foundation/systeminfo.h"
#include "platform/platformnames.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

class tst_SystemInformation : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_rootPath;
    // All parts have one digit, so the expected text also proves the zero padding.
    const QDateTime m_now{QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC};

    // Returns the rest of the line after the first occurrence of start, or an empty string if
    // start is absent. Callers put a newline before the label; a bare "Time: " could also match
    // inside "Local Time: ".
    static QString lineAfter(const QString &text, const QString &start)
    {
        return text.section(start, 1).section(QLatin1Char('\n'), 0, 0);
    }

    // Usable only once initTestCase() has set m_rootPath; before that it would name
    // /bin/IConf.xml.
    QString installFile() const { return m_rootPath + QLatin1String("/bin/IConf.xml"); }

    void setInstallTime(const QDateTime &time)
    {
        QFile file(installFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<IConf/>\n");
        // Unflushed data would be written at close and move the time again.
        QVERIFY(file.flush());
        // Qt requires the file to be open for this call, so the time is set before the file object
        // closes it.
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

private slots:
    // In the POSIX form of TZ the sign is reversed: XST-3 means three hours ahead of UTC. It is
    // set before any local time is computed, since zone data may be cached.
    void initTestCase()
    {
        // Three hours east of UTC, so that local and UTC times differ in the block.
        qputenv("TZ", "XST-3");
        QVERIFY(m_root.isValid());
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("bin")));
        // The executable does not have to exist. installDirectory() has to come out as the parent
        // of its bin folder.
        setApplicationPaths(m_root.path() + QLatin1String("/bin/crashreporter"), 1);
        // The temporary directory may be reached through a symbolic link, so the expected root is
        // the resolved path, while the path handed over above is the unresolved one.
        m_rootPath = QDir(m_root.path()).canonicalPath();
        QCOMPARE(installDirectory(), m_rootPath);
    }

    // Qt Test calls this after each test function and each data row. With no file present,
    // remove() just returns false.
    void cleanup() { QFile::remove(installFile()); }

    void blockHoldsItsLinesInOrder()
    {
        const QString text = composeSystemInformation(m_now);
        // The closing empty string stands for the newline that ends the block, since split()
        // returns an empty part after it.
        const QStringList expected{QLatin1String("Product: ") + QLatin1String(productFullName()),
                                   QLatin1String("Version: ") + QLatin1String(productVersion()),
                                   QLatin1String("Build: ") + QLatin1String(productBuildStamp())
                                           + QLatin1Char('.') + QLatin1String(productBuildNumber()),
                                   QLatin1String("Variant: ") + Platform::platformName()
                                           + QLatin1Char(' ') + Platform::architectureName()
                                           + QLatin1Char(' ')
                                           + QLatin1String(targetArchitectureName()),
                                   QLatin1String("Operating System: ") + windowsVersionText()
                                           + QLatin1Char(' ') + processorArchitectureText(),
                                   QStringLiteral("Time: 2026-03-04 05:06:07 UTC"),
                                   QStringLiteral("Local Time: 2026-03-04 08:06:07"),
                                   QLatin1String("Locale: ") + QLocale::system().name(),
                                   QLatin1String("Root Directory: ") + m_rootPath,
                                   QLatin1String("User Home Directory: ") + homeDirectory(),
                                   QLatin1String("User Data Directory: ") + localAppDataDirectory(),
                                   QString()};
        // Without the installation file the block ends after the data directory's line.
        QCOMPARE(text.split(QLatin1Char('\n')), expected);
        QVERIFY(text.startsWith(QLatin1String("Product: ")));
        QVERIFY(!text.contains(QLatin1String("Installation")));
    }

    // A larger unit is used only once at least two of it fit, and the remainder is dropped. So 119
    // stays in seconds and 120 becomes 2 minutes; 7199 / 60 gives 119 minutes, and 172799 / 3600
    // gives 47 hours. Days are the largest unit, so a year reads 365 days. An installation time
    // later than the current time keeps its minus sign.
    void installationAgeIsCountedInTheLargestFittingUnit_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("age");
        QTest::newRow("just installed") << qint64(0) << "0 seconds";
        QTest::newRow("last second") << qint64(119) << "119 seconds";
        QTest::newRow("two minutes") << qint64(120) << "2 minutes";
        QTest::newRow("last minute") << qint64(7199) << "119 minutes";
        QTest::newRow("two hours") << qint64(7200) << "2 hours";
        QTest::newRow("last hour") << qint64(48 * 3600 - 1) << "47 hours";
        QTest::newRow("two days") << qint64(48 * 3600) << "2 days";
        QTest::newRow("a year") << qint64(365 * 86400 + 5) << "365 days";
        QTest::newRow("in the future") << qint64(-90) << "-90 seconds";
    }
    void installationAgeIsCountedInTheLargestFittingUnit()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, age);
        const QDateTime installed(QDate(2026, 1, 1), QTime(0, 0, 0), Qt::UTC);
        setInstallTime(installed);
        // The current time is passed in as installation time plus age, so the result does not
        // depend on the real clock.
        const QString text = composeSystemInformation(installed.addSecs(seconds));
        // Starting the tail at the data directory's line proves that the two installation lines
        // follow it directly and that nothing comes after them.
        const QString tail = QLatin1String("User Data Directory: ") + localAppDataDirectory()
                             + QLatin1String("\nInstallation Time: 2026-01-01 00:00:00 UTC\n"
                                             "Time Since Installation: ")
                             + age + QLatin1Char('\n');
        QVERIFY2(text.endsWith(tail), qPrintable(text));
        QCOMPARE(installationAgeText(seconds), age);
    }

    // Calls the function without a time, so it has to read the clock itself. With two readings a
    // second could pass in between, and the difference would be 10801 instead of 10800.
    void clockIsReadOnceForBothTimes()
    {
        const QString text = composeSystemInformation();
        const QString utc = lineAfter(text, QStringLiteral("\nTime: "));
        const QString local = lineAfter(text, QStringLiteral("\nLocal Time: "));
        QVERIFY(utc.endsWith(QLatin1String(" UTC")));
        const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        // Drops the four characters of " UTC". Both texts are then parsed without a zone, so
        // secsTo() gives the plain difference between the two printed times.
        const QDateTime asUtc = QDateTime::fromString(utc.chopped(4), format);
        const QDateTime asLocal = QDateTime::fromString(local, format);
        QVERIFY(asUtc.isValid() && asLocal.isValid());
        QCOMPARE(asUtc.secsTo(asLocal), qint64(3 * 3600));
    }
};

// The class is defined in a .cpp file, so its moc output has to be included here, after the
// definition.
QTEST_GUILESS_MAIN(tst_SystemInformation)
#include "tst_systeminformation.moc"
