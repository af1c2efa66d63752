// The JavaScript lexer: tokens, line counting, escapes and number literals.
#include "script/javascript/escode.h"
#include "script/javascript/escompiler.h"
#include "script/javascript/escontext.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esobject.h"
#include "script/javascript/esproperties.h"
#include "script/javascript/estokens.h"
#include "testregistry.h"

#include <QTest>

#include <memory>

// Checks how ESCompiler splits script text into tokens, without running any of that text. The
// table rows go through one helper, which feeds a text to a fresh compiler and turns its tokens,
// or the error that ends them, into one line that a row can state. Other tests drive nextToken()
// themselves to look at the error object and the number pool, or ask for token names. All scans
// share one context, which has to be initialised first, while each has its own compiler and
// ESCode.
class tst_Lexer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs this with tokens() by the _data suffix and runs tokens() once for each row
    // added here.
    void tokens_data();
    void tokens();
    void linesAndLineBreaks();
    void sameLiteralSharesOnePoolEntry();
    void tokenNames();

private:
    QString scan(const QString &text, QList<int> *lines = nullptr, QList<bool> *breaks = nullptr);

    // Compilers receive only the raw pointer, so the context has to outlive each of them; here it
    // lives as long as the test object.
    std::unique_ptr<ESContext> m_context;
};

void tst_Lexer::initTestCase()
{
    // Qt Test calls this slot once before the test functions, so they can use m_context without a
    // null check.
    m_context = std::make_unique<ESContext>();
    m_context->initialise();
}

// Every token as text: operators by kind number, "id:", "str:" and "num:" with their value,
// and a failure as "error:" with its message.
QString tst_Lexer::scan(const QString &text, QList<int> *lines, QList<bool> *breaks)
{
    // A new compiler for each call makes the line count start at 1 again, which the lists in
    // linesAndLineBreaks() depend on.
    ESCompiler compiler(m_context.get());
    ESCode code;
    compiler.setCurrentCode(&code);
    compiler.setSource(text);
    QStringList tokens;
    try {
        // The end token stops the loop and leaves no text, so an empty source gives an empty
        // string.
        for (int token = compiler.nextToken(); token != TokEnd; token = compiler.nextToken()) {
            // Line and break flag belong to the token just read, so they are taken before the next
            // nextToken() call.
            if (lines)
                lines->append(compiler.line());
            if (breaks)
                breaks->append(compiler.newlineBefore());
            if (token == TokIdentifier)
                tokens << QStringLiteral("id:") + stringAt(compiler.tokenValue())->text;
            else if (token == TokString)
                tokens << QStringLiteral("str:") + stringAt(compiler.tokenValue())->text;
            else if (token == TokNumber)
                tokens << QStringLiteral("num:")
                                  + QString::number(
                                          code.numbers[size_t(compiler.tokenValue())], 'g', 17);
            else if (token < 128)
                tokens << QString(QChar(token));
            else
                tokens << QString::number(token);
        }
    } catch (const ESException &e) {
        const ESValue message = getProperty(
                m_context.get(), e.value().object, internString(QStringLiteral("message")));
        tokens << QStringLiteral("error:") + message.stringText();
    }
    return tokens.join(QLatin1Char(' '));
}

void tst_Lexer::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The expected text is read as UTF-8, so "\xc2\x80" in a row stands for the single character
    // U+0080.
    const auto row = [](const char *name, const QString &text, const char *expected) {
        QTest::newRow(name) << text << QString::fromUtf8(expected);
    };
    row("empty", QString(), "");
    row("only blanks and comments", QStringLiteral(" \t\v\f// line\n/* block\n */ "), "");
    // A block comment that is never closed simply ends the input; no error is expected, unlike for
    // an open string.
    row("unterminated block comment", QStringLiteral("a /* open"), "id:a");
    row("line comment ends at cr", QStringLiteral("a // x\rb"), "id:a id:b");
    row("unsigned shift assign", QStringLiteral(">>>="), "134");
    // The longest operator wins: three signs form token 150 and the fourth is left over as a plain
    // character.
    row("four greater", QStringLiteral(">>>>"), "150 >");
    row("strict ne", QStringLiteral("!=="), "143");
    row("arrow is two tokens", QStringLiteral("=>"), "= >");
    row("two characters at most", QStringLiteral("&&= +++"), "141 = 151 +");
    row("divide assign before comment", QStringLiteral("a /= b"), "id:a 138 id:b");
    row("shifts", QStringLiteral("<<= << <= >>= >> >="), "132 148 146 133 149 147");
    row("hex escape", QStringLiteral("'\\x41'"), "str:A");
    row("unicode escape", QStringLiteral("\"\\u0041\""), "str:A");
    row("octal escape", QStringLiteral("'\\101'"), "str:A");
    // A third octal digit would make 256, so the escape ends after \40, which is 32, a blank, and
    // the 0 follows as an ordinary character.
    row("octal escape stops at 255", QStringLiteral("'\\400'"), "str: 0");
    row("unknown escape is itself", QStringLiteral("'\\v\\a'"), "str:va");
    row("control escapes", QStringLiteral("'\\b\\f\\n\\r\\t'"), "str:\b\f\n\r\t");
    row("escape gives code 128", QStringLiteral("'\\x80'"), "str:\xc2\x80");
    row("short hex escape", QStringLiteral("'\\x4'"), "error:malformed hex escape sequence");
    row("hex escape at end", QStringLiteral("'\\u00"), "error:malformed hex escape sequence");
    row("open string", QStringLiteral("'abc"), "error:end of file in string constant");
    row("backslash at end", QStringLiteral("'abc\\"), "error:end of file in string constant");
    row("newline in string", QStringLiteral("'a\nb'"), "error:newline in string constant");
    row("return in string", QStringLiteral("'a\rb'"), "error:newline in string constant");
    row("hexadecimal", QStringLiteral("0x1F"), "num:31");
    row("bare hex prefix", QStringLiteral("0x"), "num:nan");
    row("octal", QStringLiteral("017"), "num:15");
    // The leading 0 starts an octal literal, which 9 cannot continue: 01 gives 1, and 9 starts a
    // number of its own.
    row("octal stops at 9", QStringLiteral("019"), "num:1 num:9");
    row("zero then identifier", QStringLiteral("0e5"), "num:0 id:e5");
    // An exponent without digits is swallowed, letter and sign included, and the number keeps its
    // value.
    row("exponent letter dropped", QStringLiteral("1e;"), "num:1 ;");
    row("exponent sign dropped", QStringLiteral("1e+;"), "num:1 ;");
    row("leading dot", QStringLiteral(".5"), "num:0.5");
    row("trailing dot", QStringLiteral("5."), "num:5");
    row("exponent", QStringLiteral("1.5e3 2E-2"), "num:1500 num:0.02");
    row("zero at end", QStringLiteral("0"), "num:0");
    row("zero fraction", QStringLiteral("0.25"), "num:0.25");
    row("huge", QStringLiteral("1e400"), "num:inf");
    row("member of number", QStringLiteral("a.b"), "id:a . id:b");
    row("accented letter",
        QStringLiteral("caf\u00e9"),
        "id:caf error:unknown character '\xc3\xa9'");
    row("at sign", QStringLiteral("@"), "error:unknown character '@'");
    row("identifier characters", QStringLiteral("a$1_b"), "id:a$1_b");
    row("keywords are case sensitive", QStringLiteral("nuLL null"), "id:nuLL 183");
    // Only words the lexer knows become keyword tokens; instanceof comes out as an identifier.
    row("reserved words", QStringLiteral("try throw instanceof"), "211 210 id:instanceof");
}

void tst_Lexer::tokens()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(scan(text), expected);
}

void tst_Lexer::linesAndLineBreaks()
{
    QList<int> lines;
    QList<bool> breaks;
    scan(QStringLiteral("a\r\nb"), &lines, &breaks);
    QCOMPARE(lines, (QList<int>{1, 2}));
    QCOMPARE(breaks, (QList<bool>{false, true}));

    lines.clear();
    breaks.clear();
    scan(QStringLiteral("a\rb"), &lines, &breaks);
    QCOMPARE(lines, (QList<int>{1, 1}));
    QCOMPARE(breaks, (QList<bool>{false, true}));

    // A line feed inside a block comment counts a line but is no line break.
    lines.clear();
    breaks.clear();
    scan(QStringLiteral("x /*\n*/y"), &lines, &breaks);
    QCOMPARE(lines, (QList<int>{1, 2}));
    QCOMPARE(breaks, (QList<bool>{false, false}));

    // A failure reports the lexer's line.
    m_context->setSource(QString(), QStringLiteral("a\n\n@"));
    ESCompiler compiler(m_context.get());
    ESCode code;
    compiler.setCurrentCode(&code);
    compiler.setSource(QStringLiteral("a\n\n@"));
    try {
        while (compiler.nextToken() != TokEnd) {
        }
        // Reached only if the whole text was scanned without an exception.
        QFAIL("no error");
    } catch (const ESException &e) {
        QCOMPARE(getProperty(m_context.get(),
                             e.value().object,
                             internString(QStringLiteral("lineNumber")))
                         .number,
                 3.0);
        QCOMPARE(e.value().object->prototype, m_context->syntaxErrorClass()->prototypeObject());
    }
}

void tst_Lexer::sameLiteralSharesOnePoolEntry()
{
    ESCompiler compiler(m_context.get());
    ESCode code;
    compiler.setCurrentCode(&code);
    compiler.setSource(QStringLiteral("0.1 + 0.1 + .10 + 2"));
    while (compiler.nextToken() != TokEnd) {
    }
    // The pool is keyed by value and not by spelling: 0.1 and .10 share the first entry, and 2
    // takes the second.
    QCOMPARE(code.numbers, (std::vector<double>{0.1, 2}));
}

void tst_Lexer::tokenNames()
{
    QCOMPARE(ESCompiler::tokenName(';'), QStringLiteral(";"));
    QCOMPARE(ESCompiler::tokenName(TokEnd), QStringLiteral("end of input"));
    QCOMPARE(ESCompiler::tokenName(TokUshrAssign), QStringLiteral(">>>="));
    QCOMPARE(ESCompiler::tokenName(TokNumber), QStringLiteral("a number"));
    QCOMPARE(ESCompiler::tokenName(155), QStringLiteral("1"));
    QCOMPARE(ESCompiler::tokenName(TokIdentifier), QStringLiteral("an identifier"));
    QCOMPARE(ESCompiler::tokenName(TokSwitch), QStringLiteral("switch"));
    // Kinds without a name of their own fall back to their number, as does 500 below.
    QCOMPARE(ESCompiler::tokenName(TokTrue), QStringLiteral("token<181>"));
    QCOMPARE(ESCompiler::tokenName(NodeCall), QStringLiteral("call"));
    QCOMPARE(ESCompiler::tokenName(NodeLabel), QStringLiteral("token<198>"));
    QCOMPARE(ESCompiler::tokenName(TokTry), QStringLiteral("try"));
    QCOMPARE(ESCompiler::tokenName(NodeTryCatchFinally), QStringLiteral("try-catch-finally"));
    QCOMPARE(ESCompiler::tokenName(500), QStringLiteral("token<500>"));
}

QTEST_GUILESS_MAIN(tst_Lexer)
#include "tst_lexer.moc"
