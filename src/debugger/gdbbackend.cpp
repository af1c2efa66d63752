/*
 * Drives a gdb child process over its machine interface and offers it as a debugger back end:
 * exchange sends a numbered command and reads gdb's lines until the record with that number comes.
 * The run, continue and step commands go through resume, which then sits in waitForStop reading
 * output until the program stops or ends, or gdb is gone. While m_running is set, exchange refuses
 * other commands, except inside a BreakpointChange, for which the program is interrupted and
 * afterwards let run on by the wait. What is read from a stopped program is cached and dropped
 * when it runs again. Callers mostly use 32-bit addresses, which widen completes from the
 * process's mappings.
 */
#include "debugger/gdbbackend.h"

#include "platform/systemfacts.h"

#include "debugger/targetexpressionparser.h"
#include "debugger/targetvaluewalker.h"
#include "platform/childprocess.h"
#include "platform/monotonicclock.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

#include <cstring>

#include <signal.h>
#include <string.h>
#include <sys/wait.h>

namespace {

// Granularity of the memory cache in readMemory. A read of 4 bytes at 0x4010fe covers 0x4010fe to
// 0x401101 and so touches blocks 0x4010 and 0x4011.
constexpr quint64 memoryBlock = 256;
// The largest block readMemory reports element by element, and the largest it reads a page
// at a time when the whole cannot be read.
constexpr quint32 maximumDumpSize = quint32(64) << 20;
constexpr quint32 maximumPartialDumpSize = quint32(1) << 20;
// Step in which a dump is split when it cannot be read whole. The steps count from the start of
// the dump, not from a page boundary of the target.
constexpr quint64 dumpPage = 4096;

// Monotonic time, so that a deadline does not move when the system clock is set. The result is
// signed because callers compute deadline minus now and test for zero or less.
qint64 gdbNow()
{
    return qint64(Platform::monotonicMilliseconds());
}

// One wording for the three ways a refusal reaches the caller: start stores it in m_lastError,
// exchange returns it in an error record, and the evaluating methods throw it.
const QString whileRunning = QStringLiteral("Not available while the program runs");

// A text as a C string of the machine interface. Line breaks would end the command and start
// another one, so texts that hold any control character are refused.
bool quoteForGdb(const QString &text, QByteArray &out)
{
    // The result is replaced, not appended to, and is left half built when false is returned, so
    // it may be used only after true. The surrounding quotes are part of it: a"b comes out as
    // "a\"b".
    out = "\"";
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += '\\';
        out += QString(c).toUtf8();
    }
    out += '"';
    return true;
}

// What the kernel says of a process that gdb holds: stopped for gdb, running (or on its way
// out), ended with a wait status that nobody has collected yet (gdb reaps its program only
// when it next looks), or gone altogether.
enum class ProcessFate { Stopped, Running, Ended, Gone };

// Maps the kernel's one-letter state: t and T are stopped, Z and X ended, any other letter
// running, and 0 means that there is no such process. waitStatus is filled in whatever the fate;
// noteProgramEnd takes the exit code or signal from it and treats a negative value as unknown.
ProcessFate processFate(qint64 pid, int &waitStatus)
{
    const Platform::ProcessRecord record = Platform::processRecord(pid);
    waitStatus = record.waitStatus;
    if (record.state == 0)
        return ProcessFate::Gone;
    if (record.state == 't' || record.state == 'T')
        return ProcessFate::Stopped;
    if (record.state != 'Z' && record.state != 'X')
        return ProcessFate::Running;
    return ProcessFate::Ended;
}

// A signal as gdb names it with its meaning: "SIGKILL (Killed)".
QString signalText(int number)
{
    // sigabbrev_np gives the name without its prefix ("KILL") and null for a number it does not
    // know; such a number shows as "signal 99".
    const char *abbreviation = sigabbrev_np(number);
    const QString name = abbreviation ? QStringLiteral("SIG") + QString::fromLatin1(abbreviation)
                                      : QStringLiteral("signal %1").arg(number);
    const char *meaning = strsignal(number);
    return meaning ? name + QStringLiteral(" (") + QString::fromLocal8Bit(meaning)
                             + QLatin1Char(')')
                   : name;
}

// The throwing form of quoteForGdb, for callers that have no use for a half-built text. exchange
// also quotes its own failure messages with it, because they pass through the same result parser
// as gdb's answers.
QString quoted(const QString &text)
{
    QByteArray out;
    if (!quoteForGdb(text, out))
        throw ParserException(QStringLiteral("control characters are not allowed in expressions"));
    return QString::fromUtf8(out);
}

// The number at the start of a value gdb printed: "42", "0x401136 <main>", "(int *) 0x4010
// <numbers>", "4294967295".
bool leadingNumber(QString text, quint64 &value)
{
    // Traced for "(int *) 0x4010 <numbers>": the cast is cut after ") ", leaving "0x4010
    // <numbers>", the cut at the first space leaves "0x4010", and base 0 reads that as
    // hexadecimal. A character such as "65 'A'" gives 65. A structure, printed as "{...}", gives
    // false.
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('('))) {
        const int close = text.indexOf(QLatin1String(") "));
        if (close < 0)
            return false;
        text = text.mid(close + 2);
    }
    const int space = text.indexOf(QLatin1Char(' '));
    if (space > 0)
        text = text.left(space);
    bool ok = false;
    // A negative number is read as signed and keeps its bit pattern: "-1" becomes
    // 0xffffffffffffffff.
    if (text.startsWith(QLatin1Char('-')))
        value = quint64(text.toLongLong(&ok, 0));
    else
        value = text.toULongLong(&ok, 0);
    return ok;
}

// Gate for names that are pasted into gdb expressions and console commands. Operators, blanks
// inside the name and qualified names such as ns::x are turned down, so lookups for those end
// before gdb is asked.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace

// Marks the exchanges of a breakpoint change: while the program runs, they stop it first.
class GdbBackEnd::BreakpointChange
{
public:
    // Counts instead of setting a flag, so that an inner change that ends leaves an outer one in
    // force. The destructor also runs when placing a breakpoint throws, which keeps the count
    // balanced.
    explicit BreakpointChange(GdbBackEnd *owner)
        : m_owner(owner)
    {
        ++m_owner->m_changingBreakpoints;
    }
    ~BreakpointChange() { --m_owner->m_changingBreakpoints; }
    // A copy would count down a second time without having counted up.
    BreakpointChange(const BreakpointChange &) = delete;
    BreakpointChange &operator=(const BreakpointChange &) = delete;

private:
    GdbBackEnd *m_owner;
};

// One breakpoint or watchpoint under the number gdb gave it. The back end owns these objects in
// m_breakpoints, hence the plain pointer back to it. A pointer handed out ends with
// removeBreakpoint, and also with stop() and died(), which empty the list.
class GdbBackEnd::Breakpoint : public DebuggerBreakpoint
{
public:
    Breakpoint(GdbBackEnd *owner, const QString &number, bool hardware, const QString &kind)
        : m_owner(owner)
        , m_number(number)
        , m_hardware(hardware)
        , m_kind(kind)
    {}

    bool resolved() const override { return m_resolved; }
    QString message() const override { return m_message; }
    QString description() const override { return m_description; }
    void enable(bool on) override
    {
        const BreakpointChange change(m_owner);
        const GdbMiRecord r = m_owner->exchange(
                (on ? QStringLiteral("-break-enable ") : QStringLiteral("-break-disable "))
                + m_number);
        // The flag follows gdb's answer, so a refusal leaves it as it was. The test has a second
        // use: when the exchange ends in died(), m_breakpoints is emptied and this object is gone,
        // so no member may be touched after an error.
        if (r.klass != QLatin1String("error"))
            m_enabled = on;
    }
    bool isEnabled() const override { return m_enabled; }
    bool usesHardware() const override { return m_hardware; }
    int number() const override { return m_number.toInt(); }
    QString kindText() const override { return m_kind; }
    int hitCount() const override
    {
        // The count is asked for on each call and not kept here. There is no BreakpointChange
        // around it, so asking does not interrupt a running program; the exchange is refused then,
        // the table has no rows, and the result is 0.
        const GdbMiRecord r = m_owner->exchange(QStringLiteral("-break-info ") + m_number);
        const GdbMiValue &rows = r.results["BreakpointTable"]["body"];
        return rows.children().isEmpty() ? 0 : rows.children()[0]["times"].text().toInt();
    }

    QString numberText() const { return m_number; }
    void describe(const GdbMiValue &bkpt)
    {
        const QString address = bkpt["addr"].text();
        m_resolved = !bkpt["pending"].isValid() && address != QLatin1String("<PENDING>");
        m_message = m_resolved ? QString() : QStringLiteral("Pending: ") + bkpt["pending"].text();
        if (bkpt["file"].isValid())
            m_description = bkpt["file"].text() + QLatin1Char(':') + bkpt["line"].text();
        else if (bkpt["exp"].isValid())
            m_description = bkpt["exp"].text();
        else
            m_description = bkpt["pending"].isValid() ? bkpt["pending"].text() : address;
        if (bkpt["cond"].isValid())
            m_description += QStringLiteral(" if ") + bkpt["cond"].text();
    }

private:
    GdbBackEnd *m_owner;
    QString m_number;
    bool m_hardware;
    QString m_kind;
    bool m_resolved = false;
    bool m_enabled = true;
    QString m_message;
    QString m_description;
};

GdbBackEnd::GdbBackEnd() = default;

GdbBackEnd::~GdbBackEnd()
{
    stop();
    // A structure that points to its own kind ("struct node *next") holds itself through its
    // members; the types go with the back end.
    for (const TargetTypePtr &type : qAsConst(m_types)) {
        if (type && type->kind == TargetType::Struct)
            std::const_pointer_cast<TargetType>(type)->members.clear();
    }
}

bool GdbBackEnd::isAlive() const
{
    return m_gdb && m_gdb->isStarted();
}

// Ends an earlier session, starts gdb, waits for its prompt, sets it up and loads the executable.
// The settings and the terminal come before the program is loaded, so they hold before anything
// can run. On false, m_lastError says why and no gdb is left.
bool GdbBackEnd::start(const QString &executable, const QString &gdbProgram)
{
    if (m_running) {
        m_lastError = whileRunning;
        return false;
    }
    stop();
    // Cleared only after stop(), which may set it. The failure path of the prompt loop prefers a
    // text found here to its own, so an old message would otherwise be shown as the reason.
    m_lastError.clear();
    m_gdb = std::make_unique<Platform::ChildProcess>();
    // No start-up files and no scripts loaded from beside the program: what runs is what the
    // user debugs, nothing that came with it. No symbol downloads either.
    const QList<QByteArray> arguments{gdbProgram.toLocal8Bit(),
                                      "--interpreter=mi3",
                                      "-nx",
                                      "-q",
                                      "-iex",
                                      "set auto-load off",
                                      "-iex",
                                      "set debuginfod enabled off"};
    // The code matches gdb's English texts, such as "type = " and "in section", so gdb must not
    // answer in the user's language. The dumb terminal keeps colour sequences out of those texts.
    const QList<QByteArray> environment
            = Platform::ChildProcess::environmentWith({"LC_ALL=C", "TERM=dumb"});
    if (!m_gdb->startWithInput(arguments, QByteArray(), &environment)) {
        m_gdb.reset();
        m_lastError = QStringLiteral("Cannot start %1").arg(gdbProgram);
        return false;
    }
    // The first prompt says that gdb is ready.
    const qint64 deadline = gdbNow() + m_exchangeDeadline;
    // Greeting lines ahead of the prompt are read and dropped. They must not stay in m_pending,
    // where the first exchange would have to read through them within its own deadline.
    for (;;) {
        QByteArray line;
        if (!readLine(line, deadline)) {
            died(m_lastError.isEmpty() ? QStringLiteral("gdb did not start") : m_lastError);
            return false;
        }
        if (GdbMiRecord::parse(line).type == GdbMiRecord::Prompt)
            break;
    }
    // Asynchronous: gdb takes commands while the program runs, an interrupt among them.
    for (const char *setting : {"-gdb-set confirm off",
                                "-gdb-set mi-async on",
                                "-gdb-set pagination off",
                                "-gdb-set width 0",
                                "-gdb-set print pretty off"}) {
        // A setting that this gdb does not know is passed over. Only an error that came with the
        // end of gdb stops the start.
        if (exchange(QString::fromLatin1(setting)).klass == QLatin1String("error") && !isAlive())
            return false;
    }
    // The program's own input and output must not mix with the machine interface: they go to
    // the console's terminal, or nowhere.
    QByteArray terminal;
    // The order of the tests matters: quoteForGdb fills terminal, and the exchange after it uses
    // it. An unset name, a name that cannot be quoted and a terminal that gdb refuses all end at
    // /dev/null.
    if (m_inferiorTerminal.isEmpty() || !quoteForGdb(m_inferiorTerminal, terminal)
        || exchange(QStringLiteral("-inferior-tty-set ") + QString::fromUtf8(terminal)).klass
                   != QLatin1String("done"))
        exchange(QStringLiteral("-inferior-tty-set /dev/null"));
    QByteArray path;
    if (!quoteForGdb(executable, path)) {
        m_lastError = QStringLiteral("Bad file name");
        stop();
        return false;
    }
    const GdbMiRecord loaded
            = exchange(QStringLiteral("-file-exec-and-symbols ") + QString::fromUtf8(path));
    if (loaded.klass != QLatin1String("done")) {
        m_lastError = loaded.results["msg"].text();
        stop();
        return false;
    }
    m_executable = executable;
    bool ok = false;
    const quint64 pointer = evaluateNumber(QStringLiteral("sizeof(void *)"), &ok);
    // Used when gdb cannot evaluate the size, or gives 0: pointers count as 8 bytes, and long
    // falls back to the pointer size, since the two are equal in the usual 32-bit and 64-bit Unix
    // models.
    m_pointerSize = ok && pointer ? int(pointer) : 8;
    const quint64 longSize = evaluateNumber(QStringLiteral("sizeof(long)"), &ok);
    m_longSize = ok && longSize ? int(longSize) : m_pointerSize;
    QString error;
    // The start succeeds whether or not this gives an object. With m_elf null, loadedExecutables
    // lists nothing and executableFile returns null, while gdb works with the program all the
    // same.
    m_elf = ElfExecutableFile::open(executable, error);
    return true;
}

bool GdbBackEnd::connectRemote(const QString &address)
{
    QByteArray target;
    // Only the verdict of quoteForGdb is used here, and the address goes out unquoted. A control
    // character could end the command line, and a blank would add another parameter.
    if (!quoteForGdb(address, target) || address.contains(QLatin1Char(' '))) {
        m_lastError = QStringLiteral("Bad target address");
        return false;
    }
    forgetStopState();
    const GdbMiRecord r = exchange(QStringLiteral("-target-select remote ") + address);
    if (r.klass != QLatin1String("connected")) {
        m_lastError = r.results["msg"].text();
        return false;
    }
    // gdb connects to a program that is already held, so there is no stop record to wait for. This
    // has to follow forgetStopState, which clears the flag.
    m_stopped = true;
    return true;
}

// May be called from an event that waitForStop is handling. The wait then finds no gdb when it
// next asks for a line, and reports the m_lastError set here. Without a gdb the call does nothing.
void GdbBackEnd::stop()
{
    if (!m_gdb)
        return;
    // A command waiting for the program learns why it ends.
    if (m_running)
        m_lastError = QStringLiteral("Debugging ended while the program ran");
    // gdb is asked to leave, with one second to get the command out. Its input is then closed, and
    // it has five seconds to end before it is killed. m_gdb goes before endOrphanedProgram runs,
    // because a gdb that ends normally has by then dealt with its program.
    if (m_gdb->isStarted()) {
        send("-gdb-exit\n", gdbNow() + 1000);
        m_gdb->closeInput();
        const qint64 deadline = gdbNow() + 5000;
        int code = 0;
        while (!m_gdb->hasEnded(code) && gdbNow() < deadline)
            Platform::sleepMilliseconds(10);
        if (!m_gdb->hasEnded(code)) {
            m_gdb->kill();
            m_gdb->waitForEnd();
        }
    }
    m_gdb.reset();
    endOrphanedProgram();
    m_pending.clear();
    m_breakpoints.clear();
    forgetStopState();
}

// Keeps the pid of the debugged program, with 0 for none. The notices can come between a command
// and its answer or while the program runs, so both exchange and takeRunRecord pass their records
// through here. endOrphanedProgram and noteProgramEnd depend on the pid.
void GdbBackEnd::noteProcess(const GdbMiRecord &record)
{
    if (record.type != GdbMiRecord::Notify)
        return;
    if (record.klass == QLatin1String("thread-group-started"))
        m_programPid = record.results["pid"].text().toLongLong();
    else if (record.klass == QLatin1String("thread-group-exited"))
        m_programPid = 0;
}

void GdbBackEnd::endOrphanedProgram()
{
    // A gdb that was killed leaves its program running on its own, a program that loops for
    // ever among them. Only the process that still runs this executable is ended.
    const qint64 pid = std::exchange(m_programPid, 0);
    if (pid <= 0 || m_executable.isEmpty())
        return;
    const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    // The pid may belong to another process by now, so its executable is compared with ours by
    // canonical path. A path that cannot be resolved is empty; without the first test, two empty
    // paths would count as equal and the process would be killed.
    if (!running.isEmpty() && running == QFileInfo(m_executable).canonicalFilePath())
        ::kill(pid_t(pid), SIGKILL);
}

// The way out of each failure after which gdb cannot be used any more. Unlike stop(), it does not
// ask gdb to leave but kills it at once. m_pending is emptied so that the next gdb does not begin
// with leftover lines of this one, and breakpoint pointers handed out earlier end here.
void GdbBackEnd::died(const QString &reason)
{
    m_lastError = reason;
    if (m_gdb && m_gdb->isStarted()) {
        int code = 0;
        if (!m_gdb->hasEnded(code)) {
            m_gdb->kill();
            m_gdb->waitForEnd();
        }
    }
    m_gdb.reset();
    endOrphanedProgram();
    m_pending.clear();
    m_breakpoints.clear();
    forgetStopState();
    m_stopped = false;
}

// writeInput may take only part of the bytes when the pipe is full, so the rest is tried again
// every millisecond. The deadline is looked at only after a partial write: a command that fits at
// once goes out even when the time is up. On false, part of a command may already be with gdb,
// which is why exchange gives gdb up then.
bool GdbBackEnd::send(const QByteArray &bytes, qint64 deadline)
{
    if (!isAlive())
        return false;
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = m_gdb->writeInput(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return false;
        written += n;
        if (written < bytes.size()) {
            if (gdbNow() >= deadline)
                return false;
            Platform::sleepMilliseconds(1);
        }
    }
    return true;
}

// Gives the next complete line without waiting. Nothing means that no full line is there yet; a
// partial one stays in m_pending until its newline arrives. Lines already held come before the
// news that gdb has ended, so the last things it said are still seen.
GdbBackEnd::ReadStep GdbBackEnd::takeLine(QByteArray &line)
{
    for (;;) {
        const int newline = m_pending.indexOf('\n');
        if (newline >= 0) {
            line = m_pending.left(newline);
            m_pending.remove(0, newline + 1);
            return ReadStep::Line;
        }
        if (!isAlive()) {
            if (m_lastError.isEmpty())
                m_lastError = QStringLiteral("gdb is not running");
            return ReadStep::Ended;
        }
        const bool open = m_gdb->readAvailable(Platform::ChildProcess::StandardOutput, m_pending);
        // Looked at before the end of the output is, since the last lines and the end may arrive
        // in the same read.
        if (m_pending.contains('\n'))
            continue;
        if (!open) {
            int code = 0;
            m_gdb->hasEnded(code);
            m_lastError = QStringLiteral("gdb ended (exit code %1)").arg(code);
            return ReadStep::Ended;
        }
        return ReadStep::Nothing;
    }
}

// The blocking form of takeLine, which handles no events. A line that is already there is returned
// even after the deadline. The wait is cut into slices of at most 200 ms, and each slice ends
// early when output arrives.
bool GdbBackEnd::readLine(QByteArray &line, qint64 deadline)
{
    for (;;) {
        const ReadStep step = takeLine(line);
        if (step != ReadStep::Nothing)
            return step == ReadStep::Line;
        const qint64 left = deadline - gdbNow();
        if (left <= 0) {
            m_lastError = QStringLiteral("gdb did not answer in time");
            return false;
        }
        Platform::ChildProcess::waitForReadable(
                {m_gdb->descriptor(Platform::ChildProcess::StandardOutput)},
                int(qMin(left, 200LL)));
    }
}

// Sends a command with a fresh number in front, so that "17-break-insert ..." is answered by
// "17^done,...". Records read on the way are not lost: console text goes to the caller, and stops
// and process notices are noted. Failures on this side come back as an error record with a "msg",
// just like gdb's own refusals, so callers need to test only klass.
GdbMiRecord GdbBackEnd::exchange(const QString &command, QString *console)
{
    GdbMiRecord failure;
    failure.type = GdbMiRecord::Result;
    failure.klass = QStringLiteral("error");
    const auto fail = [&](const QString &message) {
        GdbMiValue::parseResults("msg=" + QByteArray(quoted(message).toUtf8()), failure.results);
        return failure;
    };
    if (!isAlive())
        return fail(m_lastError.isEmpty() ? QStringLiteral("gdb is not running") : m_lastError);
    // The wait for the running program reads gdb's output: no other exchange may take it.
    // A breakpoint change stops the program for its exchanges; the wait lets it run on.
    if (m_running) {
        // The first exchange of a breakpoint change pauses the program. Later ones in the same
        // change find m_stopped set and go straight on, so several commands cost one interruption.
        if (!m_changingBreakpoints)
            return fail(whileRunning);
        if (!m_stopped && !pauseForChange())
            return fail(m_lastError);
    }
    const QByteArray token = QByteArray::number(m_nextToken++);
    const qint64 deadline = gdbNow() + m_exchangeDeadline;
    if (!send(token + command.toUtf8() + '\n', deadline)) {
        // A closed pipe mostly means that gdb has ended; say so when it has.
        int code = 0;
        // hasEnded may lag a little behind the closed pipe, so it gets a second to tell the exit
        // code before the failure is put down to a gdb that lives but takes no commands.
        const qint64 grace = gdbNow() + 1000;
        bool ended = m_gdb->hasEnded(code);
        while (!ended && gdbNow() < grace) {
            Platform::sleepMilliseconds(10);
            ended = m_gdb->hasEnded(code);
        }
        died(ended ? QStringLiteral("gdb ended (exit code %1)").arg(code)
                   : QStringLiteral("gdb does not take commands"));
        return fail(m_lastError);
    }
    for (;;) {
        QByteArray line;
        if (!readLine(line, deadline)) {
            // An exchange without an answer in time ends gdb, just as closed output does. Only the
            // first word of the command goes into the message, for example "gdb did not answer in
            // time (-data-evaluate-expression)".
            died(m_lastError + QStringLiteral(" (") + command.section(QLatin1Char(' '), 0, 0)
                 + QLatin1Char(')'));
            return fail(m_lastError);
        }
        const GdbMiRecord record = GdbMiRecord::parse(line);
        if (record.type == GdbMiRecord::Console && console)
            *console += record.stream;
        noteProcess(record);
        // A stop can be reported ahead of the answer. It has to be noted here, because the line is
        // used up and the wait for the program will not see it again.
        if (record.type == GdbMiRecord::Exec && record.klass == QLatin1String("stopped"))
            noteStop(record);
        // Results with another number are passed over, such as the late answer to an
        // -exec-interrupt, which interrupt and pauseForChange send without an exchange.
        if (record.type == GdbMiRecord::Result && record.token == token)
            return record;
    }
}

void GdbBackEnd::noteStop(const GdbMiRecord &record)
{
    m_stopped = true;
    m_stopReason = record.results["reason"].text();
    m_stopSignal = record.results["signal-name"].text();
    if (!m_stopReason.startsWith(QLatin1String("exited")))
        return;
    m_exited = true;
    // "exited-signalled" names the signal and has no exit code.
    m_exitCode = record.results["exit-code"].text().toInt(nullptr, 8);
    m_exitSignal = record.results["signal-name"].text();
    const QString meaning = record.results["signal-meaning"].text();
    // Gives the same form as signalText, "SIGSEGV (Segmentation fault)", so endText reads alike
    // whether gdb or the kernel reported the end.
    if (!m_exitSignal.isEmpty() && !meaning.isEmpty())
        m_exitSignal += QStringLiteral(" (") + meaning + QLatin1Char(')');
}

// Drops the readings and also marks the program as not stopped. m_stopReason and the exit fields
// stay; resume and noteProgramEnd deal with those themselves.
void GdbBackEnd::forgetStopState()
{
    forgetReadValues();
    m_stopped = false;
}

// Drops what was read at the present stop but leaves m_stopped alone. resumeAfterChange needs
// that: the program must still count as stopped while its -exec-continue is exchanged. The types
// in m_types stay, as they depend on the symbols and not on the stop.
void GdbBackEnd::forgetReadValues()
{
    m_memoryCache.clear();
    m_registerValues.clear();
    m_registerValuesKnown = false;
    m_frames.clear();
    m_framesKnown = false;
    // Equal to no frame level, so the next selectFrame tells gdb even when it asks for level 0.
    m_selectedFrame = -1;
    m_mappings.clear();
    m_mappingsKnown = false;
    // Libraries loaded while the program runs bring line tables and sources of their own.
    m_lineTables.clear();
    forgetKeptNames();
}

void GdbBackEnd::waitForOutput(int milliseconds)
{
    // Waits for output, but a return does not promise any: the time may be up, or some other event
    // came. readRunLine looks again in each case. Without an application object, or with events
    // switched off, this is a plain wait on the descriptor.
    const int output = m_gdb->descriptor(Platform::ChildProcess::StandardOutput);
    if (!m_eventsWhileRunning || !QCoreApplication::instance()) {
        Platform::ChildProcess::waitForReadable({output}, milliseconds);
        return;
    }
    // The thread's events go on until gdb says something or the time is up; an event may
    // interrupt the program, or stop gdb altogether.
    QSocketNotifier readable(output, QSocketNotifier::Read);
    QTimer timeUp;
    timeUp.setSingleShot(true);
    timeUp.start(milliseconds);
    // The notifier and the timer have nothing connected to them; they only wake this call. An
    // event handled here may have ended gdb, so nothing below may use m_gdb.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// False has three causes, which waitForStop tells apart: m_stopped is set, runDeadlinePassed is
// set, or gdb is gone or silent, with the reason in m_lastError. The stop is tested anew on each
// turn because the events handled in waitForOutput can bring one.
bool GdbBackEnd::readRunLine(QByteArray &line, qint64 runDeadline, bool &runDeadlinePassed)
{
    runDeadlinePassed = false;
    for (;;) {
        // A breakpoint change from the events stopped the program and read the stop.
        if (m_stopped)
            return false;
        const ReadStep step = takeLine(line);
        if (step != ReadStep::Nothing)
            return step == ReadStep::Line;
        const qint64 now = gdbNow();
        // Tested before the run deadline because it weighs more. An interrupt without effect means
        // that gdb hangs and is given up, whereas a passed run deadline only leads to an
        // interrupt.
        if (m_interruptDeadline && now >= m_interruptDeadline) {
            m_lastError = QStringLiteral("gdb did not answer in time (-exec-interrupt)");
            return false;
        }
        if (now >= runDeadline) {
            runDeadlinePassed = true;
            return false;
        }
        const qint64 deadline
                = m_interruptDeadline ? std::min(runDeadline, m_interruptDeadline) : runDeadline;
        // Limited to 200 ms before the conversion to int: without a run deadline, the difference
        // is close to the largest 64-bit number.
        waitForOutput(int(std::min(deadline - now, qint64(200))));
    }
}

bool GdbBackEnd::interrupt()
{
    // Sends the request and returns without waiting for the stop, which waitForStop reads. It is
    // meant to be called while that wait handles events. m_breakAsked is set ahead of the early
    // return, so that a program standing still for a breakpoint change stays stopped instead of
    // being let run on.
    if (!m_running || !isAlive())
        return false;
    m_breakAsked = true;
    // Stopped for breakpoint changes, or a stop on its way: the wait ends with it.
    if (m_stopped || !m_interruptToken.isEmpty())
        return true;
    // Not an exchange: the waiting command reads the answer, and the stop after it.
    const QByteArray token = QByteArray::number(m_nextToken++);
    const qint64 deadline = gdbNow() + m_exchangeDeadline;
    if (!send(token + "-exec-interrupt\n", deadline))
        return false;
    m_interruptToken = token;
    m_interruptDeadline = deadline;
    return true;
}

void GdbBackEnd::takeRunRecord(const GdbMiRecord &record)
{
    noteProcess(record);
    if (record.type == GdbMiRecord::Exec && record.klass == QLatin1String("stopped"))
        noteStop(record);
    // Result records count only while no stop is known. One that is not the interrupt's answer and
    // is an error belongs to the command that set the program running.
    if (record.type != GdbMiRecord::Result || m_stopped)
        return;
    // The interrupt's answer: the stop follows (or the end, when the program was on its way
    // out).
    if (!m_interruptToken.isEmpty() && record.token == m_interruptToken)
        return;
    // gdb gave up on the command after it started running (the program vanished under it,
    // "Command aborted."): it takes commands again and no stop will come.
    if (record.klass == QLatin1String("error")) {
        // "error" is a stop reason of this class, not one of gdb's. It ends the loop in
        // waitForStop, which then reports m_runFailure instead of a stop.
        m_stopped = true;
        m_stopReason = QStringLiteral("error");
        m_runFailure = record.results["msg"].text();
    }
}

// Stops the running program so that a breakpoint command can be exchanged, and uses an interrupt
// that is already on its way instead of sending a second. False means either that gdb is gone, or
// that it refused the interrupt and the program still runs.
bool GdbBackEnd::pauseForChange()
{
    if (m_interruptToken.isEmpty()) {
        const QByteArray token = QByteArray::number(m_nextToken++);
        const qint64 deadline = gdbNow() + m_exchangeDeadline;
        if (!send(token + "-exec-interrupt\n", deadline)) {
            died(QStringLiteral("gdb does not take commands"));
            return false;
        }
        m_interruptToken = token;
        m_interruptDeadline = deadline;
    }
    // No events meanwhile: the stop comes within the exchange deadline or gdb counts as hung.
    while (!m_stopped) {
        QByteArray line;
        if (!readLine(line, m_interruptDeadline)) {
            died(m_lastError + QStringLiteral(" (-exec-interrupt)"));
            return false;
        }
        const GdbMiRecord record = GdbMiRecord::parse(line);
        if (record.type == GdbMiRecord::Result && record.token == m_interruptToken
            && record.klass == QLatin1String("error")) {
            // Refused: no stop comes of it, and a later break sends its own.
            m_lastError = record.results["msg"].text();
            m_interruptToken.clear();
            m_interruptDeadline = 0;
            return false;
        }
        takeRunRecord(record);
    }
    // Only the interrupt's own stop is passed over; a breakpoint, a fault, the end or a break
    // the user asked for is the run's stop.
    m_stoppedForChanges = !m_breakAsked && m_stopReason == QLatin1String("signal-received")
                          && m_stopSignal == QLatin1String("SIGINT");
    return true;
}

void GdbBackEnd::resumeAfterChange()
{
    // Cleared first, so that a failed continue is not tried again: m_stopped stays set, and
    // waitForStop then takes the stop as the end of the run. The interrupt's number and deadline
    // are dropped too, so that a later interrupt sends its own and the old deadline no longer
    // counts.
    m_stoppedForChanges = false;
    m_interruptToken.clear();
    m_interruptDeadline = 0;
    forgetReadValues();
    // Still stopped for the exchange: it must not stop the program again.
    const BreakpointChange resuming(this);
    const GdbMiRecord r = exchange(QStringLiteral("-exec-continue"));
    if (r.klass == QLatin1String("running")) {
        m_stopped = false;
        return;
    }
    // gdb would not let it run on (or died): the run ends where the program stopped.
    m_lastError = r.results["msg"].text();
}

bool GdbBackEnd::waitForStop()
{
    // Set here and not in resume, because exchange would refuse the very command that starts the
    // program. True means a stop from which the program can go on. The end of the program, a
    // refusal, a passed run deadline and a lost gdb give false, with the text in m_lastError.
    m_running = true;
    m_interruptToken.clear();
    m_interruptDeadline = 0;
    m_breakAsked = false;
    m_stoppedForChanges = false;
    m_runFailure.clear();
    struct RunEnds
    {
        // Clears the state of the run on each return from waitForStop, so that no path can leave
        // m_running set and have all later exchanges refused.
        GdbBackEnd *backEnd;
        ~RunEnds()
        {
            backEnd->m_running = false;
            backEnd->m_interruptToken.clear();
            backEnd->m_interruptDeadline = 0;
            backEnd->m_breakAsked = false;
            backEnd->m_stoppedForChanges = false;
        }
    } runEnds{this};
    constexpr qint64 never = std::numeric_limits<qint64>::max();
    // A limit of zero or less means that the program may run as long as it likes.
    qint64 runDeadline = m_runDeadline > 0 ? gdbNow() + m_runDeadline : never;
    bool ranOn = false;
    for (;;) {
        if (m_stopped) {
            // The stop for breakpoint changes is passed over, unless a break came meanwhile.
            if (!m_stoppedForChanges || m_breakAsked)
                break;
            resumeAfterChange();
            continue;
        }
        QByteArray line;
        bool runDeadlinePassed = false;
        if (!readRunLine(line, runDeadline, runDeadlinePassed)) {
            // A breakpoint change made from an event has read the stop itself, so there is no line
            // to parse. The top of the loop decides whether the program is let run on.
            if (m_stopped)
                continue;
            if (runDeadlinePassed) {
                // A program that runs on: interrupt it rather than wait for ever.
                ranOn = true;
                // The interrupt is sent once; from here on its own deadline limits the wait. ranOn
                // makes the stop that follows count as a failure, although the program then stands
                // still and can be examined.
                runDeadline = never;
                if (interrupt())
                    continue;
                m_lastError = QStringLiteral("The program did not stop in time");
            }
            died(m_lastError);
            return false;
        }
        takeRunRecord(GdbMiRecord::parse(line));
    }
    if (m_stopReason == QLatin1String("error")) {
        m_lastError = m_runFailure;
        // RunEnds clears this only on return, which is too late here: noteProgramEnd gives up
        // while m_running is set. It comes after m_lastError is stored, because it replaces that
        // text when it finds that the program has ended.
        m_running = false;
        noteProgramEnd();
        return false;
    }
    if (m_exited) {
        m_lastError = endText();
        return false;
    }
    if (ranOn) {
        m_lastError = QStringLiteral("The program did not stop in time");
        return false;
    }
    return true;
}

bool GdbBackEnd::resume(const QString &command)
{
    if (m_running) {
        m_lastError = QStringLiteral("The program runs already");
        return false;
    }
    // A refused command (finish in the outermost frame, a program not running) leaves the
    // program where it stood: its stop state and call stack stay.
    const bool wasStopped = m_stopped;
    const bool hadExited = m_exited;
    const QString reason = m_stopReason;
    forgetStopState();
    m_exited = false;
    m_exitSignal.clear();
    // The old state is cleared before this exchange and not after it, since the exchange may
    // itself read a stop or an exit, which must not be wiped. If it has read a stop, waitForStop
    // returns without reading further.
    const GdbMiRecord r = exchange(command);
    if (r.klass != QLatin1String("running")) {
        m_lastError = r.results["msg"].text();
        // A refusal may mean that the program died while it stood still. That is checked first,
        // since the saved state would then describe a program that no longer exists.
        if (noteProgramEnd())
            return false;
        // The saved state comes back only when gdb is still there and no new stop was noted. The
        // cached frames and registers are not restored; they are read again when asked for.
        if (isAlive() && !m_stopped) {
            m_stopped = wasStopped;
            m_exited = hadExited;
            m_stopReason = reason;
        }
        return false;
    }
    return waitForStop();
}

QString GdbBackEnd::endText() const
{
    return m_exitSignal.isEmpty()
                   ? QStringLiteral("The program exited with code %1").arg(m_exitCode)
                   : QStringLiteral("The program ended with signal %1").arg(m_exitSignal);
}

bool GdbBackEnd::noteProgramEnd()
{
    // Finds out whether the program has gone without gdb having reported it, and if so sets the
    // same state as a reported exit. Returns true only in that case. An end already noted, or a
    // program whose pid is not known, needs no check.
    if (!isAlive() || m_running || m_exited || m_programPid <= 0)
        return false;
    // gdb's refusal says little ("Command aborted.", "No such process."); the kernel knows
    // whether the program still lives. One killed a moment ago may still be on its way out.
    int status = -1;
    ProcessFate fate = processFate(m_programPid, status);
    // At most 40 waits of 50 ms, so about two seconds. A process still running after that counts
    // as alive.
    for (int i = 0; fate == ProcessFate::Running && i < 40; ++i) {
        Platform::sleepMilliseconds(50);
        fate = processFate(m_programPid, status);
    }
    // Still standing for gdb: gdb refused the command, and the program is where it was.
    if (fate == ProcessFate::Stopped || fate == ProcessFate::Running)
        return false;
    // gdb lets go of what is left of it, so that it no longer shows the frames of a program
    // that is gone; what it says on the way (the end, the group's exit) is taken in.
    exchange(QStringLiteral("-interpreter-exec console \"kill\""));
    m_programPid = 0;
    // gdb may have reported the end during the "kill" exchange; noteStop has then filled in the
    // exit fields, and they stand. Otherwise the kernel's wait status is used.
    bool known = m_exited;
    if (!m_exited) {
        m_exited = true;
        m_exitCode = 0;
        m_exitSignal.clear();
        // For example, status 9 is signal 9, "SIGKILL (Killed)", and status 0x300 is exit code 3.
        // With no status to go by, the code becomes -1 and the message claims no code.
        if (status >= 0 && WIFSIGNALED(status))
            m_exitSignal = signalText(WTERMSIG(status));
        else if (status >= 0 && WIFEXITED(status))
            m_exitCode = WEXITSTATUS(status);
        known = status >= 0;
        if (!known)
            m_exitCode = -1;
    }
    // Has to come before m_stopped is set, since it clears that flag. An ended program counts as
    // stopped, with m_exited telling the two apart.
    forgetStopState();
    m_stopped = true;
    m_stopReason = m_exitSignal.isEmpty() ? QStringLiteral("exited")
                                          : QStringLiteral("exited-signalled");
    m_lastError = known ? endText() : QStringLiteral("The program ended while it was stopped");
    return true;
}

// This and the four commands after it differ only in the text given to resume. They also return
// false when the program ends, so false alone does not mean that the command failed.
bool GdbBackEnd::run()
{
    return resume(QStringLiteral("-exec-run"));
}

bool GdbBackEnd::continueRunning()
{
    return resume(QStringLiteral("-exec-continue"));
}

bool GdbBackEnd::stepInto()
{
    return resume(QStringLiteral("-exec-step"));
}

bool GdbBackEnd::stepOver()
{
    return resume(QStringLiteral("-exec-next"));
}

bool GdbBackEnd::stepOut()
{
    return resume(QStringLiteral("-exec-finish"));
}

QString GdbBackEnd::evaluateText(const QString &expression, bool *ok)
{
    // Returns the value or gdb's error message, told apart only by ok, which must not be null. An
    // expression that cannot be quoted gives an empty text and ok false. Assignments work as well:
    // writeRegister and setNextStatement change registers this way.
    QByteArray text;
    *ok = false;
    if (!quoteForGdb(expression, text))
        return QString();
    const GdbMiRecord r
            = exchange(QStringLiteral("-data-evaluate-expression ") + QString::fromUtf8(text));
    if (r.klass != QLatin1String("done"))
        return r.results["msg"].text();
    *ok = true;
    return r.results["value"].text();
}

quint64 GdbBackEnd::evaluateNumber(const QString &expression, bool *ok)
{
    // The result is 0 with ok false both when gdb refuses the expression and when its answer does
    // not start with a number, so 0 alone says nothing.
    const QString text = evaluateText(expression, ok);
    quint64 value = 0;
    if (*ok)
        *ok = leadingNumber(text, value);
    return value;
}

QString GdbBackEnd::consoleCommand(const QString &command, bool *ok)
{
    // Runs a command of gdb's ordinary command line, for what the machine interface does not
    // offer. The output arrives as console records, which exchange gathers, and not in the result.
    // It is meant for people to read, so callers check its wording before they take it apart.
    QByteArray text;
    *ok = false;
    if (!quoteForGdb(command, text))
        return QString();
    QString console;
    const GdbMiRecord r = exchange(
            QStringLiteral("-interpreter-exec console ") + QString::fromUtf8(text), &console);
    *ok = r.klass == QLatin1String("done");
    return *ok ? console : r.results["msg"].text();
}

void GdbBackEnd::selectFrame(const DebugContext &context)
{
    // A frame handle is not an address but the level plus one, as frames() makes it: handle 3 is
    // level 2, and null stands for the innermost frame. The selection is kept inside gdb and
    // affects later expressions, so it is sent only when it changes and remembered only when gdb
    // accepts it.
    const int level = context.frame ? int(reinterpret_cast<quintptr>(context.frame)) - 1 : 0;
    if (level == m_selectedFrame || !m_stopped)
        return;
    if (exchange(QStringLiteral("-stack-select-frame %1").arg(level)).klass
        == QLatin1String("done"))
        m_selectedFrame = level;
}

bool GdbBackEnd::lookupSymbol(const DebugContext &context,
                              const QString &name,
                              quint64 &address,
                              TargetTypePtr &type)
{
    if (!isPlainName(name))
        return false;
    // The same name can mean different variables in different frames, so the frame is chosen
    // before gdb is asked.
    selectFrame(context);
    bool ok = false;
    QString typeName = consoleCommand(QStringLiteral("whatis ") + name, &ok).trimmed();
    if (!ok || !typeName.startsWith(QLatin1String("type = ")))
        return false;
    // The first 7 characters are "type = ", so "type = int *" leaves "int *". The address is taken
    // next; a variable that lives in a register has none, and the lookup fails for it.
    typeName = typeName.mid(7).trimmed();
    address = evaluateNumber(QStringLiteral("(unsigned long long)&") + name, &ok);
    if (!ok)
        return false;
    type = typeFromName(typeName, 0);
    return type != nullptr;
}

TargetTypePtr GdbBackEnd::lookupType(const QString &name)
{
    static const QRegularExpression typeText(QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ]*$"));
    // While the program runs gdb is not asked, and the missing answer is not kept.
    if (!typeText.match(name).hasMatch() || !isAlive() || m_running)
        return nullptr;
    const auto known = m_types.constFind(name);
    if (known != m_types.constEnd())
        return *known;
    // Only a type name makes "sizeof(name *)" valid; a variable of that name does not.
    bool ok = false;
    evaluateNumber(QStringLiteral("sizeof(") + name + QStringLiteral(" *)"), &ok);
    TargetTypePtr type = ok ? typeFromName(name, 0) : nullptr;
    // A refusal is kept as a null entry, so that a name that is no type costs one question and not
    // one for each use. typeFromName does not take a null entry for an answer and would ask again.
    m_types.insert(name, type);
    return type;
}

TargetTypePtr GdbBackEnd::typeFromName(const QString &given, int depth)
{
    // Turns gdb's text for a type into a TargetType, working inwards by recursion. "const char *"
    // loses its leading const, the star leads to a call for "char", and gdb is asked only about
    // that. Null comes back for an empty name, a type gdb does not know, or nesting deeper than
    // 16.
    QString name = given.trimmed();
    for (const char *qualifier : {"const ", "volatile "})
        while (name.startsWith(QLatin1String(qualifier)))
            name = name.mid(int(std::strlen(qualifier))).trimmed();
    for (const char *qualifier : {" const", " volatile"})
        while (name.endsWith(QLatin1String(qualifier)))
            name.chop(int(std::strlen(qualifier)));
    if (depth > 16 || name.isEmpty())
        return nullptr;
    const auto known = m_types.constFind(name);
    if (known != m_types.constEnd() && *known)
        return *known;

    TargetTypePtr result;
    // Tested before the endings, because with a parenthesis in the text the last character says
    // nothing about the outermost type.
    if (name.contains(QLatin1Char('('))) {
        auto function = std::make_shared<TargetType>();
        function->kind = TargetType::Function;
        function->name = name;
        function->size = 1;
        result = function;
    } else if (name.endsWith(QLatin1Char('*'))) {
        result = TargetType::pointerTo(typeFromName(name.left(name.size() - 1), depth + 1),
                                       m_pointerSize);
        // The pointer keeps the name gdb gave it, qualifiers and all ("const char *").
        auto named = std::make_shared<TargetType>(*result);
        named->name = given.trimmed();
        // Returned without being stored: m_types is keyed by the name without its outer
        // qualifiers, and an entry made here would carry those of the spelling that happened to
        // come first.
        return named;
    } else if (name.endsWith(QLatin1Char(']'))) {
        // The first bracket is the outermost dimension, as in C. For "int [3][4]" the count is 3
        // and the element is "int [4]", which the recursion turns into an array of 4 int. Empty
        // brackets give a count of 0.
        const int open = name.indexOf(QLatin1Char('['));
        const int close = name.indexOf(QLatin1Char(']'), open);
        const int count = name.mid(open + 1, close - open - 1).toInt();
        const QString element = QString(name.left(open).trimmed() + QLatin1Char(' ')
                                        + name.mid(close + 1).trimmed())
                                        .trimmed();
        if (TargetTypePtr elementType = typeFromName(element, depth + 1)) {
            auto array = std::make_shared<TargetType>(*TargetType::arrayOf(elementType, count));
            array->name = name;
            result = array;
        }
    } else if (name == QLatin1String("void")) {
        auto type = std::make_shared<TargetType>();
        type->kind = TargetType::Void;
        type->name = name;
        result = type;
    } else {
        bool ok = false;
        // ptype looks through typedefs, so a typedef of unsigned int answers "type = unsigned
        // int". A structure answers with many lines, of which only the first, such as "struct node
        // {", is needed to tell the kind.
        QString resolved = consoleCommand(QStringLiteral("ptype ") + name, &ok).trimmed();
        if (!ok || !resolved.startsWith(QLatin1String("type = ")))
            return nullptr;
        resolved = resolved.mid(7).section(QLatin1Char('\n'), 0, 0).trimmed();
        const int size
                = int(evaluateNumber(QStringLiteral("sizeof(") + name + QLatin1Char(')'), &ok));
        if (!ok)
            return nullptr;
        if (resolved.startsWith(QLatin1String("struct"))
            || resolved.startsWith(QLatin1String("union"))) {
            auto structure = std::make_shared<TargetType>();
            structure->kind = TargetType::Struct;
            structure->name = name;
            structure->size = size;
            m_types.insert(name, structure); // a member may point back to it
            QByteArray object;
            quoteForGdb(QStringLiteral("*(") + name + QStringLiteral(" *)0"), object);
            // A variable object is made only for its list of members with their types. It stands
            // for a structure at address 0, which is never read because no values are asked for.
            // It must be deleted again, as gdb keeps it otherwise.
            const GdbMiRecord created
                    = exchange(QStringLiteral("-var-create - * ") + QString::fromUtf8(object));
            const QString variable = created.results["name"].text();
            if (created.klass == QLatin1String("done")) {
                const GdbMiRecord children
                        = exchange(QStringLiteral("-var-list-children --no-values ") + variable);
                for (const GdbMiValue &child : children.results["children"].children()) {
                    TargetType::Member member;
                    member.name = child["exp"].text();
                    // An unnamed member, such as an anonymous union, cannot be written in the
                    // offset expression that follows, so it is left out.
                    if (!isPlainName(member.name))
                        continue;
                    // The address of a member in an object placed at address 0 is its offset: with
                    // an 8-byte long ahead of next, &((struct node *)0)->next gives 8.
                    member.offset
                            = int(evaluateNumber(QStringLiteral("(unsigned long)&((") + name
                                                         + QStringLiteral(" *)0)->") + member.name,
                                                 &ok));
                    member.type = typeFromName(child["type"].text(), depth + 1);
                    if (ok && member.type)
                        structure->members.append(member);
                }
                exchange(QStringLiteral("-var-delete ") + variable);
            }
            return structure;
        }
        // A typedef of a pointer, an array or a function takes the shape of what it stands for,
        // and is kept under its own name. The comparison stops a type that resolves to itself from
        // recursing.
        if (resolved != name
            && (resolved.endsWith(QLatin1Char('*')) || resolved.endsWith(QLatin1Char(']'))
                || resolved.contains(QLatin1Char('(')))) {
            result = typeFromName(resolved, depth + 1);
        } else if (resolved.contains(QLatin1String("float"))
                   || resolved.contains(QLatin1String("double"))) {
            auto type = std::make_shared<TargetType>();
            type->kind = TargetType::Float;
            type->name = name;
            type->size = size;
            result = type;
        } else {
            // Everything without "unsigned" in its text, plain char included, counts as signed,
            // apart from the boolean types. An enumeration normally ends up here too, as an
            // integer of its own size.
            const bool isUnsigned = resolved.contains(QLatin1String("unsigned"))
                                    || resolved == QLatin1String("_Bool")
                                    || resolved == QLatin1String("bool");
            result = TargetType::integer(name, size, isUnsigned);
        }
    }
    if (result)
        m_types.insert(name, result);
    return result;
}

void GdbBackEnd::readMemory(quint64 address, int size, char *out)
{
    if (size <= 0)
        return;
    // Whole blocks first, from the cache or in one read; what lies in no readable block is
    // read as asked.
    const quint64 first = address / memoryBlock;
    // The last byte decides, not the one after it: 256 bytes at 0x100 end at 0x1ff and need only
    // block 1.
    const quint64 last = (address + quint64(size) - 1) / memoryBlock;
    // Up to 64 blocks, 16 KiB, go through the cache. Larger reads go to gdb in one piece, so that
    // a big dump does not cost one exchange for each block or fill the cache.
    bool cached = last - first < 64;
    for (quint64 block = first; cached && block <= last; ++block) {
        if (m_memoryCache.contains(block))
            continue;
        const GdbMiRecord r = exchange(QStringLiteral("-data-read-memory-bytes %1 %2")
                                               .arg(block * memoryBlock)
                                               .arg(memoryBlock));
        const GdbMiValue &memory = r.results["memory"];
        // Accepted only when gdb returns one range with all 512 hex digits. For a block that is
        // partly readable gdb may return a shorter range or several, and taking one of those as
        // the block would put bytes at the wrong offsets.
        if (r.klass != QLatin1String("done") || memory.children().size() != 1
            || memory.children()[0]["contents"].text().size() != int(memoryBlock * 2)) {
            cached = false;
            break;
        }
        m_memoryCache.insert(
                block, QByteArray::fromHex(memory.children()[0]["contents"].text().toLatin1()));
    }
    if (cached) {
        // Byte by byte, because the request may cross blocks: address 0x401101 is offset 1 of
        // block 0x4011.
        for (int i = 0; i < size; ++i) {
            const quint64 at = address + quint64(i);
            out[i] = m_memoryCache.value(at / memoryBlock).at(int(at % memoryBlock));
        }
        return;
    }
    const GdbMiRecord r
            = exchange(QStringLiteral("-data-read-memory-bytes %1 %2").arg(address).arg(size));
    const GdbMiValue &memory = r.results["memory"];
    const QByteArray bytes
            = memory.children().size() == 1
                      ? QByteArray::fromHex(memory.children()[0]["contents"].text().toLatin1())
                      : QByteArray();
    // The order of the tests matters: a full-length result exists only when there was exactly one
    // range, so children()[0] is reached only then. The output buffer is untouched when this
    // throws.
    if (r.klass != QLatin1String("done") || bytes.size() != size
        || memory.children()[0]["offset"].text().toULongLong(nullptr, 0) != 0)
        throw MemoryAccessException(
                QStringLiteral("Cannot access memory at address 0x%1").arg(address, 0, 16),
                quint32(address));
    std::memcpy(out, bytes.constData(), size_t(size));
}

void GdbBackEnd::writeMemory(quint64 address, int size, const char *data)
{
    // Dropped before the write, so that a write that fails partway leaves no old bytes behind
    // either.
    m_memoryCache.clear();
    // An outer frame's registers are saved on the stack.
    m_registerValuesKnown = false;
    const GdbMiRecord r
            = exchange(QStringLiteral("-data-write-memory-bytes %1 %2")
                               .arg(address)
                               .arg(QString::fromLatin1(QByteArray(data, size).toHex())));
    if (r.klass != QLatin1String("done"))
        throw MemoryAccessException(
                QStringLiteral("Cannot access memory at address 0x%1").arg(address, 0, 16),
                quint32(address));
}

bool GdbBackEnd::readRegister(const QString &name, quint64 &value, int &size)
{
    if (!isPlainName(name))
        return false;
    bool ok = false;
    value = evaluateNumber(QStringLiteral("(unsigned long long)$") + name, &ok);
    if (!ok)
        return false;
    // Only registers of up to 8 bytes fit into value. A 16-byte vector register such as xmm0 is
    // turned down here.
    const QString type = evaluateText(QStringLiteral("sizeof($") + name + QLatin1Char(')'), &ok);
    quint64 bytes = 0;
    if (!ok || !leadingNumber(type, bytes) || bytes == 0 || bytes > 8)
        return false;
    // A name that is no register is an empty convenience variable of gdb.
    const QString kind = consoleCommand(QStringLiteral("whatis $") + name, &ok);
    if (!ok || kind.trimmed() == QLatin1String("type = void"))
        return false;
    size = int(bytes);
    return true;
}

bool GdbBackEnd::writeRegister(const QString &name, quint64 value)
{
    if (!isPlainName(name))
        return false;
    bool ok = false;
    evaluateText(QStringLiteral("$%1 = %2").arg(name).arg(value), &ok);
    // Dropped whether or not gdb accepted the value. A new program counter or stack pointer
    // changes the call stack, so the frames go as well as the values.
    m_memoryCache.clear();
    m_registerValuesKnown = false;
    m_frames.clear();
    m_framesKnown = false;
    return ok;
}

void GdbBackEnd::evaluate(const DebugContext &context,
                          const QString &expression,
                          ExpressionValue &result)
{
    if (!isAlive())
        throw ParserException(m_lastError.isEmpty() ? QStringLiteral("gdb is not running")
                                                    : m_lastError);
    if (m_running)
        throw ParserException(whileRunning);
    // Selected before the parser starts, so that names are looked up in the frame the context
    // names and not in whichever one was used last.
    selectFrame(context);
    TargetExpressionParser parser(this, context);
    result = parser.evaluateValue(expression);
}

bool GdbBackEnd::walkExpression(const DebugContext &context,
                                const QString &name,
                                const QString &key,
                                VariableListBuilder *builder)
{
    if (!isAlive())
        throw ParserException(m_lastError.isEmpty() ? QStringLiteral("gdb is not running")
                                                    : m_lastError);
    if (m_running)
        throw ParserException(whileRunning);
    selectFrame(context);
    TargetValueWalker walker(this, context);
    return walker.walk(name, key, builder);
}

void GdbBackEnd::assign(const DebugContext &context,
                        const QString &key,
                        const ExpressionValue &value)
{
    if (!isAlive())
        throw ParserException(m_lastError);
    if (m_running)
        throw ParserException(whileRunning);
    selectFrame(context);
    TargetExpressionParser parser(this, context);
    parser.assignTo(key, value);
}

bool GdbBackEnd::canDereference(quint32 address)
{
    return isValidAddress(QString(), address) != 0;
}

int GdbBackEnd::isValidAddress(const QString &, quint32 address)
{
    // Tried by reading one byte. The read brings the whole block into the cache where it can, so
    // looking at the data afterwards mostly needs no further exchange.
    char byte = 0;
    try {
        readMemory(widen(address), 1, &byte);
    } catch (const MemoryAccessException &) {
        return 0;
    }
    return 1;
}

quint64 GdbBackEnd::targetAddress(const QString &, quint32 address)
{
    return widen(address);
}

void GdbBackEnd::readMemory(
        const QString &, quint32 start, quint32 size, int elementSize, bool, MemoryDump &dump)
{
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        throw MemoryAccessException(QStringLiteral("Bad element size"), start);
    if (!size)
        return;
    // The end is computed in 64 bits, because a 32-bit sum would wrap: 0x20 bytes from 0xfffffff0
    // end at 0x100000010, beyond the 32-bit range, and are refused.
    if (size > maximumDumpSize || quint64(start) + size > (quint64(1) << 32))
        throw MemoryAccessException(
                QStringLiteral("Cannot read %1 bytes at address 0x%2").arg(size).arg(start, 0, 16),
                start);
    // Hands out whole elements only: 10 bytes in elements of 4 give two, at 0 and 4. The bytes
    // fill value from its first byte, so on a little-endian host 34 12 is delivered as 0x1234.
    const auto deliver = [&](quint32 from, const QByteArray &bytes) {
        for (quint32 at = 0; at + quint32(elementSize) <= quint32(bytes.size());
             at += quint32(elementSize)) {
            quint32 value = 0;
            std::memcpy(&value, bytes.constData() + at, size_t(elementSize));
            dump.element(from + at, value, elementSize);
        }
    };
    QByteArray bytes(int(size), '\0');
    try {
        // Nothing is delivered before the whole block has been read, so the attempt by pages below
        // does not repeat elements.
        readMemory(widen(start), int(size), bytes.data());
        deliver(start, bytes);
        return;
    } catch (const MemoryAccessException &) {
        // One element cannot be split further, so the failure stands.
        if (size <= quint32(elementSize))
            throw;
    }
    // Part of the block may be readable: what is, a page at a time, is delivered; the rest is
    // not. A large block that cannot be read whole is refused whole.
    if (size > maximumPartialDumpSize)
        throw MemoryAccessException(
                QStringLiteral("Cannot access memory at address 0x%1").arg(start, 0, 16), start);
    bool delivered = false;
    // 4096 is a multiple of 1, 2 and 4, so chunk is 4096 today. The subtraction keeps elements
    // whole should either number change.
    const quint32 chunk = quint32(dumpPage) - quint32(dumpPage) % quint32(elementSize);
    // 10000 bytes in elements of 4 are read as 4096, 4096 and 1808. The condition ensures that at
    // least one whole element is left, so count cannot become 0. A chunk that cannot be read is
    // skipped, and the caller simply gets no elements for it.
    for (quint32 done = 0; done + quint32(elementSize) <= size; done += chunk) {
        quint32 count = std::min(chunk, size - done);
        count -= count % quint32(elementSize);
        QByteArray page(int(count), '\0');
        try {
            readMemory(widen(start + done), int(count), page.data());
            deliver(start + done, page);
            delivered = true;
        } catch (const MemoryAccessException &) {
        }
    }
    if (!delivered)
        throw MemoryAccessException(
                QStringLiteral("Cannot access memory at address 0x%1").arg(start, 0, 16), start);
}

void GdbBackEnd::readMemoryBytes(const QString &, quint32 start, quint32 size, char *buffer)
{
    // All or nothing, unlike the dump: a part that cannot be read makes the whole call throw. The
    // limit also keeps size within the int that the inner readMemory takes.
    if (size > maximumDumpSize)
        throw MemoryAccessException(
                QStringLiteral("Cannot read %1 bytes at address 0x%2").arg(size).arg(start, 0, 16),
                start);
    readMemory(widen(start), int(size), buffer);
}

void GdbBackEnd::writeMemory(const QString &, quint32 address, quint32 value, int elementSize, bool)
{
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        throw MemoryAccessException(QStringLiteral("Bad element size"), address);
    // Writes the first elementSize bytes of value as they lie in memory. On a little-endian host
    // these are the low ones: 0x11223344 with size 2 writes 44 33.
    writeMemory(widen(address), elementSize, reinterpret_cast<const char *>(&value));
}

void GdbBackEnd::writeMemoryBlock(const QString &, quint32 start, quint32 size, const char *data)
{
    if (size > maximumDumpSize)
        throw MemoryAccessException(
                QStringLiteral("Cannot write %1 bytes at address 0x%2").arg(size).arg(start, 0, 16),
                start);
    if (size)
        writeMemory(widen(start), int(size), data);
}

void GdbBackEnd::frames(QVector<FrameRecord> &out)
{
    // The stack is asked for once per stop. A refused exchange leaves m_framesKnown false, so the
    // next call asks again. While the program runs the list is empty, because resume has cleared
    // it.
    if (!m_framesKnown && m_stopped) {
        m_frames.clear();
        const GdbMiRecord r = exchange(QStringLiteral("-stack-list-frames"));
        for (const GdbMiValue &frame : r.results["stack"].children()) {
            FrameRecord record;
            const int level = frame["level"].text().toInt();
            // One more than the level, so that the innermost frame, level 0, does not look like a
            // null handle. selectFrame takes the one off again.
            record.frame = reinterpret_cast<const void *>(quintptr(level + 1));
            record.function = frame["func"].text();
            record.file = Path(frame["fullname"].isValid() ? frame["fullname"].text()
                                                           : frame["file"].text());
            record.line = frame["line"].text().toInt();
            // Only the low half is kept: 0x555555555139 becomes 0x55555139, and widen finds the
            // high half again. The text column below shows the full address.
            record.address = quint32(frame["addr"].text().toULongLong(nullptr, 0));
            record.texts = QStringList{record.function,
                                       frame["file"].text(),
                                       record.line ? QString::number(record.line) : QString(),
                                       frame["addr"].text(),
                                       QString()};
            m_frames.append(record);
        }
        m_framesKnown = r.klass == QLatin1String("done");
    }
    out = m_frames;
}

const void *GdbBackEnd::frameAt(int depth)
{
    QVector<FrameRecord> all;
    frames(all);
    return depth >= 0 && depth < all.size() ? all[depth].frame : nullptr;
}

void GdbBackEnd::registerNames(QStringList &out)
{
    out.clear();
    const GdbMiRecord r = exchange(QStringLiteral("-data-list-register-names"));
    for (const GdbMiValue &name : r.results["register-names"].children()) {
        // gdb's list has empty entries for numbers without a register. They are dropped, so a
        // position in out is not a register number.
        if (!name.text().isEmpty())
            out << name.text();
    }
}

void GdbBackEnd::threads(QVector<ThreadRecord> &out)
{
    out.clear();
    // An empty list while the program runs, since the exchange would be refused anyway.
    if (!m_stopped)
        return;
    const GdbMiRecord r = exchange(QStringLiteral("-thread-info"));
    const QString current = r.results["current-thread-id"].text();
    for (const GdbMiValue &thread : r.results["threads"].children()) {
        ThreadRecord record;
        record.id = thread["id"].text().toInt();
        record.targetId = thread["target-id"].text();
        record.name = thread["name"].text();
        record.state = thread["state"].text();
        const GdbMiValue &frame = thread["frame"];
        record.function = frame["func"].text();
        record.file = Path(frame["fullname"].isValid() ? frame["fullname"].text()
                                                       : frame["file"].text());
        record.line = frame["line"].text().toInt();
        record.address = frame["addr"].text().toULongLong(nullptr, 0);
        // The first test keeps a thread without an id from matching when gdb names no current
        // thread, as two empty texts are equal.
        record.current = !current.isEmpty() && thread["id"].text() == current;
        out.append(record);
    }
}

void GdbBackEnd::localNames(const void *frame, QStringList &out)
{
    out.clear();
    if (!m_stopped)
        return;
    DebugContext context;
    context.frame = frame;
    selectFrame(context);
    const GdbMiRecord r
            = exchange(QStringLiteral("-stack-list-variables --skip-unavailable --no-values"));
    for (const GdbMiValue &variable : r.results["variables"].children()) {
        const QString name = variable["name"].text();
        // A variable in an inner block may hide one of the same name further out. gdb lists both,
        // and the name is kept once.
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    }
}

int GdbBackEnd::intSize()
{
    return 4;
}

bool GdbBackEnd::readRegister(quint32 address, int, quint64 &value)
{
    if (!m_stopped)
        return false;
    // The registers window reads its rows one by one: one exchange reads them all, once a
    // stop and frame.
    if (!m_registerValuesKnown || m_registerValuesFrame != m_selectedFrame) {
        m_registerValues.clear();
        const GdbMiRecord r = exchange(QStringLiteral("-data-list-register-values x"));
        for (const GdbMiValue &entry : r.results["register-values"].children()) {
            bool number = false;
            const quint32 at = entry["number"].text().toUInt(&number);
            quint64 read = 0;
            // A value that is no single number, such as the parts of a vector register, gets no
            // entry, and reading that register then returns false.
            if (number && leadingNumber(entry["value"].text(), read))
                m_registerValues.insert(at, read);
        }
        m_registerValuesKnown = r.klass == QLatin1String("done");
        m_registerValuesFrame = m_selectedFrame;
    }
    const auto known = m_registerValues.constFind(address);
    if (known == m_registerValues.constEnd())
        return false;
    value = *known;
    return true;
}

bool GdbBackEnd::writeRegister(quint32 address, int, quint64 value)
{
    // Here address is gdb's register number. It is turned into a name through the table, because
    // the assignment is made by name.
    for (const RegisterEntry &entry : registerTable()) {
        if (entry.description.address == address)
            return writeRegister(entry.description.name, value);
    }
    return false;
}

DebuggerBreakpoint *GdbBackEnd::keep(const GdbMiValue &bkpt, bool hardware, const QString &kind)
{
    // Held through a unique_ptr, so the address given to the caller stays the same when the list
    // grows.
    auto breakpoint = std::make_unique<Breakpoint>(this, bkpt["number"].text(), hardware, kind);
    breakpoint->describe(bkpt);
    m_breakpoints.push_back(std::move(breakpoint));
    return m_breakpoints.back().get();
}

DebuggerBreakpoint *GdbBackEnd::placeSourceBreakpoint(const QString &,
                                                      const Path &file,
                                                      int line,
                                                      int ignoreCount,
                                                      bool hardware,
                                                      bool temporary,
                                                      const QString &action,
                                                      const QString &)
{
    const BreakpointChange change(this);
    QByteArray location;
    const QString where = file.toString() + QLatin1Char(':') + QString::number(line);
    if (line < 1 || !quoteForGdb(where, location))
        throw DebuggerBreakpointFailure(QStringLiteral("Bad breakpoint location"));
    const bool trace = action == QLatin1String("Trace");
    QString command
            = trace ? QStringLiteral("-dprintf-insert -f") : QStringLiteral("-break-insert -f");
    if (temporary)
        command += QStringLiteral(" -t");
    if (hardware && !trace)
        command += QStringLiteral(" -h");
    if (ignoreCount > 0)
        command += QStringLiteral(" -i %1").arg(ignoreCount);
    command += QLatin1Char(' ') + QString::fromUtf8(location);
    // A trace breakpoint prints where it was reached and lets the program run on.
    if (trace) {
        // The format is the file name and line; a per cent sign in the name must not start a
        // conversion.
        QString format = QStringLiteral("Trace: ") + QFileInfo(file.toString()).fileName()
                         + QLatin1Char(':') + QString::number(line);
        format.replace(QLatin1Char('%'), QLatin1String("%%"));
        QByteArray quotedFormat;
        if (!quoteForGdb(format, quotedFormat))
            throw DebuggerBreakpointFailure(QStringLiteral("Bad breakpoint location"));
        // Added after quoting, just inside the closing quote, as a backslash and an n for gdb to
        // interpret. Ahead of quoteForGdb the backslash would have been doubled, and a real line
        // break refused.
        quotedFormat.insert(quotedFormat.size() - 1, "\\n");
        command += QLatin1Char(' ') + QString::fromUtf8(quotedFormat);
    }
    const GdbMiRecord r = exchange(command);
    if (r.klass != QLatin1String("done"))
        throw DebuggerBreakpointFailure(r.results["msg"].text());
    return keep(r.results["bkpt"],
                hardware && !trace,
                trace ? QStringLiteral("Trace") : QStringLiteral("Break"));
}

DebuggerBreakpoint *GdbBackEnd::placeExpressionBreakpoint(const DebugContext &context,
                                                          const QString &expression,
                                                          const QString &triggerType,
                                                          int ignoreCount,
                                                          bool hardware,
                                                          bool temporary,
                                                          const QString &action,
                                                          const QString &hardwareOption)
{
    // Three kinds come out of this, tried in order: a condition at the source line of the context,
    // a stop at code, and a watchpoint on data. An explicit trigger type skips the first, so an
    // expression can be watched even when the context has a line.
    const BreakpointChange change(this);
    QByteArray text;
    if (expression.trimmed().isEmpty() || !quoteForGdb(expression, text))
        throw DebuggerBreakpointFailure(QStringLiteral("Bad breakpoint expression"));
    selectFrame(context);
    // Collects the options of -break-insert. The watch command below takes no ignore count of its
    // own, so there the count is set by a separate command.
    QString ignore = ignoreCount > 0 ? QStringLiteral(" -i %1").arg(ignoreCount) : QString();
    if (temporary)
        ignore += QStringLiteral(" -t");
    if (hardware)
        ignore += QStringLiteral(" -h");

    // At a source line the expression is the condition under which the breakpoint stops.
    if (triggerType.isEmpty() && context.line > 0 && !context.file.isEmpty()) {
        QByteArray location;
        if (!quoteForGdb(context.file.toString() + QLatin1Char(':') + QString::number(context.line),
                         location))
            throw DebuggerBreakpointFailure(QStringLiteral("Bad breakpoint location"));
        const GdbMiRecord r = exchange(QStringLiteral("-break-insert -f") + ignore
                                       + QStringLiteral(" -c ") + QString::fromUtf8(text)
                                       + QLatin1Char(' ') + QString::fromUtf8(location));
        if (r.klass != QLatin1String("done"))
            throw DebuggerBreakpointFailure(r.results["msg"].text());
        return keep(r.results["bkpt"], hardware, QStringLiteral("Condition"));
    }

    // Code: a function, or an address written as a number. By default a name of a function
    // or a number is code, anything else data written.
    bool code = triggerType == QLatin1String("Execute");
    if (triggerType.isEmpty()) {
        const QString trimmed = expression.trimmed();
        bool number = false;
        trimmed.toULongLong(&number, 0);
        bool ok = false;
        // "whatis" on a function gives a text such as "type = int (void)", and the parenthesis
        // tells it from data. ok comes last because consoleCommand sets it; a refusal returns the
        // error message, which may hold a parenthesis as well.
        code = number
               || (isPlainName(trimmed)
                   && consoleCommand(QStringLiteral("whatis ") + trimmed, &ok)
                              .contains(QLatin1Char('('))
                   && ok);
    }
    if (code) {
        QString where = expression.trimmed();
        bool number = false;
        const quint64 address = where.toULongLong(&number, 0);
        // The program's mappings widen the address: a running program stops for them first.
        if (number && m_running && !m_stopped && !pauseForChange())
            throw DebuggerBreakpointFailure(m_lastError);
        // The star makes gdb take the number as an address and not as a line: 0x401136 becomes
        // "*0x401136", with its high half added where the mappings call for it.
        if (number)
            where = QStringLiteral("*0x%1").arg(widen(quint32(address)), 0, 16);
        QByteArray location;
        if (!quoteForGdb(where, location))
            throw DebuggerBreakpointFailure(QStringLiteral("Bad breakpoint expression"));
        const GdbMiRecord r = exchange(QStringLiteral("-break-insert -f") + ignore
                                       + QLatin1Char(' ') + QString::fromUtf8(location));
        if (r.klass != QLatin1String("done"))
            throw DebuggerBreakpointFailure(r.results["msg"].text());
        return keep(r.results["bkpt"], hardware, QStringLiteral("Execute"));
    }

    // No option means a watch on writes, which is the command's default, so "Write" and an empty
    // trigger type are treated alike.
    QString mode;
    if (triggerType == QLatin1String("Read"))
        mode = QStringLiteral(" -r");
    else if (triggerType == QLatin1String("Access"))
        mode = QStringLiteral(" -a");
    else if (!triggerType.isEmpty() && triggerType != QLatin1String("Write"))
        throw DebuggerBreakpointFailure(QStringLiteral("Unknown trigger type: ") + triggerType);
    Q_UNUSED(action)
    Q_UNUSED(hardwareOption)
    const GdbMiRecord r = exchange(QStringLiteral("-break-watch") + mode + QLatin1Char(' ')
                                   + QString::fromUtf8(text));
    if (r.klass != QLatin1String("done"))
        throw DebuggerBreakpointFailure(r.results["msg"].text());
    // gdb names this part of its answer after the kind of watchpoint: wpt for writes, hw-rwpt for
    // reads and hw-awpt for both.
    GdbMiValue watch = r.results["wpt"];
    if (!watch.isValid())
        watch = r.results["hw-rwpt"].isValid() ? r.results["hw-rwpt"] : r.results["hw-awpt"];
    DebuggerBreakpoint *breakpoint
            = keep(watch, true, triggerType.isEmpty() ? QStringLiteral("Write") : triggerType);
    if (ignoreCount > 0)
        exchange(QStringLiteral("-break-after %1 %2").arg(breakpoint->number()).arg(ignoreCount));
    return breakpoint;
}

// A pointer that is not in the list matches no entry, and nothing is sent to gdb.
void GdbBackEnd::removeBreakpoint(DebuggerBreakpoint *breakpoint)
{
    const BreakpointChange change(this);
    for (auto it = m_breakpoints.begin(); it != m_breakpoints.end(); ++it) {
        if (it->get() == breakpoint) {
            exchange(QStringLiteral("-break-delete ") + (*it)->numberText());
            m_breakpoints.erase(it);
            return;
        }
    }
}

DebuggerBreakpoint *GdbBackEnd::setBreakpoint(QString &error,
                                              const Path &file,
                                              int line,
                                              int,
                                              bool enabled,
                                              bool temporary,
                                              QString &condition,
                                              QString &location)
{
    // The placing methods throw; this turns a failure into a null result with the text in error. A
    // condition goes through placeExpressionBreakpoint, which takes it as one only because the
    // context has a file and a line.
    try {
        DebuggerBreakpoint *breakpoint = nullptr;
        if (condition.isEmpty()) {
            breakpoint = placeSourceBreakpoint(
                    QString(), file, line, 0, false, temporary, QString(), QString());
        } else {
            DebugContext at;
            at.file = file;
            at.line = line;
            breakpoint = placeExpressionBreakpoint(
                    at, condition, QString(), 0, false, temporary, QString(), QString());
        }
        // When this is called from an event during a run, the program is let run on only after the
        // call has returned, so a breakpoint that is to start disabled is not hit in between.
        if (!enabled)
            breakpoint->enable(false);
        location = breakpoint->description();
        return breakpoint;
    } catch (const DebuggerBreakpointFailure &failure) {
        error = failure.message();
        return nullptr;
    }
}

bool GdbBackEnd::lineTable(const Path &file, QVector<QPair<int, quint64>> &out)
{
    out.clear();
    QByteArray name;
    if (file.isEmpty() || !quoteForGdb(file.toString(), name))
        return false;
    // Kept for each file, as the editor and setNextStatement ask for the same table again and
    // again. A failure is not kept, so a file whose symbols come later is found then.
    const auto known = m_lineTables.constFind(file.toString());
    if (known != m_lineTables.constEnd()) {
        out = *known;
        return true;
    }
    const GdbMiRecord r = exchange(QStringLiteral("-symbol-list-lines ") + QString::fromUtf8(name));
    if (r.klass != QLatin1String("done"))
        return false;
    for (const GdbMiValue &entry : r.results["lines"].children())
        out.append(qMakePair(entry["line"].text().toInt(),
                             entry["pc"].text().toULongLong(nullptr, 0)));
    m_lineTables.insert(file.toString(), out);
    return true;
}

quint32 GdbBackEnd::addressOfLine(QString &error, const Path &file, int line)
{
    QVector<QPair<int, quint64>> table;
    if (!lineTable(file, table)) {
        error = QStringLiteral("No debug information for ") + file.toString();
        return NoAddress;
    }
    // All bits set stands for "nothing found yet". A line can have several entries; with 0x401160
    // and 0x401140 the lower one, 0x401140, is taken as its beginning. A line without code gives
    // an error and is not moved to the next one.
    quint64 best = ~quint64(0);
    for (const auto &entry : qAsConst(table)) {
        if (entry.first == line)
            best = qMin(best, entry.second);
    }
    if (best == ~quint64(0)) {
        error = QStringLiteral("No code at line %1 of %2").arg(line).arg(file.toString());
        return NoAddress;
    }
    return quint32(best);
}

bool GdbBackEnd::setNextStatement(const Path &file, int line)
{
    if (!m_stopped)
        return false;
    QString error;
    const quint32 address = addressOfLine(error, file, line);
    if (address == NoAddress)
        return false;
    // Only within the function that runs: a jump into another function's frame would run it
    // on the wrong stack.
    QVector<FrameRecord> stack;
    frames(stack);
    QString here;
    QString there;
    quint32 start = 0;
    // The two addresses belong to the same function when gdb names the same symbol for both. An
    // address without a symbol counts as a different function, and the jump is refused.
    if (stack.isEmpty() || !symbolAtAddress(stack[0].address, here, start)
        || !symbolAtAddress(address, there, start) || here != there)
        return false;
    bool ok = false;
    evaluateText(QStringLiteral("$pc = 0x%1").arg(widen(address), 0, 16), &ok);
    m_memoryCache.clear();
    m_registerValuesKnown = false;
    m_frames.clear();
    m_framesKnown = false;
    return ok;
}

void GdbBackEnd::breakpointLines(const QString &, const Path &file, QVector<int> &out)
{
    out.clear();
    QVector<QPair<int, quint64>> table;
    lineTable(file, table);
    for (const auto &entry : qAsConst(table))
        out.append(entry.first);
    // A line with several pieces of code appears several times in the table. unique removes only
    // neighbours that are equal, so the sort must come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void GdbBackEnd::keptNames(NameList list, QStringList &out)
{
    // Asked for every line an editor paints and at every refresh of the windows: a list
    // holds until the program runs (and loads libraries) or other symbols are loaded.
    KeptNames &kept = m_keptNames[list];
    if (kept.known) {
        out = kept.names;
        return;
    }
    out.clear();
    // Indexed by NameList, so the order of the commands has to follow the order of its values.
    static const char *const commands[NameListCount]
            = {"-file-list-exec-source-files", "-symbol-info-functions", "-symbol-info-variables"};
    const GdbMiRecord r = exchange(QString::fromLatin1(commands[list]));
    // The same name may come from several files, a static function for example. It is listed once,
    // in the place where it first appeared.
    QSet<QString> seen;
    const auto add = [&](const QString &name) {
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            out << name;
        }
    };
    if (list == SourceFiles) {
        for (const GdbMiValue &file : r.results["files"].children())
            add(file["fullname"].isValid() ? file["fullname"].text() : file["file"].text());
    } else {
        // Only the symbols that have debug information are taken, grouped by file in gdb's answer.
        for (const GdbMiValue &file : r.results["symbols"]["debug"].children()) {
            for (const GdbMiValue &symbol : file["symbols"].children())
                add(symbol["name"].text());
        }
    }
    kept.names = out;
    // A refused exchange, as while the program runs, is not taken for a known empty list, so the
    // next call asks again.
    kept.known = r.klass == QLatin1String("done");
}

void GdbBackEnd::forgetKeptNames()
{
    for (KeptNames &kept : m_keptNames)
        kept = KeptNames();
}

void GdbBackEnd::sourceFiles(const QString &, QStringList &out)
{
    keptNames(SourceFiles, out);
}

void GdbBackEnd::symbolNames(const QString &, bool functions, QStringList &out)
{
    keptNames(functions ? Functions : Variables, out);
}

void GdbBackEnd::loadSymbols(const Path &file, quint32)
{
    // Without a gdb this starts one with the file as its program. Otherwise the program is
    // exchanged inside the running gdb, and everything derived from the old symbols goes: types,
    // line tables and name lists.
    if (!isAlive()) {
        start(file.toString());
        return;
    }
    QByteArray path;
    if (!quoteForGdb(file.toString(), path))
        return;
    if (exchange(QStringLiteral("-file-exec-and-symbols ") + QString::fromUtf8(path)).klass
        == QLatin1String("done")) {
        m_executable = file.toString();
        QString error;
        m_elf = ElfExecutableFile::open(m_executable, error);
        m_types.clear();
        m_lineTables.clear();
        forgetKeptNames();
    }
}

void GdbBackEnd::unloadSymbols(const Path &file)
{
    if (!isAlive() || Path(m_executable) != file)
        return;
    // Without a file name, the command makes gdb drop its program and symbols. A file that is not
    // the loaded one is ignored above, so its removal does not touch the session.
    exchange(QStringLiteral("-file-exec-and-symbols"));
    m_executable.clear();
    m_elf.reset();
    m_types.clear();
    m_lineTables.clear();
    forgetKeptNames();
}

void GdbBackEnd::breakpointTriggerTypes(QStringList &out)
{
    // placeExpressionBreakpoint compares these texts; one that it does not know is refused there,
    // so a new one must be added in both places.
    out = QStringList{QStringLiteral("Execute"),
                      QStringLiteral("Write"),
                      QStringLiteral("Read"),
                      QStringLiteral("Access")};
}

void GdbBackEnd::breakpointActions(QStringList &out)
{
    // placeSourceBreakpoint compares the action with "Trace"; any other text, an empty one
    // included, gives a breakpoint that stops.
    out = QStringList{QStringLiteral("Break"), QStringLiteral("Trace")};
}

void GdbBackEnd::hardwareBreakpointOptions(const QString &, QStringList &out)
{
    // gdb chooses the debug register itself.
    out.clear();
}

void GdbBackEnd::exceptionCategories(QStringList &out)
{
    out = QStringList{QStringLiteral("C++ Exceptions")};
}

void GdbBackEnd::exceptionNames(const QString &category, QStringList &out)
{
    out.clear();
    // These names are also the endings of gdb's -catch-throw, -catch-rethrow and -catch-catch
    // commands, which setExceptionCaught builds from them.
    if (category == QLatin1String("C++ Exceptions"))
        out << QStringLiteral("throw") << QStringLiteral("rethrow") << QStringLiteral("catch");
}

bool GdbBackEnd::isExceptionCaughtByDefault(const QString &)
{
    return false;
}

void GdbBackEnd::setExceptionCaught(const QString &name, bool caught)
{
    // A catchpoint is a breakpoint to gdb, so changing one interrupts a running program in the
    // same way. Its number is kept in m_caughtExceptions for the deletion later, not in
    // m_breakpoints. Asking twice for the same name leaves the one catchpoint.
    const BreakpointChange change(this);
    const auto known = m_caughtExceptions.constFind(name);
    if (!caught) {
        if (known != m_caughtExceptions.constEnd())
            exchange(QStringLiteral("-break-delete ") + *known);
        m_caughtExceptions.remove(name);
        return;
    }
    if (known != m_caughtExceptions.constEnd()
        || (name != QLatin1String("throw") && name != QLatin1String("rethrow")
            && name != QLatin1String("catch")))
        return;
    const GdbMiRecord r = exchange(QStringLiteral("-catch-") + name);
    if (r.klass == QLatin1String("done"))
        m_caughtExceptions.insert(name, r.results["bkpt"]["number"].text());
}

const QVector<GdbBackEnd::RegisterEntry> &GdbBackEnd::registerTable()
{
    // Read on first use and kept. A failure is not remembered, so the next call tries again. The
    // order is gdb's, which the register groups inherit.
    if (m_registersKnown || !isAlive())
        return m_registers;
    bool ok = false;
    const QString table = consoleCommand(QStringLiteral("maint print register-groups"), &ok);
    if (!ok)
        return m_registers;
    m_registers.clear();
    // " Name Nr Rel Offset Size Type Groups", one register a line.
    const QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Blanks are joined before the split. "rax 0 0 0 8 int64_t general,all,save,restore" gives
        // the name rax, number 0, size 8, type int64_t and four groups. Lines with fewer than 7
        // fields, the heading and registers without a name are passed over.
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() < 7 || fields[0] == QLatin1String("Name")
            || fields[0] == QLatin1String("''"))
            continue;
        bool number = false;
        RegisterEntry entry;
        entry.description.name = fields[0];
        entry.description.address = fields[1].toUInt(&number);
        entry.description.size = fields[4].toInt();
        entry.description.description = fields[5];
        entry.description.access = 0;
        // Registers are named by gdb's register number, not by a memory address.
        entry.description.noAddress = true;
        entry.groups = fields[6].split(QLatin1Char(','), Qt::SkipEmptyParts);
        // gdb lists a type without a name by its index ("*1"); its own "whatis" names it
        // ("void *", "void (*)()").
        if (number && entry.description.description.startsWith(QLatin1Char('*'))) {
            bool named = false;
            const QString answer
                    = consoleCommand(QStringLiteral("whatis $") + entry.description.name, &named)
                              .trimmed();
            if (named && answer.startsWith(QLatin1String("type = ")))
                entry.description.description = answer.mid(7).trimmed();
        }
        if (number)
            m_registers.append(entry);
    }
    m_registersKnown = true;
    return m_registers;
}

QVector<RegisterDescription> GdbBackEnd::registersOf(const QString &group)
{
    QVector<RegisterDescription> out;
    for (const RegisterEntry &entry : registerTable()) {
        if (entry.groups.contains(group))
            out.append(entry.description);
    }
    return out;
}

void GdbBackEnd::fixedRegisterGroupNames(QStringList &out)
{
    out.clear();
    // "CPU" is the name shown for gdb's group "general". It is offered only when that group has
    // registers.
    if (!registersOf(QStringLiteral("general")).isEmpty())
        out << QStringLiteral("CPU");
}

QVector<RegisterDescription> GdbBackEnd::fixedRegisterGroup(const QString &name)
{
    return name == QLatin1String("CPU") ? registersOf(QStringLiteral("general"))
                                        : QVector<RegisterDescription>();
}

void GdbBackEnd::registerGroupNames(QStringList &out)
{
    // gdb's own groups besides the general registers and its bookkeeping groups.
    static const QStringList skipped{QStringLiteral("general"),
                                     QStringLiteral("all"),
                                     QStringLiteral("save"),
                                     QStringLiteral("restore")};
    out.clear();
    for (const RegisterEntry &entry : registerTable()) {
        for (const QString &group : entry.groups) {
            // Groups appear in the order in which the registers first name them. "general" is left
            // out because it is already offered as the fixed group "CPU".
            if (!skipped.contains(group) && !out.contains(group))
                out << group;
        }
    }
}

QVector<RegisterDescription> GdbBackEnd::registerGroup(const QString &name)
{
    return name == QLatin1String("general") ? QVector<RegisterDescription>() : registersOf(name);
}

quint64 GdbBackEnd::widen(quint32 address)
{
    // Finds the full address whose low half is given. With a mapping from 0x555555554000 to
    // 0x555555558000, the address 0x55555139 and the high half 0x5555 give 0x555555555139, which
    // lies inside. An address that fits no mapping is returned as it is, and so is any address
    // while the program is not stopped.
    if (!m_stopped)
        return address;
    if (!m_mappingsKnown) {
        // Set before the question, so that a target without such a table is asked once per stop
        // and not once for each address.
        m_mappingsKnown = true;
        bool ok = false;
        const QString table = consoleCommand(QStringLiteral("info proc mappings"), &ok);
        // Takes the start and end from each row that begins with two hexadecimal numbers; the
        // heading lines do not match.
        static const QRegularExpression row(
                QStringLiteral(R"(^\s*(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s)"),
                QRegularExpression::MultilineOption);
        auto match = row.globalMatch(table);
        while (ok && match.hasNext()) {
            const QRegularExpressionMatch m = match.next();
            m_mappings.append(qMakePair(m.captured(1).toULongLong(nullptr, 16),
                                        m.captured(2).toULongLong(nullptr, 16)));
        }
    }
    for (const auto &mapping : qAsConst(m_mappings)) {
        if (mapping.first < (quint64(1) << 32))
            continue;
        // A mapping may cross a 4 GiB border, so each high half it touches is tried. The end is
        // exclusive, hence the minus one: 0x100000000 to 0x200000000 tries only 1. When several
        // mappings share the low half, the first in the table is used.
        for (quint64 high = mapping.first >> 32; high <= (mapping.second - 1) >> 32; ++high) {
            const quint64 full = (high << 32) | address;
            if (full >= mapping.first && full < mapping.second) {
                // A low mapping that holds the address as it is wins.
                for (const auto &low : qAsConst(m_mappings)) {
                    if (address >= low.first && address < low.second)
                        return address;
                }
                return full;
            }
        }
    }
    return address;
}

namespace {

// The names of the listing's modes and gdb's -data-disassemble mode for each.
struct GdbDisassemblyMode
{
    const char *name;
    int mode;
};
// The names are both what disassemblyModes offers and what setDisassemblyMode looks for. The mode
// decides the shape of gdb's answer: mode 4 groups instructions under source lines, the other two
// give plain instructions.
const GdbDisassemblyMode gdbDisassemblyModes[]
        = {{"Disassembly", 0}, {"Disassembly With Opcodes", 2}, {"Source And Disassembly", 4}};

// The bytes of an instruction from gdb's opcode text ("f3 0f 1e fa").
int opcodeLength(const QString &opcodes)
{
    return opcodes.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

} // namespace

bool GdbBackEnd::functionRange(quint64 address, quint64 &start, quint64 &end)
{
    // Mode 2 is asked for its opcodes, because the end is the last instruction's address plus its
    // length: 0x401150 with "c3" gives 0x401151. Instructions without opcodes count as one byte.
    // start and end may have been written even when the result is false, so callers then set their
    // own.
    const GdbMiRecord r = exchange(QStringLiteral("-data-disassemble -a %1 -- 2").arg(address));
    const QVector<GdbMiValue> &instructions = r.results["asm_insns"].children();
    if (r.klass != QLatin1String("done") || instructions.isEmpty())
        return false;
    start = instructions.first()["address"].text().toULongLong(nullptr, 0);
    const GdbMiValue &last = instructions.last();
    end = last["address"].text().toULongLong(nullptr, 0)
          + quint64(std::max(1, opcodeLength(last["opcodes"].text())));
    return end > start;
}

void GdbBackEnd::setDisassemblyAddress(quint32 address)
{
    // The whole function that holds the address; where no function is known, a short run of
    // instructions from the address.
    const quint64 full = widen(address);
    if (!functionRange(full, m_disassemblyStart, m_disassemblyEnd)) {
        m_disassemblyStart = full;
        m_disassemblyEnd = full + 64;
    }
    updateDisassembly();
}

void GdbBackEnd::scrollDisassembly(int direction)
{
    if (m_disassemblyEnd <= m_disassemblyStart)
        return;
    quint64 start = 0;
    quint64 end = 0;
    // Whole functions where gdb knows them, so that the listing never starts inside an
    // instruction; otherwise 64 bytes. The listing is kept to at most 64 KiB.
    constexpr quint64 runLength = 64;
    constexpr quint64 longest = 0x10000;
    if (direction < 0) {
        // Also keeps the address before the listing, asked for next, from wrapping below zero.
        if (m_disassemblyStart == 0)
            return;
        // The function found must end exactly where the listing starts; otherwise the bytes
        // between would be left out. With a listing from 0x401150, a function from 0x401120 to
        // 0x401150 moves the start to 0x401120, while one ending at 0x40114d moves it back by 64
        // bytes to 0x401110.
        if (functionRange(m_disassemblyStart - 1, start, end) && end == m_disassemblyStart)
            m_disassemblyStart = start;
        else
            m_disassemblyStart -= std::min(m_disassemblyStart, runLength);
        // A listing that has grown too long loses the function at its far end, so that the cut
        // falls between functions. The limit of start plus one keeps it from becoming empty when
        // one function fills it all.
        if (m_disassemblyEnd - m_disassemblyStart > longest
            && functionRange(m_disassemblyEnd - 1, start, end))
            m_disassemblyEnd = std::max(start, m_disassemblyStart + 1);
    } else {
        // The same going forward: the next function is added only when it begins right at the end
        // of the listing, and a listing that is too long loses its first function.
        if (functionRange(m_disassemblyEnd, start, end) && start == m_disassemblyEnd)
            m_disassemblyEnd = end;
        else
            m_disassemblyEnd += runLength;
        if (m_disassemblyEnd - m_disassemblyStart > longest
            && functionRange(m_disassemblyStart, start, end))
            m_disassemblyStart = std::min(end, m_disassemblyEnd - 1);
    }
    updateDisassembly();
}

void GdbBackEnd::disassemblyModes(QStringList &out)
{
    out.clear();
    for (const GdbDisassemblyMode &mode : gdbDisassemblyModes)
        out << QString::fromLatin1(mode.name);
}

void GdbBackEnd::setDisassemblyMode(const QString &name)
{
    for (const GdbDisassemblyMode &mode : gdbDisassemblyModes) {
        // Choosing the present mode again changes nothing and asks gdb nothing; a name that is not
        // in the table leaves the listing as it is.
        if (name == QLatin1String(mode.name) && m_disassemblyMode != mode.mode) {
            m_disassemblyMode = mode.mode;
            updateDisassembly();
        }
    }
}

void GdbBackEnd::appendInstruction(const GdbMiValue &instruction)
{
    const quint64 at = instruction["address"].text().toULongLong(nullptr, 0);
    // The function's name heads its instructions on a line of its own, as gdb lays out a
    // dump; each row names only its offset, so that a long name leaves the instruction room
    // in a narrow window.
    const QString function = instruction["func-name"].text();
    // Each text added to m_disassembly needs an entry in m_disassemblyAddresses, since the row
    // number is the link between the two. Heading rows get NoAddress.
    if (!function.isEmpty() && function != m_disassemblyFunction) {
        m_disassembly << QStringLiteral("<%1>:").arg(function);
        m_disassemblyAddresses << NoAddress;
    }
    m_disassemblyFunction = function;
    // Builds rows such as "0x00401136 <+4>: " followed by the instruction. In the mode with
    // opcodes, these are padded to 24 characters so that the instructions line up; a longer run of
    // bytes pushes its instruction to the right.
    QString text = QStringLiteral("0x%1").arg(quint32(at), 8, 16, QLatin1Char('0'));
    if (instruction["func-name"].isValid())
        text += QStringLiteral(" <+%1>").arg(instruction["offset"].text());
    text += QStringLiteral(": ");
    if (instruction["opcodes"].isValid())
        text += instruction["opcodes"].text().leftJustified(24) + QLatin1Char(' ');
    text += instruction["inst"].text();
    m_disassembly << text;
    m_disassemblyAddresses << quint32(at);
}

QString GdbBackEnd::sourceLineText(const QString &file, int line)
{
    auto it = m_sourceLines.find(file);
    if (it == m_sourceLines.end()) {
        QStringList lines;
        QFile source(file);
        // A source larger than a few MiB is not a source file worth showing.
        if (source.size() < 8 * 1024 * 1024 && source.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
        // An unreadable or oversized file is kept as an empty list, so it is not tried again for
        // each of its lines. Lines count from 1, and one outside the file gives an empty text.
        it = m_sourceLines.insert(file, lines);
    }
    return line >= 1 && line <= it->size() ? it->at(line - 1) : QString();
}

void GdbBackEnd::updateDisassembly()
{
    m_disassembly.clear();
    m_disassemblyAddresses.clear();
    // Forgotten along with the rows, so that the first function of the new listing gets its
    // heading even when it is the same as before. A refused exchange leaves the listing empty.
    m_disassemblyFunction.clear();
    if (m_disassemblyEnd <= m_disassemblyStart)
        return;
    const GdbMiRecord r = exchange(QStringLiteral("-data-disassemble -s %1 -e %2 -- %3")
                                           .arg(m_disassemblyStart)
                                           .arg(m_disassemblyEnd)
                                           .arg(m_disassemblyMode));
    for (const GdbMiValue &entry : r.results["asm_insns"].children()) {
        if (entry.name() != QLatin1String("src_and_asm_line")) {
            appendInstruction(entry);
            continue;
        }
        // A source line, then its instructions.
        const int line = entry["line"].text().toInt();
        const QString text = sourceLineText(entry["fullname"].text(), line);
        m_disassembly << QStringLiteral("%1:%2  %3")
                                 .arg(QFileInfo(entry["file"].text()).fileName())
                                 .arg(line)
                                 .arg(text);
        // A source row stands for no address, so addressOfLine gives NoAddress for it.
        m_disassemblyAddresses << NoAddress;
        for (const GdbMiValue &instruction : entry["line_asm_insn"].children())
            appendInstruction(instruction);
    }
}

void GdbBackEnd::disassemblyLines(QStringList &out)
{
    out = m_disassembly;
}

bool GdbBackEnd::sourceLineAt(quint32 address, SourceLine &out)
{
    if (address == NoAddress || !isAlive())
        return false;
    // A listing of the one instruction with its source line: a row without "line" is code
    // that has no line information. Source-centric: the older mixed listing gives nothing
    // for an instruction inside a line (a return address).
    const quint64 full = widen(address);
    const GdbMiRecord r = exchange(QStringLiteral("-data-disassemble -s 0x%1 -e 0x%2 -- 4")
                                           .arg(full, 0, 16)
                                           .arg(full + 1, 0, 16));
    if (r.klass != QLatin1String("done"))
        return false;
    // The first row with both a line and a file wins. out is written only then and stays untouched
    // when the result is false.
    for (const GdbMiValue &row : r.results["asm_insns"].children()) {
        const int line = row["line"].text().toInt();
        if (line <= 0)
            continue;
        const QString file
                = row["fullname"].isValid() ? row["fullname"].text() : row["file"].text();
        if (file.isEmpty())
            continue;
        out.file = Path(file);
        out.line = line;
        const QVector<GdbMiValue> &instructions = row["line_asm_insn"].children();
        out.function
                = instructions.isEmpty() ? QString() : instructions.first()["func-name"].text();
        return true;
    }
    return false;
}

int GdbBackEnd::lineOfAddress(quint32 address)
{
    // NoAddress is sorted out first, because indexOf would otherwise find the first heading or
    // source row. Only the first byte of a listed instruction matches; an address inside one gives
    // -1.
    return address == NoAddress ? -1 : m_disassemblyAddresses.indexOf(address);
}

quint32 GdbBackEnd::addressOfLine(int line)
{
    return line >= 0 && line < m_disassemblyAddresses.size() ? m_disassemblyAddresses[line]
                                                             : NoAddress;
}

bool GdbBackEnd::symbolAtAddress(quint32 address, QString &name, quint32 &start)
{
    bool ok = false;
    const QString text
            = consoleCommand(QStringLiteral("info symbol 0x%1").arg(widen(address), 0, 16), &ok)
                      .trimmed();
    // "factorial + 4 in section .text" or "numbers in section .data"
    static const QRegularExpression symbol(QStringLiteral(R"(^(\S+)(?: \+ (\d+))? in section )"));
    const QRegularExpressionMatch match = symbol.match(text);
    if (!ok || !match.hasMatch())
        return false;
    // "factorial + 4 in section .text" for the address 0x40113a gives the name factorial and the
    // start 0x401136. At the symbol itself gdb prints no offset; the empty capture counts as 0,
    // and start equals address.
    name = match.captured(1);
    start = address - match.captured(2).toUInt();
    return true;
}

void GdbBackEnd::loadedExecutables(QStringList &out)
{
    out.clear();
    if (m_elf)
        out << m_executable;
}

ExecutableFile *GdbBackEnd::executableFile(const QString &name)
{
    // The object stays with m_elf, so the pointer must not be kept beyond the next start,
    // loadSymbols or unloadSymbols. The name has to match the executable's path exactly as it was
    // given.
    return m_elf && name == m_executable ? m_elf.get() : nullptr;
}
