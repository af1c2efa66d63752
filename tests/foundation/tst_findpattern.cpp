// The compiled find text of the find commands: literal and regular-expression matching in both
// directions, case, greediness and whole words, counting, capture substitution, parts of a
// larger text, what a whole-buffer search may rely on, and the patterns that cannot be used
// (not compiling, too much work, text that is not UTF-16).

#include "foundation/findparameters.h"
#include "foundation/findpattern.h"
#include "testregistry.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

// Holds FindPattern to one answer however it is asked. A pattern is built from a text and flags
// and then searched; the setters for trusted text, captures and ASCII text may change how it
// matches but not what it finds, so several tests run differently set copies side by side. The one
// state a search leaves behind in a pattern is the reached work limit, which stays until it is
// cleared.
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
    void partOfLargerText();
    void anExpressionThatDoesNotCompileSaysWhere_data();
    void anExpressionThatDoesNotCompileSaysWhere();
    void aCatastrophicExpressionGivesUpAndSaysSo();
    void aLongTextIsNotTooMuchWork();
    void loneSurrogatesDoNotStopTheSearch();
    void trustedTextsFindTheSame();
    void asciiTextsFindTheSameWithoutUnicodeProperties();
    void lineLocality_data();
    void lineLocality();
    void requiredBytes_data();
    void requiredBytes();
    void onlyKAndSMatchCharactersOutsideAsciiWithoutCase();
    void literalsFindWhatTheEscapedExpressionFinds_data();
    void literalsFindWhatTheEscapedExpressionFinds();
};

namespace {

// Plain ints, because QTest checks the type of a streamed value against its column and the flags
// column holds int. A bare enumerator in a row would not fit.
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
    // A column of -1 means that nothing is found; the length is then 0 in the table and is not
    // compared.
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
    // The start column itself is included when searching backwards: from 4 the "b" at 4 is found,
    // while from 3 in the row above it is the one at 1.
    QTest::newRow("backwards starts at the column") << "b" << 0 << "abcabc" << 4 << false << 4 << 1;
    QTest::newRow("backwards before the line") << "a" << 0 << "abc" << -1 << false << -1 << 0;
    QTest::newRow("forwards past the end") << "a" << 0 << "abc" << 9 << true << -1 << 0;
    QTest::newRow("whole word skips a part")
            << "count" << Word << "counter count" << 0 << true << 8 << 5;
    QTest::newRow("whole word backwards")
            << "count" << Word << "count counter" << 12 << false << 0 << 5;
    QTest::newRow("underscore is a word character") << "a" << Word << "_a a" << 0 << true << 3 << 1;
    // Ignoring case, the Kelvin sign folds to "k" and the long s to "s", so a word test on letters
    // that also ignored case would take them for word characters. The expected column 1 says that
    // "foo" still starts a word after them.
    QTest::newRow("a Kelvin sign is no word character ignoring case")
            << "foo" << Word << QString::fromUtf8("\u212Afoo") << 0 << true << 1 << 3;
    QTest::newRow("a long s is no word character ignoring case")
            << "foo" << Word << QString::fromUtf8("\u017Ffoo") << 0 << true << 1 << 3;
    QTest::newRow("a Kelvin sign is no word character after an expression")
            << "fo+" << (Word | Rx) << QString::fromUtf8("foo\u212A") << 0 << true << 0 << 3;
    QTest::newRow("minimal by default") << "a.*b" << Rx << "xaxbxb" << 0 << true << 1 << 3;
    QTest::newRow("greedy") << "a.*b" << (Rx | Greedy) << "xaxbxb" << 0 << true << 1 << 5;
    QTest::newRow("expression case-insensitive") << "X+" << Rx << "axxb" << 0 << true << 1 << 1;
    QTest::newRow("empty matches never count")
            << "x*" << (Rx | Greedy) << "abxx" << 0 << true << 2 << 2;
    // A minimal star is content with nothing at every column, even in front of an "x". Since empty
    // matches never count, no column is left to report.
    QTest::newRow("a minimal star never matches anything")
            << "x*" << Rx << "abxx" << 0 << true << -1 << 0;
    QTest::newRow("an empty text finds nothing") << "" << 0 << "abc" << 0 << true << -1 << 0;
    QTest::newRow("anchor is the line's start") << "^b" << Rx << "bab" << 1 << true << -1 << 0;
    QTest::newRow("lookbehind sees before the column")
            << "(?<=a)b" << Rx << "abab" << 2 << true << 3 << 1;
    // Backwards means the last possible start, not the last whole run: from 5 the digit "5"
    // matches by itself with length 1, although "345" begins at 3.
    QTest::newRow("expression backwards takes the last start")
            << "[0-9]+" << (Rx | Greedy) << "12 345 6" << 5 << false << 5 << 1;
    QTest::newRow("unicode word class")
            << "\\w+" << (Rx | Greedy) << "—\u00e9t\u00e9!" << 0 << true << 1 << 3;
    QTest::newRow("literal dot") << "a.c" << 0 << "abc a.c" << 0 << true << 4 << 3;
    QTest::newRow("expression dot") << "a.c" << Rx << "abc a.c" << 0 << true << 0 << 3;
    QTest::newRow("literal alternation and star")
            << "(x|y)*" << 0 << "x (x|y)*" << 0 << true << 2 << 6;
    QTest::newRow("literal match case finds the right case")
            << "TODO" << Case << "x todo TODO" << 0 << true << 7 << 4;
    // The candidate at 0 is followed by an underscore and the one at 7 has an "x" before it. A
    // failed word test must move the search on, not end it, to reach 11.
    QTest::newRow("whole word retries")
            << "foo" << Word << "foo_x xfoo foo" << 0 << true << 11 << 3;
    QTest::newRow("whole word at both ends") << "foo" << Word << "foo" << 0 << true << 0 << 3;
    QTest::newRow("whole word none") << "foo" << Word << "foobar _foo" << 0 << true << -1 << 0;
    // The search starts inside "foo", yet the "f" before the start column still counts for the
    // word test. Without that look back, "oo" at 1 would pass.
    QTest::newRow("whole word from a column inside a word")
            << "oo" << Word << "foo oo" << 1 << true << 4 << 2;
    // The word test has to be part of the match, not a check made afterwards. Minimal matching
    // would stop at "45", where a digit follows; the failed test makes the expression take more
    // until "4567" ends at the end of the line.
    QTest::newRow("whole word takes a longer match")
            << "\\d{2,}" << (Rx | Word) << "a123 4567" << 0 << true << 5 << 4;
    QTest::newRow("whole word, minimal, takes a longer match")
            << "\\d+" << (Rx | Word) << "123" << 0 << true << 0 << 3;
    // Going backwards, the starts at 5 and 4 are refused because a digit stands before them, so
    // the whole of "345" is found. Without whole words the start at 5 would win.
    QTest::newRow("whole word, minimal, backwards")
            << "\\d+" << (Rx | Word) << "12 345 x" << 7 << false << 3 << 3;
    QTest::newRow("whole word alternation stays inside the word test")
            << "ab|cd" << (Rx | Word) << "xab cd" << 0 << true << 4 << 2;
    // An open "\Q" would turn whatever is put behind the text into literal characters, the closing
    // of the word test included. The match at 5 shows that the quote ends with the find text.
    QTest::newRow("whole word around an open quote")
            << "\\Qa.b" << (Rx | Word) << "xa.b a.b" << 0 << true << 5 << 3;
    QTest::newRow("tag comment") << "(//|/\\*)\\s*\\b(TODO|FIXME)\\b" << (Rx | Case)
                                 << "int a; /* FIXME later" << 0 << true << 7 << 8;
    QTest::newRow("tag needs a word start") << "(//|/\\*)\\s*\\b(TODO|FIXME)\\b" << (Rx | Case)
                                            << "// xTODO" << 0 << true << -1 << 0;
    QTest::newRow("backwards from the end") << "ab" << 0 << "ab ab ab" << 8 << false << 6 << 2;
    QTest::newRow("backwards from inside a match")
            << "ab" << 0 << "ab ab ab" << 5 << false << 3 << 2;
    // "ab" cannot fit into a line of one character, so a backwards search has no possible start
    // even though its start column is valid.
    QTest::newRow("backwards, the only match too long")
            << "ab" << 0 << "a" << 0 << false << -1 << 0;
    QTest::newRow("dollar is the line's end") << "o$" << Rx << "foo" << 0 << true << 2 << 1;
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
    // Without captures, in a text known to be well-formed, an expression is matched without
    // Qt's match objects: the matches are the same.
    FindPattern direct(text, flags);
    direct.setTrustedSubject(true);
    direct.setCapturesWanted(false);
    const FindPattern::Match same = direct.find(line, start, forwards);
    QCOMPARE(same.column, column);
    if (column >= 0)
        QCOMPARE(same.length, length);
    // Holds for rows without a match too: captures that were not wanted leave the pointer null, so
    // callers must test it before use.
    QVERIFY(!same.captures);
    // The call for a part of a text is given no direction, so it is comparable with the forward
    // rows only.
    if (forwards) {
        const FindPattern::Match inPart = direct.find(line.midRef(0), start);
        QCOMPARE(inPart.column, column);
    }
}

void tst_FindPattern::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("count");

    // Matches are taken at 0 and 2; the fifth "a" is left over, and overlapping matches would have
    // made four.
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
    // Capture 1 holds the two characters "\2". Were the filled-in text scanned again, it would
    // turn into capture 2 and the result would be "x".
    QTest::newRow("a capture that holds a reference is not read again") << "(..)(.)" << Rx << "\\2x"
                                                                        << "\\1"
                                                                        << "\\2";
    QTest::newRow("missing capture is empty") << "(a)" << Rx << "a"
                                              << "[\\5]"
                                              << "[]";
    // A literal has no groups, so "\1" is empty and "\0" alone gives "ab". The "x" before the
    // match must not leak in.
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
    // The columns of a match refer to the line it was found in, so substitute has to be given that
    // same line.
    QCOMPARE(FindPattern::substitute(replacement, line, match), result);
}

void tst_FindPattern::partOfLargerText()
{
    // Columns count from the part's start, and whole words see the part's ends as ends.
    const QString buffer = QStringLiteral("xfoo\nfoo bar\n");
    // In the buffer, "foo" stands at 1 behind an "x" and at 5 behind a line break. Only the second
    // passes the word test, so the whole buffer gives 5, the part that begins there gives 0, and
    // the part "xfoo" gives nothing.
    const FindPattern pattern(QStringLiteral("foo"), Word);
    const FindPattern::Match inLine = pattern.find(buffer.midRef(5, 7));
    QCOMPARE(inLine.column, 0);
    QCOMPARE(inLine.length, 3);
    QCOMPARE(pattern.find(buffer).column, 5);
    QVERIFY(!pattern.find(buffer.midRef(0, 4)).isValid());
    // An anchor at the end sees the part's end, and captures are those of the part.
    const FindPattern anchored(QStringLiteral("(b.)r$"), Rx);
    const FindPattern::Match atEnd = anchored.find(buffer.midRef(5, 7));
    // "bar" is at 9 in the buffer, and the part begins at 5, which makes 4.
    QCOMPARE(atEnd.column, 4);
    QVERIFY(atEnd.captures);
    QCOMPARE(atEnd.captures->captured(1), QStringLiteral("ba"));
}

void tst_FindPattern::anExpressionThatDoesNotCompileSaysWhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("where");

    // Columns in the message count from one: the text has three characters, and the missing
    // parenthesis is noticed behind the last, at 4.
    QTest::newRow("open group") << "a(b" << Rx << "column 4";
    // The same column as without whole words: what is wrapped around the text for the word test
    // must not shift the place reported to the user.
    QTest::newRow("open group, whole words") << "a(b" << (Rx | Word) << "column 4";
    // Wrapped for whole words, the text alone would close the wrapping group and compile.
    QTest::newRow("unbalanced, whole words") << "a)(?:b" << (Rx | Word) << "column 2";
}

void tst_FindPattern::anExpressionThatDoesNotCompileSaysWhere()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QString, where);
    const FindPattern pattern(text, flags);
    QVERIFY(!pattern.isValid());
    QVERIFY2(pattern.errorString().contains(where), qPrintable(pattern.errorString()));
    // A pattern that did not compile can still be searched with. It finds nothing and counts 0,
    // even in a text that holds its own characters.
    QVERIFY(!pattern.find(text, 0, true).isValid());
    QVERIFY(!pattern.find(text.midRef(0)).isValid());
    QCOMPARE(pattern.count(text), 0);
    // The same text taken literally is fine.
    QVERIFY(FindPattern(text, flags & ~Rx).isValid());
    QCOMPARE(FindPattern(text, flags & ~Rx).find(QStringLiteral("x ") + text).column, 2);
}

void tst_FindPattern::aCatastrophicExpressionGivesUpAndSaysSo()
{
    // The blank is optional, so a run of letters can be split between the repeats in a huge number
    // of ways. The "!" keeps "$" from matching, and all of these splits would have to be tried
    // before the search could fail.
    const FindPattern withCaptures(QStringLiteral("(\\w+\\s?)+$"), Rx | Greedy);
    // Matched directly, it gives up as well; a copy matches on its own.
    FindPattern direct = withCaptures;
    direct.setTrustedSubject(true);
    direct.setCapturesWanted(false);
    const FindPattern copy = direct;
    const QString line = QString(5000, QLatin1Char('a')) + QLatin1Char('!');
    // The cast gives the list one element type: direct is not const, while the other two pointers
    // point to const patterns.
    for (const FindPattern *pattern :
         {&withCaptures, static_cast<const FindPattern *>(&direct), &copy}) {
        QVERIFY(!pattern->find(line, 0, true).isValid());
        QVERIFY(pattern->limitReached());
        // Once it gave up, the pattern finds nothing more until it is cleared.
        QVERIFY(!pattern->find(QStringLiteral("abc"), 0, true).isValid());
        // The limit is set and cleared through a pointer to const, so const patterns do carry this
        // state from one search to the next. A caller that goes on to another text has to clear it
        // first.
        pattern->clearLimitReached();
        QVERIFY(pattern->find(QStringLiteral("abc"), 0, true).isValid());
    }
}

void tst_FindPattern::aLongTextIsNotTooMuchWork()
{
    // The work limit holds for each place a match is tried, not for a whole buffer: an
    // expression that backtracks a little everywhere still searches megabytes to the end.
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("word%1 other words\n").arg(i);
    // The only "x" in the whole text. Before it, starts within words read on into the next word,
    // find no "x" and backtrack, so the work adds up over the buffer while staying small at each
    // place.
    text += QStringLiteral("last lastx");
    const FindPattern pattern(QStringLiteral("\\w+\\s+\\w+x"), Rx | Greedy);
    FindPattern trusted = pattern;
    trusted.setTrustedSubject(true);
    FindPattern direct = trusted;
    direct.setCapturesWanted(false);
    // The three ways of matching: checked text with captures, trusted text with captures, and
    // trusted text without captures.
    for (const FindPattern *each : {&pattern,
                                    static_cast<const FindPattern *>(&trusted),
                                    static_cast<const FindPattern *>(&direct)}) {
        const FindPattern::Match match = each->find(text);
        QVERIFY(!each->limitReached());
        // "last lastx" is ten characters long, so the match has to start ten before the end.
        QCOMPARE(match.column, text.size() - 10);
    }
}

void tst_FindPattern::loneSurrogatesDoNotStopTheSearch()
{
    const QString line = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd");
    const FindPattern pattern(QStringLiteral("c"), Rx);
    const FindPattern::Match match = pattern.find(line, 0, true);
    // The lone surrogate at 2 takes up one column like any other code unit, so "c" stays at 3, and
    // at 2 in the part that begins one later.
    QCOMPARE(match.column, 3);
    QCOMPARE(pattern.find(line.midRef(1), 0).column, 2);
    // Text that is not UTF-16 must not pass for too much work: the reached limit would block later
    // searches with this pattern.
    QVERIFY(!pattern.limitReached());
    // A literal text with a lone surrogate still compiles and finds its like.
    const FindPattern literal(QString(QChar(0xDC00)) + QLatin1Char('c'), 0);
    QVERIFY(literal.isValid());
    QCOMPARE(literal.find(QStringLiteral("c") + QChar(0xDC00) + QStringLiteral("cd")).column, 1);
    // Made well-formed once, a text keeps its columns and can be trusted.
    const QString fixed = FindPattern::wellFormed(line);
    // One unit is replaced by one unit, so columns found in the well-formed copy hold for the
    // original line as well.
    QCOMPARE(fixed.size(), line.size());
    QCOMPARE(fixed.at(2), QChar(QChar::ReplacementCharacter));
    QCOMPARE(FindPattern::wellFormed(fixed), fixed);
}

void tst_FindPattern::trustedTextsFindTheSame()
{
    const QString text = QStringLiteral("int x = 1;\nQString name;  // TODO: \u00e9t\u00e9 123\n");
    // For the third expression, "1;" before the first line break is the only possible match, so
    // "$" has to match at the end of a line inside the text, not just at the end of the whole
    // text.
    const QString finds[] = {QStringLiteral("name"),
                             QStringLiteral("\\d+"),
                             QStringLiteral("\\w+;$"),
                             QStringLiteral("\u00c9T")};
    for (const QString &find : finds) {
        const FindPattern checked(find, Rx | Word);
        FindPattern trusted = checked;
        trusted.setTrustedSubject(true);
        for (int start = 0; start < text.size(); start += 7) {
            const FindPattern::Match a = checked.find(text, start);
            const FindPattern::Match b = trusted.find(text, start);
            QCOMPARE(b.column, a.column);
            QCOMPARE(b.length, a.length);
        }
        // Without this, the comparison would also pass if both patterns found nothing.
        QVERIFY(checked.find(text).isValid());
    }
}

void tst_FindPattern::asciiTextsFindTheSameWithoutUnicodeProperties()
{
    // Every ASCII character, between words, digits and blanks of each kind.
    QString text = QStringLiteral("int k = 0x1F;\tif (a_b >= 10) Return K;\v\f\r\n");
    // The loop includes the null character, which does not end a QString. The words between give
    // "\b", "\B" and the whole-word test edges next to each character.
    for (ushort c = 0; c < 0x80; ++c)
        text += QChar(c) + QStringLiteral(" w%1 ").arg(c);
    // A Kelvin sign in the expression matches 'k' and 'K' ignoring case either way.
    const QString expressions[] = {QStringLiteral("\\w+"),
                                   QStringLiteral("\\W+"),
                                   QStringLiteral("\\d+"),
                                   QStringLiteral("\\s+"),
                                   QStringLiteral("\\bw\\d\\b"),
                                   QStringLiteral("\\B\\d"),
                                   QStringLiteral("[[:alpha:]]+"),
                                   QStringLiteral("[[:punct:]]+"),
                                   QStringLiteral("[[:space:]]+"),
                                   QStringLiteral("[[:cntrl:]]"),
                                   QStringLiteral("[[:graph:]]+"),
                                   QStringLiteral("[[:print:]]+"),
                                   QStringLiteral("[[:upper:]][[:lower:]]"),
                                   QStringLiteral("[^[:lower:][:digit:]]+"),
                                   QStringLiteral("[[:alnum:]]+"),
                                   QStringLiteral("[[:word:]]+"),
                                   QStringLiteral("[[:blank:]]"),
                                   QStringLiteral("[[:xdigit:]]+"),
                                   QStringLiteral("\\h\\S"),
                                   QStringLiteral("\\p{Lu}"),
                                   QStringLiteral("\u212A"),
                                   QStringLiteral("\\p{L}+")};
    for (const QString &expression : expressions) {
        int matches = 0;
        for (const int flags : {Rx | Greedy, Rx | Case | Greedy, Rx | Word}) {
            FindPattern unicode(expression, flags);
            unicode.setTrustedSubject(true);
            unicode.setCapturesWanted(false);
            // The copy takes over trust and captures, so the ASCII setting is the only difference
            // between the two. That setting is a promise by the caller, and it holds here because
            // the text was built below 0x80.
            FindPattern ascii = unicode;
            ascii.setAsciiSubject(true);
            for (int start = 0; start <= text.size(); ++start) {
                const FindPattern::Match a = unicode.find(text, start);
                const FindPattern::Match b = ascii.find(text, start);
                const QString where = QStringLiteral("%1 (flags %2) from %3: %4+%5 against %6+%7")
                                              .arg(expression)
                                              .arg(flags)
                                              .arg(start)
                                              .arg(b.column)
                                              .arg(b.length)
                                              .arg(a.column)
                                              .arg(a.length);
                QVERIFY2(b.column == a.column && b.length == a.length, qPrintable(where));
                matches += a.isValid() ? 1 : 0;
            }
        }
        // Matches are summed over the three sets of flags, because one set may rightly find
        // nothing: the Kelvin sign does not match "k" when case counts.
        QVERIFY2(matches > 0, qPrintable(expression));
    }
}

void tst_FindPattern::lineLocality_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("local");

    QTest::newRow("literal with a dollar") << "$x" << 0 << true;
    // The word test looks at the neighbours of a match and still leaves a pattern line-local,
    // since a line break and the end of a part both end a word.
    QTest::newRow("literal, whole words") << "x" << Word << true;
    // "\s" can match a line break, so being line-local does not promise that a match stays within
    // one line. The rows that give false share something else: an anchor or a look-around that
    // depends on what lies around the match.
    QTest::newRow("classes") << "\\w+\\s*\\(" << Rx << true;
    QTest::newRow("classes, whole words") << "\\w+" << (Rx | Word) << true;
    QTest::newRow("end anchor") << "x$" << Rx << false;
    QTest::newRow("look-ahead") << "x(?!y)" << Rx << false;
    QTest::newRow("look-behind") << "(?<!y)x" << Rx << false;
    QTest::newRow("end of text") << "x\\z" << Rx << false;
}

void tst_FindPattern::lineLocality()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(bool, local);
    QCOMPARE(FindPattern(text, flags).isLineLocal(), local);
}

void tst_FindPattern::requiredBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    // A run of ASCII bytes that a match cannot do without. An empty value means that no such run
    // is known, not that nothing can match.
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("literal, match case") << "Needle" << Case << QByteArray("Needle");
    QTest::newRow("literal, whole words") << "Needle" << (Case | Word) << QByteArray("Needle");
    // Without case the letters stand in either case (requiredBytesIgnoreCase), but for k and
    // s, which characters outside ASCII also match: the text is cut there.
    QTest::newRow("any case") << "Needle" << 0 << QByteArray("Needle");
    // Cutting at "s" and "k" leaves "di" and "_quota", of which the second is given.
    QTest::newRow("any case, cut at k and s") << "disk_quota" << 0 << QByteArray("_quota");
    QTest::newRow("any case, only k and s") << "sKs" << 0 << QByteArray();
    // Digits and signs have no case: they are the same bytes in any case.
    QTest::newRow("any case, no letters") << "0042 + 1;" << 0 << QByteArray("0042 + 1;");
    QTest::newRow("expression, any case, a run without letters")
            << "x\\w+ = 0042;" << Rx << QByteArray(" = 0042;");
    QTest::newRow("expression, any case, a run with letters") << "ab\\(" << Rx << QByteArray("ab(");
    QTest::newRow("expression, any case, a run cut at k")
            << "x\\d+Kelvin" << Rx << QByteArray("elvin");
    // One character outside ASCII empties the whole answer; the "N" before it is not offered by
    // itself.
    QTest::newRow("not ASCII") << "N\u00e9" << Case << QByteArray();
    QTest::newRow("empty") << "" << Case << QByteArray();
    // A case-sensitive expression gives the run, outside classes and groups and not made
    // optional, whose bytes are rarest taken together.
    QTest::newRow("expression") << "Needle" << (Rx | Case) << QByteArray("Needle");
    QTest::newRow("expression, whole words") << "Need+" << (Rx | Case | Word) << QByteArray("Need");
    QTest::newRow("expression, any case") << "Needle" << Rx << QByteArray("Needle");
    QTest::newRow("the rarer of two runs")
            << "[A-Z][a-z]+_[0-9]+\\(" << (Rx | Case) << QByteArray("(");
    // Here the "(" that won in the row above loses to "inline ": seven bytes that must stand
    // together are rarer than one rare byte.
    QTest::newRow("a long run before a rare byte")
            << "inline \\w+ \\w+\\(" << (Rx | Case) << QByteArray("inline ");
    QTest::newRow("escaped punctuation")
            << "\\[x\\] \\(y\\)\\?" << (Rx | Case) << QByteArray("[x] (y)?");
    // A "]" right after "[" or "[^" belongs to the class instead of closing it. Read otherwise,
    // the first class would end too early and "a]bc" would look like required text.
    QTest::newRow("classes and groups split runs")
            << "[]a]bc[^]x]yz(?:q|r)[[:digit:]]" << (Rx | Case) << QByteArray("yz");
    // A quantifier that allows none takes away the character before it, so "f", "x" and "y" drop
    // out and "oo(" remains.
    QTest::newRow("a character made optional")
            << "f?oo\\(x*y{0,3}" << (Rx | Case) << QByteArray("oo(");
    // One "b" is certain, so it may end the run, but "c" need not follow the first one: "abbcd"
    // matches and does not contain "abcd".
    QTest::newRow("a character repeated ends its run")
            << "ab+cd" << (Rx | Case) << QByteArray("ab");
    QTest::newRow("a repeat of none") << "ab{0}c" << (Rx | Case) << QByteArray("c");
    QTest::newRow("a brace that is no quantifier")
            << "{ab}c{" << (Rx | Case) << QByteArray("{ab}c{");
    QTest::newRow("assertions and one-character classes split runs")
            << "^ab\\bc\\d$" << (Rx | Case) << QByteArray("ab");
    QTest::newRow("alternation") << "Needle|Pin" << (Rx | Case) << QByteArray();
    // Alternation inside a group spoils just the group, while at the top level, as in the row
    // above, neither side is certain to be in a match.
    QTest::newRow("alternation in a group") << "(a|b)Needle" << (Rx | Case) << QByteArray("Needle");
    // From here to the verb row, the expressions hold constructs that could change what the plain
    // characters mean. The answer is then empty for the whole expression, even where "Needle" is
    // plainly needed, as before the look-ahead: giving no run costs speed, giving a wrong one
    // would lose matches.
    QTest::newRow("inline option") << "(?i)Needle" << (Rx | Case) << QByteArray();
    QTest::newRow("look-ahead") << "Needle(?=x)" << (Rx | Case) << QByteArray();
    QTest::newRow("back reference") << "(a)Needle\\1" << (Rx | Case) << QByteArray();
    QTest::newRow("quoted") << "Need\\Q(\\E" << (Rx | Case) << QByteArray();
    QTest::newRow("escape standing for a character") << "Need\\x41" << (Rx | Case) << QByteArray();
    QTest::newRow("expression not ASCII") << "Need\u00e9" << (Rx | Case) << QByteArray();
    // Read as a quantifier, the brace makes the last "e" optional; read as text, it stands for
    // itself. No run is given that is right in one reading only.
    QTest::newRow("an empty-minimum brace the engine may read either way")
            << "Needle{,3}" << (Rx | Case) << QByteArray();
    QTest::newRow("verb") << "(*UCP)Needle" << (Rx | Case) << QByteArray();
    QTest::newRow("no run") << "\\d{2,}" << (Rx | Case) << QByteArray();
}

void tst_FindPattern::requiredBytes()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(QByteArray, bytes);
    const FindPattern pattern(text, flags);
    QCOMPARE(pattern.requiredBytes(), bytes);
    const bool letters = std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    });
    // Case is to be ignored only where it can matter: with no letters in the run, as in "0042 +
    // 1;", the bytes can be compared as they are even when the find ignores case.
    QCOMPARE(pattern.requiredBytesIgnoreCase(), letters && !(flags & Case));
}

// Backs the cut at "k" and "s" in requiredBytes. If another ASCII letter matched a character
// outside ASCII, text holding that character would match without containing the required bytes.
void tst_FindPattern::onlyKAndSMatchCharactersOutsideAsciiWithoutCase()
{
    // Every character outside ASCII, one after the other.
    QString others;
    for (char32_t code = 0x80; code <= 0x10FFFF; ++code) {
        // Surrogate code points are left out since they are not characters by themselves; the text
        // stays well-formed.
        if (code < 0xD800 || code > 0xDFFF)
            others += QString::fromUcs4(&code, 1);
    }
    for (const int flags : {0, Rx, Word}) {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            const QString text(QLatin1Char(char(letter - 'a' + 'A')));
            const FindPattern pattern(text, flags);
            QList<uint> matched;
            for (int column = 0;;) {
                const FindPattern::Match match = pattern.find(others, column, true);
                if (!match.isValid())
                    break;
                // Characters above 0xFFFF take two units, so the match is turned back into a code
                // point before it is compared.
                matched << others.mid(match.column, match.length).toUcs4().value(0);
                // Going on behind the match, by one column at least, keeps the loop moving
                // whatever length is reported.
                column = match.column + std::max(match.length, 1);
            }
            QList<uint> expected;
            if (letter == 'k')
                expected << 0x212A; // KELVIN SIGN
            if (letter == 's')
                expected << 0x17F; // LATIN SMALL LETTER LONG S
            QCOMPARE(matched, expected);
        }
    }
}

void tst_FindPattern::literalsFindWhatTheEscapedExpressionFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    // Ten texts with four sets of flags make forty rows. They include letters whose case partners
    // lie in another block or have another length in UTF-8, and texts that would mean something
    // else as an expression, such as "a.b" and "\1".
    for (const char *text : {"foo", "Foo", "k", "s", "σ", "straße", "İ", "a.b", "\\1", "😀x"}) {
        for (int flags : {0, Case, Word, Word | Case}) {
            QTest::addRow("%s, %s%s",
                          text,
                          flags & Case ? "match case" : "any case",
                          flags & Word ? ", whole words" : "")
                    << QString::fromUtf8(text) << flags;
        }
    }
}

void tst_FindPattern::literalsFindWhatTheEscapedExpressionFinds()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    // Texts with the letters that fold across scripts and lengths, and astral characters.
    const QString line = QString::fromUtf8(
            "foo FOO fOo_foo xfoo foo1 \u212Afoo K k \u212A s S \u017F \u03C3 \u03C2 \u03A3 "
            "STRASSE straße STRAẞE \u0130 i I \u0131 a.b aXb \\1 1 😀x 😀X 😀 x");
    const FindPattern literal(text, flags);
    // The escaped text as an expression is the yardstick: no fixed columns are expected, just that
    // a literal search agrees with it from every start, in both directions and when counting.
    const FindPattern expression(QRegularExpression::escape(text), flags | Rx);
    QVERIFY(literal.isValid() && expression.isValid());
    for (int start = 0; start <= line.size(); ++start) {
        // Columns are those of whole characters.
        if (start > 0 && start < line.size() && line.at(start).isLowSurrogate())
            continue;
        const FindPattern::Match a = literal.find(line, start);
        const FindPattern::Match b = expression.find(line, start);
        QCOMPARE(a.column, b.column);
        QCOMPARE(a.length, b.length);
        const FindPattern::Match c = literal.find(line, start, false);
        const FindPattern::Match d = expression.find(line, start, false);
        QCOMPARE(c.column, d.column);
    }
    QCOMPARE(literal.count(line), expression.count(line));
}

QTEST_GUILESS_MAIN(tst_FindPattern)
#include "tst_findpattern.moc"
