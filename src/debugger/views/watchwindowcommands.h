#pragma once

#include "debugger/views/variablewindowcommands.h"

// The code editor's watch commands on the program's watch window and the quick watch dialog;
// the environment's start-up registers it as the VariableWindowCommands service.
class WatchWindowCommands : public VariableWindowCommands
{
public:
    void
    addWatch(const Path &file, int line, const QString &expression, const QString &text) override;
    void removeWatch(const QString &expression, const Path &file, int line) override;
    void
    quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression) override;
    void showWatchWindow() override;
};
