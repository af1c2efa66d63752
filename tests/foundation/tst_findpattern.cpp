// The compiled find text of the editors: literal and regular-expression matching in both
// directions, case, greediness and whole words, counting, capture substitution, and the
// patterns that cannot be used (not compiling, too much work, text that is not UTF-16).

#include "foundation/findparameters.h"
#include "foundation/findpattern.h"
#include "testregistry.h"

#include <QTest>

class tst_FindPattern : public QObject
{
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void count_data();
    void count();
    void substitute_data();
    void substitute();
    void anExpressionThatDoesNotCompileSaysWhere();
    void aCatastrophicExpressionGivesUpAndSaysSo();
    void loneSurrogatesDoNotStopTheSearch();
};

namespace {

constexpr int Rx = FindParameters::RegularExpression;
constexpr int Word = FindParameters::WholeWords;
constexpr int Case = FindParameters::MatchCase;
constexpr int Greedy = FindParameters::Greedy;

} // namespace

void tst_FindPattern::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("forwards");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("length");

    QTest::newRow("literal") << "b" << 0 << "abcabc" << 0 << true << 1 << 1;
    QTest::newRow("literal from a column") << "b" << 0 << "abcabc" << 2 << true << 4 << 1;
    QTest::newRow("literal case-insensitive") << "ABC" << 0 << "xabc" << 0 << true << 1 << 3;
    QTest::newRow("literal match case") << "ABC" << Case << "xabc" << 0 << true << -1 << 0;
    QTest::newRow("literal metacharacters")
            << "a.b(c)*[d]$" << 0 << "xa.b(c)*[d]$" << 0 << true << 1 << 11;
    QTest::newRow("literal backslash digit") << "\\1" << 0 << "a\\1" << 0 << true << 1 << 2;
    QTest::newRow("literal backwards") << "b" << 0 << "abcabc" << 3 << false << 1 << 1;
    QTest::newRow("backwards starts at the column") << "b" << 0 << "abcabc" << 4 << false << 4 << 1;
    QTest::newRow("backwards before the line") << "a" << 0 << "abc" << -1 << false << -1 << 0;
    QTest::newRow("forwards past the end") << "a" << 0 << "abc" << 9 << true << -1 << 0;
    QTest::newRow("whole word skips a part")
            << "count" << Word << "counter count" << 0 << true << 8 << 5;
    QTest::newRow("whole word backwards")
            << "count" << Word << "count counter" << 12 << false << 0 << 5;
    QTest::newRow("underscore is a word character") << "a" << Word << "_a a" << 0 << true << 3 << 1;
    QTest::newRow("minimal by default") << "a.*b" << Rx << "xaxbxb" << 0 << true << 1 << 3;
    QTest::newRow("greedy") << "a.*b" << (Rx | Greedy) << "xaxbxb" << 0 << true << 1 << 5;
    QTest::newRow("expression case-insensitive") << "X+" << Rx << "axxb" << 0 << true << 1 << 1;
    QTest::newRow("empty matches never count")
            << "x*" << (Rx | Greedy) << "abxx" << 0 << true << 2 << 2;
    QTest::newRow("a minimal star never matches anything")
            << "x*" << Rx << "abxx" << 0 << true << -1 << 0;
    QTest::newRow("an empty text finds nothing") << "" << 0 << "abc" << 0 << true << -1 << 0;
    QTest::newRow("anchor is the line's start") << "^b" << Rx << "bab" << 1 << true << -1 << 0;
    QTest::newRow("lookbehind sees before the column")
            << "(?<=a)b" << Rx << "abab" << 2 << true << 3 << 1;
    QTest::newRow("expression backwards takes the last start")
            << "[0-9]+" << (Rx | Greedy) << "12 345 6" << 5 << false << 5 << 1;
    QTest::newRow("unicode word class")
            << "\\w+" << (Rx | Greedy) << "—\u00e9t\u00e9!" << 0 << true << 1 << 3;
}

void tst_FindPattern::find()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QString, line);
    QFETCH(int, start);
    QFETCH(bool, forwards);
    QFETCH(int, column);
    QFETCH(int, length);
    const FindPattern pattern(text, flags);
    QVERIFY(pattern.isValid());
    const FindPattern::Match match = pattern.find(line, start, forwards);
    QCOMPARE(match.column, column);
    if (column >= 0)
        QCOMPARE(match.length, length);
}

void tst_FindPattern::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("count");

    QTest::newRow("not overlapping") << "aa" << 0 << "aaaaa" << 2;
    QTest::newRow("whole words") << "foo" << Word << "foo foobar foo_ foo" << 2;
    QTest::newRow("zero-length matches are skipped") << "x*" << (Rx | Greedy) << "axbxxc" << 2;
    QTest::newRow("empty line") << "a" << 0 << "" << 0;
}

void tst_FindPattern::count()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QString, line);
    QFETCH(int, count);
    QCOMPARE(FindPattern(text, flags).count(line), count);
}

void tst_FindPattern::substitute_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");

    QTest::newRow("swap captures") << "(\\w+)=(\\w+)" << Rx << "x=y"
                                   << "\\2=\\1"
                                   << "y=x";
    QTest::newRow("whole match") << "b+" << (Rx | Greedy) << "abbc"
                                 << "<\\0>"
                                 << "<bb>";
    QTest::newRow("a capture that holds a reference is not read again") << "(..)(.)" << Rx << "\\2x"
                                                                        << "\\1"
                                                                        << "\\2";
    QTest::newRow("missing capture is empty") << "(a)" << Rx << "a"
                                              << "[\\5]"
                                              << "[]";
    QTest::newRow("literal fills in the match only") << "ab" << 0 << "xab"
                                                     << "\\0\\1"
                                                     << "ab";
    QTest::newRow("no references") << "a" << 0 << "a"
                                   << "plain"
                                   << "plain";
}

void tst_FindPattern::substitute()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QString, line);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    const FindPattern pattern(text, flags);
    const FindPattern::Match match = pattern.find(line, 0, true);
    QVERIFY(match.isValid());
    QCOMPARE(FindPattern::substitute(replacement, line, match), result);
}

void tst_FindPattern::anExpressionThatDoesNotCompileSaysWhere()
{
    const FindPattern pattern(QStringLiteral("a(b"), Rx);
    QVERIFY(!pattern.isValid());
    QVERIFY2(pattern.errorString().contains(QLatin1String("column 4")),
             qPrintable(pattern.errorString()));
    QVERIFY(!pattern.find(QStringLiteral("a(b"), 0, true).isValid());
    QCOMPARE(pattern.count(QStringLiteral("a(b")), 0);
    // The same text taken literally is fine.
    QVERIFY(FindPattern(QStringLiteral("a(b"), 0).isValid());
}

void tst_FindPattern::aCatastrophicExpressionGivesUpAndSaysSo()
{
    const FindPattern pattern(QStringLiteral("(\\w+\\s?)+$"), Rx | Greedy);
    const QString line = QString(5000, QLatin1Char('a')) + QLatin1Char('!');
    QVERIFY(!pattern.find(line, 0, true).isValid());
    QVERIFY(pattern.limitReached());
    // Once it gave up, the pattern finds nothing more until it is cleared.
    QVERIFY(!pattern.find(QStringLiteral("abc"), 0, true).isValid());
    pattern.clearLimitReached();
    QVERIFY(pattern.find(QStringLiteral("abc"), 0, true).isValid());
}

void tst_FindPattern::loneSurrogatesDoNotStopTheSearch()
{
    const QString line = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd");
    const FindPattern pattern(QStringLiteral("c"), Rx);
    const FindPattern::Match match = pattern.find(line, 0, true);
    QCOMPARE(match.column, 3);
    QVERIFY(!pattern.limitReached());
}

QTEST_GUILESS_MAIN(tst_FindPattern)
#include "tst_findpattern.moc"
