// How soon the main window answers a debugger command on a program of 3,000 source lines with
// a call stack 160 frames deep: a double-click on a call-stack row (the frame is selected, the
// editor and every shown debugger window follow, and the window is ready for the next key), a
// step over, and Continue from a breakpoint to the program's end. Beside each, gdb alone doing
// the same on the same program through the same machine interface: selecting the frame,
// stepping, or continuing to the end. What is left over is the window's own time.

#include "debugger/gdbbackend.h"
#include "debugger/views/breakpointwindow.h"
#include "debugger/views/callswindow.h"
#include "mainwindow/ambrelwindow.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellistview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// With leaf and main this makes a stack of 162 frames, rows 0 to 161. BM_SelectFrameFromCallStack
// picks rows up to 156, so a shorter chain needs a smaller range there.
const int chainLength = 160;

// The paths and the breakpoint line that the window and gdb alone share, so that both debug the
// same executable and stop at the same place. writeProgram fills all four fields.
struct Program
{
    QString solution;
    QString source;
    QString executable;
    int leafLine = 0;
};

// A C program of a little over 3,000 lines: a chain of functions, each calling the next, that
// ends in a leaf function.
QByteArray programSource(int &leafLine)
{
    // Each entry must be exactly one line of the C file, because leafLine is worked out from the
    // number of entries.
    QList<QByteArray> lines{"#include <stdio.h>",
                            "#include <stdlib.h>",
                            "#include <string.h>",
                            "",
                            "struct state { int counts[64]; char name[32]; double total; };",
                            "",
                            "static int leaf(int depth, struct state *s);"};
    // The prototypes come first because each step calls the one defined after it.
    for (int i = 0; i < chainLength; ++i)
        lines << "static int step" + QByteArray::number(i) + "(int depth, struct state *s);";
    // Each step does a little work, calls the next one, and still has lines to run after the call,
    // which gives BM_StepOver places to stop on the way out. The last step, i = 159, calls leaf
    // instead. Each adds 14 to total (half of 0 + 1 + ... + 7), so total is 2240 when leaf is
    // reached and the abort() branch is not taken.
    for (int i = 0; i < chainLength; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray next = i + 1 < chainLength
                                        ? "step" + QByteArray::number(i + 1) + "(depth + 1, s)"
                                        : QByteArray("leaf(depth, s)");
        lines << ""
              << "static int step" + n + "(int depth, struct state *s)"
              << "{"
              << "    int local = depth * " + QByteArray::number(i + 1) + ";"
              << "    int k;"
              << "    double part = 0.0;"
              << "    for (k = 0; k < 8; ++k) {"
              << "        s->counts[(k + " + n + ") % 64] += k;"
              << "        part += k * 0.5;"
              << "    }"
              << "    s->total += part;"
              << "    if (local % 7 == 3)"
              << "        snprintf(s->name, sizeof s->name, \"step%d\", " + n + ");"
              << "    local += " + next + ";"
              << "    if (s->total < 0)"
              << "        abort();"
              << "    return local % 1000;"
              << "}";
    }
    while (lines.size() < 3000)
        lines << "/* the rest of a library's test program */";
    lines << ""
          << "static int leaf(int depth, struct state *s)"
          << "{";
    // Source lines count from 1, so the next entry added gets the number size() + 1. Here 7
    // opening lines, 160 prototypes and 160 functions of 18 lines make 3047; the three lines just
    // above bring it to 3050, and the breakpoint falls on 3051, the first statement of leaf.
    leafLine = lines.size() + 1;
    lines << "    int marker = depth;"
          << "    s->counts[0] += marker;"
          << "    return marker;"
          << "}"
          << ""
          << "int main(void)"
          << "{"
          << "    struct state s;"
          << "    int sum;"
          << "    memset(&s, 0, sizeof s);"
          << "    sum = step0(0, &s);"
          << "    printf(\"%d %s\\n\", sum, s.name);"
          << "    return 0;"
          << "}";
    return lines.join('\n') + '\n';
}

// Writes the C file and a solution that refers to it, then builds the executable directly with
// gcc. False when a file can't be opened or the build fails.
bool writeProgram(const QString &root, Program &program)
{
    QDir().mkpath(root);
    program.source = root + QStringLiteral("/deep.c");
    program.executable = root + QStringLiteral("/deep");
    program.solution = root + QStringLiteral("/deep.qvProject");
    QFile source(program.source);
    if (!source.open(QIODevice::WriteOnly))
        return false;
    // This call also sets program.leafLine, which has no other source.
    source.write(programSource(program.leafLine));
    source.close();
    QFile solution(program.solution);
    if (!solution.open(QIODevice::WriteOnly))
        return false;
    // The output path ends in the same name as program.executable; change the two together, or the
    // window would no longer debug the program that gdb alone runs.
    solution.write("<!DOCTYPE Pelvane_Project_File>\n"
                   "<solution Name=\"Deep\" target=\"8\" version=\"2\">\n"
                   "  <configuration Name=\"Debug\" />\n"
                   "  <project Name=\"Deep\">\n"
                   "    <configuration Name=\"Common\" project_directory=\".\" "
                   "project_type=\"Executable\" build_output_file_path=\"$(ProjectDir)/deep\" />\n"
                   "    <file file_name=\"deep.c\" />\n"
                   "  </project>\n"
                   "</solution>\n");
    solution.close();
    // -g gives the debugger the line numbers the breakpoint needs, and -O0 keeps every step a real
    // call with a frame of its own; inlining would shorten the stack.
    QProcess gcc;
    gcc.start(QStringLiteral("gcc"),
              {QStringLiteral("-g"),
               QStringLiteral("-O0"),
               QStringLiteral("-o"),
               program.executable,
               program.source});
    // waitForFinished is false both when gcc can't be started and when it takes longer than two
    // minutes, so the exit code is read only after a finished run.
    return gcc.waitForFinished(120000) && gcc.exitCode() == 0;
}

// Sums in milliseconds, with the number of measurements beside them; main divides only when it
// prints. They are kept apart from the library's own timing because that doesn't cover the runs of
// gdb alone.
struct Figures
{
    double selectOurs = 0;
    double selectGdb = 0;
    int selects = 0;
    double continueOurs = 0;
    double continueGdb = 0;
    int continues = 0;
    double stepOurs = 0;
    double stepGdb = 0;
    int steps = 0;
};

Figures &figures()
{
    static Figures f;
    return f;
}

// Lets the window handle what the command left behind: the next key waits for it.
void settle()
{
    // Handling one event may post others, so the queue is worked through more than once. None of
    // these calls waits for new events: work that a timer starts later is not in the measured
    // time.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Reads nanoseconds to keep the fraction: 2,500,000 ns gives 2.5, where whole milliseconds would
// lose it.
double millisecondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// gdb alone, on the same program, stopped at the same breakpoint.
bool gdbStopsInLeaf(GdbBackEnd &gdb, const Program &program)
{
    // The order matters: the breakpoint has to be set before run(), or the program would go
    // straight to its end. The first step that fails ends the chain.
    return gdb.start(program.executable)
           && gdb.placeSourceBreakpoint(QString(),
                                        Path(program.source),
                                        program.leafLine,
                                        0,
                                        false,
                                        false,
                                        QString(),
                                        QString())
           && gdb.run();
}

// Ties the environment and the main window to one lifetime: the environment is started before the
// window is made and stopped after it is gone.
class Session
{
public:
    explicit Session(const QTemporaryDir &dir)
    {
        // The settings directory lies in the temporary directory, so the run doesn't depend on the
        // settings of whoever starts it.
        EnvironmentStartup::Options options;
        options.settingsDirectory = dir.filePath("settings");
        options.savingEnabled = false;
        EnvironmentStartup::start(options);
        AmbrelWindow::Options windowOptions;
        windowOptions.guiDescriptionFile
                = QStringLiteral(PROJECT_SOURCE_DIR "/src/mainwindow/mainwindow.xml");
        windowOptions.crashTests = false;
        window = std::make_unique<AmbrelWindow>(windowOptions);
        window->resize(1024, 700);
        window->show();
        settle();
    }
    ~Session()
    {
        // Reset by hand because members are destroyed only after this body, which would leave the
        // window alive past stop().
        window.reset();
        EnvironmentStartup::stop();
    }

    // Runs to the breakpoint in the leaf; false, with the benchmark told, when the program
    // did not stop there.
    bool stopInLeaf(benchmark::State &state)
    {
        // Starts the program anew, so the run before must have ended; that is why the benchmarks
        // continue to the end before they return. In this file run state 3 is taken as stopped and
        // 0 as ended.
        window->debugStartActiveClicked();
        settle();
        if (window->runState() == 3)
            return true;
        state.SkipWithError("the program did not stop in the leaf");
        return false;
    }

    // Double-clicks the call stack's row of the frame at that depth; false when there is none.
    static bool switchToFrame(int depth)
    {
        // Row 0 is the innermost frame, so depth 1 is the caller of leaf. The walk from row to row
        // is part of the time BM_SelectFrameFromCallStack measures.
        AmbrelListView *rows = CallsWindow::instance()->listView();
        Q3ListViewItem *row = rows->firstChild();
        for (int i = 0; row && i < depth; ++i)
            row = row->nextSibling();
        if (!row)
            return false;
        // switchToFrame() is given no row, so the current one has to be set first.
        rows->setCurrentItem(row);
        CallsWindow::instance()->switchToFrame();
        return true;
    }

    std::unique_ptr<AmbrelWindow> window;
};

// One window for every benchmark, as the user has one: the program, its solution open and a
// breakpoint in the leaf.
struct Fixture
{
    // Declared first and so destroyed last: the session, which uses files in this directory, goes
    // before it.
    QTemporaryDir dir;
    Program program;
    std::unique_ptr<Session> session;
    // Set only once every step of the preparation has succeeded.
    bool ready = false;
};

// Returned by reference so that main can destroy the window while the QApplication still exists;
// left to static destruction, it would go after it.
std::unique_ptr<Fixture> &fixture()
{
    static std::unique_ptr<Fixture> made;
    return made;
}

// The first benchmark to run pays for building the program and opening the window, outside its
// timed loop. After a failure the half-made fixture stays, so later benchmarks skip at once
// instead of trying again. Null means that the state already carries the error.
Fixture *readyFixture(benchmark::State &state)
{
    std::unique_ptr<Fixture> &made = fixture();
    if (!made) {
        made = std::make_unique<Fixture>();
        if (!writeProgram(made->dir.filePath("deep"), made->program)) {
            state.SkipWithError("the program did not build");
            return nullptr;
        }
        made->session = std::make_unique<Session>(made->dir);
        if (!made->session->window->openSolution(made->program.solution)) {
            state.SkipWithError("the solution did not open");
            return nullptr;
        }
        // Done once for all benchmarks. It is a toggle, so a second call for the same line would
        // take the breakpoint away.
        BreakpointWindow::instance()->toggleBreakpoint(Path(made->program.source),
                                                       made->program.leafLine);
        made->ready = true;
    }
    if (!made->ready)
        state.SkipWithError("no window to measure");
    return made->ready ? made.get() : nullptr;
}

// Measures the window first, on one stop in the leaf, then has gdb alone select as many frames in
// the same order.
void BM_SelectFrameFromCallStack(benchmark::State &state)
{
    Fixture *fixture = readyFixture(state);
    if (!fixture)
        return;
    const Program &program = fixture->program;
    Figures &f = figures();
    {
        Session &session = *fixture->session;
        if (!session.stopInLeaf(state))
            return;
        int depth = 1;
        // SkipWithError doesn't leave the loop by itself, hence the break that follows it.
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            if (!Session::switchToFrame(depth)) {
                state.SkipWithError("the call stack has too few rows");
                break;
            }
            settle();
            f.selectOurs += millisecondsSince(timer);
            ++f.selects;
            // Gives another row each time: 1, 8, 15 and so on, up to 134 for the 20 iterations.
            // With more it would go on to 148, 155 and then 12, and never pass 156, which still
            // exists in a stack of 162. The loop for gdb alone must use the same formula.
            depth = depth % 150 + 7;
        }
        // Lets the program end, so that the next benchmark can start it again.
        session.window->debugContinueClicked();
        settle();
    }
    // gdb alone: the same frames selected and described.
    GdbBackEnd gdb;
    if (!gdbStopsInLeaf(gdb, program)) {
        state.SkipWithError("gdb alone did not stop in the leaf");
        return;
    }
    int depth = 1;
    // Runs once for each selection counted above, so both sums cover the same number of frames and
    // their ratio is also the ratio of the means.
    for (int i = 0; i < f.selects; ++i) {
        QElapsedTimer timer;
        timer.start();
        gdb.exchange(QStringLiteral("-stack-select-frame %1").arg(depth));
        gdb.exchange(QStringLiteral("-stack-info-frame"));
        f.selectGdb += millisecondsSince(timer);
        depth = depth % 150 + 7;
    }
    gdb.stop();
}

// A continue uses up the stop, so each iteration runs to the leaf again, once in the window and
// once in gdb alone. These runs are kept out of the timing.
void BM_ContinueToTheEnd(benchmark::State &state)
{
    Fixture *fixture = readyFixture(state);
    if (!fixture)
        return;
    const Program &program = fixture->program;
    Figures &f = figures();
    Session &session = *fixture->session;
    for (auto _ : state) {
        state.PauseTiming();
        if (!session.stopInLeaf(state))
            break;
        // As the user does: a look at an outer frame first.
        if (Session::switchToFrame(5))
            settle();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        session.window->debugContinueClicked();
        settle();
        f.continueOurs += millisecondsSince(timer);
        ++f.continues;
        if (session.window->runState() != 0) {
            state.SkipWithError("the program did not end");
            break;
        }
        // gdb alone, from the same stop.
        state.PauseTiming();
        // A new gdb for each iteration, as stop() below ends this one.
        GdbBackEnd gdb;
        if (!gdbStopsInLeaf(gdb, program)) {
            state.SkipWithError("gdb alone did not stop in the leaf");
            break;
        }
        timer.restart();
        gdb.continueRunning();
        gdb.stop();
        // Read after stop(), so the figure for gdb alone covers the run to the end and its
        // shutdown; moving this line would shift the ratio.
        f.continueGdb += millisecondsSince(timer);
        // The library expects its timer to be running when an iteration ends.
        state.ResumeTiming();
    }
}

// Step over, line by line from the leaf out through its callers: each step is a stop that
// every shown window and the editor follow.
void BM_StepOver(benchmark::State &state)
{
    Fixture *fixture = readyFixture(state);
    if (!fixture)
        return;
    const Program &program = fixture->program;
    Figures &f = figures();
    Session &session = *fixture->session;
    if (!session.stopInLeaf(state))
        return;
    // Each step goes on from where the last one stopped, so the iterations differ: the first are
    // in leaf, later ones in its callers, with a shallower stack.
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        session.window->debugStepOverClicked();
        settle();
        f.stepOurs += millisecondsSince(timer);
        ++f.steps;
        if (session.window->runState() != 3) {
            state.SkipWithError("the program did not stop after the step");
            break;
        }
    }
    // Reached after a failed step too, so the window isn't left with a stopped program.
    session.window->debugContinueClicked();
    settle();
    GdbBackEnd gdb;
    if (!gdbStopsInLeaf(gdb, program)) {
        state.SkipWithError("gdb alone did not stop in the leaf");
        return;
    }
    // The same number of steps from the same line, so gdb alone passes through the same source
    // lines.
    for (int i = 0; i < f.steps; ++i) {
        QElapsedTimer timer;
        timer.start();
        const bool stepped = gdb.stepOver();
        f.stepGdb += millisecondsSince(timer);
        if (!stepped) {
            state.SkipWithError("gdb alone did not step");
            // With no steps counted main prints no row, rather than a ratio of sums over different
            // numbers of steps.
            f.steps = 0;
            break;
        }
    }
    gdb.stop();
}

} // namespace

// The fixed count matters: without it the library would call the function several times to find a
// suitable one, and each call would add to the figures. Real time is used because gdb and the
// program work in processes of their own, which this process's CPU time leaves out.
BENCHMARK(BM_SelectFrameFromCallStack)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);
// Few iterations, as each one runs the program twice from its start.
BENCHMARK(BM_ContinueToTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StepOver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char **argv)
{
    // Must come before the QApplication, which chooses its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the window and stops the environment while the application object is still there.
    fixture().reset();
    // A benchmark left out by a command-line filter has zero counts and prints no row, which also
    // avoids a division by zero. The ratio is taken from the sums: 50 ms against 10 ms over 20
    // measurements prints 5.00, with means of 2.5 and 0.5 ms.
    const Figures &f = figures();
    // One row a ratio: "<label>: <ratio> (<figures>)".
    if (f.selects && f.selectGdb > 0)
        std::printf("call-stack row to frame (%d frames deep), window / gdb alone: %.2f "
                    "(%.1f ms against %.1f ms, means of %d)\n",
                    chainLength + 2,
                    f.selectOurs / f.selectGdb,
                    f.selectOurs / f.selects,
                    f.selectGdb / f.selects,
                    f.selects);
    if (f.steps && f.stepGdb > 0)
        std::printf("step over, window / gdb alone: %.2f (%.1f ms against %.1f ms, means of %d)\n",
                    f.stepOurs / f.stepGdb,
                    f.stepOurs / f.steps,
                    f.stepGdb / f.steps,
                    f.steps);
    if (f.continues && f.continueGdb > 0)
        std::printf("continue to the program's end, window / gdb alone: %.2f "
                    "(%.1f ms against %.1f ms, means of %d)\n",
                    f.continueOurs / f.continueGdb,
                    f.continueOurs / f.continues,
                    f.continueGdb / f.continues,
                    f.continues);
    return 0;
}
