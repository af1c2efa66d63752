#pragma once

#include <QString>
#include <QtGlobal>

class DebuggerBreakpoint;
class Path;

// The environment's connection to the program being debugged, as far as the windows of the
// environment call it. The back end itself (target connection, symbols, stepping) is outside
// the environment; whoever provides one registers it with Service<DebuggerBackEnd>
// (foundation/service.h), and Service<DebuggerBackEnd>::registered() is null while no debugger
// exists. The default object answers "nothing known" everywhere.
//
// Files are named by the editor's debugger path (CodeEdit::debuggerPath), lines are 1-based,
// addresses 32-bit with 0xFFFFFFFF for none. This header holds the operations the editors
// call; the debugger windows add theirs here (evaluation, memory, registers, frames) with the
// same kind of safe default, so that there is one interface for the one debugger.
class DebuggerBackEnd
{
public:
    static constexpr quint32 NoAddress = 0xFFFFFFFFu;

    virtual ~DebuggerBackEnd();

    // The line (0-based) of the disassembly listing that shows the address; -1 when none.
    virtual int lineOfAddress(quint32 address);
    // Makes the disassembly listing cover the address.
    virtual void setDisassemblyAddress(quint32 address);
    // Whether execution will continue at the line of the file.
    virtual bool setNextStatement(const Path &file, int line);
    // Places a breakpoint at a line: the new breakpoint, or null with error set. The two flags
    // and the number are the back end's own (the editor passes 0, true, true); the two further
    // texts are answers the back end may fill.
    virtual DebuggerBreakpoint *setBreakpoint(QString &error,
                                              const Path &file,
                                              int line,
                                              int number,
                                              bool enabled,
                                              bool temporary,
                                              QString &condition,
                                              QString &location);
    // The target address of a line, or NoAddress with error set.
    virtual quint32 addressOfLine(QString &error, const Path &file, int line);
};
