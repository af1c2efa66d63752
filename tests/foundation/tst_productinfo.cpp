/*
 * Pins down the fixed facts the product reports about itself: names, versions, build stamp, family
 * names, web links, credits and logo. Related answers are also checked against each other, so
 * changing one text without its counterpart fails here. The functions return plain C strings and
 * pointers, which the tests wrap in QByteArray to compare by content, keeping null results apart
 * where null has a meaning of its own.
 */
#include "foundation/productinfo.h"
#include "testregistry.h"

#include <QDate>
#include <QImage>
#include <QTest>
#include <QUrl>

class tst_ProductInfo : public QObject
{
    Q_OBJECT

private slots:
    void namesAndVersion()
    {
        // The full name is checked as a literal and again as short name, " for " and architecture
        // name, so the parts can't drift from the whole.
        QCOMPARE(QByteArray(productFullName()), QByteArray("KORVEL Quillbay for ARM"));
        QCOMPARE(QByteArray(productFullName()),
                 QByteArray(productShortName()) + " for " + targetArchitectureName());
        QCOMPARE(QByteArray(productTitle()), QByteArray(productFullName()));
        QCOMPARE(QByteArray(vendorName()), QByteArray("KORVEL"));
        QCOMPARE(QByteArray(productVersion()), QByteArray("4.52"));
        QCOMPARE(int(productMajorVersion()), 4);
        QCOMPARE(QByteArray(productMinorVersion()), QByteArray("52"));
        QCOMPARE(int(productFamilyCode()), 8);
        QVERIFY(productSupportsCpp());
        // A printf format for eight zero-padded hexadecimal digits: 0x1234 becomes 00001234.
        QCOMPARE(QByteArray(addressFormat()), QByteArray("%08x"));
        QCOMPARE(QByteArray(gccToolchainRelease()), QByteArray("9-2019-q4-major"));
        QCOMPARE(QByteArray(clangToolchainVersion()), QByteArray("10.0.0"));
        QCOMPARE(productAssemblerExtensions(), nullptr);
    }

    void composedVersionTextsAreMadeOnceAndKept()
    {
        const char *number = productVersionNumber();
        const char *text = productVersionText();
        QCOMPARE(QByteArray(number), QByteArray("4.52"));
        QCOMPARE(QByteArray(text), QByteArray("4.52"));
        QCOMPARE(productVersionNumber(), number);
        QCOMPARE(productVersionText(), text);
    }

    // The stamp is ten digits: eight for a date that must exist in the calendar, then a two-digit
    // sequence. The digit check covers the sequence too, which the date check doesn't look at.
    void buildStampIsADateAndSequence()
    {
        const QByteArray stamp(productBuildStamp());
        QCOMPARE(stamp.size(), 10);
        bool digits = false;
        stamp.toLongLong(&digits);
        QVERIFY(digits);
        QVERIFY(QDate::fromString(QString::fromLatin1(stamp.left(8)), QStringLiteral("yyyyMMdd"))
                        .isValid());
        const QByteArray number(productBuildNumber());
        QVERIFY(!number.isEmpty());
        number.toLongLong(&digits);
        QVERIFY(digits);
    }

    // Only the low byte of the code counts: 264 is 256 + 8 and so gives the same name as 8. A null
    // array in a row stands for a code without a name.
    void familyNamesByLowByteOfCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("0") << 0 << QByteArray();
        QTest::newRow("21") << 21 << QByteArray();
        QTest::newRow("255") << 255 << QByteArray();
        QTest::newRow("8") << 8 << QByteArray("ARM");
        QTest::newRow("264") << 264 << QByteArray("ARM");
    }
    void familyNamesByLowByteOfCode()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, name);
        const char *result = targetFamilyName(code);
        // QByteArray compares null and empty as equal, so the nameless case is checked on the raw
        // pointer; an empty string would not pass for null.
        if (name.isNull())
            QCOMPARE(result, nullptr);
        else
            QCOMPARE(QByteArray(result), name);
    }

    // Codes 1 to 20 must have a non-empty name, and the rows above place 21 just outside that
    // range. The pointer is tested before it is read, and a failure prints the code concerned.
    void everyProductCodeHasAName()
    {
        for (int code = 1; code <= 20; ++code)
            QVERIFY2(targetFamilyName(code) && *targetFamilyName(code),
                     qPrintable(QString::number(code)));
        // Ties the product's own code to the architecture name used in its full name.
        QCOMPARE(QByteArray(targetFamilyName(productFamilyCode())),
                 QByteArray(targetArchitectureName()));
    }

    void webLinksByExactKey_data()
    {
        // The vendor address ends with a slash, which is cut off here so that appending "/forum"
        // doesn't double it.
        const QByteArray site = QByteArray(vendorWebAddress()).chopped(1);
        const QByteArray forum = site + "/forum";
        const QByteArray home = site + "/quillbay.html";
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("faq") << QByteArray("faq") << forum;
        QTest::newRow("suggestion") << QByteArray("suggestion") << forum;
        QTest::newRow("support") << QByteArray("support") << forum;
        QTest::newRow("questionnaire") << QByteArray("questionnaire") << forum;
        // Keys are case-sensitive, and one that isn't recognised falls back to the home page
        // instead of failing.
        QTest::newRow("FAQ is not faq") << QByteArray("FAQ") << home;
        QTest::newRow("empty") << QByteArray("") << home;
        QTest::newRow("other") << QByteArray("download") << home;
    }
    void webLinksByExactKey()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray(productWebLink(key.constData())), expected);
    }

    // The packages link carries its key as the query of a redirect page. A null key is allowed and
    // gives the same link as an empty one.
    void webAddressesAreAbsolute()
    {
        QVERIFY(QByteArray(vendorWebAddress()).endsWith('/'));
        const QUrl packages(QString::fromLatin1(productWebLink("packages")));
        QVERIFY(packages.isValid());
        QCOMPARE(packages.path(), QStringLiteral("/redirect.php"));
        QCOMPARE(packages.query(), QStringLiteral("packages"));
        for (const char *key : {"faq", "packages", "home"}) {
            const QUrl url(QString::fromLatin1(productWebLink(key)));
            QVERIFY(url.scheme().startsWith(QLatin1String("http")));
            QVERIFY(!url.host().isEmpty());
        }
        QCOMPARE(QByteArray(productWebLink(nullptr)), QByteArray(productWebLink("")));
    }

    // The null entry after the two lines lets a caller walk the array without knowing its length.
    void creditsAreTwoLinesEndedByNull()
    {
        const char *const *credits = productCredits();
        QVERIFY(credits[0] && *credits[0]);
        QVERIFY(credits[1] && *credits[1]);
        QCOMPARE(credits[2], nullptr);
    }

    void logoIsAnRgbaPngOfItsSize()
    {
        // Starting at -1 shows that the call sets the length. It must exceed 8 before the eight
        // signature bytes are read, and decoding then confirms that the length covers a usable
        // image.
        int length = -1;
        const uchar *png = productLogoPng(length);
        QVERIFY(png);
        QVERIFY(length > 8);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(png), 8),
                 QByteArray("\x89PNG\r\n\x1a\n", 8));
        const QImage image = QImage::fromData(png, length, "PNG");
        QCOMPARE(image.size(), QSize(140, 92));
        QVERIFY(image.hasAlphaChannel());
    }
};

QTEST_GUILESS_MAIN(tst_ProductInfo)
#include "tst_productinfo.moc"
