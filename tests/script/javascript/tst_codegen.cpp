// The JavaScript code generator: listings of small programs, jump chains and the
// generator's errors.
#include "script/javascript/escode.h"
#include "script/javascript/escompiler.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"
#include "testregistry.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

// Compiles small scripts and compares the resulting instructions, printed one per line, with exact
// expected text. Qt Test calls init before each test function and again before each data row, so
// global entries and code objects made for one source do not reach the next. The _data functions
// supply sources and expected text, and the matching tests compile each source with an ESCompiler
// bound to the fresh context. Compile failures arrive as exceptions: ESException carries a script
// error object, ESFatalError a plain message.
class tst_Codegen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listings_data();
    void listings();
    void globalIndexIsTheGlobalEntry();
    void errors_data();
    void errors();
    void longJumpIsRefused();

private:
    std::unique_ptr<ESContext> m_context;
};

void tst_Codegen::init()
{
    // The new context is built before the assignment destroys the old one. Nothing may keep a
    // pointer to code or objects from an earlier row.
    m_context = std::make_unique<ESContext>();
    m_context->initialise();
}

namespace {

// Every instruction of the functions, then of the program; global indexes are left out
// because they depend on what the context installs.
QString listing(ESContext *context, const QString &source)
{
    // Taken before compiling, so functions the context already holds stay out of the listing.
    const int first = context->codeObjectCount();
    ESCompiler compiler(context);
    // The program's own code is handed to the caller and is not among the context's code objects,
    // which is why it is listed separately at the end.
    const std::unique_ptr<ESCode> program = compiler.compileProgram(source);
    QStringList lines;
    const auto list = [&](const ESCode *code) {
        int next = 0;
        // Instructions differ in length, so instructionText reports through next where the
        // following one starts. In the first row NUM_3 takes one byte and PUTG three, which gives
        // the offsets 0, 1 and 4.
        for (int offset = 0; offset < code->length(); offset = next)
            lines << ESCompiler::instructionText(context, code, offset, &next)
                             .remove(QRegularExpression(QStringLiteral(" \\[idx=\\d+\\]")));
    };
    for (int i = first; i < context->codeObjectCount(); ++i) {
        lines << QStringLiteral("function");
        list(context->codeObject(i));
    }
    lines << QStringLiteral("program");
    list(program.get());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void tst_Codegen::listings_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *name, const char *source, const char *expected) {
        QTest::newRow(name) << QString::fromLatin1(source) << QString::fromLatin1(expected);
    };
    // 3 has a one-byte instruction of its own, while 5 needs NUM with a two-byte operand. DUP
    // appears just before the second store because the program returns the value of its last
    // expression statement.
    row("small numbers and the pool",
        "x = 3; x = 5;",
        "program\n0000:  NUM_3\n0001:  PUTG\tx\n0004:  NUM\t5\n0007:  DUP\n"
        "0008:  PUTG\tx\n000b:  RET");
    // RETU closes the function even though a return precedes it. A declaration leaves no value, so
    // the program returns UNDEFINED.
    row("arguments and locals",
        "function f(a) { var b; return a + b; }",
        "function\n0000:  GETA\ta\n0003:  GETL\tb\n0006:  ADD\n0007:  RET\n0008:  RETU\n"
        "program\n0000:  CLOSURE\t#0\n0003:  PUTG\tf\n0006:  UNDEFINED\n0007:  RET");
    // The interpreter runs some sequences in one step; the code lists as it was made.
    row("counted loop of sums",
        "function f() { var s, i; for (i = 0; i < 9; i++) s = s + i; }",
        "function\n0000:  NUM_0\n0001:  PUTL\ti\n0004:  J\t0014\n0007:  GETL\ts\n"
        "000a:  GETL\ti\n000d:  ADD\n000e:  PUTL\ts\n0011:  INCL\ti\n0014:  GETL\ti\n"
        "0017:  NUM\t9\n001a:  JLT\t0007\n001d:  RETU\n"
        "program\n0000:  CLOSURE\t#0\n0003:  PUTG\tf\n0006:  UNDEFINED\n0007:  RET");
    // Mentioning arguments changes how both variables are reached: a and b are read with GETAM and
    // GETLM where the earlier row has GETA and GETL. The object is stored in a local before the
    // body runs.
    row("arguments object",
        "function f(a) { var b; return a + b + arguments.length; }",
        "function\n0000:  ARGUMENTS\n0001:  PUTLM\targuments\n0004:  GETAM\ta\n"
        "0007:  GETLM\tb\n000a:  ADD\n000b:  GETLM\targuments\n000e:  GETF\tlength\n"
        "0011:  ADD\n0012:  RET\n0013:  RETU\n"
        "program\n0000:  CLOSURE\t#0\n0003:  PUTG\tf\n0006:  UNDEFINED\n0007:  RET");
    // The outer function gets the lower number: f is #0 and creates g as #1. Since g reads b from
    // outside itself, it uses GETW.
    row("enclosing local",
        "function f() { var b; function g() { return b; } }",
        "function\n0000:  CLOSURE\t#1\n0003:  PUTLM\tg\n0006:  RETU\n"
        "function\n0000:  GETW\tb\n0003:  RET\n0004:  RETU\n"
        "program\n0000:  CLOSURE\t#0\n0003:  PUTG\tf\n0006:  UNDEFINED\n0007:  RET");
    // The loop is entered at its test, 000c, which without a condition is a plain jump back to
    // 0003. The break goes to 000f, just past that jump.
    row("break out of an endless loop",
        "for (;;) { if (x) break; }",
        "program\n0000:  J\t000c\n0003:  GETG\tx\n0006:  JF\t000c\n0009:  J\t000f\n"
        "000c:  J\t0003\n000f:  UNDEFINED\n0010:  RET");
    // The continue must land on the outer increment at 0010. Going to the inner test at 000d
    // instead would loop forever without changing i.
    row("labelled continue",
        "outer: for (i = 0; i < 2; i++) { for (;;) { continue outer; } }",
        "program\n0000:  NUM_0\n0001:  PUTG\ti\n0004:  J\t0013\n0007:  J\t000d\n"
        "000a:  J\t0010\n000d:  J\t000a\n0010:  INCG\ti\n0013:  GETG\ti\n0016:  NUM_2\n"
        "0017:  JLT\t0007\n001a:  UNDEFINED\n001b:  RET");
    // The statement after the break still makes code, although the jump to 0009 passes over it.
    row("break out of a block",
        "lbl: { break lbl; x(); }",
        "program\n0000:  J\t0009\n0003:  CALLG\tx, #0\n0008:  DROP\n0009:  UNDEFINED\n"
        "000a:  RET");
    row("continue in do-while tests the condition",
        "do { continue; } while (x)",
        "program\n0000:  J\t0003\n0003:  GETG\tx\n0006:  JT\t0000\n0009:  UNDEFINED\n"
        "000a:  RET");
    // CG0 is a global the generator adds to keep the enumeration between rounds. The continue
    // needs its own ENDWITH at 0011 before it jumps, since the one at 0015 is met only when the
    // with body runs to its end.
    row("continue leaves with bodies",
        "for (k in o) { with (o) { continue; } }",
        "program\n0000:  GETG\to\n0003:  ENUM\n0004:  PUTG\tCG0\n0007:  J\t0016\n"
        "000a:  PUTG\tk\n000d:  GETG\to\n0010:  WITH\n0011:  ENDWITH\n0012:  J\t0016\n"
        "0015:  ENDWITH\n0016:  GETG\tCG0\n0019:  NEXT\t000a\n001c:  UNDEFINED\n001d:  RET");
    // IDENTITY consumes the copy made by DUP, so the switch value survives for further cases. A
    // match drops it in JT_DROP, a miss at 0009, and both bodies therefore start with the same
    // stack depth.
    row("switch",
        "switch (x) { case 1: a(); break; default: b(); }",
        "program\n0000:  GETG\tx\n0003:  DUP\n0004:  NUM_1\n0005:  IDENTITY\n"
        "0006:  JT_DROP\t000d\n0009:  DROP\n000a:  J\t0016\n000d:  CALLG\ta, #0\n"
        "0012:  DROP\n0013:  J\t001c\n0016:  CALLG\tb, #0\n001b:  DROP\n001c:  UNDEFINED\n"
        "001d:  RET");
    // Unused results are removed with DROP. The catch clause makes no code: b is absent from the
    // listing, and a try without finally gets no TRY.
    row("statements with effects",
        "new F; (function(){})(); o.x++; try { a(); } catch (e) { b(); } throw 1;",
        "function\n0000:  RETU\n"
        "program\n0000:  GETG\tF\n0003:  NEW\n0004:  DROP\n0005:  CLOSURE\t#0\n"
        "0008:  CALLV\t#0\n000b:  DROP\n000c:  GETG\to\n000f:  STR\tx\n0012:  POSTINCX\n"
        "0013:  DROP\n0014:  CALLG\ta, #0\n0019:  DROP\n"
        "001a:  NUM_1\n001b:  THROW\n001c:  UNDEFINED\n001d:  RET");
    // The finally block is made once and entered from the end of the try block, from a
    // break out of it and from a script error inside it (TRY).
    row("finally block",
        "while (x) { try { if (a()) break; } catch (e) { b(); } finally { c(); } }",
        "program\n0000:  GETG\tx\n0003:  JF\t0029\n0006:  TRY\t001f\n"
        "0009:  CALLG\ta, #0\n000e:  JF\t0018\n0011:  ENDTRY\n0012:  FINALLY\t001f\n"
        "0015:  J\t0029\n0018:  ENDTRY\n0019:  FINALLY\t001f\n001c:  J\t0026\n"
        "001f:  CALLG\tc, #0\n0024:  DROP\n0025:  ENDFINALLY\n0026:  J\t0000\n"
        "0029:  UNDEFINED\n002a:  RET");
    // The comparison becomes f() < a, so a change f makes to a is seen by the comparison.
    row("right operand first for greater",
        "a > f();",
        "program\n0000:  CALLG\tf, #0\n0005:  GETG\ta\n0008:  LT\n0009:  RET");
    // The call runs before o and k are loaded, so it can still change which property is updated.
    row("value before object and key",
        "o[k] += f();",
        "program\n0000:  CALLG\tf, #0\n0005:  GETG\to\n0008:  GETG\tk\n000b:  ADDX\n"
        "000c:  RET");
    row("delete of a declared global", "var y; delete y;", "program\n0000:  FALSE\n0001:  RET");
    row("last var gives its value",
        "var y = 7;",
        "program\n0000:  NUM\t7\n0003:  DUP\n0004:  PUTG\ty\n0007:  RET");
}

void tst_Codegen::listings()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(listing(m_context.get(), source), expected);
}

void tst_Codegen::globalIndexIsTheGlobalEntry()
{
    ESCompiler compiler(m_context.get());
    const auto code = compiler.compileProgram(QStringLiteral("someGlobal = 1;"));
    const std::vector<ESSlot> &entries = m_context->globalObject()->properties;
    // Compiling the store is enough to create the entry; the program is never run. The new entry
    // is expected at the end of the list.
    const int index = int(entries.size()) - 1;
    QCOMPARE(entries.back().name, internString(QStringLiteral("someGlobal")));
    int next = 0;
    // These two calls step over NUM_1 at 0000 and DUP at 0001. Their text is ignored; they serve
    // to move next to 0002.
    ESCompiler::instructionText(m_context.get(), code.get(), 0, &next);
    ESCompiler::instructionText(m_context.get(), code.get(), next, &next);
    QCOMPARE(ESCompiler::instructionText(m_context.get(), code.get(), next, &next),
             QStringLiteral("0002:  PUTG\tsomeGlobal [idx=%1]").arg(index));
}

void tst_Codegen::errors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("break outside a loop")
            << QStringLiteral("break;") << QStringLiteral("'break' not in a 'for' or 'while' loop");
    QTest::newRow("unknown label")
            << QStringLiteral("while (1) { break foo; }") << QStringLiteral("can't find label foo");
    QTest::newRow("continue to a block")
            << QStringLiteral("a: { continue a; }")
            << QStringLiteral("labeled 'continue' doesn't mark a loop");
    QTest::newRow("store to a constant") << QStringLiteral("1 = 2;") << QStringLiteral("not lsh?");
    QTest::newRow("increment of a call") << QStringLiteral("f()++;") << QStringLiteral("not lsh?");
}

void tst_Codegen::errors()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    // The context has to stay usable after the failed compile, because a second source is compiled
    // in it at the end of this test.
    ESCompiler compiler(m_context.get());
    try {
        compiler.compileProgram(source);
        QFAIL("no error");
    } catch (const ESException &e) {
        // The error counts as a SyntaxError when its prototype is the same object that the global
        // constructor holds in its prototype property.
        QCOMPARE(e.value().object->prototype,
                 getProperty(m_context.get(),
                             getProperty(m_context.get(),
                                         m_context->globalObject(),
                                         internString(QStringLiteral("SyntaxError")))
                                     .object,
                             internString(QStringLiteral("prototype")))
                         .object);
        QCOMPARE(getProperty(
                         m_context.get(), e.value().object, internString(QStringLiteral("message")))
                         .stringText(),
                 message);
    }
    // Continue outside any loop generates nothing.
    QCOMPARE(listing(m_context.get(), QStringLiteral("continue;")),
             QStringLiteral("program\n0000:  UNDEFINED\n0001:  RET"));
}

void tst_Codegen::longJumpIsRefused()
{
    QString source = QStringLiteral("if (x) {");
    // Each statement takes four bytes, NUM_1 and a three-byte PUTG, so the body is about 80000
    // bytes. The jump over it has a two-byte operand, which reaches 65535 at most.
    for (int i = 0; i < 20000; ++i)
        source += QStringLiteral("y=1;");
    source += QLatin1Char('}');
    ESCompiler compiler(m_context.get());
    try {
        compiler.compileProgram(source);
        QFAIL("no error");
    } catch (const ESFatalError &e) {
        QCOMPARE(e.message(), QStringLiteral("compiler error: patch constant too large"));
    }
}

// The class with Q_OBJECT is defined in this source file, so its moc output is included below.
QTEST_GUILESS_MAIN(tst_Codegen)
#include "tst_codegen.moc"
