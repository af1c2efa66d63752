#include "debugger/gdbbackend.h"

#include "debugger/targetexpressionparser.h"
#include "debugger/targetvaluewalker.h"
#include "platform/childprocess.h"
#include "platform/monotonicclock.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"

#include <QRegularExpression>

#include <cstring>

namespace {

constexpr quint64 memoryBlock = 256;

qint64 gdbNow()
{
    return qint64(Platform::monotonicMilliseconds());
}

// A text as a C string of the machine interface. Line breaks would end the command and start
// another one, so texts that hold any control character are refused.
bool quoteForGdb(const QString &text, QByteArray &out)
{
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
    if (text.startsWith(QLatin1Char('-')))
        value = quint64(text.toLongLong(&ok, 0));
    else
        value = text.toULongLong(&ok, 0);
    return ok;
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace

class GdbBackEnd::Breakpoint : public DebuggerBreakpoint
{
public:
    Breakpoint(GdbBackEnd *owner, const QString &number, bool hardware)
        : m_owner(owner)
        , m_number(number)
        , m_hardware(hardware)
    {}

    bool resolved() const override { return m_resolved; }
    QString message() const override { return m_message; }
    QString description() const override { return m_description; }
    void enable(bool on) override
    {
        const GdbMiRecord r = m_owner->exchange(
                (on ? QStringLiteral("-break-enable ") : QStringLiteral("-break-disable "))
                + m_number);
        if (r.klass != QLatin1String("error"))
            m_enabled = on;
    }
    bool isEnabled() const override { return m_enabled; }
    bool usesHardware() const override { return m_hardware; }

    QString number() const { return m_number; }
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
    }

private:
    GdbBackEnd *m_owner;
    QString m_number;
    bool m_hardware;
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

bool GdbBackEnd::start(const QString &executable, const QString &gdbProgram)
{
    stop();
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
    const QList<QByteArray> environment
            = Platform::ChildProcess::environmentWith({"LC_ALL=C", "TERM=dumb"});
    if (!m_gdb->startWithInput(arguments, QByteArray(), &environment)) {
        m_gdb.reset();
        m_lastError = QStringLiteral("Cannot start %1").arg(gdbProgram);
        return false;
    }
    // The first prompt says that gdb is ready.
    const qint64 deadline = gdbNow() + m_exchangeDeadline;
    for (;;) {
        QByteArray line;
        if (!readLine(line, deadline)) {
            died(m_lastError.isEmpty() ? QStringLiteral("gdb did not start") : m_lastError);
            return false;
        }
        if (GdbMiRecord::parse(line).type == GdbMiRecord::Prompt)
            break;
    }
    for (const char *setting : {"-gdb-set confirm off",
                                "-gdb-set pagination off",
                                "-gdb-set width 0",
                                "-gdb-set print pretty off"}) {
        if (exchange(QString::fromLatin1(setting)).klass == QLatin1String("error") && !isAlive())
            return false;
    }
    // The program's own input and output must not mix with the machine interface.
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
    m_pointerSize = ok && pointer ? int(pointer) : 8;
    const quint64 longSize = evaluateNumber(QStringLiteral("sizeof(long)"), &ok);
    m_longSize = ok && longSize ? int(longSize) : m_pointerSize;
    QString error;
    m_elf = ElfExecutableFile::open(executable, error);
    return true;
}

bool GdbBackEnd::connectRemote(const QString &address)
{
    QByteArray target;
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
    m_stopped = true;
    return true;
}

void GdbBackEnd::stop()
{
    if (!m_gdb)
        return;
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
    m_pending.clear();
    m_breakpoints.clear();
    forgetStopState();
}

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
    m_pending.clear();
    m_breakpoints.clear();
    forgetStopState();
    m_stopped = false;
}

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

bool GdbBackEnd::readLine(QByteArray &line, qint64 deadline)
{
    for (;;) {
        const int newline = m_pending.indexOf('\n');
        if (newline >= 0) {
            line = m_pending.left(newline);
            m_pending.remove(0, newline + 1);
            return true;
        }
        if (!isAlive())
            return false;
        const bool open = m_gdb->readAvailable(Platform::ChildProcess::StandardOutput, m_pending);
        if (m_pending.contains('\n'))
            continue;
        if (!open) {
            int code = 0;
            m_gdb->hasEnded(code);
            m_lastError = QStringLiteral("gdb ended (exit code %1)").arg(code);
            return false;
        }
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
    const QByteArray token = QByteArray::number(m_nextToken++);
    const qint64 deadline = gdbNow() + m_exchangeDeadline;
    if (!send(token + command.toUtf8() + '\n', deadline)) {
        // A closed pipe mostly means that gdb has ended; say so when it has.
        int code = 0;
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
            died(m_lastError + QStringLiteral(" (") + command.section(QLatin1Char(' '), 0, 0)
                 + QLatin1Char(')'));
            return fail(m_lastError);
        }
        const GdbMiRecord record = GdbMiRecord::parse(line);
        if (record.type == GdbMiRecord::Console && console)
            *console += record.stream;
        if (record.type == GdbMiRecord::Exec && record.klass == QLatin1String("stopped")) {
            m_stopped = true;
            m_stopReason = record.results["reason"].text();
            if (m_stopReason.startsWith(QLatin1String("exited"))) {
                m_exited = true;
                m_exitCode = record.results["exit-code"].text().toInt(nullptr, 8);
            }
        }
        if (record.type == GdbMiRecord::Result && record.token == token)
            return record;
    }
}

void GdbBackEnd::forgetStopState()
{
    m_memoryCache.clear();
    m_frames.clear();
    m_framesKnown = false;
    m_selectedFrame = -1;
    m_stopped = false;
}

bool GdbBackEnd::waitForStop()
{
    const qint64 deadline = gdbNow() + m_runDeadline;
    while (!m_stopped) {
        QByteArray line;
        if (!readLine(line, deadline)) {
            if (isAlive() && gdbNow() >= deadline) {
                // A program that runs on: interrupt it rather than wait for ever.
                exchange(QStringLiteral("-exec-interrupt"));
                m_lastError = QStringLiteral("The program did not stop in time");
                return false;
            }
            died(m_lastError);
            return false;
        }
        const GdbMiRecord record = GdbMiRecord::parse(line);
        if (record.type == GdbMiRecord::Exec && record.klass == QLatin1String("stopped")) {
            m_stopped = true;
            m_stopReason = record.results["reason"].text();
            if (m_stopReason.startsWith(QLatin1String("exited"))) {
                m_exited = true;
                m_exitCode = record.results["exit-code"].text().toInt(nullptr, 8);
            }
        }
    }
    if (m_exited) {
        m_lastError = QStringLiteral("The program exited with code %1").arg(m_exitCode);
        return false;
    }
    return true;
}

bool GdbBackEnd::resume(const QString &command)
{
    forgetStopState();
    m_exited = false;
    const GdbMiRecord r = exchange(command);
    if (r.klass != QLatin1String("running")) {
        m_lastError = r.results["msg"].text();
        return false;
    }
    return waitForStop();
}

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
    const QString text = evaluateText(expression, ok);
    quint64 value = 0;
    if (*ok)
        *ok = leadingNumber(text, value);
    return value;
}

QString GdbBackEnd::consoleCommand(const QString &command, bool *ok)
{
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
    selectFrame(context);
    bool ok = false;
    QString typeName = consoleCommand(QStringLiteral("whatis ") + name, &ok).trimmed();
    if (!ok || !typeName.startsWith(QLatin1String("type = ")))
        return false;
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
    if (!typeText.match(name).hasMatch() || !isAlive())
        return nullptr;
    const auto known = m_types.constFind(name);
    if (known != m_types.constEnd())
        return *known;
    // Only a type name makes "sizeof(name *)" valid; a variable of that name does not.
    bool ok = false;
    evaluateNumber(QStringLiteral("sizeof(") + name + QStringLiteral(" *)"), &ok);
    TargetTypePtr type = ok ? typeFromName(name, 0) : nullptr;
    m_types.insert(name, type);
    return type;
}

TargetTypePtr GdbBackEnd::typeFromName(const QString &given, int depth)
{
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
        return named;
    } else if (name.endsWith(QLatin1Char(']'))) {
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
            const GdbMiRecord created
                    = exchange(QStringLiteral("-var-create - * ") + QString::fromUtf8(object));
            const QString variable = created.results["name"].text();
            if (created.klass == QLatin1String("done")) {
                const GdbMiRecord children
                        = exchange(QStringLiteral("-var-list-children --no-values ") + variable);
                for (const GdbMiValue &child : children.results["children"].children()) {
                    TargetType::Member member;
                    member.name = child["exp"].text();
                    if (!isPlainName(member.name))
                        continue;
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
    const quint64 last = (address + quint64(size) - 1) / memoryBlock;
    bool cached = last - first < 64;
    for (quint64 block = first; cached && block <= last; ++block) {
        if (m_memoryCache.contains(block))
            continue;
        const GdbMiRecord r = exchange(QStringLiteral("-data-read-memory-bytes %1 %2")
                                               .arg(block * memoryBlock)
                                               .arg(memoryBlock));
        const GdbMiValue &memory = r.results["memory"];
        if (r.klass != QLatin1String("done") || memory.children().size() != 1
            || memory.children()[0]["contents"].text().size() != int(memoryBlock * 2)) {
            cached = false;
            break;
        }
        m_memoryCache.insert(
                block, QByteArray::fromHex(memory.children()[0]["contents"].text().toLatin1()));
    }
    if (cached) {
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
    if (r.klass != QLatin1String("done") || bytes.size() != size
        || memory.children()[0]["offset"].text().toULongLong(nullptr, 0) != 0)
        throw MemoryAccessException(
                QStringLiteral("Cannot access memory at address 0x%1").arg(address, 0, 16),
                quint32(address));
    std::memcpy(out, bytes.constData(), size_t(size));
}

void GdbBackEnd::writeMemory(quint64 address, int size, const char *data)
{
    m_memoryCache.clear();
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
    m_memoryCache.clear();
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
    char byte = 0;
    try {
        readMemory(quint64(address), 1, &byte);
    } catch (const MemoryAccessException &) {
        return 0;
    }
    return 1;
}

void GdbBackEnd::readMemory(
        const QString &, quint32 start, quint32 size, int elementSize, bool, MemoryDump &dump)
{
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        throw MemoryAccessException(QStringLiteral("Bad element size"), start);
    if (!size)
        return;
    QByteArray bytes(int(size), '\0');
    readMemory(quint64(start), int(size), bytes.data());
    for (quint32 at = 0; at + quint32(elementSize) <= size; at += quint32(elementSize)) {
        quint32 value = 0;
        std::memcpy(&value, bytes.constData() + at, size_t(elementSize));
        dump.element(start + at, value, elementSize);
    }
}

void GdbBackEnd::readMemoryBytes(const QString &, quint32 start, quint32 size, char *buffer)
{
    readMemory(quint64(start), int(size), buffer);
}

void GdbBackEnd::writeMemory(const QString &, quint32 address, quint32 value, int elementSize, bool)
{
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        throw MemoryAccessException(QStringLiteral("Bad element size"), address);
    writeMemory(quint64(address), elementSize, reinterpret_cast<const char *>(&value));
}

void GdbBackEnd::writeMemoryBlock(const QString &, quint32 start, quint32 size, const char *data)
{
    if (size)
        writeMemory(quint64(start), int(size), data);
}

void GdbBackEnd::frames(QVector<FrameRecord> &out)
{
    if (!m_framesKnown && m_stopped) {
        m_frames.clear();
        const GdbMiRecord r = exchange(QStringLiteral("-stack-list-frames"));
        for (const GdbMiValue &frame : r.results["stack"].children()) {
            FrameRecord record;
            const int level = frame["level"].text().toInt();
            record.frame = reinterpret_cast<const void *>(quintptr(level + 1));
            record.function = frame["func"].text();
            record.file = Path(frame["fullname"].isValid() ? frame["fullname"].text()
                                                           : frame["file"].text());
            record.line = frame["line"].text().toInt();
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
        if (!name.text().isEmpty())
            out << name.text();
    }
}

int GdbBackEnd::intSize()
{
    return 4;
}

bool GdbBackEnd::readRegister(quint32 address, int, quint64 &value)
{
    const GdbMiRecord r = exchange(QStringLiteral("-data-list-register-values x %1").arg(address));
    const GdbMiValue &values = r.results["register-values"];
    if (r.klass != QLatin1String("done") || values.children().isEmpty())
        return false;
    return leadingNumber(values.children()[0]["value"].text(), value);
}

DebuggerBreakpoint *GdbBackEnd::placeSourceBreakpoint(const QString &,
                                                      const Path &file,
                                                      int line,
                                                      int ignoreCount,
                                                      bool hardware,
                                                      bool temporary,
                                                      const QString &,
                                                      int)
{
    QByteArray location;
    if (line < 1
        || !quoteForGdb(file.toString() + QLatin1Char(':') + QString::number(line), location))
        throw DebuggerBreakpointFailure(QStringLiteral("Bad breakpoint location"));
    QString command = QStringLiteral("-break-insert -f");
    if (temporary)
        command += QStringLiteral(" -t");
    if (hardware)
        command += QStringLiteral(" -h");
    if (ignoreCount > 0)
        command += QStringLiteral(" -i %1").arg(ignoreCount);
    const GdbMiRecord r = exchange(command + QLatin1Char(' ') + QString::fromUtf8(location));
    if (r.klass != QLatin1String("done"))
        throw DebuggerBreakpointFailure(r.results["msg"].text());
    const GdbMiValue &bkpt = r.results["bkpt"];
    auto breakpoint = std::make_unique<Breakpoint>(this, bkpt["number"].text(), hardware);
    breakpoint->describe(bkpt);
    m_breakpoints.push_back(std::move(breakpoint));
    return m_breakpoints.back().get();
}

DebuggerBreakpoint *GdbBackEnd::placeExpressionBreakpoint(const DebugContext &context,
                                                          const QString &expression,
                                                          int triggerType,
                                                          int ignoreCount,
                                                          bool hardware,
                                                          bool,
                                                          const QString &,
                                                          int)
{
    QByteArray text;
    if (expression.trimmed().isEmpty() || !quoteForGdb(expression, text))
        throw DebuggerBreakpointFailure(QStringLiteral("Bad breakpoint expression"));
    selectFrame(context);
    const QString mode = triggerType == 1 ? QStringLiteral(" -r")
                                          : (triggerType == 2 ? QStringLiteral(" -a") : QString());
    const GdbMiRecord r = exchange(QStringLiteral("-break-watch") + mode + QLatin1Char(' ')
                                   + QString::fromUtf8(text));
    if (r.klass != QLatin1String("done"))
        throw DebuggerBreakpointFailure(r.results["msg"].text());
    GdbMiValue watch = r.results["wpt"];
    if (!watch.isValid())
        watch = r.results["hw-rwpt"].isValid() ? r.results["hw-rwpt"] : r.results["hw-awpt"];
    auto breakpoint = std::make_unique<Breakpoint>(this, watch["number"].text(), hardware);
    breakpoint->describe(watch);
    if (ignoreCount > 0)
        exchange(QStringLiteral("-break-after %1 %2").arg(breakpoint->number()).arg(ignoreCount));
    m_breakpoints.push_back(std::move(breakpoint));
    return m_breakpoints.back().get();
}

void GdbBackEnd::removeBreakpoint(DebuggerBreakpoint *breakpoint)
{
    for (auto it = m_breakpoints.begin(); it != m_breakpoints.end(); ++it) {
        if (it->get() == breakpoint) {
            exchange(QStringLiteral("-break-delete ") + (*it)->number());
            m_breakpoints.erase(it);
            return;
        }
    }
}

void GdbBackEnd::setDisassemblyAddress(quint32 address)
{
    m_disassembly.clear();
    m_disassemblyAddresses.clear();
    // The whole function that holds the address; where no function is known, a short run of
    // instructions from the address.
    GdbMiRecord r = exchange(QStringLiteral("-data-disassemble -a %1 -- 0").arg(address));
    if (r.klass != QLatin1String("done"))
        r = exchange(QStringLiteral("-data-disassemble -s %1 -e %2 -- 0")
                             .arg(address)
                             .arg(quint64(address) + 64));
    for (const GdbMiValue &instruction : r.results["asm_insns"].children()) {
        const quint64 at = instruction["address"].text().toULongLong(nullptr, 0);
        QString text = QStringLiteral("0x%1").arg(quint32(at), 8, 16, QLatin1Char('0'));
        if (instruction["func-name"].isValid())
            text += QStringLiteral(" <%1+%2>")
                            .arg(instruction["func-name"].text(), instruction["offset"].text());
        text += QStringLiteral(": ") + instruction["inst"].text();
        m_disassembly << text;
        m_disassemblyAddresses << quint32(at);
    }
}

void GdbBackEnd::disassemblyLines(QStringList &out)
{
    out = m_disassembly;
}

int GdbBackEnd::lineOfAddress(quint32 address)
{
    return m_disassemblyAddresses.indexOf(address);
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
            = consoleCommand(QStringLiteral("info symbol 0x%1").arg(address, 0, 16), &ok).trimmed();
    // "factorial + 4 in section .text" or "numbers in section .data"
    static const QRegularExpression symbol(QStringLiteral(R"(^(\S+)(?: \+ (\d+))? in section )"));
    const QRegularExpressionMatch match = symbol.match(text);
    if (!ok || !match.hasMatch())
        return false;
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
    return m_elf && name == m_executable ? m_elf.get() : nullptr;
}
