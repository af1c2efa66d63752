// A console program run from the program's window on a real X display, the keys coming from
// outside through xdotool: Execute shows the Terminal Emulator's console with what the program
// prints as it comes, the typed line is its input, and its end is noted there; under the
// debugger the program gets the same console.
#include "testpaths.h"

#include "../debugger/testprogram.h"
#include "../support/ambrelrun.h"
#include "../support/boxanswerer.h"
#include "../support/inprocessprogram.h"
#include "../support/processlookup.h"
#include "../support/testdeadlines.h"
#include "../support/xvfbdisplay.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/gdbdebugsession.h"
#include "mainwindow/windows/windowgroup.h"
#include "output/ansitext.h"
#include "output/programconsole.h"
#include "output/terminalemulatorwindow.h"
#include "startup/environmentstartup.h"
#include "widgets/ambreldialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPoint>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

// Tests a real program window inside the test process, with small C programs compiled on the spot
// as the children it runs. Before each test, init writes a project, compiles its program and opens
// a new window on it. The tests start the program by a key sent through the X display, then poll
// the console's text, because output, echo and the exit note arrive while events are processed.
// cleanup drops the window and kills whatever child is left. The tests share one temporary folder
// and runDisplay, which must point to a ready display before init runs.
XvfbDisplay *runDisplay = nullptr;

// The output path must name the file that init compiles, ask in the project's folder: Execute and
// F5 start whatever program lies there.
const char askProject[] = "<!DOCTYPE Pelvane_Project_File>\n"
                          "<solution Name=\"Ask\" target=\"8\" version=\"2\">\n"
                          "  <configuration Name=\"Debug\" />\n"
                          "  <project Name=\"Ask\">\n"
                          "    <configuration\n"
                          "      Name=\"Common\"\n"
                          "      project_directory=\".\"\n"
                          "      project_type=\"Executable\"\n"
                          "      build_output_file_path=\"$(ProjectDir)/ask\" />\n"
                          "    <file file_name=\"ask.c\" />\n"
                          "  </project>\n"
                          "</solution>\n";

// The prompt has no newline, so it is flushed to be on screen before fgets waits. The exit code 6
// is reached only after a line was read; end of input gives 1, so the code alone tells the two
// apart.
const char askSource[] = "#include <stdio.h>\n"
                         "int main(void)\n"
                         "{\n"
                         "    char name[64] = \"\";\n"
                         "    printf(\"Your name? \");\n"
                         "    fflush(stdout);\n"
                         "    if (!fgets(name, sizeof name, stdin))\n"
                         "        return 1;\n"
                         "    printf(\"hello %s\", name);\n"
                         "    return 6;\n"
                         "}\n";

// Ignores the interrupt signal and reads its input raw, where Ctrl+C is only a byte.
const char rawSource[] = "#include <signal.h>\n"
                         "#include <stdio.h>\n"
                         "#include <termios.h>\n"
                         "#include <unistd.h>\n"
                         "int main(void)\n"
                         "{\n"
                         "    struct termios raw;\n"
                         "    signal(SIGINT, SIG_IGN);\n"
                         "    tcgetattr(0, &raw);\n"
                         "    cfmakeraw(&raw);\n"
                         "    tcsetattr(0, TCSANOW, &raw);\n"
                         "    printf(\"raw and ready\\r\\n\");\n"
                         "    fflush(stdout);\n"
                         "    for (;;) {\n"
                         "        unsigned char byte;\n"
                         "        if (read(0, &byte, 1) != 1)\n"
                         "            return 2;\n"
                         "        printf(\"read %02x\\r\\n\", byte);\n"
                         "        fflush(stdout);\n"
                         "    }\n"
                         "}\n";

// The console's whole text, one line per console line, with the escape sequences taken out so that
// the tests can compare plain words.
QString shown(const ProgramConsole *console)
{
    QStringList lines;
    for (int i = 0; i < console->lineCount(); ++i)
        lines << AnsiText::stripped(console->lineText(i));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_AmbrelProgramConsole : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void executeShowsTheOutputAndTakesTheTypedLine();
    void theDebuggedProgramHasTheConsoleToo();
    void stopEndsAnExecutedProgramThatIgnoresInterrupts();
    void theConsoleMenuActsOnTheConsoleWhileAnEditorHasTheFocus();

private:
    QString windowId() const { return QString::number(m_window->winId()); }
    // Null while the window has no Terminal Emulator, so each test checks it before use.
    ProgramConsole *console() const;

    // Lives as long as the test object, so the folder and the settings in it carry over from one
    // test to the next; init writes the project and the program anew each time.
    QTemporaryDir m_home;
    QString m_work;
    // Leftover processes are looked up by this path. It stays right when a test compiles another
    // source under the name ask, as that replaces the same file.
    QString m_program;
    std::unique_ptr<AmbrelWindow> m_window;
};

// Order matters here: the project file and the program must exist before the window opens the
// project, and the deadline is set before anything can be run.
void tst_AmbrelProgramConsole::init()
{
    if (QStandardPaths::findExecutable("gcc").isEmpty()
        || QStandardPaths::findExecutable("gdb").isEmpty())
        QSKIP("gcc or gdb is not installed");
    QVERIFY(runDisplay && runDisplay->isReady());
    QVERIFY(m_home.isValid());
    m_work = m_home.path() + QStringLiteral("/ask");
    QVERIFY(QDir().mkpath(m_work));
    QFile project(m_work + QStringLiteral("/ask.qvProject"));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.write(askProject);
    // Closing writes out what QFile still buffers; the window reads this file by its path further
    // down.
    project.close();
    QString error;
    m_program = compileProgramIn(m_work, askSource, QStringLiteral("ask"), error);
    QVERIFY2(!m_program.isEmpty(), qPrintable(error));
    // This setting belongs to the debug session's class and not to the window, so it would outlast
    // the test; cleanup sets it back to 0.
    GdbDebugSession::settings().runDeadline = 180000;
    m_window = AmbrelRun::startProgramWindow(m_home.path() + QStringLiteral("/settings"));
    QVERIFY(m_window);
    m_window->openCommandLine({m_work + QStringLiteral("/ask.qvProject")});
    // Without an active project the keys for Execute and F5 would have no program to start, so a
    // failed load shows here and not as a timeout later.
    QVERIFY(m_window->activeProjectElement());
}

void tst_AmbrelProgramConsole::cleanup()
{
    // Taken first, while the window is still on the display.
    if (QTest::currentTestFailed())
        AmbrelRun::keepScreenshot(*runDisplay,
                                  QStringLiteral("programconsole-") + QTest::currentTestFunction());
    m_window.reset();
    EnvironmentStartup::stop();
    GdbDebugSession::settings().runDeadline = 0;
    // A test that failed halfway can leave its program waiting for input. SIGKILL is used because
    // a program can't ignore it, as rawSource does with the interrupt signal.
    for (qint64 pid : ProcessLookup::processesRunning(m_program))
        ::kill(pid_t(pid), SIGKILL);
}

ProgramConsole *tst_AmbrelProgramConsole::console() const
{
    auto *terminal = m_window->findChild<TerminalEmulatorWindow *>();
    return terminal ? terminal->programConsole() : nullptr;
}

void tst_AmbrelProgramConsole::executeShowsTheOutputAndTakesTheTypedLine()
{
    ProgramConsole *view = console();
    QVERIFY(view);
    QVERIFY(runDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+shift+x")}));
    QTRY_VERIFY_WITH_TIMEOUT(shown(view).contains(QStringLiteral("Your name? ")), childDeadlineMs);
    QVERIFY(view->isVisible());
    // The keys go to the window, which passes them to the widget with the focus; typing before the
    // console has it would lose the name.
    QTRY_VERIFY(view->hasFocus());
    QVERIFY(runDisplay->typeText(windowId(), QStringLiteral("Ada")));
    QVERIFY(runDisplay->sendKeys(windowId(), {QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(shown(view).contains(QStringLiteral("The program exited with code 6")),
                             childDeadlineMs);
    // Whole lines are compared: "Your name? Ada" is the prompt with the echo of the typed name
    // right behind it, and "hello Ada" is the program's answer on a line of its own.
    const QStringList lines = shown(view).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("Your name? Ada")), qPrintable(shown(view)));
    QVERIFY2(lines.contains(QStringLiteral("hello Ada")), qPrintable(shown(view)));
    // When the variable is set, a picture of the window is saved to the path it holds.
    const QString picture = qEnvironmentVariable("AMBREL_PROGRAM_CONSOLE_PNG");
    if (!picture.isEmpty())
        m_window->grab().save(picture);
}

void tst_AmbrelProgramConsole::theDebuggedProgramHasTheConsoleToo()
{
    ProgramConsole *view = console();
    QVERIFY(view);
    // F5 runs the program until it stops or ends, the window's events going on meanwhile:
    // the answer is typed from those events, once the question shows.
    bool asked = false;
    // Neither of the states expected below, 2 and 0, so a value that was never sampled can't pass
    // for one of them.
    int stateWhileAsking = -1;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!shown(view).contains(QStringLiteral("Your name? ")))
            return;
        // Stopped before the typing, so that the answer goes out only once although the prompt
        // stays in the text.
        poll.stop();
        asked = true;
        stateWhileAsking = m_window->runState();
        // As a click on the Terminal Emulator's tab and then on the console.
        auto *terminal = m_window->findChild<TerminalEmulatorWindow *>();
        m_window->showWindow(terminal, false);
        view->setFocus();
        runDisplay->typeText(windowId(), QStringLiteral("Bo"));
        runDisplay->sendKeys(windowId(), {QStringLiteral("Return")});
    });
    // Started before F5 is sent, since the key's handling may not return until the program has
    // ended, and the program ends only after the poll has answered it.
    poll.start();
    QVERIFY(runDisplay->sendKeys(windowId(), {QStringLiteral("F5")}));
    QTRY_VERIFY_WITH_TIMEOUT(asked, childDeadlineMs);
    // Sampled while the program waited for its input; by now the run may already be over.
    QCOMPARE(stateWhileAsking, 2);
    QTRY_VERIFY_WITH_TIMEOUT(shown(view).contains(QStringLiteral("The program exited with code 6")),
                             childDeadlineMs);
    QVERIFY2(shown(view).split(QLatin1Char('\n')).contains(QStringLiteral("hello Bo")),
             qPrintable(shown(view)));
    // Waited for separately, as the exit note can show before the window has left its debugging
    // state.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runState(), 0, childDeadlineMs);
}

// Stop Debugging's key, the Program page's Stop button and closing the window each end a
// program that Execute started, which ignores Ctrl+C in raw mode; closing asks first.
void tst_AmbrelProgramConsole::stopEndsAnExecutedProgramThatIgnoresInterrupts()
{
    QString error;
    QVERIFY2(!compileProgramIn(m_work, rawSource, QStringLiteral("ask"), error).isEmpty(),
             qPrintable(error));
    ProgramConsole *view = console();
    QVERIFY(view);
    auto *terminal = m_window->findChild<TerminalEmulatorWindow *>();
    QVERIFY(terminal);
    // The console keeps the text of earlier runs, so a new start is told by the count: execute(2)
    // waits for the second "raw and ready".
    const auto execute = [&](int run) {
        QVERIFY(runDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+shift+x")}));
        QTRY_COMPARE_WITH_TIMEOUT(
                shown(view).count(QStringLiteral("raw and ready")), run, childDeadlineMs);
        QTRY_VERIFY(view->hasFocus());
    };
    // Counted like the starts: after the first stop the text holds this note once, after the third
    // three times.
    const QString ended = QStringLiteral("The program was ended by signal %1").arg(SIGTERM);

    execute(1);
    QVERIFY(runDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+c")}));
    // In raw mode the terminal makes no signal of Ctrl+C but hands over the byte 3, which the
    // program prints as "read 03". The program must still be running afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(shown(view).contains(QStringLiteral("read 03")), childDeadlineMs);
    QVERIFY(view->isRunning());
    QVERIFY(m_window->isExecuting());
    QVERIFY(runDisplay->sendKeys(windowId(), {QStringLiteral("shift+F5")}));
    QTRY_COMPARE_WITH_TIMEOUT(shown(view).count(ended), 1, childDeadlineMs);
    QVERIFY(!m_window->isExecuting());

    execute(2);
    QToolButton *stop = terminal->stopButton();
    QVERIFY(stop && stop->isVisible() && stop->isEnabled());
    // The pointer is moved in screen coordinates, so the button's centre is mapped from the
    // button's own.
    const QPoint middle = stop->mapToGlobal(stop->rect().center());
    bool clicked = false;
    runDisplay->xdotool({QStringLiteral("mousemove"),
                         QStringLiteral("--sync"),
                         QString::number(middle.x()),
                         QString::number(middle.y()),
                         QStringLiteral("click"),
                         QStringLiteral("1")},
                        &clicked);
    QVERIFY(clicked);
    QTRY_COMPARE_WITH_TIMEOUT(shown(view).count(ended), 2, childDeadlineMs);

    execute(3);
    WindowGroup *group = WindowGroup::groupOf(terminal);
    QVERIFY(group);
    {
        // The group's close button.
        BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::No)});
        // closeActive closes the group's window in front, so the terminal is brought there first.
        m_window->showWindow(terminal, false);
        group->closeActive();
        QCOMPARE(answerer.headings.size(), 1);
    }
    // After No, both the window and its program must be untouched.
    QVERIFY(WindowGroup::isInView(terminal));
    QVERIFY(view->isRunning());
    {
        // The View menu's entry.
        BoxAnswerer answerer({AmbrelDialog::buttonText(AmbrelDialog::Yes)});
        m_window->toggleWindow(terminal);
        QCOMPARE(answerer.headings.size(), 1);
    }
    QVERIFY(!WindowGroup::isInView(terminal));
    QTRY_COMPARE_WITH_TIMEOUT(shown(view).count(ended), 3, childDeadlineMs);
    // The note is only text; this checks that no process of the program is left.
    QVERIFY(ProcessLookup::processesRunning(m_program).isEmpty());
}

// The Program page's own Paste, Select All and Copy act on the console, though an editor has
// the keyboard focus: the pasted line is the program's input, the editor keeps its text.
void tst_AmbrelProgramConsole::theConsoleMenuActsOnTheConsoleWhileAnEditorHasTheFocus()
{
    ProgramConsole *view = console();
    QVERIFY(view);
    QVERIFY(runDisplay->sendKeys(windowId(), {QStringLiteral("ctrl+shift+x")}));
    QTRY_VERIFY_WITH_TIMEOUT(shown(view).contains(QStringLiteral("Your name? ")), childDeadlineMs);
    auto *editor
            = dynamic_cast<CodeEdit *>(m_window->openFile(Path(m_work + QStringLiteral("/ask.c"))));
    QVERIFY(editor);
    editor->setFocus();
    // The editor must really hold the focus, or the pasting below would prove nothing about where
    // the text goes.
    QTRY_VERIFY(editor->hasFocus());
    const QString source = editor->text();
    // The newline ends the line for fgets, so no Return key is needed after the paste.
    QApplication::clipboard()->setText(QStringLiteral("Ada\n"));
    // Fills a fresh menu for each call, so an entry's enabled state fits the moment. Names are
    // compared without the & of the mnemonic and only at the start of the text. False means that
    // the entry is absent or disabled.
    const auto entry = [&](const QString &name) {
        QMenu menu;
        view->fillContextMenu(&menu);
        for (QAction *action : menu.actions()) {
            if (action->text().remove(QLatin1Char('&')).startsWith(name)) {
                if (action->isEnabled())
                    action->trigger();
                return action->isEnabled();
            }
        }
        return false;
    };
    QVERIFY(entry(QStringLiteral("Paste")));
    QTRY_VERIFY_WITH_TIMEOUT(shown(view).contains(QStringLiteral("The program exited with code 6")),
                             childDeadlineMs);
    QVERIFY2(shown(view).split(QLatin1Char('\n')).contains(QStringLiteral("hello Ada")),
             qPrintable(shown(view)));
    QCOMPARE(editor->text(), source);
    QVERIFY(entry(QStringLiteral("Select All")));
    QVERIFY(view->hasSelection());
    QVERIFY(!editor->hasSelection());
    QVERIFY(entry(QStringLiteral("Copy")));
    // The clipboard held only "Ada" before, and the editor's source has "hello %s", so "hello Ada"
    // can only come from the console.
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("hello Ada")));
    QCOMPARE(editor->text(), source);
}

AMBREL_IN_PROCESS_PROGRAM_TEST(tst_AmbrelProgramConsole, runDisplay)
#include "tst_ambrelprogramconsole.moc"
