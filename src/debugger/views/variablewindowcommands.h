#pragma once

#include "foundation/path.h"

#include <QString>
#include <QtGlobal>

class CodeEdit;

// The debugger's variable windows as the main window reaches them: the code editor's watch
// commands go through MainWindowInterface and EditorMainWindow, whose implementations in the
// main window's ports hand them on to this service, which the environment's start-up
// registers with the watch window. The defaults of this class do nothing.
class VariableWindowCommands
{
public:
    virtual ~VariableWindowCommands();
    virtual void
    addWatch(const Path &file, int line, const QString &expression, const QString &text)
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(expression)
        Q_UNUSED(text)
    }
    virtual void removeWatch(const QString &expression, const Path &file, int line)
    {
        Q_UNUSED(expression)
        Q_UNUSED(file)
        Q_UNUSED(line)
    }
    virtual void quickWatch(CodeEdit *editor, const Path &file, int line, const QString &expression)
    {
        Q_UNUSED(editor)
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(expression)
    }
    virtual void showWatchWindow() {}
};
