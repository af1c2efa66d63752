/*
 * Turns the main window's debug commands into calls on the window, choosing by run state and by
 * whether a debugger command is still waiting for the program. Steps are refused during such a
 * wait, while ending, restarting and closing are remembered in one pending request and the program
 * is interrupted. The window must then call programStopped(), which carries that request out. The
 * auto-step loop shares a flag with breakExecution(), which can run inside the loop's event
 * processing.
 */
#include "mainwindow/debugcommands.h"

DebugCommands::Window::~Window() = default;

void DebugCommands::go()
{
    // Starting wins when both actions are enabled, so a session is resumed only if no new one can
    // be started.
    if (m_window.isActionEnabled(StartAction)) {
        m_window.debugStart(Start);
        return;
    }
    if (m_window.isActionEnabled(ContinueAction) && m_window.state() == 3) {
        m_window.setState(2);
        m_window.debugResume();
    }
}

void DebugCommands::continueRunning()
{
    if (m_window.state() != 3)
        return;
    // The state is set before the call, so that a state reported during the call is not
    // overwritten with 2.
    m_window.setState(2);
    m_window.debugResume();
}

void DebugCommands::breakExecution()
{
    if (m_window.state() == 2)
        m_window.debugHalt();
    // Done in every state: this flag ends both loops of autoStep(), even between two steps.
    m_autoStepping = false;
    m_window.setActionOn(AutoStepAction, false);
}

void DebugCommands::step(int into)
{
    // Without a session a step starts one, and the start mode carries the kind of step.
    if (m_window.state() == 0) {
        m_window.debugStart(into ? StartStepInto : StartStepOver);
        return;
    }
    if (!mayTalkToDebugger())
        return;
    m_window.setState(2);
    m_window.debugStep(into, m_window.disassemblyFocused());
}

void DebugCommands::stepOut()
{
    if (!mayTalkToDebugger())
        return;
    m_window.setState(2);
    m_window.debugStepOut();
}

QString DebugCommands::runningText()
{
    return QStringLiteral("The program is running: break it first");
}

bool DebugCommands::mayTalkToDebugger()
{
    if (!m_window.isProgramRunning())
        return true;
    m_window.refuse(runningText());
    return false;
}

void DebugCommands::askAfterStop(AfterStop what)
{
    // Closing the window is the last word; otherwise the latest request counts.
    if (m_afterStop != AfterStop::Close)
        m_afterStop = what;
    m_window.interruptProgram();
}

void DebugCommands::stopDebugging()
{
    if (m_window.isProgramRunning())
        askAfterStop(AfterStop::End);
    else
        m_window.endSession();
}

void DebugCommands::restartDebugging()
{
    if (m_window.isProgramRunning())
        askAfterStop(AfterStop::Restart);
    else
        m_window.restartSession();
}

bool DebugCommands::mayClose()
{
    if (!m_window.isProgramRunning())
        return true;
    askAfterStop(AfterStop::Close);
    return false;
}

bool DebugCommands::programStopped()
{
    // Taken and cleared before acting, so the request runs once and one made during the calls
    // below is kept.
    const AfterStop what = m_afterStop;
    m_afterStop = AfterStop::Nothing;
    switch (what) {
    case AfterStop::Nothing:
        return false;
    case AfterStop::End:
        m_window.endSession();
        break;
    case AfterStop::Restart:
        m_window.restartSession();
        break;
    case AfterStop::Close:
        m_window.endSession();
        m_window.closeWindow();
        break;
    }
    return true;
}

void DebugCommands::frameUp()
{
    m_window.selectFrame(m_window.selectedFrameIndex() + 1);
}

void DebugCommands::frameDown()
{
    m_window.selectFrame(m_window.selectedFrameIndex() - 1);
}

void DebugCommands::callFrameSelected(int index, int entries)
{
    // The box lists the outermost frame first, while frame 0 is the innermost: of 4 entries, index
    // 3 selects frame 0 and index 0 selects frame 3.
    m_window.selectFrame(entries - index - 1);
}

void DebugCommands::autoStep(bool on)
{
    // Switching off needs no work here: a running loop sees the action off before its next step.
    if (!on)
        return;
    m_autoStepping = true;
    while (m_autoStepping && m_window.isActionOn(AutoStepAction) && isDebugging(m_window.state())) {
        m_window.setState(2);
        m_window.debugStep(1, m_window.disassemblyFocused());
        // Events are taken at least once per step: a debugger whose steps return only once
        // the program stopped again still lets a break arrive.
        do {
            m_window.processEvents();
        } while (m_autoStepping && m_window.state() == 2);
    }
    m_autoStepping = false;
    m_window.setState(m_window.state());
    m_window.updateDebugActions();
}

QStringList DebugCommands::searchPathFrom(const QStringList &list)
{
    if (list.size() == 1 && list.first().isEmpty())
        return QStringList();
    return list;
}

QString DebugCommands::appendedTip(const QString &pending, const QString &tip)
{
    return pending.isEmpty() ? tip : pending + QLatin1Char('\n') + tip;
}

QString
DebugCommands::dataTip(const QString &expression, const QString &text, const QString &numberRows)
{
    // Both texts go in with one arg() call, so a "%1" or "%2" inside the expression stays as it
    // is.
    if (numberRows.isEmpty())
        return QStringLiteral("  %1 = %2  ").arg(expression, text);
    return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + expression
           + QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" "
                            "cellpadding=\"0\" cellspacing=\"0\">")
           + numberRows + QStringLiteral("</table></p><p></p>");
}
