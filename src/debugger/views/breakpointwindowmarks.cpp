/*
 * Answers the editors' breakpoint questions and passes their edits on, keeping no state of its
 * own. Each call looks up the window instance afresh and copes with there being none. Breakpoint
 * kinds cross this boundary as plain ints and are converted to and from BreakpointState here.
 */
#include "debugger/views/breakpointwindowmarks.h"

#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/watchwindow.h"

int BreakpointWindowMarks::state(const Path &file, int line, bool *enabled) const
{
    // The margin's second look (the green pictures) is the window's: a trace breakpoint's.
    BreakpointWindow *window = BreakpointWindow::instance();
    bool trace = false;
    // A missing window reads as a removed breakpoint, which the return line turns into -1.
    const BreakpointState state = window ? window->getState(file, line, &trace) : BreakpointRemoved;
    if (enabled)
        *enabled = trace;
    return state == BreakpointRemoved ? -1 : int(state);
}

bool BreakpointWindowMarks::find(const Path &file, int line, int *kind, bool *enabled) const
{
    BreakpointWindow *window = BreakpointWindow::instance();
    BreakpointListItem *row = window ? window->find(file, line) : nullptr;
    // On a miss the out parameters keep the caller's values, whereas state() writes its flag
    // whenever one is given.
    if (!row)
        return false;
    if (kind)
        *kind = int(row->state);
    if (enabled)
        *enabled = row->isTrace();
    return true;
}

void BreakpointWindowMarks::setBreakpoint(const Path &file, int line, int state)
{
    if (BreakpointWindow *window = BreakpointWindow::instance()) {
        // An int outside these bounds is dropped silently, before the cast could make an invalid
        // state of it.
        if (state >= BreakpointRemoved && state <= BreakpointUnresolved)
            window->setBreakpoint(file, line, BreakpointState(state));
    }
}

void BreakpointWindowMarks::setExpressionBreakpoint(const Path &file,
                                                    int line,
                                                    const QString &expression)
{
    if (BreakpointWindow *window = BreakpointWindow::instance())
        window->setBreakpoint(file, line, expression);
}

void BreakpointWindowMarks::linesChanged(const Path &file, int line, int delta)
{
    if (BreakpointWindow *window = BreakpointWindow::instance())
        window->editorLinesChanged(file, line, delta);
    // Watches added from a line follow it as well.
    if (WatchWindow *watches = WatchWindow::instance())
        watches->editorLinesChanged(file, line, delta);
}
