#pragma once

#include <QString>

// A breakpoint placed in the back end; the back end owns it until removeBreakpoint.
class DebuggerBreakpoint
{
public:
    virtual ~DebuggerBreakpoint();

    // Whether the back end found code for it (false: pending until code is loaded).
    virtual bool resolved() const = 0;
    // The back end's note on it (why it is unresolved), empty when none.
    virtual QString message() const = 0;
    // Where it is, as the back end names it ("main.c:12", "0x1040 in main").
    virtual QString description() const = 0;
    virtual void enable(bool on) = 0;
    virtual bool isEnabled() const = 0;
    virtual bool usesHardware() const = 0;
    // Three read-only attributes shown with the breakpoint's properties: the back end's number
    // for it, its kind as the back end names it, and how often it was hit.
    virtual int number() const { return 0; }
    virtual QString kindText() const { return QString(); }
    virtual int hitCount() const { return 0; }
};
