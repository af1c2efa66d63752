#pragma once

#include "debugger/views/calcpaddisplay.h"
#include "debugger/views/calcpadstate.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class ConsoleWidget;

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
