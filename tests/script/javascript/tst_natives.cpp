// The built-in objects of the script engine: Object, Function, Array, String, Boolean, Number,
// Math and the error kinds, run as small scripts. The rows that the dialect shares with
// ECMAScript are also run under node and must give the same answers there.
#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"
#include "testregistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Runs short scripts through the engine and compares the completion value, as text, with an
// expected text. One table of scripts serves two tests: the engine must give each answer, and
// node, where installed, must agree on the rows marked for it. The sort tests generate their
// scripts and check the result, the exact comparator calls, and that two ways of running a
// comparator agree. The last tests look at number formatting, the installed globals and how long
// texts stay in memory. Nearly all scripts get a context of their own, so what one changes cannot
// reach the next.
class tst_Natives : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test matches each _data slot to the test of the same name by its suffix and runs that
    // test once per row.
    void scripts_data();
    void scripts();
    void agreesWithNode();
    void sortsLargeArrays_data();
    void sortsLargeArrays();
    void sortCallsTheComparatorInItsOrder_data();
    void sortCallsTheComparatorInItsOrder();
    void comparatorsWithoutFramesSortAsTheInterpreter_data();
    void comparatorsWithoutFramesSortAsTheInterpreter();
    void toFixedOfHugeValues();
    void builtInsAreInstalledOnce();
    void builtTextsAreNotKeptForever();
    void keptTextsSurviveCollections();
};

namespace {

// The completion value as text, or "error:" with the name and message of a script error.
QString evaluatedIn(ESContext &context, const QString &source)
{
    // The built-ins have to be in place before a script runs, so callers pass a context that has
    // not been initialised yet.
    context.initialise();
    const ESResult result = context.evaluate(QString(), source);
    ESContext *c = &context;
    if (result.kind != ESResult::Normal) {
        // A script can end abnormally without an error object, for instance by throwing a number;
        // there is then no name or message to read.
        if (!result.value.isObject() || !result.value.object)
            return QStringLiteral("error");
        // Both properties go through the normal lookup, which matters for name: the SyntaxError
        // row below shows that an error does not own it but finds it on its prototype.
        ESObject *error = result.value.object;
        return QStringLiteral("error:")
               + toString(c, getProperty(c, error, internString(QStringLiteral("name"))))
               + QStringLiteral(": ")
               + toString(c, getProperty(c, error, internString(QStringLiteral("message"))));
    }
    // The value is converted by the engine's own rules, so a script ending in undefined yields the
    // text "undefined". The conversion needs the context to be alive still.
    return toString(c, result.value);
}

QString evaluated(const QString &source)
{
    // The context lasts for this one script. A row such as the one that deletes
    // EvalError.prototype.name therefore leaves the built-ins of later rows untouched.
    ESContext context;
    return evaluatedIn(context, source);
}

// A host that is asked before every instruction: each call of a comparator runs its code in
// the interpreter.
class PolledContext : public ESContext
{
public:
    // The answer is always true, so the script is never stopped.
    bool keepRunning() override { return true; }
};

struct NativeRow
{
    const char *script;
    // A trailing * makes the text a prefix in scripts(). agreesWithNode() compares whole texts and
    // knows no such mark, so a row with a * must not be marked for node.
    const char *expected;
    // Whether node answers the same.
    bool node;
};

// A row marked false holds an answer or a message peculiar to this dialect. For example
// 'aXbX'.replace('X', '-') gives "a-b-" here, where ECMAScript replaces only the first match and
// gives "a-bX". Rows marked true must not throw, since one uncaught error ends the whole node run.
// They must not change a built-in that a later row reads either, because under node they all share
// one global object.
const NativeRow nativeRows[] = {
        // Object.
        {"Object().toString()", "[object Object]", true},
        {"typeof Object(1) + ',' + (Object(1) + 1)", "object,2", true},
        {"var o = {a: 1}; o.hasOwnProperty('a') + ',' + o.hasOwnProperty('toString')",
         "true,false",
         true},
        {"Object.prototype.isPrototypeOf({}) + ',' + ({}).isPrototypeOf(1)", "true,false", true},
        {"var o = {a: 1}; o.propertyIsEnumerable('a') + ','"
         " + Object.prototype.propertyIsEnumerable('toString')",
         "true,false",
         true},
        {"Object.prototype.toString.call([]) + Object.prototype.toString.call(new Error('x'))",
         "[object Array][object Error]",
         true},
        {"Object.prototype.valueOf.call(new String('ab')) + new Object(true)", "abtrue", true},
        {"var o = {}; o.toLocaleString()", "[object Object]", true},
        {"var n = ''; for (var k in [5, 6]) n += k; var o = {a: 1}; for (var k in o) n += k; n",
         "01a",
         true},
        {"var n = 0; for (var k in this) if (k == 'parseInt' || k == 'Object') n++;"
         " for (var k in Math.abs) n++; n",
         "0",
         true},
        {"var a = [1, 2]; delete a.length; a.length", "2", true},
        // Function.
        {"Function('a', 'b', 'return a + b')(1, 2)", "3", true},
        {"(new Function('return 7'))()", "7", true},
        {"Function('x', 'return x * 2').length + ',' + typeof Function()", "1,function", true},
        {"Function('a, b', 'c', 'return a + b + c')(1, 2, 3)", "6", true},
        {"Function.prototype.toString() + (function () {}).toString()",
         "<<function>><<function>>",
         false},
        {"Function('return (')", "error:SyntaxError*", false},
        {"Math.max.call(null, 1, 5, 3) + ',' + Math.max.apply(null, [4, 9, 2])", "5,9", true},
        {"function f() { return this.v; } var o = {v: 4}; f.call(o) + f.apply(o)", "8", true},
        {"Boolean.prototype.valueOf.call(1)",
         "error:TypeError: Boolean.prototype.toString called on non-Boolean object",
         false},
        // Array.
        {"var a = new Array(3); a.length + ',' + a.hasOwnProperty('0')", "3,false", true},
        {"new Array(2.5)", "error:RangeError: bad length in array constructor", false},
        {"new Array(-1)", "error:RangeError: bad length in array constructor", false},
        {"var a = new Array('3'); a.length + ':' + a[0]", "1:3", true},
        {"Array(1, 2).join() + ':' + Array().length", "1,2:0", true},
        {"[1, null, 2].join('-')", "1-2", false},
        {"[null, 1].join('-') + ':' + [].join() + ':' + [1, 2].join()", "-1::1,2", true},
        {"[1, undefined].toString()", "1,undefined", false},
        {"[1, null].toString() + ':' + [1, 2].toLocaleString()", "1,:1,2", true},
        {"var a = [1, undefined, 2].concat([3, undefined]); a.length + ':' + a.join()",
         "3:1,2,3",
         false},
        {"[1, 2].concat(3, [4], 'x').join()", "1,2,3,4,x", true},
        {"var a = [3, 1, undefined, 2].sort();"
         "a[0] + ',' + a[1] + ',' + a[2] + ',' + a[3] + ',' + a.length",
         "1,2,3,undefined,4",
         true},
        {"[10, 9, 1].sort().join()", "1,10,9", true},
        {"[10, 9, 1, 100, 25].sort(function (a, b) { return a - b; }).join()",
         "1,9,10,25,100",
         true},
        {"['b', null, 'a', 'o'].sort().toString()", "a,b,,o", true},
        {"var a = [2, 1]; (a.sort() == a) + ',' + (a.reverse() == a)", "true,true", true},
        {"[].pop() + ',' + [].shift()", "undefined,undefined", true},
        {"var a = []; a.pop(); a.shift(); a.length", "0", true},
        {"var a = [1, 2, 3]; a.pop() + ':' + a.length + ':' + a.join()", "3:2:1,2", true},
        {"var a = [1, 2, 3]; a.shift() + ':' + a.length + ':' + a.join()", "1:2:2,3", true},
        {"var a = [1]; a.push(2, 3) + ':' + a.join()", "3:1,2,3", true},
        {"[1, 2, 3, 4, 5].reverse().join() + ':' + [1, 2, 3, 4].reverse().join()",
         "5,4,3,2,1:4,3,2,1",
         true},
        {"var a = [1, 2, 3]; delete a[0]; a.reverse(); a.hasOwnProperty('2') + ',' + a[0]",
         "false,3",
         true},
        {"[1, 2, 3, 4, 5].slice(1, -1).join() + ':' + [1, 2, 3].slice(-2).join()"
         " + ':' + [1, 2, 3].slice(5).length + ':' + [1, 2, 3].slice(2, 1).length",
         "2,3,4:2,3:0:0",
         true},
        {"var a = []; a[5] = 1; a.length", "6", true},
        {"var a = [1, 2, 3]; a.length = 1; a.length", "1", true},
        {"var a = [1, 2]; a['7'] = 0; a['07'] = 0; a.x = 1; a.length", "8", true},
        {"var a = []; a.length = 4294967295; a.length", "4294967295", true},
        {"var a = [1]; a.length = 'x'; a.length", "0", false},
        {"var a = []; a.length = 4294967295; a.join()",
         "error:RangeError: array too long for this operation",
         false},
        {"var a = [1]; a.length = 4294967295; a.sort()",
         "error:RangeError: array too long for this operation",
         false},
        {"var a = [1]; a.length = 4294967295; a.pop() + ',' + a.length",
         "undefined,4294967294",
         true},
        {"var a = [1, 2, 3]; delete a[1]; a.shift(); a.hasOwnProperty('0') + ',' + a[1]",
         "false,3",
         true},
        {"[1, 2].sort(3)", "error:Error: Array.prototype.sort argument is not a function", false},
        // A comparator may sort inside, read its arguments and answer an object; a native
        // one is called as well. Each call has its own arguments and this.
        {"var inner = ''; var a = [4, 2, 7, 1, 3]; a.sort(function (x, y) {"
         " inner += [y, x].sort(function (p, q) { return p - q; }).join('')"
         " + arguments.length + ';'; return x - y; }); inner + '|' + a.join()",
         "132;172;372;122;232;142;242;342;472;|1,2,3,4,7",
         false},
        {"var log = []; var a = [4, 2, 7, 1, 3]; a.sort(function (x, y, z) {"
         " log.push(typeof z + (this == a));"
         " return {valueOf: function () { return y - x; }}; });"
         " log.length + ':' + log[0] + '|' + a.join() + '|' + [3, 1, 2].sort(Math.max).join()",
         "7:undefinedtrue|7,4,3,2,1|2,1,3",
         false},
        // A comparator that reads an argument the sort does not give, or keeps its variables
        // for an inner function, or shortens the array, runs as any other.
        {"[3, 1, 2].sort(function (x, y, z) { return x - y + z; }).join()", "3,1,2", true},
        {"var k = 10; [3, 1, 2, 5, 4].sort(function (x, y) {"
         " var f = function () { return (x - y) * k; }; return f(); }).join()",
         "1,2,3,4,5",
         true},
        {"var a = [4, 3, 2, 1]; a.sort(function (x, y) { a.length = 2; return x - y; });"
         " a.length + ':' + a.join()",
         "4:1,2,3,4",
         true},
        {"Array.prototype.toString.call({})",
         "error:TypeError: Array.prototype.toString requires an array",
         false},
        {"Array.prototype.length", "0", true},
        // String.
        {"'abc'.charAt(5) + '|' + 'abc'.charAt(1) + '|' + 'abc'.charAt(-1)", "|b|", true},
        {"'abc'.charCodeAt(-1) + ',' + 'abc'.charCodeAt(1)", "NaN,98", true},
        {"var p = 'a,b,,c'.split(','); p.length + ':' + p[2].length + ':' + p.join('/')",
         "4:0:a/b//c",
         true},
        {"'abc'.split('').join('-') + ':' + ''.split(',').length", "a-b-c:1", true},
        {"'aXbX'.replace('X', '-')", "a-b-", false},
        {"'abc'.replace('', '-') + 'abc'.replace('x', '-')", "-abcabc", true},
        {"'abc'.match('b')", "undefined", false},
        {"'  a   b  '.trim()", "a b", false},
        {"'abc'.slice(-2) + ':' + 'abc'.substring(2, 0) + ':' + 'abcdef'.slice(1, -1)"
         " + ':' + 'abc'.slice(2, 1) + ':' + 'abc'.substring(-5, 99) + ':' + 'abc'.slice(1)",
         "bc:ab:bcde::abc:bc",
         true},
        {"'abc'.slice(-Infinity, Infinity) + 'abc'.substring(NaN, 1)", "abca", true},
        {"String()", "undefined", false},
        {"String(12) + String(null) + String(true)", "12nulltrue", true},
        {"(new String('ab')).length + ',' + 'h\\u00e9llo'.length + ',' + typeof new String('')",
         "2,5,object",
         true},
        {"var s = new String('ab'); s.length = 7; s.length", "2", true},
        {"String.fromCharCode(72, 105, 65601) + String.fromCharCode().length", "HiA0", true},
        {"'abcabc'.indexOf('c', 3) + ',' + 'abc'.indexOf('x') + ',' + 'abc'.indexOf('a', -5)"
         " + ',' + 'abc'.indexOf('b', 9) + ',' + 'abc'.indexOf('', 3)",
         "5,-1,0,-1,3",
         true},
        {"'abcabc'.lastIndexOf('c') + ',' + 'abcabc'.lastIndexOf('c', 4) + ','"
         " + 'abc'.lastIndexOf('a', -3) + ',' + 'abc'.lastIndexOf('') + ','"
         " + 'ab'.lastIndexOf('abc')",
         "5,2,0,3,-1",
         true},
        {"'abc'.concat(1, null)", "abc1null", true},
        {"'Hello'.toUpperCase() + 'Hello'.toLowerCase() + 'x'.toLocaleUpperCase()",
         "HELLOhelloX",
         true},
        {"'abc'.search('c') + ',' + 'abc'.search('z')", "2,-1", true},
        {"('a'.localeCompare('b') < 0) + ',' + 'a'.localeCompare('a')", "true,0", true},
        {"String.prototype.toString.call(1)",
         "error:TypeError: String.prototype.toString called on non-String object",
         false},
        {"String.prototype.valueOf.call({})",
         "error:TypeError: String.prototype.valueOf called on non-String object",
         false},
        {"String.prototype.length + ',' + 'abc'.length", "0,3", true},
        {"var s = 'x'; for (var i = 0; i < 20; i++) s = s + s; s.length", "1048576", true},
        // Boolean.
        {"Boolean() + ',' + Boolean('x') + ',' + Boolean(0)", "false,true,false", true},
        {"(new Boolean(false)).toString() + ',' + typeof new Boolean(true)", "false,object", true},
        {"Boolean.prototype.valueOf() + ',' + Boolean.prototype.length", "false,1", false},
        {"Boolean.prototype.toString.call('x')",
         "error:TypeError: Boolean.prototype.toString called on non-Boolean object",
         false},
        // Number.
        {"Number()", "NaN", false},
        {"Number('12') + 1 + ',' + new Number(7) * 2 + ',' + (new Number()).valueOf()",
         "13,14,0",
         true},
        {"(255).toString(16) + ',' + (255).toString(2) + ',' + (255).toString()",
         "ff,11111111,255",
         true},
        {"(5).toString(1)", "error:RangeError: toString() radix must be between 2 and 36", false},
        {"(5).toFixed(21)", "error:RangeError: fraction digits should 0 through 20", false},
        {"(5).toFixed(-1)", "error:RangeError: fraction digits should 0 through 20", false},
        {"(5).toFixed(2) + ',' + (5.56).toFixed() + ',' + (-1.5e-7).toFixed(3) + ','"
         " + NaN.toFixed(2) + ',' + (1/0).toFixed(1)",
         "5.00,6,-0.000,NaN,Infinity",
         true},
        // The dialect prints the value as printf's %f does, keeping the sign of -0 (which
        // ECMAScript drops).
        {"(-0).toFixed(1) + ',' + (-0).toFixed(2) + ',' + (-0).toFixed() + ',' + (0).toFixed(2)",
         "-0.0,-0.00,-0,0.00",
         false},
        {"(123.456).toFixed(20)", "123.45600000000000306954", true},
        {"Number.prototype.valueOf.call('1')",
         "error:TypeError: Number.prototype.valueOf called on non-Number object",
         false},
        {"Number.prototype.toString.call('1')",
         "error:TypeError: Number.prototype.toString called on non-Number object",
         false},
        {"(Number.MIN_VALUE > 0) + ',' + Number.MIN_VALUE / 2 + ',' + Number.MAX_VALUE * 2",
         "true,0,Infinity",
         true},
        {"Number.POSITIVE_INFINITY + ',' + Number.NEGATIVE_INFINITY + ',' + isNaN(Number.NaN)",
         "Infinity,-Infinity,true",
         true},
        {"Number.MAX_VALUE = 1; Number.MAX_VALUE > 1", "true", true},
        // Math.
        {"Math.max() + ',' + Math.min()", "-Infinity,Infinity", true},
        {"Math.max(1, NaN, 3) + ',' + Math.min(1, NaN) + ',' + Math.max(1, 7, 3)",
         "NaN,NaN,7",
         true},
        {"1 / Math.round(-0.5) + ',' + Math.round(2.5) + ',' + Math.round(-2.5) + ','"
         " + 1 / Math.round(-0.2) + ',' + Math.round(-2.6)",
         "-Infinity,3,-2,-Infinity,-3",
         true},
        {"1 / Math.max(-0, 0) + ',' + 1 / Math.min(0, -0) + ',' + 1 / Math.abs(-0)",
         "Infinity,-Infinity,Infinity",
         true},
        {"Math.abs(-3) + Math.floor(2.7) + Math.ceil(2.1) + Math.sqrt(16) + Math.pow(2, 10)",
         "1036",
         true},
        {"(Math.PI == Math.atan(1) * 4) + ',' + Math.floor(Math.E * 1000) + ','"
         " + (Math.atan2(1, 1) == Math.PI / 4) + ',' + Math.exp(0) + Math.log(1) + Math.cos(0)",
         "true,2718,true,101",
         true},
        {"(Math.SQRT2 * Math.SQRT2 - 2 < 1e-15) + ',' + (Math.LN2 * Math.LOG2E) + ','"
         " + Math.round(Math.LN10 * Math.LOG10E)",
         "true,1,1",
         true},
        {"var ok = true; for (var i = 0; i < 1000; i++) { var r = Math.random();"
         " if (r < 0 || r >= 1 || r * 32768 != Math.floor(r * 32768)) ok = false; } ok",
         "true",
         false},
        {"Math.PI = 3; Math.floor(Math.PI * 100)", "314", true},
        {"typeof Math + ',' + typeof Math.abs + ',' + isNaN(Math.sqrt(-1))",
         "object,function,true",
         true},
        // Error kinds.
        {"var e = new RangeError('x'); e.name + ':' + e.message + ':'"
         " + TypeError('m').message + ':' + ReferenceError('r').name",
         "RangeError:x:m:ReferenceError",
         true},
        {"var e = new SyntaxError('s'); e.hasOwnProperty('name') + ',' + e.name",
         "false,SyntaxError",
         true},
        {"EvalError.prototype.propertyIsEnumerable('name') + ','"
         " + TypeError.prototype.propertyIsEnumerable('name')",
         "false,true",
         false},
        {"delete EvalError.prototype.name; EvalError.prototype.name", "EvalError", false},
};

QString rowName(const char *script)
{
    QString name = QString::fromLatin1(script);
    // Names stay within 60 characters: a script of 61 is cut to 57 and gets three dots.
    if (name.size() > 60)
        name = name.left(57) + QStringLiteral("...");
    return name;
}

} // namespace

void tst_Natives::scripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    // The table is plain static data, so a new row needs no other change: it is picked up here
    // and, if marked, by agreesWithNode().
    for (const NativeRow &row : nativeRows)
        QTest::newRow(qPrintable(rowName(row.script)))
                << QString::fromLatin1(row.script) << QString::fromLatin1(row.expected);
}

void tst_Natives::scripts()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    // A script error does not fail the test by itself; it arrives as text beginning with "error:"
    // and is compared like any other answer.
    const QString actual = evaluated(script);
    // A trailing "*" names a prefix (compiler messages are the compiler's).
    if (expected.endsWith(QLatin1Char('*')))
        QVERIFY2(actual.startsWith(expected.chopped(1)), qPrintable(actual));
    else
        QCOMPARE(actual, expected);
}

void tst_Natives::agreesWithNode()
{
    // Searches the directories of PATH and returns an empty string if nothing is found; the test
    // is then skipped rather than failed.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        QSKIP("node is not installed");
    // The two lists run in parallel: the script at index i has its expected answer at index i,
    // which the final loop depends on.
    QStringList scripts;
    QStringList expected;
    for (const NativeRow &row : nativeRows) {
        if (row.node) {
            scripts << QString::fromLatin1(row.script);
            expected << QString::fromLatin1(row.expected);
        }
    }
    QProcess process;
    // All scripts travel in one call, as a JSON array that is also a valid JavaScript array
    // literal, so its quoting holds inside the -e text. Writing (0, eval) makes the call indirect,
    // which runs each script in the global scope, where this is the global object, as the rows
    // that loop over this need. String() turns each completion value into text, as evaluatedIn()
    // does.
    process.start(node,
                  {QStringLiteral("-e"),
                   QStringLiteral("console.log(JSON.stringify(%1.map(s => String((0, eval)(s)))))")
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(scripts))
                                                          .toJson(QJsonDocument::Compact)))});
    // False both when node could not be started and when the deadline passes.
    QVERIFY(process.waitForFinished(childDeadlineMs));
    // An uncaught exception in any script makes node exit with a code other than 0 and print no
    // array.
    QCOMPARE(process.exitCode(), 0);
    const QJsonArray fromNode = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    // Checked before the loop, which indexes both lists by the size of the answer. Output that is
    // not valid JSON parses to an empty array and fails here as well.
    QCOMPARE(fromNode.size(), expected.size());
    for (int i = 0; i < fromNode.size(); ++i)
        QVERIFY2(fromNode.at(i).toString() == expected.at(i),
                 qPrintable(scripts.at(i) + QStringLiteral(": node says ")
                            + fromNode.at(i).toString()));
}

void tst_Natives::sortsLargeArrays_data()
{
    // Both columns are pieces of script: the first becomes the argument of sort(), the second is a
    // condition that is true when two neighbours are in the wrong order.
    QTest::addColumn<QString>("comparator");
    QTest::addColumn<QString>("order");
    QTest::newRow("numbers") << QStringLiteral("function (x, y) { return x - y; }")
                             << QStringLiteral("a[i - 1] > a[i]");
    // An undefined comparator means the default order, which compares elements as texts, so 10
    // comes before 9. The condition adds '' to both sides to compare in the same way.
    QTest::newRow("texts") << QStringLiteral("undefined")
                           << QStringLiteral("'' + a[i - 1] > '' + a[i]");
    QTest::newRow("descending") << QStringLiteral("function (x, y) { return y - x; }")
                                << QStringLiteral("a[i - 1] < a[i]");
}

// Every size from 0 to 60 and a large one, with repeated values and holes, through every gap
// sequence of the Shell sort: the result is ordered, keeps every value and puts holes last.
void tst_Natives::sortsLargeArrays()
{
    QFETCH(QString, comparator);
    QFETCH(QString, order);
    // Each index with i % 7 == 3 becomes a hole, made by growing length without storing anything.
    // For n = 5 the array is 0, 112, 13, a hole and 26, so defined is 4 and sum is 151; sorted by
    // number it must read 0, 13, 26, 112 and then the hole. The equal sums show that no value was
    // lost or doubled. Values repeat only after 211 places, so just the array of 2000 has equal
    // ones. The script counts violations, and 0 means none.
    const QString script
            = QStringLiteral(
                      "var bad = 0; var sizes = []; for (var n = 0; n <= 60; n++) sizes.push(n);"
                      "sizes.push(2000);"
                      "for (var k = 0; k < sizes.length; k++) {"
                      "  var n = sizes[k]; var a = []; var sum = 0; var defined = 0;"
                      "  for (var i = 0; i < n; i++) {"
                      "    if (i % 7 == 3) { a.length = i + 1; continue; }"
                      "    a[i] = (i * 7919) % 211; sum += a[i]; defined++;"
                      "  }"
                      "  a.sort(%1);"
                      "  var after = 0;"
                      "  for (var i = 0; i < defined; i++) after += a[i];"
                      "  for (var i = defined; i < n; i++) if (a[i] != undefined) bad++;"
                      "  for (var i = 1; i < defined; i++) if (%2) bad++;"
                      "  if (after != sum || a.length != n) bad++;"
                      "} bad")
                      .arg(comparator, order);
    QCOMPARE(evaluated(script), QStringLiteral("0"));
}

void tst_Natives::sortCallsTheComparatorInItsOrder_data()
{
    // The four answers differ in type but lead to the same decisions. k > e is never negative, yet
    // it becomes 1 exactly where k - e is positive and 0 elsewhere, and the sort only asks whether
    // the answer is above zero. One expected list of calls therefore fits all rows.
    QTest::addColumn<QString>("result");
    QTest::newRow("number") << QStringLiteral("k - e");
    QTest::newRow("text") << QStringLiteral("'' + (k - e)");
    QTest::newRow("boolean") << QStringLiteral("k > e");
    QTest::newRow("object") << QStringLiteral("{valueOf: function () { return k - e; }}");
}

// The comparator's calls can be seen: for every size up to 40 and one of 300, with repeated
// values, the sort calls it with the same (key, element) pairs in the same order as the Shell
// sort written out below, with the array as this, whatever kind of value it answers.
void tst_Natives::sortCallsTheComparatorInItsOrder()
{
    QFETCH(QString, result);
    QList<int> sizes;
    for (int n = 0; n <= 40; ++n)
        sizes << n;
    // 300 is large enough for five passes, with gaps 60, 20, 7, 2 and 1.
    sizes << 300;
    for (const int n : qAsConst(sizes)) {
        QVector<int> values;
        // Values lie between 0 and 22 and the pattern repeats every 23 places, so arrays of 24 or
        // more contain equal elements. Adding n varies the starting value from size to size.
        for (int i = 0; i < n; ++i)
            values << (i * 7919 + n) % 23;
        QStringList expected;
        QVector<int> a = values;
        // The first gap is about a fifth of the size and each later one about a third of the one
        // before: 40 elements give 8, 3 and 1. With n of 0 or 1 the gap is 0 at once, so the
        // comparator must not be called at all.
        for (int gap = (n + 3) / 5; gap > 0; gap = (gap + 1) / 3) {
            // Works from the back, so the elements from start onwards, a gap apart, are already in
            // order when the key is inserted among them.
            for (int start = n - 1; start >= gap; --start) {
                const int key = a[start - gap];
                int at = start;
                // Moves the key to the right past smaller elements. With 4, 2, 7, 1, 3 and gap 1,
                // the key 1 meets 3 and stays; then the key 7 is compared with 1 and 3, both of
                // which move left, and lands at the end.
                for (; at < n; at += gap) {
                    expected << QStringLiteral("%1:%2").arg(key).arg(a[at]);
                    // An answer of zero stops the walk too, so a key never passes an equal
                    // element. A different test here would change the list of calls.
                    if (key - a[at] <= 0)
                        break;
                    a[at - gap] = a[at];
                }
                // The free place is always one gap before the position where the walk stopped.
                // That holds when it ran off the end, and also when nothing moved, where the key
                // goes back to its own place.
                a[at - gap] = key;
            }
        }
        QStringList texts;
        for (const int value : qAsConst(values))
            texts << QString::number(value);
        // The comparator records each pair before it answers, and self turns false if this is ever
        // something other than the array. The calls, that flag and the sorted array come back as
        // one text separated by bars.
        const QString script
                = QStringLiteral("var calls = []; var self = true; var a = [%1];"
                                 "a.sort(function (k, e) {"
                                 "  calls.push(k + ':' + e); if (this != a) self = false;"
                                 "  return %2; });"
                                 "calls.join(';') + '|' + self + '|' + a.join()")
                          .arg(texts.join(QLatin1Char(',')), result);
        QStringList sorted;
        for (const int value : qAsConst(a))
            sorted << QString::number(value);
        // For n = 3 the values are 3, 10, 17, and the whole text is "10:17;3:10|true|3,10,17". For
        // n = 0 it is just "|true|".
        QCOMPARE(evaluated(script),
                 expected.join(QLatin1Char(';')) + QStringLiteral("|true|")
                         + sorted.join(QLatin1Char(',')));
    }
}

void tst_Natives::comparatorsWithoutFramesSortAsTheInterpreter_data()
{
    // Only the body of the comparator varies; its parameters are x, the key, and y, the element it
    // is compared with. Many bodies do not define a consistent order, which is fine because the
    // test asks for equal results, not for sorted ones.
    QTest::addColumn<QString>("body");
    const auto row = [](const char *name, const char *body) {
        QTest::newRow(name) << QString::fromLatin1(body);
    };
    row("difference", "return x - y;");
    row("reversed", "return y - x;");
    row("negated sum", "return x + -y;");
    row("negated difference", "return -(x - y);");
    row("scaled", "return (x - y) * 3 / 7;");
    // Apart from rounding this is 2 * y - 2 * x - 0.5, a descending order. The large constant uses
    // up precision on the way, so regrouping the terms could change the answer.
    row("constants on both sides", "return 0.5 - x * 2 + 4294967296 - (1 - y * 2) - 4294967296;");
    row("remainders", "return x % 5 - y % 5;");
    // A zero for y gives NaN, so this body also checks what the sort does with an answer that is
    // no number.
    row("remainder of the two", "return x % y;");
    // Answers an infinity for two different finite numbers and NaN for equal ones.
    row("divided by zero", "return (x - y) / 0;");
    row("sum", "return x + y - 3;");
    row("constant first", "return 7 - y;");
    row("constant second", "return x % 4;");
    row("negated argument", "return -y;");
    row("the first argument", "return x;");
    row("the second argument", "return y;");
    // Each call claims that the key is larger, so a key walks to the end of its run; the next row
    // stops each key at its first comparison.
    row("constant", "return 1;");
    row("negative constant", "return -1;");
    // Seven nested subtractions, which apart from rounding come to 4 * (x - y). The left operands
    // all wait until the innermost difference is known.
    row("deep", "return x - (y - (x - (y - (x - (y - (x - y)))))) + 0 * 2;");
    row("comparisons", "return x < y ? -1 : x > y ? 1 : 0;");
    row("equality first", "return x == y ? 0 : x <= y ? -1 : 1;");
    row("inequality", "return x != y ? (y >= x ? -1 : 1) : 0;");
    row("statements", "if (x < y) return -1; if (y < x) return 1; return 0;");
    row("a comparison answered", "return x > y;");
    // Where y is not less than x the function ends without a return, so its answer is undefined.
    row("nothing answered on one way", "if (y < x) return 1;");
    // A difference of 0 or NaN counts as false and answers 0.
    row("a number as the condition", "return (x - y) ? x - y : 0;");
    // The comparison becomes 1 or 0, so the answer is 0.5 or -0.5 and never zero.
    row("a comparison in arithmetic", "return (y < x) - 0.5;");
}

// A comparator that only works out its answer from its arguments and constants gives the sort
// the same answers as when each of its calls runs in the interpreter (in a context whose host
// is asked before every instruction): over numbers of every kind (NaN, signed zeros,
// infinities, fractions, large ones), and over values that are not numbers, whose
// conversions run script code.
void tst_Natives::comparatorsWithoutFramesSortAsTheInterpreter()
{
    QFETCH(QString, body);
    // converted counts the calls of valueOf, so a conversion made too often or left out shows up
    // even where the order comes out the same. Turning the object into text at the end adds to the
    // count too, equally in both contexts. Adding '' to -0 gives "0", so the sign is found through
    // 1 / a[i], which is negative infinity for -0.
    const QString script
            = QStringLiteral(
                      "(function () {"
                      "  var converted = 0;"
                      "  var lists = [[3, -0, 0, NaN, 2.5, -7, Infinity, -Infinity, 1e300, -1e-300,"
                      "                3, 4294967297, -2147483648, 7, 0.1, 9, -3.5, 1, 2, 6, 5],"
                      "               [5, '3', {valueOf: function () { converted++; return 4; }},"
                      "                true, null, 2, '10', undefined, 1, 'x', 8, false, 6]];"
                      "  var text = '';"
                      "  for (var k = 0; k < lists.length; k++) {"
                      "    var a = lists[k];"
                      "    a.sort(function (x, y) { %1 });"
                      "    for (var i = 0; i < a.length; i++)"
                      "      text += (typeof a[i] == 'number' && a[i] == 0 && 1 / a[i] < 0 ? '-0'"
                      "               : '' + a[i]) + ',';"
                      "    text += ';';"
                      "  }"
                      "  return text + converted;"
                      "})()")
                      .arg(body);
    PolledContext polled;
    const QString expected = evaluatedIn(polled, script);
    // Without this check, a body that fails in the same way in both contexts would pass as
    // agreement.
    QVERIFY2(!expected.startsWith(QStringLiteral("error")), qPrintable(expected));
    // The same script in a context that does not override keepRunning() has to match the polled
    // result character by character.
    QCOMPARE(evaluated(script), expected);
}

// Values whose fixed notation is far longer than any short buffer, checked against printf.
void tst_Natives::toFixedOfHugeValues()
{
    // At 1e21 ECMAScript's toFixed changes to exponent notation, while this dialect goes on
    // printing all digits. 1e300 with 20 decimals needs 322 characters: 301 digits, the point and
    // the decimals.
    const QList<double> values{1e300, -1.7976931348623157e308, 123456789.125, 1e21};
    for (double value : values) {
        for (int digits : {0, 7, 20}) {
            // The parentheses make a negative number the receiver; without them the minus would
            // apply to the text that toFixed returns. Seventeen significant digits are enough for
            // the script to read back exactly the same double.
            const QString script = QStringLiteral("(%1).toFixed(%2)")
                                           .arg(QString::number(value, 'g', 17))
                                           .arg(digits);
            QCOMPARE(evaluated(script), QString::asprintf("%.*f", digits, value));
        }
    }
}

// The constructors are bound once, the prototypes link back to them, and the global names of
// the built-ins are the ones scripts expect.
void tst_Natives::builtInsAreInstalledOnce()
{
    // eval turns each name into the global it denotes. Each of the eleven constructors adds a 1 if
    // its prototype points back to the very same object, so a 0 shows by its place which one is
    // wrong.
    QCOMPARE(evaluated(QStringLiteral(
                     "var names = ['Object', 'Function', 'Array', 'String', 'Boolean', 'Number',"
                     " 'RangeError', 'TypeError', 'SyntaxError', 'ReferenceError', 'EvalError'];"
                     "var text = ''; for (var i = 0; i < names.length; i++) {"
                     " var f = eval(names[i]); text += (f.prototype.constructor == f) ? 1 : 0; }"
                     "text")),
             QStringLiteral("11111111111"));
    // The global object does not list Math in a for-in loop, though scripts can use it by name.
    QCOMPARE(evaluated(QStringLiteral("var n = 0; for (var k in this) if (k == 'Math') n++; n")),
             QStringLiteral("0"));
    QCOMPARE(evaluated(QStringLiteral("String.prototype.charAt.length + ','"
                                      " + Array.prototype.slice.length + ',' + Math.max.length")),
             QStringLiteral("1,2,0"));
}

// A loop that builds a text a character at a time makes texts of every length; none of them
// may stay after it is dropped, or memory grows with the square of the length.
void tst_Natives::builtTextsAreNotKeptForever()
{
    ESContext context;
    context.initialise();
    // Taken after initialise(), so that the names of the built-ins do not count towards the growth
    // measured below.
    const int interned = internedStringCount();
    const ESResult result = context.evaluate(
            QString(),
            QStringLiteral("var s = ''; var t = '';"
                           "for (var i = 0; i < 8000; i++) {"
                           "  s = s + 'x'; t = s.substring(1) + String(i) + (i).toFixed(1); }"
                           "s.length + ',' + s.charAt(7999) + ',' + t.length"));
    QCOMPARE(result.kind, int(ESResult::Normal));
    // In the last turn i is 7999: substring(1) leaves 7999 characters, String(i) adds 4 and
    // "7999.0" adds 6, which makes 8009.
    QCOMPARE(toString(&context, result.value), QStringLiteral("8000,x,8009"));
    // The few names allowed leave room for the script's own identifiers and literals. If each of
    // the 8000 turns left even one text behind, the limit would be far exceeded.
    QVERIFY2(internedStringCount() - interned < 100,
             qPrintable(QString::number(internedStringCount() - interned)));
    // Looking at the holes of a sparse array makes no names.
    const ESResult sparse = context.evaluate(
            QString(),
            QStringLiteral("var a = [1]; a.length = 1200000; a.reverse();"
                           "a.slice(1100000).length + ',' + a[1199999] + ',' + a.length"));
    // reverse() carries the single element from index 0 to index 1199999, and slice(1100000)
    // covers the remaining 100000 places.
    QCOMPARE(toString(&context, sparse.value), QStringLiteral("100000,1,1200000"));
    // About six texts are made per turn; most must have been collected.
    QVERIFY2(context.ownedTextCount() < 6 * 8000 / 2,
             qPrintable(QString::number(context.ownedTextCount())));
}

// Texts held in arrays, objects, String objects and closures keep their contents while the
// texts around them are collected many times over.
void tst_Natives::keptTextsSurviveCollections()
{
    // Each turn drops about 40 junk texts, some 80000 in all, while four holders keep texts of
    // their own. make() gives each closure a separate v; a function written directly in the loop
    // would share the single variable text and see only its last value. The second loop reads all
    // holders back after the collections and counts each mismatch.
    const QString script = QStringLiteral(
            "var kept = []; var names = {}; var wrapped = [];"
            "function make(v) { return function () { return v; }; }"
            "var closures = [];"
            "for (var i = 0; i < 2000; i++) {"
            "  var text = 'v' + i;"
            "  kept.push(text); names['k' + i] = text + '!'; wrapped.push(new String(text));"
            "  closures.push(make(text + '?'));"
            "  var junk = '';"
            "  for (var j = 0; j < 40; j++) junk = junk + 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy';"
            "}"
            "var bad = 0;"
            "for (var i = 0; i < 2000; i++) {"
            "  if (kept[i] != 'v' + i || names['k' + i] != 'v' + i + '!') bad++;"
            "  if (wrapped[i].length != kept[i].length || wrapped[i] + '' != kept[i]) bad++;"
            "  if (closures[i]() != 'v' + i + '?') bad++;"
            "}"
            "bad + ',' + kept.join('').length");
    // The joined length follows from "v0" to "v1999": 10 texts of 2 characters, 90 of 3, 900 of 4
    // and 1000 of 5 make 8890.
    QCOMPARE(evaluated(script), QStringLiteral("0,8890"));
}

QTEST_MAIN(tst_Natives)
#include "tst_natives.moc"
