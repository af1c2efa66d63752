#pragma once

#include <QString>
#include <QtGlobal>

class DebuggerBreakpoint;
class Path;

// The editors' view of the environment's connection to the program being debugged: the
// operations the code editor calls. The whole back end (debugger/debuggerbackend.h) derives
// from it, so that there is one object for the one debugger; whoever provides one registers it
// with Service<DebuggerService> (foundation/service.h) as well as with
// Service<DebuggerBackEnd>, and Service<DebuggerService>::registered() is null while no
// debugger exists. The default object answers "nothing known" everywhere.
//
// Files are named by the editor's debugger path (CodeEdit::debuggerPath), lines are 1-based,
// addresses 32-bit with 0xFFFFFFFF for none.
class DebuggerService
{
public:
    static constexpr quint32 NoAddress = 0xFFFFFFFFu;

    virtual ~DebuggerService();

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
