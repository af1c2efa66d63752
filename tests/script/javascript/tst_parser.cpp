// The JavaScript parser: syntax errors with their messages, and the shapes of the trees it
// builds.
#include "script/javascript/escode.h"
#include "script/javascript/escompiler.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnode.h"
#include "script/javascript/esproperties.h"
#include "script/javascript/estokens.h"
#include "testregistry.h"

#include <QTest>

#include <memory>

// Feeds source texts to the compiler and compares the outcome, as text, with a table of expected
// results. A successful parse is turned into a nested-list string by shape(), and a failed one
// into "error:" plus the message read from the thrown ESException, so one string column covers
// both. All tests share the one ESContext built in initTestCase, while each test run makes its own
// ESCompiler on it. Code objects counted by that context may therefore come from earlier tests,
// which is why counts are compared with a value taken at the start of the same test.
class tst_Parser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parses_data();
    void parses();
    void failedCompilationLeavesNoCode();
    void deepNestingIsASyntaxError_data();
    void deepNestingIsASyntaxError();

private:
    std::unique_ptr<ESContext> m_context;
};

void tst_Parser::initTestCase()
{
    m_context = std::make_unique<ESContext>();
    m_context->initialise();
}

namespace {

// The tree as nested lists: statement lists are flattened, other nodes show their kind's
// name (or number) with a symbol after a colon.
QString shape(const ESNode *node)
{
    // A missing child prints as "-" so that the children after it keep their position, as in
    // (forin id:k id:o - ...), where the third slot is empty and the body sits in the fourth.
    if (!node)
        return QStringLiteral("-");
    if (node->kind == 59) {
        QStringList items;
        // Lists are unrolled with an explicit stack instead of recursion. The second child is
        // pushed before the first, so the first is popped first and the statements come out in
        // source order. A list inside a list merges into the outer braces.
        std::vector<const ESNode *> pending{node};
        while (!pending.empty()) {
            const ESNode *n = pending.back();
            pending.pop_back();
            // Empty slots of a list add nothing, so an empty block prints as {} and not as {-}.
            if (!n)
                continue;
            if (n->kind == 59) {
                pending.push_back(n->second());
                pending.push_back(n->first());
            } else {
                items << shape(n);
            }
        }
        return QStringLiteral("{") + items.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    // Literal numbers print as plain "num" without their value, so a row can't tell 1 from 2.
    // Kinds not named here take their text from ESCompiler::tokenName.
    QString text = node->kind == TokIdentifier ? QStringLiteral("id")
                   : node->kind == TokNumber   ? QStringLiteral("num")
                   : node->kind == TokString   ? QStringLiteral("str")
                   : node->kind == NodeHole    ? QStringLiteral("hole")
                   : node->kind == NodeLabel   ? QStringLiteral("label")
                   : node->kind == TokTrue     ? QStringLiteral("true")
                                               : ESCompiler::tokenName(node->kind);
    // The symbol is what gives id:a, label:outer or break:outer. A property node of an object
    // literal has the kind ":" itself, hence the double colon in ::a.
    if (node->symbol)
        text += QLatin1Char(':') + node->symbol->text;
    // Finds the last filled slot of the four. Empty slots after it are dropped, while those before
    // it print as "-".
    int last = 3;
    while (last >= 0 && !node->children[last])
        --last;
    // Nodes without children print without parentheses. A function stops here too, so its
    // parameters and body never show up in an expected text.
    if (last < 0 || node->kind == TokFunction)
        return text;
    QStringList parts{text};
    for (int i = 0; i <= last; ++i)
        parts << shape(node->children[i].get());
    return QStringLiteral("(") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

void tst_Parser::parses_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // The expected text must match what parses() builds: either the braces of a flattened
    // statement list or "error:" followed by the exact message.
    const auto row = [](const char *name, const char *source, const char *expected) {
        QTest::newRow(name) << QString::fromLatin1(source) << QString::fromLatin1(expected);
    };
    // The message names === as one token, so the text is split into tokens as usual and it is the
    // parser that has no operator for it.
    row("strict equality is no operator", "a === b;", "error:expected ; found ===");
    row("in is no operator", "a in b;", "error:expected ; found in");
    row("instanceof is no operator", "a instanceof b;", "error:expected ; found an identifier");
    row("true in messages", "x true", "error:expected ; found token<181>");
    row("two statements on a line", "a = 1 b = 2", "error:expected ; found an identifier");
    row("line break ends a statement", "a = 1\nb = 2", "{(= id:a num) (= id:b num)}");
    // After a line break ++ is not taken as a postfix of x but starts the next statement as a
    // prefix of y. Prefix and postfix forms print alike, as the next row shows.
    row("line break before ++", "x\n++y", "{id:x (++ id:y)}");
    row("postfix on the same line", "x++", "{(++ id:x)}");
    row("break on one line", "while (a) { break; x = 1; }", "{(while id:a {break (= id:x num)})}");
    row("if with break and else", "if (a) break; else b();", "{(if id:a break (call id:b))}");
    row("label", "outer: while (1) {}", "{(label:outer (while num {}))}");
    row("label broken by a line", "outer\n: while (1) {}", "error:expected an expression, found :");
    // Unlike the colon in the row above, the name after break may stand on the next line: outer
    // becomes the symbol of the jump and not a statement of its own.
    row("jump label on the next line",
        "outer: while (a) { break\nouter; }",
        "{(label:outer (while id:a {break:outer}))}");
    // Elements form a chain that nests to the left: the innermost comma node holds the first
    // element and has "-" where an earlier part would be. Reading from the inside out gives num,
    // hole, num.
    row("array hole", "[1,,2];", "{(arrayinit (, (, (, - num) hole) num))}");
    // The trailing comma counts as a further, empty element here, whereas the trailing comma in
    // the object literal below adds nothing.
    row("trailing comma in array", "[1,];", "{(arrayinit (, (, - num) hole))}");
    row("two holes", "[,];", "{(arrayinit (, (, - hole) hole))}");
    row("empty array", "[];", "{arrayinit}");
    // Properties chain to the left like array elements, so the first key is innermost. Identifier,
    // string and number keys all end up as the symbol of the node.
    row("object literal",
        "x = {a: 1, \"b\": 2, 3: 4,};",
        "{(= id:x (objectinit (::3 (::b (::a - num) num) num)))}");
    row("object literal without comma", "x = {a: 1 b: 2};", "error:expected , found an identifier");
    row("bad object key",
        "x = {[a]: 1};",
        "error:number, string, or identifier expected in object initialiser");
    row("block, not object", "{a: 1}", "{(label:a num)}");
    // Both the call and the .c after it lie inside the new node, so new applies to the result of
    // the whole chain and not just to a.b(1).
    row("new takes the whole chain",
        "new a.b(1).c;",
        "{(new (. (call (. id:a id:b) (, num)) id:c))}");
    // A constant index turns into the "." form with the index as a name, and only the variable k
    // keeps the "[" form.
    row("constant keys become members",
        "a[0] + a['k'] + a[k];",
        "{(+ (+ (. id:a id:0) (. id:a id:k)) ([ id:a id:k))}");
    row("precedence",
        "a + b * c < d == e & f ^ g | h;",
        "{(| (^ (& (== (< (+ id:a (* id:b id:c)) id:d) id:e) id:f) id:g) id:h)}");
    row("assignment is right associative", "a = b += c;", "{(= id:a (+= id:b id:c))}");
    row("conditional", "a ? b : c || d;", "{(? id:a id:b (|| id:c id:d))}");
    row("unary", "-+!~a;", "{(- (+ (! (~ id:a))))}");
    row("return at top level", "return 1;", "error:return not in a function");
    row("too many for-in variables",
        "for (var a, b in o) {}",
        "error:too many variables in for-in expression");
    row("for-in", "for (var k in o) f(k);", "{(forin id:k id:o - (call id:f (, id:k)))}");
    // The body is an empty statement, which leaves the fourth slot null, so the shape ends after
    // the three header parts.
    row("for", "for (i = 0; i < n; i++) ;", "{(for (= id:i num) (< id:i id:n) (++ id:i))}");
    row("double default",
        "switch (x) { default: ; default: ; }",
        "error:default case already defined");
    row("no case",
        "switch (x) { foo }",
        "error:expected 'case' or 'default' but found 'an identifier'");
    // Clauses chain to the left: the first slot of a clause is the clause before it, the second
    // its test and the third its statements. The default clause has "-" as its test.
    row("switch",
        "switch (x) { case 1: a(); default: b(); }",
        "{(switch id:x - (default (case - num {(call id:a)}) - {(call id:b)}))}");
    row("do needs a block", "do x++; while (a)", "error:expected { found an identifier");
    row("do", "do { x++; } while (a)", "{(do {(++ id:x)} id:a)}");
    row("try without clause",
        "try { a(); }",
        "error:'catch' or 'finally' clause expected after 'try'");
    row("try keeps its blocks",
        "try { a(); } catch (e) { b(); } finally { c(); }",
        "{(try-catch-finally {(call id:a)} {(call id:b)} {(call id:c)})}");
    row("throw", "throw new Error('x');", "{(throw (new (call id:Error (, str:x))))}");
    // A declaration becomes an assignment of the function to its name, placed ahead of the other
    // statements, so the call to f written before it finds the function.
    row("function declarations are hoisted",
        "f(); function f() {}",
        "{(= id:f function:f) (call id:f)}");
    row("named function expression", "var f = function g() {};", "{(= id:f (= id:g function:g))}");
    row("missing parenthesis", "f(1", "error:expected ) found end of input");
    row("expression expected", "x = ;", "error:expected an expression, found ;");
    // The characters .1 are read as a number, so after a.b the parser meets a number where the
    // statement should end.
    row("member name", "a.b.1;", "error:expected ; found a number");
    row("member needs a name", "a.if;", "error:expected an identifier found if");
    // None of the parentheses is closed, so this row also shows that the depth is reported before
    // a missing ")" could be.
    row("deep nesting is refused",
        "((((((((((((((((((((((((((((((((((((((((((((((((((((((("
        "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
        "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
        "(((((((((((((((((((((((((((((((((((((((((((((((((((((1",
        "error:program nested too deeply");
}

void tst_Parser::parses()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // A compiler of its own for each row keeps a failed parse from affecting the next one.
    ESCompiler compiler(m_context.get());
    QString actual;
    try {
        actual = shape(compiler.parseProgram(source).get());
    } catch (const ESException &e) {
        // An exception is turned into text instead of failing at once, so a row that expected a
        // tree shows the unexpected message in the comparison.
        actual = QStringLiteral("error:")
                 + getProperty(m_context.get(),
                               e.value().object,
                               internString(QStringLiteral("message")))
                           .stringText();
    }
    QCOMPARE(actual, expected);
}

void tst_Parser::failedCompilationLeavesNoCode()
{
    // Both functions, one nested in the other, are complete when the parser reaches the faulty x =
    // ; at the end, so anything registered for them by then has to be gone again.
    const int before = m_context->codeObjectCount();
    ESCompiler compiler(m_context.get());
    QVERIFY_EXCEPTION_THROWN(
            compiler.compileProgram(QStringLiteral("function f() { function g() {} } x = ;")),
            ESException);
    QCOMPARE(m_context->codeObjectCount(), before);
    // The same compiler works again afterwards.
    QVERIFY(compiler.compileProgram(QStringLiteral("function h(a) { return a; }")));
    QCOMPARE(m_context->codeObjectCount(), before + 1);
}

void tst_Parser::deepNestingIsASyntaxError_data()
{
    // Texts from outside nest as deep as they like; 30,000 levels is far past any stack.
    const int depth = 30000;
    QTest::addColumn<QString>("source");
    QString declarations;
    for (int i = 0; i < depth; ++i)
        declarations += QStringLiteral("function f%1() {\n").arg(i);
    declarations += QStringLiteral("}\n").repeated(depth);
    QTest::newRow("function declarations") << declarations;
    // Each level returns the next function, so this row nests through expressions where the first
    // nests through statements.
    QTest::newRow("function expressions")
            << QStringLiteral("var f = ") + QStringLiteral("function () { return ").repeated(depth)
                       + QStringLiteral("1; }").repeated(depth);
    QTest::newRow("blocks") << QStringLiteral("{").repeated(depth)
                                       + QStringLiteral("}").repeated(depth);
    QTest::newRow("arrays") << QStringLiteral("[").repeated(depth)
                                       + QStringLiteral("]").repeated(depth);
    QTest::newRow("unary operators")
            << QStringLiteral("x = ") + QStringLiteral("-").repeated(depth) + "1";
    QTest::newRow("if statements") << QStringLiteral("if (x) ").repeated(depth) + "y = 1;";
}

void tst_Parser::deepNestingIsASyntaxError()
{
    QFETCH(QString, source);
    ESCompiler compiler(m_context.get());
    const int codeObjects = m_context->codeObjectCount();
    // Stays empty if nothing is thrown, and the comparison below then fails.
    QString message;
    try {
        compiler.compileProgram(source);
    } catch (const ESException &e) {
        message = getProperty(m_context.get(),
                              e.value().object,
                              internString(QStringLiteral("message")))
                          .stringText();
    }
    QCOMPARE(message, QStringLiteral("program nested too deeply"));
    // The refusal must leave no code objects behind either, however many functions were open when
    // the limit was hit.
    QCOMPARE(m_context->codeObjectCount(), codeObjects);
}

QTEST_GUILESS_MAIN(tst_Parser)
#include "tst_parser.moc"
