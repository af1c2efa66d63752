#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class ConsoleWidget;

// The calculator's state: the operand width in bits (64, 32, 16 or 8), the entry radix (16,
// 10 or 2 for integers, 1 for floating values), the stack of raw 64-bit patterns (top first;
// a single value sits in the low 32 bits) and the rate that "=tax" sets.
struct CalcpadState
{
    int width = 64;
    int radix = 10;
    QList<quint64> stack;
    QMap<QString, QString> texts;
    double taxRate = 0.0;
};

// A failed calculator command, with the message the console shows.
class CalcpadError
{
public:
    explicit CalcpadError(const QString &message)
        : m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Paints the calculator's stack, top at the bottom, in the state's radix and width.
class CalcpadDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit CalcpadDisplay(QWidget *parent = nullptr);

    void setState(const CalcpadState &state);
    const CalcpadState &state() const { return m_state; }
    // The lines the display shows, deepest entry first.
    QStringList lines() const;
    // One value as the display writes it in the state's radix and width.
    static QString formatValue(quint64 value, const CalcpadState &state);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CalcpadState m_state;
};

// A programmer's calculator in reverse Polish notation: words typed into the console line or
// sent by the buttons work on a stack of 64-bit values, as integers or as IEEE single or
// double values. A typed line is all or nothing; a failing button takes nothing either.
class CalcpadWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CalcpadWindow(QWidget *parent = nullptr);

    ConsoleWidget *console() const { return m_console; }
    CalcpadDisplay *display() const { return m_display; }
    const CalcpadState &state() const { return m_state; }

    // Runs one word; throws CalcpadError with the message on failure.
    void process(const QString &word);

public slots:
    void inputReady(const QString &line);
    void buttonClicked();

private:
    void push(quint64 value);
    quint64 pop();
    void requireFloatWidth(const char *message) const;
    double toFloating(quint64 value) const;
    quint64 fromFloating(double value) const;
    void floatingBinary(const QString &op);
    void integerBinary(const QString &op);
    void binary(const QString &op);
    void enterNumber(const QString &word);
    void showState();
    void report(const QString &message);

    ConsoleWidget *m_console;
    CalcpadDisplay *m_display;
    CalcpadState m_state;
};
