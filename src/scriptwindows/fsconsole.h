#pragma once

#include "scriptwindows/scriptconsole.h"

#include <memory>

class ForthInterpreter;

// The Forth console: each line the user enters runs through one interpreter that lives as
// long as the console, so the stacks and the dictionary carry over from line to line. After
// a line the console shows " OK", or prompts ">" while a definition is open; error messages
// appear in the console as the interpreter reports them.
class FSConsole : public ScriptConsole
{
    Q_OBJECT

public:
    explicit FSConsole(QWidget *parent = nullptr, const char *name = nullptr);
    ~FSConsole() override;

    ForthInterpreter *interpreter() const { return m_interpreter.get(); }

public slots:
    // Runs one command line; a line longer than a Forth source holds is refused with a
    // message and runs nothing.
    void process(const QString &line);

private:
    class Output;

    std::unique_ptr<ForthInterpreter> m_interpreter;
    std::unique_ptr<Output> m_output;
};
