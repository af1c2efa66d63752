/*
 * Checks how package versions and version ranges are read from text, written back and compared.
 * The table-driven checks come in pairs: a _data method fills rows, and Qt Test runs the method
 * with the same base name once per row. Throughout, -1 stands for an unspecified number, and many
 * rows pin down how such gaps behave. The range checks turn their candidates into versions with
 * PackageVersion::parse, so a parsing error can surface there too; look at parsesText first.
 */
#include "packages/packageversion.h"
#include "testregistry.h"

#include <QTest>

// Data columns pass through Qt's meta type system, so addColumn<PackageVersion> and QFETCH rely on
// this declaration. It has to stand at global scope and ahead of the first use.
Q_DECLARE_METATYPE(PackageVersion)

namespace {

// Shortens the rows below. Numbers left out become -1, so v(4) is "4 with any minor" in a
// comparison, while v(4, 0, 0) is exactly 4.00.
PackageVersion v(int major, int minor = -1, int revision = -1, int build = -1)
{
    return PackageVersion(major, minor, revision, build);
}

} // namespace

class tst_PackageVersion : public QObject
{
    Q_OBJECT

private slots:
    void parsesText_data();
    void parsesText();
    void parseResetsOnlyTheGivenSlots();
    void formatsText_data();
    void formatsText();
    void comparesWithWildcards_data();
    void comparesWithWildcards();
    void rangeContains_data();
    void rangeContains();
    void rangeText_data();
    void rangeText();
    void currentReleaseIsTheProductVersion();
};

// A text with a minor but no letter or third number gets revision 0, whereas a text without a
// minor leaves both minor and revision at -1. That difference matters later, because -1 matches
// anything in a comparison and 0 does not.
void tst_PackageVersion::parsesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");

    QTest::newRow("4.52") << "4.52" << 4 << 52 << 0;
    // A lower-case letter at the end of the minor is the revision, counted from a = 1, so b gives
    // 2 and z gives 26.
    QTest::newRow("letter") << "4.52b" << 4 << 52 << 2;
    QTest::newRow("third number") << "1.2.3" << 1 << 2 << 3;
    QTest::newRow("letter wins over third piece") << "4.52b.7" << 4 << 52 << 2;
    QTest::newRow("major only") << "5" << 5 << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1 << -1;
    // The capital stays part of the minor, and "52B" as a whole is not a number, so the minor
    // falls to 0 instead of 52.
    QTest::newRow("upper-case letter is no revision") << "4.52B" << 4 << 0 << 0;
    QTest::newRow("empty pieces dropped") << "4..52" << 4 << 52 << 0;
    QTest::newRow("leading and trailing dots") << ".4.52." << 4 << 52 << 0;
    QTest::newRow("4.5 reads like 4.05") << "4.5" << 4 << 5 << 0;
    QTest::newRow("z") << "4.52z" << 4 << 52 << 26;
    // The x is taken off as revision 24, which leaves nothing to read as the minor; that and the
    // word "beta" both count as 0, not as unspecified.
    QTest::newRow("words read as 0") << "beta.x" << 0 << 0 << 24;
    QTest::newRow("a letter alone as minor") << "4.a" << 4 << 0 << 1;
    QTest::newRow("only dots") << "..." << -1 << -1 << -1;
}

// QFETCH finds a column by the variable's name, so these names must match the strings given to
// addColumn.
void tst_PackageVersion::parsesText()
{
    QFETCH(QString, text);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);

    const PackageVersion version = PackageVersion::parse(text);
    QCOMPARE(version.major, major);
    QCOMPARE(version.minor, minor);
    QCOMPARE(version.revision, revision);
    // Text never supplies a build or a free text, so both must come back unset for every row.
    QCOMPARE(version.build, -1);
    QVERIFY(version.text.isEmpty());
}

// Covers the overload that writes through pointers. A null pointer means the caller does not want
// that part; the 9s and "old" are there to show which variables were written.
void tst_PackageVersion::parseResetsOnlyTheGivenSlots()
{
    int major = 9;
    int minor = 9;
    int revision = 9;
    QString text = QStringLiteral("old");
    int build = 9;
    PackageVersion::parse(QStringLiteral("4.52b"), nullptr, &minor, nullptr, &text, &build);
    QCOMPARE(major, 9);
    QCOMPARE(minor, 52);
    QCOMPARE(revision, 9);
    // Text and build are reset although the input says nothing about them, so a caller that passes
    // these pointers loses the earlier values.
    QVERIFY(text.isEmpty());
    QCOMPARE(build, -1);

    // A null string resets the numbers to -1, so values left from an earlier call cannot pass for
    // a result.
    PackageVersion::parse(QString(), &major, &minor, &revision, nullptr, nullptr);
    QCOMPARE(major, -1);
    QCOMPARE(minor, -1);
    QCOMPARE(revision, -1);
}

// The minor is padded to two digits, which is why 4.5 and 4.05 are the same version: both are read
// as minor 5 and shown as 4.05.
void tst_PackageVersion::formatsText_data()
{
    QTest::addColumn<PackageVersion>("version");
    QTest::addColumn<QString>("text");

    QTest::newRow("4.52") << v(4, 52, 0) << "4.52";
    QTest::newRow("minor padded") << v(4, 5, 0) << "4.05";
    QTest::newRow("revision letter") << v(4, 52, 2) << "4.52b";
    QTest::newRow("numbered revision") << v(1, 2, 3) << "1.02c";
    QTest::newRow("major only") << v(5) << "5";
    QTest::newRow("wide minor never cut") << v(4, 123, 0) << "4.123";
    // The letter is reached by counting on from 'a' (97): revision 27 gives 97 + 26 = 123, the
    // brace. There is no wrap-around or cut at z.
    QTest::newRow("revision 27 is the brace after z") << v(4, 52, 27) << "4.52{";
    QTest::newRow("no major shows nothing") << v(-1, 52, 2) << "";
    QTest::newRow("revision needs a minor") << v(4, -1, 2) << "4";
    QTest::newRow("text and build never shown") << v(4, 52, 0, 17) << "4.52";
    // Adding this revision to 'a' leaves the range of characters, so the replacement character is
    // expected in its place.
    QTest::newRow("revision past the character table")
            << v(4, 52, 0x7fffffff) << QStringLiteral("4.52") + QChar(0xFFFD);
}

void tst_PackageVersion::formatsText()
{
    QFETCH(PackageVersion, version);
    QFETCH(QString, text);
    // Set on every row to prove that toString() works from the numbers alone.
    version.text = QStringLiteral("free text");
    QCOMPARE(version.toString(), text);
}

// An unspecified minor, revision or build matches any value, but an unspecified major is an
// ordinary number below 0. Equality is therefore not transitive: 4 equals both 4.10 and 4.52,
// although 4.10 is less than 4.52. Sorting or searching that mixes such versions cannot rely on a
// strict order.
void tst_PackageVersion::comparesWithWildcards_data()
{
    QTest::addColumn<PackageVersion>("a");
    QTest::addColumn<PackageVersion>("b");
    // The answers of a == b, a < b, a <= b and a >= b.
    QTest::addColumn<QString>("answers");

    QTest::newRow("equal") << v(4, 52, 0) << v(4, 52, 0) << "==,<=,>=";
    QTest::newRow("older minor") << v(4, 10, 0) << v(4, 52, 0) << "<,<=";
    QTest::newRow("newer major") << v(5, 0, 0) << v(4, 52, 0) << ">=";
    QTest::newRow("wildcard minor, left") << v(4) << v(4, 52, 0) << "==,<=,>=";
    QTest::newRow("wildcard minor, right") << v(4, 52, 0) << v(4) << "==,<=,>=";
    QTest::newRow("wildcard revision") << v(4, 52) << v(4, 52, 2) << "==,<=,>=";
    QTest::newRow("major is no wildcard") << v(-1, -1, -1) << v(0, 0, 0) << "<,<=";
    QTest::newRow("revision decides") << v(4, 52, 0) << v(4, 52, 2) << "<,<=";
    QTest::newRow("both builds decide") << v(4, 52, 0, 3) << v(4, 52, 0, 2) << ">=";
    QTest::newRow("one build unspecified") << v(4, 52, 0, 3) << v(4, 52, 0) << "==,<=,>=";
}

void tst_PackageVersion::comparesWithWildcards()
{
    QFETCH(PackageVersion, a);
    QFETCH(PackageVersion, b);
    QFETCH(QString, answers);
    // Split into entries so that contains() compares whole answers; a search in the unsplit string
    // would find "<" inside "<=".
    const QStringList expected = answers.split(QLatin1Char(','));
    QCOMPARE(a == b, expected.contains(QStringLiteral("==")));
    QCOMPARE(a < b, expected.contains(QStringLiteral("<")));
    QCOMPARE(a <= b, expected.contains(QStringLiteral("<=")));
    QCOMPARE(a >= b, expected.contains(QStringLiteral(">=")));
}

void tst_PackageVersion::rangeContains_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("contained");

    QTest::newRow("only: itself") << "4.00"
                                  << "4.00" << true;
    QTest::newRow("only: wildcard minor") << "4.00"
                                          << "4" << true;
    QTest::newRow("only: another revision") << "4.00"
                                            << "4.00b" << false;
    QTest::newRow("span: inside") << "4.10-4.52"
                                  << "4.30" << true;
    QTest::newRow("span: upper end") << "4.10-4.52"
                                     << "4.52" << true;
    QTest::newRow("span: below") << "4.10-4.52"
                                 << "4.05" << false;
    // The upper end 4.52 has revision 0 and 4.52b has revision 2, so the letter already lies past
    // the end.
    QTest::newRow("span: above") << "4.10-4.52"
                                 << "4.52b" << false;
    QTest::newRow("or later") << "4.00-"
                              << "9.99" << true;
    QTest::newRow("or later: below") << "4.10-"
                                     << "4.00" << false;
    QTest::newRow("or earlier") << "-4.52"
                                << "3.00" << true;
    QTest::newRow("or earlier: above") << "-4.52"
                                       << "4.60" << false;
    // Only 4.00-4.10 counts here. If the last piece were taken as the end, 5.00 would be inside.
    QTest::newRow("further pieces ignored") << "4.00-4.10-9.00"
                                            << "5.00" << false;
    // A lone dash does not mean "every version": it matches a version without a major and rejects
    // 0.00.
    QTest::newRow("both ends open: a specified version") << "-"
                                                         << "0.00" << false;
    QTest::newRow("both ends open: no major") << "-"
                                              << "" << true;
}

void tst_PackageVersion::rangeContains()
{
    QFETCH(QString, range);
    QFETCH(QString, version);
    QFETCH(bool, contained);
    const PackageVersionRange parsed = PackageVersionRange::fromString(range);
    QCOMPARE(parsed.contains(PackageVersion::parse(version)), contained);
    // The product is at 4.52.
    QCOMPARE(parsed.excludesCurrentRelease(), !parsed.contains(PackageVersion::parse("4.52")));
}

void tst_PackageVersion::rangeText_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("text");

    QTest::newRow("to") << "4.10-4.52"
                        << "4.10 to 4.52";
    QTest::newRow("or later") << "4.10-"
                              << "4.10 or later";
    QTest::newRow("or earlier") << "-4.52"
                                << "4.52 or earlier";
    QTest::newRow("only") << "4.52"
                          << "4.52 only";
    // The ends are compared with the wildcard rule, so 4 equals 4.52 and the first end is the one
    // shown.
    QTest::newRow("equal ends read as only") << "4-4.52"
                                             << "4 only";
    QTest::newRow("both open") << "-"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_PackageVersion::rangeText()
{
    QFETCH(QString, range);
    QFETCH(QString, text);
    QCOMPARE(PackageVersionRange::fromString(range).toString(), text);
}

// Ties the product version to the literals used in this test; a new release number means going
// through the expectations here as well as the one in rangeContains().
void tst_PackageVersion::currentReleaseIsTheProductVersion()
{
    QCOMPARE(currentReleaseVersion().toString(), QStringLiteral("4.52"));
    QVERIFY(PackageVersionRange::fromString(QStringLiteral("-")).excludesCurrentRelease());
    QVERIFY(!PackageVersionRange::fromString(QStringLiteral("4.00-")).excludesCurrentRelease());
    QVERIFY(PackageVersionRange::fromString(QStringLiteral("4.60-")).excludesCurrentRelease());
}

// Nothing here needs a window, so a core application is enough. The moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_PackageVersion)
#include "tst_packageversion.moc"
