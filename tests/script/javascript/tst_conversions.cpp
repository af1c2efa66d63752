// Conversions between value types and the global functions, with the cases where this
// dialect agrees with ECMAScript checked against node.
#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"
#include "testregistry.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

// Checks value conversions and global functions against expected text, and compares part of the
// results with node. The tests share one context, created once in initTestCase, so changes a test
// makes to it stay visible to later ones. The main test is a table that pairs a node expression
// with a function doing the same through the engine. Once the engine has passed every row, the
// expressions on which both should agree are run in a single node process. The other tests cover
// the global object, property names, number printing and the installed globals.
class tst_Conversions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void conversionTable();
    void globalObjectIsObjectGlobal();
    void propertyNamesAreInterned();
    void radixOutsideTheDigitTablePrintsDecimal();
    void globalFunctionsAreInstalled();

private:
    ESValue callGlobal(const char *function, std::vector<ESValue> arguments);

    std::unique_ptr<ESContext> m_context;
};

void tst_Conversions::initTestCase()
{
    m_context = std::make_unique<ESContext>();
    m_context->initialise();
}

// Finds the function by name on the global object and calls it with that object as the second
// argument of callFunction. The name must belong to a function, because the object field is used
// without a check. The arguments are taken by value so that data() gives a pointer to a modifiable
// copy.
ESValue tst_Conversions::callGlobal(const char *function, std::vector<ESValue> arguments)
{
    ESContext *c = m_context.get();
    const ESValue f
            = getProperty(c, c->globalObject(), internString(QString::fromLatin1(function)));
    ESValue result;
    c->callFunction(f.object, c->globalObject(), int(arguments.size()), arguments.data(), result);
    return result;
}

namespace {

ESValue text(const char *s)
{
    return ESValue::fromString(QString::fromLatin1(s));
}

// One row drives two checks: ours must give the expected text in this engine and, when
// agreesWithNode is set, script must print the same text in node. The script also names the row in
// failure messages.
struct ConversionRow
{
    // The same conversion written as a node expression, and whether the dialect agrees.
    const char *script;
    // Rows that call global functions ignore the context passed in and reach it through the
    // captured test object.
    std::function<QString(ESContext *)> ours;
    const char *expected;
    bool agreesWithNode;
};

// Comparing as text lets a NaN result be checked, since NaN never equals itself as a number.
QString number(double value)
{
    return numberToString(value);
}

} // namespace

void tst_Conversions::conversionTable()
{
    // The inner lambda keeps the pointer and not the characters, so the text must outlive the
    // table, as string literals do.
    const auto toNum = [](const char *s) {
        return [s](ESContext *c) {
            return number(numberValue(c, text(s)));
        };
    };
    // The radix decides the digits: 255 is 15 * 16 + 15 and prints as ff in radix 16.
    const auto str = [](double v, int radix) {
        return [v, radix](ESContext *c) {
            return toString(c, ESValue::fromNumber(v), radix);
        };
    };
    // The value is captured by copy because the row runs after the table is built. Text is judged
    // by whether it is empty, not by its content, so '0' is true.
    const auto bool_ = [](ESValue v) {
        return [v](ESContext *c) {
            return toBoolean(c, v) ? QStringLiteral("true") : QStringLiteral("false");
        };
    };
    // A script marked as agreeing must be one expression without a top-level comma, and its result
    // must print as a single non-empty line. Otherwise node's output no longer lines up with the
    // rows.
    const std::vector<ConversionRow> rows = {
            // An empty text is NaN here, 0 in ECMAScript.
            {"Number('')", toNum(""), "NaN", false},
            {"Number('  ')", toNum("  "), "NaN", false},
            {"Number('0x1F')", toNum("0x1F"), "31", true},
            // Hexadecimal texts hold at most 32 bits.
            {"Number('0x100000000')", toNum("0x100000000"), "NaN", false},
            {"Number(' 12.5 ')", toNum(" 12.5 "), "12.5", true},
            {"Number('12px')", toNum("12px"), "NaN", true},
            {"Number('-1e3')", toNum("-1e3"), "-1000", true},
            // Fractions print with six significant digits.
            {"String(1/3)", str(1.0 / 3, 10), "0.333333", false},
            {"String(10)", str(10, 10), "10", true},
            {"String(-0)", str(-0.0, 10), "0", true},
            {"String(-12)", str(-12, 10), "-12", true},
            {"(255).toString(16)", str(255, 16), "ff", true},
            {"(255).toString(2)", str(255, 2), "11111111", true},
            // A negative number in another radix prints its 64-bit two's complement.
            {"(-1).toString(16)", str(-1, 16), "ffffffffffffffff", false},
            {"String(NaN)", str(std::nan(""), 10), "NaN", true},
            {"String(-Infinity)", str(-INFINITY, 10), "-Infinity", true},
            {"String(4294967295|0)",
             [](ESContext *c) {
                 // The value wraps modulo 2^32 into the signed range: 4294967295 - 4294967296 is
                 // -1.
                 return QString::number(toInt32(c, ESValue::fromNumber(4294967295.0)));
             },
             "-1",
             true},
            {"String(-1>>>0)",
             [](ESContext *c) { return QString::number(toUint32(c, ESValue::fromNumber(-1))); },
             "4294967295",
             true},
            {"String(2.9|0)",
             [](ESContext *c) { return QString::number(toInt32(c, ESValue::fromNumber(2.9))); },
             "2",
             true},
            {"String(-2.9|0)",
             [](ESContext *c) { return QString::number(toInt32(c, ESValue::fromNumber(-2.9))); },
             "-2",
             true},
            {"String(4294967298.5|0)",
             [](ESContext *c) {
                 // The fraction is cut off before wrapping: 4294967298.5 becomes 4294967298, and
                 // subtracting 4294967296 leaves 2.
                 return QString::number(toInt32(c, ESValue::fromNumber(4294967298.5)));
             },
             "2",
             true},
            {"String(Boolean(NaN))", bool_(ESValue::fromNumber(std::nan(""))), "false", true},
            {"String(Boolean('0'))", bool_(text("0")), "true", true},
            {"String(Boolean(''))", bool_(text("")), "false", true},
            {"String(Boolean(null))", bool_(ESValue::null()), "false", true},
            {"String(Number(true))",
             [](ESContext *c) { return number(numberValue(c, esTrueValue())); },
             "1",
             true},
            {"String(Number(null))",
             [](ESContext *c) { return number(numberValue(c, ESValue::null())); },
             "0",
             true},
            {"String(Number(undefined))",
             [](ESContext *c) { return number(numberValue(c, ESValue())); },
             "NaN",
             true},
            {"String(parseInt('42 is the answer'))",
             [this](ESContext *) { return number(callGlobal("parseInt", {text("42 is")}).number); },
             "42",
             true},
            // A leading zero chooses radix 8.
            {"String(parseInt('010'))",
             [this](ESContext *) { return number(callGlobal("parseInt", {text("010")}).number); },
             "8",
             false},
            {"String(parseInt('09'))",
             [this](ESContext *) { return number(callGlobal("parseInt", {text("09")}).number); },
             "NaN",
             false},
            {"String(parseInt('ff', 16))",
             [this](ESContext *) {
                 // An explicit radix is passed as the second argument, so ff is read as 15 * 16 +
                 // 15.
                 return number(
                         callGlobal("parseInt", {text("ff"), ESValue::fromNumber(16)}).number);
             },
             "255",
             true},
            // The whole word must be digits of the radix.
            {"String(parseInt('12px'))",
             [this](ESContext *) { return number(callGlobal("parseInt", {text("12px")}).number); },
             "NaN",
             false},
            // Read in double precision, so it is the same number as the literal.
            {"String(parseFloat('0.1') == 0.1)",
             [this](ESContext *) {
                 // The comparison is exact on purpose: a value that had passed through single
                 // precision would differ from the double 0.1.
                 return callGlobal("parseFloat", {text("0.1")}).number == 0.1
                                ? QStringLiteral("true")
                                : QStringLiteral("false");
             },
             "true",
             true},
            {"String(isNaN('abc'))",
             [this](ESContext *) {
                 // The boolean result is read through its number field, where nonzero means true.
                 return callGlobal("isNaN", {text("abc")}).number ? QStringLiteral("true")
                                                                  : QStringLiteral("false");
             },
             "true",
             true},
            {"String(isFinite('1e400'))",
             [this](ESContext *) {
                 // 1e400 is beyond the largest double, about 1.8e308, so the text converts to
                 // infinity.
                 return callGlobal("isFinite", {text("1e400")}).number ? QStringLiteral("true")
                                                                       : QStringLiteral("false");
             },
             "false",
             true},
    };

    // The two lists grow together, so an index refers to the same row in both.
    QStringList scripts;
    QStringList expectedByNode;
    for (const ConversionRow &row : rows) {
        // A mismatch here ends the test before node is started, so a wrong engine result is
        // reported as such.
        const QString ours = row.ours(m_context.get());
        QVERIFY2(ours == QLatin1String(row.expected),
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(QLatin1String(row.script),
                                         ours,
                                         QLatin1String(row.expected))));
        if (row.agreesWithNode) {
            scripts << QLatin1String(row.script);
            expectedByNode << QLatin1String(row.expected);
        }
    }

    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // A missing node fails the test instead of skipping it, so the comparison cannot silently drop
    // out.
    if (node.isEmpty())
        QFAIL("node is not installed (scripts/install-deps installs nodejs)");
    QProcess process;
    // The expressions become the elements of one array literal, and each value is printed on its
    // own line in table order.
    process.start(node,
                  {QStringLiteral("-e"),
                   QStringLiteral("for (const v of [%1]) console.log(v);")
                           .arg(scripts.join(QLatin1Char(',')))});
    // This is false if node could not start or ran past the deadline. A script that throws shows
    // up in the exit code instead.
    QVERIFY(process.waitForFinished(childDeadlineMs));
    QCOMPARE(process.exitCode(), 0);
    // Skipping empty parts removes the piece after the final newline. It would also remove an
    // empty result, which the size check then catches.
    const QStringList fromNode = QString::fromUtf8(process.readAllStandardOutput())
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Must come before the loop, which indexes both lists by the size of the first.
    QCOMPARE(fromNode.size(), expectedByNode.size());
    for (int i = 0; i < fromNode.size(); ++i)
        QVERIFY2(fromNode.at(i) == expectedByNode.at(i),
                 qPrintable(scripts.at(i) + QStringLiteral(": node says ") + fromNode.at(i)));
}

void tst_Conversions::globalObjectIsObjectGlobal()
{
    ESContext *c = m_context.get();
    const ESValue global = ESValue::fromObject(c->globalObject());
    QCOMPARE(toString(c, global), QStringLiteral("[object global]"));
    // toPrimitive replaces its argument in place, so it works on a copy and global is still an
    // object for the checks below.
    ESValue primitive = global;
    c->toPrimitive(primitive, ESHintNone);
    QCOMPARE(primitive.type, int(ESText));
    QCOMPARE(primitive.stringText(), QStringLiteral("[object global]"));
    // The object converts through its text, and "[object global]" is not a number.
    QVERIFY(std::isnan(numberValue(c, global)));
    QVERIFY(toBoolean(c, global));
}

void tst_Conversions::propertyNamesAreInterned()
{
    ESContext *c = m_context.get();
    // A small whole number must give the same name as indexName, while 1500 below is compared with
    // the interned text of its digits.
    QCOMPARE(c->toPropertyName(ESValue::fromNumber(7)), indexName(7));
    QCOMPARE(c->toPropertyName(ESValue::fromNumber(1500)), internString(QStringLiteral("1500")));
    QCOMPARE(c->toPropertyName(ESValue::fromNumber(0.5)), internString(QStringLiteral("0.5")));
    QCOMPARE(c->toPropertyName(esTrueValue()), internString(QStringLiteral("true")));
    // A built text of each form: short Latin-1, long, and beyond Latin-1.
    for (const QString &held : {QStringLiteral("held"),
                                QStringLiteral("a text longer than a cell holds"),
                                QStringLiteral("\u00e9t\u00e9 \u4e2d")}) {
        const ESValue text = c->newText(held);
        QCOMPARE(text.stringText(), held);
        // The size counts UTF-16 units, as QString does: 4 for the first text and 5 for the last,
        // even though its characters need more than one byte in UTF-8.
        QCOMPARE(text.stringSize(), held.size());
        QCOMPARE(c->toPropertyName(text), internString(held));
    }
}

void tst_Conversions::radixOutsideTheDigitTablePrintsDecimal()
{
    // 36 is the largest radix with digits of its own, and z is its highest digit, 35. The radixes
    // 37, 0 and -5 fall back to decimal.
    QCOMPARE(numberToString(35, 36), QStringLiteral("z"));
    QCOMPARE(numberToString(100, 37), QStringLiteral("100"));
    QCOMPARE(numberToString(100, 0), QStringLiteral("100"));
    QCOMPARE(numberToString(-100, -5), QStringLiteral("-100"));
    // 1e19 lies between 2^63 and 2^64, so it fits 64 bits only as an unsigned number.
    QCOMPARE(numberToString(1e19, 16), QStringLiteral("8ac7230489e80000"));
    // 1e20 is above 2^64, about 1.8e19, so the radix is dropped and the decimal digits are
    // printed.
    QCOMPARE(numberToString(1e20, 16), QStringLiteral("100000000000000000000"));
    // A 1 followed by 300 zeros: the fallback writes all digits and no exponent.
    QCOMPARE(numberToString(1e300, 16).size(), 301);
    // With a fraction, six significant digits are kept and the exponent form appears, unlike the
    // whole numbers above.
    QCOMPARE(numberToString(1234567.5), QStringLiteral("1.23457e+06"));
}

void tst_Conversions::globalFunctionsAreInstalled()
{
    ESContext *c = m_context.get();
    ESObject *global = c->globalObject();
    QVERIFY(std::isnan(getProperty(c, global, internString(QStringLiteral("NaN"))).number));
    QVERIFY(std::isinf(getProperty(c, global, internString(QStringLiteral("Infinity"))).number));
    // Presence is tested directly, because reading a missing property would also give undefined.
    QVERIFY(hasOwnProperty(global, internString(QStringLiteral("undefined"))));
    const ESValue parseInt = getProperty(c, global, internString(QStringLiteral("parseInt")));
    // parseInt declares two parameters, the text and the radix, and length reports them as a
    // number.
    QCOMPARE(getProperty(c, parseInt.object, standardNames().length).number, 2.0);
    QCOMPARE(parseInt.object->prototype, c->functionPrototype());
    try {
        // parseInt can be called but not used with new, so construct must throw a script error
        // whose message is checked below.
        c->construct(parseInt.object, 0, nullptr);
        QFAIL("no exception");
    } catch (const ESException &e) {
        QCOMPARE(getProperty(c, e.value().object, internString(QStringLiteral("message")))
                         .stringText(),
                 QStringLiteral("bad signature in builtin construct"));
    }
}

// As the Q_OBJECT class lives in a source file, the moc output has to be included after it.
QTEST_GUILESS_MAIN(tst_Conversions)
#include "tst_conversions.moc"
