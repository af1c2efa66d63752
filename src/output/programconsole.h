#pragma once

#include "output/terminalwidget.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QEvent;
class QKeyEvent;
class QSocketNotifier;

namespace Platform {
class ChildProcess;
class PseudoTerminal;
} // namespace Platform

// The console of a program run on this machine: a pseudo-terminal whose output shows as it
// comes and whose input is what the user types in the view (or pastes). Each run gets a
// terminal of its own; the runs' output follows one another in the view, each under a line
// that names the program. Execute starts the program here; a debugger is handed the terminal's
// device and starts the program on it itself.
class ProgramConsole : public TerminalWidget
{
    Q_OBJECT

public:
    explicit ProgramConsole(QWidget *parent = nullptr, const char *name = nullptr);
    ~ProgramConsole() override;

    // Opens a fresh terminal for a program that another process starts (the debugger): its
    // device path, or an empty array with errorString() set.
    QByteArray prepare(const QString &program);
    // Starts the program in a fresh terminal, in the working directory; false with
    // errorString() set when it cannot start or a program started here still runs.
    bool execute(const QString &program, const QString &workingDirectory);
    // Whether the program Execute started still runs.
    bool isRunning() const;
    // Asks the program Execute started, and everything it started, to end (SIGTERM), and
    // ends it (SIGKILL) when it is still there after stopGraceMs; programEnded() tells when
    // it has gone. A program in raw mode that ignores Ctrl+C ends this way too.
    void stop();
    static constexpr int stopGraceMs = 2000;
    // Notes the end of the program (the debugger's words), after the output it left.
    void noteEnd(const QString &message);
    QString errorString() const { return m_error; }
    // The bytes a key sends to the program; empty for keys the console leaves alone.
    static QByteArray keyBytes(const QKeyEvent *event);
    bool hasTerminal() const;
    // Sends the bytes to the program as they are.
    void send(const QByteArray &bytes);

public slots:
    // Shows what the terminal holds now.
    void readTerminal();
    // Sends text to the program as if typed; line breaks become Return.
    void insertText(const QString &text) override;

signals:
    // Execute started a program.
    void programStarted();
    // The program Execute started ended, with its exit code (128 + the signal's number when
    // a signal ended it).
    void programEnded(int exitCode);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool openTerminal(const QString &program);
    void flushInput();
    void checkEnded();
    void finish(int exitCode);
    void killNow();
    void appendNote(const QString &text);

    std::unique_ptr<Platform::PseudoTerminal> m_terminal;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    std::unique_ptr<Platform::ChildProcess> m_child;
    QTimer m_endTimer;
    QTimer m_graceTimer;
    QByteArray m_pendingInput;
    QString m_error;
};
