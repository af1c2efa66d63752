/*
 * Checks the coding of string lists as one text with semicolons between the items and backslashes
 * as escapes. Tables of rows test decoding and encoding apart, and roundTrip() then runs one into
 * the other.
 */
#include "properties/stringlistcoding.h"
#include "testregistry.h"

#include <QTest>

class tst_StringListCoding : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void roundTrip();
};

void tst_StringListCoding::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keepEmpty");
    QTest::addColumn<QStringList>("list");

    QTest::newRow("two items") << "a;b" << false << QStringList{"a", "b"};
    QTest::newRow("escaped separator") << "a\\;b" << false << QStringList{"a;b"};
    QTest::newRow("escaped backslash") << "a\\\\;b" << false << QStringList{"a\\", "b"};
    QTest::newRow("escaped letter") << "\\ab" << false << QStringList{"ab"};
    // A backslash at the very end has nothing to escape and stands for itself.
    QTest::newRow("trailing backslash") << "a\\" << false << QStringList{"a\\"};
    QTest::newRow("empty items dropped") << "a;;b;" << false << QStringList{"a", "b"};
    QTest::newRow("only separator") << ";" << false << QStringList{};
    QTest::newRow("empty") << "" << false << QStringList{};
    QTest::newRow("empty items kept") << "a;;b;" << true << QStringList{"a", "", "b", ""};
    // Without any separator there is still one item, the empty one. With keepEmpty false the same
    // text gives an empty list.
    QTest::newRow("empty text kept") << "" << true << QStringList{""};
    QTest::newRow("blanks are kept") << " a ; b " << false << QStringList{" a ", " b "};
}

void tst_StringListCoding::decode()
{
    QFETCH(QString, text);
    QFETCH(bool, keepEmpty);
    QFETCH(QStringList, list);
    QCOMPARE(decodeStringList(text, keepEmpty), list);
}

void tst_StringListCoding::encode_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QStringList{"a", "b"} << "a;b";
    QTest::newRow("escapes") << QStringList{"a;b", "c\\d"} << "a\\;b;c\\\\d";
    QTest::newRow("empty list") << QStringList{} << "";
    // An empty list gives the same text, so the two cannot be told apart after encoding. That is
    // why roundTrip() has no empty list.
    QTest::newRow("one empty item") << QStringList{""} << "";
    QTest::newRow("empty middle item") << QStringList{"a", "", "b"} << "a;;b";
}

void tst_StringListCoding::encode()
{
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QCOMPARE(encodeStringList(list), text);
}

void tst_StringListCoding::roundTrip()
{
    const QStringList lists[] = {{"C:\\dir;x", "\\\\server\\share\\", "end\\"},
                                 {"", "a", ""},
                                 {QString::fromUtf8("\xc3\xa9;\\")}};
    // Empty items must be kept here: the second list is encoded as ;a; and would otherwise come
    // back as just "a".
    for (const QStringList &list : lists)
        QCOMPARE(decodeStringList(encodeStringList(list), true), list);
}

QTEST_GUILESS_MAIN(tst_StringListCoding)
#include "tst_stringlistcoding.moc"
