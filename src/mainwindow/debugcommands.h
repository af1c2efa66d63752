#pragma once

#include <QString>
#include <QStringList>

// The rules of the main window's debug commands: which run state lets go, continue, break and
// the steps act, what they hand to the debugger, the call-stack choice and the auto-step loop.
// While the program runs the window stays live, but the debugger waits for the program: a
// break interrupts it; stopping, restarting and closing the window interrupt it and happen once
// it stopped; other commands that would talk to the debugger are refused.
// The window's slots call these; the window itself is reached through Window, so the rules run
// without widgets.
class DebugCommands
{
public:
    // Action numbers the rules consult.
    enum Action { StartAction = 352, ContinueAction = 365, AutoStepAction = 374 };
    // Start modes of debugStart.
    enum StartMode { Attach = 0, Reset = 1, Start = 3, StartStepInto = 7, StartStepOver = 11 };
    // What waits for the running program to stop.
    enum class AfterStop { Nothing, End, Restart, Close };

    class Window
    {
    public:
        virtual ~Window();
        // 0 idle, 1 busy, 2 the program runs, 3 it is stopped.
        virtual int state() const = 0;
        virtual void setState(int state) = 0;
        virtual bool isActionEnabled(int number) const = 0;
        virtual bool isActionOn(int number) const = 0;
        virtual void setActionOn(int number, bool on) = 0;
        // Starts a session on the active project in the active configuration.
        virtual void debugStart(int mode) = 0;
        virtual void debugResume() = 0;
        virtual void debugHalt() = 0;
        virtual void debugStep(int into, bool instructionLevel) = 0;
        // Steps out to the caller of the innermost frame.
        virtual void debugStepOut() = 0;
        virtual void selectFrame(int index) = 0;
        virtual int selectedFrameIndex() const = 0;
        // Whether a disassembly view has the keyboard focus (steps go by instruction).
        virtual bool disassemblyFocused() const = 0;
        // Lets queued events (a break) arrive while the auto-step loop waits.
        virtual void processEvents() = 0;
        // After the auto-step loop: the debug actions and the command states again.
        virtual void updateDebugActions() = 0;
        // Whether a debugger command waits for the running program (events go on meanwhile).
        virtual bool isProgramRunning() const = 0;
        // Asks the running program to stop, without waiting for it.
        virtual void interruptProgram() = 0;
        // Ends the debugging session.
        virtual void endSession() = 0;
        // Ends the session and starts debugging the active project again.
        virtual void restartSession() = 0;
        // Closes the window (after the session ended).
        virtual void closeWindow() = 0;
        // Tells the user why a command did nothing.
        virtual void refuse(const QString &reason) = 0;
    };

    explicit DebugCommands(Window &window)
        : m_window(window)
    {}

    static bool isDebugging(int state) { return state == 2 || state == 3; }

    void go();
    void continueRunning();
    void breakExecution();
    void stepInto() { step(1); }
    void stepOver() { step(0); }
    void stepOut();
    void frameUp();
    void frameDown();
    // A choice in the call-stack box of that many entries, outermost first.
    void callFrameSelected(int index, int entries);
    void autoStep(bool on);
    bool isAutoStepping() const { return m_autoStepping; }
    // Stop Debugging and Restart Debugging: at once, or once the running program stopped.
    void stopDebugging();
    void restartDebugging();
    // Whether the window may close now; while the program runs it closes once the program
    // stopped and the session ended.
    bool mayClose();
    // Whether a command that talks to the debugger may act now: not while the program runs
    // (the user is told).
    bool mayTalkToDebugger();
    // The waiting command returned: what was asked for meanwhile happens now. True when the
    // session went with it.
    bool programStopped();
    AfterStop afterStop() const { return m_afterStop; }

    // The text of a command refused while the program runs.
    static QString runningText();

    // The session's search path as the setter keeps it: a list of one empty text is empty.
    static QStringList searchPathFrom(const QStringList &list);
    // An editor's pending tip with one more tip: the tip alone when nothing is pending, else
    // after a newline.
    static QString appendedTip(const QString &pending, const QString &tip);
    // The data tip of an expression: with numberRows (the rows of the value's number formats)
    // a heading and a table of them, else "  expression = text  ".
    static QString
    dataTip(const QString &expression, const QString &text, const QString &numberRows);

private:
    void step(int into);

    void askAfterStop(AfterStop what);

    Window &m_window;
    bool m_autoStepping = false;
    AfterStop m_afterStop = AfterStop::Nothing;
};
