/*
 * Checks the words that machine names reduce to and that the running machine has names of its own.
 */
#include "platform/platformnames.h"
#include "testregistry.h"

#include <QTest>

class tst_PlatformNames : public QObject
{
    Q_OBJECT

private slots:
    void machineNamesMapOntoArchitectureWords_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("x86_64") << "x86_64"
                                << "x64";
        QTest::newRow("i686") << "i686"
                              << "x86";
        // 64-bit and 32-bit ARM share one word, so the result does not tell them apart.
        QTest::newRow("aarch64") << "aarch64"
                                 << "arm";
        QTest::newRow("armv7l") << "armv7l"
                                << "arm";
        // A machine without a word of its own gives "unknown", not an empty string.
        QTest::newRow("unknown") << "riscv64"
                                 << "unknown";
    }
    void machineNamesMapOntoArchitectureWords()
    {
        QFETCH(QString, machine);
        QFETCH(QString, expected);
        QCOMPARE(Platform::architectureNameForMachine(machine), expected);
    }

    void runningMachineHasAName()
    {
        // The platform is fixed to Linux, while the architecture depends on the host and need only
        // be non-empty.
        QCOMPARE(Platform::platformName(), QStringLiteral("Linux"));
        QVERIFY(!Platform::architectureName().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_PlatformNames)
#include "tst_platformnames.moc"
