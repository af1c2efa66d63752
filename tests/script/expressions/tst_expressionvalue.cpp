/*
 * Checks ExpressionValue, the tagged value of script expressions, together with the number parsing
 * and formatting that go with it. Most checks are table driven: a _data slot fills rows, and the
 * slot of the same name fetches each row and compares one result. Operator results are turned into
 * a string by describe(), and a ParserException into "!" plus its message, so one text column can
 * expect either outcome. Objects are played by FakeObject instances on the stack, and pointer
 * arithmetic by a small parser subclass that records what it was asked. The last test switches the
 * process to a locale with a decimal comma, so it saves the old setting and puts it back before
 * comparing.
 */
#include "fakeobject.h"
#include "testregistry.h"

#include "script/expressions/cnumbers.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/simpleexpressionparser.h"

#include <QProcess>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

using V = ExpressionValue;
using Operation = std::function<V(V &, const V &)>;
// QTest columns carry their cells as QVariant, so the type must be known to the meta-type system
// before addColumn<V> and QFETCH(V, ...) can use it. V is only an alias, so this registration
// covers it.
Q_DECLARE_METATYPE(ExpressionValue)

namespace {

// Looks up the member function for an operator's text. The table is static, so it is built on the
// first call and then reused for each row. An unknown name yields an empty std::function, and
// calling that throws std::bad_function_call instead of the ParserException that binary() turns
// into text; a new operator in the rows therefore needs an entry here. The left operand is a
// non-const reference because the operators are members that may change it.
Operation operation(const QString &name)
{
    static const QHash<QString, Operation> operations = {
            {"*",
             [](V &l, const V &r) {
                 return l.multiply(r);
             }},
            {"-",
             [](V &l, const V &r) {
                 return l.subtract(r);
             }},
            {"+",
             [](V &l, const V &r) {
                 // add() also takes the parser it consults for pointers. The rows of binary_data()
                 // hold no objects, so null will do here; pointerArithmeticAsksTheParser() passes
                 // a real one.
                 return l.add(r, nullptr);
             }},
            {"/",
             [](V &l, const V &r) {
                 return l.divide(r);
             }},
            {"%",
             [](V &l, const V &r) {
                 return l.remainder(r);
             }},
            {"&",
             [](V &l, const V &r) {
                 return l.bitAnd(r);
             }},
            {"|",
             [](V &l, const V &r) {
                 return l.bitOr(r);
             }},
            {"^",
             [](V &l, const V &r) {
                 return l.bitXor(r);
             }},
            {"&&",
             [](V &l, const V &r) {
                 return l.logicalAnd(r);
             }},
            {"||",
             [](V &l, const V &r) {
                 return l.logicalOr(r);
             }},
            {"<<",
             [](V &l, const V &r) {
                 return l.shiftLeft(r);
             }},
            {">>",
             [](V &l, const V &r) {
                 return l.shiftRight(r);
             }},
            {"==",
             [](V &l, const V &r) {
                 return l.equal(r);
             }},
            {"!=",
             [](V &l, const V &r) {
                 return l.notEqual(r);
             }},
            {"<",
             [](V &l, const V &r) {
                 return l.less(r);
             }},
            {"<=",
             [](V &l, const V &r) {
                 return l.lessOrEqual(r);
             }},
            {">",
             [](V &l, const V &r) {
                 return l.greater(r);
             }},
            {">=",
             [](V &l, const V &r) {
                 return l.greaterOrEqual(r);
             }},
    };
    return operations.value(name);
}

} // namespace

// QtTest runs the private slots in the order of their declaration and pairs x_data() with x() by
// name, so renaming one of a pair without the other leaves the test without its rows.
class tst_ExpressionValue : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void text_data();
    void text();
    void conversions_data();
    void conversions();
    void binary_data();
    void binary();
    void unary_data();
    void unary();
    void equality();
    void parseInteger_data();
    void parseInteger();
    void formatDoubleFollowsPrintf_data();
    void formatDoubleFollowsPrintf();
    void fromText();
    void objectHandleIsShared();
    void pointerArithmeticAsksTheParser();
    void numbersIgnoreTheProcessLocale();
};

void tst_ExpressionValue::defaults()
{
    const V none;
    QCOMPARE(none.kind(), int(V::None));
    // The byte size is not zero for every kind without a number: a default value reports 2, while
    // a bool reports 0.
    QCOMPARE(none.byteSize(), 2);
    QCOMPARE(none.toString(16), QString());
    QVERIFY(none == V());
    QVERIFY(!none.isNumeric());
    QVERIFY(V::fromDouble(1.0).isNumeric());
    QCOMPARE(V::fromBool(true).byteSize(), 0);
}

void tst_ExpressionValue::text_data()
{
    QTest::addColumn<V>("value");
    QTest::addColumn<int>("radix");
    QTest::addColumn<bool>("asUnsigned");
    QTest::addColumn<bool>("asChar");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    const V minusOne = V::fromSigned(-1, 1);
    // Signed values are cut to their size before being written in bases 16, 8 and 2, and the
    // digits are padded to that size. One byte of -1 is 0xff: two hex digits, eight binary digits,
    // or three octal digits (8 bits at 3 per digit, rounded up) after the prefix.
    QTest::newRow("-1 hex") << minusOne << 16 << false << false << QString() << "0xff";
    QTest::newRow("-1 octal") << minusOne << 8 << false << false << QString() << "0377";
    QTest::newRow("-1 binary") << minusOne << 2 << false << false << QString() << "0b11111111";
    QTest::newRow("-1 unsigned") << minusOne << 10 << true << false << QString() << "255";
    QTest::newRow("-1 decimal") << minusOne << 10 << false << false << QString() << "-1";
    // The third argument is the width of a bit field and takes over from the byte size: 3 bits
    // need one hex digit, so the result is 0x5 and not 0x00000005.
    QTest::newRow("bit field hex")
            << V::fromSigned(5, 4, 3) << 16 << false << false << QString() << "0x5";
    // Only the low 4 bits of 0x1ff survive, which leaves 0xf.
    QTest::newRow("bit field drops high digits")
            << V::fromUnsigned(0x1ff, 4, 4) << 16 << false << false << QString() << "0xf";
    QTest::newRow("max unsigned decimal")
            << V::fromUnsigned(std::numeric_limits<quint64>::max(), 8) << 10 << false << false
            << QString() << "18446744073709551615";
    QTest::newRow("max unsigned octal")
            << V::fromUnsigned(std::numeric_limits<quint64>::max(), 8) << 8 << false << false
            << QString() << "01777777777777777777777";
    QTest::newRow("-5 decimal") << V::fromSigned(-5, 4) << 10 << false << false << QString()
                                << "-5";
    // The unsigned reading depends on the size: in 4 bytes, -5 becomes 4294967296 - 5 =
    // 4294967291.
    QTest::newRow("-5 unsigned") << V::fromSigned(-5, 4) << 10 << true << false << QString()
                                 << "4294967291";
    QTest::newRow("5 binary") << V::fromUnsigned(5, 1) << 2 << false << false << QString()
                              << "0b00000101";
    // 32 bits take 11 octal digits, and the "0" prefix makes the twelfth character.
    QTest::newRow("10 octal") << V::fromUnsigned(10, 4) << 8 << false << false << QString()
                              << "000000000012";
    // Radix 36 gets neither prefix nor padding, although the value is 4 bytes wide.
    QTest::newRow("radix 36") << V::fromUnsigned(35, 4) << 36 << false << false << QString() << "z";
    QTest::newRow("double decimal")
            << V::fromDouble(1.0, 8) << 10 << false << false << QString() << "1";
    // In base 16 a double shows its IEEE 754 bits, not its numeric value. The byte size picks the
    // encoding: 1.0 is 0x3ff0000000000000 in 8 bytes and 0x3f800000 in 4.
    QTest::newRow("double hex") << V::fromDouble(1.0, 8) << 16 << false << false << QString()
                                << "0x3ff0000000000000";
    QTest::newRow("float hex") << V::fromDouble(1.0, 4) << 16 << false << false << QString()
                               << "0x3f800000";
    QTest::newRow("fixed point") << V::fromDouble(1.5, 8) << 10 << false << false << "%.3f"
                                 << "1.500";
    QTest::newRow("NaN") << V::fromDouble(std::nan(""), 8) << 10 << false << false << QString()
                         << "NaN";
    QTest::newRow("+Inf") << V::fromDouble(HUGE_VAL, 8) << 10 << false << false << QString()
                          << "Inf";
    // The sign of an infinity is not shown, so both infinities give the same text.
    QTest::newRow("-Inf") << V::fromDouble(-HUGE_VAL, 8) << 10 << false << false << QString()
                          << "Inf";
    QTest::newRow("char A") << V::fromSigned(65, 1) << 1 << false << true << QString() << "A";
    QTest::newRow("char newline") << V::fromSigned(10, 1) << 1 << false << true << QString()
                                  << "\\u000a";
    // Bools and strings ignore the radix.
    QTest::newRow("bool") << V::fromBool(true) << 16 << false << false << QString() << "true";
    QTest::newRow("string") << V::fromString("abc") << 16 << false << false << QString() << "abc";
    // A format that would read an argument other than the double falls back to %g.
    QTest::newRow("format with string conversion")
            << V::fromDouble(2.5, 8) << 10 << false << false << "%s"
            << "2.5";
    QTest::newRow("format with two conversions")
            << V::fromDouble(2.5, 8) << 10 << false << false << "%f %n"
            << "2.5";
    QTest::newRow("format with integer conversion")
            << V::fromDouble(2.5, 8) << 10 << false << false << "%d"
            << "2.5";
    // A width or precision of more than three digits could ask for any amount of memory.
    QTest::newRow("format with huge width")
            << V::fromDouble(2.5, 8) << 10 << false << false << "%10000g"
            << "2.5";
    QTest::newRow("format with huge precision")
            << V::fromDouble(2.5, 8) << 10 << false << false << "%.10000f"
            << "2.5";
    // "%%" is a literal percent sign and does not count as a conversion, so this format still has
    // just one, and the text around it is kept.
    QTest::newRow("format with text and percent")
            << V::fromDouble(2.5, 8) << 10 << false << false << "%% %.1e x"
            << "% 2.5e+00 x";
}

void tst_ExpressionValue::text()
{
    QFETCH(V, value);
    QFETCH(int, radix);
    QFETCH(bool, asUnsigned);
    QFETCH(bool, asChar);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(value.toString(radix, asUnsigned, asChar, format), expected);
}

void tst_ExpressionValue::conversions_data()
{
    QTest::addColumn<V>("value");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<quint64>("unsignedValue");
    QTest::addColumn<double>("doubleValue");

    QTest::newRow("bit field sign") << V::fromSigned(5, 4, 3) << qint64(-3) << quint64(5) << -3.0;
    QTest::newRow("byte") << V::fromUnsigned(0x1ff, 1) << qint64(-1) << quint64(0xff) << 255.0;
    QTest::newRow("word") << V::fromSigned(0x18000, 2) << qint64(-32768) << quint64(0x8000)
                          << -32768.0;
    QTest::newRow("full payload") << V::fromSigned(-2, 8) << qint64(-2)
                                  << quint64(0xfffffffffffffffeULL) << -2.0;
    QTest::newRow("bool") << V::fromBool(true) << qint64(1) << quint64(1) << 1.0;
    // toInteger() drops the fraction toward zero, so -2.9 gives -2 and not -3. toUnsigned() does
    // no numeric conversion on a double but returns its bit pattern.
    QTest::newRow("double truncates")
            << V::fromDouble(-2.9, 8) << qint64(-2) << quint64(0xc007333333333333ULL) << -2.9;
    QTest::newRow("float bits") << V::fromDouble(1.0, 4) << qint64(1) << quint64(0x3f800000) << 1.0;
    // Two bytes match neither the float nor the double encoding, so there is no bit pattern to
    // return and toUnsigned() gives 0. The numeric conversions are unaffected by the size.
    QTest::newRow("odd double size") << V::fromDouble(1.0, 2) << qint64(1) << quint64(0) << 1.0;
    // Casting a double outside the range of qint64 is undefined in C++, so the expected result is
    // a fixed one: the largest qint64 here, and 0 for NaN in the next row.
    QTest::newRow("huge double saturates")
            << V::fromDouble(1e300, 8) << std::numeric_limits<qint64>::max()
            << quint64(0x7e37e43c8800759cULL) << 1e300;
    QTest::newRow("NaN integer") << V::fromDouble(std::nan(""), 8) << qint64(0)
                                 << quint64(0x7ff8000000000000ULL) << std::nan("");
    // Strings are not parsed by the conversions: "12" gives 0. Turning text into a number is the
    // job of fromText().
    QTest::newRow("string") << V::fromString("12") << qint64(0) << quint64(0) << 0.0;
}

void tst_ExpressionValue::conversions()
{
    QFETCH(V, value);
    QFETCH(qint64, integer);
    QFETCH(quint64, unsignedValue);
    QFETCH(double, doubleValue);
    QCOMPARE(value.toInteger(), integer);
    QCOMPARE(value.toUnsigned(), unsignedValue);
    // NaN is not equal to itself, so this asks directly whether the result is NaN and does not
    // depend on how QCOMPARE treats it.
    if (std::isnan(doubleValue))
        QVERIFY(std::isnan(value.toDouble()));
    else
        QCOMPARE(value.toDouble(), doubleValue);
}

void tst_ExpressionValue::binary_data()
{
    QTest::addColumn<V>("left");
    QTest::addColumn<QString>("op");
    QTest::addColumn<V>("right");
    QTest::addColumn<QString>("expected"); // describe() of the result, or "!" and the message

    // Without a size argument the integer factories make 8-byte values, which is why the results
    // built on s7 and s2 read "signed:8:...". The parts of a described value are kind, byte size
    // and value.
    const V s7 = V::fromSigned(7);
    const V s2 = V::fromSigned(2);
    const V t = V::fromBool(true);
    const V f = V::fromBool(false);
    QTest::newRow("7 / 2.0") << s7 << "/" << V::fromDouble(2.0) << "double:8:3.5";
    // A double on the right turns an integer left operand into a double, but the result keeps the
    // left operand's byte size, here 4.
    QTest::newRow("int times 0.5 keeps size")
            << V::fromSigned(3, 4) << "*" << V::fromDouble(0.5) << "double:4:1.5";
    // The conversion to double follows the unsigned kind, so all 64 bits set become about
    // 1.84467e+19 and not -1.
    QTest::newRow("unsigned promotes unsigned")
            << V::fromUnsigned(quint64(-1)) << "+" << V::fromDouble(0.0) << "double:8:1.84467e+19";
    QTest::newRow("signed wraps") << V::fromSigned(std::numeric_limits<qint64>::max()) << "+"
                                  << V::fromSigned(1) << "signed:8:-9223372036854775808";
    // 200 + 100 is 300, or 0x12c; in the left operand's single byte that reads as 0x2c, which is
    // 44. The wider right operand does not widen the result.
    QTest::newRow("result not truncated")
            << V::fromSigned(200, 1) << "+" << V::fromSigned(100) << "signed:1:44";
    // Signed division rounds toward zero, so -7 / 2 is -3. The remainder in the next row takes the
    // sign of the dividend, so that quotient * divisor + remainder gives the dividend back: -2 * 3
    // - 1 = -7.
    QTest::newRow("signed quotient") << V::fromSigned(-7) << "/" << s2 << "signed:8:-3";
    QTest::newRow("signed remainder")
            << V::fromSigned(-7) << "%" << V::fromSigned(3) << "signed:8:-1";
    // The left operand's kind decides the arithmetic: 2^64 - 7 is halved as an unsigned number,
    // even though the divisor is signed.
    QTest::newRow("unsigned quotient")
            << V::fromUnsigned(quint64(-7)) << "/" << s2 << "unsigned:8:9223372036854775804";
    // The true quotient, 2^63, does not fit in a qint64. A plain C++ division is undefined here
    // and traps on x86, as does the remainder in the next row, so both need handling before the
    // hardware instruction is reached.
    QTest::newRow("min / -1 wraps") << V::fromSigned(std::numeric_limits<qint64>::min()) << "/"
                                    << V::fromSigned(-1) << "signed:8:-9223372036854775808";
    QTest::newRow("min % -1 is 0") << V::fromSigned(std::numeric_limits<qint64>::min()) << "%"
                                   << V::fromSigned(-1) << "signed:8:0";
    QTest::newRow("1 / 0") << s7 << "/" << V::fromSigned(0) << "!divide by zero";
    QTest::newRow("1 % 0") << s7 << "%" << V::fromSigned(0) << "!divide by zero";
    // A zero divisor is an error for doubles too; the result is not an infinity.
    QTest::newRow("1.0 / 0") << V::fromDouble(1.0) << "/" << V::fromSigned(0) << "!divide by zero";
    // The zero check must look at the divisor after it is cut to its size: the low byte of 0x100
    // is 0, although the stored number is not.
    QTest::newRow("divisor cut to zero")
            << s7 << "/" << V::fromSigned(0x100, 1) << "!divide by zero";
    QTest::newRow("1.0 / string") << V::fromDouble(1.0) << "/" << V::fromString("x")
                                  << "!unsupported binary numeric operation";
    QTest::newRow("double remainder") << V::fromDouble(1.0) << "%" << V::fromDouble(1.0)
                                      << "!unsupported binary numeric operation";
    QTest::newRow("double bitAnd")
            << V::fromDouble(1.0) << "&" << s2 << "!unsupported binary numeric operation";
    QTest::newRow("strings not joined") << V::fromString("a") << "+" << V::fromString("b")
                                        << "!unsupported binary numeric operation";
    QTest::newRow("none times") << V() << "*" << s2 << "!unsupported binary numeric operation";
    // Arithmetic on two bools stays within bool: 1 + 1 is 2, which counts as true, and 1 - 1 is 0,
    // which is false.
    QTest::newRow("true + true") << t << "+" << t << "bool:0:true";
    QTest::newRow("true - true") << t << "-" << t << "bool:0:false";
    QTest::newRow("true / true") << t << "/" << t << "bool:0:true";
    QTest::newRow("true % true") << t << "%" << t << "bool:0:false";
    QTest::newRow("true / false") << t << "/" << f << "!divide by zero";
    QTest::newRow("true ^ false") << t << "^" << f << "bool:0:true";
    QTest::newRow("bool && 2") << t << "&&" << s2 << "bool:0:true";
    // Truth is judged on the whole number. If 0x100 were narrowed to its low byte first, it would
    // count as false.
    QTest::newRow("bool && 0x100") << t << "&&" << V::fromSigned(0x100) << "bool:0:true";
    QTest::newRow("bool || 0.5") << f << "||" << V::fromDouble(0.5) << "bool:0:true";
    QTest::newRow("bool && 0.0") << t << "&&" << V::fromDouble(0.0) << "bool:0:false";
    // With an integer on the left, && and || give 0 or 1 in the left operand's kind and size
    // instead of a bool. The next row yields an unsigned 2-byte 1, not the 5 that made it true.
    QTest::newRow("2 && 0") << V::fromSigned(2, 4) << "&&" << V::fromSigned(0) << "signed:4:0";
    QTest::newRow("0 || 5u") << V::fromUnsigned(0, 2) << "||" << V::fromUnsigned(5)
                             << "unsigned:2:1";
    QTest::newRow("6 & 3") << V::fromSigned(6) << "&" << V::fromSigned(3) << "signed:8:2";
    QTest::newRow("6 | 3") << V::fromSigned(6) << "|" << V::fromSigned(3) << "signed:8:7";
    QTest::newRow("6 ^ 3") << V::fromUnsigned(6) << "^" << V::fromSigned(3) << "unsigned:8:5";

    QTest::newRow("1 << 4") << V::fromSigned(1) << "<<" << V::fromSigned(4) << "signed:8:16";
    // The shift count is taken modulo 64, so 65 shifts by 1 and gives 2. In plain C++ a shift by
    // the full width or more is undefined.
    QTest::newRow("count modulo 64")
            << V::fromSigned(1) << "<<" << V::fromSigned(65) << "signed:8:2";
    // The left operand's kind selects the right shift: signed copies the sign bit in, so -16 >> 2
    // is -4, while the unsigned row below fills with zeros and keeps just the top four bits, 15.
    QTest::newRow("arithmetic right")
            << V::fromSigned(-16) << ">>" << V::fromSigned(2) << "signed:8:-4";
    QTest::newRow("logical right")
            << V::fromUnsigned(quint64(-16), 8) << ">>" << V::fromSigned(60) << "unsigned:8:15";
    QTest::newRow("shift keeps size")
            << V::fromSigned(1, 2) << "<<" << V::fromSigned(3) << "signed:2:8";
    QTest::newRow("unsigned count")
            << V::fromSigned(1) << "<<" << V::fromUnsigned(1) << "!integer shift value expected";
    // Both operands are wrong here. The expected message is the one about the count, which fixes
    // the order of the checks.
    QTest::newRow("count checked first")
            << V::fromDouble(1.0) << "<<" << V::fromUnsigned(1) << "!integer shift value expected";
    QTest::newRow("shift double") << V::fromDouble(1.0) << "<<" << s2
                                  << "!can only shift numeric values";

    QTest::newRow("2 < 1.5") << s2 << "<" << V::fromDouble(1.5) << "bool:0:false";
    // Comparison is not symmetric: an integer on the left accepts a double on the right, as in the
    // row above, but a double on the left throws.
    QTest::newRow("1.5 < 2") << V::fromDouble(1.5) << "<" << s2
                             << "!unsupported comparison operation";
    QTest::newRow("none == none") << V() << "==" << V() << "!unsupported comparison operation";
    QTest::newRow("abc < abd") << V::fromString("abc") << "<" << V::fromString("abd")
                               << "bool:0:true";
    QTest::newRow("abd >= abc") << V::fromString("abd") << ">=" << V::fromString("abc")
                                << "bool:0:true";
    QTest::newRow("abc <= abc") << V::fromString("abc") << "<=" << V::fromString("abc")
                                << "bool:0:true";
    QTest::newRow("string vs number") << V::fromString("") << "==" << s2 << "bool:0:true";
    QTest::newRow("signed -1 < 0") << V::fromSigned(-1) << "<" << V::fromSigned(0) << "bool:0:true";
    // The sign of the comparison follows the left operand: the same bits are below 0 as signed, in
    // the row above, and the largest number as unsigned.
    QTest::newRow("unsigned -1 > 0")
            << V::fromUnsigned(quint64(-1)) << ">" << V::fromSigned(0) << "bool:0:true";
    // Both numbers have the low byte 0xff and would be equal if each were first reduced to one
    // signed byte. They compare as different, so that reduction is not applied to both sides.
    QTest::newRow("payload against converted")
            << V::fromSigned(255, 1) << "==" << V::fromSigned(-1, 1) << "bool:0:false";
    QTest::newRow("bool compare") << t << "!=" << f << "bool:0:true";
}

// Applies the operator to one row's operands. The comparison stands after the try block so that
// results and errors pass through the same check, and an error expected but not thrown shows up as
// a plain text difference.
void tst_ExpressionValue::binary()
{
    QFETCH(V, left);
    QFETCH(QString, op);
    QFETCH(V, right);
    QFETCH(QString, expected);
    QString actual;
    try {
        actual = describe(operation(op)(left, right));
    } catch (const ParserException &e) {
        actual = QLatin1Char('!') + e.message();
    }
    QCOMPARE(actual, expected);
}

void tst_ExpressionValue::unary_data()
{
    QTest::addColumn<V>("value");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("expected");

    // Negating a bool changes its kind to signed but keeps its byte size of 0.
    QTest::newRow("-true") << V::fromBool(true) << "-"
                           << "signed:0:-1";
    QTest::newRow("-5 keeps size") << V::fromSigned(5, 2) << "-"
                                   << "signed:2:-5";
    QTest::newRow("-min wraps") << V::fromSigned(std::numeric_limits<qint64>::min()) << "-"
                                << "signed:8:-9223372036854775808";
    QTest::newRow("-1u") << V::fromUnsigned(1) << "-"
                         << "unsigned:8:18446744073709551615";
    QTest::newRow("-1.5f") << V::fromDouble(1.5, 4) << "-"
                           << "double:4:-1.5";
    QTest::newRow("-string") << V::fromString("a") << "-"
                             << "!unsupported unary num operation";
    QTest::newRow("~0") << V::fromSigned(0, 4) << "~"
                        << "signed:4:-1";
    QTest::newRow("~double") << V::fromDouble(0.0) << "~"
                             << "!unsupported unary num operation";
    QTest::newRow("!0.0") << V::fromDouble(0.0) << "!"
                          << "bool:0:true";
    // NaN is not equal to zero, so it counts as true and its negation is false.
    QTest::newRow("!NaN") << V::fromDouble(std::nan("")) << "!"
                          << "bool:0:false";
    // Logical not tests the stored number, not the part that fits the size: 0x100 in one byte is
    // still non-zero here, whereas the same value as a divisor counts as zero.
    QTest::newRow("!payload") << V::fromSigned(0x100, 1) << "!"
                              << "bool:0:false";
    QTest::newRow("!none") << V() << "!"
                           << "!unsupported unary num operation";
}

void tst_ExpressionValue::unary()
{
    QFETCH(V, value);
    QFETCH(QString, op);
    QFETCH(QString, expected);
    QString actual;
    try {
        // Any operator text other than "-" and "~" ends up in logicalNot(), so a new unary
        // operator needs its own branch here.
        V result = op == "-" ? value.negate() : op == "~" ? value.bitNot() : value.logicalNot();
        actual = describe(result);
    } catch (const ParserException &e) {
        actual = QLatin1Char('!') + e.message();
    }
    QCOMPARE(actual, expected);
}

// operator== compares two values as data, unlike equal(), which evaluates the script operator and
// throws on operands it does not support. Kind and byte size count here, so a signed 1 differs
// from an unsigned 1 and a 4-byte 1 from an 8-byte 1.
void tst_ExpressionValue::equality()
{
    QVERIFY(V::fromSigned(1, 4, 3) == V::fromSigned(1, 4, 0)); // bitSize is not compared
    QVERIFY(V::fromSigned(1, 4) != V::fromSigned(1, 8));
    QVERIFY(V::fromSigned(1) != V::fromUnsigned(1));
    QVERIFY(V::fromDouble(std::nan("")) != V::fromDouble(std::nan("")));
    QVERIFY(V::fromDouble(0.5, 4) != V::fromDouble(0.5, 8));
    QVERIFY(V::fromString("a") == V::fromString("a"));
    QVERIFY(V::fromString("a") != V::fromString("b"));
    FakeObject a("a");
    FakeObject a2("a");
    FakeObject b("b");
    // a and a2 are separate objects with the same name, so equality goes through the objects and
    // not through their addresses.
    QVERIFY(V::fromObject(&a) == V::fromObject(&a2));
    QVERIFY(V::fromObject(&a) != V::fromObject(&b));
}

void tst_ExpressionValue::parseInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("value");

    QTest::newRow("hex") << QByteArray("0x1F") << qint64(31);
    QTest::newRow("binary") << QByteArray("0b101") << qint64(5);
    QTest::newRow("octal") << QByteArray("017") << qint64(15);
    QTest::newRow("blanks and sign") << QByteArray(" \t-12") << qint64(-12);
    QTest::newRow("plus") << QByteArray("+12") << qint64(12);
    QTest::newRow("suffix") << QByteArray("12UL") << qint64(12);
    // The leading 0 selects base 8, but the digit 8 is accepted and counts as 8: 0 * 8 + 8.
    QTest::newRow("digits not checked") << QByteArray("08") << qint64(8);
    // Only a lower-case x marks hex. With "0X10" the leading 0 selects base 8 and X counts as the
    // digit 33, continuing the letters from A = 10, so the result is 33 * 64 + 1 * 8 + 0 = 2120.
    QTest::newRow("upper X is a digit") << QByteArray("0X10") << qint64(33 * 64 + 8);
    // The text is 2^64 + 1; overflow is not an error but wraps modulo 2^64, leaving 1.
    QTest::newRow("wraps") << QByteArray("18446744073709551617") << qint64(1);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("ends at other characters") << QByteArray("12 34") << qint64(12);
}

void tst_ExpressionValue::parseInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    QCOMPARE(parseCInteger(text), value);
    // One expected column serves both parsers, because the unsigned one must give the same 64
    // bits: -12 becomes 2^64 - 12.
    QCOMPARE(parseCUnsigned(text), quint64(value));
}

void tst_ExpressionValue::formatDoubleFollowsPrintf_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");

    QTest::newRow("g") << 0.1 << "%g";
    QTest::newRow("large g") << 1e300 << "%g";
    QTest::newRow("wide fixed") << 1e300 << "%.20f";
    QTest::newRow("exponent") << -3.25 << "%+12.4E";
    QTest::newRow("hex float") << 3.0 << "%a";
}

// Takes the C library's own output as the expected text. snprintf follows the process locale, so
// these rows need one with a decimal point.
void tst_ExpressionValue::formatDoubleFollowsPrintf()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    // The longest row, 1e300 with 20 decimals, takes 301 digits, a point and 20 more, 322
    // characters in all. A longer one would be cut by snprintf and fail the comparison, so widen
    // the buffer with the rows.
    char expected[512];
    std::snprintf(expected, sizeof expected, qPrintable(format), value);
    QCOMPARE(formatDouble(value, format), QString::fromLatin1(expected));
}

void tst_ExpressionValue::fromText()
{
    QCOMPARE(V::fromText(V::fromBool(false), "true"), V::fromBool(true));
    // The first argument is a model that supplies the type, not a default: "yes" gives false even
    // though the model is true.
    QCOMPARE(V::fromText(V::fromBool(true), "yes"), V::fromBool(false));
    const V sixteen = V::fromText(V::fromSigned(0, 2), "0x10");
    QCOMPARE(describe(sixteen), QString("signed:2:16"));
    QCOMPARE(describe(V::fromText(V::fromUnsigned(0, 4, 3), "7")), QString("unsigned:4:7"));
    // The bit size is checked separately because describe() does not show it and operator==
    // ignores it.
    QCOMPARE(V::fromText(V::fromUnsigned(0, 4, 3), "7").bitSize(), 3);
    QCOMPARE(describe(V::fromText(V::fromDouble(0, 4), "2.5e1")), QString("double:4:25"));
    QCOMPARE(describe(V::fromText(V::fromString(""), "hi")), QString("string:0:hi"));
    QCOMPARE(V::fromText(V(), "1").kind(), int(V::None));

    FakeObject target("t");
    const V model = V::fromObject(&target);
    // With an object as the model, the text is written to the object, and the result refers to
    // that same object instead of holding a number.
    const V written = V::fromText(model, "42");
    QCOMPARE(written.kind(), int(V::Object));
    QCOMPARE(written.object(), &target);
    QCOMPARE(target.written, QStringList{"42"});
}

void tst_ExpressionValue::objectHandleIsShared()
{
    FakeObject target("t", V::fromSigned(9, 4));
    // The value only points to target and does not own it. Since target is declared first, it is
    // destroyed after the values that refer to it.
    V held = V::fromObject(&target);
    {
        V copy = held;
        V assigned;
        assigned = copy;
        assigned = held; // the same handle: nothing changes
        QCOMPARE(assigned.object(), &target);
        QCOMPARE(assigned.toString(10), QString("t"));
    }
    // The two copies are gone by now. Their destructors must only have given up their share of the
    // handle, or this would read freed memory.
    QCOMPARE(held.object(), &target);

    // Assigning a number over the last holder frees the handle (checked by the sanitizer
    // build); the object itself stays alive.
    held = V::fromSigned(1);
    QCOMPARE(held.kind(), int(V::Signed));
    QCOMPARE(target.name, QString("t"));

    V resolved = V::fromObject(&target);
    // resolve() works in place: the reference to the object is replaced by the value the object
    // currently has.
    resolved.resolve();
    QCOMPARE(describe(resolved), QString("signed:4:9"));

    // Operations resolve their operands.
    V left = V::fromObject(&target);
    // Both operands refer to the same object, whose value is 9, and the result takes the kind and
    // size of that value: 9 * 9 = 81.
    QCOMPARE(describe(left.multiply(V::fromObject(&target))), QString("signed:4:81"));
}

// Stands in for a parser that knows about pointers. An object named "p" is a pointer to 4-byte
// elements at 0x1000, and the offsets passed to pointerAdd() are recorded so a test can tell
// whether it was called.
class PointerParser : public SimpleExpressionParser
{
public:
    bool isPointer(ExpressionObject *object) override
    {
        // The cast is unchecked and holds only because the tests hand this parser nothing but
        // FakeObject instances.
        return static_cast<FakeObject *>(object)->name == "p";
    }
    ExpressionValue pointerAdd(ExpressionObject *, qint64 offset) override
    {
        offsets.append(offset);
        // A negative offset works through unsigned wrap-around: for -2 the product is 2^64 - 8,
        // and adding 0x1000 gives 4096 - 8 = 4088.
        return V::fromUnsigned(0x1000 + quint64(offset) * 4, 4);
    }
    QList<qint64> offsets;
};

void tst_ExpressionValue::pointerArithmeticAsksTheParser()
{
    PointerParser parser;
    FakeObject p("p", V::fromUnsigned(0x1000, 4));
    FakeObject n("n", V::fromSigned(3, 4));
    V pointer = V::fromObject(&p);
    QCOMPARE(describe(pointer.add(V::fromSigned(-2, 1), &parser)), QString("unsigned:4:4088"));
    QCOMPARE(parser.offsets, QList<qint64>{-2});
    // Not a pointer, or a right operand that is no integer: plain arithmetic on the values.
    V number = V::fromObject(&n);
    QCOMPARE(describe(number.add(V::fromSigned(2), &parser)), QString("signed:4:5"));
    // Starts again from the object, because add() may have changed its left operand, pointer, in
    // place.
    V pointer2 = V::fromObject(&p);
    // A bool is no integer offset, so the sum is 4096 + 1 = 4097. Pointer arithmetic would have
    // given 4100, and the count below confirms that pointerAdd() was not called again.
    QCOMPARE(describe(pointer2.add(V::fromBool(true), &parser)), QString("unsigned:4:4097"));
    QCOMPARE(parser.offsets.size(), 1);
}

void tst_ExpressionValue::numbersIgnoreTheProcessLocale()
{
    const char *previous = setlocale(LC_NUMERIC, nullptr);
    // The text returned by setlocale() may be overwritten by a later call, so it is copied before
    // the locale changes.
    const QByteArray saved = previous ? QByteArray(previous) : QByteArray("C");
    // A locale with a decimal comma, compiled into the test's own folder.
    QTemporaryDir locales;
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    localedef.waitForFinished(childDeadlineMs);
    // glibc looks for compiled locales in LOCPATH, so this must be set before the setlocale() call
    // below. The exit status of localedef is not examined; if it fails or is not installed,
    // setlocale() returns null, the locale stays as it was, and the test is skipped.
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("localedef could not make a locale with a decimal comma");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 1.5);
    // Proves that the comma is really in effect. Without this, the checks below could pass under
    // an ordinary locale and show nothing.
    QCOMPARE(QByteArray(probe), QByteArray("1,5"));
    const QString text = V::fromDouble(1.5).toString(10);
    // A parser that followed the locale would stop at the point and give 2.
    const double parsed = V::fromText(V::fromDouble(0), "2.5").toDouble();
    // The old locale is restored before the comparisons, because a failing QCOMPARE returns from
    // the function at once.
    setlocale(LC_NUMERIC, saved.constData());
    QCOMPARE(text, QString("1.5"));
    QCOMPARE(parsed, 2.5);
}

// Runs the slots under a QCoreApplication, with no display needed. The moc output is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ExpressionValue)
#include "tst_expressionvalue.moc"
