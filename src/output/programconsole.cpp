/*
 * Runs one program at a time on a pseudoterminal and shows its output in the terminal widget.
 * openTerminal makes the terminal and its notifiers; execute then starts a child on the slave
 * side, while prepare only hands out that side's path. Output comes in through readTerminal, and
 * keys and inserted text go out through send and flushInput. A timer polls for the child's end,
 * and finish then drains the output, writes a note and emits programEnded.
 */
#include "output/programconsole.h"

#include "platform/childprocess.h"
#include "platform/pseudoterminal.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QList>
#include <QSocketNotifier>

namespace {

// An end is noticed by polling, so it can be reported about a tenth of a second late.
constexpr int endCheckIntervalMs = 100;

} // namespace

ProgramConsole::ProgramConsole(QWidget *parent, const char *name)
    : TerminalWidget(nullptr, parent, name)
{
    setFocusPolicy(Qt::StrongFocus);
    setCanPaste(true);
    m_endTimer.setInterval(endCheckIntervalMs);
    connect(&m_endTimer, &QTimer::timeout, this, &ProgramConsole::checkEnded);
    m_graceTimer.setSingleShot(true);
    m_graceTimer.setInterval(stopGraceMs);
    connect(&m_graceTimer, &QTimer::timeout, this, [this] {
        // Gone meanwhile or not, the end is noted once.
        checkEnded();
        // checkEnded drops m_child if the program has ended, so only one that outlasted the grace
        // period is killed. The end timer still runs and picks up its end.
        if (isRunning())
            m_child->kill();
    });
}

ProgramConsole::~ProgramConsole()
{
    // A program started here does not outlive its console; nobody hears of its end now, for
    // what would listen may be going too.
    blockSignals(true);
    killNow();
}

bool ProgramConsole::hasTerminal() const
{
    return m_terminal && m_terminal->isOpen();
}

bool ProgramConsole::openTerminal(const QString &program)
{
    // The notifiers watch the old master handle, so they go before the terminal is opened again.
    // Input still waiting was meant for the previous program.
    m_readable.reset();
    m_writable.reset();
    m_pendingInput.clear();
    if (!m_terminal)
        m_terminal = std::make_unique<Platform::PseudoTerminal>();
    if (!m_terminal->open()) {
        m_error = QString::fromLocal8Bit(m_terminal->errorString());
        return false;
    }
    // The size is set before execute starts its program, so even the first output can fit the
    // view.
    if (visibleColumns() > 0 && visibleLines() > 0)
        m_terminal->setSize(visibleColumns(), visibleLines());
    m_readable
            = std::make_unique<QSocketNotifier>(m_terminal->masterHandle(), QSocketNotifier::Read);
    connect(m_readable.get(), &QSocketNotifier::activated, this, &ProgramConsole::readTerminal);
    m_writable
            = std::make_unique<QSocketNotifier>(m_terminal->masterHandle(), QSocketNotifier::Write);
    // A write notifier fires for as long as the handle has room, so it stays off until flushInput
    // has bytes left over.
    m_writable->setEnabled(false);
    connect(m_writable.get(), &QSocketNotifier::activated, this, [this] { flushInput(); });
    appendNote(tr("Running %1").arg(QDir::toNativeSeparators(program)));
    return true;
}

// An empty result means failure, with the reason in m_error. No child is recorded, so isRunning
// stays false and the end timer is not started.
QByteArray ProgramConsole::prepare(const QString &program)
{
    if (isRunning()) {
        m_error = tr("a program still runs in the Terminal Emulator");
        return QByteArray();
    }
    return openTerminal(program) ? m_terminal->slavePath() : QByteArray();
}

bool ProgramConsole::execute(const QString &program, const QString &workingDirectory)
{
    if (isRunning()) {
        m_error = tr("a program still runs in the Terminal Emulator");
        return false;
    }
    if (!openTerminal(program))
        return false;
    auto child = std::make_unique<Platform::ChildProcess>();
    child->setTerminal(m_terminal->slavePath());
    // The program's own path, never looked up in PATH, whatever its name.
    const QString path = QFileInfo(program).absoluteFilePath();
    // TERM=dumb tells programs not to count on cursor movement and similar terminal abilities.
    const QList<QByteArray> environment = Platform::ChildProcess::environmentWith({"TERM=dumb"});
    if (!child->start({QFile::encodeName(path)},
                      QFile::encodeName(workingDirectory),
                      false,
                      &environment)) {
        m_error = tr("cannot start %1").arg(QDir::toNativeSeparators(path));
        appendNote(m_error);
        return false;
    }
    // The child is kept only after a successful start; on failure the local pointer destroys it
    // and isRunning stays false.
    m_child = std::move(child);
    m_endTimer.start();
    emit programStarted();
    return true;
}

bool ProgramConsole::isRunning() const
{
    return m_child && m_child->isStarted();
}

// Asks the program to end and returns at once; the grace timer kills it if it is still there after
// stopGraceMs. A further call during that time does nothing, so it cannot prolong the wait.
void ProgramConsole::stop()
{
    if (!isRunning() || m_graceTimer.isActive())
        return;
    m_child->terminate();
    m_graceTimer.start();
}

void ProgramConsole::killNow()
{
    if (!isRunning())
        return;
    m_child->kill();
    // A killed program ends at once: wait for it, so that it is gone when this returns.
    finish(m_child->waitForEnd());
}

// Both timers lead here. finish resets m_child, so a call after the end finds nothing to report.
void ProgramConsole::checkEnded()
{
    int exitCode = 0;
    if (m_child && m_child->hasEnded(exitCode))
        finish(exitCode);
}

// Needs m_child to be set; the callers check that.
void ProgramConsole::finish(int exitCode)
{
    m_endTimer.stop();
    m_graceTimer.stop();
    // This must be asked before the reset destroys the child.
    const bool bySignal = m_child->endedBySignal();
    m_child.reset();
    // Output written just before the end may still be in the terminal; reading it now puts it
    // above the end note.
    readTerminal();
    // An end by signal is coded as 128 plus the signal: 137 is reported as signal 9.
    noteEnd(bySignal ? tr("The program was ended by signal %1").arg(exitCode - 128)
                     : tr("The program exited with code %1").arg(exitCode));
    // Emitted last, when isRunning is already false, so a slot can start the next program.
    emit programEnded(exitCode);
}

void ProgramConsole::noteEnd(const QString &message)
{
    readTerminal();
    appendNote(message);
}

void ProgramConsole::appendNote(const QString &text)
{
    flushReceived(true);
    // If the last line has text, such as a prompt without a newline, it is closed first so that
    // the note gets a line of its own.
    if (lineCount() > 0 && !lineText(lineCount() - 1).isEmpty())
        append(QStringLiteral("\n"));
    // The first sequence turns bold on and the second resets it, so later output is not bold.
    append(QStringLiteral("\x1b[1m") + text + QStringLiteral("\x1b[0m\n"));
}

void ProgramConsole::readTerminal()
{
    if (!m_terminal)
        return;
    QByteArray bytes;
    if (!m_terminal->readAvailable(bytes))
        return;
    for (const char byte : qAsConst(bytes))
        handleByte(quint8(byte));
    flushReceived(false);
}

// Translates a key into the bytes a terminal would send. An empty result means the key is not
// taken, and event and keyPressEvent then leave it to the base class.
QByteArray ProgramConsole::keyBytes(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers
            = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Each control byte is its letter's place in the alphabet: C is 3, and Z is 26, or 0x1a.
    if (modifiers == Qt::ControlModifier) {
        // The terminal's own keys: interrupt, end of input, suspend, erase the line.
        switch (event->key()) {
        case Qt::Key_C:
            return QByteArray(1, '\x03');
        case Qt::Key_D:
            return QByteArray(1, '\x04');
        case Qt::Key_Z:
            return QByteArray(1, '\x1a');
        case Qt::Key_U:
            return QByteArray(1, '\x15');
        default:
            return QByteArray();
        }
    }
    // Ctrl+Shift+C ends here, since it is not Ctrl alone, and stays free for shortcuts.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return QByteArray();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter sends a carriage return, the same byte insertText makes of a newline.
        return QByteArray(1, '\r');
    case Qt::Key_Backspace:
        return QByteArray(1, '\x7f');
    case Qt::Key_Tab:
        return QByteArray(1, '\t');
    case Qt::Key_Escape:
        return QByteArray(1, '\x1b');
    case Qt::Key_Up:
        return QByteArrayLiteral("\x1b[A");
    case Qt::Key_Down:
        return QByteArrayLiteral("\x1b[B");
    case Qt::Key_Right:
        return QByteArrayLiteral("\x1b[C");
    case Qt::Key_Left:
        return QByteArrayLiteral("\x1b[D");
    case Qt::Key_Delete:
        return QByteArrayLiteral("\x1b[3~");
    default:
        break;
    }
    const QString text = event->text();
    // A key without text, such as Shift alone, and remaining control characters send nothing.
    // Other text goes out as UTF-8, so "é" becomes the two bytes C3 A9.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f)
        return QByteArray();
    return text.toUtf8();
}

bool ProgramConsole::event(QEvent *event)
{
    // While a terminal is there, the keys it takes are the program's, not the menus'.
    if (event->type() == QEvent::ShortcutOverride && hasTerminal()
        && !keyBytes(static_cast<QKeyEvent *>(event)).isEmpty()) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which brings it to
        // keyPressEvent instead of a shortcut.
        event->accept();
        return true;
    }
    return TerminalWidget::event(event);
}

void ProgramConsole::keyPressEvent(QKeyEvent *event)
{
    const QByteArray bytes = hasTerminal() ? keyBytes(event) : QByteArray();
    if (bytes.isEmpty()) {
        TerminalWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    send(bytes);
}

void ProgramConsole::resizeEvent(QResizeEvent *event)
{
    // The base class takes in the new size first, since the columns and lines passed on below are
    // asked of it.
    TerminalWidget::resizeEvent(event);
    if (hasTerminal())
        m_terminal->setSize(visibleColumns(), visibleLines());
}

void ProgramConsole::insertText(const QString &text)
{
    if (!hasTerminal())
        return;
    QString typed = text;
    // The pair is replaced before the single newline: "a\r\nb" becomes "a\rb", while the other
    // order would leave two returns.
    typed.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    typed.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    send(typed.toUtf8());
}

void ProgramConsole::send(const QByteArray &bytes)
{
    // New bytes join the end of the queue, so they cannot overtake input that is still waiting.
    m_pendingInput += bytes;
    flushInput();
}

void ProgramConsole::flushInput()
{
    if (!hasTerminal()) {
        m_pendingInput.clear();
        return;
    }
    while (!m_pendingInput.isEmpty()) {
        // A negative result drops the queue, and zero keeps it for later. After a partial write
        // the loop goes on: if 4 of 10 bytes are taken, the other 6 are tried next.
        const int written = m_terminal->write(m_pendingInput);
        if (written < 0) {
            m_pendingInput.clear();
            break;
        }
        if (written == 0)
            break;
        m_pendingInput.remove(0, written);
    }
    // What the terminal did not take yet goes when it has room again.
    if (m_writable)
        m_writable->setEnabled(!m_pendingInput.isEmpty());
}
