/*
 * Exercises the free functions that turn a find text and its options into a QRegExp, search and
 * count with it, fill captures into a replacement, match wildcard lists and put the options into
 * words. QTest runs a slot ending in _data first to fill a table, then runs its namesake once per
 * row. The flags are raw numbers: the rows show 0x1 making the text an expression, 0x2 asking for
 * whole words, 0x4 keeping case, 0x8 searching backwards and 0x100 making an expression greedy.
 * Searching and counting go through findRegExpFromFlags, so a change in building expressions shows
 * up there too.
 */
#include "foundation/findexpressions.h"
#include "foundation/findparameters.h"
#include "testregistry.h"

#include <QTest>

class tst_FindExpressions : public QObject
{
    Q_OBJECT

private slots:
    void expressionFromOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("minimal");
        QTest::newRow("plain parentheses") << "(x)" << 0 << "\\(x\\)" << false << true;
        // The pattern is compared as a string, so the exact set of escaped characters is fixed
        // here. Colon and comma get a backslash as well, although they would match themselves
        // without one.
        QTest::newRow("every special character")
                << "\\{}[]():?^$.+*,|" << 0 << "\\\\\\{\\}\\[\\]\\(\\)\\:\\?\\^\\$\\.\\+\\*\\,\\|"
                << false << true;
        QTest::newRow("match case") << "Ab" << 0x4 << "Ab" << true << true;
        QTest::newRow("regexp stays") << "a.b" << 0x1 << "a.b" << false << true;
        QTest::newRow("greedy regexp") << "a.*b" << 0x101 << "a.*b" << false << false;
        // Greediness takes effect only together with 0x1: 0x101 turns minimal matching off in the
        // row above, while 0x100 alone leaves it on.
        QTest::newRow("greedy plain text stays minimal") << "a" << 0x100 << "a" << false << true;
        QTest::newRow("empty") << "" << 0 << "" << false << true;
    }
    void expressionFromOptions()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        FindParameters parameters;
        parameters.findText = text;
        parameters.flags = flags;
        const QRegExp expression = findRegExp(parameters);
        QTEST(expression.pattern(), "pattern");
        QTEST(expression.caseSensitivity() == Qt::CaseSensitive, "caseSensitive");
        QTEST(expression.isMinimal(), "minimal");
        QCOMPARE(expression.patternSyntax(), QRegExp::RegExp);
        QVERIFY(expression.isValid());
        // The masked bits stand for expression, match case and greedy, in that order. QRegExp
        // equality covers pattern, case sensitivity, syntax and minimal matching, so one
        // comparison ties both ways of building together.
        const QRegExp fromOptions
                = findRegExpFromOptions(text, flags & 1, flags & 4, flags & 0x100);
        QCOMPARE(fromOptions, expression);
    }

    void plainTextMatchesOnlyItself_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        // An unescaped dot would already match "axb" at 0, as the next row shows; 4 proves that
        // the dot was escaped.
        QTest::newRow("dot plain, literal") << "a.b" << 0 << "axb a.b" << 4;
        QTest::newRow("dot regexp") << "a.b" << 1 << "axb a.b" << 0;
        QTest::newRow("punctuation") << "f(a, b): x|y" << 0 << "call f(a, b): x|y;" << 5;
        QTest::newRow("case folded") << "MAIN" << 0 << "int main" << 4;
        QTest::newRow("case kept") << "MAIN" << 4 << "int main" << -1;
        QTest::newRow("minimal regexp") << "a.*b" << 1 << "xxaybzb" << 2;
    }
    void plainTextMatchesOnlyItself()
    {
        QFETCH(QString, find);
        QFETCH(int, flags);
        QFETCH(QString, text);
        QString matched;
        const int position = findRegExpMatchWithFlags(
                findRegExpFromFlags(find, flags), text, 0, flags, matched);
        QTEST(position, "position");
        // An expression can match text that differs from its pattern, so the matched text is
        // compared for plain finds alone. Both sides are lower-cased because "MAIN" may have found
        // "main".
        if (position >= 0 && !(flags & 1))
            QCOMPARE(matched.toLower(), find.toLower());
    }

    void searches_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("matched");
        QTest::newRow("whole word forwards") << "in" << 0x2 << "int in" << 0 << 4 << "in";
        // The search starts at 6, the end of the text, and moves left to 4. The "in" that opens
        // "int" would fail the word test, as a letter follows it.
        QTest::newRow("whole word backwards") << "in" << 0xa << "int in" << 6 << 4 << "in";
        QTest::newRow("whole word before an underscore") << "in" << 0x2 << "in_x" << 0 << -1 << "";
        QTest::newRow("not whole word") << "in" << 0 << "int in" << 0 << 0 << "in";
        // Matches start at 0, 3 and 6. Going backwards from 4 takes the nearest start at or before
        // 4, which is 3.
        QTest::newRow("backwards from the middle") << "in" << 0x8 << "in in in" << 4 << 3 << "in";
        QTest::newRow("start -1") << "in" << 0 << "in" << -1 << -1 << "";
        QTest::newRow("empty matches skipped") << "x*" << 0x101 << "abxxc" << 0 << 2 << "xx";
        // At 3 and 2 the expression matches nothing and is passed over. At 1 it matches one "x":
        // the match runs rightwards from its start, so the "x" at 0 is not part of it.
        QTest::newRow("empty matches skipped backwards")
                << "x*" << 0x109 << "xxab" << 3 << 1 << "x";
        QTest::newRow("no match") << "zz" << 0 << "abc" << 0 << -1 << "";
        QTest::newRow("non-Latin-1 letter is no word character")
                << "ab" << 0x2 << "\u4e2dab\u4e2d" << 0 << 1 << "ab";
    }
    void searches()
    {
        QFETCH(QString, pattern);
        QFETCH(int, flags);
        QFETCH(QString, text);
        QFETCH(int, start);
        // A search that fails must leave the caller's string alone. The seed makes a stray write
        // visible, which an empty string would not.
        QString matched = QStringLiteral("untouched");
        const int position = findRegExpMatchWithFlags(
                findRegExpFromFlags(pattern, flags), text, start, flags, matched);
        QTEST(position, "position");
        if (position >= 0)
            QTEST(matched, "matched");
        else
            QCOMPARE(matched, QStringLiteral("untouched"));
    }

    void counting_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<int>("count");
        // Counting resumes behind the previous match: the matches are at 0 and 2, where
        // overlapping ones would make three. Starting at 1 leaves "aaa", which holds one.
        QTest::newRow("no overlap") << "aa" << 0 << "aaaa" << 0 << false << 2;
        QTest::newRow("from a position") << "aa" << 0 << "aaaa" << 1 << false << 1;
        QTest::newRow("whole words") << "in" << 0 << "in int in_ in" << 0 << true << 2;
        QTest::newRow("empty matches never count") << "x*" << 0x101 << "axbxx" << 0 << false << 2;
        QTest::newRow("nothing") << "q" << 0 << "abc" << 0 << false << 0;
    }
    void counting()
    {
        QFETCH(QString, pattern);
        QFETCH(int, flags);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(bool, wholeWords);
        // Whole words are asked for by an argument of their own here, so the row for them keeps
        // its flags at 0.
        QTEST(countRegExpMatches(findRegExpFromFlags(pattern, flags), text, start, wholeWords),
              "count");
    }

    void captureReferences_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one capture") << "(\\w+)"
                                     << "abc"
                                     << "<\\1>"
                                     << "<abc>";
        // A reference is one digit long, so "\10" is capture 1 followed by the character 0, not
        // capture 10.
        QTest::newRow("ten is one then zero") << "(\\w+)"
                                              << "abc"
                                              << "\\10"
                                              << "abc0";
        QTest::newRow("whole match") << "b(c)"
                                     << "abcd"
                                     << "[\\0|\\1]"
                                     << "[bc|c]";
        QTest::newRow("missing capture is empty") << "(a)"
                                                  << "a"
                                                  << "x\\5y"
                                                  << "xy";
        QTest::newRow("no references") << "(a)"
                                       << "a"
                                       << "plain"
                                       << "plain";
    }
    void captureReferences()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(QString, replacement);
        // The flags 0x101 make the expression greedy. With minimal matching, "\w+" would stop
        // after "a" and the first row would give "<a>".
        QRegExp expression = findRegExpFromFlags(pattern, 0x101);
        // QRegExp keeps the captures of its latest match, so the search has to run before
        // substituteCaptures, which then rewrites the replacement in place.
        QVERIFY(expression.indexIn(subject) >= 0);
        substituteCaptures(expression, replacement);
        QTEST(replacement, "expected");
    }

    void wildcardLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<bool>("matches");
        QTest::newRow("second pattern") << "main.c" << QStringList{"*.h", "*.c"} << true;
        QTest::newRow("case-sensitive") << "MAIN.C" << QStringList{"*.c"} << false;
        // A pattern has to cover the whole text: "*.c" would otherwise accept the first part of
        // "main.cpp".
        QTest::newRow("whole text") << "main.cpp" << QStringList{"*.c"} << false;
        QTest::newRow("question mark") << "a1" << QStringList{"a?"} << true;
        QTest::newRow("empty list") << "x" << QStringList() << false;
    }
    void wildcardLists()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, patterns);
        QTEST(matchesWildcardList(text, patterns), "matches");
    }

    void optionsSummary_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("match case and regexp") << 0x5 << "match case, regexp";
        // The names come in a fixed order, not in the order of the bits. This row sets the nine
        // lowest bits and the next one sets 0x178, which adds no name; that leaves 0x80 as the bit
        // behind "dependencies".
        QTest::newRow("all") << 0x1ff << "match case, whole word, regexp, dependencies";
        QTest::newRow("unlisted bits") << 0x178 << "";
        QTest::newRow("whole word") << 0x2 << "whole word";
    }
    void optionsSummary()
    {
        FindParameters parameters;
        QFETCH(int, flags);
        parameters.flags = flags;
        QTEST(findOptionsSummary(parameters), "summary");
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file and has to be known
// before it.
QTEST_GUILESS_MAIN(tst_FindExpressions)
#include "tst_findexpressions.moc"
