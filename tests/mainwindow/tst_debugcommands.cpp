// The debug commands' rules against a recording window: the run-state guards of go, continue,
// break and the steps, the call-stack choice, the search-path setter, the auto-step loop, and
// what waits for a running program to stop.
#include "testregistry.h"

#include "mainwindow/debugcommands.h"

#include <QSet>

namespace {

// Plays the window that DebugCommands drives. What the commands do to the session is written as
// text to calls, in order, so one list comparison checks both the acts and their sequence; the
// queries and setActionOn() leave no entry. It also plays the debugged program: debugStep() arms a
// stop or a break, and processEvents() lets it happen later. The states used are 0 idle, 1 busy, 2
// running and 3 stopped.
class RecordingWindow : public DebugCommands::Window
{
public:
    int state() const override { return currentState; }
    void setState(int value) override
    {
        currentState = value;
        calls << QStringLiteral("state %1").arg(value);
    }
    bool isActionEnabled(int number) const override { return enabled.contains(number); }
    bool isActionOn(int number) const override { return on.contains(number); }
    // Leaves no entry in calls; the tests look at the on set instead.
    void setActionOn(int number, bool value) override
    {
        if (value)
            on.insert(number);
        else
            on.remove(number);
    }
    void debugStart(int mode) override { calls << QStringLiteral("start %1").arg(mode); }
    void debugResume() override { calls << QStringLiteral("resume"); }
    // Sets the state directly and not through setState(), so the list shows only the halt, and a
    // state entry in it comes from DebugCommands.
    void debugHalt() override
    {
        calls << QStringLiteral("halt");
        currentState = 3;
    }
    // Usually returns with the program still running. A step that matches neither field stops
    // after two rounds of events; endOnStep wins if both fields name the same step.
    void debugStep(int into, bool instructionLevel) override
    {
        calls << QStringLiteral("step %1 %2").arg(into).arg(instructionLevel);
        ++steps;
        // The target stops again after a while; the user breaks during the third step.
        if (steps == endOnStep)
            currentState = 0;
        else if (steps == stepsBeforeBreak)
            breakPending = true;
        else
            stopAfterEvents = 2;
    }
    void debugStepOut() override { calls << QStringLiteral("step out"); }
    void selectFrame(int index) override
    {
        calls << QStringLiteral("frame %1").arg(index);
        selected = index;
    }
    int selectedFrameIndex() const override { return selected; }
    bool disassemblyFocused() const override { return inDisassembly; }
    // Each call is one round of events. After an ordinary step stopAfterEvents is 2: the first
    // round lowers it to 1, the second to 0, and the state becomes 3. A pending break takes the
    // round for itself and leaves the counter alone.
    void processEvents() override
    {
        ++events;
        if (breakPending) {
            // Cleared before the call, so that one scheduled break is given once, even if
            // breakExecution() came back here for events.
            breakPending = false;
            commands->breakExecution();
        } else if (stopAfterEvents > 0 && --stopAfterEvents == 0) {
            currentState = 3;
        }
        if (events > 1000)
            currentState = 0; // a loop that never ends fails the test, not the run
    }
    void updateDebugActions() override { calls << QStringLiteral("actions"); }
    bool isProgramRunning() const override { return running; }
    void interruptProgram() override { calls << QStringLiteral("interrupt"); }
    void endSession() override { calls << QStringLiteral("end"); }
    void restartSession() override { calls << QStringLiteral("restart"); }
    void closeWindow() override { calls << QStringLiteral("close"); }
    void refuse(const QString &reason) override { calls << QStringLiteral("refused: ") + reason; }

    int currentState = 0;
    bool running = false;
    QSet<int> enabled;
    QSet<int> on;
    QStringList calls;
    int selected = -1;
    bool inDisassembly = false;
    int steps = 0;
    // Steps are counted from 1, so -1 here and in endOnStep means that no step breaks or ends the
    // session.
    int stepsBeforeBreak = -1;
    int endOnStep = -1;
    bool breakPending = false;
    int stopAfterEvents = 0;
    int events = 0;
    // Not owned. It can only be set once the commands exist, as they are built on the window, and
    // it must be set before a break is due: processEvents() calls through it without a check.
    DebugCommands *commands = nullptr;
};

} // namespace

// Tests that need a window build their own, so no state passes from one to the next. The tables
// hold whole lists of calls, so an extra call fails a row just as a missing one does.
class tst_DebugCommands : public QObject
{
    Q_OBJECT

private slots:
    void commandsFollowTheRunState_data();
    void commandsFollowTheRunState();
    void callStackChoiceCountsFromTheOutermost();
    void searchPathSetterEmptiesOnlyOneEmptyEntry_data();
    void searchPathSetterEmptiesOnlyOneEmptyEntry();
    void tipsJoinAndFormat_data();
    void tipsJoinAndFormat();
    void autoStepRunsUntilBreak();
    void autoStepStopsWhenTheSessionEnds();
    void autoStepTakesABreakWhenStepsReturnStopped();
    void whatWaitsForTheRunningProgram_data();
    void whatWaitsForTheRunningProgram();
};

// Each row gives the state and the enabled actions before the command, and the exact calls
// expected from it. An empty list is a claim too: the command must leave the session alone.
void tst_DebugCommands::commandsFollowTheRunState_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<int>>("enabledActions");
    QTest::addColumn<bool>("inDisassembly");
    QTest::addColumn<QStringList>("calls");
    const QList<int> none;
    // These decide what go means in the rows below: with 352 enabled it starts, with 365 it
    // continues, and with neither it does nothing.
    const QList<int> start{352};
    const QList<int> cont{365};
    QTest::newRow("go starts") << "go" << 0 << start << false << QStringList{"start 3"};
    QTest::newRow("go continues when stopped")
            << "go" << 3 << cont << false << QStringList{"state 2", "resume"};
    QTest::newRow("go while running, nothing enabled")
            << "go" << 2 << none << false << QStringList{};
    // An enabled continue action is not enough. The program already runs in state 2, so go must
    // neither set the state nor resume.
    QTest::newRow("go while running, continue enabled")
            << "go" << 2 << cont << false << QStringList{};
    // Continue goes by the state and not by the actions: none is enabled here, yet it resumes. The
    // state is set before the resume, so the window already counts as running when the program is
    // let go.
    QTest::newRow("continue when stopped")
            << "continue" << 3 << none << false << QStringList{"state 2", "resume"};
    QTest::newRow("continue while running") << "continue" << 2 << none << false << QStringList{};
    QTest::newRow("continue when idle") << "continue" << 0 << none << false << QStringList{};
    QTest::newRow("break while running") << "break" << 2 << none << false << QStringList{"halt"};
    QTest::newRow("break when stopped") << "break" << 3 << none << false << QStringList{};
    // From idle a step starts the program instead of stepping, with a start mode for each kind: 7
    // for into, 11 for over.
    QTest::newRow("step into when idle starts")
            << "into" << 0 << none << false << QStringList{"start 7"};
    QTest::newRow("step over when idle starts")
            << "over" << 0 << none << false << QStringList{"start 11"};
    // The numbers after step are the into value and the instruction level, both 0 here. The next
    // row has the disassembly focused and expects 1 1.
    QTest::newRow("step over when busy steps")
            << "over" << 1 << none << false << QStringList{"state 2", "step 0 0"};
    QTest::newRow("step into in the disassembly")
            << "into" << 3 << none << true << QStringList{"state 2", "step 1 1"};
    QTest::newRow("step out") << "out" << 3 << none << false << QStringList{"state 2", "step out"};
    // The test selects frame 2 beforehand, so up asks for 3 and down for 1.
    QTest::newRow("frame up") << "up" << 3 << none << false << QStringList{"frame 3"};
    QTest::newRow("frame down") << "down" << 3 << none << false << QStringList{"frame 1"};
}

void tst_DebugCommands::commandsFollowTheRunState()
{
    QFETCH(QString, command);
    QFETCH(int, state);
    QFETCH(QList<int>, enabledActions);
    QFETCH(bool, inDisassembly);
    QFETCH(QStringList, calls);
    RecordingWindow window;
    DebugCommands commands(window);
    window.currentState = state;
    window.enabled = QSet<int>(enabledActions.begin(), enabledActions.end());
    window.inDisassembly = inDisassembly;
    window.selected = 2;
    // On before every command, so that the last check can tell break, which must switch it off,
    // from the others, which must leave it on.
    window.on.insert(DebugCommands::AutoStepAction);
    // A row with a new command name needs a branch here, since a name without one calls nothing.
    if (command == "go")
        commands.go();
    else if (command == "continue")
        commands.continueRunning();
    else if (command == "break")
        commands.breakExecution();
    else if (command == "into")
        commands.stepInto();
    else if (command == "over")
        commands.stepOver();
    else if (command == "out")
        commands.stepOut();
    else if (command == "up")
        commands.frameUp();
    else if (command == "down")
        commands.frameDown();
    QCOMPARE(window.calls, calls);
    // Break switches auto step off in every state.
    QCOMPARE(window.on.contains(DebugCommands::AutoStepAction), command != "break");
}

void tst_DebugCommands::callStackChoiceCountsFromTheOutermost()
{
    RecordingWindow window;
    DebugCommands commands(window);
    // The choice counts from the outermost call and the frame index from the innermost. With 5
    // frames, choice 0 is frame 5 - 1 - 0 = 4 and choice 4 is frame 0.
    commands.callFrameSelected(0, 5);
    commands.callFrameSelected(4, 5);
    QCOMPARE(window.calls, (QStringList{"frame 4", "frame 0"}));
}

// A list of exactly one empty string stands for no search path and becomes an empty list. With two
// empty strings the list is kept as it is.
void tst_DebugCommands::searchPathSetterEmptiesOnlyOneEmptyEntry_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("one empty") << QStringList{""} << QStringList{};
    QTest::newRow("two empty") << QStringList{"", ""} << QStringList{"", ""};
    QTest::newRow("paths") << QStringList{"/a", "/b"} << QStringList{"/a", "/b"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void tst_DebugCommands::searchPathSetterEmptiesOnlyOneEmptyEntry()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, kept);
    QCOMPARE(DebugCommands::searchPathFrom(list), kept);
}

// Without rows the tip is one plain line with two spaces at each end. With rows it is a table
// headed by the expression, and the value shows only because the rows contain it.
void tst_DebugCommands::tipsJoinAndFormat_data()
{
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("tip");
    QTest::newRow("plain, first") << ""
                                  << ""
                                  << "  p->x = 3  ";
    // A pending tip is kept and the new one goes on a line of its own. With nothing pending, no
    // line break is put in front.
    QTest::newRow("plain, after a margin tip") << "Breakpoint at a.c:3"
                                               << ""
                                               << "Breakpoint at a.c:3\n  p->x = 3  ";
    QTest::newRow("number table")
            << ""
            << "<tr><td>Decimal</td><td>3</td></tr>"
            << "<center><b>&nbsp;&nbsp;&nbsp;<u>p->x</u>&nbsp;&nbsp;&nbsp;</b></center><p><table "
               "border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr><td>Decimal</td><td>3</td>"
               "</tr></table></p><p></p>";
}

void tst_DebugCommands::tipsJoinAndFormat()
{
    QFETCH(QString, pending);
    QFETCH(QString, rows);
    QFETCH(QString, tip);
    QCOMPARE(DebugCommands::appendedTip(pending, DebugCommands::dataTip("p->x", "3", rows)), tip);
}

// The first two steps each stop after two rounds of events. The third leaves a break pending,
// which the next round hands to breakExecution(); that halts the program and switches the action
// off, and the loop has to end there.
void tst_DebugCommands::autoStepRunsUntilBreak()
{
    RecordingWindow window;
    DebugCommands commands(window);
    window.commands = &commands;
    window.currentState = 3;
    window.stepsBeforeBreak = 3;
    // Called while the action is off: no step is made, and neither the state nor the actions are
    // touched.
    commands.autoStep(false);
    QVERIFY(window.calls.isEmpty());
    window.on.insert(DebugCommands::AutoStepAction);
    // Returns only when the loop has ended, so the checks below need no waiting.
    commands.autoStep(true);
    QCOMPARE(window.steps, 3);
    QVERIFY(!commands.isAutoStepping());
    QVERIFY(!window.on.contains(DebugCommands::AutoStepAction));
    // Tells a loop ended by the break from one that processEvents() cut off after 1000 rounds.
    QVERIFY(window.events < 1000);
    // Only the tail is compared. The stopped state is set before the actions are updated, so that
    // the update sees the new state.
    QCOMPARE(window.calls.mid(window.calls.size() - 2), (QStringList{"state 3", "actions"}));
}

void tst_DebugCommands::autoStepStopsWhenTheSessionEnds()
{
    RecordingWindow window;
    DebugCommands commands(window);
    window.commands = &commands;
    window.on.insert(DebugCommands::AutoStepAction);
    // Idle: nothing to step.
    commands.autoStep(true);
    QCOMPARE(window.steps, 0);
    // The program ends during the second step: the loop ends with it.
    window.currentState = 3;
    // Step 1 stops after two rounds as usual. Step 2 sets state 0 at once and arms nothing, so a
    // loop that waited for state 3 alone would run into the cap on events.
    window.endOnStep = 2;
    commands.autoStep(true);
    QCOMPARE(window.steps, 2);
    // After a break the loop sets state 3 as it leaves; here it must not write that over the ended
    // session.
    QCOMPARE(window.currentState, 0);
    QVERIFY(!commands.isAutoStepping());
    QVERIFY(window.events < 1000);
}

// A debugger whose step returns with the program stopped again: the loop still takes events
// after each step, so the user's break ends it.
void tst_DebugCommands::autoStepTakesABreakWhenStepsReturnStopped()
{
    struct SynchronousWindow : RecordingWindow
    {
        void debugStep(int into, bool instructionLevel) override
        {
            // The base still records and counts the step and arms the break; only the state it
            // leaves is replaced.
            RecordingWindow::debugStep(into, instructionLevel);
            // A loop that never takes the break ends with the session, failing the test.
            currentState = steps > 100 ? 0 : 3;
        }
    } window;
    DebugCommands commands(window);
    window.commands = &commands;
    window.currentState = 3;
    // The break arrives while the program is already stopped, so there is nothing to halt. What
    // ends the loop is that breakExecution() switches auto step off.
    window.stepsBeforeBreak = 2;
    window.on.insert(DebugCommands::AutoStepAction);
    commands.autoStep(true);
    QCOMPARE(window.steps, 2);
    QVERIFY(!commands.isAutoStepping());
}

// The commands of a row are given one after another with no stop between them, so a row with two
// shows what becomes of the first request when a second follows.
void tst_DebugCommands::whatWaitsForTheRunningProgram_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("running");
    // The calls while the commands are given, then those once the program stopped.
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("afterStop");
    const QString refused = QStringLiteral("refused: The program is running: break it first");
    QTest::newRow("stop when stopped")
            << QStringList{"stop"} << false << QStringList{"end"} << QStringList{};
    QTest::newRow("stop while running")
            << QStringList{"stop"} << true << QStringList{"interrupt"} << QStringList{"end"};
    QTest::newRow("restart when stopped")
            << QStringList{"restart"} << false << QStringList{"restart"} << QStringList{};
    QTest::newRow("restart while running")
            << QStringList{"restart"} << true << QStringList{"interrupt"} << QStringList{"restart"};
    // The later request replaces the earlier one: the program is interrupted twice, but once it
    // stops only the restart is carried out.
    QTest::newRow("stop, then restart while running")
            << QStringList{"stop", "restart"} << true << QStringList{"interrupt", "interrupt"}
            << QStringList{"restart"};
    QTest::newRow("close when stopped")
            << QStringList{"close"} << false << QStringList{"closes"} << QStringList{};
    // The session has to end before the window goes, so the order of these two calls matters.
    QTest::newRow("close while running") << QStringList{"close"} << true << QStringList{"interrupt"}
                                         << QStringList{"end", "close"};
    // A stop given after a close does not cancel it: the window still closes.
    QTest::newRow("close, then stop while running")
            << QStringList{"close", "stop"} << true << QStringList{"interrupt", "interrupt"}
            << QStringList{"end", "close"};
    // Five commands give four calls, because continue in state 2 does nothing and is not refused.
    // Break stands last: its halt puts the window in state 3, and commands after it would be
    // judged by that state.
    QTest::newRow("steps, continue and break while running")
            << QStringList{"over", "into", "out", "continue", "break"} << true
            << QStringList{refused, refused, refused, "halt"} << QStringList{};
    QTest::newRow("the program stops of itself")
            << QStringList{} << true << QStringList{} << QStringList{};
}

// While the program runs, the command that runs it is under way: what would end the session
// waits until the program stopped, a break interrupts it, and the steps are refused.
void tst_DebugCommands::whatWaitsForTheRunningProgram()
{
    QFETCH(QStringList, commands);
    QFETCH(bool, running);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, afterStop);
    RecordingWindow window;
    DebugCommands rules(window);
    // State 2 in every row, even those named stopped. What separates the rows is the running flag,
    // returned by isProgramRunning().
    window.currentState = 2;
    window.running = running;
    for (const QString &command : commands) {
        if (command == "stop")
            rules.stopDebugging();
        else if (command == "restart")
            rules.restartDebugging();
        else if (command == "close")
            window.calls << (rules.mayClose() ? QStringLiteral("closes") : QString());
        else if (command == "break")
            rules.breakExecution();
        else if (command == "over")
            rules.stepOver();
        else if (command == "into")
            rules.stepInto();
        else if (command == "out")
            rules.stepOut();
        else if (command == "continue")
            rules.continueRunning();
    }
    // A close that had to wait was noted as a null string; it is dropped here so that only real
    // calls are compared.
    window.calls.removeAll(QString());
    QCOMPARE(window.calls, calls);
    window.calls.clear();
    window.running = false;
    // The return value tells whether a request was waiting, so it must be true for just the rows
    // that expect calls after the stop.
    QCOMPARE(rules.programStopped(), !afterStop.isEmpty());
    QCOMPARE(window.calls, afterStop);
    // Each request is carried out once.
    window.calls.clear();
    QVERIFY(!rules.programStopped());
    QVERIFY(window.calls.isEmpty());
}

// The class is declared in this source file, so the moc output has to be included below it;
// without that its Q_OBJECT parts would not link.
QTEST_MAIN(tst_DebugCommands)
#include "tst_debugcommands.moc"
