#pragma once

#include "output/consolewidget.h"

class QKeyEvent;

// The base of the script consoles: a console whose input line the user types. Printable
// keys insert at the cursor (or overwrite, after Insert), the arrows, Home, End, Backspace
// and Delete edit, Up and Down walk the history, and Return closes the input line, adds it
// to the history and emits inputReady(); the console opens the next input line when it has
// handled the line. Pasted text goes into the input line as one line.
class ScriptConsole : public ConsoleWidget
{
    Q_OBJECT

public:
    explicit ScriptConsole(QWidget *parent = nullptr, const char *name = nullptr);

public slots:
    void insertText(const QString &text) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Types the text at the cursor, in overwrite mode over the characters there.
    void type(const QString &text);
    void acceptInput();
    // Steps through the history; past its newest entry the input is empty.
    void browseHistory(int step);

    // The history entry that Up and Down stand on; the size of the history past the newest.
    int m_browseIndex = 0;
};
