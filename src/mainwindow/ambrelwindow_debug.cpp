// The main window's debugger: the debug commands and the run state over one gdb session, the
// debugger's windows, and the debugger's source files found on this machine.
#include "mainwindow/ambrelwindow.h"

#include "debugger/gdbbackend.h"
#include "debugger/textvariableview.h"
#include "debugger/views/breakpointlistitem.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/callgraphwindow.h"
#include "debugger/views/callswindow.h"
#include "debugger/views/debuglocatedialog.h"
#include "debugger/views/debugsearchpathdialog.h"
#include "debugger/views/debugwindowevents.h"
#include "debugger/views/disassemblycodeedit.h"
#include "debugger/views/disassemblycodeedit2.h"
#include "debugger/views/disassemblywindow.h"
#include "debugger/views/localswindow.h"
#include "debugger/views/memorywindow.h"
#include "debugger/views/registerswindow.h"
#include "debugger/views/symbolswindow.h"
#include "debugger/views/threadswindow.h"
#include "debugger/views/variableformat.h"
#include "editors/codeedit.h"
#include "explorer/explorerservices.h"
#include "explorer/projectwindow.h"
#include "foundation/service.h"
#include "mainwindow/actiontable.h"
#include "mainwindow/debugintegration.h"
#include "mainwindow/dockplacements.h"
#include "mainwindow/gdbdebugsession.h"
#include "mainwindow/perspectives.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "mainwindow/windows/hud.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/buildlog.h"
#include "output/programconsole.h"
#include "output/terminalemulatorwindow.h"
#include "projects/projectservices.h"
#include "projects/projectsystem.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/windowstate.h"
#include "script/expressions/expressionvalue.h"
#include "script/expressions/parserexception.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"
#include "widgets/rememberedvalue.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace {

// The action numbers of the debug commands that other commands test.
enum DebugAction {
    // These numbers must match the ones the action table uses. action() is asked by number, and
    // enableAction() skips a null result, so a number out of step shows up as a command whose
    // enabled state stops following the debugger, not as an error.
    StartDebuggingAction = 352,
    ContinueAction = 365,
    StopDebuggingAction = 369,
    StepOverAction = 372,
    AutoStepAction = 374,
};

// Looks the action up by its dictionary name, spelled exactly as in updateDebugActions() and
// updateBuildActions(). An action that is not an AmbrelAction comes back as null, which
// enableAction() tolerates.
AmbrelAction *namedAction(const char *name)
{
    return qobject_cast<AmbrelAction *>(actionDictionary().find(QString::fromLatin1(name)));
}

// Accepts null, so the long lists in updateDebugActions() and updateBuildActions() can pass lookup
// results straight in without testing them one by one.
void enableAction(AmbrelAction *action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

// Whether the user answered "show this question again" to the missing-file question; the
// answer lasts while the program runs.
class AskAgain final : public RememberedValue
{
public:
    bool toBool() const override { return show; }
    void setBool(bool value) override { show = value; }
    // Starts as true, so the question appears until the user turns it off. ignoreMissingSources()
    // reports the opposite of this flag.
    bool show = true;
};

// One shared object, made on the first call: askIgnore() hands it to the message box, which stores
// the user's answer in it, and ignoreMissingSources() reads that answer. Two separate objects
// would lose the answer.
AskAgain &askAboutMissingSources()
{
    static AskAgain value;
    return value;
}

// Searches the main window's children by type. The result is null until buildDebuggerWindows() has
// run, so callers test it before use.
DisassemblyWindow *disassemblyWindow(const QObject *window)
{
    return window->findChild<DisassemblyWindow *>();
}

// The cast of a null target is null too, so "no session" and "a target of another kind" look the
// same to callers.
GdbDebugSession *gdbSession(const AmbrelWindow *window)
{
    return dynamic_cast<GdbDebugSession *>(window->debugTarget());
}

// False both without a session and with a session whose program stands still; a session alone does
// not mean that the program runs.
bool programRuns(const AmbrelWindow *window)
{
    const GdbDebugSession *session = gdbSession(window);
    return session && session->isRunning();
}

// The window closes while the program runs only once it stopped: the session's command that
// waits for it is still under way, and the session must outlive it.
class CloseWhileRunning final : public QObject
{
public:
    // The window is the parent and so deletes the filter. The rules are held by reference and are
    // used when a close event arrives, so they must live as long as the window can be closed.
    CloseWhileRunning(AmbrelWindow *window, DebugCommands &rules)
        : QObject(window)
        , m_rules(rules)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched == parent() && !m_rules.mayClose()) {
            // Both steps are needed: ignore() tells Qt that the close is refused, since a close
            // event starts out accepted, and returning true keeps the event from the window's own
            // closeEvent().
            event->ignore();
            return true;
        }
        return false;
    }

private:
    DebugCommands &m_rules;
};

} // namespace

namespace MainWindowDebug {

// A directory of that name does not count, as isFile() is false for it.
bool Files::exists(const Path &file) const
{
    return !file.isEmpty() && QFileInfo(file.toString()).isFile();
}

// Asks the explorer for the element and the project system for its path in the active
// configuration. The result is an empty path when either is absent or no project holds the file.
Path Files::projectFile(const Path &name) const
{
    ProjectWindow *explorer = ProjectWindow::instance();
    ProjectSystem *system = ProjectSystem::instance();
    if (!explorer || !system)
        return Path();
    ProjectElement *element = explorer->findFileElement(name);
    return element ? system->elementPath(element, ProjectServices::activeConfiguration()) : Path();
}

// A solution at /work/demo/demo.sln gives /work/demo. Without a loaded solution the result is an
// empty string, which callers must tell apart from a directory.
QString Files::solutionDirectory() const
{
    const QString solution = m_window->solutionPath();
    return solution.isEmpty() ? QString() : QFileInfo(solution).absolutePath();
}

// Macros are replaced in the context of the active project and configuration. Without a project
// the text comes back unchanged, with its macros still in it.
QString Files::expandMacros(const QString &directory) const
{
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *project
            = ProjectWindow::instance() ? ProjectWindow::instance()->getActiveProject() : nullptr;
    if (!system || !project)
        return directory;
    return system->replaceMacros(project, directory, ProjectServices::activeConfiguration());
}

QStringList Files::globalSearchPath() const
{
    if (!environmentSettings)
        return QStringList();
    return environmentSettings->option(EnvironmentOption::DebugGlobalSearchPath)->toStringList();
}

bool Files::ignoreMissingSources() const
{
    return !askAboutMissingSources().show;
}

// An empty string means that the user cancelled. The dialog accepts an existing file, and the
// first selected name is the answer.
QString Files::askForFile(const QString &caption, const QString &filter)
{
    QFileDialog dialog(m_window, caption, QDir::homePath(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Returns the box's result as it is; the caller interprets it. The last argument lets the box
// record whether to ask again, separately from the answer about this one file.
int Files::askIgnore(const QString &name)
{
    return AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            m_window,
            QString(),
            QStringLiteral("Can't find source file"),
            MessageText::compose(QStringLiteral("Ignore searches for '%1' in future?"), {name}),
            0x803,
            0x304,
            0,
            &askAboutMissingSources());
}

// The states used here are 0 for idle, 1 while a build runs, 2 while the program runs and 3 while
// it stands still in a session.
int Commands::state() const
{
    return m_window->runState();
}

void Commands::setState(int state)
{
    m_window->setState(state);
}

// A number unknown to the action table counts as disabled, so a rule that tests it simply refuses
// the command.
bool Commands::isActionEnabled(int number) const
{
    AmbrelAction *action = actionTable().action(number);
    return action && action->isEnabled();
}

bool Commands::isActionOn(int number) const
{
    AmbrelAction *action = actionTable().action(number);
    return action && action->isOn();
}

void Commands::setActionOn(int number, bool on)
{
    if (AmbrelAction *action = actionTable().action(number))
        action->setOn(on);
}

// The active project may be null here; debugStart() then finds no program and reports that, so no
// test is needed first.
void Commands::debugStart(int mode)
{
    m_window->debugStart(
            m_window->activeProjectElement(), ProjectServices::activeConfiguration(), mode);
}

void Commands::debugResume()
{
    m_window->debugResume();
}

void Commands::debugHalt()
{
    m_window->debugHalt();
}

void Commands::debugStep(int into, bool instructionLevel)
{
    m_window->debugStep(into, instructionLevel);
}

// Frame 1 is the caller of the top frame. Null without a session does no harm, as debugStepOut()
// tests for the session itself.
void Commands::debugStepOut()
{
    DebugTarget *target = m_window->debugTarget();
    m_window->debugStepOut(target ? target->frame(1) : nullptr);
}

void Commands::selectFrame(int index)
{
    m_window->selectFrame(index);
}

int Commands::selectedFrameIndex() const
{
    return m_window->selectedFrameIndex();
}

// Climbs from the focused widget through its parents, so focus on a child inside the disassembly
// view counts as well. With no focused widget the loop does not run and the answer is false.
bool Commands::disassemblyFocused() const
{
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (qobject_cast<DisassemblyCodeEdit *>(widget))
            return true;
    }
    return false;
}

// Handles pending events for at most 50 milliseconds. Handlers run inside this call and may start
// commands or end the session, so a caller must look at the state again afterwards instead of
// relying on what it read before.
void Commands::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void Commands::updateDebugActions()
{
    m_window->updateDebugActions();
}

bool Commands::isProgramRunning() const
{
    return programRuns(m_window);
}

// Takes the same way as Break, including its fallback: a gdb that refuses the interrupt request is
// ended.
void Commands::interruptProgram()
{
    m_window->debugHalt();
}

// Goes through the callable that setUpDebugging() assigns, which ends the session at level 0, so
// the text appears as a plain message.
void Commands::endSession()
{
    endDebugSession(AmbrelWindow::tr("Debugging stopped"));
}

void Commands::restartSession()
{
    // The old session must be gone before the new start, because debugStart() returns without
    // doing anything while a session exists or the state is not 0. The empty report leaves the
    // status bar free of an end message between the two.
    endDebugSession(QString());
    // From the event loop: the command that ended may still be on its way out.
    QPointer<AmbrelWindow> window(m_window);
    QTimer::singleShot(0, m_window, [window] {
        if (window)
            window->debugStartActiveClicked();
    });
}

// The close is posted, so the command that asked for it can return first. It is an ordinary close
// and passes CloseWhileRunning again: if the program runs once more by then, it is refused like
// the first one.
void Commands::closeWindow()
{
    QPointer<AmbrelWindow> window(m_window);
    QTimer::singleShot(0, m_window, [window] {
        if (window)
            window->close();
    });
}

void Commands::refuse(const QString &reason)
{
    m_window->ambrelStatusBar()->warning(reason);
}

// True means that the caller must give up, and the user has already been told why. False means
// that there is no session or that its program stands still, so the caller may go on.
bool refusedWhileProgramRuns(AmbrelWindow *window)
{
    if (!programRuns(window))
        return false;
    window->ambrelStatusBar()->warning(DebugCommands::runningText());
    return true;
}

} // namespace MainWindowDebug

// Must run before the debug commands are used: the click handlers and debugFileResolver()
// dereference the two objects made here without a test. The order inside matters too, as the close
// filter takes a reference to the rules that m_debugCommands holds.
void AmbrelWindow::setUpDebugging()
{
    m_debugFiles = std::make_unique<MainWindowDebug::Files>(this);
    m_debugCommands = std::make_unique<MainWindowDebug::Commands>(this);
    m_debugCommands->endDebugSession = [this](const QString &report) {
        endDebugSession(report, 0);
    };
    // Nothing keeps the pointer: the window is the filter's parent and deletes it.
    new CloseWhileRunning(this, m_debugCommands->rules);
    // The connection below is made by text, so the slot's name and parameter types must stay
    // exactly as sourceBreakpointStateChanged(Path, int). A mismatch would compile and fail when
    // the program runs. The test of the signal list keeps Qt from warning about a signal that the
    // window does not have.
    if (BreakpointWindow *breakpoints = BreakpointWindow::instance()) {
        // The perspectives find dock windows by their captions: one that has none takes its
        // name.
        if (breakpoints->windowTitle().isEmpty())
            breakpoints->setWindowTitle(breakpoints->objectName());
        // The breakpoints window's changes clear the editors' marks.
        if (breakpoints->metaObject()->indexOfSignal("sourceBreakpointStateChanged(Path,int)") >= 0)
            connect(breakpoints,
                    SIGNAL(sourceBreakpointStateChanged(Path, int)),
                    this,
                    SLOT(sourceBreakpointStateChanged(Path, int)));
    }
}

QList<QWidget *> AmbrelWindow::buildDebuggerWindows()
{
    auto *calls = new CallsWindow(this);
    auto *disassembly = new DisassemblyWindow(this);
    const QList<QWidget *> windows{new LocalsWindow(this),
                                   calls,
                                   new ThreadsWindow(this),
                                   new RegistersWindow(this),
                                   new MemoryWindow(this),
                                   disassembly,
                                   new SymbolsWindow(this),
                                   new CallGraphWindow(this)};
    // The object name stands in for a missing caption, as for the breakpoints window: without a
    // caption the perspectives could not find the window to place it.
    for (QWidget *window : windows) {
        if (window->windowTitle().isEmpty())
            window->setWindowTitle(window->objectName());
    }
    return windows;
}

// Describes windows that need not exist yet, so that windowsHidden() can judge them before they
// are built. The name selects the default placement, the caption the stored settings;
// "locals-window" with "Locals" is one such pair. Both must agree with the real windows, or the
// wrong settings are read.
const QList<AmbrelWindow::LateWindowName> &AmbrelWindow::lateDebuggingWindows()
{
    // The windows of buildDebuggerWindows() and buildMoreWindows().
    static const QList<LateWindowName> windows{
            {"locals-window", "Locals"},
            {"Call Stack", "Call Stack"},
            {"Threads", "Threads"},
            {"Registers", "Registers"},
            {"MemoryWindow", "Memory"},
            {"Disassembly", "Disassembly"},
            {"Symbols", "Symbols"},
            {"Call Graph", "Call Graph"},
            {"immediate-window", "Immediate"},
            {"Execution Counts", "Execution Counts"},
            {"Trace", "Trace"},
            {"FrameBufferWindow", "Frame Buffer"},
    };
    return windows;
}

// Same kind of table as lateDebuggingWindows(), for another group of windows, so that each group
// can be judged separately.
const QList<AmbrelWindow::LateWindowName> &AmbrelWindow::lateNavigationAndOutputWindows()
{
    // The windows of buildNavigationWindows() and buildOutputWindows().
    static const QList<LateWindowName> windows{
            {"outline-window", "Outline"},
            {"source-browser", "Source Navigator"},
            {"find-window", "Find in Files"},
            {"references-window", "References"},
            {"terminal-emulator", "Terminal Emulator"},
    };
    return windows;
}

// Tells whether a group of windows can stay unbuilt in a perspective. One window that shows by
// default, shows by its stored state or has a floating frame in some perspective makes the answer
// false. An empty list gives true.
bool AmbrelWindow::windowsHidden(const QString &perspective, const QList<LateWindowName> &windows)
{
    const QStringList perspectives = knownPerspectives();
    for (const LateWindowName &window : windows) {
        const QString name = QString::fromLatin1(window.name);
        const QString caption = QString::fromLatin1(window.caption);
        const QString here = DockPlacements::placement(name, perspective);
        // The default placement is tested first, and state 0 is the one that lets the search go
        // on. With other defaults the group is needed whatever the stored setting says.
        if (defaultPerspectiveState(here) != 0)
            return false;
        // Without settings there is no stored state to read, so the default placement alone
        // decides for this window.
        if (!environmentSettings)
            continue;
        if (perspectiveStateProperty(perspective, caption, here)->value() != QLatin1String("Hide"))
            return false;
        // A floating frame is made for every window it hosts in any perspective, at the start.
        for (const QString &other : perspectives) {
            // The placement is looked up again for each perspective, since a window's default
            // place may differ between them; the one found for the asked perspective would not do.
            const QString place = DockPlacements::placement(name, other);
            if (!HUD::frameNameOf(dockSiteHostProperty(other, caption, place)->value()).isEmpty())
                return false;
        }
    }
    return true;
}

ProjectElement *AmbrelWindow::activeProjectElement() const
{
    return ProjectWindow::instance() ? ProjectWindow::instance()->getActiveProject() : nullptr;
}

// Needs setUpDebugging() to have run: m_debugFiles is dereferenced without a test, unlike in
// debugSearchPath() and its neighbours.
DebugFileResolver &AmbrelWindow::debugFileResolver() const
{
    return m_debugFiles->resolver;
}

// The session.

DebugTarget *AmbrelWindow::debugTarget() const
{
    return m_debugSession.get();
}

// The count rises with each started session, so an editor stamped "3" no longer matches in session
// 4. Without a session the key is empty, which equals the text of a property that was never set;
// findDebugEditor() then matches editors without a stamp.
QString AmbrelWindow::debugSessionKey() const
{
    return m_debugSession ? QString::number(m_debugSessionCount) : QString();
}

QString AmbrelWindow::symbolFileFilter() const
{
    return tr("Programs (*);;ELF Files (*.elf *.so *.o)");
}

// Checks, builds, starts gdb, switches the window over and then runs the program. The last step
// waits until the program stops or ends, with the window live, so this method returns long after
// the session began. Code that must happen at the start belongs before the call of run().
void AmbrelWindow::debugStart(ProjectElement *project, const QString &configuration, int mode)
{
    // The session's windows are there before it starts.
    buildDeferredWindows();
    // The warning is for a running program. With a session that stands still, or during a build,
    // the request is dropped without a word.
    if (m_debugSession && m_debugSession->isRunning())
        m_statusBar->warning(DebugCommands::runningText());
    if (m_debugSession || m_state != 0)
        return;
    // These modes are turned down before the build, so that the user does not wait for a build
    // that leads nowhere.
    if (mode == DebugCommands::Attach || mode == DebugCommands::Reset) {
        reportError(tr("A program on this machine can't be attached to or reset"));
        return;
    }
    // A null project, such as an empty selection in the explorer, yields an empty program name and
    // ends in the message below.
    const QString program = project ? Service<ExplorerServices::ProjectQueries>::get().outputFile(
                                    project, configuration)
                                    : QString();
    if (program.isEmpty()) {
        reportError(tr("There is no program to debug: the active project builds none"));
        return;
    }
    // The session debugs the program of the sources as they are now.
    if (!buildBeforeDebugging(project) || m_debugSession || m_state != 0)
        return;
    emit startingDebugger(project, configuration);
    // The session stays local until gdb has started. A start that fails destroys it on return, and
    // the rest of the window never sees a half-started target through debugTarget().
    auto session = std::make_unique<GdbDebugSession>();
    // The program's console: its output as it comes, its input from the keyboard.
    TerminalEmulatorWindow *terminal = terminalWindow();
    ProgramConsole *console = terminal ? terminal->programConsole() : nullptr;
    // An empty device name means that there is no usable console. Debugging goes on without one,
    // and the status bar says so if a console exists but could not be prepared. A usable device is
    // handed over before start().
    const QByteArray consoleDevice = console ? console->prepare(program) : QByteArray();
    if (!consoleDevice.isEmpty())
        session->setInferiorTerminal(QFile::decodeName(consoleDevice));
    else if (console)
        m_statusBar->warning(
                tr("The program runs without a console: %1").arg(console->errorString()));
    if (!session->start(program)) {
        reportError(tr("Can't debug %1: %2")
                            .arg(QDir::toNativeSeparators(program), session->message()));
        setState(0);
        return;
    }
    // From here on debugTarget() returns the session. The count goes up with it, which gives
    // debugSessionKey() a new value and keeps editors of earlier sessions from matching.
    m_debugSession = std::move(session);
    ++m_debugSessionCount;
    setPerspective(QString::fromLatin1(Perspectives::debug));
    // The console waits on its page; the debugging windows keep their places in front.
    if (!consoleDevice.isEmpty())
        terminal->showProgramConsole(true);
    Service<DebugWindowEvents>::get().sessionStarted(project, configuration);
    // State 2 is set before the run because run() waits: Break and Stop must be available during
    // that wait.
    setState(2);
    // Breakpoints go to gdb before the program runs; set later, those in its first statements
    // would be passed by.
    if (BreakpointWindow *breakpoints = BreakpointWindow::instance())
        breakpoints->applyAll();
    emit onDebugRun();
    // Both stepping modes pass true and a plain Start passes false. The result, known once the
    // program has stopped or ended, is turned into the next state by debugOutcome().
    debugOutcome(int(m_debugSession->run(mode == DebugCommands::StartStepInto
                                         || mode == DebugCommands::StartStepOver)));
}

// Runs the program without the debugger and without building it first, which is why the file
// itself is checked and not just its name.
void AmbrelWindow::debugExecute(ProjectElement *project, const QString &configuration)
{
    const QString program = project ? Service<ExplorerServices::ProjectQueries>::get().outputFile(
                                    project, configuration)
                                    : QString();
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        reportError(tr("There is no program to run: the active project builds none"));
        return;
    }
    // The console is the debugged program's while a session lasts.
    if (m_debugSession) {
        reportError(tr("Can't run %1 while a program is debugged")
                            .arg(QDir::toNativeSeparators(program)));
        return;
    }
    emit startingExecution();
    // The program runs in the Terminal Emulator's console: what it prints shows there as it
    // comes, and what the user types there is its input.
    TerminalEmulatorWindow *terminal = terminalWindow();
    if (!terminal) {
        reportError(tr("Can't run %1: there is no console").arg(QDir::toNativeSeparators(program)));
        return;
    }
    ProgramConsole *console = terminal->programConsole();
    // The program's own folder becomes its working directory: /work/demo/out/app starts in
    // /work/demo/out.
    if (!console->execute(program, QFileInfo(program).absolutePath())) {
        reportError(tr("Can't run %1: %2")
                            .arg(QDir::toNativeSeparators(program), console->errorString()));
        return;
    }
    terminal->showProgramConsole(true);
    // The window must be visible before the console takes the focus, so that what the user types
    // reaches the program.
    showWindow(terminal, true);
    console->setFocus();
}

void AmbrelWindow::debugVerify(ProjectElement *project, const QString &configuration)
{
    Q_UNUSED(project)
    Q_UNUSED(configuration)
    reportError(tr("A program on this machine has no target memory to verify"));
}

// Does nothing without a session or when the rules forbid a command now. Otherwise it waits for
// the next stop or end of the program and passes that on to debugOutcome().
void AmbrelWindow::debugResume()
{
    if (m_debugSession && m_debugCommands->rules.mayTalkToDebugger())
        debugOutcome(int(m_debugSession->resume()));
}

// Changes no state itself. The command that waits for the program returns with its outcome, and
// debugOutcome() then sets the state; setting it here would run ahead of gdb. With a program that
// stands still nothing happens.
void AmbrelWindow::debugHalt()
{
    // The command that runs the program waits for it with the window live: the stop it reads
    // after the interrupt ends it. A gdb that does not even take the request is ended, which
    // ends the wait too.
    if (m_debugSession && m_debugSession->isRunning() && !m_debugSession->interrupt())
        m_debugSession->end();
}

// 0 steps over a call; another value steps into it.
void AmbrelWindow::debugStep(int into, bool instructionLevel)
{
    Q_UNUSED(instructionLevel)
    if (m_debugSession && m_debugCommands->rules.mayTalkToDebugger())
        debugOutcome(int(m_debugSession->step(into != 0)));
}

void AmbrelWindow::debugStepOut(Frame *frame)
{
    Q_UNUSED(frame)
    if (m_debugSession && m_debugCommands->rules.mayTalkToDebugger())
        debugOutcome(int(m_debugSession->stepOut()));
}

// The results of run, resume and the steps meet here: a stop moves the window to state 3 and
// selects the top frame, an end or a failure closes the session. Callers do nothing more after it,
// as the session may be gone by then.
void AmbrelWindow::debugOutcome(int outcome)
{
    // The wait for the program keeps the window live, so the session may have been ended by the
    // time the outcome arrives.
    if (!m_debugSession)
        return;
    // Stop, restart or close asked for while the program ran: their time is now.
    if (m_debugCommands->rules.programStopped())
        return;
    switch (GdbDebugSession::Outcome(outcome)) {
    case GdbDebugSession::Outcome::Stopped:
        // Libraries loaded meanwhile, and the solution may have changed.
        debugFileResolver().forgetDebugNames();
        // State 3 must be set before updateTargetFrame() below: in another state that call does
        // nothing, and no frame would be selected.
        setState(3);
        emit onDebugStop();
        // The end of an earlier run ("The program exited ...") is no longer news once the
        // program stands still again.
        if (!m_debugSession->message().isEmpty())
            m_statusBar->error(m_debugSession->message());
        else
            showMessage(QString());
        updateTargetFrame();
        break;
    case GdbDebugSession::Outcome::Ended: {
        // The program's end is news; an exit code other than 0 or a signal deserves a look.
        const GdbBackEnd *backEnd = m_debugSession->backEnd();
        // Exit code 0 without a signal is clean and gives level 0, a plain message. Exit code 1,
        // or an end by a signal, gives level 3, a warning. The back end is read now because
        // endDebugSession() destroys it.
        const bool clean = backEnd->exitCode() == 0 && backEnd->exitSignal().isEmpty();
        // The console gets its closing line while the session still holds the message.
        if (m_terminalWindow && m_terminalWindow->programConsole()->hasTerminal())
            m_terminalWindow->programConsole()->noteEnd(m_debugSession->message());
        endDebugSession(m_debugSession->message(), clean ? 0 : 3);
        break;
    }
    case GdbDebugSession::Outcome::Failed:
        // Level 4 sends the text to reportError(), as the debugger itself failed and not just the
        // program.
        endDebugSession(m_debugSession->message(), 4);
        break;
    }
}

// Takes the session apart in a fixed order: breakpoint rows let go of the back end, gdb ends, the
// windows are told, and the object is destroyed last. With relayout false that is all; with true
// the marks, the report and the perspective follow. The level picks how the report is shown.
void AmbrelWindow::endDebugSession(const QString &report, int level, bool relayout)
{
    // A second call finds no session and returns, so an end asked for on two ways is reported
    // once.
    if (!m_debugSession)
        return;
    // The back end's breakpoints go with it: no row may keep one.
    DebuggerBackEnd *backEnd = m_debugSession->backEnd();
    if (BreakpointWindow *breakpoints = BreakpointWindow::instance()) {
        QList<BreakpointListItem *> rows = breakpoints->rows();
        // Removed breakpoints can still hold placements of this back end, so they are searched as
        // well as the visible rows.
        rows += BreakpointWindow::removedBreakpoints();
        for (BreakpointListItem *row : qAsConst(rows)) {
            // Runs from the last entry down so that a removal does not shift entries still to be
            // checked. Going up, removing entry 1 would move entry 2 into its place and the next
            // step would skip it.
            for (int i = row->placements.size() - 1; i >= 0; --i) {
                // A placement left here would keep a pointer to a back end that the reset below
                // destroys. Placements of other back ends stay.
                if (row->placements.at(i).first == backEnd)
                    row->placements.removeAt(i);
            }
        }
    }
    m_debugSession->end();
    // Without a selected frame, selectedFrameHandle() and the data tips answer with nothing
    // instead of asking an ended session.
    m_selectedFrameIndex = -1;
    // The debug file names belong to the program just debugged; the next session may have others.
    debugFileResolver().forgetDebugNames();
    // The short way out: the state is written directly and the windows learn of the end, but there
    // is no report, no stoppingDebugger() signal and no change of perspective.
    if (!relayout) {
        m_state = 0;
        Service<DebugWindowEvents>::get().sessionEnded();
        m_debugSession.reset();
        return;
    }
    clearExecutionMarks();
    setState(0);
    // The windows are told while the session object still exists, so those that still refer to it
    // can let go before the reset.
    Service<DebugWindowEvents>::get().sessionEnded();
    m_debugSession.reset();
    // Sent after the reset, so receivers find debugTarget() null and the state 0.
    emit stoppingDebugger();
    // Level 4 and above is an error, level 3 a warning that also goes to the log, and below that a
    // message. An empty report below level 3, as a restart gives, shows nothing.
    if (level >= 4) {
        reportError(report);
    } else if (level >= 3) {
        m_statusBar->warning(report);
        qWarning("%s", qPrintable(report));
    } else if (!report.isEmpty()) {
        showMessage(report);
    }
    // Applied again with no session present, so that the rows reflect that no back end holds their
    // breakpoints.
    if (BreakpointWindow *breakpoints = BreakpointWindow::instance())
        breakpoints->applyAll();
    setPerspective(QString::fromLatin1(Perspectives::standard));
}

// Gives the debugger's own handle for the selected frame. Null covers no session, a state other
// than 2 or 3, no selection, and a frame the session no longer has.
const void *AmbrelWindow::selectedFrameHandle() const
{
    if (!m_debugSession || (m_state != 2 && m_state != 3) || m_selectedFrameIndex < 0)
        return nullptr;
    Frame *frame = m_debugSession->frame(m_selectedFrameIndex);
    return frame ? frame->handle : nullptr;
}

// Changes the selection, shows the frame's source and tells the debugger's windows, in that order.
// If the program does not stand still, the selection is dropped, as its stack can't be relied on.
void AmbrelWindow::selectFrame(int index)
{
    if (!m_debugSession || m_state != 3) {
        m_selectedFrameIndex = -1;
        updateDebugState();
        return;
    }
    const int count = m_debugSession->frameCount();
    // An index past the end becomes the last frame: 7 with three frames gives 2. A negative index
    // or an empty stack gives -1, which means that no frame is selected; locateToPC() asks for
    // that on purpose.
    m_selectedFrameIndex = count == 0 || index < 0 ? -1 : std::min(index, count - 1);
    if (m_selectedFrameIndex >= 0)
        locateEditor(m_debugSession->frame(m_selectedFrameIndex));
    updateDebugState();
}

// After a stop the old index says nothing about the new stack, so the top frame is selected.
void AmbrelWindow::updateTargetFrame()
{
    if (m_debugSession && m_state == 3)
        selectFrame(0);
}

void AmbrelWindow::updateTargetFrameFromTimer()
{
    m_targetFrameTimer->start();
}

// Tells the debugger's windows which of the two session states holds. Idle and build states send
// nothing from here; endDebugSession() announces the end itself.
void AmbrelWindow::updateDebugState()
{
    DebugWindowEvents &events = Service<DebugWindowEvents>::get();
    if (m_state == 2)
        events.targetExecuting();
    else if (m_state == 3)
        events.targetStopped();
}

// Sets the commands from the state alone, so it must run after a change of state or of the active
// project. In state 2, Break, Stop and Restart are available but the steps are not; in state 3 it
// is the other way round for Break and the steps.
void AmbrelWindow::updateDebugActions()
{
    const bool idle = m_state == 0;
    const bool stopped = m_state == 3;
    const bool debugging = m_state == 2 || m_state == 3;
    const bool project = activeProjectElement() != nullptr;
    enableAction(actionTable().action(StartDebuggingAction), idle && project);
    enableAction(actionTable().action(ContinueAction), stopped);
    // Also available in state 0 while Execute has a program in the console: debugStopClicked()
    // stops that program when there is no session.
    enableAction(actionTable().action(StopDebuggingAction), debugging || isExecuting());
    enableAction(actionTable().action(StepOverAction), stopped || (idle && project));
    enableAction(actionTable().action(AutoStepAction), stopped);
    // Go and the two steps have two uses: with an idle window and an active project they start a
    // session, and with a stopped program they move it on.
    enableAction(namedAction("Go"), (idle && project) || stopped);
    enableAction(namedAction("Step Into"), stopped || (idle && project));
    enableAction(namedAction("Step Out"), stopped);
    enableAction(namedAction("Break"), m_state == 2);
    enableAction(namedAction("Restart Debugging"), debugging);
    enableAction(namedAction("Run To Main"), idle && project);
    enableAction(namedAction("Execute"), idle && project);
    enableAction(namedAction("Frame Up"), stopped);
    enableAction(namedAction("Frame Down"), stopped);
    enableAction(namedAction("Run To Cursor"), stopped);
    enableAction(namedAction("Set Next Statement"), stopped);
    enableAction(namedAction("Show Next Statement"), stopped);
    enableAction(namedAction("Switch To Disassembly"), debugging);
    enableAction(namedAction("Locate Address"), debugging);
    enableAction(namedAction("Load Symbols"), debugging);
    enableAction(namedAction("Unload Symbols"), debugging);
    updateBuildActions();
}

// The build commands follow the same state: each acts on the loaded solution or its active
// project, and none while a build or a debugging session runs; Cancel Build only while a build
// runs.
void AmbrelWindow::updateBuildActions()
{
    // A build runs in state 1; the flag outlasts it by the moment its end takes.
    const bool building = isBuilding() && m_state == 1;
    const bool solution = !m_solutionPath.isEmpty();
    // A loaded solution, no build and state 0 are all needed. A debugging session therefore blocks
    // the builds, which would otherwise replace the program under gdb.
    const bool free = solution && !building && m_state == 0;
    const bool project = free && activeProjectElement() != nullptr;
    for (const char *name : {"Build Active Project",
                             "Rebuild Active Project",
                             "Clean Active Project",
                             "Build and Debug",
                             "Build and Run",
                             "Export Build Commands",
                             "Export Makefile"})
        enableAction(namedAction(name), project);
    // These act on the whole solution and so do without an active project, unlike the group above.
    for (const char *name : {"Build Solution", "Rebuild Solution", "Clean Solution"})
        enableAction(namedAction(name), free);
    // Needs a current editor as well, since that names the file to compile.
    enableAction(namedAction("Compile File"), free && currentCodeEdit(1) != nullptr);
    enableAction(namedAction("Cancel Build"), building);
}

// The commands.

void AmbrelWindow::debugStopClicked()
{
    // The session comes first: its console may be in use by the debugged program, and the rules
    // decide whether the end must wait for a stop. In the other branch isExecuting() has already
    // made sure that the terminal window exists.
    if (m_debugSession)
        m_debugCommands->rules.stopDebugging();
    else if (isExecuting())
        m_terminalWindow->programConsole()->stop();
}

bool AmbrelWindow::isExecuting() const
{
    // Only Execute runs a program in the console outside a debugging session.
    return !m_debugSession && m_terminalWindow && m_terminalWindow->programConsole()->isRunning();
}

void AmbrelWindow::debugRestartClicked()
{
    if (m_debugSession)
        m_debugCommands->rules.restartDebugging();
}

// The click handlers for the active project meet here and differ in the mode they pass.
void AmbrelWindow::debugStartActive(int mode)
{
    debugStart(activeProjectElement(), ProjectServices::activeConfiguration(), mode);
}

// Takes the element selected in the explorer instead of the active project. With nothing selected,
// debugStart() reports that there is no program.
void AmbrelWindow::debugStartSelected(int mode)
{
    ProjectWindow *explorer = ProjectWindow::instance();
    debugStart(explorer ? explorer->selectedElement() : nullptr,
               ProjectServices::activeConfiguration(),
               mode);
}

void AmbrelWindow::debugStartActiveClicked()
{
    debugStartActive(DebugCommands::Start);
}

void AmbrelWindow::debugStartSelectedClicked()
{
    debugStartSelected(DebugCommands::Start);
}

// Ends in the refusal at the start of debugStart(), which explains that a local program can't be
// attached to.
void AmbrelWindow::debugAttachActiveClicked()
{
    debugStartActive(DebugCommands::Attach);
}

void AmbrelWindow::debugAttachSelectedClicked()
{
    debugStartSelected(DebugCommands::Attach);
}

void AmbrelWindow::debugResetActiveClicked()
{
    debugStartActive(DebugCommands::Reset);
}

void AmbrelWindow::debugResetSelectedClicked()
{
    debugStartSelected(DebugCommands::Reset);
}

void AmbrelWindow::debugStepIntoActiveClicked()
{
    debugStartActive(DebugCommands::StartStepInto);
}

void AmbrelWindow::debugStepIntoSelectedClicked()
{
    debugStartSelected(DebugCommands::StartStepInto);
}

// Uses the step-over start mode, which makes debugStart() pass true to run(), just as the
// step-into start does.
void AmbrelWindow::debugRunToMainClicked()
{
    debugStartActive(DebugCommands::StartStepOver);
}

void AmbrelWindow::debugExecuteActiveClicked()
{
    debugExecute(activeProjectElement(), ProjectServices::activeConfiguration());
}

// Does the same as Execute: a local program needs no transfer to target memory before it runs.
void AmbrelWindow::debugDownloadActiveClicked()
{
    debugExecute(activeProjectElement(), ProjectServices::activeConfiguration());
}

void AmbrelWindow::debugExecuteSelectedClicked()
{
    ProjectWindow *explorer = ProjectWindow::instance();
    debugExecute(explorer ? explorer->selectedElement() : nullptr,
                 ProjectServices::activeConfiguration());
}

void AmbrelWindow::debugVerifyActiveClicked()
{
    debugVerify(activeProjectElement(), ProjectServices::activeConfiguration());
}

void AmbrelWindow::debugVerifySelectedClicked()
{
    ProjectWindow *explorer = ProjectWindow::instance();
    debugVerify(explorer ? explorer->selectedElement() : nullptr,
                ProjectServices::activeConfiguration());
}

// Go may start a session or move a stopped program on. The choice lies with the rules, as for the
// handlers that follow; the window keeps no logic of its own here.
void AmbrelWindow::debugGoClicked()
{
    m_debugCommands->rules.go();
}

void AmbrelWindow::debugContinueClicked()
{
    m_debugCommands->rules.continueRunning();
}

void AmbrelWindow::debugBreakClicked()
{
    m_debugCommands->rules.breakExecution();
}

void AmbrelWindow::debugStepIntoClicked()
{
    m_debugCommands->rules.stepInto();
}

void AmbrelWindow::debugStepOverClicked()
{
    m_debugCommands->rules.stepOver();
}

void AmbrelWindow::debugStepOutClicked()
{
    m_debugCommands->rules.stepOut();
}

void AmbrelWindow::debugFrameUpClicked()
{
    m_debugCommands->rules.frameUp();
}

void AmbrelWindow::debugFrameDownClicked()
{
    m_debugCommands->rules.frameDown();
}

// Passes the stack's length along with the index so that the rules can judge it. Without a session
// the length is 0.
void AmbrelWindow::callFrameSelected(int index)
{
    const int entries = m_debugSession ? m_debugSession->frameCount() : 0;
    m_debugCommands->rules.callFrameSelected(index, entries);
}

void AmbrelWindow::debugAutoStepToggled(bool on)
{
    m_debugCommands->rules.autoStep(on);
}

// The dialog works on the values handed to it, and nothing is written back unless it is accepted.
// The global path lives in the environment settings, the other three values in the resolver.
// Without settings the dialog starts with an empty global path.
void AmbrelWindow::debugEditSearchPaths()
{
    DebugFileResolver &files = debugFileResolver();
    EnvironmentPropertyValue *global
            = environmentSettings
                      ? environmentSettings->option(EnvironmentOption::DebugGlobalSearchPath)
                      : nullptr;
    DebugSearchPathDialog dialog(global ? global->toStringList() : QStringList(),
                                 files.searchPath,
                                 files.map,
                                 files.useMatchingRootDirectories,
                                 this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (global)
        global->setStringList(dialog.globalSearchPaths());
    files.searchPath = dialog.searchPaths();
    files.map = dialog.pathMap();
    files.useMatchingRootDirectories = dialog.useMatchingRoots();
}

// The test lets settings be read before setUpDebugging() has made the resolver; the answer is then
// an empty list.
QStringList AmbrelWindow::debugSearchPath() const
{
    return m_debugFiles ? m_debugFiles->resolver.searchPath : QStringList();
}

// Passes the list through searchPathFrom() before it is kept, so the value read back may differ
// from the one given. Before setUpDebugging() the call has no effect, so stored paths must be
// restored after it.
void AmbrelWindow::setDebugSearchPath(const QStringList &paths)
{
    if (m_debugFiles)
        m_debugFiles->resolver.searchPath = DebugCommands::searchPathFrom(paths);
}

QStringList AmbrelWindow::debugSearchFileMap() const
{
    return m_debugFiles ? m_debugFiles->resolver.map.toStringList() : QStringList();
}

// Takes the same list form that debugSearchFileMap() returns, so a saved map can be read back.
void AmbrelWindow::setDebugSearchFileMap(const QStringList &map)
{
    if (m_debugFiles)
        m_debugFiles->resolver.map.setFromStringList(map);
}

// Shares one method with newFunctionBreakpoint(): false asks for a data breakpoint, true for a
// function breakpoint.
void AmbrelWindow::newDataBreakpoint()
{
    if (BreakpointWindow *breakpoints = BreakpointWindow::instance())
        breakpoints->newExpressionBreakpoint(false);
}

void AmbrelWindow::newFunctionBreakpoint()
{
    if (BreakpointWindow *breakpoints = BreakpointWindow::instance())
        breakpoints->newExpressionBreakpoint(true);
}

// Offers the current editor's file, or an empty path without an editor. The line passed is -1 in
// both cases, so no line is given from the cursor.
void AmbrelWindow::newSourceCodeBreakpoint()
{
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    if (!breakpoints)
        return;
    CodeEdit *editor = currentCodeEdit(1);
    breakpoints->newSourceCodeBreakpoint(editor ? editor->fileName() : Path(), -1);
}

// Connected by text in setUpDebugging(), which fixes its name and parameters. The marks of the
// open editors are refreshed whatever file is named, which also covers an editor that shows the
// file under another name.
void AmbrelWindow::sourceBreakpointStateChanged(const Path &file, int line)
{
    Q_UNUSED(file)
    Q_UNUSED(line)
    for (CodeEdit *editor : codeEditList())
        editor->invalidateBreakpoints();
}

// Evaluates the expression under the mouse in the selected frame and appends the result to the
// editor's tip. It needs a session, a selected frame and data tips turned on; otherwise the tip
// stays as it was.
void AmbrelWindow::dataTipRequested(CodeEdit *editor, int line, const QString &expression)
{
    if ((m_state != 2 && m_state != 3) || m_selectedFrameIndex < 0 || !m_debugSession || !editor
        || !DebuggerOptions::dataTipsOn())
        return;
    Frame *frame = m_debugSession->frame(m_selectedFrameIndex);
    if (!frame)
        return;
    TextVariableView view(getDisplayRadix(),
                          DebuggerOptions::arrayElementsShown(),
                          false,
                          false,
                          true,
                          DebuggerOptions::charPointersAsStrings(),
                          DebuggerOptions::floatingPointFormat(),
                          true,
                          false,
                          false);
    DebugContext context;
    context.frame = frame->handle;
    context.file = editor->debuggerPath();
    context.line = line + 1;
    try {
        if (!m_debugSession->evaluateTip(context, expression, view))
            return;
        ExpressionValue value;
        // The table of number formats is added for numeric values alone. The option is tested
        // first, so the value is not even read from the view when the table is turned off.
        const bool table = dataTipFormatsEnabled() && view.getValue(value) && value.isNumeric();
        // Appended to the text already there, so a tip from another source stays visible.
        editor->setTipText(DebugCommands::appendedTip(
                editor->tipText(),
                DebugCommands::dataTip(
                        expression, view.text, table ? formatNumberTip(value) : QString())));
    } catch (const ParserException &) {
        // A bad expression has no tip.
    }
}

void AmbrelWindow::marginTipRequested(CodeEdit *editor, int line)
{
    if (!editor)
        return;
    QString tip;
    BreakpointWindow *breakpoints = BreakpointWindow::instance();
    // The breakpoint's tip comes first and the build log is asked only if there is none: a line
    // with both a breakpoint and a compiler message shows the breakpoint. Both count lines from 1,
    // hence the added 1.
    const bool found
            = (breakpoints && breakpoints->getMarginTip(editor->fileName(), line + 1, tip))
              || (m_buildLog
                  && m_buildLog->messagesAtLine(editor->fileName().toString(), line + 1, tip));
    if (found && !tip.isEmpty())
        editor->setTipText(DebugCommands::appendedTip(editor->tipText(), tip));
}

// Collects the file and the load address, then leaves the work to loadSymbolsAt(). Cancelling
// either dialog ends the command. The address is free text here and is evaluated later, so an
// expression will do as well as a number.
void AmbrelWindow::debugLoadSymbols()
{
    ProjectElement *project = activeProjectElement();
    ProjectSystem *system = ProjectSystem::instance();
    const QString directory
            = project && system
                      ? system->elementPath(project, ProjectServices::activeConfiguration())
                                .dirPath(true)
                      : QString();
    const QString file
            = QFileDialog::getOpenFileName(this, tr("Load Symbols"), directory, symbolFileFilter());
    if (file.isEmpty())
        return;
    bool accepted = false;
    const QString address = QInputDialog::getText(this,
                                                  tr("Load Symbols"),
                                                  tr("Enter Load Address"),
                                                  QLineEdit::Normal,
                                                  QString(),
                                                  &accepted);
    if (!accepted)
        return;
    loadSymbolsAt(Path(file), address);
}

// A missing session is thrown as a ParserException so that it takes the same way to the status bar
// as a bad address or a failed load. The address is evaluated before the symbols are loaded, so a
// bad expression loads nothing.
void AmbrelWindow::loadSymbolsAt(const Path &file, const QString &address)
{
    DebugTarget *target = debugTarget();
    try {
        if (!target)
            throw ParserException(tr("Symbols are loaded into a running debugging session"));
        DebugContext context;
        // With a selected frame the address may use that frame's variables. Without one the
        // context stays empty and the expression is evaluated outside a frame.
        if ((m_state == 2 || m_state == 3) && m_selectedFrameIndex >= 0) {
            if (Frame *frame = target->frame(m_selectedFrameIndex))
                context.frame = frame->handle;
        }
        ExpressionValue value;
        target->evaluate(context, address, value);
        target->loadSymbols(file, quint32(value.toUnsigned()));
    } catch (const ParserException &exception) {
        m_statusBar->error(exception.message());
    }
}

void AmbrelWindow::debugUnLoadSymbols()
{
    ProjectElement *project = activeProjectElement();
    ProjectSystem *system = ProjectSystem::instance();
    const QString directory
            = project && system
                      ? system->elementPath(project, ProjectServices::activeConfiguration())
                                .dirPath(true)
                      : QString();
    const QString file
            = QFileDialog::getOpenFileName(this, tr("Load Symbols"), directory, symbolFileFilter());
    // The session is looked up after the dialog closes, since it may have ended while the dialog
    // was open.
    if (!file.isEmpty() && debugTarget())
        debugTarget()->unloadSymbols(Path(file));
}

// Sets a breakpoint at the cursor and lets the program run to it. If the editor can't set one, the
// program stays where it is.
void AmbrelWindow::debugRunToClicked()
{
    CodeEdit *editor = currentCodeEdit(1);
    if (editor && editor->setRunToCursorBreakpoint()) {
        // Set before resuming, because debugResume() returns only after the next stop; during the
        // wait the commands must be those of a running program.
        setState(2);
        debugResume();
    }
}

// When the move succeeds, the top frame is selected again, which moves the execution mark and
// refreshes the debugger's windows.
void AmbrelWindow::debugSetNextStatementClicked()
{
    CodeEdit *editor = currentCodeEdit(1);
    if (editor && editor->setNextStatement())
        selectFrame(0);
}

void AmbrelWindow::debugShowNextClicked()
{
    // The debugger says where the program stands: a located address no longer counts.
    if (DebugTarget *target = debugTarget())
        target->showNextStatement();
    // Frame 0 stands for a located address while one is set, so the selection must come after
    // showNextStatement() above, or the address would be shown again.
    if (m_state == 3)
        selectFrame(0);
    updateDebugState();
}

// Switches between disassembly and source. Where it goes depends on the focus: a disassembly that
// is hidden or lacks the focus gets it, and one that has it gives way to the source.
void AmbrelWindow::debugSwitchDebugModeClicked()
{
    DisassemblyWindow *disassembly = disassemblyWindow(this);
    if (!disassembly)
        return;
    if (!disassembly->isVisible() || !m_debugCommands->disassemblyFocused()) {
        focusWindow(disassembly);
        return;
    }
    // Back to the source: the editor the commands act on, never a disassembly view.
    const auto source = [](QObject *widget) -> CodeEdit * {
        // A failed or null cast stays null through the second test, so the helper can be given
        // whatever widget is at hand.
        auto *editor = qobject_cast<CodeEdit *>(widget);
        return qobject_cast<DisassemblyCodeEdit *>(editor)
                               || qobject_cast<DisassemblyCodeEdit2 *>(editor)
                       ? nullptr
                       : editor;
    };
    // Three places are tried in turn: the widget that stands for the focus, the current editor,
    // and the front window of the editor group. The focus itself is in the disassembly at this
    // point, so it often gives nothing.
    CodeEdit *editor = source(proxyFocusWidget());
    if (!editor)
        editor = source(CodeEdit::currentCodeEdit());
    if (!editor && m_editorGroup)
        editor = source(m_editorGroup->currentWindow());
    const EnvironmentPropertyValue *hide
            = environmentOption(EnvironmentOption::HideDisassemblyOnSource);
    if (hide && hide->toBool())
        hideWindow(disassembly);
    if (editor)
        focusWindow(editor);
    else if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus(); // the source the frame opens keeps the focus
    // The selected frame's source; after a located address (no frame selected) frame 0,
    // which stands for that address.
    if (DebugTarget *target = debugTarget())
        locateEditor(target->frame(std::max(m_selectedFrameIndex, 0)));
}

// After the dialog is accepted, the debugger's windows are told to refresh so that they show the
// located address.
void AmbrelWindow::locateToAddress()
{
    DebugLocateDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        updateDebugState();
}

void AmbrelWindow::updateSkippedRanges()
{
    for (CodeEdit *editor : codeEditList())
        editor->scheduleSkippedRangesRefresh();
}

// Source files and locations.

Path AmbrelWindow::getLocalFileName(const Path &debugName)
{
    return debugFileResolver().localFileName(debugName);
}

// Without a session there are no names to compare with, so the local name serves as the
// debugger's. With one, the resolver looks for the match among the names that the session reports.
Path AmbrelWindow::getDebugFileName(const Path &localFile)
{
    if (!m_debugSession)
        return localFile;
    return debugFileResolver().debugFileName(localFile, m_debugSession->debugFileNames());
}

// Fills in a name only where none is set, so a name given by getDebugEditor(), which comes from
// the debugger itself, is kept.
void AmbrelWindow::giveDebugFileName(CodeEdit *editor)
{
    if (editor && (m_state == 2 || m_state == 3) && editor->debugFileName().isEmpty())
        editor->setDebugFileName(getDebugFileName(editor->fileName()).toString());
}

bool AmbrelWindow::findInSearchPath(const Path &debugName,
                                    const QStringList &directories,
                                    Path &found)
{
    return debugFileResolver().findInSearchPath(debugName, directories, found);
}

// Finds an editor already tied to this file in the present session. The name alone is not enough:
// another session may use the same name for another local file.
CodeEdit *AmbrelWindow::findDebugEditor(const QString &debugName) const
{
    const Path name(debugName);
    const QString key = debugSessionKey();
    for (CodeEdit *editor : codeEditList()) {
        // An editor without a debugger's name is compared by the name of its own file.
        const Path own = editor->debugFileName().isEmpty() ? editor->fileName()
                                                           : Path(editor->debugFileName());
        if (own == name && editor->property("debugSessionKey").toString() == key)
            return editor;
    }
    return nullptr;
}

// Tries an editor already tied to the debugger's name, then an open editor of the local file, then
// a new one. Null means that the source was not found or could not be loaded, and callers fall
// back to the disassembly.
CodeEdit *
AmbrelWindow::getDebugEditor(const QString &debugNameText, const Path &debugName, int line)
{
    Q_UNUSED(debugNameText)
    Q_UNUSED(line)
    CodeEdit *editor = findDebugEditor(debugName.toString());
    if (editor && editor->isType(0))
        return editor;
    const Path local = getLocalFileName(debugName);
    if (local.isEmpty())
        return nullptr;
    editor = findOpenEditor(local.toString(), 0);
    if (!editor) {
        editor = new CodeEdit(this);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        if (!editor->load(local, QString())) {
            // The editor has not been added to the window's editors yet, so nothing else refers to
            // it and it can be deleted on the spot.
            delete editor;
            return nullptr;
        }
        // The picture of the type the debugger's name has: the local copy may be named
        // otherwise.
        editor->setWindowIcon(QIcon(m_fileTypes.pictureFor(debugName)));
        addEditor(editor, nullptr);
        focusWindow(editor);
    }
    // Ties the editor to the debugger's name and this session, also when it was already open, so
    // that the next stop in this file finds it through findDebugEditor() without a new search.
    editor->setDebugFileName(debugName.toString());
    editor->setProperty("debugSessionKey", debugSessionKey());
    return editor;
}

void AmbrelWindow::clearExecutionMarks()
{
    for (CodeEdit *editor : codeEditList())
        editor->setExecutionLine(0);
    if (DisassemblyWindow *disassembly = disassemblyWindow(this))
        disassembly->view()->setExecutionLine(0);
}

// Shows a frame in both views: the disassembly moves to its address and the source editor marks
// its line. The marks are cleared first, so a null frame leaves none behind.
void AmbrelWindow::locateEditor(Frame *frame)
{
    clearExecutionMarks();
    DebugTarget *target = debugTarget();
    if (!target || !frame)
        return;
    DisassemblyWindow *disassembly = disassemblyWindow(this);
    // Remembered before an editor is opened, since getDebugEditor() and focusEdit() move the
    // focus. It is given back at the end, so a user who steps through the disassembly stays there.
    const bool disassemblyFocused = m_debugCommands->disassemblyFocused();
    const FrameLocation location = target->frameLocation(frame);
    if (disassembly && location.address != DebuggerService::NoAddress)
        disassembly->view()->setLocation(int(location.address), true);
    CodeEdit *editor = location.fileText.isEmpty()
                               ? nullptr
                               : getDebugEditor(location.fileText, location.file, location.line);
    if (!editor || editor->isModified()) {
        // No source, or source whose lines no longer fit the program: the code itself.
        if (disassembly)
            focusWindow(disassembly);
        return;
    }
    focusEdit(editor);
    editor->setExecutionLine(location.line);
    if (disassemblyFocused && disassembly)
        focusWindow(disassembly);
}

// Shows an address without selecting a frame. It works like locateEditor() but brings windows up
// with showWindow() and keeps the screen still until both views are in place.
void AmbrelWindow::locateToPC(uint address)
{
    DebugTarget *target = debugTarget();
    if (!target)
        return;
    clearExecutionMarks();
    // Must come before frame(0), which from then on stands for this address and not for the place
    // where the program stopped.
    target->setLocateAddress(address);
    Frame *frame = target->frame(0);
    // Drops the selection and refreshes the debugger's windows. It comes before the new marks are
    // set and does not touch them, as no editor is located for index -1.
    selectFrame(-1);
    // The screen follows once, at the end; also when something fails on the way.
    setDisplayEnabled(false);
    try {
        DisassemblyWindow *disassembly = disassemblyWindow(this);
        const FrameLocation location = target->frameLocation(frame);
        if (disassembly)
            disassembly->view()->setLocation(int(address), true);
        CodeEdit *editor
                = location.fileText.isEmpty()
                          ? nullptr
                          : getDebugEditor(location.fileText, location.file, location.line);
        if (!editor || editor->isModified()) {
            if (disassembly)
                showWindow(disassembly);
        } else {
            showWindow(editor);
            editor->setExecutionLine(location.line);
        }
    } catch (...) {
        // The display has to be turned on again on both ways out. An early return added between
        // the two calls would leave the window without updates.
        setDisplayEnabled(true);
        throw;
    }
    setDisplayEnabled(true);
}

// Outside a session there is no target to read from, so the address goes to the static
// disassembly. In states 2 and 3 the disassembly window shows it and takes the focus, while the
// selected frame stays as it is.
void AmbrelWindow::locateDisassembly(uint address)
{
    if (m_state != 2 && m_state != 3) {
        locateStaticDisassembly(address);
        return;
    }
    if (DisassemblyWindow *disassembly = disassemblyWindow(this)) {
        disassembly->view()->setLocation(int(address), false);
        focusWindow(disassembly);
    }
}
