// The JavaScript interpreter end to end: programs and their completion values (also run
// under node, where the dialect agrees), registers after errors, keepRunning, unexecutable
// opcodes, the call-depth bound, the collector during runs, eval and load.
#include "script/javascript/escode.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativeglobal.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esopcodes.h"
#include "script/javascript/esproperties.h"
#include "testregistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

// Feeds programs to a script context and checks what comes out: the completion value or error, and
// whether the context's stack top, this object, scope chain and call depth are as they were
// before. init() gives every test function and data row a new context, so state carries over only
// between evaluations inside one test. Results are turned into short texts by a few helpers, and
// one table of programs in that form serves both this engine and node. Ordinary script errors
// arrive as an ESResult, while the recursion tests catch a C++ exception. The tests of polling
// build a context subclass of their own, which counts the polls and decides when to stop.
class tst_Interpreter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void completionValues_data();
    void completionValues();
    void agreesWithNode();
    void scriptErrors_data();
    void scriptErrors();
    void errorCarriesFileAndLine();
    void stackAndRegistersAreRestored();
    void finallyBlocksRunBeforeAnErrorEndsTheProgram();
    void keepRunningStopsAnEndlessLoop();
    void keepRunningIsAskedAfterEveryInstruction();
    void sortComparatorErrorsLeaveTheContextAsItWas_data();
    void sortComparatorErrorsLeaveTheContextAsItWas();
    void unexecutableOpcodePrintsItsListing_data();
    void unexecutableOpcodePrintsItsListing();
    void runawayRecursionEndsWithStackTooSmall_data();
    void runawayRecursionEndsWithStackTooSmall();
    void collectorKeepsWhatRunningCodeUses();
    void textsOfAStringBuildingLoopAreCollected();
    void memoryLimitEndsTheScriptWithAnError_data();
    void memoryLimitEndsTheScriptWithAnError();
    void globalsPersistBetweenEvaluations();
    void evalKeepsErrorsInside();
    void loadStaysUnderItsDirectories();

private:
    // Replaced by init() before each row, so a raw pointer taken from it, as many tests do, is
    // good only within that row.
    std::unique_ptr<ESContext> m_context;
};

namespace {

// A completion value as "type:text"; objects show only their type.
QString describe(ESContext *context, const ESValue &value)
{
    // The type goes in front so that values with the same text stay apart: the string '5' gives
    // "string:5" and the number 5 gives "number:5". The driver for node builds the same form, so a
    // change here has to be made there too.
    switch (value.type) {
    case ESUndefined:
        return QStringLiteral("undefined:");
    case ESNull:
        return QStringLiteral("null:");
    case ESBoolean:
        return QStringLiteral("boolean:") + toString(context, value);
    case ESNumber:
        return QStringLiteral("number:") + toString(context, value);
    case ESStringType:
    case ESText:
        // Both string types are reported alike, since a script cannot tell which one it has. That
        // lets the rows about built texts compare results without depending on how a text is held.
        return QStringLiteral("string:") + value.stringText();
    case ESObjectType:
        // An object counts as a function when it has a callRecord. The null check keeps an object
        // value without an object from being followed; it shows as "object:".
        return value.object && value.object->callRecord ? QStringLiteral("function:")
                                                        : QStringLiteral("object:");
    default:
        // A type that is not listed gives a text that no row expects, so it turns up as a failure.
        return QStringLiteral("?");
    }
}

// Names an error for comparison. A thrown primitive has no name property and is described as a
// value instead, so "throw 3" gives "number:3".
QString errorName(ESContext *context, const ESValue &error)
{
    // Both conditions are needed: a value can have the object type and still hold a null pointer,
    // which getProperty() is not given here.
    if (!error.isObject() || !error.object)
        return describe(context, error);
    return toString(context,
                    getProperty(context, error.object, internString(QStringLiteral("name"))));
}

// Reads one property of an error as text, such as "message" or "lineNumber"; numbers come out as
// text too, hence expectations like "3" in quotes.
QString errorText(ESContext *context, const ESValue &error, const char *property)
{
    if (!error.isObject() || !error.object)
        return QString();
    const ESValue value
            = getProperty(context, error.object, internString(QString::fromLatin1(property)));
    // An undefined property gives an empty QString, so a caller comparing with an empty text
    // accepts a property that is absent as well as one that is empty.
    return value.isUndefined() ? QString() : toString(context, value);
}

// Runs a source without a file name and folds both outcomes into one text. "throw 3; 4" becomes
// "error:number:3", which is how the table can hold failing programs beside the others.
QString evaluated(ESContext *context, const QString &source)
{
    const ESResult result = context->evaluate(QString(), source);
    // The prefix keeps an error apart from a value with the same description, since a thrown 3 and
    // a completed 3 would otherwise both read "number:3".
    if (result.kind != ESResult::Normal)
        return QStringLiteral("error:") + errorName(context, result.value);
    return describe(context, result.value);
}

// One row of the shared table. The fields are plain pointers to string literals, which live as
// long as the process.
struct Program
{
    // Becomes the row's tag in Qt Test, so it should differ from the others to point at one
    // program.
    const char *name;
    const char *source;
    // In the form made by evaluated(): the type, a colon and the text, with "error:" in front
    // where the program fails.
    const char *expected;
    // Why node gives another answer; null where the dialect agrees with it.
    const char *dialect;
};

// One table for both engines. The rows that differ under node say why, once here.
const std::vector<Program> &programs()
{
    // Only the row that shows the raw value of NaN < 1 needs this reason. In a condition undefined
    // counts as false, and <= gives a real false, so the neighbouring rows agree with node.
    static const char *const nanOrdering
            = "a comparison with NaN gives undefined rather than false";
    // Many rows pack several checks into one number. In "bit operators", ~5 is -6, -7 >> 1 is -4
    // and -1 >>> 28 is 15, so -6000 - 400 + 15 = -6385. In "break out of a finally block", two
    // full rounds add 11 each and the third adds 10 before it breaks, giving 32. In "compound
    // member shifts", x goes 1, 16, 8, 4, 5. In "remainders", 15 comes from 7.5 % 2, and 100 from
    // -4 % 2 being negative zero.
    static const std::vector<Program> table = {
            {"typeof null", "typeof null", "string:object", nullptr},
            {"typeof function", "var f = function () {}; typeof f", "string:function", nullptr},
            {"typeof of an unknown name", "typeof nowhere", "string:undefined", nullptr},
            {"typeof typeof", "typeof typeof 1", "string:string", nullptr},
            {"string equals number", "'5' == 5", "boolean:true", nullptr},
            {"true equals one", "true == 1", "boolean:true", nullptr},
            {"null equals undefined", "null == undefined", "boolean:true", nullptr},
            {"null is not zero", "null == 0", "boolean:false", nullptr},
            {"object by valueOf",
             "var o = {valueOf: function () { return 42; }}; o == 42",
             "boolean:true",
             nullptr},
            {"valueOf in arithmetic",
             "var o = {valueOf: function () { return 6; }}; o * 7",
             "number:42",
             nullptr},
            {"toString before valueOf for strings",
             "var o = {toString: function () { return 'x'; }}; o + 'y'",
             "string:xy",
             nullptr},
            {"NaN less than", "NaN < 1", "undefined:", nanOrdering},
            {"NaN in a condition", "var r = 'no'; if (NaN < 1) r = 'yes'; r", "string:no", nullptr},
            {"NaN less or equal", "NaN <= 1", "boolean:false", nullptr},
            // Each order of the comparisons in a condition, in a function and at the top,
            // on numbers and on values that convert.
            {"comparisons in conditions",
             "var v = [NaN, 1, -0, 0, -Infinity, '2', undefined, null, true, '10', '9'];"
             "function f(x, y) { return (x < y ? 'l' : '-') + (x <= y ? 'e' : '-')"
             " + (x > y ? 'g' : '-') + (x >= y ? 'h' : '-'); }"
             "var s = '';"
             "for (var i = 0; i < v.length; i++) for (var j = 0; j < v.length; j++) {"
             "  s += f(v[i], v[j]); if (v[i] < v[j]) s += '<'; while (v[i] <= v[j]) {"
             "  s += '='; break; } }"
             "s",
             "string:-------------------------------------------------e-h=--gh--gh--ghle--"
             "<=------gh-e-h=le--<=le--<=----le--<=-e-h=-e-h=--ghle--<=-----e-h=le--<=le--"
             "<=le--<=----le--<=-e-h=-e-h=--ghle--<=-----e-h=le--<=le--<=le--<=----le--<=l"
             "e--<=le--<=-e-h=le--<=----le--<=le--<=le--<=le--<=------gh--gh--gh--gh-e-h=-"
             "-----gh--gh--ghle--<=------------------------------------------------le--<=-"
             "e-h=-e-h=--ghle--<=-----e-h=le--<=le--<=le--<=-----e-h=--gh--gh--ghle--<=---"
             "---gh-e-h=le--<=le--<=------gh--gh--gh--ghle--<=------gh--gh-e-h=le--<=-----"
             "-gh--gh--gh--gh--gh------gh--gh--gh-e-h=",
             nullptr},
            {"not of a string", "!'a'", "boolean:false", nullptr},
            {"not of an object", "var o = {}; !o", "boolean:false", nullptr},
            {"string then number", "'1' + 2", "string:12", nullptr},
            {"number then string", "1 + '2'", "string:12", nullptr},
            {"numbers add first", "1 + 2 + '3'", "string:33", nullptr},
            {"string concatenates on", "'3' + 1 + 2", "string:312", nullptr},
            {"strings multiply", "'5' * '2'", "number:10", nullptr},
            {"bad text is NaN", "'a' - 1", "number:NaN", nullptr},
            {"null and booleans add", "null + 1 + true", "number:2", nullptr},
            {"undefined adds to NaN", "undefined + 1", "number:NaN", nullptr},
            {"remainders",
             "(7.5 % 2) * 10 + (-2147483648 % -1) + (1 / (-4 % 2) == -1 / 0) * 100",
             "number:115",
             nullptr},
            {"concatenation gives the interned string",
             "var s = 'ab'; s += 'c'; var o = {abc: 5}; (s == 'abc') * 10 + o[s]",
             "number:15",
             nullptr},
            {"division by zero", "-1 / 0", "number:-Infinity", nullptr},
            {"remainder keeps the dividend's sign",
             "(-5 % 3) * 10 + 5 % -3",
             "number:-18",
             nullptr},
            {"bit operators",
             "(~5) * 1000 + (-7 >> 1) * 100 + (-1 >>> 28)",
             "number:-6385",
             nullptr},
            {"shift left into the sign", "1 << 31", "number:-2147483648", nullptr},
            {"text ordering", "('10' < '9') + ('b' > 'a') + ('a' <= 'a')", "number:3", nullptr},
            {"switch compares without conversion",
             "var r = 0; switch ('1') { case 1: r = 1; break; default: r = 2; } r",
             "number:2",
             nullptr},
            {"for-in skips deleted names",
             "var o = {a: 1, b: 2, c: 3}; delete o.b; var s = ''; for (var k in o) s += k; s",
             "string:ac",
             nullptr},
            {"for-in over an array",
             "var a = [1, 2, 3]; var s = 0; for (var k in a) s += a[k]; s",
             "number:6",
             nullptr},
            {"compound member assignment converts",
             "var o = {x: 10}; o.x -= '3'; o.x",
             "number:7",
             nullptr},
            {"compound element assignment",
             "var a = [1, 2]; a[1] += 5; a[1] *= 2; a[1]",
             "number:14",
             nullptr},
            {"compound member concatenation",
             "var o = {s: 'a'}; o.s += 1; o.s",
             "string:a1",
             nullptr},
            {"compound member shifts",
             "var o = {x: 1}; o.x <<= 4; o.x >>= 1; o.x >>>= 1; o.x |= 1; o.x",
             "number:5",
             nullptr},
            {"member postfix increment",
             "var o = {x: 1}; var r = o.x++; r * 10 + o.x",
             "number:12",
             nullptr},
            {"member prefix increment", "var o = {x: '1'}; ++o.x + o.x", "number:4", nullptr},
            {"element postfix decrement",
             "var a = [5]; var i = 0; var r = a[i]--; r * 10 + a[0]",
             "number:54",
             nullptr},
            {"element prefix decrement", "var a = [5]; --a[0]", "number:4", nullptr},
            {"closure keeps its variable",
             "function mk(n) { return function () { n = n + 1; return n; }; }"
             " var c = mk(5); c(); c()",
             "number:7",
             nullptr},
            {"increment of a local an inner function reads",
             "function f() { var i = 0; var g = function () { return i; }; i++; i++; return g(); }"
             " f()",
             "number:2",
             nullptr},
            {"increment and decrement of captured parameters",
             "function f(a, b) { var g = function () { return a * 10 + b; }; a++; b--; return g(); "
             "}"
             " f(1, 5)",
             "number:24",
             nullptr},
            {"arguments",
             "function f() { return arguments.length * 10 + arguments[1]; } f(1, 2, 3)",
             "number:32",
             nullptr},
            {"arguments counts what was passed",
             "function f(a, b) { return arguments.length; } f(1)",
             "number:1",
             nullptr},
            {"missing arguments are undefined",
             "function f(a, b) { return typeof b; } f(1)",
             "string:undefined",
             nullptr},
            {"locals on the stack",
             "function f(n) { var t = 0; for (var i = 0; i < n; i++) t += i; return t; } f(10)",
             "number:45",
             nullptr},
            {"recursion",
             "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } fib(15)",
             "number:610",
             nullptr},
            {"constructor",
             "function P(x) { this.x = x; } var p = new P(3); p.x",
             "number:3",
             nullptr},
            {"constructor returning an object",
             "function Q() { this.a = 1; return {b: 2}; } var q = new Q(); q.b",
             "number:2",
             nullptr},
            {"constructor returning a primitive",
             "function R() { this.a = 1; return 5; } var r = new R(); r.a",
             "number:1",
             nullptr},
            {"prototype methods",
             "function P(x) { this.x = x; } P.prototype.twice = function () { return this.x * 2; };"
             " var p = new P(4); p.twice()",
             "number:8",
             nullptr},
            {"closure length", "function f(a, b) {} f.length", "number:2", nullptr},
            {"closure prototype's constructor",
             "function f() {} f.prototype.constructor == f",
             "boolean:true",
             nullptr},
            {"immediately called function", "(function () { return 9; })()", "number:9", nullptr},
            {"with", "var o = {x: 4}; with (o) { x = x + 1; } o.x", "number:5", nullptr},
            {"switch",
             "var r; switch (3) { case 1: r = 'a'; break; case 3: r = 'c'; break;"
             " default: r = 'd'; } r",
             "string:c",
             nullptr},
            {"switch default",
             "var r; switch ('z') { case 'a': r = 1; break; default: r = 2; } r",
             "number:2",
             nullptr},
            {"string building",
             "var s = ''; for (var i = 0; i < 5; i++) s += i; s",
             "string:01234",
             nullptr},
            {"labelled continue",
             "var n = 0; outer: for (var i = 0; i < 3; i++) { for (var j = 0; j < 3; j++) {"
             " if (j == 1) continue outer; n++; } } n",
             "number:3",
             nullptr},
            {"labelled continue with its label on the next line",
             "var n = 0; outer: for (var i = 0; i < 3; i++) { for (var j = 0; j < 3; j++) {"
             " if (j == 1) continue\nouter; n++; } } n",
             "number:3",
             "a line break ends a continue statement before its label in ECMAScript"},
            {"do while", "var i = 0; do { i += 2; } while (i < 7); i", "number:8", nullptr},
            {"logical operators keep values",
             "(0 || 'x') + (1 && 'y') + (null && 1)",
             "string:xynull",
             nullptr},
            {"delete a member",
             "var o = {a: 1}; delete o.a; typeof o.a",
             "string:undefined",
             nullptr},
            {"a large object's entries after a delete",
             "var o = {}; for (var i = 0; i < 40; i++) o['k' + i] = i;"
             " delete o.k5; var was = typeof o.k5; o.k5 = 'back';"
             " var n = 0; for (var k in o) n++; was + o.k5 + o.k39 + n",
             "string:undefinedback3940",
             nullptr},
            {"a large array's elements",
             "var a = []; for (var i = 0; i < 3000; i++) a[i] = i * 2; a[2999] + a[1500] + a[0]",
             "number:8998",
             nullptr},
            {"computed member names", "var o = {}; o['x' + 1] = 2; o.x1", "number:2", nullptr},
            {"an element far past the end, then the gap filled",
             "var a = []; a[5000] = 'x'; for (var i = 0; i < 5000; i++) a[i] = i;"
             " a[5000] + a.length + a[4999] + a['4998']",
             "string:x500149994998",
             nullptr},
            {"a sparse element",
             "var a = [1]; a[2000000000] = 2; a.length + a[2000000000] + a[1000]",
             "number:NaN",
             nullptr},
            {"a sparse element's length",
             "var a = [1]; a[2000000000] = 2; a.length + a[2000000000]",
             "number:2000000003",
             nullptr},
            {"a deleted element is read through the prototype",
             "Array.prototype[1] = 'p'; var a = [0, 1, 2]; delete a[1];"
             " var r = a[1] + a.length; delete Array.prototype[1]; r + a[1]",
             "string:p3undefined",
             nullptr},
            {"for-in over an array with a hole and a name",
             "var a = [1, 2, 3]; delete a[1]; a.x = 'y'; var s = ''; for (var k in a) s += k; s",
             "string:02x",
             nullptr},
            {"a length set below the elements",
             "var a = [1, 2, 3]; a.length = 1; a[2] = 9; a.length + ',' + a[1] + ',' + a[2]",
             "string:3,2,9",
             "setting a length keeps the elements past it here"},
            {"array literal length", "[1, 2, 3].length", "number:3", nullptr},
            {"eval", "eval('1 + 2') + eval(4)", "number:7", nullptr},
            {"eval of a syntax error",
             "typeof eval('1 +')",
             "string:undefined",
             "eval raises the SyntaxError in ECMAScript"},
            {"throw ends the program", "throw 3; 4", "error:number:3", nullptr},
            {"finally after a return",
             "var log = ''; function f() { try { return 'r'; } finally { log += 'f'; } }"
             " f() + log",
             "string:rf",
             nullptr},
            {"finally after break and continue",
             "var log = ''; for (var i = 0; i < 4; i++) {"
             " try { if (i == 1) continue; if (i == 2) break; } finally { log += i; } } log",
             "string:012",
             nullptr},
            {"nested finally blocks run innermost first",
             "var log = ''; function f() { for (;;) { try { try { try { return 'r'; }"
             " finally { log += 1; } } finally { log += 2; } } finally { log += 3; } } }"
             " f() + log",
             "string:r123",
             nullptr},
            {"finally of a labelled try left by break",
             "var log = ''; out: try { log += 'x'; break out; log += 'no'; }"
             " finally { log += 'y'; } log",
             "string:xy",
             nullptr},
            {"finally outside the with its try block leaves",
             "var v = 'global'; var seen; function f() { var o = {v: 'with'};"
             " try { with (o) { return v; } } finally { seen = v; } } f() + seen",
             "string:withglobal",
             nullptr},
            {"break out of a finally block",
             "var n = 0; for (var i = 0; i < 5; i++) { try { n += 10; } finally { if (i == 2) "
             "break;"
             " n++; } } n",
             "number:32",
             nullptr},
            {"return from a finally block",
             "function f() { try { return 'try'; } finally { return 'finally'; } } f()",
             "string:finally",
             nullptr},
            {"finally on the way out of a script error",
             "var log = ''; function f(d) { try { if (d) f(d - 1); else undefined.x = 1; }"
             " finally { log += d; } }"
             " for (var i = 0; i < 2; i++) { try { f(2); } finally { continue; } } log",
             "string:012012",
             nullptr},
            {"finally in a long loop",
             "var n = 0; for (var i = 0; i < 20000; i++) { try { if (i % 2) continue; n++; }"
             " finally { n++; } } n",
             "number:30000",
             nullptr},
            // Common sequences (a local added, a loop's bound tested) run in one step for
            // numbers; other values, and a jump into the middle of one, take every step.
            {"sum of locals in a counted loop",
             "function f() { var s = 0; for (var i = 0; i < 10; i++) s = s + i; return s; } f()",
             "number:45",
             nullptr},
            {"string local in a sum",
             "function f(a) { var s = 'x', t = a; s = s + t; return s + t; } f(2)",
             "string:x22",
             nullptr},
            {"jump between a local and its sum",
             "function f(c) { var x = 1, a = 10, b = 100; return x + (c ? a : b); }"
             " '' + f(true) + ',' + f(false)",
             "string:11,101",
             nullptr},
            {"loop bound on a string counter",
             "function f() { var n = 0; for (var i = '0'; i < 3; i++) n = n + i; return n; } f()",
             "string:0012",
             nullptr},
            {"loop bound on a NaN counter",
             "function f() { var n = 0; for (var i = NaN; i < 3; i++) n++; return n; } f()",
             "number:0",
             nullptr},
            {"loop bound in a local and in a global",
             "function f(m) { var n = 0, k = m; for (var i = 0; i < k; i++) n++; return n; }"
             " var g = 0; for (var j = 0; j < 4; j++) g = g + f(j); g",
             "number:6",
             nullptr},
            {"loop bound an object",
             "function f() { var n = 0, o = {valueOf: function () { return 3; }};"
             " for (var i = 0; i < o; i++) n++; return n; } f()",
             "number:3",
             nullptr},
            {"global this", "this == this", "boolean:true", nullptr},
            {"fraction formatting",
             "1 / 3",
             "number:0.333333",
             "numbers with a fraction print with six significant digits"},
            // Built texts are held in one of two forms, by length and by the characters they
            // hold; these cross each boundary and compare the forms with each other.
            {"built texts around every length from 1 to 24",
             "var s = '', r = [], all = 'abcdefghijklmnopqrstuvwx';"
             " for (var i = 0; i < 24; i++) { s = s + String.fromCharCode(97 + i);"
             " r.push(s.length == i + 1 && s == all.substring(0, i + 1)"
             " && all.substring(0, i + 1) == s && s.charAt(i) == all.charAt(i)"
             " && s + '' == s && (s + '!').length == i + 2 ? 1 : 0); }"
             " r.join('')",
             "string:111111111111111111111111",
             nullptr},
            {"built texts with Latin-1 and wider characters",
             "var a = 'caf' + '\\u00e9', b = 'caf\\u00e9', c = '\\u4e2d' + 1, d = '\\u00ff' + 2;"
             " [a == b, b == a, a.length, c.length, c == '\\u4e2d1', (a + c).length,"
             " a + c == 'caf\\u00e9\\u4e2d1', d.charCodeAt(0), a.charCodeAt(3),"
             " c.charCodeAt(0), a + 'e' < 'cafe', a > 'cafe' + 'z'].join()",
             "string:true,true,4,2,true,6,true,255,233,20013,false,true",
             nullptr},
            {"built texts against string constants",
             "['item' + 1 == 'item1', 'item1' == 'it' + 'em1', 'x' + 'yz' != 'xy',"
             " 'ab' + 'c' == 'abc', 'b' + 1 < 'b' + 2, 'b' + 10 < 'b' + 9, ('1' + 2) * 2, -('4' + "
             "'.5'), !!('' + ''),"
             " typeof ('a' + 1)].join()",
             "string:true,true,true,true,true,true,24,-4.5,false,string",
             nullptr},
            {"built texts as property names",
             "var o = {}; o['ke' + 'y1'] = 5; o['a-long-property-name-' + 1] = 6;"
             " o['\\u4e2d' + 'x'] = 7;"
             " [o.key1, o['a-long-property-name-1'], o['\\u4e2dx'], o.hasOwnProperty('key' + "
             "1)].join()",
             "string:5,6,7,true",
             nullptr},
            {"a join of built texts of every form",
             "var j = [1, 'a' + 1, 'b\\u00e9' + 2, '\\u4e2d' + 3, 'a-long-text-of-twenty-' + 4,"
             " true, 'x' + 'y'].join('|');"
             " [j == '1|a1|b\\u00e92|\\u4e2d3|a-long-text-of-twenty-4|true|xy', j.length].join()",
             "string:true,43",
             nullptr},
            {"built texts kept in an array through collections",
             "var keep = [], ok = true; for (var i = 0; i < 60000; i++) {"
             " var t = 'k' + i, u = 'a-longer-built-text-' + i; if (i % 7 == 0) keep.push(t, u); }"
             " for (var j = 0; j < keep.length; j += 2)"
             " if (keep[j] != 'k' + j / 2 * 7 || keep[j + 1] != 'a-longer-built-text-' + j / 2 * 7)"
             " ok = false; ok + ',' + keep.length",
             "string:true,17144",
             nullptr},
            // An append extends the longer text's characters in place; every shorter text
            // made on the way keeps its own.
            {"appends keep the texts they started from",
             "var s = ''; for (var i = 0; i < 20; i++) s += 'abcdefgh'; var t = s; s += '!';"
             " var u = t + '?'; var v = t; v += '#';"
             " [t.length, s.length, u.length, s.charAt(160), u.charAt(160), v.charAt(160),"
             " t == s.substring(0, 160), t + '!' == s, s.length].join()",
             "string:160,161,161,!,?,#,true,true,161",
             nullptr},
            {"two appends to one text",
             "var base = ''; for (var i = 0; i < 4; i++) base += 'abcdefghij';"
             " var a = base + 'A', b = base + 'B', c = a + 'C';"
             " [a.substring(38), b.substring(38), c.substring(38), base.length, a < b, a == "
             "b].join()",
             "string:ijA,ijB,ijAC,40,true,false",
             nullptr},
            {"a text appended to itself",
             "var s = '0123456789abcdef'; s += s; s += s; var w = '\\u4e2d\\u6587-wide-text';"
             " w += w; w += 'x\\u00e9';"
             " [s.length, s.substring(30, 34), w.length, w.charCodeAt(12), w.charAt(24)].join()",
             "string:64,ef01,26,20013,x",
             nullptr},
            {"appends through collections",
             "var keep = [], s = 'start-of-a-long-text'; for (var i = 0; i < 30000; i++) {"
             " s += i % 10; if (i % 1000 == 0) keep.push(s); }"
             " var ok = true; for (var j = 0; j < keep.length; j++)"
             " if (keep[j].length != 21 + j * 1000 || keep[j] != s.substring(0, 21 + j * 1000))"
             " ok = false; ok + ',' + s.length + ',' + keep.length",
             "string:true,30020,30",
             nullptr},
    };
    // A function-local static, built at the first call and shared afterwards, so the reference
    // stays valid and both tests walk the same rows.
    return table;
}

} // namespace

// Called by Qt Test before every test function and data row. Globals, changed prototypes and
// memory limits set by one row therefore do not reach the next.
void tst_Interpreter::init()
{
    // The new context is built before the assignment destroys the old one, so from the second row
    // on two contexts exist for a moment.
    m_context = std::make_unique<ESContext>();
    m_context->initialise();
}

// Turns the table into rows for this engine, including those on which node differs, since the
// expected text is this dialect's.
void tst_Interpreter::completionValues_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    for (const Program &p : programs())
        QTest::newRow(p.name) << QString::fromLatin1(p.source) << QString::fromLatin1(p.expected);
}

// Compares the result, and also that the program left nothing on the value stack, which would add
// up in a context that runs many programs.
void tst_Interpreter::completionValues()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // Taken after init() and before the program, so it is the level that the evaluation has to
    // return to.
    const int stackTop = m_context->stackTop();
    QCOMPARE(evaluated(m_context.get(), source), expected);
    // Holds for rows that end in an error too, such as the one that throws 3 halfway through.
    QCOMPARE(m_context->stackTop(), stackTop);
}

// Lets node judge the table: one child process runs every program marked as agreeing and reports
// each result in the form of describe(). Results are matched to rows by position.
void tst_Interpreter::agreesWithNode()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        QSKIP("node is not installed (scripts/install-deps installs nodejs); nothing to compare");
    QJsonArray sources;
    QStringList expected;
    for (const Program &p : programs()) {
        // A row with a reason in dialect is left out. Skipping it before both appends keeps
        // sources and expected in step.
        if (p.dialect)
            continue;
        sources.append(QString::fromLatin1(p.source));
        expected << QString::fromLatin1(p.expected);
    }
    // Each program runs in a fresh global, as each row here runs in a fresh context.
    const QString describeInNode = QStringLiteral(
            "const vm = require('vm');"
            "const d = v => { const t = v === null ? 'null' : typeof v;"
            "  return t + ':' + (t === 'object' || t === 'function' || t === 'null'"
            "    || t === 'undefined' ? '' : String(v)); };"
            "const programs = JSON.parse(require('fs').readFileSync(0, 'utf8'));"
            "for (const p of programs) {"
            "  let r;"
            "  try { r = d(vm.runInNewContext(p)); }"
            "  catch (e) { r = 'error:' + (e instanceof Error ? e.name : d(e)); }"
            "  console.log(JSON.stringify(r));"
            "}");
    QProcess process;
    // Only the fixed driver goes on the command line; the programs follow through standard input.
    // The driver asks for null before using typeof, because typeof null is "object", and like
    // describe() it leaves out the text of objects, functions, null and undefined.
    process.start(node, {QStringLiteral("-e"), describeInNode});
    // A child that cannot be started fails here, before anything is written to it.
    QVERIFY(process.waitForStarted());
    process.write(QJsonDocument(sources).toJson(QJsonDocument::Compact));
    // readFileSync(0) returns only at the end of its input, so without closing the channel node
    // would go on waiting and the test would run into the deadline.
    process.closeWriteChannel();
    // The deadline covers all programs together, as they run one after another in the one process.
    QVERIFY(process.waitForFinished(childDeadlineMs));
    // Shows node's own error output when the driver itself failed; errors raised by the programs
    // are caught inside it and come back as results.
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    // Each result was printed by JSON.stringify, so a line break inside it is escaped and an empty
    // one is still a pair of quotes. The split therefore yields one entry per program, and only
    // the empty end after the last line is dropped.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Comes before the loop, which uses one index for both lists and for sources.
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        // The line is a bare JSON string; it is wrapped in brackets to make a one-element array,
        // since QJsonDocument holds an array or an object at its top level.
        const QString fromNode = QJsonDocument::fromJson("[" + lines.at(i).toUtf8() + "]")
                                         .array()
                                         .at(0)
                                         .toString();
        QVERIFY2(fromNode == expected.at(i),
                 qPrintable(sources.at(i).toString() + QStringLiteral(": node says ") + fromNode
                            + QStringLiteral(", this engine ") + expected.at(i)));
    }
}

// Lists programs that raise an error, with its name and message. An empty message means that only
// the name is checked.
void tst_Interpreter::scriptErrors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Takes plain literals and converts them, so that what is streamed into a row has the type of
    // the columns declared above.
    const auto row
            = [](const char *tag, const char *source, const char *name, const char *message) {
                  QTest::newRow(tag) << QString::fromLatin1(source) << QString::fromLatin1(name)
                                     << QString::fromLatin1(message);
              };
    // x is declared and holds a number, so it is the call that fails and not the lookup. The next
    // row calls a member that does not exist and must give the same message.
    row("calling a number", "var x = 1; x();", "TypeError", "not a function object");
    row("calling a missing method", "var o = {}; o.m();", "TypeError", "not a function object");
    row("new of a number",
        "var x = 1; new x();",
        "TypeError",
        "new must be given a constructor object");
    // Reading a member and, in the next row, writing one both need an object, so undefined and
    // null are refused with the value named in the message.
    row("member of undefined", "var u; u.x", "TypeError", "can't convert undefined to an object");
    row("member of null", "var n = null; n.x = 1", "TypeError", "can't convert null to an object");
    // Both methods return an object, so the conversion for + tries each and is left without a
    // primitive value to add.
    row("no default value",
        "var o = {valueOf: function () { return {}; }, toString: function () { return {}; }}; o + "
        "1",
        "TypeError",
        "type error: no default value");
    // The message is left empty here, which limits the check to the error's name.
    row("syntax error", "var = 1;", "SyntaxError", "");
}

void tst_Interpreter::scriptErrors()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const ESResult result = m_context->evaluate(QString(), source);
    // The enumerator is cast to int so that both sides of the comparison have the same type.
    QCOMPARE(result.kind, int(ESResult::Error));
    QCOMPARE(errorName(m_context.get(), result.value), name);
    // Without this test the syntax error row would demand an empty message.
    if (!message.isEmpty())
        QCOMPARE(errorText(m_context.get(), result.value, "message"), message);
}

// Pins which evaluation supplies which part of an error's position, using a function defined under
// one file name and called under another.
void tst_Interpreter::errorCarriesFileAndLine()
{
    ESContext *c = m_context.get();
    QCOMPARE(c->evaluate(QStringLiteral("first.js"),
                         QStringLiteral("function f() {\n  var x = 1;\n  x();\n}\n"))
                     .kind,
             int(ESResult::Normal));
    // The function's own line, with the source line and file of the latest evaluation.
    const ESResult result
            = c->evaluate(QStringLiteral("second.js"), QStringLiteral("f();\n// two\n// three\n"));
    QCOMPARE(result.kind, int(ESResult::Error));
    QCOMPARE(errorText(c, result.value, "message"), QStringLiteral("not a function object"));
    QCOMPARE(errorText(c, result.value, "lineNumber"), QStringLiteral("3"));
    QCOMPARE(errorText(c, result.value, "sourceLine"), QStringLiteral("// three"));
    QCOMPARE(errorText(c, result.value, "fileName"), QStringLiteral("second.js"));
    // The line stays readable from the context after the evaluation has ended with the error.
    QCOMPARE(c->currentLine(), 3);

    const ESResult noFile = c->evaluate(QString(), QStringLiteral("var n;\nn();"));
    QCOMPARE(errorText(c, noFile.value, "fileName"), QString());
    QCOMPARE(errorText(c, noFile.value, "lineNumber"), QStringLiteral("2"));
}

// Raises an error three calls deep and checks that each register is put back. The variable depth
// records how far the calls got; reading it afterwards both as a name and through this gives 3 *
// 10 + 3 = 33, which also shows that this is the global object again.
void tst_Interpreter::stackAndRegistersAreRestored()
{
    ESContext *c = m_context.get();
    // Defines the functions without calling them. They are run by a separate evaluation, so the
    // registers can be noted in between with the definitions already in place.
    QCOMPARE(evaluated(c,
                       QStringLiteral("var depth = 0;"
                                      "function a() { depth = 1; return b(2) + 1; }"
                                      "function b(x) { depth = 2; var o = {m: c}; return o.m(x); }"
                                      "function c(x) { depth = 3; with ({}) { null.fail = 1; } }"
                                      "1")),
             QStringLiteral("number:1"));
    // The four registers are noted only now, so that whatever the definitions changed is already
    // part of the expected state.
    const int stackTop = c->stackTop();
    ESObject *thisObject = c->thisObject();
    ESObject *scopeChain = c->scopeChain();
    const int argumentCount = c->argumentCount();

    // The error leaves much to undo: the sum waiting for a(), the one in a() waiting for b(), the
    // call of c through o with o as its this, and the with block's object on the scope chain.
    const ESResult result = c->evaluate(QString(), QStringLiteral("1 + 2 + a()"));
    QCOMPARE(result.kind, int(ESResult::Error));
    QCOMPARE(errorText(c, result.value, "message"),
             QStringLiteral("can't convert null to an object"));
    QCOMPARE(c->stackTop(), stackTop);
    QCOMPARE(c->thisObject(), thisObject);
    QCOMPARE(c->scopeChain(), scopeChain);
    QCOMPARE(c->argumentCount(), argumentCount);
    // Zero outside any call; a level left over would bring later programs closer to the depth
    // limit.
    QCOMPARE(c->callDepth(), 0);

    // The context goes on working, as a console's does after an error.
    QCOMPARE(evaluated(c, QStringLiteral("depth * 10 + this.depth")), QStringLiteral("number:33"));
    // A new function is defined and called after the error, so a damaged stack would show in its
    // argument or its result.
    QCOMPARE(evaluated(c, QStringLiteral("function ok(a) { return a + 1; } ok(41)")),
             QStringLiteral("number:42"));
    // Compared again after the further programs, so that a slow drift of one slot per evaluation
    // would be seen too.
    QCOMPARE(c->stackTop(), stackTop);
}

// The expected arrays fit an insertion that works from the right-hand end. In [5,1,4,2,3,0] the
// first call swaps 3 and 0, calls two and three place 2 between them, and call four throws with 4
// in hand: the tail reads 0,2,3 and 5,1,4 stands as it was. In the second row 3, 1 and 2 are
// sorted before the object is first compared, and its valueOf throws.
void tst_Interpreter::sortComparatorErrorsLeaveTheContextAsItWas_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("thrown");
    // The count of comparator calls, a bar and the joined array. The second comparator does not
    // count, so n stays 0; join uses the object's toString, so the throwing valueOf is not met
    // again.
    QTest::addColumn<QString>("after");
    // Six numbers take one pass with gap 1; the fourth call comes as the key 4 moves.
    QTest::newRow("thrown by the comparator")
            << QStringLiteral("var n = 0; var a = [5, 1, 4, 2, 3, 0];"
                              "a.sort(function (x, y) { if (++n == 4) throw 'stop';"
                              " return x - y; });")
            << QStringLiteral("stop") << QStringLiteral("4|5,1,4,0,2,3");
    // The object meets the comparator only after numbers have passed through it twice.
    QTest::newRow("thrown by a conversion in an arithmetic comparator")
            << QStringLiteral("var n = 0; var a = [{valueOf: function () { throw 'converted'; }},"
                              " 3, 1, 2]; a.sort(function (x, y) { return x - y; });")
            << QStringLiteral("converted") << QStringLiteral("0|[object Object],1,2,3");
}

// A script error inside a sort's comparator ends the program with the array as far as the
// sort got, and the context as it was before the program; a later sort calls as before.
void tst_Interpreter::sortComparatorErrorsLeaveTheContextAsItWas()
{
    QFETCH(QString, source);
    QFETCH(QString, thrown);
    QFETCH(QString, after);
    ESContext *c = m_context.get();
    // The state before the program. The sort is a native that calls back into script, so an error
    // has to unwind through both kinds of call to get back to this.
    const int stackTop = c->stackTop();
    ESObject *thisObject = c->thisObject();
    ESObject *scopeChain = c->scopeChain();
    const ESResult result = c->evaluate(QString(), source);
    QCOMPARE(result.kind, int(ESResult::Error));
    // What is thrown here is a string, not an Error object, so it is compared directly as text and
    // not through its name or message.
    QCOMPARE(toString(c, result.value), thrown);
    QCOMPARE(c->stackTop(), stackTop);
    QCOMPARE(c->thisObject(), thisObject);
    QCOMPARE(c->scopeChain(), scopeChain);
    QCOMPARE(c->callDepth(), 0);
    // n and a are globals of the failed program, so a second evaluation can still read how far the
    // sort got.
    QCOMPARE(evaluated(c, QStringLiteral("n + '|' + a.join()")), QStringLiteral("string:") + after);
    // Sorts with two different comparators, one of them inside a script function. The texts
    // "3,2,1" and "4,5,6" are joined without a separator, which is where the 14 in the expected
    // text comes from.
    QCOMPARE(evaluated(c,
                       QStringLiteral("function inner(b) { return b.sort(function (x, y) {"
                                      " return y - x; }).join(); }"
                                      "inner([1, 3, 2]) + [6, 4, 5].sort(function (x, y) {"
                                      " return x - y; }).join()")),
             QStringLiteral("string:3,2,14,5,6"));
    QCOMPARE(c->stackTop(), stackTop);
}

// No try here has a catch, so the error passes through three finally blocks, one inside a function
// and a with block and two around the call, and then ends the program. Each block adds a letter to
// log, which records the order.
void tst_Interpreter::finallyBlocksRunBeforeAnErrorEndsTheProgram()
{
    ESContext *c = m_context.get();
    const int stackTop = c->stackTop();
    ESObject *scopeChain = c->scopeChain();
    const ESResult result = c->evaluate(
            QString(),
            QStringLiteral("var log = '';\n"
                           "function f() { with ({}) { try { undefined.x = 1; }\n"
                           " finally { log += 'f'; } } }\n"
                           "try { try { f(); } finally { log += 'i'; } } finally { log += 'o'; }"));
    // The finally blocks run to their ends normally, and that must not turn the evaluation into a
    // normal one: the error is still pending afterwards.
    QCOMPARE(result.kind, int(ESResult::Error));
    // The error is the one raised, with its own line, not one made by the finally blocks.
    QCOMPARE(errorText(c, result.value, "message"),
             QStringLiteral("can't convert undefined to an object"));
    QCOMPARE(errorText(c, result.value, "lineNumber"), QStringLiteral("2"));
    // Innermost first: f from inside the function, then i, then o.
    QCOMPARE(evaluated(c, QStringLiteral("log")), QStringLiteral("string:fio"));
    QCOMPARE(c->stackTop(), stackTop);
    // The error left the with block inside f, whose object must be off the scope chain again.
    QCOMPARE(c->scopeChain(), scopeChain);
}

namespace {

// Plays a host that wants to stop a script. A test sets polls to 0 and limit to the number of
// polls it allows, runs a script, and reads polls afterwards to see how often it was asked.
class StoppingContext : public ESContext
{
public:
    // The poll with the number limit is the first to answer false, and later ones answer false as
    // well. With a limit of 10000 the script is told to go on 9999 times.
    bool keepRunning() override { return ++polls < limit; }
    // Not reset by a new evaluation, so a test that wants a fresh allowance sets it back to 0
    // itself; otherwise a run after a stop would be stopped at its first poll.
    int polls = 0;
    // Starts at 0, with which the very first poll answers false, so it has to be set before a
    // script is meant to run.
    int limit = 0;
};

} // namespace

// Goes through the places where a stop can fall: a plain loop, nested calls, and a sort's
// comparator. In each case the evaluation ends as a normal one, without an error value, and the
// same context is then used again.
void tst_Interpreter::keepRunningStopsAnEndlessLoop()
{
    StoppingContext context;
    context.initialise();
    context.limit = 10000;
    const int stackTop = context.stackTop();
    // The loop has no end of its own, so getting past this statement already shows that the false
    // answer was heeded.
    const ESResult result
            = context.evaluate(QString(), QStringLiteral("var n = 0; while (1) { n++; }"));
    QCOMPARE(result.kind, int(ESResult::Normal));
    // Exactly equal, so the engine asked no further after the first false answer.
    QCOMPARE(context.polls, context.limit);
    QCOMPARE(context.stackTop(), stackTop);

    // Stopping inside nested calls ends every level.
    context.polls = 0;
    // If only spin() ended, outer() would go on and set n to -1. The check on n below would then
    // fail.
    const ESResult nested
            = context.evaluate(QString(),
                               QStringLiteral("function spin() { for (;;) {} } function outer() { "
                                              "spin(); n = -1; } outer();"));
    QCOMPARE(nested.kind, int(ESResult::Normal));
    QCOMPARE(context.stackTop(), stackTop);
    QCOMPARE(context.callDepth(), 0);
    // Serves as "no limit" for the checks that follow; polls keeps its count, which is tiny
    // against 1 << 30.
    context.limit = 1 << 30;
    // Only the marker -1 is excluded; how far the first loop had counted up n depends on the
    // number of instructions per round and is not fixed here.
    QVERIFY(evaluated(&context, QStringLiteral("n")) != QStringLiteral("number:-1"));

    // Each instruction of a sort's comparator is polled, however simple its code.
    QCOMPARE(evaluated(&context,
                       QStringLiteral("var sorted = false; var a = [];"
                                      "for (var i = 0; i < 300; i++) a[i] = (i * 7919) % 307;"
                                      "a.length")),
             QStringLiteral("number:300"));
    context.polls = 0;
    // Too few polls for sorting 300 elements, as the statement after the sort shows by not being
    // reached, so the stop falls while the native sort is calling its comparator.
    context.limit = 1000;
    const ESResult sorting = context.evaluate(
            QString(), QStringLiteral("a.sort(function (x, y) { return x - y; }); sorted = true;"));
    QCOMPARE(sorting.kind, int(ESResult::Normal));
    // Once stopped, the sort calls its comparator no more (each call would return at once and
    // leave the sort converting whatever the accumulator held) and ends with every element
    // still in the array.
    QVERIFY2(context.polls <= context.limit + 2, qPrintable(QString::number(context.polls)));
    QCOMPARE(context.stackTop(), stackTop);
    QCOMPARE(context.callDepth(), 0);
    context.limit = 1 << 30;
    // The assignment after the sort must not run: the stop ends the calling program too, not just
    // the comparator.
    QCOMPARE(evaluated(&context, QStringLiteral("sorted")), QStringLiteral("boolean:false"));
    // Shows that no element was lost or doubled. The 300 values are different remainders modulo
    // 307. All remainders from 0 to 306 add up to 46971, and the seven that do not occur add up to
    // 843, which leaves 46128.
    QCOMPARE(evaluated(&context,
                       QStringLiteral("var s = 0; for (var i = 0; i < a.length; i++) s += a[i]; "
                                      "a.length + ' ' + s")),
             QStringLiteral("string:300 46128"));

    // A comparator whose stopped call leaves the array itself in the accumulator: the sort
    // does not turn it into a number (a join of the whole array) call after call.
    QCOMPARE(evaluated(&context,
                       QStringLiteral("var big = []; for (var i = 0; i < 20000; i++) "
                                      "big[i] = (i * 7919) % 20011; big.length")),
             QStringLiteral("number:20000"));
    context.polls = 0;
    context.limit = 2000;
    // Reading this into t puts the array where the sort would look for the comparator's answer if
    // the stop came just then.
    const ESResult stopped = context.evaluate(
            QString(),
            QStringLiteral("big.sort(function (x, y) { var t = this; return x - y; });"));
    QCOMPARE(stopped.kind, int(ESResult::Normal));
    // Allows two polls beyond the limit for calls that were already on their way; one poll per
    // remaining comparison would go far past it.
    QVERIFY2(context.polls <= context.limit + 2, qPrintable(QString::number(context.polls)));
    context.limit = 1 << 30;
    // The array keeps its length although its sort was cut short.
    QCOMPARE(evaluated(&context, QStringLiteral("big.length")), QStringLiteral("number:20000"));

    // A stop is over once the host runs the context again, by a call of a function as by an
    // evaluation: the next sort goes to its end.
    QCOMPARE(evaluated(&context,
                       QStringLiteral("function sortIt() { var b = [5, 3, 9, 1, 7];"
                                      " b.sort(function (x, y) { return x - y; });"
                                      " return b.join(); } 0")),
             QStringLiteral("number:0"));
    // Leaves the context freshly stopped, which is the state that the direct function call below
    // has to recover from.
    context.polls = 0;
    context.limit = 100;
    QCOMPARE(context.evaluate(QString(), QStringLiteral("for (;;) {}")).kind,
             int(ESResult::Normal));
    context.limit = 1 << 30;
    // A function declared at the top level is a property of the global object, so the host can
    // fetch it by name without evaluating any text.
    const ESValue sortIt
            = getProperty(&context, context.globalObject(), internString(QStringLiteral("sortIt")));
    // Checked first because the object pointer is handed on in the next call.
    QVERIFY(sortIt.isObject());
    ESValue sorted;
    // Enters the interpreter by the other door, without evaluate(), and with no arguments, hence
    // the count of 0 and the null pointer. Had the earlier stop lingered, the sort inside would
    // give up and the elements would be out of order.
    context.callFunction(sortIt.object, context.globalObject(), 0, nullptr, sorted);
    QCOMPARE(toString(&context, sorted), QStringLiteral("1,3,5,7,9"));
}

// The sequences that the interpreter runs as one step where no host asks (a local added to a
// local and stored, a comparison and its jump) are asked about instruction by instruction: two
// functions that run as many instructions, one with such sequences and one without, take as
// many checks.
void tst_Interpreter::keepRunningIsAskedAfterEveryInstruction()
{
    StoppingContext context;
    context.initialise();
    // High enough that the answer stays true throughout; only the count matters in this test.
    context.limit = 1 << 30;
    // Run once beforehand so that both functions are defined and known to take their branch: 1 < 2
    // gives y = 1 + 2, and 1 != 2 gives y = 1 - 2. The two differ only in the operators.
    QCOMPARE(evaluated(&context,
                       QStringLiteral("function add(a) { var x = a; var y = 2;"
                                      " if (x < y) y = x + y; return y; }"
                                      "function subtract(a) { var x = a; var y = 2;"
                                      " if (x != y) y = x - y; return y; }"
                                      "add(1) + ',' + subtract(1)")),
             QStringLiteral("string:3,-1"));
    context.polls = 0;
    QCOMPARE(evaluated(&context, QStringLiteral("add(1)")), QStringLiteral("number:3"));
    // Kept aside because the counter is set back to 0 for the second function.
    const int added = context.polls;
    context.polls = 0;
    QCOMPARE(evaluated(&context, QStringLiteral("subtract(1)")), QStringLiteral("number:-1"));
    // Equal only if the sequences in add() are polled step by step; running a comparison with its
    // jump, or a sum with its store, under a single poll would make the first count smaller.
    QCOMPARE(added, context.polls);
}

// Gives opcodes that the interpreter does not execute with the listing each must print: an offset
// of four digits, a colon, and the name.
void tst_Interpreter::unexecutableOpcodePrintsItsListing_data()
{
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("listing");
    QTest::newRow("INC") << int(OpInc) << QStringLiteral("0000:  INC");
    QTest::newRow("DEC") << int(OpDec) << QStringLiteral("0000:  DEC");
    // A number beyond the table of names must still be listed without reading past it, so only the
    // offset and the blanks are left.
    QTest::newRow("past the last opcode") << 200 << QStringLiteral("0000:  ");
}

// Runs hand-made code with an opcode the interpreter refuses, and checks the error as well as the
// listing on standard output. The output is caught at the level of file descriptors, so it does
// not matter how the engine prints.
void tst_Interpreter::unexecutableOpcodePrintsItsListing()
{
    QFETCH(int, opcode);
    QFETCH(QString, listing);
    ESContext *c = m_context.get();
    // run() is called directly here, without evaluate(), so the test supplies a source text
    // itself.
    c->setSource(QString(), QStringLiteral("x"));
    ESCode code;
    code.appendByte(quint8(opcode), 1);
    // Gives the code a regular end. Were the first opcode executed after all, the run would return
    // without an exception, message would stay empty and the comparison below would fail.
    code.appendByte(OpRet, 1);

    QTemporaryFile capture;
    QVERIFY(capture.open());
    // Empties what stdio still holds, so that earlier test output goes to the real standard output
    // and not into the captured file.
    std::fflush(stdout);
    // A second descriptor for the real standard output, without which it could not be put back
    // after the dup2 below.
    const int saved = dup(STDOUT_FILENO);
    QVERIFY(saved >= 0);
    dup2(capture.handle(), STDOUT_FILENO);
    QString message;
    // Called this way, run() lets the script error out as a C++ exception; there is no ESResult to
    // look at. It must be caught here, or standard output would remain redirected.
    try {
        c->run(&code);
    } catch (const ESException &e) {
        message = errorText(c, e.value(), "message");
    }
    // The listing may still be in stdio's buffer. It has to be written while the descriptor points
    // at the file, or it would come out on the real standard output after the switch.
    std::fflush(stdout);
    // Put back before any comparison, because a failing one prints its report to standard output
    // and returns from the test.
    dup2(saved, STDOUT_FILENO);
    close(saved);

    QCOMPARE(message, QStringLiteral("??"));
    // The duplicated descriptor shares its position with the file, so after the listing was
    // written the position is at the end and has to be moved back before reading.
    capture.seek(0);
    QCOMPARE(QString::fromLatin1(capture.readAll()), listing);
}

// Each row recurses without end by another route: plain calls, a function with an inner closure,
// constructors, conversions, eval, and natives working on an array that contains itself. Every
// route has to run into the same bound.
void tst_Interpreter::runawayRecursionEndsWithStackTooSmall_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("function") << QStringLiteral("function r(n) { return r(n + 1) + 1; } r(0)");
    QTest::newRow("activation") << QStringLiteral(
            "function r(n) { var g = function () { return n; }; return r(n + 1) + g(); } r(0)");
    QTest::newRow("constructor") << QStringLiteral("function C() { new C(); } new C();");
    // The addition inside valueOf converts o again, so the recursion goes through the conversion
    // and no function is called by name.
    QTest::newRow("valueOf") << QStringLiteral(
            "var o = {valueOf: function () { return o + 1; }}; o + 1");
    // Alternates between a script function and the native eval, so each round enters the
    // interpreter anew from C++.
    QTest::newRow("eval") << QStringLiteral("function e() { eval('e()'); } e();");
    // Natives calling natives, with no script function between them.
    QTest::newRow("array holding itself, joined")
            << QStringLiteral("var a = []; a[0] = a; a.join();");
    QTest::newRow("array holding itself, as text")
            << QStringLiteral("var a = []; a[0] = a; '' + a");
    // concat makes a new array, but its elements still include a, which contains itself, so the
    // join recurses through that element.
    QTest::newRow("array holding itself, concatenated and joined")
            << QStringLiteral("var a = [1]; a[1] = a; a.concat([a, 2]).join('-')");
    // Without a comparator the elements are compared as text, and the text of the third element is
    // the text of the array itself.
    QTest::newRow("array holding itself, sorted")
            << QStringLiteral("var a = [2, 1]; a[2] = a; a.sort()");
}

// This bound is reported as an ESFatalError that leaves evaluate() as a C++ exception, not as an
// ESResult, so a script's own error handling plays no part in it. The context must be usable
// afterwards all the same.
void tst_Interpreter::runawayRecursionEndsWithStackTooSmall()
{
    QFETCH(QString, source);
    ESContext *c = m_context.get();
    const int stackTop = c->stackTop();
    // Stays empty if nothing is thrown, which the comparison below then reports.
    QString message;
    try {
        c->evaluate(QString(), source);
    } catch (const ESFatalError &e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("virtual machine stack too small"));
    // The exception has passed through a great many calls, and yet the stack top and the depth
    // have to be back at their starting values.
    QCOMPARE(c->stackTop(), stackTop);
    QCOMPARE(c->callDepth(), 0);
    // A recursion of 500 levels is well within the bound and must still work. It would fail if
    // part of the stack or the depth count had stayed in use.
    QCOMPARE(evaluated(c, QStringLiteral("function d(n) { return n ? d(n - 1) + 1 : 0; } d(500)")),
             QStringLiteral("number:500"));
}

// Makes far more objects than need to be alive at once while the running code holds on to things
// that only a call or the value stack refers to. An object collected too early would show up as a
// wrong sum.
void tst_Interpreter::collectorKeepsWhatRunningCodeUses()
{
    // In the first program f clears its own global name and then makes 50000 objects. The numbers
    // 0 to 49999 add up to 1249975000, and keep.v adds 7, so the expected sum also shows that the
    // global object survived.
    ESContext *c = m_context.get();
    // The running function is reachable from nothing but its call, and the objects it makes
    // are dropped at once: the pool must reuse them without freeing the running code.
    QCOMPARE(evaluated(c,
                       QStringLiteral(
                               "var keep = {v: 7};"
                               "function f() {"
                               "  f = null; var s = 0;"
                               "  for (var i = 0; i < 50000; i++) { var o = {x: i}; s += o.x; }"
                               "  return s + keep.v;"
                               "}"
                               "f()")),
             QStringLiteral("number:1249975007"));
    // Fewer pooled objects than the 50000 made means that some were reused while the loop was
    // running.
    QVERIFY2(c->pooledObjectCount() < 40000, qPrintable(QString::number(c->pooledObjectCount())));

    // Objects that live on the value stack and in outer calls' saved registers survive.
    QCOMPARE(evaluated(c,
                       QStringLiteral("function inner(n) {"
                                      "  var t = 0; for (var i = 0; i < n; i++) t += [i].length;"
                                      "  return t;"
                                      "}"
                                      "function Outer() { this.v = inner(20000); this.w = {a: 1}; }"
                                      "var all = [new Outer(), {q: inner(20000)}, new Outer()];"
                                      "all[0].v + all[1].q + all[2].w.a")),
             QStringLiteral("number:40001"));
}

void tst_Interpreter::textsOfAStringBuildingLoopAreCollected()
{
    // The loop makes no objects, only texts: 40 million characters in all, ten times the
    // limit, of which the last text (20,000) is live. Two appends to one text make the second
    // copy it, so each round leaves a copy behind as garbage.
    ESContext *c = m_context.get();
    // Eight mebibytes, written as a shift. It is set before the script so that its allocations are
    // measured against it.
    c->setMemoryLimit(qint64(8) << 20);
    // A round makes two texts from the same s, t by an append that is thrown away and s by the one
    // that is kept, so 2000 rounds add ten characters each and end at 20000.
    const QString source = QStringLiteral(
            "var s = ''; for (var i = 0; i < 2000; i++) { var t = s + '9876543210';"
            " s += '0123456789'; } s.length");
    QCOMPARE(evaluated(c, source), QStringLiteral("number:20000"));
    // About 4000 texts are made in all; with fewer than 500 left, most of them were collected
    // while the loop ran or at its end.
    QVERIFY2(c->ownedTextCount() < 500, qPrintable(QString::number(c->ownedTextCount())));
    QVERIFY(c->memoryInUse() < c->memoryLimit());
}

// Each row grows without end in a different kind of memory: long texts, array elements, objects,
// and property names. All of them must end in the same error.
void tst_Interpreter::memoryLimitEndsTheScriptWithAnError_data()
{
    QTest::addColumn<QString>("source");
    // Doubling reaches the limit in a few dozen rounds at most, so a single large request is what
    // crosses it, unlike the rows that grow by small steps.
    QTest::newRow("a string doubled") << QStringLiteral("var s = 'x'; for (;;) s += s;");
    QTest::newRow("a string doubled by concat")
            << QStringLiteral("var s = 'x'; for (;;) s = s.concat(s);");
    QTest::newRow("a replacement that multiplies")
            << QStringLiteral("var s = 'aaaaaaaaaaaaaaaa'; for (;;) s = s.replace('a', 'aa');");
    QTest::newRow("an array pushed") << QStringLiteral("var a = []; for (;;) a.push(1);");
    QTest::newRow("an object per element")
            << QStringLiteral("var a = []; for (var i = 0;; i++) a[i] = {v: i};");
    // Each round makes a new property name and so a new interned text, besides the entry in the
    // object.
    QTest::newRow("names made up")
            << QStringLiteral("var o = {}; for (var i = 0;; i++) o['k' + i] = i;");
    // The text a little more than doubles in each round, as two copies are joined by a comma: 16
    // characters become 33, then 67.
    QTest::newRow("a long join") << QStringLiteral(
            "var a = ['0123456789abcdef']; for (;;) a = [a.join(), a.join()];");
}

// Runs each program inside a try with a finally block under a small limit, and then checks that
// the context can go on working and that the memory can be recovered.
void tst_Interpreter::memoryLimitEndsTheScriptWithAnError()
{
    QFETCH(QString, source);
    ESContext *c = m_context.get();
    // 4194304 bytes, which the expected message gives as 4 MB.
    c->setMemoryLimit(qint64(4) << 20);
    const int stackTop = c->stackTop();
    // No finally block runs on the way out: there is no room for it.
    const ESResult result
            = c->evaluate(QString(),
                          QStringLiteral("var cleaned = 'no';\ntry {\n") + source
                                  + QStringLiteral("\n} finally { cleaned = 'yes'; }"));
    QCOMPARE(result.kind, int(ESResult::Error));
    QCOMPARE(errorName(c, result.value), QStringLiteral("Error"));
    // The limit in the message is the one set above, so changing the one means changing the other.
    QCOMPARE(errorText(c, result.value, "message"),
             QStringLiteral("script memory limit of 4 MB exceeded"));
    QCOMPARE(errorText(c, result.value, "lineNumber"), QStringLiteral("3"));
    QCOMPARE(c->stackTop(), stackTop);
    // Read by a new evaluation after the error; it would be 'yes' if the finally block had run.
    QCOMPARE(evaluated(c, QStringLiteral("cleaned")), QStringLiteral("string:no"));
    // The context goes on, and what the script left is freed once it is garbage, bringing it
    // back under its limit.
    QCOMPARE(evaluated(c, QStringLiteral("a = o = s = undefined; 6 * 7")),
             QStringLiteral("number:42"));
    // Comes after the globals a, o and s have been overwritten, since what they held is garbage
    // only from then on. The rows use just these names for their large values, which lets one
    // statement release them for every row.
    c->collectGarbage();
    // (Names made up stay interned: they still count, so only the limit is asked for.)
    QVERIFY2(c->memoryInUse() < c->memoryLimit(), qPrintable(QString::number(c->memoryInUse())));
}

// Checks that the global variables and functions of one evaluation are there for the next in the
// same context, as a console needs.
void tst_Interpreter::globalsPersistBetweenEvaluations()
{
    ESContext *c = m_context.get();
    // The program's value is that of "var count = 1"; the function declaration after it does not
    // replace it.
    QCOMPARE(evaluated(c,
                       QStringLiteral(
                               "var count = 1; function add(n) { count += n; return count; }")),
             QStringLiteral("number:1"));
    // The function from the earlier evaluation changes the global count, 1 + 4 = 5, and the last
    // check below relies on that new value.
    QCOMPARE(evaluated(c, QStringLiteral("add(4)")), QStringLiteral("number:5"));
    // Assigning to a name that was not declared creates a global, which the next evaluation reads:
    // 3 + 5 = 8.
    QCOMPARE(evaluated(c, QStringLiteral("undeclared = 3")), QStringLiteral("number:3"));
    QCOMPARE(evaluated(c, QStringLiteral("undeclared + count")), QStringLiteral("number:8"));
}

// An error inside eval ends only the evaluated text: the call gives undefined and the surrounding
// program goes on.
void tst_Interpreter::evalKeepsErrorsInside()
{
    ESContext *c = m_context.get();
    // A value that is not a string comes back from eval unchanged, so the comparison is true and
    // counts as 1; the second eval gives its last value, 2 * 3 = 6, and the sum is 7.
    QCOMPARE(evaluated(c, QStringLiteral("var o = {}; (eval(o) == o) + eval('x = 2; x * 3')")),
             QStringLiteral("number:7"));
    QCOMPARE(evaluated(c, QStringLiteral("typeof eval('null.x = 1')")),
             QStringLiteral("string:undefined"));
    // A variable declared by the evaluated text is visible to the code after the call.
    QCOMPARE(evaluated(c, QStringLiteral("eval('var fromEval = 4'); fromEval")),
             QStringLiteral("number:4"));
    // The evaluated text becomes the context's source text.
    c->evaluate(QStringLiteral("outer.js"), QStringLiteral("eval('1')"));
    // The text and the file name of outer.js are not put back once eval has returned, so a caller
    // that needs them afterwards has to keep them itself.
    QCOMPARE(c->sourceText(), QStringLiteral("1"));
    QCOMPARE(c->fileName(), QString());
}

// Builds a directory tree with one file outside the allowed directory and checks that load reaches
// what is inside and answers false for every path leading to the outside one.
void tst_Interpreter::loadStaysUnderItsDirectories()
{
    // The directory and all that is made in it are removed when this object goes out of scope,
    // also after a failed check.
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString scripts = base.filePath(QStringLiteral("scripts"));
    // Creates scripts and sub in one go, because mkpath makes missing parents too.
    QVERIFY(QDir().mkpath(scripts + QStringLiteral("/sub")));
    // The QVERIFY in here returns from the lambda only: a file that cannot be opened marks the
    // test as failed, but the calls after it still run.
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(scripts + QStringLiteral("/sub/lib.js"), "var loaded = 'yes';\n");
    // The second line calls a name that does not exist, so that a loaded file can fail at a line
    // other than its first.
    write(scripts + QStringLiteral("/bad.js"), "var a = 1;\nnothing();\n");
    // Lies beside the scripts directory. It sets a global when it runs, which makes an unwanted
    // load visible afterwards.
    write(base.filePath(QStringLiteral("secret.js")), "var leaked = true;\n");
    // The link lies inside the allowed directory while its target lies outside, so comparing the
    // path text alone would let it pass.
    QVERIFY(QFile::link(base.filePath(QStringLiteral("secret.js")),
                        scripts + QStringLiteral("/link.js")));

    ESContext *c = m_context.get();
    // The first directory does not exist. A load must get past it and find the file in the second
    // one.
    c->globalClass()->addLoadDirectory(base.filePath(QStringLiteral("missing")));
    c->globalClass()->addLoadDirectory(scripts);

    // load gives true when the file was run, and the file's variable is already there for the
    // right-hand side of the same expression.
    QCOMPARE(evaluated(c, QStringLiteral("load('sub/lib.js') + ':' + loaded")),
             QStringLiteral("string:true:yes"));
    // A file that is not found is no script error; the caller is told by the value false.
    QCOMPARE(evaluated(c, QStringLiteral("load('nothing.js')")), QStringLiteral("boolean:false"));
    // Four ways to the outside file: a step up, its absolute path, the symbolic link, and a path
    // that first goes down into sub and then up twice.
    for (const QString &name : {QStringLiteral("../secret.js"),
                                base.filePath(QStringLiteral("secret.js")),
                                QStringLiteral("link.js"),
                                QStringLiteral("sub/../../secret.js")}) {
        QCOMPARE(evaluated(c, QStringLiteral("load('%1')").arg(name)),
                 QStringLiteral("boolean:false"));
    }
    // Confirms that the refused file did not run under any of the four names, whatever load
    // returned.
    QCOMPARE(evaluated(c, QStringLiteral("typeof leaked")), QStringLiteral("string:undefined"));

    // A file that is found but fails behaves differently from a missing one: its error ends the
    // calling program.
    const ESResult failed = c->evaluate(QString(), QStringLiteral("load('bad.js')"));
    QCOMPARE(failed.kind, int(ESResult::Error));
    QCOMPARE(errorText(c, failed.value, "message"), QStringLiteral("not a function object"));
    // The error carries the resolved path. The expected side is resolved as well, because the
    // temporary directory may itself be reached through a symbolic link.
    QCOMPARE(errorText(c, failed.value, "fileName"),
             QDir(scripts).canonicalPath() + QStringLiteral("/bad.js"));
    // Counted within bad.js; the calling text has only one line.
    QCOMPARE(errorText(c, failed.value, "lineNumber"), QStringLiteral("2"));
}

// Needs no graphical application, so it can run without a display. As the Q_OBJECT class is
// declared in this .cpp file, moc's output is included after it.
QTEST_GUILESS_MAIN(tst_Interpreter)
#include "tst_interpreter.moc"
