/*
 * Drives a calculator window with the lines a user would type and checks the stack, the console
 * messages, the display and the painted pixels. Lines go in through typeLine(), which also brings
 * back an error message; stackOf() reads the stack with the top value first, and buttonFor()
 * reaches commands through their buttons. Each _data() method fills the table that its namesake
 * runs row by row, and each run builds a fresh CalcpadWindow. Within one test the window keeps its
 * stack, mode, width and tax rate from line to line, and later lines depend on them.
 */
#include "testregistry.h"

#include "debugger/views/calcpadwindow.h"
#include "output/consolewidget.h"

#include <QPushButton>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Runs a typed line; the console's last message, or empty when the line went through.
QString typeLine(CalcpadWindow &pad, const QString &line)
{
    // The scan below runs from the newest line back to the one that was last before the call. It
    // passes over empty lines and lines that begin with the prompt, so an accepted line gives an
    // empty string. The i >= 0 test covers a console that had no lines.
    const int lines = pad.console()->lineCount();
    pad.inputReady(line);
    for (int i = pad.console()->lineCount() - 1; i >= lines - 1 && i >= 0; --i) {
        const QString text = pad.console()->lineText(i);
        if (!text.isEmpty() && !text.startsWith(QLatin1String("> ")))
            return text;
    }
    return QString();
}

QList<quint64> stackOf(const CalcpadWindow &pad)
{
    return pad.state().stack;
}

QPushButton *buttonFor(CalcpadWindow &pad, const QString &command)
{
    // Matching the "command" property keeps the tests independent of button labels.
    for (QPushButton *button : pad.findChildren<QPushButton *>()) {
        if (button->property("command").toString() == command)
            return button;
    }
    return nullptr;
}

} // namespace

class tst_CalcpadWindow : public QObject
{
    Q_OBJECT

private slots:
    void integerLines_data();
    void integerLines();
    void failedLineLeavesTheStack_data();
    void failedLineLeavesTheStack();
    void floatingBitPatterns_data();
    void floatingBitPatterns();
    void floatingArithmeticMatchesTheHardware();
    void taxRoundTrip();
    void failingButtonGivesItsOperandsBack();
    void displayFollowsRadixAndWidth();
    void displayPaintsTheStack();
};

void tst_CalcpadWindow::integerLines_data()
{
    // Stacks are written top first: "1 2 swap dup" leaves 2, 1, 1 counted from the bottom and is
    // listed as {1, 1, 2}.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<quint64>>("stack");
    using S = QList<quint64>;
    QTest::newRow("add") << ":dec 1 2 +" << S{3};
    // The top is subtracted from the value below it: 1 - 2 wraps to 2^64 - 1.
    QTest::newRow("subtract wraps") << ":dec 1 2 -" << S{0xFFFFFFFFFFFFFFFFull};
    QTest::newRow("divide") << ":dec 7 2 /" << S{3};
    QTest::newRow("mod") << ":dec 7 2 mod" << S{1};
    // A command wins over a hex number: "ac" is made of hex digits, yet it empties the stack. Mode
    // words need their colon, so the bare "dec" of the next row is a number.
    QTest::newRow("hex ac clears") << ":dec 5 :hex ac" << S{};
    QTest::newRow("hex dec is a number") << ":hex dec" << S{0xDEC};
    QTest::newRow("prefixes are numbers") << ":hex $ac 0xac" << S{0xAC, 0xAC};
    QTest::newRow("upper case") << ":HEX FF" << S{0xFF};
    // A prefix overrides the radix: #9 is read as decimal although the mode is binary.
    QTest::newRow("binary") << ":bin 101 %11 #9" << S{9, 3, 5};
    QTest::newRow("swap and dup") << ":dec 1 2 swap dup" << S{1, 1, 2};
    // x swaps, giving {1, 2}; enter duplicates, giving {1, 1, 2}; drop takes the copy off again.
    QTest::newRow("x and enter") << ":dec 1 2 x enter drop" << S{1, 2};
    QTest::newRow("negate two's complement") << ":dec 5 neg" << S{quint64(-5)};
    // -5 is 0xFFFFFFFFFFFFFFFB, and inverting its bits gives 4.
    QTest::newRow("chs and not") << ":dec 5 chs not" << S{4};
    QTest::newRow("bitwise") << ":hex f0 3c and f0 3c or f0 3c xor" << S{0xCC, 0xFC, 0x30};
    QTest::newRow("bitwise symbols") << ":hex f0 3c & f0 3c | f0 3c ^" << S{0xCC, 0xFC, 0x30};
    // 4294967296 is 2^32, and its square 2^64 leaves 0 in 64 bits.
    QTest::newRow("powers wrap") << ":dec 3 ^2 3 ^3 4294967296 ^2" << S{0, 27, 9};
    QTest::newRow("drop on empty") << "drop ac drop" << S{};
    // A decimal point makes a number floating even without :flt. The stack holds its bits at the
    // current width: at 32 bits 1.5 is 0x3FC00000, with the upper half zero.
    QTest::newRow("decimal with point at 64") << ":64 1.5" << S{std::bit_cast<quint64>(1.5)};
    QTest::newRow("decimal with point at 32") << ":32 1.5" << S{std::bit_cast<quint32>(1.5f)};
}

void tst_CalcpadWindow::integerLines()
{
    QFETCH(QString, line);
    QFETCH(QList<quint64>, stack);
    CalcpadWindow pad;
    QCOMPARE(typeLine(pad, line), QString());
    QCOMPARE(stackOf(pad), stack);
    // The display shows the same stack.
    QCOMPARE(pad.display()->state().stack, stack);
}

void tst_CalcpadWindow::failedLineLeavesTheStack_data()
{
    // The lines run on a stack that already holds 7 and 8, so rows such as ":16 sin" have an
    // operand and fail for the reason they name.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("division by zero") << "5 0 /"
                                      << "Division by zero";
    QTest::newRow("mod by zero") << "5 0 mod"
                                 << "Division by zero";
    // The values 7 8 1 allow two additions, 8 + 1 = 9 and 7 + 9 = 16. The third finds a single
    // value and fails, and the two that worked must be undone as well.
    QTest::newRow("not enough inputs") << "1 + + +"
                                       << "Not enough inputs";
    // :flt, :64 and 2 are accepted before sqrt fails, so here the mode and the width have to be
    // put back too.
    QTest::newRow("unknown word at 64 floating") << ":flt :64 2 sqrt"
                                                 << "Bad command 'sqrt'";
    QTest::newRow("bad integer") << "12z"
                                 << "Bad command '12z'";
    QTest::newRow("bad hex") << "$xyz"
                             << "Bad hex '$xyz'";
    QTest::newRow("bad hex prefix") << "0XQ"
                                    << "Bad hex '0xq'";
    QTest::newRow("bad binary") << "%102"
                                << "Bad binary '%102'";
    QTest::newRow("bad decimal") << "#1a"
                                 << "Bad decimal '#1a'";
    QTest::newRow("bad decimal with point") << "1.2.3"
                                            << "Bad decimal '1.2.3'";
    QTest::newRow("floating constant at 16") << ":16 pi"
                                             << "Bad width for floating constant";
    QTest::newRow("infinity at 8") << ":8 -inf"
                                   << "Bad width for floating constant";
    QTest::newRow("floating operation at 16") << ":16 sin"
                                              << "Bad width for floating operation";
    // The line already fails at its first number, because floating mode takes no numbers at 16
    // bits.
    QTest::newRow("floating add at 16") << ":flt :16 1 2 +"
                                        << "Bad command '1'";
    QTest::newRow("tax in integer mode") << "5 tax"
                                         << "Bad mode";
    QTest::newRow("rate in integer mode") << "5 =tax"
                                          << "Bad mode";
    QTest::newRow("floating square at 8") << ":8 :flt ^2"
                                          << "Bad mode";
    QTest::newRow("floating number at 16") << ":16 :flt 2"
                                           << "Bad command '2'";
}

void tst_CalcpadWindow::failedLineLeavesTheStack()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    CalcpadWindow pad;
    QCOMPARE(typeLine(pad, "7 8"), QString());
    // A copy, so it keeps the values from before the failing line.
    const CalcpadState before = pad.state();
    QCOMPARE(typeLine(pad, line), message);
    // All or nothing: the stack, the mode and the width of before the line.
    QCOMPARE(pad.state().stack, before.stack);
    QCOMPARE(pad.state().radix, before.radix);
    QCOMPARE(pad.state().width, before.width);
    QCOMPARE(pad.display()->state().stack, before.stack);
    // The console is ready for the next line.
    QVERIFY(pad.console()->isInputActive());
    QCOMPARE(pad.console()->prompt(), QStringLiteral("> "));
}

void tst_CalcpadWindow::floatingBitPatterns_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<quint64>("bits");
    QTest::newRow("pi single") << ":32 pi" << quint64(0x40490FDB);
    QTest::newRow("pi double") << ":64 PI" << quint64(0x400921FB54442D18);
    QTest::newRow("+inf single") << ":32 +inf" << quint64(0x7F800000);
    QTest::newRow("inf double") << ":64 inf"
                                << std::bit_cast<quint64>(std::numeric_limits<double>::infinity());
    QTest::newRow("-inf single") << ":32 -inf" << quint64(0xFF800000);
    QTest::newRow("-inf double") << ":64 -inf"
                                 << std::bit_cast<quint64>(
                                            -std::numeric_limits<double>::infinity());
    // The functions work on the width, whatever the radix.
    QTest::newRow("sin of pi/2 single")
            << ":hex :32 pi 2.0 :flt / sin" << quint64(std::bit_cast<quint32>(1.0f));
    QTest::newRow("ln of e double") << ":64 1.0 exp ln" << std::bit_cast<quint64>(1.0);
    QTest::newRow("log base ten") << ":64 1000.0 log" << std::bit_cast<quint64>(3.0);
    // 6.0f is 0x40C00000, and the 64-bit entry must equal that with nothing left above it.
    QTest::newRow("single result holds no upper bits")
            << ":32 2.0 :flt 3.0 *" << quint64(std::bit_cast<quint32>(6.0f));
}

void tst_CalcpadWindow::floatingBitPatterns()
{
    QFETCH(QString, line);
    QFETCH(quint64, bits);
    CalcpadWindow pad;
    QCOMPARE(typeLine(pad, line), QString());
    QCOMPARE(stackOf(pad).size(), 1);
    // Compared as hex text, so a failure prints the bit patterns.
    QCOMPARE(QString::number(stackOf(pad).first(), 16), QString::number(bits, 16));
}

void tst_CalcpadWindow::floatingArithmeticMatchesTheHardware()
{
    CalcpadWindow pad;
    QCOMPARE(typeLine(pad, ":flt :64 0.1 0.2 + 3 / 1e3 * ^3 7 -"), QString());
    // The same operations in the same order as the typed line, since the comparison is bit for bit
    // and regrouping could change the rounding. The value is about 100^3 - 7 = 999993.
    const double expected = std::pow((0.1 + 0.2) / 3 * 1e3, 3) - 7;
    QCOMPARE(stackOf(pad), QList<quint64>{std::bit_cast<quint64>(expected)});
    // :flt is still in force from the line before. Dividing 1 by 0 puts infinity on top of the
    // sum.
    QCOMPARE(typeLine(pad, "ac :32 0.1 0.2 + 1 0 /"), QString());
    // Single values are computed in double and stored as singles; no zero check in floats.
    const float sum = float(double(0.1f) + double(0.2f));
    QCOMPARE(stackOf(pad),
             (QList<quint64>{std::bit_cast<quint32>(std::numeric_limits<float>::infinity()),
                             std::bit_cast<quint32>(sum)}));
}

void tst_CalcpadWindow::taxRoundTrip()
{
    CalcpadWindow pad;
    // =tax takes the rate off the stack, and the rate survives ac. With 0.2, +tax gives 100 * 1.2
    // = 120, -tax gives 120 / 1.2 = 100 and tax gives 50 * 0.2 = 10.
    QCOMPARE(typeLine(pad, ":flt :64 0.2 =tax"), QString());
    QVERIFY(stackOf(pad).isEmpty());
    QCOMPARE(pad.state().taxRate, 0.2);
    QCOMPARE(typeLine(pad, "100 +tax"), QString());
    QCOMPARE(std::bit_cast<double>(stackOf(pad).first()), 120.0);
    QCOMPARE(typeLine(pad, "ac 120 -tax"), QString());
    QCOMPARE(std::bit_cast<double>(stackOf(pad).first()), 100.0);
    QCOMPARE(typeLine(pad, "ac 50 tax"), QString());
    QCOMPARE(std::bit_cast<double>(stackOf(pad).first()), 10.0);
}

void tst_CalcpadWindow::failingButtonGivesItsOperandsBack()
{
    CalcpadWindow pad;
    QCOMPARE(typeLine(pad, "5 0"), QString());
    QPushButton *mod = buttonFor(pad, "mod");
    QVERIFY(mod);
    mod->click();
    QCOMPARE(stackOf(pad), (QList<quint64>{0, 5}));
    bool reported = false;
    for (int i = 0; i < pad.console()->lineCount(); ++i)
        reported = reported || pad.console()->lineText(i) == QLatin1String("Division by zero");
    QVERIFY(reported);
    QVERIFY(pad.console()->isInputActive());
    // drop removes the 0, dup turns 5 into 5 5 and + gives 10, so the buttons still work after a
    // failure.
    buttonFor(pad, "drop")->click();
    buttonFor(pad, "dup")->click();
    buttonFor(pad, "+")->click();
    QCOMPARE(stackOf(pad), QList<quint64>{10});
}

void tst_CalcpadWindow::displayFollowsRadixAndWidth()
{
    CalcpadWindow pad;
    QCOMPARE(typeLine(pad, ":dec 255 65535"), QString());
    // Rows are numbered from the top of the stack, and the top is shown last.
    QCOMPARE(pad.display()->lines(), (QStringList{"1: 255", "0: 65535"}));
    typeLine(pad, ":hex :8");
    // At 8 bits only the low byte counts, and it is 0xFF for both 255 and 65535.
    QCOMPARE(pad.display()->lines(), (QStringList{"1: 0xFF", "0: 0xFF"}));
    typeLine(pad, ":bin");
    QCOMPARE(pad.display()->lines(), (QStringList{"1: %11111111", "0: %11111111"}));
    typeLine(pad, "ac :32 :flt 1.5");
    QCOMPARE(pad.display()->lines(), QStringList{"0: 1.5"});
    typeLine(pad, ":nodisp");
    // The pad itself is not shown in this test, so isVisible() would be false either way;
    // isHidden() reports the explicit hide.
    QVERIFY(pad.display()->isHidden());
    typeLine(pad, ":disp");
    QVERIFY(!pad.display()->isHidden());
}

void tst_CalcpadWindow::displayPaintsTheStack()
{
    CalcpadWindow pad;
    pad.resize(900, 320);
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    // 0xBEEF + 0x1234 = 0xD123, so two rows are left to paint. The failing line that follows must
    // not remove them.
    typeLine(pad, ":hex :32 dead beef 1234 +");
    typeLine(pad, "5 0 /");
    // Lets pending repaints happen before the grab.
    QTest::qWait(20);
    const QImage image = pad.grab().toImage();
    const QString picture = qEnvironmentVariable("AMBREL_CALCPAD_PNG");
    if (!picture.isEmpty())
        image.save(picture);
    // The display's lower rows carry text: dark pixels on its base colour.
    const QRect area(pad.display()->mapTo(&pad, QPoint(0, 0)), pad.display()->size());
    const QColor base = pad.display()->palette().color(QPalette::Base);
    int inked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // A pixel counts as text when it is more than 100 lightness steps darker than the base
        // colour: below 155 on a white base of 255.
        for (int x = area.left(); x <= area.right(); ++x)
            inked += image.pixelColor(x, y).lightness() < base.lightness() - 100 ? 1 : 0;
    }
    QVERIFY(inked > 50);
}

// Q_OBJECT is used in a source file here, so the generated moc code has to be included after the
// class.
QTEST_MAIN(tst_CalcpadWindow)
#include "tst_calcpadwindow.moc"
