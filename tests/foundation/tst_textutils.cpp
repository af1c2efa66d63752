/*
 * Checks the text helpers: HTML escaping, base64, MD5, the XML of child nodes, lookup in pair
 * lists, and two ways of displaying control characters. The _data slots supply rows to the slot of
 * the same name. Base64 encoding and MD5 are also compared with Qt's own functions, and the
 * escaping rows are taken both ways, so an escaped text must lead back to its source. No slot
 * leaves state behind for another.
 */
#include "foundation/textutils.h"
#include "testregistry.h"

#include <QTest>
#include <QtXml>

class tst_TextUtils : public QObject
{
    Q_OBJECT

private slots:
    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("sample") << "a<b & c"
                                << "a&lt;b &amp; c";
        QTest::newRow("every character") << "&><\"'\u00b7"
                                         << "&amp;&gt;&lt;&quot;&apos;&middot;";
        // The ampersand of an existing entity is escaped like any other. Sparing it would lose the
        // difference between the entity and its text on the way back.
        QTest::newRow("entity-like text") << "&amp;lt;"
                                          << "&amp;amp;lt;";
        // These six characters are text, not an entity. Unescaping must give them back as written,
        // so it must not read its own output again and end up with a space.
        QTest::newRow("nbsp text") << "&nbsp;"
                                   << "&amp;nbsp;";
        QTest::newRow("plain") << "plain \u00e9 text"
                               << "plain \u00e9 text";
        QTest::newRow("empty") << ""
                               << "";
    }
    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(escapeHtml(text), escaped);
        QCOMPARE(unescapeHtml(escapeHtml(text)), text);
    }

    void unescaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        // Were the ampersand resolved first, the resulting &lt; would be taken for an entity too
        // and end as a single <. It has to come last, or all entities in one pass.
        QTest::newRow("ampersand last") << "&amp;lt;"
                                        << "&lt;";
        // This conversion goes one way: escaping leaves spaces as they are, as the sample row
        // shows.
        QTest::newRow("nbsp is a space") << "a&nbsp;b"
                                         << "a b";
        QTest::newRow("middot") << "&middot;"
                                << "\u00b7";
        QTest::newRow("all") << "&lt;&gt;&quot;&apos;&amp;"
                             << "<>\"'&";
        QTest::newRow("unknown entity kept") << "&copy;"
                                             << "&copy;";
    }
    void unescaping()
    {
        QFETCH(QString, text);
        // QTEST compares with the named column of the current row, so "plain" needs no QFETCH.
        QTEST(unescapeHtml(text), "plain");
    }

    void base64RoundTrips_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("one byte") << QByteArray("f") << "Zg==";
        QTest::newRow("two bytes") << QByteArray("fo") << "Zm8=";
        QTest::newRow("three bytes") << QByteArray("foo") << "Zm9v";
        // The explicit length of 4 keeps the leading zero byte, at which a plain C string would
        // already end.
        QTest::newRow("binary") << QByteArray("\x00\xff\x10\x80", 4) << "AP8QgA==";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void base64RoundTrips()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, encoded);
        QCOMPARE(base64Encode(data), encoded);
        QCOMPARE(base64Encode(data), QString::fromLatin1(data.toBase64()));
        QCOMPARE(base64Decode(encoded), data);
    }

    void base64RejectsBadLengths()
    {
        // Lengths 3 and 5 are not multiples of four. The whole input is refused: "Zm9vY" doesn't
        // even yield the foo held by its first four characters.
        QCOMPARE(base64Decode(QStringLiteral("Zm9")), QByteArray());
        QCOMPARE(base64Decode(QStringLiteral("Zm9vY")), QByteArray());
    }

    void md5OfTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("ascii") << "The quick brown fox jumps over the lazy dog";
        // In Latin-1 this text is 5 bytes; in UTF-8 it would be 7 and give another digest.
        QTest::newRow("latin-1 one byte per character") << "gr\u00fc\u00dfe";
    }
    void md5OfTexts()
    {
        QFETCH(QString, text);
        QCOMPARE(textMd5(text),
                 QString::fromLatin1(
                         QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5)
                                 .toHex()));
    }

    void childrenAsXml()
    {
        QDomDocument document;
        QVERIFY(document.setContent(QStringLiteral("<r>text<a x=\"1\"/><b>y &amp; z</b></r>")));
        const QString xml = domChildrenText(document.documentElement());
        // Line breaks are removed before comparing, so the test doesn't depend on where the XML
        // writer puts them. The DOM holds the ampersand decoded, so it has to be escaped again on
        // output.
        QCOMPARE(QString(xml).remove(QLatin1Char('\n')),
                 QStringLiteral("text<a x=\"1\"/><b>y &amp; z</b>"));
        QCOMPARE(domChildrenText(document.documentElement().firstChildElement()), QString());
    }

    void pairValues()
    {
        const QList<QPair<QString, QString>> pairs{
                {"name", "first"}, {"Name", "capital"}, {"name", "second"}, {"empty", ""}};
        // Of two entries with the same name the first one wins, and names are case-sensitive.
        QCOMPARE(pairValue(pairs, QStringLiteral("name")), QStringLiteral("first"));
        QCOMPARE(pairValue(pairs, QStringLiteral("Name")), QStringLiteral("capital"));
        QVERIFY(pairValue(pairs, QStringLiteral("empty")).isEmpty());
        // A present but empty value is non-null, while a missing name gives a null string.
        // QCOMPARE would take the two as equal, so isNull is asked directly.
        QVERIFY(!pairValue(pairs, QStringLiteral("empty")).isNull());
        QVERIFY(pairValue(pairs, QStringLiteral("NAME")).isNull());
        QVERIFY(pairValue({}, QStringLiteral("name")).isNull());
    }

    // The views show control characters as their pictures, one for one, and lay tabs out;
    // captions, tabs and menu entries write them as C escapes.
    void shownAndCaptionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("caption");
        QTest::newRow("line feed, tab, carriage return")
                << QStringLiteral("a\nb\tc\r.c") << QString::fromUtf8("a\u240Ab\tc\u240D.c")
                << QStringLiteral("a\\nb\\tc\\r.c");
        // A picture is U+2400 plus the code, so 0x1B becomes U+241B, but DEL (0x7F) has its own at
        // U+2421. In captions, codes other than the three in the row above become \x and two
        // upper-case hex digits.
        QTest::newRow("NUL, escape, DEL")
                << QString(QChar(0)) + QStringLiteral("\x1b\x7f")
                << QString::fromUtf8("\u2400\u241B\u2421") << QStringLiteral("\\x00\\x1B\\x7F");
        QTest::newRow("printable text is kept") << QString::fromUtf8("R&D caf\u00e9\u00a0x.c")
                                                << QString::fromUtf8("R&D caf\u00e9\u00a0x.c")
                                                << QString::fromUtf8("R&D caf\u00e9\u00a0x.c");
    }
    void shownAndCaptionTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, caption);
        QCOMPARE(shownText(text), shown);
        QCOMPARE(captionText(text), caption);
    }
};

QTEST_GUILESS_MAIN(tst_TextUtils)
#include "tst_textutils.moc"
