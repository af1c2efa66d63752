#pragma once

#include "properties/ambreldockwindow.h"

#include <QString>
#include <QWidget>

class ConsoleWidget;

// The debugger's console: each line entered is evaluated and its value printed, a structure
// as {a=1, b=2}. While a target is debugged the back end evaluates it in the selected frame
// (assignments change the target); otherwise the line is worked out as an unsigned number, so
// the window also serves as a calculator.
class DebugImmediateWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit DebugImmediateWindow(QWidget *parent = nullptr);

    ConsoleWidget *console() const { return m_console; }

public slots:
    void inputReady(const QString &line);

private:
    ConsoleWidget *m_console;
};
