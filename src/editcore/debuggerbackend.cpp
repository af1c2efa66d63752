/*
 * Supplies the fallback bodies a back end inherits for operations it does not override: they
 * ignore their inputs, keep no state, and answer with a failure value where they return one.
 */
#include "editcore/debuggerbackend.h"

#include "foundation/path.h"

// Defined out of line, so the class's vtable has one home in this translation unit.
DebuggerBackEnd::~DebuggerBackEnd() = default;

int DebuggerBackEnd::lineOfAddress(quint32 address)
{
    // Listing lines count from 0, so 0 would name the first line.
    Q_UNUSED(address)
    return -1;
}

void DebuggerBackEnd::setDisassemblyAddress(quint32 address)
{
    Q_UNUSED(address)
}

bool DebuggerBackEnd::setNextStatement(const Path &file, int line)
{
    Q_UNUSED(file)
    Q_UNUSED(line)
    return false;
}

DebuggerBreakpoint *DebuggerBackEnd::setBreakpoint(QString &error,
                                                   const Path &file,
                                                   int line,
                                                   int number,
                                                   bool enabled,
                                                   bool temporary,
                                                   QString &condition,
                                                   QString &location)
{
    // Only error is written; condition and location keep whatever the caller put in them.
    Q_UNUSED(file)
    Q_UNUSED(line)
    Q_UNUSED(number)
    Q_UNUSED(enabled)
    Q_UNUSED(temporary)
    Q_UNUSED(condition)
    Q_UNUSED(location)
    error = QStringLiteral("No debugger");
    return nullptr;
}

quint32 DebuggerBackEnd::addressOfLine(QString &error, const Path &file, int line)
{
    Q_UNUSED(file)
    Q_UNUSED(line)
    error = QStringLiteral("No debugger");
    // Zero could be a real address, so the caller must compare with NoAddress.
    return NoAddress;
}
