#pragma once

#include "mainwindow/debugtarget.h"

#include <QString>

#include <memory>
#include <vector>

class DebuggerBackEndRegistration;
class GdbBackEnd;

// One debugging session of a native program under gdb: starts gdb on the program, makes its
// back end the environment's debugger for the session's life, runs and steps the program and
// tells how each command ended. Every command returns once the program stops again; meanwhile
// the thread's events go on, so that the window stays live and interrupt() can stop the
// program. A gdb that hangs or dies ends the session, it is never waited for. The session must
// not be destroyed while a command waits (isRunning()): end it once the command returned.
class GdbDebugSession : public DebugTarget
{
public:
    // What the sessions use: the gdb to run and how long an exchange and a run may take.
    struct Settings
    {
        QString gdbProgram = QStringLiteral("gdb");
        int exchangeDeadline = 15000;
        // 0: a program that runs on is the user's to break.
        int runDeadline = 0;
    };
    static Settings &settings();

    // How a command ended: the program stopped, it ended, or the session failed (gdb died,
    // hung or refused the program).
    enum class Outcome { Stopped, Ended, Failed };

    GdbDebugSession();
    ~GdbDebugSession() override;

    // Starts gdb on the program; false with the reason in message() when the program is
    // missing, no ELF program, or gdb cannot be started or refuses it.
    bool start(const QString &executable);
    // Before start: the terminal device that becomes the program's console.
    void setInferiorTerminal(const QString &device) { m_inferiorTerminal = device; }
    // Runs the program; stopAtMain stops it at the start of main first.
    Outcome run(bool stopAtMain);
    Outcome resume();
    Outcome step(bool into);
    Outcome stepOut();
    // Whether a command waits for the program to stop.
    bool isRunning() const;
    // Asks the running program to stop; the waiting command then returns Stopped. False when
    // nothing runs or gdb does not take the request.
    bool interrupt();
    // Why the last command did not stop where asked: the end of the program ("The program
    // exited with code 3") or the failure.
    QString message() const { return m_message; }
    GdbBackEnd *backEnd() const { return m_backEnd.get(); }
    // Ends the program and gdb; the back end stays until the session is destroyed.
    void end();

    // DebugTarget
    Frame *frame(int depth) override;
    int frameCount() override;
    FrameLocation frameLocation(Frame *frame) override;
    void evaluate(const DebugContext &context,
                  const QString &expression,
                  ExpressionValue &result) override;
    bool evaluateTip(const DebugContext &context,
                     const QString &expression,
                     TextVariableView &view) override;
    void loadSymbols(const Path &file, quint32 loadAddress) override;
    void unloadSymbols(const Path &file) override;
    void setLocateAddress(quint32 address) override;
    void showNextStatement() override;
    QStringList debugFileNames() override;

private:
    Outcome outcome(bool stopped);
    void readFrames();

    std::unique_ptr<GdbBackEnd> m_backEnd;
    QString m_inferiorTerminal;
    std::unique_ptr<DebuggerBackEndRegistration> m_registration;
    QString m_message;
    std::vector<std::unique_ptr<Frame>> m_frames;
    bool m_framesRead = false;
    quint32 m_locateAddress = 0xFFFFFFFFu;
};
