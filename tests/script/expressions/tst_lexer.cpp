/*
 * Checks how CStyleLexer splits text into tokens and how SimplePattern, the matcher for simple
 * rules, compares with QRegularExpression. The helper tokens() drives a lexer from setText() to
 * the end of input and turns each token into a string, so that most lexer cases are a text and a
 * list of strings. Kinds and precedences appear in those lists as plain numbers, so renumbering
 * either in Lexer breaks the tables. Text that fits no rule surfaces as a ParserException.
 * ExpandingLexer overrides the identifier hook to test expansion and its depth limit.
 */
#include "script/expressions/cstylelexer.h"
#include "script/expressions/parserexception.h"
#include "script/expressions/simplepattern.h"
#include "testregistry.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QTest>

namespace {

// "kind text" of every token up to the end of input, with the precedence after binary
// operators ("kind text @precedence").
QStringList tokens(Lexer &lexer, const QString &text)
{
    QStringList result;
    // setText() already reads the first token, so the loop looks at kind() before it calls
    // advance(). Either call can throw a ParserException, which passes through to the caller.
    lexer.setText(text);
    while (lexer.kind() != Lexer::EndOfInput) {
        QString token = QString::number(lexer.kind()) + QLatin1Char(' ') + lexer.tokenText();
        // Tokens that are not binary operators carry NoOperator, among them ++, -- and the unary !
        // and ~.
        if (lexer.precedence() != Lexer::NoOperator)
            token += QStringLiteral(" @") + QString::number(lexer.precedence());
        result.append(token);
        lexer.advance();
    }
    return result;
}

// Expands "two" into "1 + 1" and "loop" into itself, as a macro-expanding subclass would.
class ExpandingLexer : public CStyleLexer
{
public:
    // The returned text is lexed in place of the identifier, and identifiers inside it come back
    // to this method. That is why "loop" would expand without end if the lexer set no limit.
    QString expandIdentifier(const QString &identifier) override
    {
        if (identifier == "two")
            return QStringLiteral("1 + 1");
        if (identifier == "loop")
            return QStringLiteral("loop");
        return QString();
    }
};

} // namespace

class tst_Lexer : public QObject
{
    Q_OBJECT

private slots:
    void ruleOrder_data();
    void ruleOrder();
    void unrecognised_data();
    void unrecognised();
    void positionAfterToken();
    void tokenValues();
    void expansionIsReadBeforeTheRest();
    void selfExpansionIsBounded();
    void rulesAreSharedBetweenLexers();
    void simplePatternsMatchAsTheRegexEngine_data();
    void simplePatternsMatchAsTheRegexEngine();
    void backtrackingPatternsAreLeftToTheEngine();
};

void tst_Lexer::ruleOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // The long operator must win over its prefixes: >, >> and >= all begin or overlap this text,
    // and matching one of them first would split it.
    QTest::newRow("shift assign") << "a>>=b" << QStringList{"8 a", "51 >>= @-3", "8 b"};
    QTest::newRow("unsigned shift") << "a>>>b" << QStringList{"8 a", "32 >>> @7", "8 b"};
    QTest::newRow("arrow") << "a->b" << QStringList{"8 a", "20 ->", "8 b"};
    QTest::newRow("hex with suffix") << "0x1Fu" << QStringList{"4 0x1Fu"};
    // The binary rule stops at the first digit other than 0 and 1, and the rest starts a new token
    // without an error. The parser, not the lexer, has to notice two numbers in a row.
    QTest::newRow("binary stops at 2") << "0b102" << QStringList{"5 0b10", "3 2"};
    QTest::newRow("float") << "1.5" << QStringList{"6 1.5"};
    // A float needs digits on both sides of the point; otherwise the point becomes a token of its
    // own.
    QTest::newRow("no float without fraction") << "1." << QStringList{"3 1", "19 ."};
    QTest::newRow("no float without integer") << ".5" << QStringList{"19 .", "3 5"};
    // The digits after 0x are optional in the rule, so the prefix alone is still a hexadecimal
    // token.
    QTest::newRow("bare 0x") << "0x" << QStringList{"4 0x"};
    QTest::newRow("bare @") << "@" << QStringList{"9 @"};
    QTest::newRow("register") << "@r0+1" << QStringList{"9 @r0", "28 + @8", "3 1"};
    QTest::newRow("dollar and underscore") << "$tmp _x1" << QStringList{"8 $tmp", "8 _x1"};
    // A number need not end at a word boundary; letters that are no suffix start an identifier.
    QTest::newRow("number then identifier") << "1abc" << QStringList{"3 1", "8 abc"};
    QTest::newRow("upper X is no hex") << "0X1F" << QStringList{"3 0", "8 X1F"};
    // Suffix letters are accepted in one fixed order, u before l. 7ul is therefore whole, while
    // 7lu ends after the l and leaves u as an identifier.
    QTest::newRow("decimal suffixes")
            << "12ULL 7ul 7lu" << QStringList{"3 12ULL", "3 7ul", "3 7l", "8 u"};
    // The token text keeps its quotes.
    QTest::newRow("string") << "\"a b\"" << QStringList{"7 \"a b\""};
    QTest::newRow("scope before colon") << ":::" << QStringList{"12 ::", "11 :"};
    QTest::newRow("logical before bitwise") << "a&&b&c||d|e"
                                            << QStringList{"8 a",
                                                           "42 && @1",
                                                           "8 b",
                                                           "39 & @4",
                                                           "8 c",
                                                           "43 || @0",
                                                           "8 d",
                                                           "41 | @2",
                                                           "8 e"};
    // Compound assignments share precedence -3, while plain = has -2. They lie below the 0 of ||,
    // so an assignment binds more loosely than the logical operators.
    QTest::newRow("compound assignments") << "*= /= %= += -= <<= >>>= &= ^= |= ="
                                          << QStringList{"48 *= @-3",
                                                         "49 /= @-3",
                                                         "50 %= @-3",
                                                         "46 += @-3",
                                                         "47 -= @-3",
                                                         "52 <<= @-3",
                                                         "53 >>>= @-3",
                                                         "54 &= @-3",
                                                         "55 ^= @-3",
                                                         "56 |= @-3",
                                                         "45 = @-2"};
    QTest::newRow("comparisons") << "<= < >= > == != !"
                                 << QStringList{"34 <= @6",
                                                "33 < @6",
                                                "36 >= @6",
                                                "35 > @6",
                                                "37 == @5",
                                                "38 != @5",
                                                "24 !"};
    // The comma has -4, the lowest precedence in these tables.
    QTest::newRow("brackets")
            << "([{}]);,~"
            << QStringList{
                       "13 (", "15 [", "17 {", "18 }", "16 ]", "14 )", "10 ;", "57 , @-4", "23 ~"};
    QTest::newRow("increments") << "++--+-" << QStringList{"21 ++", "22 --", "28 + @8", "29 - @8"};
    QTest::newRow("white space only") << " \t\n" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void tst_Lexer::ruleOrder()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    CStyleLexer lexer;
    QCOMPARE(tokens(lexer, text), expected);
}

// The message quotes everything from the failing character to the end of the text, not just that
// character, so "1 ? 2 : 3" reports "? 2 : 3".
void tst_Lexer::unrecognised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // The string rule requires a closing quote, and no other rule begins with a quote, so the
    // lexer stops at the opening one.
    QTest::newRow("open string") << "1 + \"ab"
                                 << "unrecognised token: \"ab";
    QTest::newRow("single quote") << "'a'"
                                  << "unrecognised token: 'a'";
    QTest::newRow("backslash") << "a \\ b"
                               << "unrecognised token: \\ b";
    QTest::newRow("hash") << "#x"
                          << "unrecognised token: #x";
    QTest::newRow("question mark") << "1 ? 2 : 3"
                                   << "unrecognised token: ? 2 : 3";
    QTest::newRow("non-ASCII") << QString::fromUtf8("a \xc3\xa9")
                               << QString::fromUtf8("unrecognised token: \xc3\xa9");
    // Digits in the rules are ASCII digits; one from another script must not start a number.
    QTest::newRow("non-ASCII digit")
            << QString::fromUtf8("\xd9\xa3") << QString::fromUtf8("unrecognised token: \xd9\xa3");
}

void tst_Lexer::unrecognised()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    CStyleLexer lexer;
    try {
        tokens(lexer, text);
        QFAIL("no exception");
    } catch (const ParserException &e) {
        QCOMPARE(e.message(), message);
    }
}

void tst_Lexer::positionAfterToken()
{
    CStyleLexer lexer;
    lexer.setText("1 ");
    // The position is the end of the current token. The trailing blank is consumed by the next
    // advance(), which then finds the end of input at 2.
    QCOMPARE(lexer.position(), 1);
    lexer.advance();
    QCOMPARE(lexer.kind(), int(Lexer::EndOfInput));
    QCOMPARE(lexer.position(), 2);
    // At the end, precedence and text stay those of the last token.
    lexer.setText("a +");
    // The first advance() reaches "+", the second the end. Because the old precedence remains,
    // code that loops on precedence() must check kind() as well.
    lexer.advance();
    lexer.advance();
    QCOMPARE(lexer.kind(), int(Lexer::EndOfInput));
    QCOMPARE(lexer.tokenText(), QString("+"));
    QCOMPARE(lexer.precedence(), 8);

    lexer.setText("");
    QCOMPARE(lexer.kind(), int(Lexer::EndOfInput));
    QCOMPARE(lexer.position(), 0);
}

void tst_Lexer::tokenValues()
{
    CStyleLexer lexer;
    lexer.setText("017 0xFFFFFFFFFFFFFFFF 12UL");
    // A leading 0 means octal: 017 is 1 * 8 + 7 = 15.
    QCOMPARE(lexer.tokenInteger(), qint64(15));
    lexer.advance();
    QCOMPARE(lexer.tokenUnsigned(), quint64(0xFFFFFFFFFFFFFFFFULL));
    // Both accessors read the same 64 bits, so all ones is the largest unsigned value and -1 as a
    // signed one.
    QCOMPARE(lexer.tokenInteger(), qint64(-1));
    lexer.advance();
    QCOMPARE(lexer.tokenInteger(), qint64(12));
}

void tst_Lexer::expansionIsReadBeforeTheRest()
{
    ExpandingLexer lexer;
    // Expansion works on text and adds no parentheses. The tokens read 1 + 1 * 3, which groups as
    // 1 + (1 * 3) = 4 and not as 2 * 3 = 6.
    QCOMPARE(tokens(lexer, "two*3"), (QStringList{"3 1", "28 + @8", "3 1", "25 * @9", "3 3"}));
}

void tst_Lexer::selfExpansionIsBounded()
{
    ExpandingLexer lexer;
    try {
        // The exception comes from setText() itself, since that already reads and expands the
        // first token.
        lexer.setText("loop");
        QFAIL("no exception");
    } catch (const ParserException &e) {
        QVERIFY2(e.message().contains("too deeply"), qPrintable(e.message()));
    }
    // The lexer is usable again after the failure.
    QCOMPARE(tokens(lexer, "1"), QStringList{"3 1"});
}

void tst_Lexer::rulesAreSharedBetweenLexers()
{
    // Parsers are made for single evaluations; a second lexer must behave as the first.
    for (int i = 0; i < 3; ++i) {
        CStyleLexer lexer;
        QCOMPARE(tokens(lexer, "x<<=2"), (QStringList{"8 x", "52 <<= @-3", "3 2"}));
    }
}

void tst_Lexer::simplePatternsMatchAsTheRegexEngine_data()
{
    QTest::addColumn<QString>("pattern");
    // Besides literal text, the rows cover escapes, character classes with ranges and negation,
    // and the suffixes ?, * and +. In none of them can an optional or repeated item take a
    // character that a later required item needs, so greedy matching without backing up gives the
    // engine's result.
    for (const char *pattern : {"[\\s]+",
                                "\"[^\"]*\"",
                                "0x[0-9A-Fa-f]*U?L?L?u?l?l?",
                                "0b[0-1]*",
                                "\\d+\\.\\d+",
                                "\\d+U?L?L?u?l?l?",
                                "[A-Za-z_$][A-Za-z_0-9$]*",
                                "@[A-Za-z_0-9]*",
                                "::",
                                "\\-=",
                                ">>>=",
                                "\\|\\|",
                                "a?b*c+",
                                "[^a-c]x?"})
        QTest::newRow(pattern) << QString::fromLatin1(pattern);
}

// The lexer's own matcher must agree with the general engine character for character.
void tst_Lexer::simplePatternsMatchAsTheRegexEngine()
{
    QFETCH(QString, pattern);
    const auto simple = SimplePattern::compile(pattern);
    QVERIFY(simple);
    const QRegularExpression regex(pattern);
    const QString alphabet = QString::fromUtf8("0123x9bALUul.\"_$@aAfF:-=>|\t \n\xc3\xa9\xc2\xa0");
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        // Lengths run from 0 to 7, so the empty text is tried too.
        const int length = int(random.bounded(8));
        for (int k = 0; k < length; ++k)
            text += alphabet.at(int(random.bounded(alphabet.size())));
        // The match is anchored at offset 0 because matchLength() tests a rule at one position and
        // does not search ahead.
        const QRegularExpressionMatch m = regex.match(
                text, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        // Each pattern in the table needs at least one character, so 0 can stand for "no match"
        // without ambiguity.
        const int expected = m.hasMatch() ? m.capturedLength() : 0;
        QVERIFY2(simple->matchLength(text, 0) == expected, qPrintable(text));
        if (!text.isEmpty()) {
            const ushort first = text.at(0).unicode();
            // This is a quick pre-check on the first character. It may say yes without a match
            // following, but a no for text that does match would make a rule miss its token.
            const bool mayStart
                    = first < 128 ? simple->mayStartWith(first) : simple->mayStartNonAscii();
            QVERIFY2(mayStart || expected == 0, qPrintable(text));
        }
    }
}

void tst_Lexer::backtrackingPatternsAreLeftToTheEngine()
{
    // A greedy matcher that does not back up would get some of these wrong: for "a*a" on "aa", a*
    // takes both letters and leaves none for the last a. Others use syntax such as groups,
    // alternatives or counts. compile() must return an empty result for each, so that a caller can
    // turn to QRegularExpression.
    for (const char *pattern :
         {"a*a", "\\d*\\d", "[ab]?b", "(ab)+", "a|b", "\\w+", "a{2}", "a+?", ".", "?", ""})
        QVERIFY2(!SimplePattern::compile(QString::fromLatin1(pattern)), pattern);
}

QTEST_GUILESS_MAIN(tst_Lexer)
#include "tst_lexer.moc"
