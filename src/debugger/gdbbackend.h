#pragma once

#include "debugger/debuggerbackend.h"
#include "debugger/elfexecutablefile.h"
#include "debugger/gdbmirecord.h"
#include "debugger/gdbmivalue.h"
#include "debugger/targetmodel.h"
#include "foundation/path.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Platform {
class ChildProcess;
}

// A back end on gdb's machine interface (gdb --interpreter=mi3), for native programs and for
// remote targets that gdb reaches with "target remote". Expressions are evaluated by the
// environment's expression language, with gdb reading symbols, types, memory and registers.
// Every exchange has a deadline: a gdb that hangs is killed, and one that ends (or is killed)
// is reported through lastError() and the operations' failures, never waited for.
// While the program runs, the thread's events can go on (setEventsWhileRunning): the window
// stays live and a break reaches the program through interrupt(). Breakpoints set, removed,
// enabled or disabled meanwhile take effect in the running program: it stops briefly for them
// (one stop for every change made before the wait reads on), and the wait lets it run on
// without returning. Nothing else talks to gdb then: every other operation answers "not
// available" at once.
// Trace records and execution counts are not served: gdb has none.
class GdbBackEnd : public DebuggerBackEnd, public TargetModel
{
public:
    GdbBackEnd();
    ~GdbBackEnd() override;

    // Starts gdb on the executable (gdbProgram: the gdb to run, "gdb" from PATH by default).
    // False with lastError() set when gdb cannot be started or refuses the file.
    bool start(const QString &executable, const QString &gdbProgram = QStringLiteral("gdb"));
    // Connects to a remote target ("host:port") instead of running the program here.
    bool connectRemote(const QString &address);
    bool isAlive() const;
    QString lastError() const { return m_lastError; }
    // Milliseconds that one exchange may take before gdb counts as hung; an interrupted program
    // must stop within it too. Running the program until it stops has its own deadline, after
    // which the program is interrupted: 0 or less waits for as long as the program runs.
    void setExchangeDeadline(int milliseconds) { m_exchangeDeadline = milliseconds; }
    void setRunDeadline(int milliseconds) { m_runDeadline = milliseconds; }
    // Whether the thread's events are processed while the program runs (the application's
    // event loop must exist). The back end must not be destroyed from those events.
    void setEventsWhileRunning(bool on) { m_eventsWhileRunning = on; }
    // Before start: the terminal device the program gets as its console (a pseudo-terminal's
    // slave); without one its input and output go nowhere.
    void setInferiorTerminal(const QString &device) { m_inferiorTerminal = device; }

    // Execution; each waits until the program stops again. False when it did not stop (ended,
    // failed, or gdb died), with lastError() set; exited() tells whether the program ended.
    // Refused while the program runs already.
    bool run();
    bool continueRunning();
    bool stepInto();
    bool stepOver();
    bool stepOut();
    bool exited() const { return m_exited; }
    int exitCode() const { return m_exitCode; }
    // The signal that ended the program ("SIGABRT (Aborted)"); empty when it exited itself.
    QString exitSignal() const { return m_exitSignal; }
    QString stopReason() const { return m_stopReason; }
    // Whether an execution command waits for the program to stop.
    bool isRunning() const { return m_running; }
    // Asks the running program to stop, without waiting: the execution command that waits
    // returns with the stop (reason "signal-received"). False when no program runs or gdb
    // does not take the request; a second request while the first is under way is the first.
    // Asked while the program stands for a breakpoint change, it stays stopped there.
    bool interrupt();
    // Ends gdb and the program; while the program runs too (the waiting command then fails).
    void stop();

    // DebuggerService
    int lineOfAddress(quint32 address) override;
    void setDisassemblyAddress(quint32 address) override;
    bool setNextStatement(const Path &file, int line) override;
    DebuggerBreakpoint *setBreakpoint(QString &error,
                                      const Path &file,
                                      int line,
                                      int number,
                                      bool enabled,
                                      bool temporary,
                                      QString &condition,
                                      QString &location) override;
    quint32 addressOfLine(QString &error, const Path &file, int line) override;
    quint32 addressOfLine(int line) override;

    // DebuggerBackEnd
    void evaluate(const DebugContext &context,
                  const QString &expression,
                  ExpressionValue &result) override;
    bool walkExpression(const DebugContext &context,
                        const QString &name,
                        const QString &key,
                        VariableListBuilder *builder) override;
    void
    assign(const DebugContext &context, const QString &key, const ExpressionValue &value) override;
    bool canDereference(quint32 address) override;
    int isValidAddress(const QString &space, quint32 address) override;
    quint64 targetAddress(const QString &space, quint32 address) override;
    void readMemory(const QString &space,
                    quint32 start,
                    quint32 size,
                    int elementSize,
                    bool byDisplaySize,
                    MemoryDump &dump) override;
    void readMemoryBytes(const QString &space, quint32 start, quint32 size, char *buffer) override;
    void writeMemory(const QString &space,
                     quint32 address,
                     quint32 value,
                     int elementSize,
                     bool byDisplaySize) override;
    void
    writeMemoryBlock(const QString &space, quint32 start, quint32 size, const char *data) override;
    const void *frameAt(int depth) override;
    void frames(QVector<FrameRecord> &out) override;
    void registerNames(QStringList &out) override;
    void threads(QVector<ThreadRecord> &out) override;
    int intSize() override;
    void fixedRegisterGroupNames(QStringList &out) override;
    QVector<RegisterDescription> fixedRegisterGroup(const QString &name) override;
    void registerGroupNames(QStringList &out) override;
    QVector<RegisterDescription> registerGroup(const QString &name) override;
    bool readRegister(quint32 address, int size, quint64 &value) override;
    bool writeRegister(quint32 address, int size, quint64 value) override;
    void localNames(const void *frame, QStringList &out) override;
    DebuggerBreakpoint *placeSourceBreakpoint(const QString &executable,
                                              const Path &file,
                                              int line,
                                              int ignoreCount,
                                              bool hardware,
                                              bool temporary,
                                              const QString &action,
                                              const QString &hardwareOption) override;
    DebuggerBreakpoint *placeExpressionBreakpoint(const DebugContext &context,
                                                  const QString &expression,
                                                  const QString &triggerType,
                                                  int ignoreCount,
                                                  bool hardware,
                                                  bool temporary,
                                                  const QString &action,
                                                  const QString &hardwareOption) override;
    void removeBreakpoint(DebuggerBreakpoint *breakpoint) override;
    void setExceptionCaught(const QString &name, bool caught) override;
    void exceptionCategories(QStringList &out) override;
    void exceptionNames(const QString &category, QStringList &out) override;
    bool isExceptionCaughtByDefault(const QString &name) override;
    void breakpointTriggerTypes(QStringList &out) override;
    void breakpointActions(QStringList &out) override;
    void hardwareBreakpointOptions(const QString &action, QStringList &out) override;
    void breakpointLines(const QString &executable, const Path &file, QVector<int> &out) override;
    void symbolNames(const QString &executable, bool functions, QStringList &out) override;
    void sourceFiles(const QString &executable, QStringList &out) override;
    void loadSymbols(const Path &file, quint32 loadAddress) override;
    void unloadSymbols(const Path &file) override;
    void disassemblyLines(QStringList &out) override;
    void scrollDisassembly(int direction) override;
    void disassemblyModes(QStringList &out) override;
    void setDisassemblyMode(const QString &name) override;
    void updateDisassembly() override;
    bool symbolAtAddress(quint32 address, QString &name, quint32 &start) override;
    void loadedExecutables(QStringList &out) override;
    ExecutableFile *executableFile(const QString &name) override;

    // TargetModel
    bool lookupSymbol(const DebugContext &context,
                      const QString &name,
                      quint64 &address,
                      TargetTypePtr &type) override;
    TargetTypePtr lookupType(const QString &name) override;
    void readMemory(quint64 address, int size, char *out) override;
    void writeMemory(quint64 address, int size, const char *data) override;
    bool readRegister(const QString &name, quint64 &value, int &size) override;
    bool writeRegister(const QString &name, quint64 value) override;
    int pointerSize() const override { return m_pointerSize; }
    int longSize() const override { return m_longSize; }

    // One exchange: sends the command and returns its result record (klass "error" with the
    // message in results["msg"] on failure, for a dead or hung gdb, and while the program
    // runs). Console output of the command is appended to console when given.
    GdbMiRecord exchange(const QString &command, QString *console = nullptr);

    // Forgets what was read of the stopped program (its frames, registers and memory), so that
    // the next question goes to gdb again: a command that went past this back end may have
    // moved the program.
    void rereadStoppedProgram() { forgetReadValues(); }

    // The source line that gdb's line table gives for a code address.
    struct SourceLine
    {
        Path file;        // the file's full name when gdb knows it, else as recorded
        QString function; // the function that holds the address, when gdb names one
        int line = 0;
    };
    // False for an address without line information (or no code at all).
    bool sourceLineAt(quint32 address, SourceLine &out);

private:
    class Breakpoint;
    class BreakpointChange;

    // The next whole line of gdb's output if one is there (Line), gdb gone with m_lastError
    // saying why (Ended), or nothing yet.
    enum class ReadStep { Line, Ended, Nothing };
    ReadStep takeLine(QByteArray &line);
    bool readLine(QByteArray &line, qint64 deadline);
    // The next line while the program runs; false when gdb ended, was stopped, or the
    // deadline passed (runDeadlinePassed then tells whether it was the run's own).
    bool readRunLine(QByteArray &line, qint64 runDeadline, bool &runDeadlinePassed);
    // Waits up to the time for gdb's output, with the thread's events when asked for.
    void waitForOutput(int milliseconds);
    // Takes in what gdb says about the program's process.
    void noteProcess(const GdbMiRecord &record);
    // Ends the program's process if it outlived gdb.
    void endOrphanedProgram();
    bool send(const QByteArray &bytes, qint64 deadline);
    void died(const QString &reason);
    bool waitForStop();
    // Takes in a record read while the program runs: its process, its stop, or gdb giving up
    // on the command that ran it.
    void takeRunRecord(const GdbMiRecord &record);
    // Stops the running program for a breakpoint change and waits for the stop; false (with
    // lastError()) when gdb refused, hung or died. A stop that was not the change's own (a
    // breakpoint, the end, a break asked for) ends the run as usual.
    bool pauseForChange();
    // Lets the program run on after the stop for breakpoint changes.
    void resumeAfterChange();
    bool resume(const QString &command);
    void forgetStopState();
    // The values read from the stopped program: no longer true once it ran.
    void forgetReadValues();
    // After gdb refused or gave up on an execution command: when the kernel says that the
    // program's process has ended (killed from outside while gdb held it), gdb lets go of it
    // and the end is recorded as any other end. False when the program is still there.
    bool noteProgramEnd();
    // "The program exited with code 0", "The program ended with signal SIGKILL (Killed)".
    QString endText() const;
    // Takes in a *stopped record: the reason, and how the program ended when it did.
    void noteStop(const GdbMiRecord &record);
    void selectFrame(const DebugContext &context);
    QString evaluateText(const QString &expression, bool *ok);
    quint64 evaluateNumber(const QString &expression, bool *ok);
    TargetTypePtr typeFromName(const QString &name, int depth);
    QString consoleCommand(const QString &command, bool *ok);
    // The code addresses of a source file's lines, in gdb's order; false when gdb knows no
    // such file.
    bool lineTable(const Path &file, QVector<QPair<int, quint64>> &out);
    struct RegisterEntry
    {
        RegisterDescription description;
        QStringList groups;
    };
    const QVector<RegisterEntry> &registerTable();
    QVector<RegisterDescription> registersOf(const QString &group);
    // The full address of a 32-bit address the windows pass: the running program's mapping
    // whose low 32 bits hold it (a position-independent program lies far above 4 GiB), else
    // the address as it is.
    quint64 widen(quint32 address);
    // The code range [start, end) of the function gdb finds at the address; false when none.
    bool functionRange(quint64 address, quint64 &start, quint64 &end);
    void appendInstruction(const GdbMiValue &instruction);
    // The text of a 1-based line of a source file, read once; empty when unknown.
    QString sourceLineText(const QString &file, int line);
    DebuggerBreakpoint *keep(const GdbMiValue &bkpt, bool hardware, const QString &kind);
    // The names of one list, read from gdb once since the program last ran.
    enum NameList { SourceFiles, Functions, Variables, NameListCount };
    struct KeptNames
    {
        QStringList names;
        bool known = false;
    };
    void keptNames(NameList list, QStringList &out);
    void forgetKeptNames();

    std::unique_ptr<Platform::ChildProcess> m_gdb;
    QByteArray m_pending;
    int m_nextToken = 1;
    int m_exchangeDeadline = 30000;
    int m_runDeadline = 120000;
    bool m_eventsWhileRunning = false;
    QString m_inferiorTerminal;
    bool m_running = false;
    QByteArray m_interruptToken; // of the interrupt sent in this run
    qint64 m_interruptDeadline = 0;
    bool m_breakAsked = false;        // the run ends with its next stop
    bool m_stoppedForChanges = false; // the program stands for breakpoint changes
    int m_changingBreakpoints = 0;    // breakpoint changes under way (they may stop the run)
    QString m_runFailure;             // why gdb gave up on the command that ran the program
    qint64 m_programPid = 0;          // the program's process while gdb has one
    QString m_lastError;
    QString m_executable;
    bool m_exited = false;
    int m_exitCode = 0;
    // The signal that ended the program with its meaning ("SIGABRT (Aborted)"), else empty.
    QString m_exitSignal;
    QString m_stopReason;
    QString m_stopSignal; // the signal the program stopped with, when it did
    bool m_stopped = false;
    int m_pointerSize = 8;
    int m_longSize = 8;
    QHash<QString, TargetTypePtr> m_types;
    QMap<quint64, QByteArray> m_memoryCache; // 256-byte blocks read since the last stop
    QVector<FrameRecord> m_frames;
    bool m_framesKnown = false;
    int m_selectedFrame = -1;
    std::vector<std::unique_ptr<Breakpoint>> m_breakpoints;
    QStringList m_disassembly;
    QVector<quint32> m_disassemblyAddresses; // NoAddress for a source or function line
    QString m_disassemblyFunction;           // the function of the last instruction listed
    quint64 m_disassemblyStart = 0;
    quint64 m_disassemblyEnd = 0;
    int m_disassemblyMode = 0;
    QHash<QString, QStringList> m_sourceLines;
    // The line tables asked for since the program last ran: an editor's margin asks once a
    // line while it paints.
    QHash<QString, QVector<QPair<int, quint64>>> m_lineTables;
    // The program's source files, functions and variables, since it last ran.
    KeptNames m_keptNames[NameListCount];
    std::unique_ptr<ElfExecutableFile> m_elf;
    QVector<RegisterEntry> m_registers;
    bool m_registersKnown = false;
    // The registers' values (by gdb's number) read since the last stop, in one frame.
    QHash<quint32, quint64> m_registerValues;
    bool m_registerValuesKnown = false;
    int m_registerValuesFrame = -1;
    QVector<QPair<quint64, quint64>> m_mappings; // start, end of the program's mappings
    bool m_mappingsKnown = false;
    QMap<QString, QString> m_caughtExceptions; // exception name -> gdb catchpoint number
};
