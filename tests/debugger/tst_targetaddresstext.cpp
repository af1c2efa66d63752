// The variable views' address texts: eight digits for a 32-bit target, all sixteen when the
// address needs them, so that a 64-bit program's addresses are never cut.
#include "testregistry.h"

#include "debugger/targetvaluewalker.h"

#include <QTest>

class tst_TargetAddressText : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
};

void tst_TargetAddressText::addresses_data()
{
    QTest::addColumn<quint64>("address");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "0x00000000";
    QTest::newRow("ram") << quint64(0x20000010) << "0x20000010";
    QTest::newRow("top of 32 bits") << quint64(0xffffffff) << "0xffffffff";
    QTest::newRow("a 64-bit program's data") << quint64(0x555555558020) << "0x0000555555558020";
    QTest::newRow("top of 64 bits") << quint64(~0ull) << "0xffffffffffffffff";
}

void tst_TargetAddressText::addresses()
{
    QFETCH(quint64, address);
    QFETCH(QString, text);
    QCOMPARE(TargetValueWalker::addressText(address), text);
}

QTEST_GUILESS_MAIN(tst_TargetAddressText)
#include "tst_targetaddresstext.moc"
