/*
 * Generates random integer expressions in two forms at once, as text for SimpleExpressionParser
 * and as a C computation, and checks that both give the same number. Generator builds each
 * expression recursively and joins the two forms at every node, so they describe the same tree.
 * The test writes the C forms into one program, compiles it with gcc, runs it and reads one output
 * line per expression. Line i of the output belongs to expression i, so the program must print
 * exactly one line for each. Expressions that C leaves undefined print "UB" and are skipped.
 */
#include "script/expressions/simpleexpressionparser.h"
#include "testregistry.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

// One generated expression: our text, the same computation as C (through helpers that flag
// every operation whose result C leaves undefined), its precedence and whether it is a truth
// value.
struct Generated
{
    QString text;
    // Grouping is explicit here, by helper calls or parentheses, so C precedence plays no part in
    // the expected value.
    QString c;
    int precedence; // 10 for literals and unary expressions
    // Decides which ExpressionValue kind the test expects: Bool if set, Signed otherwise.
    bool isBool;
};

struct Operator
{
    const char *token;
    // Operations that can be undefined go through a helper of cPrelude; the others are written as
    // plain C operators.
    const char *cForm; // %1 left, %2 right
    int precedence;
    bool boolResult;
};

// && and || have boolResult false here because their type depends on the left operand, which
// binary() looks at.
const Operator intOperators[] = {
        {"*", "mul(%1, %2)", 9, false},
        {"/", "dv(%1, %2)", 9, false},
        {"%", "md(%1, %2)", 9, false},
        {"+", "add(%1, %2)", 8, false},
        {"-", "sub(%1, %2)", 8, false},
        {"<<", "shl(%1, %2)", 7, false},
        {">>", "shr(%1, %2)", 7, false},
        {"&", "(%1 & %2)", 4, false},
        {"^", "(%1 ^ %2)", 3, false},
        {"|", "(%1 | %2)", 2, false},
        {"&&", "(%1 && %2)", 1, false},
        {"||", "(%1 || %2)", 0, false},
};

const Operator comparisons[] = {
        {"<", "(%1 < %2)", 6, true},
        {"<=", "(%1 <= %2)", 6, true},
        {">", "(%1 > %2)", 6, true},
        {">=", "(%1 >= %2)", 6, true},
        {"==", "(%1 == %2)", 5, true},
        {"!=", "(%1 != %2)", 5, true},
};

// Each helper sets ub and still returns a value, so that a division by zero neither traps nor ends
// the program. shl() also flags lost bits: with b = 62, LLONG_MAX >> b is 1, so a = 1 passes and a
// = 2 is flagged. Because && and || are real C operators, an undefined operation in an operand
// they skip leaves ub at 0, and the expression is still compared.
const char cPrelude[] = R"(#include <limits.h>
#include <stdio.h>
typedef long long ll;
static int ub;
static ll add(ll a, ll b) { ll r; if (__builtin_add_overflow(a, b, &r)) ub = 1; return r; }
static ll sub(ll a, ll b) { ll r; if (__builtin_sub_overflow(a, b, &r)) ub = 1; return r; }
static ll mul(ll a, ll b) { ll r; if (__builtin_mul_overflow(a, b, &r)) ub = 1; return r; }
static ll dv(ll a, ll b) { if (b == 0 || (a == LLONG_MIN && b == -1)) { ub = 1; return 0; }
                           return a / b; }
static ll md(ll a, ll b) { if (b == 0 || (a == LLONG_MIN && b == -1)) { ub = 1; return 0; }
                           return a % b; }
static ll shl(ll a, ll b) { if (b < 0 || b >= 64 || a < 0 || a > (LLONG_MAX >> b)) { ub = 1;
                            return 0; } return a << b; }
static ll shr(ll a, ll b) { if (b < 0 || b >= 64) { ub = 1; return 0; } return a >> b; }
static ll neg(ll a) { if (a == LLONG_MIN) { ub = 1; return 0; } return -a; }
int main(void)
{
)";

class Generator
{
public:
    explicit Generator(quint32 seed)
        : m_random(seed)
    {}

    // The depth falls by one per level, which ends the recursion. The isBool of the result equals
    // wantBool: with wantBool false the left operand is an integer at each level, so even && and
    // || stay integers.
    Generated expression(int depth, bool wantBool)
    {
        if (wantBool)
            return boolean(depth);
        if (depth <= 0 || chance(25))
            return literal(64);
        if (chance(15)) {
            const bool minus = chance(50);
            const Generated operand = expression(depth - 1, false);
            return unary(minus ? "-" : "~", minus ? "neg(%1)" : "(~%1)", operand);
        }
        const Operator &op = intOperators[m_random.bounded(int(std::size(intOperators)))];
        const Generated left = expression(depth - 1, false);
        Generated right;
        // Precedence 7 means a shift. literal(6) is masked to 0..63, a count C defines; a free
        // expression as count is often out of range and ends as "UB". Further down, / and % are
        // not given a truth value on the right, since false would divide by zero.
        if (op.precedence == 7)
            right = chance(80) ? literal(6) : expression(depth - 1, false);
        else
            right = expression(depth - 1, op.token[0] != '/' && op.token[0] != '%' && chance(15));
        return binary(op, left, right);
    }

private:
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

    Generated boolean(int depth)
    {
        const int choice = int(m_random.bounded(10));
        // At depth 0 this still builds a comparison; its operands come from expression(-1, false),
        // which returns literals.
        if (depth <= 0 || choice < 5) {
            const Operator &op = comparisons[m_random.bounded(int(std::size(comparisons)))];
            return binary(op, expression(depth - 1, false), expression(depth - 1, false));
        }
        // Of the ten values, 0 to 4 give a comparison, 5 and 6 a negation, 7 and 8 &&, and 9 ||.
        if (choice < 7)
            return unary("!", "(!%1)", expression(depth - 1, chance(50)));
        // A truth value on the left keeps && and || truth values.
        const Operator op = choice < 9 ? Operator{"&&", "(%1 && %2)", 1, true}
                                       : Operator{"||", "(%1 || %2)", 0, true};
        return binary(op, boolean(depth - 1), expression(depth - 1, chance(50)));
    }

    // A literal of up to the given number of bits, in a random base and with a suffix.
    Generated literal(int maxBits)
    {
        static const int widths[] = {8, 16, 32, 64};
        int bits = widths[m_random.bounded(4)];
        if (bits > maxBits)
            bits = maxBits;
        quint64 value = m_random.generate64();
        // Shifting a 64-bit value by 64 is undefined, so full-width values skip the mask. For 6
        // bits the mask is 63.
        if (bits < 64)
            value &= (quint64(1) << bits) - 1;
        // One literal in ten is an edge value: the bit pattern of LLONG_MIN at full width, zero
        // otherwise.
        if (chance(10))
            value = bits == 64 ? 0x8000000000000000ULL : 0;
        QString digits;
        switch (m_random.bounded(4)) {
        case 0:
            // toUpper() is applied to the digits alone; the prefix must stay a lower-case 0x.
            digits = "0x" + QString::number(value, 16).toUpper();
            break;
        case 1:
            digits = "0" + QString::number(value, 8);
            break;
        case 2:
            digits = "0b" + QString::number(value, 2);
            break;
        default:
            digits = QString::number(value);
            break;
        }
        QString suffix;
        if (!digits.startsWith("0b") && chance(30))
            suffix = QStringList{"U", "UL", "ULL", "ul", "LL"}.at(int(m_random.bounded(5)));
        // The suffix goes into our text only. C reads the digits as unsigned and converts them to
        // ll, so 0xFFFFFFFFFFFFFFFF is expected to be -1, and a U suffix must not make the
        // parser's result unsigned.
        return {digits + suffix, "((ll)" + digits + "ULL)", 10, false};
    }

    Generated unary(const char *token, const char *cForm, const Generated &operand)
    {
        QString inner = operand.precedence < 10 ? "(" + operand.text + ")" : operand.text;
        if (inner.startsWith(token[0])) // "- -1", never the decrement token
            inner.prepend(' ');
        return {QString::fromLatin1(token) + inner,
                QString::fromLatin1(cForm).arg(operand.c),
                10,
                token[0] == '!'};
    }

    Generated binary(const Operator &op, const Generated &left, const Generated &right)
    {
        // Parentheses only where precedence and left-to-right grouping need them, so that
        // the parser's precedence is checked too.
        const QString l = left.precedence < op.precedence ? "(" + left.text + ")" : left.text;
        // Equal precedence needs parentheses on the right but not on the left: 10 - (4 - 3) keeps
        // them, while (10 - 4) - 3 is written 10 - 4 - 3.
        const QString r = right.precedence <= op.precedence ? "(" + right.text + ")" : right.text;
        const QString space = chance(50) ? " " : "";
        // The type of && and || follows the left operand: 2 < 3 && 1 is a truth value, 1 && 2 < 3
        // an integer.
        const bool isBool = op.boolResult || ((op.precedence <= 1) && left.isBool);
        return {l + space + op.token + space + r,
                QString::fromLatin1(op.cForm).arg(left.c, right.c),
                op.precedence,
                isBool};
    }

    QRandomGenerator m_random;
};

} // namespace

class tst_GccCrossCheck : public QObject
{
    Q_OBJECT

private slots:
    void integerArithmeticMatchesC();
};

void tst_GccCrossCheck::integerArithmeticMatchesC()
{
    const QString gcc = "/usr/bin/gcc";
    if (!QFileInfo::exists(gcc))
        QSKIP("gcc is not installed");

    Generator generator(20261214);
    std::vector<Generated> expressions;
    // Depths run from 1 to 4 and every third expression is a truth value; since 4 and 3 share no
    // factor, each depth occurs with both types.
    for (int i = 0; i < 400; ++i)
        expressions.push_back(generator.expression(1 + i % 4, i % 3 == 0));

    QString program = QString::fromLatin1(cPrelude);
    // ub is reset per block, so one undefined expression does not mark those after it.
    for (const Generated &e : expressions)
        program += "    { ub = 0; ll v = " + e.c
                   + "; if (ub) puts(\"UB\"); else printf(\"%lld\\n\", v); }\n";
    program += "    return 0;\n}\n";

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile source(dir.filePath("expressions.c"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(program.toLatin1());
    // Closing flushes the file before gcc reads it.
    source.close();

    QProcess compile;
    compile.setProcessChannelMode(QProcess::MergedChannels);
    compile.start(
            gcc, {"-std=gnu11", "-O0", "-w", "-o", dir.filePath("expressions"), source.fileName()});
    QVERIFY(compile.waitForFinished(childDeadlineMs));
    QVERIFY2(compile.exitCode() == 0, compile.readAll().constData());

    QProcess run;
    run.start(dir.filePath("expressions"), QStringList());
    QVERIFY(run.waitForFinished(childDeadlineMs));
    QCOMPARE(run.exitCode(), 0);
    const QList<QByteArray> results = run.readAllStandardOutput().split('\n');
    // The newline after the last result makes split() add an empty element, so 400 lines give 401
    // elements.
    QVERIFY(results.size() > int(expressions.size()));

    SimpleExpressionParser parser;
    int compared = 0;
    for (size_t i = 0; i < expressions.size(); ++i) {
        const QByteArray expected = results.at(int(i));
        if (expected == "UB")
            continue;
        const Generated &e = expressions[i];
        QString actual;
        try {
            const ExpressionValue value = parser.evaluate(e.text);
            QCOMPARE(value.kind(), int(e.isBool ? ExpressionValue::Bool : ExpressionValue::Signed));
            actual = QString::number(value.toInteger());
        } catch (const ParserException &error) {
            // No decimal number starts with "!", so a parser error fails the comparison below and
            // shows its message there.
            actual = "!" + error.message();
        }
        // arg() with three strings replaces in one pass, so a %1 inside an expression such as 5%1
        // stays as it is.
        QVERIFY2(actual == QString::fromLatin1(expected),
                 qPrintable(
                         QString("%1 gave %2, C gives %3").arg(e.text, actual, QString(expected))));
        ++compared;
    }
    qInfo("%d of %d expressions compared", compared, int(expressions.size()));
    // Most expressions must have a defined result, or the check proves little.
    QVERIFY2(compared > int(expressions.size()) / 2, qPrintable(QString::number(compared)));
}

QTEST_GUILESS_MAIN(tst_GccCrossCheck)
#include "tst_gcccrosscheck.moc"
