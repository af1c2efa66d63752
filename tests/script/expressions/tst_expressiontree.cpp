/*
 * Drives the parser against a small fake target and checks which target calls an expression makes,
 * in what order and with what result. TargetParser answers names from its own objects and writes a
 * log; evaluation() compares that log entry by entry, so a change in evaluation order breaks rows
 * even when the result is the same. The other tests work mainly on the parsed tree: its text form,
 * binding names to numbers, cloning and type names. A fresh parser is made for each test and each
 * row, so objects and log carry nothing over.
 */
#include "fakeobject.h"
#include "testregistry.h"

#include "script/expressions/basetype.h"
#include "script/expressions/expression.h"
#include "script/expressions/lexer.h"
#include "script/expressions/simpleexpressionparser.h"

#include <QTest>

#include <map>
#include <memory>

namespace {

// A parser with a small target: named objects, one pointer, a function, and a log of every
// hook call in order.
class TargetParser : public SimpleExpressionParser
{
public:
    // Creates the named object or replaces an earlier one, which destroys it, so pointers handed
    // out for that name before are then dangling. The map keeps ownership of the returned object.
    FakeObject *define(const QString &name, const ExpressionValue &value)
    {
        auto &slot = objects[name];
        slot = std::make_unique<FakeObject>(name, value);
        return slot.get();
    }

    // Plain, scoped and register names, members and elements are all resolved here. The name is
    // logged before the search, so a failed lookup leaves an entry too; the base class then
    // reports the missing symbol.
    ExpressionObject *lookupSymbol(const QString &name) override
    {
        log.append("lookup " + name);
        auto it = objects.find(name);
        if (it == objects.end())
            return SimpleExpressionParser::lookupSymbol(name);
        return it->second.get();
    }
    ExpressionObject *lookupScopedSymbol(const QStringList &names) override
    {
        return lookupSymbol(names.join("::"));
    }
    ExpressionObject *lookupRegister(const QString &name) override
    {
        return lookupSymbol("@" + name);
    }
    bool isTypeName(const QString &text) override
    {
        return text == "uint32_t" || text == "struct point"
               || text == "std::vector<std::vector<int> >";
    }
    // Marks names that may start a longer type name, so a cast such as
    // "(std::vector<std::vector<int>>)p" isn't taken for an expression, while "ns::v" remains a
    // symbol.
    bool isTypeNamePrefix(const QString &identifier) override { return identifier == "std"; }
    // Logs the target type but doesn't convert: an object is replaced by its value and nothing
    // else changes, so casting a to a pointer type still gives "signed:4:6". resolve() works in
    // place, so it needs the copy.
    ExpressionValue cast(const BaseType *type, const ExpressionValue &value) override
    {
        log.append("cast " + type->name());
        ExpressionValue v = value;
        v.resolve();
        return v;
    }
    bool isPointer(ExpressionObject *object) override { return name(object) == "p"; }
    // Treats elements as 4 bytes wide: offset 2 gives 0x1000 + 2*4, which is 4104.
    ExpressionValue pointerAdd(ExpressionObject *object, qint64 offset) override
    {
        log.append(QString("pointerAdd %1 %2").arg(name(object)).arg(offset));
        return ExpressionValue::fromUnsigned(0x1000 + quint64(offset) * 4, 4);
    }
    ExpressionValue member(ExpressionObject *object, const QString &member) override
    {
        log.append("member " + name(object) + "." + member);
        return ExpressionValue::fromObject(lookupSymbol(name(object) + "." + member));
    }
    // Each index leads to the one object "name[]", so the index itself shows up only in the log.
    ExpressionValue index(ExpressionObject *object, qint32 index) override
    {
        log.append(QString("index %1[%2]").arg(name(object)).arg(index));
        return ExpressionValue::fromObject(lookupSymbol(name(object) + "[]"));
    }
    // Returns the object and not the value, so the outer assignment in "a = b = 5" gets b and
    // reads it through valueOf(). The value is stored as given, with its kind and size: a starts 4
    // bytes wide and holds 8 bytes after that expression.
    ExpressionValue assign(ExpressionObject *object, const ExpressionValue &value) override
    {
        log.append("assign " + name(object) + " " + describe(value));
        static_cast<FakeObject *>(object)->current = value;
        return ExpressionValue::fromObject(object);
    }
    ExpressionValue valueOf(ExpressionObject *object) override
    {
        log.append("valueOf " + name(object));
        return object->value();
    }
    ExpressionValue addressOf(ExpressionObject *object) override
    {
        log.append("addressOf " + name(object));
        return ExpressionValue::fromUnsigned(0x2000, 4);
    }
    ExpressionValue sizeofType(const BaseType *type) override
    {
        log.append("sizeofType " + type->name());
        return ExpressionValue::fromUnsigned(4, 4);
    }
    ExpressionValue sizeofObject(ExpressionObject *object) override
    {
        log.append("sizeofObject " + name(object));
        return ExpressionValue::fromUnsigned(quint64(object->value().byteSize()), 4);
    }
    ExpressionValue addressOfLine(const QString &file, qint32 line) override
    {
        log.append(QString("addressOfLine %1 %2").arg(file).arg(line));
        return ExpressionValue::fromUnsigned(0x100 + quint64(line), 4);
    }
    // Returns the number of arguments, which lets a row check how the list was split. Arguments
    // are logged by toString(), so an object appears as its name, not its value.
    ExpressionValue call(ExpressionObject *object, const QList<ExpressionValue> &arguments) override
    {
        QStringList texts;
        for (const ExpressionValue &argument : arguments)
            texts.append(argument.toString(10));
        log.append("call " + name(object) + "(" + texts.join(",") + ")");
        return ExpressionValue::fromSigned(arguments.size());
    }

    // Builds the tree without evaluating it, so nothing is logged. The text has to be set first,
    // because parseBinary() takes its tokens from the lexer.
    std::unique_ptr<Expression> parse(const QString &text)
    {
        lexer()->setText(text);
        return parseBinary(-4);
    }

    QString run(const QString &text)
    {
        try {
            return describe(evaluate(text));
        } catch (const ParserException &e) {
            return "!" + e.message();
        }
    }

    static QString name(ExpressionObject *object) { return object->text(0); }

    std::map<QString, std::unique_ptr<FakeObject>> objects;
    QStringList log;
};

class tst_ExpressionTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void evaluation_data();
    void evaluation();
    void treeText_data();
    void treeText();
    void boundIdentifiersSkipTheHooks();
    void cloning();
    void typeNames();

private:
    std::unique_ptr<TargetParser> m_parser;
};

} // namespace

// Runs before each test and before each row of a table. The sizes matter: p[] holds 2 bytes and
// ns::v one, so rows can tell an operand's size from that of an 8-byte literal. s and f hold no
// value, and the row for "p[s]" relies on that to fail.
void tst_ExpressionTree::init()
{
    m_parser = std::make_unique<TargetParser>();
    m_parser->define("a", ExpressionValue::fromSigned(6, 4));
    m_parser->define("b", ExpressionValue::fromSigned(7, 4));
    m_parser->define("z", ExpressionValue::fromSigned(0, 4));
    m_parser->define("p", ExpressionValue::fromUnsigned(0x1000, 4));
    m_parser->define("p[]", ExpressionValue::fromSigned(3, 2));
    m_parser->define("s", ExpressionValue());
    m_parser->define("s.x", ExpressionValue::fromSigned(11, 4));
    m_parser->define("f", ExpressionValue());
    m_parser->define("@r0", ExpressionValue::fromUnsigned(5, 4));
    m_parser->define("ns::v", ExpressionValue::fromSigned(-1, 1));
}

void tst_ExpressionTree::cleanup()
{
    m_parser.reset();
}

// The log column lists the hook calls in order. Results of kind object show size 0 and the
// object's name, while arithmetic with an 8-byte literal keeps the 4 bytes of the left operand.
void tst_ExpressionTree::evaluation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("log");

    // b is looked up before a, so operands with side effects run from the right. The sum reads the
    // values directly, without valueOf().
    QTest::newRow("right operand first") << "a+b"
                                         << "signed:4:13" << QStringList{"lookup b", "lookup a"};
    QTest::newRow("assignment target first")
            << "a=b"
            << "object:0:a"
            << QStringList{"lookup a", "lookup b", "valueOf b", "assign a signed:4:7"};
    QTest::newRow("assignments group from the right") << "a = b = 5"
                                                      << "object:0:a"
                                                      << QStringList{"lookup a",
                                                                     "lookup b",
                                                                     "assign b signed:8:5",
                                                                     "valueOf b",
                                                                     "assign a signed:8:5"};
    // Works as a = a + 2, so a is looked up twice, once as target and once as operand: 6+2 is 8.
    QTest::newRow("compound assignment")
            << "a += 2"
            << "object:0:a" << QStringList{"lookup a", "lookup a", "assign a signed:4:8"};
    // The inner b = b - 1 is finished before a is read and gives 7-1, or 6; a is then looked up
    // again as the left factor and gets 6*6, or 36.
    QTest::newRow("mixed assignments from the right") << "a *= b -= 1"
                                                      << "object:0:a"
                                                      << QStringList{"lookup a",
                                                                     "lookup b",
                                                                     "lookup b",
                                                                     "assign b signed:4:6",
                                                                     "lookup a",
                                                                     "assign a signed:4:36"};
    QTest::newRow("prefix increment")
            << "++a"
            << "object:0:a" << QStringList{"lookup a", "lookup a", "assign a signed:4:7"};
    // p[1] is evaluated in full twice, for the target and for the operand. The result is the
    // object after the write, not the old value: 3-1 is 2, kept at the 2 bytes of p[].
    QTest::newRow("postfix decrement") << "p[1]--"
                                       << "object:0:p[]"
                                       << QStringList{"lookup p",
                                                      "index p[1]",
                                                      "lookup p[]",
                                                      "lookup p",
                                                      "index p[1]",
                                                      "lookup p[]",
                                                      "assign p[] signed:2:2"};
    QTest::newRow("&& skips the right operand") << "z && missing"
                                                << "signed:4:0" << QStringList{"lookup z"};
    QTest::newRow("|| skips the right operand") << "a || missing"
                                                << "signed:4:1" << QStringList{"lookup a"};
    QTest::newRow("&& needs the right operand")
            << "a && missing"
            << "!missing symbol not found" << QStringList{"lookup a", "lookup missing"};
    QTest::newRow("bool && keeps bool") << "a == 6 && b"
                                        << "bool:0:true" << QStringList{"lookup a", "lookup b"};
    QTest::newRow("member") << "s.x * 2"
                            << "signed:4:22" << QStringList{"lookup s", "member s.x", "lookup s.x"};
    QTest::newRow("arrow means dot")
            << "s->x"
            << "object:0:s.x" << QStringList{"lookup s", "member s.x", "lookup s.x"};
    QTest::newRow("index from an object")
            << "p[z]"
            << "object:0:p[]"
            << QStringList{"lookup p", "lookup z", "valueOf z", "index p[0]", "lookup p[]"};
    // The index is passed as 32 bits: 0x100000002 loses its top part and leaves 2.
    QTest::newRow("index cut to 32 bits")
            << "p[0x100000002]"
            << "object:0:p[]" << QStringList{"lookup p", "index p[2]", "lookup p[]"};
    QTest::newRow("dereference") << "*p"
                                 << "object:0:p[]"
                                 << QStringList{"lookup p", "index p[0]", "lookup p[]"};
    QTest::newRow("pointer arithmetic")
            << "p + 2"
            << "unsigned:4:4104" << QStringList{"lookup p", "pointerAdd p 2"};
    // p holds 0x1000, or 4096. With a double it is an ordinary number, so 1.0 adds 1 and no
    // element size is applied.
    QTest::newRow("no pointer arithmetic with a double")
            << "p + 1.0"
            << "double:4:4097" << QStringList{"lookup p"};
    QTest::newRow("scoped") << "ns::v"
                            << "object:0:ns::v" << QStringList{"lookup ns::v"};
    QTest::newRow("register") << "@r0 + 1"
                              << "unsigned:4:6" << QStringList{"lookup @r0"};
    // The comma between arguments is optional: "a 2" counts as two, so the call returns 3.
    QTest::newRow("call") << "f(1, a 2)"
                          << "signed:8:3" << QStringList{"lookup f", "lookup a", "call f(1,a,2)"};
    // Arguments stop before a binary operator. After a, "+b" is read as a unary plus on b, a
    // second argument, so the call returns 2.
    QTest::newRow("arguments are unary expressions")
            << "f(a+b)"
            << "signed:8:2" << QStringList{"lookup f", "lookup a", "lookup b", "call f(a,b)"};
    QTest::newRow("address") << "&a"
                             << "unsigned:4:8192" << QStringList{"lookup a", "addressOf a"};
    QTest::newRow("sizeof object") << "sizeof a"
                                   << "unsigned:4:4" << QStringList{"lookup a", "sizeofObject a"};
    QTest::newRow("sizeof type") << "sizeof(uint32_t)"
                                 << "unsigned:4:4" << QStringList{"sizeofType uint32_t"};
    QTest::newRow("sizeof parenthesised object")
            << "sizeof(a)"
            << "unsigned:4:4" << QStringList{"lookup a", "sizeofObject a"};
    QTest::newRow("cast") << "(unsigned char *)a"
                          << "signed:4:6" << QStringList{"lookup a", "cast unsigned char*"};
    QTest::newRow("line address") << "addressof(\"main.c\", 12)"
                                  << "unsigned:4:268" << QStringList{"addressOfLine main.c 12"};
    QTest::newRow("call of a constant") << "1(2)"
                                        << "!function expected" << QStringList{};
    QTest::newRow("member of a constant") << "1 .x"
                                          << "!bad expression type" << QStringList{};
    QTest::newRow("assign to a constant") << "1=2"
                                          << "!bad expression type" << QStringList{};
    QTest::newRow("index of none")
            << "p[s.nothing]"
            << "!s.nothing symbol not found"
            << QStringList{"lookup p", "lookup s", "member s.nothing", "lookup s.nothing"};
    QTest::newRow("index that is none")
            << "p[s]"
            << "!bad index type" << QStringList{"lookup p", "lookup s", "valueOf s"};
}

void tst_ExpressionTree::evaluation()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(QStringList, log);
    QCOMPARE(m_parser->run(text), result);
    QCOMPARE(m_parser->log, log);
}

// Trees are only parsed, so names such as i and c need no object. Constants print in hexadecimal,
// so 10 becomes 0xa, and several operators print as the name of their node.
void tst_ExpressionTree::treeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tree");

    QTest::newRow("precedence") << "a+b*2"
                                << "(a+(bMultiplyExpression0x2))";
    QTest::newRow("left associative") << "10-4-3"
                                      << "((0xaMinusExpression0x4)MinusExpression0x3)";
    QTest::newRow("dereference") << "*p"
                                 << "p[0x0]";
    QTest::newRow("unary") << "!-~a"
                           << "LogicalNotExpression(NegateExpression("
                              "BitNotExpression(a)))";
    QTest::newRow("unary plus leaves no node") << "+a"
                                               << "a";
    QTest::newRow("member and index") << "a[i].b->c"
                                      << "((a[i].b).c)";
    QTest::newRow("assignment") << "a = b"
                                << "(a=b)";
    QTest::newRow("assignments nest to the right") << "a = b = c"
                                                   << "(a=(b=c))";
    QTest::newRow("compound assignment") << "a <<= 2"
                                         << "(a=(aLshiftExpression0x2))";
    QTest::newRow("postfix increment") << "x++"
                                       << "(x=(x+0x1))";
    QTest::newRow("address") << "&a"
                             << "&a";
    // Arguments print with nothing between them: this is 1 followed by x, not one number.
    QTest::newRow("call") << "f(1, x)"
                          << "f(0x1x)";
    // sizeof takes the whole sum as its operand, not just x.
    QTest::newRow("sizeof expression") << "sizeof x + 1"
                                       << "sizeof (x+0x1)";
    QTest::newRow("sizeof type") << "sizeof(uint32_t)"
                                 << "sizeof(uint32_t)";
    QTest::newRow("line address") << "addressof(\"main.c\", 12)"
                                  << "addressof(\"main.c\", 12)";
    QTest::newRow("cast") << "(long long *)0"
                          << "((long long*)0x0)";
    QTest::newRow("array cast") << "(int[4])p"
                                << "((int[0x4])p)";
    QTest::newRow("scoped") << "::a::b"
                            << "Identifier(a::b)";
    QTest::newRow("qualified") << "a::b"
                               << "Identifier(a::b)";
    QTest::newRow("register") << "@r0"
                              << "Identifier(r0)";
    QTest::newRow("float constant") << "1.5"
                                    << "0x3ff8000000000000";
    QTest::newRow("string constant") << "\"s\""
                                     << "0x0";
    QTest::newRow("hex constant") << "0xFFFFFFFFFFFFFFFF"
                                  << "0xffffffffffffffff";
    QTest::newRow("comparison chain") << "a < b == c"
                                      << "((aLtExpressionb)EqExpressionc)";
    QTest::newRow("logical") << "a || b && c"
                             << "(aLogicalOrExpression(bLogicalAndExpressionc))";
}

void tst_ExpressionTree::treeText()
{
    QFETCH(QString, text);
    QFETCH(QString, tree);
    QCOMPARE(m_parser->parse(text)->toString(), tree);
}

void tst_ExpressionTree::boundIdentifiersSkipTheHooks()
{
    std::unique_ptr<Expression> tree = m_parser->parse("n*2");
    tree->bindIdentifier("n", 5);
    QCOMPARE(tree->toString(), QString("(0x5MultiplyExpression0x2)"));
    // 5*2 is 10, and the bound 5 counts as an unsigned 4-byte number. n isn't defined in init(),
    // so a lookup would have thrown.
    QCOMPARE(describe(tree->evaluate()), QString("unsigned:4:10"));
    QVERIFY(m_parser->log.isEmpty());

    // Binding reaches operands of every kind of node, but not other names.
    tree = m_parser->parse("(uint32_t)-n + sizeof n + f(n) + m");
    // Under the cast, the minus and sizeof, n turns into 0x3, while the argument inside f(n) and
    // the name m keep their text. sizeof again takes in the rest of the sum.
    tree->bindIdentifier("n", 3);
    QCOMPARE(tree->toString(),
             QString("(((uint32_t)NegateExpression(0x3))+sizeof ((0x3+f(n))+m))"));
}

// Copying works for identifiers, constants, indexes and members, while the texts in the loop below
// have to throw. Compound assignment depends on this, since it copies its target.
void tst_ExpressionTree::cloning()
{
    std::unique_ptr<Expression> tree = m_parser->parse("a[i].b");
    std::unique_ptr<Expression> copy = tree->clone();
    QCOMPARE(copy->toString(), tree->toString());
    QVERIFY(dynamic_cast<DotExpression *>(copy.get()));
    QVERIFY(dynamic_cast<ConstantExpression *>(m_parser->parse("7")->clone().get()));

    for (const char *text : {"f(x)", "@r0", "a+b", "&a"}) {
        try {
            m_parser->parse(text)->clone();
            QFAIL(text);
        } catch (const ParserException &e) {
            QCOMPARE(e.message(), QString("cannot duplicate expression"));
        }
    }
    // f exists here, yet the error comes while the tree is built, before f is looked up, so the
    // log stays empty.
    QCOMPARE(m_parser->run("f(1) += 1"), QString("!cannot duplicate expression"));
    QVERIFY(m_parser->log.isEmpty());
}

// The pairs are checked in plain loops and not as table rows, so the first mismatch ends the test
// and later pairs aren't tried.
void tst_ExpressionTree::typeNames()
{
    // The second string shows the spelling a type is reduced to: const and volatile vanish,
    // "unsigned" becomes "unsigned int", "long int" becomes "int", and "signed char" becomes
    // "char". Bit field widths are kept, as in "a:3".
    const QList<QPair<QString, QString>> casts = {
            {"(unsigned char *)p", "((unsigned char*)p)"},
            {"(unsigned)p", "((unsigned int)p)"},
            {"(unsigned long)p", "((unsigned long)p)"},
            {"(const volatile long)p", "((long)p)"},
            {"(long long)p", "((long long)p)"},
            {"(long int)p", "((int)p)"},
            {"(signed char)p", "((char)p)"},
            {"(struct point *)p", "((struct point*)p)"},
            {"(std::vector<std::vector<int>>)p", "((std::vector<std::vector<int> >)p)"},
            {"(struct { unsigned int a : 3; char b; short; }) p",
             "((unsigned int a:3;char b;short ;)p)"},
            {"(register 4 EN 0 1 \"MODE\" 1 2;) r", "((4 EN 0 1 \"MODE\" 1 2)r)"},
            {"(char[2][3])p", "((char[0x2][0x3])p)"},
    };
    for (const auto &cast : casts) {
        try {
            QCOMPARE(m_parser->parse(cast.first)->toString(), cast.second);
        } catch (const ParserException &e) {
            QFAIL(qPrintable(cast.first + ": " + e.message()));
        }
    }

    // The message tells what was due at the point where parsing stopped. "struct foo" fails
    // because isTypeName() knows only "struct point", and "long long int" because the type ends
    // before int.
    const QList<QPair<QString, QString>> failures = {
            {"(struct foo)1", "struct type not found"},
            {"(struct 1)1", "'{' expected"},
            {"(struct { x; })1", "struct parse error"},
            {"(struct { int a : b; })1", "integer must follow ':'"},
            {"(struct { int a })1", "';' expected"},
            {"(register x)1", "size expected"},
            {"(register 4 1)1", "fieldname expected"},
            {"(register 4 a b)1", "bitoffset expected"},
            {"(register 4 a 1;)1", "bitsize expected"},
            {"(int[2)1", "']' expected"},
            {"(short int)1", "')' expected"},
            {"(long long int)1", "')' expected"},
            {"(std::vector<;)1", "expression expected"},
    };
    for (const auto &failure : failures) {
        try {
            m_parser->parse(failure.first);
            QFAIL(qPrintable(failure.first));
        } catch (const ParserException &e) {
            QCOMPARE(e.message(), failure.second);
        }
    }
}

QTEST_GUILESS_MAIN(tst_ExpressionTree)
#include "tst_expressiontree.moc"
