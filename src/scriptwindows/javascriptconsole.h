#pragma once

#include "scriptwindows/scriptconsole.h"

#include <QStringList>

#include <memory>

class MyESContext2;
struct ESResult;
struct ESValue;

// The interactive JavaScript console: each line the user enters is evaluated in one script
// context that lives from the first line until deleteContext, so variables and functions
// of one line are seen by the next. The console shows a line's value (nothing for
// undefined) or its error, then prompts ">" for the next line. While a line runs the GUI
// keeps handling events, so stop() can end an endless loop.
class JavaScriptConsole : public ScriptConsole
{
    Q_OBJECT

public:
    explicit JavaScriptConsole(QWidget *parent = nullptr, const char *name = nullptr);
    ~JavaScriptConsole() override;

    // The script context; null before the first line and after deleteContext.
    MyESContext2 *context() const { return m_context.get(); }
    // Whether a line is being evaluated.
    bool isRunning() const { return m_evaluating; }

public slots:
    // Evaluates one line. A line that arrives while another runs (only code can send one:
    // the input line is closed meanwhile) waits for it to end and then runs.
    void process(const QString &line);
    // Ends the running evaluation at its next check; without one it has no lasting effect.
    void stop();
    // Throws the context away; the next line makes a fresh one. A running evaluation is
    // stopped and its context goes when it has ended.
    void deleteContext();

private:
    void evaluate(const QString &line);
    // Hands a new context to the main window; false (with the error shown) when that failed.
    bool prepare(MyESContext2 *context);
    void showResult(MyESContext2 *context, const ESResult &result);
    void showError(MyESContext2 *context, const ESValue &value);

    // Shared with a running evaluation, which keeps the context alive until it returns even
    // when the console drops it meanwhile.
    std::shared_ptr<MyESContext2> m_context;
    // The context of the running line, also while the main window prepares a new one.
    MyESContext2 *m_activeContext = nullptr;
    bool m_evaluating = false;
    QStringList m_waitingLines;
};
