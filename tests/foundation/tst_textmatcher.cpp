/*
 * Checks the searches done by TextMatcher: literal text and regular expressions, whole words,
 * case, minimal and greedy matching, and searching from the end. Qt Test calls a _data slot first
 * and then runs the slot of the same name once per row, which fetches its values by column name.
 * The tests build their own matchers and share no state, so they can run in any order.
 */
#include "foundation/findparameters.h"
#include "foundation/textmatcher.h"

#include "testregistry.h"

#include <QtTest>

class TestTextMatcher : public QObject
{
    Q_OBJECT

private slots:
    void firstMatch_data();
    void firstMatch();
    void partOfLargerText();
    void backwards();
    void invalidExpressionIsReported();
    void lineLocality_data();
    void lineLocality();
};

void TestTextMatcher::firstMatch_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    const int re = FindParameters::RegularExpression;
    const int word = FindParameters::WholeWords;
    const int matchCase = FindParameters::MatchCase;
    QTest::newRow("literal dot") << "a.c" << 0 << "abc a.c" << 4 << 3;
    QTest::newRow("regexp dot") << "a.c" << re << "abc a.c" << 0 << 3;
    QTest::newRow("literal specials") << "(x|y)*" << 0 << "x (x|y)*" << 2 << 6;
    QTest::newRow("case folded") << "TODO" << 0 << "x todo" << 2 << 4;
    QTest::newRow("case kept") << "TODO" << matchCase << "x todo TODO" << 7 << 4;
    // The underscore counts as a word character: foo_x at 0 and xfoo at 6 are passed over, and the
    // search goes on to the foo at 11.
    QTest::newRow("whole word retries") << "foo" << word << "foo_x xfoo foo" << 11 << 3;
    QTest::newRow("whole word at ends") << "foo" << word << "foo" << 0 << 3;
    QTest::newRow("whole word none") << "foo" << word << "foobar _foo" << -1 << 0;
    QTest::newRow("minimal by default") << "a.*b" << re << "a1b2b" << 0 << 3;
    QTest::newRow("greedy") << "a.*b" << (re | FindParameters::Greedy) << "a1b2b" << 0 << 5;
    // x* also matches nothing at 0 and at 1. Such empty matches don't count, so the first result
    // is xx at 2.
    QTest::newRow("empty matches skipped")
            << "x*" << (re | FindParameters::Greedy) << "abxx" << 2 << 2;
    // Minimal matching alone would stop at 45, inside a word. The whole-word rule has to let the
    // match grow to 4567 instead of dropping it, while 123 is ruled out by the a before it.
    QTest::newRow("whole word takes a longer match")
            << "\\d{2,}" << (re | word) << "a123 4567" << 5 << 4;
    QTest::newRow("whole word, minimal, longer") << "\\d+" << (re | word) << "123" << 0 << 3;
    QTest::newRow("tag") << "(//|/\\*)\\s*\\b(TODO|FIXME)\\b" << (re | matchCase)
                         << "int a; /* FIXME later" << 7 << 8;
    QTest::newRow("tag needs a word start")
            << "(//|/\\*)\\s*\\b(TODO|FIXME)\\b" << (re | matchCase) << "// xTODO" << -1 << 0;
    QTest::newRow("no text") << "" << 0 << "abc" << -1 << 0;
}

void TestTextMatcher::firstMatch()
{
    QFETCH(QString, find);
    QFETCH(int, flags);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);

    const TextMatcher matcher(find, flags);
    const TextMatcher::Match match = matcher.find(text);
    QCOMPARE(match.position, position);
    // Rows without a match have a filler in the length column, which is not compared.
    if (position >= 0)
        QCOMPARE(match.length, length);
}

void TestTextMatcher::partOfLargerText()
{
    // Positions count from the part's start, and whole words see the part's ends as ends.
    const QString buffer = QStringLiteral("xfoo\nfoo bar\n");
    // Offset 5 is just after the line break, so the part is "foo bar" and its match at 0 is the
    // one at 5 in the whole buffer.
    const TextMatcher matcher(QStringLiteral("foo"), FindParameters::WholeWords);
    const TextMatcher::Match inLine = matcher.find(buffer.midRef(5, 7));
    QCOMPARE(inLine.position, 0);
    QCOMPARE(inLine.length, 3);
    QCOMPARE(matcher.find(buffer).position, 5);
    QVERIFY(!matcher.find(buffer.midRef(0, 4)).isValid());
}

void TestTextMatcher::backwards()
{
    const TextMatcher matcher(QStringLiteral("ab"), 0);
    const QString text = QStringLiteral("ab ab ab");
    // Matches start at 0, 3 and 6. With 5 given, the one at 6 is out of reach and the one at 3 is
    // the last left.
    QCOMPARE(matcher.findBackwards(text).position, 6);
    QCOMPARE(matcher.findBackwards(text, 5).position, 3);
    QVERIFY(!matcher.findBackwards(text.left(1)).isValid());
}

void TestTextMatcher::invalidExpressionIsReported()
{
    const TextMatcher matcher(QStringLiteral("a(b"), FindParameters::RegularExpression);
    QVERIFY(!matcher.isValid());
    QVERIFY(matcher.errorString().contains(QLatin1String("offset")));
    // A matcher with a broken expression can still be asked to search; it finds nothing, even in
    // text equal to the pattern.
    QVERIFY(!matcher.find(QStringLiteral("a(b")).isValid());
    // The same text taken literally is fine.
    QVERIFY(TextMatcher(QStringLiteral("a(b"), 0).isValid());
}

void TestTextMatcher::lineLocality_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("local");
    QTest::newRow("literal with a dollar") << "$x" << 0 << true;
    QTest::newRow("classes") << "\\w+\\s*\\(" << 1 << true;
    // An end anchor and a look-ahead depend on what follows the match, so they are not line-local;
    // the dollar in the literal row is plain text.
    QTest::newRow("end anchor") << "x$" << 1 << false;
    QTest::newRow("look-ahead") << "x(?!y)" << 1 << false;
}

void TestTextMatcher::lineLocality()
{
    QFETCH(QString, find);
    QFETCH(int, flags);
    QFETCH(bool, local);
    QCOMPARE(TextMatcher(find, flags).isLineLocal(), local);
}

QTEST_GUILESS_MAIN(TestTextMatcher)
#include "tst_textmatcher.moc"
