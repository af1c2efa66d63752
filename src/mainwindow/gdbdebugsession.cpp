/*
 * Drives one gdb back end for one program and translates its answers into outcomes, frames and
 * source locations. start() has to succeed before a command can do anything; without a back end
 * the commands answer Failed. Each finished command passes through outcome(), which drops the
 * cached frames and the located address, and the stack is read again when it is next asked for.
 */
#include "mainwindow/gdbdebugsession.h"

#include "debugger/gdbbackend.h"
#include "debugger/textvariableview.h"
#include "platform/systemfacts.h"

#include <QFile>
#include <QFileInfo>

DebugTarget::~DebugTarget() = default;

GdbDebugSession::Settings &GdbDebugSession::settings()
{
    static Settings settings;
    return settings;
}

GdbDebugSession::GdbDebugSession() = default;

GdbDebugSession::~GdbDebugSession()
{
    // The program and gdb are stopped first. The registration was made with the back end's plain
    // pointer, so it goes before the back end does.
    end();
    m_registration.reset();
    m_backEnd.reset();
}

bool GdbDebugSession::start(const QString &executable)
{
    const QFileInfo info(executable);
    if (executable.isEmpty() || !info.isFile()) {
        m_message = QStringLiteral("The program %1 does not exist").arg(executable);
        return false;
    }
    QFile file(executable);
    // A file shorter than 4 bytes fails the comparison too. The literal is split because a hex
    // escape takes in every hex digit that follows, and the E of "ELF" is one.
    if (!file.open(QIODevice::ReadOnly)
        || file.read(4)
                   != QByteArray("\x7f"
                                 "ELF",
                                 4)) {
        m_message = QStringLiteral("%1 is no program that can be debugged").arg(executable);
        return false;
    }
    m_backEnd = std::make_unique<GdbBackEnd>();
    // The settings are read here, so a change to them takes effect with the next start.
    m_backEnd->setExchangeDeadline(settings().exchangeDeadline);
    m_backEnd->setRunDeadline(settings().runDeadline);
    m_backEnd->setEventsWhileRunning(true);
    m_backEnd->setInferiorTerminal(m_inferiorTerminal);
    if (!m_backEnd->start(info.absoluteFilePath(), settings().gdbProgram)) {
        // The error text is fetched before the reset destroys the back end that holds it.
        m_message = m_backEnd->lastError().isEmpty()
                            ? QStringLiteral("Cannot start %1").arg(settings().gdbProgram)
                            : m_backEnd->lastError();
        m_backEnd.reset();
        return false;
    }
    m_registration = std::make_unique<DebuggerBackEndRegistration>(m_backEnd.get());
    return true;
}

// Receives what the command returned, so it runs once the command is over. Clearing m_frames
// destroys the Frame objects: pointers that frame() gave out before must not be used afterwards.
GdbDebugSession::Outcome GdbDebugSession::outcome(bool stopped)
{
    m_frames.clear();
    m_framesRead = false;
    m_locateAddress = 0xFFFFFFFFu;
    if (stopped) {
        m_message.clear();
        return Outcome::Stopped;
    }
    // The text stays set even when the result is Stopped after all, so message() can tell why a
    // step was refused.
    m_message = m_backEnd->lastError();
    if (m_backEnd->exited())
        return Outcome::Ended;
    // A command gdb refused leaves the program where it stood.
    if (m_backEnd->isAlive() && frameCount() > 0)
        return Outcome::Stopped;
    if (m_message.isEmpty())
        m_message = QStringLiteral("The debugger stopped answering");
    return Outcome::Failed;
}

GdbDebugSession::Outcome GdbDebugSession::run(bool stopAtMain)
{
    if (!m_backEnd)
        return Outcome::Failed;
    // The -t makes the breakpoint temporary: gdb deletes it at the first hit. It has to be set
    // before the program runs.
    if (stopAtMain)
        m_backEnd->exchange(QStringLiteral("-break-insert -t main"));
    return outcome(m_backEnd->run());
}

GdbDebugSession::Outcome GdbDebugSession::resume()
{
    return m_backEnd ? outcome(m_backEnd->continueRunning()) : Outcome::Failed;
}

GdbDebugSession::Outcome GdbDebugSession::step(bool into)
{
    if (!m_backEnd)
        return Outcome::Failed;
    return outcome(into ? m_backEnd->stepInto() : m_backEnd->stepOver());
}

GdbDebugSession::Outcome GdbDebugSession::stepOut()
{
    return m_backEnd ? outcome(m_backEnd->stepOut()) : Outcome::Failed;
}

bool GdbDebugSession::isRunning() const
{
    return m_backEnd && m_backEnd->isRunning();
}

bool GdbDebugSession::interrupt()
{
    return m_backEnd && m_backEnd->interrupt();
}

void GdbDebugSession::end()
{
    m_frames.clear();
    // Marking the empty list as read lets frame() and frameCount() answer null and 0 without
    // asking the ended back end.
    m_framesRead = true;
    if (m_backEnd)
        m_backEnd->stop();
}

void GdbDebugSession::readFrames()
{
    if (m_framesRead)
        return;
    // Set before the checks, so a dead back end or an empty stack is remembered as well and not
    // queried at each call.
    m_framesRead = true;
    m_frames.clear();
    if (!m_backEnd || !m_backEnd->isAlive())
        return;
    QVector<FrameRecord> records;
    m_backEnd->frames(records);
    // Each Frame has its own allocation, so the vector can grow without moving those already
    // stored.
    for (int depth = 0; depth < records.size(); ++depth) {
        auto frame = std::make_unique<Frame>();
        frame->depth = depth;
        frame->handle = records.at(depth).frame;
        m_frames.push_back(std::move(frame));
    }
}

Frame *GdbDebugSession::frame(int depth)
{
    readFrames();
    if (depth < 0 || depth >= int(m_frames.size()))
        return nullptr;
    return m_frames[size_t(depth)].get();
}

int GdbDebugSession::frameCount()
{
    readFrames();
    return int(m_frames.size());
}

FrameLocation GdbDebugSession::frameLocation(Frame *frame)
{
    FrameLocation location;
    if (!frame || !m_backEnd)
        return location;
    if (frame->depth == 0 && m_locateAddress != 0xFFFFFFFFu) {
        // A located address: its source line when the line table has one.
        location.address = m_locateAddress;
        GdbBackEnd::SourceLine source;
        if (m_backEnd->sourceLineAt(m_locateAddress, source)) {
            location.file = source.file;
            location.fileText = source.file.toString();
            location.function = source.function;
            location.line = source.line;
        }
        return location;
    }
    QVector<FrameRecord> records;
    m_backEnd->frames(records);
    if (frame->depth >= records.size())
        return location;
    const FrameRecord &record = records.at(frame->depth);
    location.file = record.file;
    location.fileText = record.file.toString();
    location.function = record.function;
    location.line = record.line;
    location.address = record.address;
    return location;
}

void GdbDebugSession::evaluate(const DebugContext &context,
                               const QString &expression,
                               ExpressionValue &result)
{
    // Without a back end the default one answers: a ParserException.
    DebuggerBackEnd fallback;
    DebuggerBackEnd &backEnd = m_backEnd ? static_cast<DebuggerBackEnd &>(*m_backEnd) : fallback;
    backEnd.evaluate(context, expression, result);
}

bool GdbDebugSession::evaluateTip(const DebugContext &context,
                                  const QString &expression,
                                  TextVariableView &view)
{
    return m_backEnd && m_backEnd->walkExpression(context, expression, expression, &view);
}

void GdbDebugSession::loadSymbols(const Path &file, quint32 loadAddress)
{
    if (m_backEnd)
        m_backEnd->loadSymbols(file, loadAddress);
}

void GdbDebugSession::unloadSymbols(const Path &file)
{
    if (m_backEnd)
        m_backEnd->unloadSymbols(file);
}

void GdbDebugSession::setLocateAddress(quint32 address)
{
    // Takes effect at the next frameLocation() of frame 0 and lasts until outcome() or
    // showNextStatement() puts 0xFFFFFFFF back.
    m_locateAddress = address;
}

void GdbDebugSession::showNextStatement()
{
    // Where the program stands is asked of gdb, not taken from what was read before.
    m_locateAddress = 0xFFFFFFFFu;
    // This destroys the Frame objects handed out so far, so callers have to fetch frame(0) again.
    m_frames.clear();
    m_framesRead = false;
    if (m_backEnd)
        m_backEnd->rereadStoppedProgram();
}

QStringList GdbDebugSession::debugFileNames()
{
    QStringList names;
    if (m_backEnd && m_backEnd->isAlive())
        m_backEnd->sourceFiles(QString(), names);
    return names;
}
