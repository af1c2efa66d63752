/*
 * Drives a real gdb over small C programs compiled for the test and checks what the back end makes
 * of its answers. The usual course is to start gdb on a program, place breakpoints, run to a stop,
 * and then read frames, values, registers or memory of the stopped program. The plain program is
 * built once by initTestCase and shared, while the tests that need gdb start their own. Some tests
 * put a script in gdb's place, and others act on a running program from timers, since run() does
 * not return before the program stops or ends.
 */
#include "recordingbuilder.h"
#include "testprogram.h"
#include "testregistry.h"

#include "../support/processlookup.h"
#include "../support/testdeadlines.h"
#include "../support/testfiles.h"

#include "debugger/executablefile.h"
#include "debugger/gdbbackend.h"
#include "platform/monotonicclock.h"
#include "platform/pseudoterminal.h"
#include "script/expressions/parserexception.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>

#include <signal.h>

namespace {

// Returns the value, or the failure as text with "parser: " or "memory: " in front. One QCOMPARE
// then covers both outcomes, and an unexpected failure shows its message where the value should
// be. Strings come back as their text, other kinds in decimal.
QString evaluated(GdbBackEnd &gdb, const QString &expression, const DebugContext &context = {})
{
    try {
        ExpressionValue value;
        gdb.evaluate(context, expression, value);
        return value.kind() == ExpressionValue::String ? value.text() : value.toString(10);
    } catch (const ParserException &e) {
        return QStringLiteral("parser: ") + e.message();
    } catch (const MemoryAccessException &e) {
        return QStringLiteral("memory: ") + e.message();
    }
}

QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    return writeShellScript(dir.filePath(name), body);
}

// Runs what once the program says that it loops (it makes the file "<program>.spinning"
// once),
// from the events that go on while it runs. The caller keeps the timer no longer than what
// it refers to.
std::unique_ptr<QTimer> whenProgramSpins(const QString &executable,
                                         std::function<void(qint64 pid)> what)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(20);
    QTimer *timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, [timer, executable, what] {
        // Two signs are needed. A process alone may still be loading its libraries, and the marker
        // file alone may remain from an earlier run, which is why the callers delete it before
        // they run the program.
        const QList<qint64> running = ProcessLookup::processesRunning(executable);
        if (running.isEmpty() || !QFile::exists(executable + QStringLiteral(".spinning")))
            return;
        // Stopping before the call keeps it to a single one: the callback may handle events
        // itself, and a timer still ticking would call it again from inside. The captured pointer
        // does not own the timer; the connection ends together with the timer that the caller
        // holds.
        timer->stop();
        what(running.first());
    });
    poll->start();
    return poll;
}

// The CPU time the process has used, in clock ticks; -1 when it is gone.
qint64 processTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The second field of the line is the command name in parentheses, which may itself contain
    // blanks and parentheses, so the split begins after the last ')' and the blank behind it.
    // Index 0 is then field 3, the state, and index 11 is field 14, the time spent in user mode. A
    // line with too few fields gives -1 like a missing process.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 11 ? fields.at(11).toLongLong() : -1;
}

// Places a source breakpoint and says how it went: "set <where>", "pending ..." or the failure.
QString placedAt(GdbBackEnd &gdb, const Path &file, int line, DebuggerBreakpoint **out = nullptr)
{
    try {
        DebuggerBreakpoint *placed = gdb.placeSourceBreakpoint(
                QString(), file, line, 0, false, false, QString(), QString());
        if (out)
            *out = placed;
        // A resolved breakpoint describes itself by path and line, and fileName() drops the
        // directories: "/tmp/a/spinner.c:8" gives "set spinner.c:8" wherever the temporary
        // directory lies. out is filled for a pending breakpoint too, and stays untouched when the
        // placing throws.
        return placed->resolved()
                       ? QStringLiteral("set ") + QFileInfo(placed->description()).fileName()
                       : placed->message();
    } catch (const DebuggerBreakpointFailure &failure) {
        return failure.message();
    }
}

} // namespace

class tst_GdbBackEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void debugsARealProgram();
    void theProgramsConsoleIsTheTerminalGiven();
    void badInputIsRefusedAndGdbLivesOn();
    void backslashesReachGdbUnchanged_data();
    void backslashesReachGdbUnchanged();
    void editorOperationsAndBreakpointKinds();
    void registerGroupsAndExceptions();
    void registerValuesAndThreadsOfTheStoppedProgram();
    void positionIndependentProgramAtFullAddresses();
    void calleesAndSourceLinesOfFunctions();
    void sourceLineOfAnAddress_data();
    void sourceLineOfAnAddress();
    void programEndsAndRefusalsAreReported_data();
    void programEndsAndRefusalsAreReported();
    void deadOrHungGdbIsReported_data();
    void deadOrHungGdbIsReported();
    void aRunningProgramIsInterruptedOrEnded_data();
    void aRunningProgramIsInterruptedOrEnded();
    void breakpointChangesReachTheRunningProgram_data();
    void breakpointChangesReachTheRunningProgram();

private:
    QTemporaryDir m_dir;
    QString m_program;
};

void tst_GdbBackEnd::initTestCase()
{
    // The tests that debug m_program rely on the line numbers and symbols of this one build. When
    // a check in initTestCase fails, QTest does not run the test functions at all.
    QVERIFY(m_dir.isValid());
    QString error;
    // Not position independent, so that globals and code lie at 32-bit addresses.
    m_program = compileTestProgram(m_dir, error, {QStringLiteral("-no-pie")});
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
}

void tst_GdbBackEnd::debugsARealProgram()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));

    DebuggerBreakpoint *breakpoint = gdb.placeSourceBreakpoint(QString(),
                                                               Path(m_dir.filePath("program.c")),
                                                               19,
                                                               0,
                                                               false,
                                                               false,
                                                               QString(),
                                                               QString());
    QVERIFY(breakpoint);
    QVERIFY(breakpoint->resolved());
    QVERIFY2(breakpoint->description().endsWith("program.c:19"),
             qPrintable(breakpoint->description()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    QCOMPARE(gdb.stopReason(), QStringLiteral("breakpoint-hit"));

    // The recursion: four calls of factorial under main.
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QStringList stack;
    for (const FrameRecord &frame : frames)
        stack << QStringLiteral("%1:%2").arg(frame.function).arg(frame.line);
    QCOMPARE(stack,
             QStringList(
                     {"factorial:19", "factorial:20", "factorial:20", "factorial:20", "main:30"}));
    // Frames count from 0, the innermost, to 4, main. An index past the end gives a frame that
    // tests as false.
    QCOMPARE(gdb.frameAt(4), frames[4].frame);
    QVERIFY(!gdb.frameAt(5));

    // Evaluation by the expression language, gdb reading symbols and memory.
    QCOMPARE(evaluated(gdb, "n"), QStringLiteral("1"));
    // numbers holds 1 to 5, so elements 2 and 4 add up to 3 + 5 = 8.
    QCOMPARE(evaluated(gdb, "numbers[2] + numbers[4]"), QStringLiteral("8"));
    QCOMPARE(evaluated(gdb, "origin.x"), QStringLiteral("15"));
    QCOMPARE(evaluated(gdb, "calls"), QStringLiteral("4"));
    QCOMPARE(evaluated(gdb, "greeting[1]"), QStringLiteral("101"));
    // An int, an unsigned int and a char[8] make up the 16 bytes of struct point. A pointer to it
    // takes 8, as the program is a 64-bit one.
    QCOMPARE(evaluated(gdb, "sizeof(origin)"), QStringLiteral("16"));
    QCOMPARE(evaluated(gdb, "sizeof(struct point)"), QStringLiteral("16"));
    QCOMPARE(evaluated(gdb, "sizeof(struct point *)"), QStringLiteral("8"));
    QCOMPARE(evaluated(gdb, "((struct point *)&origin)->flags"), QStringLiteral("15"));
    // The frame in the context decides which n is meant: the innermost call has 1 and its caller
    // 2. p and total are found the same way, in main's frame.
    DebugContext outer;
    outer.frame = frames[1].frame;
    QCOMPARE(evaluated(gdb, "n", outer), QStringLiteral("2"));
    DebugContext inMain;
    inMain.frame = frames[4].frame;
    QCOMPARE(evaluated(gdb, "p->x + total", inMain), QStringLiteral("30"));
    QVERIFY(evaluated(gdb, "nosuch + 1").startsWith("parser: nosuch"));

    // Assignments write the program's memory, as gdb itself then reads it.
    QCOMPARE(evaluated(gdb, "origin.flags=~origin.flags"), QStringLiteral("4294967280"));
    // gdb is asked directly here, past the expression language, so the check does not rest on a
    // value that the back end might have kept for itself. The 15 in flags, inverted as 32 unsigned
    // bits, is 4294967280.
    QCOMPARE(gdb.exchange("-data-evaluate-expression origin.flags").results["value"].text(),
             QStringLiteral("4294967280"));
    QCOMPARE(evaluated(gdb, "calls++"), QStringLiteral("5"));
    gdb.assign(outer, QStringLiteral("n"), ExpressionValue::fromSigned(7));
    QCOMPARE(gdb.exchange("-data-evaluate-expression calls").results["value"].text(),
             QStringLiteral("5"));
    QCOMPARE(evaluated(gdb, "n", outer), QStringLiteral("7"));
    // The caller's n goes back to 2, because the program runs on later in the test and goes on
    // working with it.
    gdb.assign(outer, QStringLiteral("n"), ExpressionValue::fromSigned(2));

    // The struct walked for the variable views.
    RecordingBuilder builder;
    // label is an array of 8 characters, and the answer String makes one text of it that ends at
    // the zero byte, instead of eight rows. The answer is looked up by the full key origin.label,
    // although the row is headed by the member's name alone.
    builder.modes.insert("origin.label", qMakePair(VariableDisplayMode::String, 8));
    QVERIFY(gdb.walkExpression(DebugContext(), "origin", "origin", &builder));
    QCOMPARE(builder.log,
             QStringList({"setContext 0",
                          "beginStructure origin origin struct point 16",
                          "addValue x origin.x 15 int",
                          "addValue flags origin.flags 4294967280 unsigned int",
                          "arrayDisplayMode origin.label char 8",
                          "addValue label origin.label \"origin\" char [8]",
                          "endStructure"}));
    builder.log.clear();
    builder.modes.insert("greeting", qMakePair(VariableDisplayMode::String, 0));
    QVERIFY(gdb.walkExpression(DebugContext(), "greeting", "greeting", &builder));
    QCOMPARE(builder.log.last(),
             QStringLiteral("addValue greeting greeting \"hello\" const char *"));

    // Memory and registers.
    bool ok = false;
    // gdb may put the symbol's name behind the address, so section() keeps the first word, and
    // base 0 lets toULongLong accept the 0x in front. The cast to quint32 loses nothing, since
    // this program was linked at 32-bit addresses.
    const quint32 numbers = quint32(gdb.exchange("-data-evaluate-expression &numbers")
                                            .results["value"]
                                            .text()
                                            .section(' ', 0, 0)
                                            .toULongLong(&ok, 0));
    QVERIFY(ok);
    char bytes[20];
    try {
        gdb.readMemoryBytes(QString(), numbers, 20, bytes);
    } catch (const MemoryAccessException &e) {
        QFAIL(qPrintable(e.message()));
    }
    qint32 values[5];
    // The bytes are copied and not read through a cast pointer, because a char array need not be
    // aligned for qint32.
    std::memcpy(values, bytes, sizeof values);
    QCOMPARE(QVector<qint32>(values, values + 5), QVector<qint32>({1, 2, 3, 4, 5}));
    EntryDumper entry;
    // Twelve bytes into numbers lies element 3, whose value is 4.
    gdb.readMemory(QString(), numbers + 12, 4, 4, false, entry);
    QCOMPARE(entry.value(), 4u);
    QCOMPARE(gdb.isValidAddress(QString(), numbers), 1);
    QCOMPARE(gdb.isValidAddress(QString(), 0), 0);
    QVERIFY_EXCEPTION_THROWN(gdb.readMemoryBytes(QString(), 0, 4, bytes), MemoryAccessException);
    QStringList registers;
    gdb.registerNames(registers);
    QVERIFY(registers.contains("rip"));
    // @rip is evaluated in the default context, the innermost frame, and has to equal that frame's
    // address. readRegister takes no context and follows the frame of the last evaluation, so in
    // this order both read the same rip.
    QCOMPARE(evaluated(gdb, "@rip"), QString::number(frames[0].address));
    quint64 rip = 0;
    QVERIFY(gdb.readRegister(quint32(registers.indexOf("rip")), 8, rip));
    QCOMPARE(rip, quint64(frames[0].address));
    QVERIFY(evaluated(gdb, "@nosuch").startsWith("parser: "));

    // Disassembly of the function, and the symbol at an address inside it.
    QString symbol;
    quint32 start = 0;
    QVERIFY(gdb.symbolAtAddress(frames[0].address, symbol, start));
    QCOMPARE(symbol, QStringLiteral("factorial"));
    // symbolAtAddress has turned an address inside the function into the function's start. The
    // listing begins there, which makes row 1 the instruction at offset 0.
    gdb.setDisassemblyAddress(start);
    QStringList lines;
    gdb.disassemblyLines(lines);
    QVERIFY(lines.size() > 5);
    // The function's name heads its rows, which name their offsets.
    QCOMPARE(lines[0], QStringLiteral("<factorial>:"));
    QVERIFY2(lines[1].contains("<+0>"), qPrintable(lines[1]));
    // Row 0 is the heading and stands for no instruction, so it has no address, and neither has
    // the index just past the last row. For the rows between, the two lookups undo each other, as
    // row 1 and start show.
    QCOMPARE(gdb.addressOfLine(0), DebuggerBackEnd::NoAddress);
    QCOMPARE(gdb.lineOfAddress(start), 1);
    QCOMPARE(gdb.addressOfLine(1), start);
    QVERIFY(gdb.lineOfAddress(frames[0].address) > 0);
    QCOMPARE(gdb.addressOfLine(lines.size()), DebuggerBackEnd::NoAddress);

    // The executable's symbols come from its ELF file.
    QStringList executables;
    gdb.loadedExecutables(executables);
    QCOMPARE(executables, QStringList(m_program));
    ExecutableFile *file = gdb.executableFile(m_program);
    QVERIFY(file);
    bool foundNumbers = false;
    file->restartSymbols();
    // The loop goes through the whole table, which nextSymbol() ends with a null pointer. The size
    // of 20 is five ints of 4 bytes.
    while (auto next = file->nextSymbol()) {
        QString name;
        next->name(name);
        if (name == QLatin1String("numbers")) {
            foundNumbers = true;
            QCOMPARE(quint32(next->value()), numbers);
            QCOMPARE(next->size(), 20u);
        }
    }
    QVERIFY(foundNumbers);

    // Stepping: out of the innermost call, then over a line, then to the end.
    gdb.removeBreakpoint(breakpoint);
    // Leaving the innermost call takes the stack from five frames to four, with factorial still on
    // top.
    QVERIFY2(gdb.stepOut(), qPrintable(gdb.lastError()));
    gdb.frames(frames);
    QCOMPARE(frames.size(), 4);
    QCOMPARE(frames[0].function, QStringLiteral("factorial"));
    QVERIFY2(gdb.stepOver(), qPrintable(gdb.lastError()));
    gdb.frames(frames);
    QCOMPARE(frames[0].line, 21);
    // continueRunning() returns true for a stop, so the end of the program gives false as well.
    // exited() and exitCode() are what tell a normal end from a command that failed.
    QVERIFY(!gdb.continueRunning());
    QVERIFY(gdb.exited());
    QCOMPARE(gdb.exitCode(), 0);
}

void tst_GdbBackEnd::theProgramsConsoleIsTheTerminalGiven()
{
    // The exit code reports what the program saw: 4 when standard input and output are both
    // terminals, 5 when one of them is not, and 1 when no line arrived. The prompt has no line
    // end, so it is flushed before the program waits for its answer.
    const QByteArray source = "#include <stdio.h>\n"
                              "#include <unistd.h>\n"
                              "int main(void)\n"
                              "{\n"
                              "    char line[64] = \"\";\n"
                              "    printf(\"Your name? \");\n"
                              "    fflush(stdout);\n"
                              "    if (!fgets(line, sizeof line, stdin))\n"
                              "        return 1;\n"
                              "    printf(\"hello %s\", line);\n"
                              "    return isatty(0) && isatty(1) ? 4 : 5;\n"
                              "}\n";
    QString problem;
    const QString program = compileProgram(m_dir, source, QStringLiteral("asks"), problem);
    QVERIFY2(!program.isEmpty(), qPrintable(problem));
    Platform::PseudoTerminal terminal;
    QVERIFY2(terminal.open(), terminal.errorString().constData());
    // Typed ahead: the terminal keeps the line until the program reads it.
    QCOMPARE(terminal.write("Ada\r"), 4);
    GdbBackEnd gdb;
    // The program blocks in fgets if the typed line does not reach it. This limit, in
    // milliseconds, then ends the run instead of leaving the test to hang.
    gdb.setRunDeadline(60000);
    gdb.setInferiorTerminal(QString::fromLocal8Bit(terminal.slavePath()));
    QVERIFY2(gdb.start(program), qPrintable(gdb.lastError()));
    QVERIFY(!gdb.run());
    QCOMPARE(gdb.lastError(), QStringLiteral("The program exited with code 4"));
    QByteArray output;
    const uint64_t deadline = Platform::monotonicMilliseconds() + eventDeadlineMs;
    // The output may still lie in the terminal when gdb reports the exit, so it is gathered until
    // the greeting is there or the time is up. Waiting for "Ada" would not do, since the
    // terminal's echo can bring that alone. The terminal writes the program's line end as \r\n,
    // just as it turned the typed \r into the line end that fgets waits for.
    while (!output.contains("hello Ada") && Platform::monotonicMilliseconds() < deadline) {
        terminal.readAvailable(output);
        QTest::qWait(20);
    }
    QVERIFY2(output.contains("Your name? "), output.constData());
    QVERIFY2(output.contains("hello Ada\r\n"), output.constData());
}

void tst_GdbBackEnd::badInputIsRefusedAndGdbLivesOn()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    // Source lines count from 1, so 0 is refused with an exception. A file that gdb does not know
    // is treated differently further down: the breakpoint comes back pending, unresolved and with
    // a message.
    QVERIFY_EXCEPTION_THROWN(
            gdb.placeSourceBreakpoint(
                    QString(), Path(m_program), 0, 0, false, false, QString(), QString()),
            DebuggerBreakpointFailure);
    // A line break in a text would start a second command of the user's choosing.
    QVERIFY_EXCEPTION_THROWN(
            gdb.placeExpressionBreakpoint(
                    DebugContext(), "calls\n-gdb-exit", 0, 0, false, false, QString(), QString()),
            DebuggerBreakpointFailure);
    DebuggerBreakpoint *pending = gdb.placeSourceBreakpoint(
            QString(), Path("no such file.c"), 3, 0, false, false, QString(), QString());
    QVERIFY(pending && !pending->resolved());
    QVERIFY(!pending->message().isEmpty());
    // Had the line break got through, gdb would have taken the second line for a command and
    // ended. The parser error and isAlive() together show that it did not.
    QVERIFY(evaluated(gdb, "numbers[0]\n-gdb-exit").startsWith("parser: "));
    QVERIFY(gdb.isAlive());
    // Before the program runs, gdb reads initialised data from the file.
    QCOMPARE(evaluated(gdb, "numbers[1]"), QStringLiteral("2"));
    // Starting a program that does not exist returns false and leaves the reason in lastError(),
    // also on a back end that already has gdb running.
    QVERIFY(!gdb.start(m_dir.filePath("missing")));
    QVERIFY(!gdb.lastError().isEmpty());
}

void tst_GdbBackEnd::backslashesReachGdbUnchanged_data()
{
    // A condition at line 20 (the first call of factorial, n == 4): it stops there only when
    // gdb reads the same C string the user wrote.
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("stops");
    // The C string "a\\n" is a, a backslash, n and the closing zero, 4 bytes. If one backslash
    // were lost on the way, gdb would read "a\n" with 3 bytes, so the first row would not stop and
    // the second one would. In the third row the string is a quote and the zero, 2 bytes.
    QTest::newRow("escaped backslash, true") << R"(sizeof("a\\n") == 4 && n == 4)" << true;
    QTest::newRow("escaped backslash, false") << R"(sizeof("a\\n") == 3)" << false;
    QTest::newRow("escaped quote") << R"(sizeof("\"") == 2 && n == 4)" << true;
}

void tst_GdbBackEnd::backslashesReachGdbUnchanged()
{
    QFETCH(QString, condition);
    QFETCH(bool, stops);
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    QString error;
    QString location;
    DebuggerBreakpoint *breakpoint = gdb.setBreakpoint(
            error, Path(m_dir.filePath("program.c")), 20, 0, true, false, condition, location);
    QVERIFY2(breakpoint, qPrintable(error));
    if (stops) {
        QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
        QCOMPARE(gdb.stopReason(), QStringLiteral("breakpoint-hit"));
        QCOMPARE(evaluated(gdb, "n"), QStringLiteral("4"));
    } else {
        QVERIFY(!gdb.run());
        QVERIFY(gdb.exited());
        QCOMPARE(breakpoint->hitCount(), 0);
    }
    // gdb shows the condition as the user wrote it.
    QVERIFY2(location.endsWith(QStringLiteral("if ") + condition), qPrintable(location));
}

void tst_GdbBackEnd::editorOperationsAndBreakpointKinds()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    const Path source(m_dir.filePath("program.c"));

    // The lines that have code, as the breakpoint dialog offers them, and their addresses.
    QVector<int> lines;
    gdb.breakpointLines(QString(), source, lines);
    QVERIFY2(lines.contains(19) && lines.contains(29) && !lines.contains(14),
             qPrintable(QString::number(lines.size())));
    QString error;
    const quint32 line19 = gdb.addressOfLine(error, source, 19);
    QVERIFY2(line19 != DebuggerBackEnd::NoAddress, qPrintable(error));
    QCOMPARE(gdb.addressOfLine(error, source, 14), DebuggerBackEnd::NoAddress);
    QVERIFY(error.contains("14"));
    error.clear();
    QCOMPARE(gdb.addressOfLine(error, Path("nosuch.c"), 3), DebuggerBackEnd::NoAddress);
    QVERIFY(!error.isEmpty());
    QStringList files;
    gdb.sourceFiles(QString(), files);
    QVERIFY(files.contains(m_dir.filePath("program.c")));
    QStringList functions;
    gdb.symbolNames(QString(), true, functions);
    QVERIFY(functions.contains("factorial") && functions.contains("main"));
    QVERIFY(!functions.contains("numbers"));
    QStringList variables;
    gdb.symbolNames(QString(), false, variables);
    QVERIFY(variables.contains("numbers") && variables.contains("origin"));
    QStringList triggers;
    gdb.breakpointTriggerTypes(triggers);
    QVERIFY(triggers.contains("Execute") && triggers.contains("Write"));

    // The editor's breakpoint, a condition at a line, and a function by name.
    QString condition = QStringLiteral("n == 2");
    QString location;
    DebuggerBreakpoint *conditional
            = gdb.setBreakpoint(error, source, 20, 0, true, false, condition, location);
    QVERIFY2(conditional, qPrintable(error));
    QVERIFY2(location.contains("program.c:20") && location.endsWith("if n == 2"),
             qPrintable(location));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    QCOMPARE(evaluated(gdb, "n"), QStringLiteral("2"));
    QCOMPARE(conditional->hitCount(), 1);
    QCOMPARE(conditional->kindText(), QStringLiteral("Condition"));
    gdb.removeBreakpoint(conditional);

    // Setting the next statement moves the program counter within the function only.
    QVERIFY(!gdb.setNextStatement(source, 29));
    QVERIFY(gdb.setNextStatement(source, 19));
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QCOMPARE(frames[0].line, 19);
    QCOMPARE(frames[0].address, line19);

    // An empty trigger type leaves the choice to what the expression names: a function gets
    // Execute and a variable gets Write. A type with an unknown name, such as Sideways below, is
    // refused with an exception.
    DebuggerBreakpoint *byName = gdb.placeExpressionBreakpoint(
            DebugContext(), "factorial", QString(), 0, false, false, QString(), QString());
    QVERIFY(byName->resolved());
    QCOMPARE(byName->kindText(), QStringLiteral("Execute"));
    DebuggerBreakpoint *watch = gdb.placeExpressionBreakpoint(
            DebugContext(), "calls", QString(), 0, false, false, QString(), QString());
    QCOMPARE(watch->kindText(), QStringLiteral("Write"));
    QVERIFY_EXCEPTION_THROWN(
            gdb.placeExpressionBreakpoint(
                    DebugContext(), "calls", "Sideways", 0, false, false, QString(), QString()),
            DebuggerBreakpointFailure);
    // The run below has to reach the end of the program, and a watch on calls or a breakpoint on
    // factorial could stop it before that.
    gdb.removeBreakpoint(watch);
    gdb.removeBreakpoint(byName);

    // A trace breakpoint prints and lets the program run to its end.
    DebuggerBreakpoint *trace
            = gdb.placeSourceBreakpoint(QString(), source, 17, 0, false, false, "Trace", QString());
    QCOMPARE(trace->kindText(), QStringLiteral("Trace"));
    QVERIFY(!gdb.continueRunning());
    QVERIFY(gdb.exited());
}

void tst_GdbBackEnd::registerGroupsAndExceptions()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    QVERIFY(gdb.placeSourceBreakpoint(QString(),
                                      Path(m_dir.filePath("program.c")),
                                      29,
                                      0,
                                      false,
                                      false,
                                      QString(),
                                      QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));

    QStringList fixed;
    gdb.fixedRegisterGroupNames(fixed);
    QCOMPARE(fixed, QStringList("CPU"));
    const QVector<RegisterDescription> cpu = gdb.fixedRegisterGroup("CPU");
    QStringList names;
    for (const RegisterDescription &reg : cpu)
        names << reg.name;
    QVERIFY2(names.contains("rip") && names.contains("rsp") && !names.contains("xmm0"),
             qPrintable(names.join(' ')));
    // gdb's unnamed register types ("*1" in its table) are described by their C names.
    QCOMPARE(cpu[names.indexOf("rsp")].description, QStringLiteral("void *"));
    QCOMPARE(cpu[names.indexOf("rip")].description, QStringLiteral("void (*)()"));
    QCOMPARE(cpu[names.indexOf("rax")].description, QStringLiteral("int64_t"));
    // gdb's groups general and all are left out of this list, as the general registers are already
    // offered by the fixed group CPU. float remains as a group of its own.
    QStringList groups;
    gdb.registerGroupNames(groups);
    QVERIFY2(groups.contains("float") && !groups.contains("general") && !groups.contains("all"),
             qPrintable(groups.join(' ')));
    // The register read by its address agrees with gdb's own view of it.
    const RegisterDescription rsp = cpu[names.indexOf("rsp")];
    quint64 value = 0;
    QVERIFY(gdb.readRegister(rsp.address, rsp.size, value));
    QCOMPARE(QString::number(value), evaluated(gdb, QStringLiteral("@rsp")));

    QStringList categories;
    gdb.exceptionCategories(categories);
    QCOMPARE(categories.size(), 1);
    QStringList exceptions;
    gdb.exceptionNames(categories[0], exceptions);
    QVERIFY(exceptions.contains("throw"));
    gdb.setExceptionCaught("throw", true);
    QCOMPARE(gdb.exchange("-break-list").results["BreakpointTable"]["body"].children().size(), 2);
    gdb.setExceptionCaught("throw", false);
    QCOMPARE(gdb.exchange("-break-list").results["BreakpointTable"]["body"].children().size(), 1);
}

void tst_GdbBackEnd::registerValuesAndThreadsOfTheStoppedProgram()
{
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    const Path source(m_dir.filePath("program.c"));
    QVERIFY(gdb.placeSourceBreakpoint(
            QString(), source, 19, 0, false, false, QString(), QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    // The program's one thread, where it stopped.
    QVector<ThreadRecord> threads;
    gdb.threads(threads);
    QCOMPARE(threads.size(), 1);
    QCOMPARE(threads[0].id, 1);
    QVERIFY(threads[0].current);
    QCOMPARE(threads[0].state, QStringLiteral("stopped"));
    QCOMPARE(threads[0].function, QStringLiteral("factorial"));
    QCOMPARE(threads[0].line, 19);
    QCOMPARE(threads[0].file.fileName(), QStringLiteral("program.c"));
    QVERIFY2(threads[0].targetId.contains(QStringLiteral("LWP")), qPrintable(threads[0].targetId));

    const QVector<RegisterDescription> cpu = gdb.fixedRegisterGroup("CPU");
    // Finds a register by name. QVERIFY cannot be used inside, because it returns without a value
    // where a RegisterDescription is due, so a missing register comes back with an empty name that
    // is checked after the calls.
    const auto named = [&](const char *name) {
        for (const RegisterDescription &reg : cpu) {
            if (reg.name == QLatin1String(name))
                return reg;
        }
        return RegisterDescription();
    };
    const RegisterDescription rsp = named("rsp");
    const RegisterDescription rax = named("rax");
    const RegisterDescription rip = named("rip");
    QVERIFY(!rsp.name.isEmpty() && !rax.name.isEmpty() && !rip.name.isEmpty());
    quint64 inner = 0;
    QVERIFY(gdb.readRegister(rsp.address, rsp.size, inner));
    // The caller's frame has its own stack pointer, above the callee's.
    DebugContext caller;
    caller.frame = gdb.frameAt(1);
    ExpressionValue value;
    // The value does not matter here. Evaluating in the caller's context selects that frame, and
    // readRegister then reads the registers as that frame has them. The stack grows downwards on
    // x86-64, so the caller's rsp is the higher number.
    gdb.evaluate(caller, QStringLiteral("1"), value);
    quint64 outer = 0;
    QVERIFY(gdb.readRegister(rsp.address, rsp.size, outer));
    QVERIFY2(outer > inner, qPrintable(QStringLiteral("%1 %2").arg(outer).arg(inner)));
    // Back to the innermost frame, so that the register writes and reads that follow concern the
    // place where the program stopped.
    gdb.evaluate(DebugContext(), QStringLiteral("1"), value);
    // A value written is the value read back.
    QVERIFY(gdb.writeRegister(rax.address, rax.size, 0x1234));
    quint64 written = 0;
    QVERIFY(gdb.readRegister(rax.address, rax.size, written));
    QCOMPARE(written, quint64(0x1234));
    // After a step the program counter is where the program stands now.
    quint64 before = 0;
    QVERIFY(gdb.readRegister(rip.address, rip.size, before));
    // rip was read just before the step. A back end that kept register values across it would
    // return the old one again, and the comparison below would fail.
    QVERIFY2(gdb.stepOut(), qPrintable(gdb.lastError()));
    quint64 after = 0;
    QVERIFY(gdb.readRegister(rip.address, rip.size, after));
    QVERIFY(after != before);
    QCOMPARE(QString::number(after), evaluated(gdb, QStringLiteral("@rip")));
}

void tst_GdbBackEnd::positionIndependentProgramAtFullAddresses()
{
    // A position-independent program runs far above 4 GiB; the windows' 32-bit addresses
    // still reach its memory and code.
    QString error;
    // A directory of its own keeps this build apart from the shared one in m_dir, whose program.c
    // and addresses the other tests depend on.
    QTemporaryDir dir;
    const QString program
            = compileTestProgram(dir, error, {QStringLiteral("-pie"), QStringLiteral("-fpie")});
    QVERIFY2(!program.isEmpty(), qPrintable(error));
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(program), qPrintable(gdb.lastError()));
    QVERIFY(gdb.placeSourceBreakpoint(
            QString(), Path(dir.filePath("program.c")), 19, 0, false, false, QString(), QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    const quint64 full = gdb.exchange("-data-evaluate-expression &numbers")
                                 .results["value"]
                                 .text()
                                 .section(' ', 0, 0)
                                 .toULongLong(nullptr, 0);
    // Below 4 GiB the cut to 32 bits changes nothing, and the checks that follow would pass
    // without showing anything.
    if (full < (quint64(1) << 32))
        QSKIP("the program was not placed above 4 GiB");
    char bytes[8];
    // The cast drops the upper half: an address such as 0x555555558010 is passed as 0x55558010,
    // and the back end has to complete it again. The second int, 4 bytes in, is then 2.
    gdb.readMemoryBytes(QString(), quint32(full), 8, bytes);
    qint32 second = 0;
    std::memcpy(&second, bytes + 4, 4);
    QCOMPARE(second, 2);
    QCOMPARE(gdb.isValidAddress(QString(), quint32(full)), 1);
    // Writing takes the same short address. The check reads numbers[0] through its symbol, so it
    // would notice if the 41 had gone to another place.
    gdb.writeMemory(QString(), quint32(full), 41, 4, false);
    QCOMPARE(evaluated(gdb, "numbers[0]"), QStringLiteral("41"));
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QString symbol;
    quint32 start = 0;
    QVERIFY(gdb.symbolAtAddress(frames[0].address, symbol, start));
    QCOMPARE(symbol, QStringLiteral("factorial"));
    gdb.setDisassemblyAddress(start);
    QStringList lines;
    gdb.disassemblyLines(lines);
    QVERIFY2(lines.size() > 1 && lines[0] == QStringLiteral("<factorial>:")
                     && lines[1].contains("<+0>"),
             qPrintable(lines.mid(0, 2).join('\n')));
}

void tst_GdbBackEnd::calleesAndSourceLinesOfFunctions()
{
    QString error;
    // The ELF file is read here without gdb. The loop files each function's address and source
    // line under its name; if a name occurs twice, the later entry replaces the earlier one.
    const auto elf = ElfExecutableFile::open(m_program, error);
    QVERIFY2(elf, qPrintable(error));
    QHash<QString, quint32> address;
    QHash<QString, QString> where;
    elf->restartFunctions();
    while (auto function = elf->nextFunction()) {
        QString name;
        QString file;
        function->name(name);
        function->sourceFile(file);
        address.insert(name, quint32(function->value()));
        where.insert(name, QFileInfo(file).fileName() + ':' + QString::number(function->line()));
    }
    // The line where each function's code starts (its opening brace).
    QCOMPARE(where.value("factorial"), QStringLiteral("program.c:16"));
    QCOMPARE(where.value("main"), QStringLiteral("program.c:24"));

    const auto calleesOf = [&](const QString &name) {
        ExecutableSymbolList callees;
        elf->callees(address.value(name), callees);
        QStringList names;
        for (const auto &callee : callees) {
            QString calleeName;
            callee->name(calleeName);
            names << calleeName;
        }
        return names;
    };
    // Recursion calls itself; printf lives in the C library, outside the file's functions.
    QCOMPARE(calleesOf("factorial"), QStringList("factorial"));
    QCOMPARE(calleesOf("main"), QStringList("factorial"));
    // An unknown name makes value() return 0, where no function starts, so the list stays empty.
    QVERIFY(calleesOf("nosuch").isEmpty());
}

void tst_GdbBackEnd::sourceLineOfAnAddress_data()
{
    // Where the address comes from: a line of the program ("line 19") or a symbol's address.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("expected"); // "function:line", empty for none
    QTest::newRow("recursive line") << "line 19" << false << "factorial:19";
    QTest::newRow("call in main") << "line 30" << false << "main:30";
    QTest::newRow("line while stopped") << "line 20" << true << "factorial:20";
    // The startup code is linked in from outside the compiled source and has no line there, and
    // 0x10 holds no code at all. For both the lookup has to say no instead of naming a nearby
    // line.
    QTest::newRow("startup code") << "_start" << false << "";
    QTest::newRow("no code") << "0x10" << false << "";
}

void tst_GdbBackEnd::sourceLineOfAnAddress()
{
    QFETCH(QString, where);
    QFETCH(bool, running);
    QFETCH(QString, expected);
    GdbBackEnd gdb;
    QVERIFY2(gdb.start(m_program), qPrintable(gdb.lastError()));
    const Path source(m_dir.filePath("program.c"));
    if (running) {
        QString condition;
        QString location;
        QString error;
        // In this row gdb has a live process and a current frame during the lookup. The result
        // still has to follow from the address that is asked for.
        QVERIFY(gdb.setBreakpoint(error, source, 20, 0, true, false, condition, location));
        QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    }
    quint32 address = DebuggerService::NoAddress;
    if (where.startsWith("line ")) {
        QString error;
        address = gdb.addressOfLine(error, source, where.mid(5).toInt());
        QVERIFY2(address != DebuggerService::NoAddress, qPrintable(error));
    } else if (where.startsWith("0x")) {
        address = where.toUInt(nullptr, 16);
    } else {
        // The cast to long makes gdb answer with a plain decimal number. As a pointer the answer
        // would begin with 0x, and toULongLong in base 10 would turn it into 0.
        const GdbMiRecord r = gdb.exchange("-data-evaluate-expression \"(long)&" + where + "\"");
        QCOMPARE(r.klass, QStringLiteral("done"));
        address = quint32(r.results["value"].text().toULongLong());
        QVERIFY(address);
    }
    GdbBackEnd::SourceLine line;
    const bool found = gdb.sourceLineAt(address, line);
    QCOMPARE(found, !expected.isEmpty());
    if (found) {
        QCOMPARE(QStringLiteral("%1:%2").arg(line.function).arg(line.line), expected);
        QCOMPARE(line.file, source);
    }
    QVERIFY(gdb.isAlive());
}

void tst_GdbBackEnd::programEndsAndRefusalsAreReported_data()
{
    QTest::addColumn<QString>("how");
    // The words for a program that has ended, and gdb's for a command it refused while the
    // program lives on.
    QTest::addColumn<QStringList>("endings");
    QTest::addColumn<QStringList>("refusals");
    // The frames after: 1 the stopped program's, 0 none.
    QTest::addColumn<int>("stack");
    QTest::newRow("ended by a signal")
            << "abort" << QStringList("The program ended with signal SIGABRT (Aborted)")
            << QStringList() << 0;
    // Whether gdb notices the kill on the way or gives up on the command, the program is
    // reported as killed and gdb holds no stack of it any more.
    QTest::newRow("killed while stopped")
            << "kill" << QStringList("The program ended with signal SIGKILL (Killed)")
            << QStringList() << 0;
    QTest::newRow("killed while stopped, then stepped")
            << "kill and step" << QStringList("The program ended with signal SIGKILL (Killed)")
            << QStringList() << 0;
    QTest::newRow("finish in the outermost frame")
            << "finish" << QStringList()
            << QStringList("\"finish\" not meaningful in the outermost frame.") << 1;
}

void tst_GdbBackEnd::programEndsAndRefusalsAreReported()
{
    QFETCH(QString, how);
    QFETCH(QStringList, endings);
    QFETCH(QStringList, refusals);
    QFETCH(int, stack);
    const QByteArray source = "#include <stdlib.h>\n"
                              "#include <unistd.h>\n"
                              "int main(void)\n"
                              "{\n"
                              "    volatile int pid = getpid();\n"
                              "    (void)pid; /* line 6 */\n"
                              "    abort();\n"
                              "}\n";
    QString problem;
    const QString program = compileProgram(m_dir, source, QStringLiteral("ends"), problem);
    QVERIFY2(!program.isEmpty(), qPrintable(problem));
    GdbBackEnd gdb;
    // Far below the default, far above what gdb needs: a wait for a stop that never comes
    // fails the row instead of holding it for minutes.
    gdb.setRunDeadline(30000);
    QVERIFY2(gdb.start(program), qPrintable(gdb.lastError()));
    QVERIFY(gdb.placeSourceBreakpoint(
            QString(), Path(m_dir.filePath("ends.c")), 6, 0, false, false, QString(), QString()));
    QVERIFY2(gdb.run(), qPrintable(gdb.lastError()));
    QCOMPARE(gdb.stopReason(), QStringLiteral("breakpoint-hit"));

    bool resumed = false;
    int pid = 0;
    if (how == QLatin1String("finish")) {
        resumed = gdb.stepOut();
    } else {
        if (how.startsWith(QLatin1String("kill"))) {
            pid = evaluated(gdb, QStringLiteral("pid")).toInt();
            // toInt() turns a failure text into 0, and kill() with 0 would send the signal to the
            // test's own process group. This check therefore has to come before the kill.
            QVERIFY(pid > 0);
            QCOMPARE(::kill(pid, SIGKILL), 0);
        }
        if (how == QLatin1String("kill and step")) {
            resumed = gdb.stepOver();
        } else {
            // Through the abort's stop, if gdb stops there, to the end.
            resumed = gdb.continueRunning();
            // The stop for SIGABRT counts as a successful resume, because the program still
            // exists. The signal takes effect when the program goes on, so it is the second call
            // that meets the end and returns false.
            if (resumed && gdb.stopReason() == QLatin1String("signal-received"))
                resumed = gdb.continueRunning();
        }
    }
    QVERIFY(!resumed);
    QVERIFY(!gdb.isRunning());
    const bool ended = endings.contains(gdb.lastError());
    QVERIFY2(ended || refusals.contains(gdb.lastError()), qPrintable(gdb.lastError()));
    QCOMPARE(gdb.exited(), ended);
    QVERIFY(gdb.isAlive());
    QVector<FrameRecord> frames;
    gdb.frames(frames);
    QCOMPARE(int(!frames.isEmpty()), stack);
    if (stack > 0)
        QCOMPARE(frames.first().line, 6);
    // gdb let go of the killed program: no zombie of it is left behind.
    if (pid > 0)
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)), 30000);
}

// The scripts take gdb's place. Two print its prompt and then hang or end, and the third hangs
// without printing it. exec replaces the shell by sleep, so ending the process leaves no sleeper
// behind.
void tst_GdbBackEnd::deadOrHungGdbIsReported_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("error");

    QTest::newRow("hangs") << QByteArray("echo '(gdb)'\nexec sleep 600\n")
                           << "gdb did not answer in time";
    QTest::newRow("dies") << QByteArray("echo '(gdb)'\nexit 3\n") << "gdb ended";
    QTest::newRow("never ready") << QByteArray("exec sleep 600\n") << "gdb did not answer in time";
}

void tst_GdbBackEnd::deadOrHungGdbIsReported()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);

    // The row's name, with its blanks replaced, becomes part of the file name, so the rows do not
    // overwrite each other's script.
    const QString fake = writeScript(
            m_dir, QStringLiteral("gdb-%1").arg(QTest::currentDataTag()).replace(' ', '-'), script);
    QVERIFY(!fake.isEmpty());
    GdbBackEnd gdb;
    // One second for an answer keeps the hanging rows short. The 60 seconds allowed below leave
    // room for a slow machine, yet are far less than the 600 that the script sleeps, so they show
    // that start() gave up by itself.
    gdb.setExchangeDeadline(1000);
    const quint64 before = Platform::monotonicMilliseconds();
    QVERIFY(!gdb.start(m_program, fake));
    QVERIFY2(gdb.lastError().startsWith(error), qPrintable(gdb.lastError()));
    QVERIFY(!gdb.isAlive());
    QVERIFY(Platform::monotonicMilliseconds() - before < 60000);
    ExpressionValue value;
    QVERIFY_EXCEPTION_THROWN(gdb.evaluate(DebugContext(), "1", value), ParserException);
}

void tst_GdbBackEnd::aRunningProgramIsInterruptedOrEnded_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("error");
    QTest::newRow("break") << "break" << true << "";
    QTest::newRow("break twice") << "break twice" << true << "";
    QTest::newRow("stop") << "stop" << false << "Debugging ended while the program ran";
    QTest::newRow("gdb dies") << "gdb dies" << false << "gdb ended";
    QTest::newRow("program exits") << "exit" << false << "The program exited with code 7";
    // Without events nobody can break: the run's deadline interrupts the program.
    QTest::newRow("run deadline") << "deadline" << false << "The program did not stop in time";
}

// A program that loops for ever, run while the events go on: while it runs, every other
// operation is refused at once; a break from an event stops it where it loops, and its stack
// reads as after a breakpoint; stopping the back end, or gdb's death, ends gdb and the program.
void tst_GdbBackEnd::aRunningProgramIsInterruptedOrEnded()
{
    QFETCH(QString, how);
    QFETCH(bool, stopped);
    QFETCH(QString, error);
    QString problem;
    // Every row gets a program of its own name. The search for running processes goes by that
    // name, so it cannot find a program left over from another row.
    const QString name
            = QStringLiteral("spin-") + QString(QTest::currentDataTag()).replace(' ', '-');
    const QString program = compileProgram(m_dir, loopingProgramSource(), name, problem);
    QVERIFY2(!program.isEmpty(), qPrintable(problem));
    GdbBackEnd gdb;
    gdb.setEventsWhileRunning(how != QLatin1String("deadline"));
    // A break that never comes fails the row rather than hang it.
    gdb.setRunDeadline(how == QLatin1String("deadline") ? 1000 : childDeadlineMs);
    QVERIFY2(gdb.start(program), qPrintable(gdb.lastError()));
    if (how == QLatin1String("exit"))
        QCOMPARE(gdb.exchange(QStringLiteral("-exec-arguments exit")).klass,
                 QStringLiteral("done"));

    QFile::remove(program + QStringLiteral(".spinning"));
    // The answers are collected in the callback and compared after run() has returned. A QCOMPARE
    // inside the callback would return from the callback alone, and the program would loop on
    // until the deadline.
    QStringList whileRunning;
    bool acted = false;
    // Called from inside run() below, which handles events while it waits. gdb started the program
    // and is its parent process, so the row in which gdb dies kills the parent of pid.
    const std::unique_ptr<QTimer> poll = whenProgramSpins(program, [&](qint64 pid) {
        acted = true;
        // Nothing else talks to gdb while the program runs, and nothing waits.
        whileRunning << QString::number(gdb.isRunning())
                     << gdb.exchange(QStringLiteral("-stack-list-frames")).results["msg"].text()
                     << evaluated(gdb, QStringLiteral("turns"));
        QVector<FrameRecord> none;
        gdb.frames(none);
        // A run() from inside the first one is refused with false, which QString::number writes as
        // "0". The count of frames is 0 as well, because a running program has no stack to read.
        whileRunning << QString::number(none.size()) << QString::number(gdb.run());
        if (how == QLatin1String("break")) {
            gdb.interrupt();
        } else if (how == QLatin1String("break twice")) {
            // Two requests in a row have to end in the same single stop as one.
            gdb.interrupt();
            gdb.interrupt();
        } else if (how == QLatin1String("stop")) {
            // This ends gdb in the middle of the run() that called the callback. run() then has to
            // come back with false and a message, although the back end it works on has been
            // stopped.
            gdb.stop();
        } else if (how == QLatin1String("gdb dies")) {
            ::kill(pid_t(ProcessLookup::parentOfProcess(pid)), SIGKILL);
        }
    });
    const bool result = gdb.run();
    QVERIFY(!gdb.isRunning());
    QVERIFY2(result == stopped, qPrintable(gdb.lastError()));
    if (!error.isEmpty())
        QVERIFY2(gdb.lastError().startsWith(error), qPrintable(gdb.lastError()));
    // With events off the callback does not run in the deadline row, and a program that exits by
    // itself may be gone before the timer sees it. Those two rows are left out for that reason.
    if (how != QLatin1String("deadline") && how != QLatin1String("exit")) {
        QVERIFY(acted);
        QCOMPARE(whileRunning,
                 (QStringList{"1",
                              "Not available while the program runs",
                              "parser: Not available while the program runs",
                              "0",
                              "0"}));
    }
    // The deadline row returned false, yet its program was interrupted and not ended, so it has a
    // stop reason and a stack like the rows that were stopped by a break.
    if (stopped || how == QLatin1String("deadline")) {
        QCOMPARE(gdb.stopReason(), QStringLiteral("signal-received"));
        QVector<FrameRecord> frames;
        gdb.frames(frames);
        QVERIFY(!frames.isEmpty());
    }
    // A run past its deadline stops wherever the program stood: on a loaded machine it may
    // still be loading its libraries. A break comes once it loops.
    if (stopped) {
        QVector<FrameRecord> frames;
        gdb.frames(frames);
        QVERIFY(frames.size() >= 2);
        QCOMPARE(frames.first().function, QStringLiteral("spin"));
        QCOMPARE(frames.last().function, QStringLiteral("main"));
        // argc belongs to main, so spin's frame does not know the name. In main's frame it is 1,
        // the program's name alone, as no arguments were set.
        QVERIFY(evaluated(gdb, QStringLiteral("argc")).startsWith("parser: argc"));
        DebugContext inMain;
        inMain.frame = frames.last().frame;
        QCOMPARE(evaluated(gdb, QStringLiteral("argc"), inMain), QStringLiteral("1"));
        // It runs on and breaks again.
        bool again = false;
        // The marker file still exists from the first time, so this timer can act as soon as
        // continueRunning() handles events. again records that interrupt() accepted the request;
        // the stop reason shows that it had its effect.
        const std::unique_ptr<QTimer> pollAgain
                = whenProgramSpins(program, [&](qint64) { again = gdb.interrupt(); });
        QVERIFY2(gdb.continueRunning(), qPrintable(gdb.lastError()));
        QVERIFY(again);
        QCOMPARE(gdb.stopReason(), QStringLiteral("signal-received"));
    }
    if (how == QLatin1String("exit")) {
        QVERIFY(gdb.exited());
        QCOMPARE(gdb.exitCode(), 7);
    }
    gdb.stop();
    // gdb and the program end, also when gdb was killed under it.
    QTRY_VERIFY(ProcessLookup::processesRunning(program).isEmpty());
}

// changes lists what the callbacks report, in order, and interrupts is the number of
// -exec-interrupt commands that gdb was sent. The number shows which changes share a stop: in the
// row that makes many, two placements, a disabling and a removal go with the first interrupt, and
// the later enabling needs the second.
void tst_GdbBackEnd::breakpointChangesReachTheRunningProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("interrupts");
    QTest::newRow("insert in the loop")
            << "insert" << true << "breakpoint-hit" << QStringList{"set spinner.c:8"} << 1;
    // One stop for every change made in one go; the program runs on after it, and a
    // disabled breakpoint does not stop it until it is enabled again.
    QTest::newRow("many at once, then enable") << "many" << true << "breakpoint-hit"
                                               << QStringList{"set spinner.c:18",
                                                              "set spinner.c:8",
                                                              "disabled",
                                                              "removed",
                                                              "ran on",
                                                              "enabled"}
                                               << 2;
    // In this row and the next, one interrupt serves the change and the break alike, whichever was
    // asked for first. The run ends with the signal as its reason instead of going on after the
    // change.
    QTest::newRow("break while stopped for a change")
            << "change, break" << true << "signal-received" << QStringList{"set spinner.c:18"} << 1;
    QTest::newRow("change while a break is under way")
            << "break, change" << true << "signal-received" << QStringList{"set spinner.c:18"} << 1;
    // The breakpoint is reported as set although the program has been killed. The run then ends
    // with the kill as its reason, and not as a change that failed.
    QTest::newRow("program killed before the change")
            << "killed" << false << "exited-signalled" << QStringList{"set spinner.c:18"} << 1;
    QTest::newRow("gdb dies at the change's stop")
            << "gdb dies" << false << "" << QStringList{"gdb ended"} << 1;
}

// A program that loops, changed while it runs: a breakpoint set meanwhile stops it where it
// loops, as if it had been there from the start; gdb sees one interrupt for the changes of one
// go, the windows no stop of their own. A break asked for around a change stops the program
// for good; a program or gdb that ends around a change ends the run as it would without.
void tst_GdbBackEnd::breakpointChangesReachTheRunningProgram()
{
    QFETCH(QString, how);
    QFETCH(bool, stopped);
    QFETCH(QString, reason);
    QFETCH(QStringList, changes);
    QFETCH(int, interrupts);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString problem;
    const QString program
            = compileProgram(dir, loopingProgramSource(), QStringLiteral("spinner"), problem);
    QVERIFY2(!program.isEmpty(), qPrintable(problem));
    const Path sourceFile(dir.filePath(QStringLiteral("spinner.c")));
    // gdb behind a wrapper that keeps what it is told; one that dies on the first interrupt.
    const QString log = dir.filePath(QStringLiteral("commands.log"));
    const QString wrapper = dir.filePath(QStringLiteral("gdb-wrapper"));
    QFile script(wrapper);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each filter replaces its shell, so that gdb's input ends when the filter ends.
    const QByteArray keep = "exec tee -a '" + log.toUtf8() + "'";
    // tee copies gdb's input to the log as it passes. In the row where gdb dies, sed stands behind
    // tee and quits at the first -exec-interrupt without handing it on: gdb finds its input ended
    // and ends too, while the command is already in the log and counts as 1. With -u sed passes
    // the earlier commands on at once. The <( ) form is the reason for bash in the first line.
    script.write("#!/bin/bash\nexec gdb \"$@\" < <("
                 + (how == QLatin1String("gdb dies")
                            ? "exec sed -u '/-exec-interrupt/Q' < <(" + keep + ")"
                            : keep)
                 + ")\n");
    // Closed before it is run, so that the whole text is written and no writer holds the file
    // open. The permission to execute is what lets start() launch it in gdb's place.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    GdbBackEnd gdb;
    gdb.setEventsWhileRunning(true);
    gdb.setRunDeadline(childDeadlineMs);
    QVERIFY2(gdb.start(program, wrapper), qPrintable(gdb.lastError()));
    QFile::remove(program + QStringLiteral(".spinning"));

    QStringList done;
    DebuggerBreakpoint *inLoop = nullptr;
    // The second timer is kept in the test function because it has to go on after the callback
    // that creates it has returned. It is declared after gdb, done and inLoop, which its slot
    // uses, and is therefore destroyed before them.
    std::unique_ptr<QTimer> runsOn;
    const std::unique_ptr<QTimer> poll = whenProgramSpins(program, [&](qint64 pid) {
        if (how == QLatin1String("insert")) {
            done << placedAt(gdb, sourceFile, loopingProgramLoopLine);
        } else if (how == QLatin1String("many")) {
            DebuggerBreakpoint *never = nullptr;
            done << placedAt(gdb, sourceFile, loopingProgramUnreachedLine, &never)
                 << placedAt(gdb, sourceFile, loopingProgramLoopLine, &inLoop);
            if (inLoop) {
                // This breakpoint lies in the loop. If it were still enabled when the program goes
                // on, the run would stop at once and "ran on" would not be reported.
                inLoop->enable(false);
                done << (inLoop->isEnabled() ? "enabled" : "disabled");
            }
            if (never) {
                gdb.removeBreakpoint(never);
                done << "removed";
            }
            // It runs on: once it used more time, the breakpoint in the loop is enabled.
            const qint64 ticks = processTicks(pid);
            runsOn = std::make_unique<QTimer>();
            runsOn->setInterval(20);
            QTimer *timer = runsOn.get();
            // timer, pid and ticks are copied, since they are locals of the callback and gone when
            // the timer fires. Ticks that have not grown mean that the program has not been seen
            // to run since the changes, and the -1 of a dead process is never above the old count.
            QObject::connect(timer, &QTimer::timeout, [&, timer, pid, ticks] {
                if (processTicks(pid) <= ticks)
                    return;
                timer->stop();
                done << (gdb.isRunning() ? "ran on" : "stopped");
                if (inLoop) {
                    // Enabling is a change like the others, so it takes an interrupt of its own.
                    // The program then stops the next time the loop comes to the line.
                    inLoop->enable(true);
                    done << (inLoop->isEnabled() ? "enabled" : "disabled");
                }
            });
            runsOn->start();
        } else if (how == QLatin1String("change, break")) {
            done << placedAt(gdb, sourceFile, loopingProgramUnreachedLine);
            gdb.interrupt();
        } else if (how == QLatin1String("break, change")) {
            gdb.interrupt();
            done << placedAt(gdb, sourceFile, loopingProgramUnreachedLine);
        } else if (how == QLatin1String("killed")) {
            ::kill(pid_t(pid), SIGKILL);
            done << placedAt(gdb, sourceFile, loopingProgramUnreachedLine);
        } else {
            // Nine characters are just "gdb ended"; what the message says after that is not
            // compared.
            done << placedAt(gdb, sourceFile, loopingProgramUnreachedLine).left(9);
        }
    });
    const bool result = gdb.run();
    QVERIFY(!gdb.isRunning());
    QVERIFY2(result == stopped, qPrintable(gdb.lastError()));
    QCOMPARE(done, changes);
    QCOMPARE(gdb.stopReason(), reason);
    QFile commands(log);
    QVERIFY(commands.open(QIODevice::ReadOnly));
    // The commands are counted in what gdb was sent, because the stops made for a change are not
    // reported to the caller and could not be counted here.
    QCOMPARE(commands.readAll().count("-exec-interrupt"), interrupts);
    if (stopped) {
        QVector<FrameRecord> frames;
        gdb.frames(frames);
        QVERIFY(frames.size() >= 2);
        QCOMPARE(frames.first().function, QStringLiteral("spin"));
        // A stop for a breakpoint has an exact line. A break by signal can catch the program at
        // another line of spin, so for those rows the function is all that is checked.
        if (reason == QLatin1String("breakpoint-hit"))
            QCOMPARE(frames.first().line, loopingProgramLoopLine);
        // It runs on from there, and stops there again, as any breakpoint does.
        if (how == QLatin1String("insert")) {
            QVERIFY2(gdb.continueRunning(), qPrintable(gdb.lastError()));
            QCOMPARE(gdb.stopReason(), QStringLiteral("breakpoint-hit"));
        }
    } else if (how == QLatin1String("killed")) {
        QVERIFY(gdb.exited());
        QVERIFY2(gdb.lastError().startsWith("The program ended with signal SIGKILL"),
                 qPrintable(gdb.lastError()));
    } else {
        QVERIFY2(gdb.lastError().startsWith("gdb ended"), qPrintable(gdb.lastError()));
        QVERIFY(!gdb.isAlive());
    }
    gdb.stop();
    QTRY_VERIFY(ProcessLookup::processesRunning(program).isEmpty());
}

// The timers and the waiting QTRY macros need an event loop, which the QCoreApplication made by
// this macro provides without a display.
QTEST_GUILESS_MAIN(tst_GdbBackEnd)
#include "tst_gdbbackend.moc"
