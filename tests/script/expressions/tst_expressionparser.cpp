/*
 * Feeds expression texts to a plain SimpleExpressionParser, which has no target objects behind it,
 * and compares the outcome with a fixed string. Values and errors are both turned into text by
 * run(), so a table row needs one expected column. evaluate() checks a row through direct
 * evaluation and through a parsed tree, so a change must keep both paths in step. The other tests
 * cover the reported end position, the typed entry points with their ok flags, the shared instance
 * and the limit on nesting depth.
 */
#include "fakeobject.h"
#include "testregistry.h"

#include "script/expressions/expression.h"
#include "script/expressions/simpleexpressionparser.h"

#include <QTest>

#include <memory>

namespace {

// Evaluates the text and folds both outcomes into one string. A value starts with its kind name
// and an error with "!", so the two can't be confused: "1+1" gives "signed:8:2" and "1/0" gives
// "!divide by zero".
QString run(ExpressionParser &parser, const QString &text)
{
    try {
        return describe(parser.evaluate(text));
    } catch (const ParserException &e) {
        return "!" + e.message();
    }
}

} // namespace

// Qt Test runs a slot once per row of the table filled by its "_data" slot.
class tst_ExpressionParser : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void position();
    void entryPoints_data();
    void entryPoints();
    void sharedInstance();
    void nestingIsBounded_data();
    void nestingIsBounded();
};

// The kind and byte size of a result are part of the check, so a change in promotion breaks rows
// even when the number stays right. Integer literals below come out signed and 8 bytes wide, with
// or without a suffix.
void tst_ExpressionParser::evaluate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result"); // describe() of the value, or "!" and the message

    // Literals in every base and suffix.
    QTest::newRow("decimal") << "42"
                             << "signed:8:42";
    QTest::newRow("octal") << "017"
                           << "signed:8:15";
    QTest::newRow("hex") << "0x1F"
                         << "signed:8:31";
    QTest::newRow("hex suffix") << "0x1Fu"
                                << "signed:8:31";
    QTest::newRow("binary") << "0b101"
                            << "signed:8:5";
    QTest::newRow("decimal suffix") << "12UL"
                                    << "signed:8:12";
    // The 64 set bits are kept as a signed number, so the literal reads as -1 instead of failing
    // as too large.
    QTest::newRow("all ones hex") << "0xFFFFFFFFFFFFFFFF"
                                  << "signed:8:-1";
    QTest::newRow("float") << "2.25"
                           << "double:8:2.25";
    QTest::newRow("string") << "\"hello world\""
                            << "string:0:hello world";
    QTest::newRow("empty string") << "\"\""
                                  << "string:0:";
    QTest::newRow("empty text") << ""
                                << "none:2:";

    // Precedence, grouping and arithmetic.
    QTest::newRow("precedence") << "1+2*3"
                                << "signed:8:7";
    QTest::newRow("parentheses") << "(1+2)*3"
                                 << "signed:8:9";
    // Groups as (10-4)-3; grouping from the right would give 10-(4-3), which is 9.
    QTest::newRow("left associative") << "10-4-3"
                                      << "signed:8:3";
    QTest::newRow("integer division") << "7/2"
                                      << "signed:8:3";
    QTest::newRow("double division") << "7/2.0"
                                     << "double:8:3.5";
    // The quotient is cut toward zero, as in C++; rounding down would give -4.
    QTest::newRow("negative quotient") << "-7/2"
                                       << "signed:8:-3";
    QTest::newRow("negative remainder") << "-7%3"
                                        << "signed:8:-1";
    QTest::newRow("shift") << "1<<4"
                           << "signed:8:16";
    QTest::newRow("shift by hex") << "1<<0x4"
                                  << "signed:8:16";
    // The count is reduced modulo 64, so 64 becomes 0 and the 1 stays where it is. A C++ shift of
    // a 64-bit number by 64 would be undefined.
    QTest::newRow("shift count modulo 64") << "1<<64"
                                           << "signed:8:1";
    QTest::newRow("arithmetic right shift") << "-256>>4"
                                            << "signed:8:-16";
    // & binds tightest, then ^, then |: 6&3 is 2, 8^1 is 9, and 2|9 is 11.
    QTest::newRow("bitwise") << "6&3|8^1"
                             << "signed:8:11";
    QTest::newRow("wraps") << "0x7FFFFFFFFFFFFFFF+1"
                           << "signed:8:-9223372036854775808";
    // The true quotient is 2^63, one more than a signed 64-bit number holds, and the plain C++
    // division is undefined. The result has to wrap back to the minimum.
    QTest::newRow("min / -1") << "(-0x7FFFFFFFFFFFFFFF-1)/-1"
                              << "signed:8:-9223372036854775808";
    // The remainder is 0, yet C++ leaves this % undefined because the matching quotient overflows,
    // so it can't be left to the plain operator.
    QTest::newRow("min % -1") << "(-0x7FFFFFFFFFFFFFFF-1)%-1"
                              << "signed:8:0";
    QTest::newRow("unary chain") << "-~0"
                                 << "signed:8:1";
    QTest::newRow("bit not of bool") << "~!0"
                                     << "!unsupported unary num operation";
    QTest::newRow("unary plus") << "+5"
                                << "signed:8:5";
    QTest::newRow("double negate") << "-1.5"
                                   << "double:8:-1.5";

    // Comparisons and logic.
    QTest::newRow("equal") << "1==1"
                           << "bool:0:true";
    QTest::newRow("bool && int") << "1==1 && 2"
                                 << "bool:0:true";
    // The left operand sets the kind of the result: a bool on the left gives a bool in the row
    // above, an integer here gives a signed 1.
    QTest::newRow("int && bool") << "2 && 1==1"
                                 << "signed:8:1";
    QTest::newRow("int && 0") << "2 && 0"
                              << "signed:8:0";
    QTest::newRow("(2 && 0) == 0") << "(2 && 0) == 0"
                                   << "bool:0:true";
    // x is not defined, so looking it up would throw. Getting 0 shows that the right operand was
    // not evaluated.
    QTest::newRow("short circuit and") << "0 && x"
                                       << "signed:8:0";
    QTest::newRow("short circuit or") << "1==1 || x"
                                      << "bool:0:true";
    QTest::newRow("no short circuit") << "1 && x"
                                      << "!x symbol not found";
    QTest::newRow("equal strings") << "\"a\" == \"a\""
                                   << "bool:0:true";
    QTest::newRow("string order") << "\"a\" < \"b\""
                                  << "bool:0:true";
    QTest::newRow("unequal strings") << "\"ARM\" != \"arm\""
                                     << "bool:0:true";
    QTest::newRow("signed compare") << "-1 < 0"
                                    << "bool:0:true";
    QTest::newRow("compare with double") << "2 < 1.5"
                                         << "bool:0:false";
    QTest::newRow("double compare") << "1.5 < 2"
                                    << "!unsupported comparison operation";
    QTest::newRow("bool arithmetic") << "(1==1) + (1==1)"
                                     << "bool:0:true";
    QTest::newRow("not of double") << "!0.0"
                                   << "bool:0:true";

    // Tokens after a complete expression are left alone.
    QTest::newRow("trailing token") << "1 2"
                                    << "signed:8:1";
    QTest::newRow("trailing parenthesis") << "3)"
                                          << "signed:8:3";

    // Failures.
    QTest::newRow("divide by zero") << "1/0"
                                    << "!divide by zero";
    QTest::newRow("modulo zero") << "1%0"
                                 << "!divide by zero";
    QTest::newRow("double by zero") << "1.0/0"
                                    << "!divide by zero";
    QTest::newRow("string sum") << "\"a\"+\"b\""
                                << "!unsupported binary numeric operation";
    // Unlike the 2 in "1 2", a comma isn't left alone as a trailing token; it is read as an
    // operator and refused.
    QTest::newRow("comma") << "1, 2"
                           << "!operator not supported";
    QTest::newRow("unsigned shift") << "1 >>> 2"
                                    << "!operator not supported";
    QTest::newRow("unsigned shift assign") << "x >>>= 2"
                                           << "!operator not supported";
    QTest::newRow("conditional") << "1 ? 2 : 3"
                                 << "!unrecognised token: ? 2 : 3";
    QTest::newRow("open parenthesis") << "(1"
                                      << "!')' expected";
    QTest::newRow("missing operand") << "1 +"
                                     << "!expression expected";
    QTest::newRow("only operator") << "*"
                                   << "!expression expected";
    // x is unknown here too, but the syntax error wins because the tree is built before names are
    // looked up.
    QTest::newRow("missing bracket") << "x[1"
                                     << "!expected ']'";
    QTest::newRow("missing member") << "x.1"
                                    << "!identifier expected";
    QTest::newRow("missing scoped name") << "a::1"
                                         << "!identifier expected after '::'";
    QTest::newRow("symbol") << "x"
                            << "!x symbol not found";
    QTest::newRow("symbol plus") << "x+1"
                                 << "!x symbol not found";
    QTest::newRow("member") << "x.y"
                            << "!x symbol not found";
    QTest::newRow("scoped symbol") << "::a::b"
                                   << "!a::b symbol not found";
    QTest::newRow("register") << "@r0"
                              << "!r0unknown register";
    // Well-formed sizeof, cast and addressof texts still fail below, since the plain parser has no
    // target to answer them. A subclass that overrides the hooks gets values for the same syntax.
    QTest::newRow("sizeof type") << "sizeof(int)"
                                 << "!sizeof(typename) not implemented";
    QTest::newRow("sizeof constant") << "sizeof 1"
                                     << "!cannot determine sizeof of a constant";
    QTest::newRow("sizeof missing parenthesis") << "sizeof(1"
                                                << "!')' expected";
    QTest::newRow("cast") << "(int)1"
                          << "!cannot cast";
    QTest::newRow("cast stops after short") << "(short int)1"
                                            << "!')' expected";
    QTest::newRow("struct") << "(struct foo)1"
                            << "!struct type not found";
    QTest::newRow("pointer cast") << "(long long *)0"
                                  << "!cannot cast";
    QTest::newRow("addressof") << "addressof(\"main.c\", 12)"
                               << "!addressof not implemented";
    QTest::newRow("addressof without quotes") << "addressof(main.c, 12)"
                                              << "!string expected";
    QTest::newRow("addressof without (") << "addressof 1"
                                         << "!'(' expected";
    QTest::newRow("addressof without ,") << "addressof(\"a\" 1)"
                                         << "!',' expected";
    QTest::newRow("addressof without int") << "addressof(\"a\", x)"
                                           << "!int expected";
    QTest::newRow("addressof without )") << "addressof(\"a\", 1"
                                         << "!')' expected";
    QTest::newRow("address of constant") << "&1"
                                         << "!cannot take address of a constant";
    QTest::newRow("assign to constant") << "1=2"
                                        << "!bad expression type";
    QTest::newRow("compound assign") << "x += 1"
                                     << "!x symbol not found";
    QTest::newRow("increment") << "++x"
                               << "!x symbol not found";
    // Compound assignment uses its target twice, once to read and once to write, so the target
    // must be copied. A call can't be copied, and the error comes before f is looked up.
    QTest::newRow("compound assign to call") << "f(1) += 1"
                                             << "!cannot duplicate expression";
    QTest::newRow("shift by unsigned") << "1 << (1==1)"
                                       << "!integer shift value expected";
    QTest::newRow("shift a string") << "\"a\" << 1"
                                    << "!can only shift numeric values";
    QTest::newRow("negate a string") << "-\"a\""
                                     << "!unsupported unary num operation";
}

// Checks one row three ways: direct evaluation, a follow-up on the same parser to show that a
// failed text leaves nothing behind, and a tree evaluated twice. The last must match the first in
// value and in error text.
void tst_ExpressionParser::evaluate()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    SimpleExpressionParser parser;
    QCOMPARE(run(parser, text), result);
    // The parser keeps nothing between evaluations.
    QCOMPARE(run(parser, "1+1"), QString("signed:8:2"));
    // Parsed once, the tree gives the same answer each time it is evaluated.
    QString fromTree;
    // Syntax errors are thrown by parse() and unknown symbols by evaluate(). One try block takes
    // in both, so the row's expected string fits either.
    try {
        const std::unique_ptr<Expression> tree = parser.parse(text);
        // A null tree stands for text without an expression and is described as a default value.
        const QString first = tree ? describe(tree->evaluate()) : describe(ExpressionValue());
        fromTree = tree ? describe(tree->evaluate()) : first;
        QCOMPARE(first, fromTree);
    } catch (const ParserException &e) {
        fromTree = "!" + e.message();
    }
    QCOMPARE(fromTree, result);
}

void tst_ExpressionParser::position()
{
    SimpleExpressionParser parser;
    int position = -1;
    parser.evaluate("1 2", &position);
    // The position is the lexer's, one token past the expression: the value is 1, but the 2 at
    // offset 2 was already read ahead, giving 3.
    QCOMPARE(position, 3);
    parser.evaluate("(1) + 2  ", &position);
    // Looking for another operator runs over the trailing blanks, so the position is the full
    // length of 9.
    QCOMPARE(position, 9);
    parser.evaluate("4 )  ", &position);
    QCOMPARE(position, 3);
}

void tst_ExpressionParser::entryPoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<bool>("booleanOk");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<bool>("integerOk");
    QTest::addColumn<quint64>("unsignedValue");

    QTest::newRow("comparison") << "1 < 2" << true << true << qint64(0) << false << quint64(0);
    QTest::newRow("false comparison")
            << "\"ARM\" == \"MIPS\"" << false << true << qint64(0) << false << quint64(0);
    QTest::newRow("number") << "1 + 1" << false << false << qint64(2) << true << quint64(2);
    QTest::newRow("symbol") << "x" << false << false << qint64(0) << false << quint64(0);
    QTest::newRow("no sign extension") << "0x80000000" << false << false << qint64(2147483648LL)
                                       << true << quint64(2147483648ULL);
    // The two integer entry points differ for doubles: evaluateInteger() cuts 2.9 to 2,
    // evaluateUnsigned() returns the raw bits of the double.
    QTest::newRow("double truncated")
            << "2.9" << false << false << qint64(2) << true << quint64(0x4007333333333333ULL);
    QTest::newRow("minus one") << "-1" << false << false << qint64(-1) << true
                               << quint64(18446744073709551615ULL);
    QTest::newRow("double bits") << "1.0" << false << false << qint64(1) << true
                                 << quint64(4607182418800017408ULL);
    QTest::newRow("string") << "\"5\"" << false << false << qint64(0) << false << quint64(0);
    QTest::newRow("empty") << "" << false << false << qint64(0) << false << quint64(0);
    // Parser errors don't escape as exceptions here; they show up as ok set to false.
    QTest::newRow("syntax error") << "1 +" << false << false << qint64(0) << false << quint64(0);
    QTest::newRow("lexer error") << "#" << false << false << qint64(0) << false << quint64(0);
}

void tst_ExpressionParser::entryPoints()
{
    QFETCH(QString, text);
    QFETCH(bool, boolean);
    QFETCH(bool, booleanOk);
    QFETCH(qint64, integer);
    QFETCH(bool, integerOk);
    QFETCH(quint64, unsignedValue);

    SimpleExpressionParser parser;
    // The flag is preset to the opposite of what is expected, so an entry point that leaves it
    // unwritten fails.
    bool ok = !booleanOk;
    QCOMPARE(parser.evaluateBoolean(text, &ok), boolean);
    QCOMPARE(ok, booleanOk);
    ok = !integerOk;
    QCOMPARE(parser.evaluateInteger(text, &ok), integer);
    QCOMPARE(ok, integerOk);
    ok = !integerOk;
    QCOMPARE(parser.evaluateUnsigned(text, &ok), unsignedValue);
    QCOMPARE(ok, integerOk);
}

// instance() must return the same pointer on each call; the test borrows it and doesn't delete it.
void tst_ExpressionParser::sharedInstance()
{
    SimpleExpressionParser *shared = SimpleExpressionParser::instance();
    QVERIFY(shared);
    QCOMPARE(SimpleExpressionParser::instance(), shared);
    bool ok = false;
    QCOMPARE(shared->evaluateUnsigned("0x10 * 2", &ok), quint64(32));
    QVERIFY(ok);
}

void tst_ExpressionParser::nestingIsBounded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    // Deep enough that unbounded recursion would be likely to exhaust the stack and end the
    // process, which no catch could turn into a message.
    const int deep = 100000;
    QTest::newRow("parentheses") << QString(deep, '(') + "1" + QString(deep, ')')
                                 << "!expression nested too deeply";
    QTest::newRow("unary operators") << QString(deep, '-') + "1"
                                     << "!expression nested too deeply";
    // There are no parentheses, but each + takes the sum so far as its left operand, so the tree
    // is as deep as the chain is long.
    QTest::newRow("left chain") << "1" + QString("+1").repeated(deep)
                                << "!expression nested too deeply";
    QTest::newRow("assignment chain") << QString("x=").repeated(deep) + "1"
                                      << "!expression nested too deeply";
    QTest::newRow("postfix chain")
            << "x" + QString("[0]").repeated(deep) << "!expression nested too deeply";
    QTest::newRow("pointer type") << "(long" + QString(deep, '*') + ")1"
                                  << "!expression nested too deeply";
    // Arguments sit side by side and add no depth, so this long list parses and fails only at the
    // lookup of f.
    QTest::newRow("call arguments") << "f(" + QString("1,").repeated(deep) + ")"
                                    << "!f symbol not found";
    QTest::newRow("allowed depth") << QString(100, '(') + "1" + QString(100, ')') << "signed:8:1";
    // Guards the other side: a limit set too low would break ordinary sums. 900 additions of 1 to
    // 0 must still work.
    QTest::newRow("allowed chain") << "0" + QString("+1").repeated(900) << "signed:8:900";
}

void tst_ExpressionParser::nestingIsBounded()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    SimpleExpressionParser parser;
    QCOMPARE(run(parser, text), result);
}

QTEST_GUILESS_MAIN(tst_ExpressionParser)
#include "tst_expressionparser.moc"
