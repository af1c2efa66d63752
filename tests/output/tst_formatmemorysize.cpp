/*
 * Checks the text formatMemorySize gives for a 32-bit byte count in two ways. One table pairs
 * fixed values with their exact text, thousands commas included; the other sends values to the
 * numfmt program and compares its answer. QTest hands the rows of a _data function one at a time
 * to the function of the same name. Mode 0 counts in 1000s, mode 1 in 1024s with plain prefixes,
 * mode 2 in 1024s with binary prefixes.
 */
#include "testregistry.h"

#include "output/formatbytesize.h"

#include <QProcess>
#include <QTest>

class tst_FormatMemorySize : public QObject
{
    Q_OBJECT

private slots:
    void sizesReadInTheUnitMode_data();
    void sizesReadInTheUnitMode();
    void megaUnitsAgreeWithNumfmt_data();
    void megaUnitsAgreeWithNumfmt();
};

void tst_FormatMemorySize::sizesReadInTheUnitMode_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("bytesForm");
    QTest::addColumn<QString>("text");

    // Tenths are cut off, not rounded: 999999 / 1000 is 999.999 and reads 999.9 kB, never 1000.0.
    QTest::newRow("just below the unit") << 999999u << 0 << true << "999.9 kB";
    QTest::newRow("one unit") << 1000000u << 0 << true << "1 MB";
    QTest::newRow("a tenth") << 1100000u << 0 << true << "1.1 MB";
    QTest::newRow("two units") << 2000000u << 0 << true << "2 MB";
    QTest::newRow("binary prefix") << 1572864u << 2 << true << "1.5 MiB";
    QTest::newRow("binary plain prefix") << 1572864u << 1 << true << "1.5 MB";
    QTest::newRow("binary below the unit") << 1048575u << 1 << true << "1,023.9 KB";
    QTest::newRow("thousands") << 4000000000u << 0 << true << "4,000 MB";
    QTest::newRow("largest") << 0xFFFFFFFFu << 2 << true << "4,095.9 MiB";
    QTest::newRow("one byte") << 1u << 0 << true << "1 byte";
    QTest::newRow("bytes") << 999u << 0 << true << "999 bytes";
    QTest::newRow("binary bytes") << 1023u << 2 << true << "1023 bytes";
    // Without the bytes form even a value below one kilo takes the kilo unit: 999 / 1000 cuts to
    // 0.9.
    QTest::newRow("no bytes form") << 999u << 0 << false << "0.9 kB";
    QTest::newRow("kilo") << 1536u << 1 << true << "1.5 KB";
    QTest::newRow("zero") << 0u << 0 << true << "0 bytes";
}

void tst_FormatMemorySize::sizesReadInTheUnitMode()
{
    QFETCH(quint32, value);
    QFETCH(int, mode);
    QFETCH(bool, bytesForm);
    QFETCH(QString, text);
    QCOMPARE(formatMemorySize(value, mode, bytesForm), text);
}

void tst_FormatMemorySize::megaUnitsAgreeWithNumfmt_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("mode");
    // 1099999 is 1.099999 M and must cut to 1.0, where rounding would give 1.1.
    for (quint32 value : {1000000u, 1099999u, 1999999u, 25500000u, 999999999u})
        QTest::addRow("si %u", value) << value << 0;
    for (quint32 value : {1048576u, 1572864u, 1153433u, 104857599u, 1073741823u})
        QTest::addRow("iec %u", value) << value << 2;
}

void tst_FormatMemorySize::megaUnitsAgreeWithNumfmt()
{
    QFETCH(quint32, value);
    QFETCH(int, mode);
    QProcess numfmt;
    numfmt.start("numfmt",
                 {mode == 0 ? "--to=si" : "--to=iec-i",
                  "--round=towards-zero",
                  "--format=%.1f",
                  QString::number(value)});
    // Also fails when numfmt cannot be started, so the test needs it on the path.
    QVERIFY(numfmt.waitForFinished(60000));
    QCOMPARE(numfmt.exitCode(), 0);
    QString expected = QString::fromLatin1(numfmt.readAllStandardOutput()).trimmed();
    // numfmt always writes the tenth; a size in whole units is written without it here.
    expected.replace(QLatin1String(".0M"), QLatin1String("M"));
    // For 1572864 in mode 2 numfmt writes 1.5Mi; this space and the B added below make it 1.5 MiB.
    expected.replace(QLatin1Char('M'), QLatin1String(" M"));
    QCOMPARE(formatMemorySize(value, mode, true).remove(QLatin1Char(',')),
             expected + QLatin1Char('B'));
}

QTEST_GUILESS_MAIN(tst_FormatMemorySize)
#include "tst_formatmemorysize.moc"
