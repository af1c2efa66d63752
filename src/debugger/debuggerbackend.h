#pragma once

#include "debugger/debuggerbreakpoint.h"
#include "debugger/debuggerbreakpointfailure.h"
#include "debugger/executioncount.h"
#include "debugger/framerecord.h"
#include "debugger/memoryaccessexception.h"
#include "debugger/memorydump.h"
#include "debugger/registerdescription.h"
#include "debugger/threadrecord.h"
#include "debugger/tracerecord.h"
#include "editcore/debuggerservice.h"
#include "foundation/path.h"
#include "script/bindings/variablelistbuilder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class ExecutableFile;
class ExpressionValue;

// The debugger windows' connection to the target: values, memory, frames and registers,
// breakpoints, trace, disassembly and the loaded executables. The editors see the same object
// through DebuggerService. A back end registers itself with registerDebuggerBackEnd (both
// services); Service<DebuggerBackEnd>::registered() is null while no debugger exists, and the
// default object answers "nothing": evaluations fail with a ParserException with an empty
// message, memory reads with a MemoryAccessException, lists are empty.
//
// Failures are exceptions: ParserException for a bad expression, MemoryAccessException for
// memory that cannot be read or written, DebuggerBreakpointFailure for a breakpoint that
// cannot be placed. Addresses are 32-bit; 0xFFFFFFFF is "none".
class DebuggerBackEnd : public DebuggerService
{
public:
    ~DebuggerBackEnd() override;

    // Values. evaluate computes the expression's value with its side effects in the context's
    // frame (the innermost when none). walkExpression reports the value through the builder,
    // setContext first; false when nothing was reported (an evaluation error). assign writes
    // the value to the lvalue named by key.
    virtual void
    evaluate(const DebugContext &context, const QString &expression, ExpressionValue &result);
    virtual bool walkExpression(const DebugContext &context,
                                const QString &name,
                                const QString &key,
                                VariableListBuilder *builder);
    virtual void
    assign(const DebugContext &context, const QString &key, const ExpressionValue &value);
    virtual bool canDereference(quint32 address);
    virtual bool canDisplayLists();

    // Memory of an address space (empty: the default one). readMemory reports size bytes
    // from start as elements of elementSize (1, 2 or 4) to the dump; a size of 0 reads
    // nothing (callers pass the size they show).
    virtual int isValidAddress(const QString &space, quint32 address);
    // The address in the target that a 32-bit address of the windows stands for: a 64-bit
    // program's memory may lie above 4 GiB. The address itself where there is no more to it.
    virtual quint64 targetAddress(const QString &space, quint32 address);
    virtual void readMemory(const QString &space,
                            quint32 start,
                            quint32 size,
                            int elementSize,
                            bool byDisplaySize,
                            MemoryDump &dump);
    virtual void readMemoryBytes(const QString &space, quint32 start, quint32 size, char *buffer);
    virtual void writeMemory(const QString &space,
                             quint32 address,
                             quint32 value,
                             int elementSize,
                             bool byDisplaySize);
    virtual void
    writeMemoryBlock(const QString &space, quint32 start, quint32 size, const char *data);

    // Frames and registers.
    virtual const void *frameAt(int depth);
    virtual void frames(QVector<FrameRecord> &out);
    virtual void registerNames(QStringList &out);
    virtual void useThreadRegisters(const QVector<quint32> &values);
    virtual void useCurrentThreadRegisters();
    // The threads of the stopped program, as the back end's own system reports them; empty
    // for a back end without them (the threads window then asks the project's script).
    virtual void threads(QVector<ThreadRecord> &out);
    virtual int intSize();
    virtual void fixedRegisterGroupNames(QStringList &out);
    virtual QVector<RegisterDescription> fixedRegisterGroup(const QString &name);
    virtual void registerGroupNames(QStringList &out);
    virtual QVector<RegisterDescription> registerGroup(const QString &name);
    // The register's value, read at its address (RegisterDescription::address); false when
    // it cannot be read.
    virtual bool readRegister(quint32 address, int size, quint64 &value);
    // Writes the register at its address; false when it cannot be written.
    virtual bool writeRegister(quint32 address, int size, quint64 value);
    // The names of the local variables and arguments of the frame (null: the innermost), in
    // the order the debug information lists them; empty for a back end without them.
    virtual void localNames(const void *frame, QStringList &out);

    // Breakpoints. The place operations return a breakpoint the back end keeps until
    // removeBreakpoint, or throw DebuggerBreakpointFailure. Trigger types, actions and hardware
    // options are the back end's own texts (breakpointTriggerTypes, breakpointActions,
    // hardwareBreakpointOptions); an empty one means the back end's default. An expression
    // breakpoint whose context names a file and a line is a conditional breakpoint there.
    virtual DebuggerBreakpoint *placeSourceBreakpoint(const QString &executable,
                                                      const Path &file,
                                                      int line,
                                                      int ignoreCount,
                                                      bool hardware,
                                                      bool temporary,
                                                      const QString &action,
                                                      const QString &hardwareOption);
    virtual DebuggerBreakpoint *placeExpressionBreakpoint(const DebugContext &context,
                                                          const QString &expression,
                                                          const QString &triggerType,
                                                          int ignoreCount,
                                                          bool hardware,
                                                          bool temporary,
                                                          const QString &action,
                                                          const QString &hardwareOption);
    virtual void removeBreakpoint(DebuggerBreakpoint *breakpoint);
    virtual void setExceptionCaught(const QString &name, bool caught);
    virtual void exceptionCategories(QStringList &out);
    virtual void exceptionNames(const QString &category, QStringList &out);
    virtual bool isExceptionCaughtByDefault(const QString &name);
    virtual void breakpointTriggerTypes(QStringList &out);
    virtual void breakpointActions(QStringList &out);
    virtual void hardwareBreakpointOptions(const QString &action, QStringList &out);
    virtual void breakpointLines(const QString &executable, const Path &file, QVector<int> &out);
    virtual void symbolNames(const QString &executable, bool functions, QStringList &out);
    virtual void sourceFiles(const QString &executable, QStringList &out);
    virtual void loadSymbols(const Path &file, quint32 loadAddress);
    virtual void unloadSymbols(const Path &file);

    // Trace and execution counts; empty for a back end without them.
    virtual bool isTraceEnabled();
    virtual void setTraceEnabled(bool on);
    virtual void clearTrace();
    virtual bool sourceLineRange(quint32 pc, quint32 &start, quint32 &end);
    virtual void clearExecutionCounts();
    // The records whose kind bit is in kindsMask (bit kind - 1), at most count of them from
    // the position-th such record; recordCount is the number of such records in the buffer.
    virtual void traceRecords(quint32 kindsMask,
                              quint32 position,
                              quint32 count,
                              QVector<TraceRecord> &out,
                              quint32 &recordCount);
    virtual void executionCounts(QVector<ExecutionCount> &out);

    // Disassembly: a listing around the address set last; lines are 0-based.
    virtual void disassemblyLines(QStringList &out);
    virtual quint32 addressOfLine(int line); // NoAddress for none
    using DebuggerService::addressOfLine;
    virtual void scrollDisassembly(int direction);
    virtual void disassemblyModes(QStringList &out);
    virtual void setDisassemblyMode(const QString &name);
    virtual void updateDisassembly();
    virtual bool symbolAtAddress(quint32 address, QString &name, quint32 &start);

    // Executables loaded in the session; the back end keeps the files it hands out.
    virtual void loadedExecutables(QStringList &out);
    virtual ExecutableFile *executableFile(const QString &name);
};

// Registers the back end as Service<DebuggerBackEnd> and, for the editors, as
// Service<DebuggerService>, for the life of this object (tests, a debugging session).
class DebuggerBackEndRegistration
{
public:
    explicit DebuggerBackEndRegistration(DebuggerBackEnd *backEnd);
    ~DebuggerBackEndRegistration();
    DebuggerBackEndRegistration(const DebuggerBackEndRegistration &) = delete;
    DebuggerBackEndRegistration &operator=(const DebuggerBackEndRegistration &) = delete;

private:
    DebuggerService *m_previousService;
    DebuggerBackEnd *m_previousBackEnd;
};
