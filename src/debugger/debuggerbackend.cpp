/*
 * Gives the operations of a back end their answers for when there is no debugger, so that a
 * subclass overrides just what its target supports. Lists come back cleared, yes-or-no questions
 * get false, commands do nothing, and operations whose caller depends on a result throw. At the
 * end, a registration object puts one back end into two service slots and restores their former
 * contents when it is destroyed, so registrations nest like scopes.
 */
#include "debugger/debuggerbackend.h"

#include "foundation/service.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"

DebuggerBreakpoint::~DebuggerBreakpoint() = default;

DebuggerBackEnd::~DebuggerBackEnd() = default;

void DebuggerBackEnd::evaluate(const DebugContext &, const QString &, ExpressionValue &)
{
    // The exception tells the caller that the result was not written; a quiet return would pass
    // off its old content as the value.
    throw ParserException(QString());
}

bool DebuggerBackEnd::walkExpression(const DebugContext &,
                                     const QString &,
                                     const QString &,
                                     VariableListBuilder *)
{
    // False says that the builder received no call, not even setContext.
    return false;
}

void DebuggerBackEnd::assign(const DebugContext &, const QString &, const ExpressionValue &)
{
    throw ParserException(QString());
}

bool DebuggerBackEnd::canDereference(quint32)
{
    return false;
}

bool DebuggerBackEnd::canDisplayLists()
{
    return false;
}

int DebuggerBackEnd::isValidAddress(const QString &, quint32)
{
    return 0;
}

quint64 DebuggerBackEnd::targetAddress(const QString &, quint32 address)
{
    return address;
}

void DebuggerBackEnd::readMemory(
        const QString &, quint32 start, quint32 size, int, bool, MemoryDump &)
{
    // A size of 0 touches no memory and so succeeds even here; anything else must throw, because
    // the dump gets no elements.
    if (size)
        throw MemoryAccessException(QStringLiteral("No debugger"), start);
}

void DebuggerBackEnd::readMemoryBytes(const QString &, quint32 start, quint32 size, char *)
{
    // The buffer stays unfilled, so a caller may use its bytes only when no exception came.
    if (size)
        throw MemoryAccessException(QStringLiteral("No debugger"), start);
}

void DebuggerBackEnd::writeMemory(const QString &, quint32 address, quint32, int, bool)
{
    // There is no exemption for size 0 as in the block operations, since a single element has at
    // least one byte.
    throw MemoryAccessException(QStringLiteral("No debugger"), address);
}

void DebuggerBackEnd::writeMemoryBlock(const QString &, quint32 start, quint32 size, const char *)
{
    if (size)
        throw MemoryAccessException(QStringLiteral("No debugger"), start);
}

const void *DebuggerBackEnd::frameAt(int)
{
    return nullptr;
}

void DebuggerBackEnd::frames(QVector<FrameRecord> &out)
{
    // The caller may pass a list still filled from an earlier query, so it is emptied rather than
    // left alone.
    out.clear();
}

void DebuggerBackEnd::registerNames(QStringList &out)
{
    out.clear();
}

void DebuggerBackEnd::useThreadRegisters(const QVector<quint32> &) {}

void DebuggerBackEnd::useCurrentThreadRegisters() {}

void DebuggerBackEnd::threads(QVector<ThreadRecord> &out)
{
    out.clear();
}

int DebuggerBackEnd::intSize()
{
    return 4;
}

void DebuggerBackEnd::fixedRegisterGroupNames(QStringList &out)
{
    out.clear();
}

QVector<RegisterDescription> DebuggerBackEnd::fixedRegisterGroup(const QString &)
{
    return {};
}

void DebuggerBackEnd::registerGroupNames(QStringList &out)
{
    out.clear();
}

QVector<RegisterDescription> DebuggerBackEnd::registerGroup(const QString &)
{
    return {};
}

bool DebuggerBackEnd::readRegister(quint32, int, quint64 &)
{
    // The value is not written, so the caller must test the result before using it.
    return false;
}

bool DebuggerBackEnd::writeRegister(quint32, int, quint64)
{
    return false;
}

void DebuggerBackEnd::localNames(const void *, QStringList &out)
{
    out.clear();
}

DebuggerBreakpoint *DebuggerBackEnd::placeSourceBreakpoint(
        const QString &, const Path &, int, int, bool, bool, const QString &, const QString &)
{
    // Failure is thrown rather than returned as null, so a pointer that does come back stands for
    // a placed breakpoint.
    throw DebuggerBreakpointFailure(QStringLiteral("No debugger"));
}

DebuggerBreakpoint *DebuggerBackEnd::placeExpressionBreakpoint(const DebugContext &,
                                                               const QString &,
                                                               const QString &,
                                                               int,
                                                               bool,
                                                               bool,
                                                               const QString &,
                                                               const QString &)
{
    throw DebuggerBreakpointFailure(QStringLiteral("No debugger"));
}

// Nothing can need removing here, since both place operations above throw.
void DebuggerBackEnd::removeBreakpoint(DebuggerBreakpoint *) {}

void DebuggerBackEnd::setExceptionCaught(const QString &, bool) {}

void DebuggerBackEnd::exceptionCategories(QStringList &out)
{
    out.clear();
}

void DebuggerBackEnd::exceptionNames(const QString &, QStringList &out)
{
    out.clear();
}

bool DebuggerBackEnd::isExceptionCaughtByDefault(const QString &)
{
    return false;
}

void DebuggerBackEnd::breakpointTriggerTypes(QStringList &out)
{
    out.clear();
}

void DebuggerBackEnd::breakpointActions(QStringList &out)
{
    out.clear();
}

void DebuggerBackEnd::hardwareBreakpointOptions(const QString &, QStringList &out)
{
    out.clear();
}

void DebuggerBackEnd::breakpointLines(const QString &, const Path &, QVector<int> &out)
{
    out.clear();
}

void DebuggerBackEnd::symbolNames(const QString &, bool, QStringList &out)
{
    out.clear();
}

void DebuggerBackEnd::sourceFiles(const QString &, QStringList &out)
{
    out.clear();
}

void DebuggerBackEnd::loadSymbols(const Path &, quint32) {}

void DebuggerBackEnd::unloadSymbols(const Path &) {}

bool DebuggerBackEnd::isTraceEnabled()
{
    return false;
}

void DebuggerBackEnd::setTraceEnabled(bool) {}

void DebuggerBackEnd::clearTrace() {}

bool DebuggerBackEnd::sourceLineRange(quint32, quint32 &, quint32 &)
{
    return false;
}

void DebuggerBackEnd::clearExecutionCounts() {}

void DebuggerBackEnd::traceRecords(
        quint32, quint32, quint32, QVector<TraceRecord> &out, quint32 &recordCount)
{
    out.clear();
    // The count is set along with the list, as the caller may pass a variable without a value.
    recordCount = 0;
}

void DebuggerBackEnd::executionCounts(QVector<ExecutionCount> &out)
{
    out.clear();
}

void DebuggerBackEnd::disassemblyLines(QStringList &out)
{
    out.clear();
}

quint32 DebuggerBackEnd::addressOfLine(int)
{
    // Zero could be a real address, so "none" has its own value.
    return NoAddress;
}

void DebuggerBackEnd::scrollDisassembly(int) {}

void DebuggerBackEnd::disassemblyModes(QStringList &out)
{
    out.clear();
}

void DebuggerBackEnd::setDisassemblyMode(const QString &) {}

void DebuggerBackEnd::updateDisassembly() {}

bool DebuggerBackEnd::symbolAtAddress(quint32, QString &, quint32 &)
{
    return false;
}

void DebuggerBackEnd::loadedExecutables(QStringList &out)
{
    out.clear();
}

ExecutableFile *DebuggerBackEnd::executableFile(const QString &)
{
    // Null means that no such file is loaded; callers have to test for it.
    return nullptr;
}

// The former services are read in the initialisers, before the body replaces them. The back end is
// not owned and must outlive this object.
DebuggerBackEndRegistration::DebuggerBackEndRegistration(DebuggerBackEnd *backEnd)
    : m_previousService(Service<DebuggerService>::registered())
    , m_previousBackEnd(Service<DebuggerBackEnd>::registered())
{
    Service<DebuggerService>::set(backEnd);
    Service<DebuggerBackEnd>::set(backEnd);
}

// Puts back what the constructor found, without deleting anything. Registrations must end in the
// reverse order of their creation: if an outer one ended first, the inner one would later restore
// a back end that is already gone from use.
DebuggerBackEndRegistration::~DebuggerBackEndRegistration()
{
    Service<DebuggerService>::set(m_previousService);
    Service<DebuggerBackEnd>::set(m_previousBackEnd);
}
