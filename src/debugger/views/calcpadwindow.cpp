/*
 * Runs a stack calculator driven by typed lines and by buttons. Both feed single words to
 * process(), which changes m_state and then hands it to the display for painting. Stack entries
 * are raw 64-bit patterns: radix and width decide how they are read, and changing either leaves
 * the bits alone. Commands fail by throwing CalcpadError, possibly with operands already popped,
 * so inputReady() and buttonClicked() save m_state first and put it back in their handlers.
 */
#include "debugger/views/calcpadwindow.h"

#include "debugger/views/calcpaderror.h"
#include "scriptwindows/scriptconsole.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Copying the bytes keeps the bit pattern, where a conversion would keep the number: 1.0f gives
// 0x3F800000. The upper 32 bits come out zero.
quint64 floatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(quint64 value)
{
    const quint32 bits = quint32(value);
    float result = 0;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

quint64 doubleBits(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double bitsDouble(quint64 value)
{
    double result = 0;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

// Ones in the low width bits, so 8 gives 255. Shifting a 64-bit value by 64 is undefined in C++,
// hence the separate case for full width.
quint64 widthMask(int width)
{
    return width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
}

struct CalcpadButton
{
    const char *text;
    // Goes to process() unsplit on a click, so it must be a single word known there, whatever the
    // label shows.
    const char *command;
};

// The buttons, row by row.
const CalcpadButton calcpadButtons[][6] = {
        {{"Hex", ":hex"},
         {"Dec", ":dec"},
         {"Bin", ":bin"},
         {"Flt", ":flt"},
         {"AC", "ac"},
         {"Drop", "drop"}},
        {{"8", ":8"},
         {"16", ":16"},
         {"32", ":32"},
         {"64", ":64"},
         {"Dup", "dup"},
         {"Swap", "swap"}},
        {{"+", "+"},
         {"-", "-"},
         {"\u00d7", "*"},
         {"\u00f7", "/"},
         {"Mod", "mod"},
         {"\u00b1", "neg"}},
        {{"And", "and"},
         {"Or", "or"},
         {"Xor", "xor"},
         {"Not", "not"},
         {"x\u00b2", "^2"},
         {"x\u00b3", "^3"}},
        {{"\u03c0", "pi"},
         {"sin", "sin"},
         {"cos", "cos"},
         {"tan", "tan"},
         {"ln", "ln"},
         {"log", "log"}},
};

} // namespace

CalcpadDisplay::CalcpadDisplay(QWidget *parent)
    : QWidget(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void CalcpadDisplay::setState(const CalcpadState &state)
{
    m_state = state;
    update();
}

QString CalcpadDisplay::formatValue(quint64 value, const CalcpadState &state)
{
    // Floating text exists for widths 32 and 64 only. With 16 or 8 bits neither test matches, and
    // the switch's default writes a plain integer.
    if (state.radix == 1) {
        // Nine significant digits are enough to tell any two floats apart, and seventeen do the
        // same for doubles.
        if (state.width == 32)
            return QString::number(double(bitsFloat(value)), 'g', 9);
        if (state.width == 64)
            return QString::number(bitsDouble(value), 'g', 17);
    }
    // Masking touches the text alone: a stacked 256 reads 0 at width 8 and 256 again at width 16.
    const quint64 masked = value & widthMask(state.width);
    switch (state.radix) {
    case 16:
        // One digit for every four bits, zero-filled: 255 at width 16 gives 0x00FF. Upper-casing
        // also hits the prefix, so that is put back afterwards.
        return QStringLiteral("0x%1")
                .arg(masked, state.width / 4, 16, QLatin1Char('0'))
                .toUpper()
                .replace(QStringLiteral("0X"), QStringLiteral("0x"));
    case 2:
        // The first percent sign is literal and the second starts the %1 marker, so 5 at width 8
        // gives %00000101, a form enterNumber() reads back.
        return QStringLiteral("%%1").arg(masked, state.width, 2, QLatin1Char('0'));
    default:
        return QString::number(masked);
    }
}

QStringList CalcpadDisplay::lines() const
{
    QStringList texts;
    // Index 0 is the top, so counting down puts it last: with 7 on top of 5 the lines are "1: 5"
    // and "0: 7". The value is substituted last because binary text starts with a percent sign,
    // which a further arg() could take for a marker.
    for (int i = m_state.stack.size() - 1; i >= 0; --i)
        texts << QStringLiteral("%1: %2").arg(i).arg(formatValue(m_state.stack.at(i), m_state));
    return texts;
}

QSize CalcpadDisplay::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 72,
                 fontMetrics().height() * 6);
}

void CalcpadDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const QString mode = m_state.radix == 1    ? QStringLiteral("FLT")
                         : m_state.radix == 16 ? QStringLiteral("HEX")
                         : m_state.radix == 2  ? QStringLiteral("BIN")
                                               : QStringLiteral("DEC");
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(QRect(4, 2, width() - 8, metrics.height()),
                     Qt::AlignRight,
                     QStringLiteral("%1 %2-bit").arg(mode).arg(m_state.width));
    painter.setPen(palette().color(QPalette::Text));
    const QStringList texts = lines();
    int y = height() - 4 - metrics.height();
    // Fills upwards from the bottom and stops before the mode line, so the deepest entries are the
    // ones left out. With a height of 100 and 16 per line, y runs 80, 64, 48, 32 and four entries
    // show.
    for (int i = texts.size() - 1; i >= 0 && y > metrics.height(); --i) {
        painter.drawText(QRect(4, y, width() - 8, metrics.height()), Qt::AlignRight, texts.at(i));
        y -= metrics.height();
    }
}

CalcpadWindow::CalcpadWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calculator-pad"));
    setWindowTitle(QStringLiteral("Calculator"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *left = new QVBoxLayout;
    m_display = new CalcpadDisplay(this);
    m_console = new ScriptConsole(this, "calculator-console");
    left->addWidget(m_display, 1);
    left->addWidget(m_console, 2);
    layout->addLayout(left, 1);
    auto *buttons = new QGridLayout;
    buttons->setSpacing(2);
    int row = 0;
    for (const auto &buttonRow : calcpadButtons) {
        int column = 0;
        for (const CalcpadButton &entry : buttonRow) {
            auto *button = new QPushButton(QString::fromUtf8(entry.text), this);
            button->setProperty("command", QString::fromLatin1(entry.command));
            // Clicking must not take the keyboard focus from the console, where a line may be half
            // typed.
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, &CalcpadWindow::buttonClicked);
            buttons->addWidget(button, row, column++);
        }
        ++row;
    }
    buttons->setRowStretch(row, 1);
    layout->addLayout(buttons);
    setFocusProxy(m_console);
    connect(m_console, &ConsoleWidget::inputReady, this, &CalcpadWindow::inputReady);
    showState();
    m_console->startInput(QStringLiteral("> "));
}

void CalcpadWindow::push(quint64 value)
{
    m_state.stack.prepend(value);
}

// An empty stack throws, so a two-operand command may fail after its first pop; the callers of
// process() restore what was taken.
quint64 CalcpadWindow::pop()
{
    if (m_state.stack.isEmpty())
        throw CalcpadError(QStringLiteral("Not enough inputs"));
    return m_state.stack.takeFirst();
}

// Must come before toFloating() and fromFloating(), which treat any width but 32 as a double and
// check nothing themselves.
void CalcpadWindow::requireFloatWidth(const char *message) const
{
    if (m_state.width != 32 && m_state.width != 64)
        throw CalcpadError(QString::fromLatin1(message));
}

double CalcpadWindow::toFloating(quint64 value) const
{
    return m_state.width == 32 ? double(bitsFloat(value)) : bitsDouble(value);
}

quint64 CalcpadWindow::fromFloating(double value) const
{
    return m_state.width == 32 ? floatBits(float(value)) : doubleBits(value);
}

void CalcpadWindow::floatingBinary(const QString &op)
{
    requireFloatWidth("Bad mode");
    // The top is the right-hand operand: "6 2 /" divides 6 by 2 and leaves 3.
    const double a = toFloating(pop());
    const double b = toFloating(pop());
    // A zero divisor is no error here: floating division gives an infinity or NaN, unlike the
    // integer path. An op other than the three tested divides.
    double result = 0;
    if (op == QLatin1String("+"))
        result = b + a;
    else if (op == QLatin1String("-"))
        result = b - a;
    else if (op == QLatin1String("*"))
        result = b * a;
    else
        result = b / a;
    push(fromFloating(result));
}

void CalcpadWindow::integerBinary(const QString &op)
{
    // Integer division by zero is undefined, so it is refused before anything is popped. An empty
    // stack is left for pop() to report.
    if (op == QLatin1String("/") && !m_state.stack.isEmpty() && m_state.stack.first() == 0)
        throw CalcpadError(QStringLiteral("Division by zero"));
    const quint64 a = pop();
    const quint64 b = pop();
    // Unsigned arithmetic wraps at 64 bits, whatever the width: "3 5 -" leaves 2 to the 64th minus
    // 2, which width 8 shows as 254.
    if (op == QLatin1String("+"))
        push(b + a);
    else if (op == QLatin1String("-"))
        push(b - a);
    else if (op == QLatin1String("*"))
        push(b * a);
    else
        push(b / a);
}

void CalcpadWindow::binary(const QString &op)
{
    if (m_state.radix == 1)
        floatingBinary(op);
    else
        integerBinary(op);
}

// Matches one word against the commands, ignoring case, and takes what is left as a number.
// Command names therefore win: in hex radix "ac" clears the stack, while "0xac" enters 172. A
// throw leaves at once and skips the showState() at the end, so the callers refresh the display
// themselves.
void CalcpadWindow::process(const QString &input)
{
    const QString word = input.toLower();
    using FloatFunction = double (*)(double);
    static const QMap<QString, FloatFunction> functions{
            {QStringLiteral("sin"),
             [](double x) {
                 return std::sin(x);
             }},
            {QStringLiteral("cos"),
             [](double x) {
                 return std::cos(x);
             }},
            {QStringLiteral("tan"),
             [](double x) {
                 return std::tan(x);
             }},
            {QStringLiteral("asin"),
             [](double x) {
                 return std::asin(x);
             }},
            {QStringLiteral("acos"),
             [](double x) {
                 return std::acos(x);
             }},
            {QStringLiteral("atan"),
             [](double x) {
                 return std::atan(x);
             }},
            {QStringLiteral("sinh"),
             [](double x) {
                 return std::sinh(x);
             }},
            {QStringLiteral("cosh"),
             [](double x) {
                 return std::cosh(x);
             }},
            {QStringLiteral("tanh"),
             [](double x) {
                 return std::tanh(x);
             }},
            {QStringLiteral("exp"),
             [](double x) {
                 return std::exp(x);
             }},
            {QStringLiteral("log"),
             [](double x) {
                 return std::log10(x);
             }},
            {QStringLiteral("ln"),
             [](double x) {
                 return std::log(x);
             }},
    };
    const bool floating = m_state.radix == 1;
    if (word == QLatin1String(":nodisp")) {
        m_display->hide();
    } else if (word == QLatin1String(":disp")) {
        m_display->show();
    } else if (word == QLatin1String(":flt")) {
        m_state.radix = 1;
    } else if (word == QLatin1String(":hex")) {
        m_state.radix = 16;
    } else if (word == QLatin1String(":dec")) {
        m_state.radix = 10;
    } else if (word == QLatin1String(":bin")) {
        m_state.radix = 2;
    } else if (word == QLatin1String(":64") || word == QLatin1String(":32")
               || word == QLatin1String(":16") || word == QLatin1String(":8")) {
        m_state.width = word.mid(1).toInt();
    } else if (word == QLatin1String("ac")) {
        m_state.stack.clear();
    } else if (word == QLatin1String("drop")) {
        if (!m_state.stack.isEmpty())
            m_state.stack.removeFirst();
    } else if (word == QLatin1String("new")) {
        m_console->clear();
        m_state.stack.clear();
    } else if (word == QLatin1String("cls")) {
        m_console->clear();
    } else if (word == QLatin1String("neg") || word == QLatin1String("chs")) {
        push(quint64(0) - pop());
    } else if (word == QLatin1String("not")) {
        push(~pop());
    } else if (functions.contains(word)) {
        requireFloatWidth("Bad width for floating operation");
        push(fromFloating(functions.value(word)(toFloating(pop()))));
    } else if (word == QLatin1String("pi")) {
        requireFloatWidth("Bad width for floating constant");
        // The bits of the constant are pushed, so in hex radix at width 64 it reads
        // 0x400921FB54442D18.
        push(m_state.width == 32 ? floatBits(float(M_PI)) : doubleBits(M_PI));
    } else if (word == QLatin1String("+inf") || word == QLatin1String("inf")
               || word == QLatin1String("-inf")) {
        requireFloatWidth("Bad width for floating constant");
        const double infinity = word == QLatin1String("-inf")
                                        ? -std::numeric_limits<double>::infinity()
                                        : std::numeric_limits<double>::infinity();
        push(fromFloating(infinity));
    } else if (word == QLatin1String("dup") || word == QLatin1String("enter")) {
        const quint64 a = pop();
        push(a);
        push(a);
    } else if (word == QLatin1String("x") || word == QLatin1String("swap")) {
        const quint64 a = pop();
        const quint64 b = pop();
        push(a);
        push(b);
    } else if (word == QLatin1String("+") || word == QLatin1String("-")
               || word == QLatin1String("*") || word == QLatin1String("/")) {
        binary(word);
    } else if (word == QLatin1String("mod")) {
        const quint64 a = pop();
        const quint64 b = pop();
        if (a == 0)
            throw CalcpadError(QStringLiteral("Division by zero"));
        push(b % a);
    } else if (word == QLatin1String("and") || word == QLatin1String("&")) {
        // The two pops may run in either order, which does not matter for and, or and xor but
        // would for a subtraction.
        push(pop() & pop());
    } else if (word == QLatin1String("or") || word == QLatin1String("|")) {
        push(pop() | pop());
    } else if (word == QLatin1String("xor") || word == QLatin1String("^")) {
        push(pop() ^ pop());
    } else if (word == QLatin1String("^2") || word == QLatin1String("^3")) {
        const int power = word == QLatin1String("^2") ? 2 : 3;
        if (floating) {
            requireFloatWidth("Bad mode");
            const double a = toFloating(pop());
            push(fromFloating(power == 2 ? a * a : a * a * a));
        } else {
            const quint64 a = pop();
            push(power == 2 ? a * a : a * a * a);
        }
    } else if (word == QLatin1String("=tax")) {
        if (!floating)
            throw CalcpadError(QStringLiteral("Bad mode"));
        requireFloatWidth("Bad mode");
        // The rate is a fraction, 0.08 for eight percent, and belongs to m_state, so a failed line
        // undoes it too.
        m_state.taxRate = toFloating(pop());
    } else if (word == QLatin1String("tax") || word == QLatin1String("+tax")
               || word == QLatin1String("-tax")) {
        if (!floating)
            throw CalcpadError(QStringLiteral("Bad mode"));
        requireFloatWidth("Bad mode");
        const bool plain = word == QLatin1String("tax");
        // The factor is pushed as an ordinary operand for binary(). With a rate of 0.08, "tax"
        // turns 100 into 8, "+tax" turns it into 108, and "-tax" divides 108 by 1.08 to get 100
        // back.
        push(fromFloating(plain ? m_state.taxRate : m_state.taxRate + 1));
        binary(word == QLatin1String("-tax") ? QStringLiteral("/") : QStringLiteral("*"));
    } else {
        enterNumber(word);
    }
    showState();
}

void CalcpadWindow::enterNumber(const QString &word)
{
    const auto unsignedNumber = [](const QString &text, int base, bool &ok) -> quint64 {
        // Signs and blanks are no digits here.
        ok = !text.isEmpty() && text.at(0) != QLatin1Char('+') && text.at(0) != QLatin1Char('-');
        if (!ok)
            return 0;
        // Digits outside the base and values beyond 64 bits both clear ok.
        return text.toULongLong(&ok, base);
    };
    bool ok = false;
    const struct
    {
        const char *prefix;
        int base;
        const char *message;
    } prefixes[] = {{"$", 16, "Bad hex '%1'"},
                    {"0x", 16, "Bad hex '%1'"},
                    {"%", 2, "Bad binary '%1'"},
                    {"#", 10, "Bad decimal '%1'"}};
    for (const auto &prefix : prefixes) {
        const QString start = QString::fromLatin1(prefix.prefix);
        // A prefix beats the current radix: "$ff" is 255 in decimal too. The size test lets a bare
        // prefix fall through to the checks below.
        if (word.size() > start.size() && word.startsWith(start)) {
            const quint64 value = unsignedNumber(word.mid(start.size()), prefix.base, ok);
            if (!ok)
                throw CalcpadError(QString::fromLatin1(prefix.message).arg(word));
            push(value);
            return;
        }
    }
    const int width = m_state.width;
    // A leading digit and a point make a floating entry in any radix: "1.5" at width 64 stores the
    // double's bits. At widths 16 and 8 the word goes on and is refused below.
    if (!word.isEmpty() && word.at(0).isDigit() && word.contains(QLatin1Char('.'))
        && (width == 32 || width == 64)) {
        const double value = word.toDouble(&ok);
        if (!ok)
            throw CalcpadError(QStringLiteral("Bad decimal '%1'").arg(word));
        push(fromFloating(value));
        return;
    }
    if (m_state.radix == 1) {
        // Signs are accepted here, so "-2" enters a number in floating radix but is refused in the
        // integer ones.
        const double value = word.toDouble(&ok);
        if (!ok || (width != 32 && width != 64))
            throw CalcpadError(QStringLiteral("Bad command '%1'").arg(word));
        push(fromFloating(value));
        return;
    }
    // An unknown word ends up here too, so a mistyped command gives the same message as a bad
    // number.
    const quint64 value = unsignedNumber(word, m_state.radix, ok);
    if (!ok)
        throw CalcpadError(QStringLiteral("Bad command '%1'").arg(word));
    push(value);
}

void CalcpadWindow::showState()
{
    m_display->setState(m_state);
}

void CalcpadWindow::report(const QString &message)
{
    if (!m_console->lineText(m_console->lineCount() - 1).isEmpty())
        m_console->appendText(QStringLiteral("\n"));
    m_console->appendText(message + QLatin1Char('\n'));
}

void CalcpadWindow::inputReady(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    // Saved once for the whole line, so a failing word also undoes the words before it, radix and
    // width changes included. From an empty stack, "8 2 / 0 /" gets to 4, fails and ends empty.
    // Clearing the console or hiding the display is not undone.
    const CalcpadState kept = m_state;
    for (const QString &word : words) {
        try {
            process(word);
        } catch (const CalcpadError &error) {
            report(error.message());
            m_state = kept;
            showState();
            break;
        }
    }
    m_console->startInput(QStringLiteral("> "));
}

void CalcpadWindow::buttonClicked()
{
    // Without a sender, or with one that lacks the property, the command is empty and the call
    // does nothing.
    const QString command = sender() ? sender()->property("command").toString() : QString();
    if (command.isEmpty())
        return;
    // A failing command gives back what it took: a zero divisor must not cost the user's
    // operands.
    const CalcpadState kept = m_state;
    try {
        // None of the button commands writes to the console, so on success a half-typed line stays
        // as it is.
        process(command);
    } catch (const CalcpadError &error) {
        // The message goes above a new input line that keeps what was being typed.
        const QString typed = m_console->isInputActive() ? m_console->inputString() : QString();
        report(error.message());
        m_state = kept;
        showState();
        m_console->startInput(QStringLiteral("> "));
        if (!typed.isEmpty())
            m_console->setInputString(typed);
    }
}
