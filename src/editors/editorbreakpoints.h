#pragma once

#include <QString>
#include <QtGlobal>

class Path;

// The breakpoint store of the debugger windows, as the editor's margin and breakpoint
// commands use it. Lines are 1-based.
class EditorBreakpoints
{
public:
    virtual ~EditorBreakpoints();

    // The breakpoint state of a line for the margin (0 to 4; 2 and above mean a breakpoint),
    // -1 when the store has none there; enabled is set with it.
    virtual int state(const Path &file, int line, bool *enabled) const
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        if (enabled)
            *enabled = false;
        return -1;
    }
    // The kind of the breakpoint at a line and whether it is enabled; false when none.
    virtual bool find(const Path &file, int line, int *kind, bool *enabled) const
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(kind)
        Q_UNUSED(enabled)
        return false;
    }
    // Changes the state at a line (1 removes, 2 enabled, 3 disabled; 2 makes one when none).
    virtual void setBreakpoint(const Path &file, int line, int state)
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(state)
    }
    // Adds an expression breakpoint at a line.
    virtual void setExpressionBreakpoint(const Path &file, int line, const QString &expression)
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(expression)
    }
    // An editor of the file inserted (delta > 0) or deleted (delta < 0) lines at the 1-based
    // line; the store moves or removes its breakpoints there.
    virtual void linesChanged(const Path &file, int line, int delta)
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
        Q_UNUSED(delta)
    }
    // The editor's breakpoint commands: opens the edit dialog of the breakpoint at a line, or
    // the dialog of a new source-code breakpoint there.
    virtual void editBreakpoint(const Path &file, int line)
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
    }
    virtual void newSourceCodeBreakpoint(const Path &file, int line)
    {
        Q_UNUSED(file)
        Q_UNUSED(line)
    }
};
